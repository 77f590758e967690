/*
 * Builds the shared billing fixture: the schema, demo data for one month from a fixed seed, the
 * month's town batches picked, and the first invoice number the run should give, with every node
 * made to catch up before a test continues. count() and the checks all run on env's connection,
 * which reads causally. expectOneInvoiceEach syncs the nodes first, then compares invoice headers,
 * their lines, the number counter and the batches against the active subscribers.
 */
#include "demo_cluster.h"

#include "billing/billing_batches.h"
#include "demo/demo_data.h"
#include "core/sql.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace ktv::test::galera {

DemoCluster::DemoCluster(const QString &tag, int subscribers) : env(tag) {
    loadSchema(env);
    env.setUser(QStringLiteral("szamlazo"));
    // Causal reads are set before any data is written, so every later read through ctx sees the
    // whole cluster's commits.
    causalReads(ctx);
    DemoOptions opt;
    opt.subscribers = subscribers;
    opt.seed = 11;
    opt.months = 1;
    QString error;
    EXPECT_TRUE(generateDemoData(ctx, opt, nullptr, &error)) << error.toStdString();
    // The first row's first column, read as a date.
    today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    EXPECT_GT(billing::pickAllTowns(ctx, today.year(), today.month()), 0);
    // If pendingBatches fails, the empty list is kept and the size expectation below reports it.
    batches = billing::pendingBatches(ctx, today.year(), today.month()).value_or(batches);
    EXPECT_GT(batches.size(), 4);
    // The counter holds the last number given, so a counter of 4999 makes 5000 the first number of
    // this run.
    firstNumber = count(QStringLiteral("SELECT Ertek FROM rendszer WHERE Azonositonev = "
                                       "'SzamlaSzam'")) +
                  1;
    syncNodes();
}

// Uses its own connection to node 1, so the watch never shares the billing station's connection.
// It counts only headers numbered from firstNumber up, polls every 5 ms, and checks `stop` on each
// pass.
bool DemoCluster::waitForInvoices(qint64 invoices, const std::atomic<bool> &stop) const {
    Connection watch;
    if (!watch.open(nodeSettings(1))) return false;
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM `%1`.invoiceheaders WHERE bizszam >= %2")
            .arg(env.db.name())
            .arg(firstNumber);
    QElapsedTimer clock;
    clock.start();
    while (!stop && clock.elapsed() < 120000) {
        if (watch.query(sql).row(1).value(1).integer() >= invoices) return true;
        QThread::msleep(5);
    }
    return false;
}

qint64 DemoCluster::count(const QString &sql) {
    return SQL(ctx, sql).row(1).value(1).integer();
}

billing::RunParams DemoCluster::params() const {
    billing::RunParams p;
    p.performance = p.issue = today;
    // The performance and issue dates are today, and the due date is ten days later.
    p.due = today.addDays(10);
    p.periodText = billing::SETVIDOSZAK(today.month());
    return p;
}

// An empty keep takes every batch. With i % 2 == 0 it takes indices 0, 2, 4 and so on.
QList<qint64> DemoCluster::batchIds(const std::function<bool(int)> &keep) const {
    QList<qint64> out;
    for (int i = 0; i < batches.size(); ++i)
        if (!keep || keep(i)) out << batches.at(i).id;
    return out;
}

void DemoCluster::syncNodes() {
    for (int node = 1; node <= 3; ++node) {
        Connection c;
        ASSERT_TRUE(c.open(nodeSettings(node))) << c.lastError().toStdString();
        // With wsrep_sync_wait = 1, the following SELECT waits until this node has applied every
        // commit of the cluster. The query's result itself is only checked for an error.
        c.query(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        Result r = c.query(QStringLiteral("SELECT COUNT(*) FROM `%1`.rendszer").arg(env.db.name()));
        ASSERT_FALSE(r.error()) << r.errorText().toStdString();
    }
}

// runHeaders limits the counts to SZAMLA headers of this month's batches. With firstNumber 5000
// and 500 active subscribers, the counter must end at 5499, and 500 distinct numbers must span
// 5000..5499. Counting every header from firstNumber up also catches numbers given outside this
// month's batches.
void DemoCluster::expectOneInvoiceEach() {
    syncNodes();
    const QString month =
        QStringLiteral("b.`year` = %1 AND b.`month` = %2").arg(today.year()).arg(today.month());
    const qint64 active = count(QStringLiteral("SELECT COUNT(*) FROM subs WHERE aktiv = 'A'"));
    const qint64 last = count(QStringLiteral("SELECT Ertek FROM rendszer WHERE Azonositonev = "
                                             "'SzamlaSzam'"));
    const QString runHeaders = QStringLiteral("FROM invoiceheaders h JOIN cities_for_invoices b "
                                              "ON b.id = h.cities_for_invoices_id AND ") +
                               month + QStringLiteral(" WHERE h.tipus = 'SZAMLA'");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + runHeaders), active);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT h.sub_id) ") + runHeaders), active);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM subs s WHERE s.aktiv = 'A' AND NOT "
                                   "EXISTS (SELECT 1 ") +
                    runHeaders + QStringLiteral(" AND h.sub_id = s.id)")),
              0);
    // The numbers: firstNumber .. counter, each once.
    EXPECT_EQ(last - firstNumber + 1, active);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT h.bizszam) ") + runHeaders), active);
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(h.bizszam) ") + runHeaders), firstNumber);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(h.bizszam) ") + runHeaders), last);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoiceheaders WHERE bizszam >= ") +
                    QString::number(firstNumber)),
              active);
    // Whole invoices.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + runHeaders +
                    QStringLiteral(" AND (h.finished <> 1 OR h.brutto <> (SELECT IFNULL(SUM(i.db "
                                   "* i.ft), 0) FROM invoices i WHERE i.jel = 'S' AND i.biz = "
                                   "h.bizszam))")),
              0);
    // Closed batches whose counts are their headers'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cities_for_invoices b WHERE ") + month +
                    QStringLiteral(" AND (b.status <> 1 OR b.run_owner IS NOT NULL OR "
                                   "b.count_invoices <> (SELECT COUNT(*) FROM invoiceheaders h "
                                   "WHERE h.cities_for_invoices_id = b.id))")),
              0);
}

} // namespace ktv::test::galera
