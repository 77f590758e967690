// The node a billing run works on is killed in the middle of the run: the run moves to the
// next node of its server entry, says so once, repeats the unit the node took with it (or
// finds it written) and ends with one whole invoice per active subscriber and gapless
// numbers. The node is started again afterwards and catches up with the others.
#include "core/sql.h"
#include "demo_cluster.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;
using namespace ktv::test::galera;

TEST(ClusterFailover, TheNodeOfABillingRunIsKilledInTheMiddle) {
    if (!available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    DemoCluster d(QStringLiteral("gfail"), 900);
    const qint64 active = d.count(QStringLiteral("SELECT COUNT(*) FROM subs WHERE aktiv = 'A'"));
    Station office(d.env.db.name(), {2, 3}, QStringLiteral("iroda2"));
    ASSERT_TRUE(office.connected());
    EXPECT_TRUE(office.ctx->onCluster);

    // Node 2 is killed at a random moment once about a third of the invoices are written,
    // watched from node 1.
    std::atomic<bool> runDone{false}, killed{false};
    std::thread killer([&] {
        if (!d.waitForInvoices(active / 3, runDone)) return;
        QThread::msleep(QRandomGenerator::global()->bounded(60));
        killed = killNode(2);
    });
    billing::RunOptions o;
    o.groupSize = 15;
    const billing::RunResult r = billing::runTownBatches(*office.ctx, d.batchIds(), d.params(), o);
    runDone = true;
    killer.join();
    ASSERT_TRUE(killed) << "node 2 was not killed during the run";

    EXPECT_TRUE(r.ok()) << r.notes().join(" / ").toStdString();
    EXPECT_EQ(r.invoices, active);
    EXPECT_EQ(office.ctx->st.CPORT, port(3));
    // Said once, when it moved.
    EXPECT_EQ(office.dialogs.messages().filter(QStringLiteral("nem válaszol")).size(), 1)
        << office.dialogs.messages().join(" / ").toStdString();

    QString log;
    ASSERT_TRUE(restartStoppedNodes(&log)) << log.toStdString();
    d.expectOneInvoiceEach();
}
