// The node that two desk workstations and a billing run work on freezes in the middle of their
// work (SIGSTOP: it keeps every connection open and answers nothing). Each of them gives the
// node up after its own time-out, moves to the next node of its server entry and says so once;
// every document is written once, the numbers stay gapless, and the node, let go on again,
// rejoins the cluster.
#include "core/sql.h"
#include "demo_cluster.h"
#include "support/desk_load.h"
#include "support/ledger_fixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;
using namespace ktv::test::galera;

namespace {

constexpr int kDeskTimeoutS = 15;
constexpr int kRunTimeoutS = 20;

// Node 2 frozen for as long as the guard lives, never longer: however the test ends, the node
// is let go on, and a node that does not come back in sync is started anew, so that the
// suite's other tests find three nodes.
struct FreezeGuard {
    std::atomic<bool> frozen{false};
    ~FreezeGuard() {
        if (!frozen) return;
        thawNode(2);
        if (!waitForSync(180)) {
            killNode(2);
            restartStoppedNodes();
        }
    }
};

} // namespace

TEST(ClusterFrozenNode, DeskAndBillingRunGoOnWhenTheirNodeFreezes) {
    if (!available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    DemoCluster d(QStringLiteral("gfrz"), 900);
    LedgerFixture f(QStringLiteral("gfrzd"));
    for (int node = 1; node <= 3; ++node) {
        Connection c;
        ASSERT_TRUE(c.open(nodeSettings(node)));
        c.query(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        c.query(QStringLiteral("SELECT COUNT(*) FROM `%1`.subs").arg(f.env.db.name()));
    }
    const qint64 active = d.count(QStringLiteral("SELECT COUNT(*) FROM subs WHERE aktiv = 'A'"));
    Station office(d.env.db.name(), {2, 3}, QStringLiteral("iroda2"));
    ASSERT_TRUE(office.connected());
    office.ctx->readTimeoutS = kDeskTimeoutS;
    office.ctx->runReadTimeoutS = kRunTimeoutS;

    FreezeGuard guard;
    std::atomic<bool> runDone{false};
    QElapsedTimer sinceFreeze;
    // Node 2 freezes once about a third of the run's invoices are written, watched from node 1.
    std::thread freezer([&] {
        if (!d.waitForInvoices(active / 3, runDone)) return;
        sinceFreeze.start();
        guard.frozen = freezeNode(2);
    });
    // Two desk workstations on node 2 (node 3 next), working on through the freeze.
    std::vector<Workstation> stations(2);
    std::vector<std::thread> desks;
    for (int i = 0; i < int(stations.size()); ++i)
        desks.emplace_back([&, i] {
            deskWorkSetUp(nodeSettings(2), f.env.db.name(), i + 1, 4 * kRunTimeoutS * 1000,
                          stations[i], [](Context &ctx) {
                              ctx.serverNodes = parseServerNodes(nodeList({2, 3}));
                              ctx.readTimeoutS = kDeskTimeoutS;
                          });
        });

    billing::RunOptions o;
    o.groupSize = 15;
    const billing::RunResult r = billing::runTownBatches(*office.ctx, d.batchIds(), d.params(), o);
    const qint64 runMs = sinceFreeze.isValid() ? sinceFreeze.elapsed() : -1;
    runDone = true;
    freezer.join();
    for (std::thread &t : desks)
        t.join();
    ASSERT_TRUE(guard.frozen) << "node 2 was not frozen during the run";
    std::fprintf(stderr, "the run ended %lld ms after node 2 froze\n", runMs);

    // The run and the desks moved to node 3 and said so once each.
    EXPECT_TRUE(r.ok()) << r.notes().join(" / ").toStdString();
    EXPECT_EQ(r.invoices, active);
    EXPECT_EQ(office.ctx->st.CPORT, port(3));
    const QString moved = QStringLiteral("A(z) %1 adatbázis szerver nem válaszol, a program a(z) "
                                         "%2 szerverrel dolgozik tovább.")
                              .arg(nodeList({2}), nodeList({3}));
    EXPECT_EQ(office.dialogs.messages().filter(QStringLiteral("nem válaszol")), QStringList{moved})
        << office.dialogs.messages().join(" / ").toStdString();
    for (const Workstation &w : stations)
        EXPECT_EQ(w.messages.filter(QStringLiteral("nem válaszol")), QStringList{moved})
            << w.messages.join(" / ").toStdString();

    // Let go on, the node rejoins; then every document is there once, on every node.
    guard.frozen = false;
    ASSERT_TRUE(thawNode(2));
    QString log;
    const bool rejoined = waitForSync(180, &log);
    if (!rejoined) {
        killNode(2);
        restartStoppedNodes();
    }
    ASSERT_TRUE(rejoined) << log.toStdString();
    d.expectOneInvoiceEach();
    causalReads(f.ctx);
    expectWholeSequences(f, stations);
}
