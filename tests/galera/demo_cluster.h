#pragma once
// Generated demo data on the cluster (written on node 1, in sync on every node before a test
// goes on), the month's town batches picked, and the checks that a billing run of the month
// left exactly one whole invoice per active subscriber with a gapless run of numbers.
#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "cluster.h"
#include "support/test_schema.h"

#include <QDate>
#include <atomic>

namespace ktv::test::galera {

struct DemoCluster {
    TestEnv env;
    Context &ctx = *env.ctx;
    QDate today;
    qint64 firstNumber = 0; // the first invoice number the month's run will give
    QList<billing::BatchRow> batches;

    DemoCluster(const QString &tag, int subscribers);
    qint64 count(const QString &sql);
    billing::RunParams params() const;
    // The batch ids of the towns for which keep(index in batches) is true.
    QList<qint64> batchIds(const std::function<bool(int)> &keep = {}) const;
    // Waits (watching from node 1) until the month's run has written `invoices` invoices:
    // true then, false when `stop` is raised first or after two minutes.
    bool waitForInvoices(qint64 invoices, const std::atomic<bool> &stop) const;
    // Waits until every node has applied everything committed so far.
    void syncNodes();
    // Every active subscriber has one finished invoice of the month, the numbers run from
    // firstNumber to the counter without a gap or a repeat, every header's total is the sum
    // of its lines, and every batch is closed with its counts.
    void expectOneInvoiceEach();
};

} // namespace ktv::test::galera
