// Workstations on the three nodes of the cluster issue desk invoices, credit notes and
// receipts as fast as they can: the nodes' commits conflict on the counters all the time, and
// the numbers still come out unique and gapless, each document whole.
#include "cluster.h"
#include "core/sql.h"
#include "support/desk_load.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;

TEST(ClusterNumbers, WorkstationsOnThreeNodesKeepTheSequencesWhole) {
    if (!galera::available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    LedgerFixture f(QStringLiteral("gnum"));
    // Every node has the fixture's rows before its workstation starts.
    for (int node = 1; node <= 3; ++node) {
        Connection c;
        ASSERT_TRUE(c.open(galera::nodeSettings(node)));
        c.query(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        c.query(QStringLiteral("SELECT COUNT(*) FROM `%1`.subs").arg(f.env.db.name()));
    }
    std::vector<Workstation> stations(6);
    std::vector<std::thread> threads;
    for (int i = 0; i < int(stations.size()); ++i)
        threads.emplace_back(deskWork, galera::nodeSettings(i % 3 + 1), f.env.db.name(), i + 1,
                             4000, std::ref(stations[i]));
    for (std::thread &t : threads)
        t.join();
    galera::causalReads(f.ctx);
    expectWholeSequences(f, stations);
}
