// Two offices run the month's billing at the same time on two nodes of the cluster: on
// different towns each invoices its own, on the same towns each town is invoiced by one of
// them; either way every active subscriber gets one whole invoice and the numbers run on
// without a gap or a repeat.
#include "billing/billing_run.h"
#include "demo_cluster.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;
using namespace ktv::test::galera;

namespace {

struct Office {
    billing::RunResult result;
    bool connected = false;
};

void runOn(const QString &database, int node, const QList<qint64> &batches,
           const billing::RunParams &p, Office &out) {
    Station s(database, {node}, QStringLiteral("iroda%1").arg(node));
    out.connected = s.connected();
    if (!out.connected) return;
    billing::RunOptions o;
    o.groupSize = 9; // many short units, so that the two offices' commits interleave
    out.result = billing::runTownBatches(*s.ctx, batches, p, o);
}

} // namespace

TEST(ClusterBilling, TwoOfficesBillingDifferentTownsAtOnce) {
    if (!available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    DemoCluster d(QStringLiteral("gbill"), 500);
    Office a, b;
    std::thread ta(runOn, d.env.db.name(), 2, d.batchIds([](int i) { return i % 2 == 0; }),
                   d.params(), std::ref(a));
    std::thread tb(runOn, d.env.db.name(), 3, d.batchIds([](int i) { return i % 2 == 1; }),
                   d.params(), std::ref(b));
    ta.join();
    tb.join();
    ASSERT_TRUE(a.connected && b.connected);
    EXPECT_TRUE(a.result.ok()) << a.result.notes().join(" / ").toStdString();
    EXPECT_TRUE(b.result.ok()) << b.result.notes().join(" / ").toStdString();
    d.expectOneInvoiceEach();
}

TEST(ClusterBilling, TwoOfficesBillingTheSameTownsShareThemOut) {
    if (!available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    DemoCluster d(QStringLiteral("gsame"), 500);
    QList<qint64> reversed = d.batchIds();
    std::reverse(reversed.begin(), reversed.end());
    Office a, b;
    std::thread ta(runOn, d.env.db.name(), 2, d.batchIds(), d.params(), std::ref(a));
    std::thread tb(runOn, d.env.db.name(), 3, reversed, d.params(), std::ref(b));
    ta.join();
    tb.join();
    ASSERT_TRUE(a.connected && b.connected);
    // Each town was closed by exactly one office; the other found it taken or done.
    QHash<qint64, int> closedBy;
    for (const Office *o : {&a, &b})
        for (const billing::BatchOutcome &x : o->result.batches) {
            EXPECT_NE(x.status, billing::BatchStatus::Failed) << x.message.toStdString();
            EXPECT_EQ(x.failures, 0) << x.message.toStdString();
            if (x.status == billing::BatchStatus::Closed) ++closedBy[x.batchId];
        }
    for (qint64 id : d.batchIds())
        EXPECT_EQ(closedBy.value(id), 1) << "batch " << id;
    EXPECT_EQ(a.result.invoices + b.result.invoices,
              d.count(QStringLiteral("SELECT COUNT(*) FROM subs WHERE aktiv = 'A'")));
    d.expectOneInvoiceEach();
}
