#pragma once
// The three-node MariaDB Galera cluster that scripts/test starts for this suite (on the
// loopback interface, with scripts/galera.sh). The environment names it:
//   KTV_GALERA_PORTS   "p1,p2,p3", the nodes' SQL ports
//   KTV_GALERA_DIR     the cluster's folder (pid files of the nodes)
//   KTV_GALERA_SCRIPT  scripts/galera.sh, to start a stopped node again
// KTV_TEST_HOST/PORT point at node 1, where the suite's databases are created; KTV_TEST_USER
// and KTV_TEST_PASSWORD hold on every node. Without a cluster every test of the suite skips.
#include "core/context.h"
#include "core/scripted_dialogs.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>

namespace ktv::test::galera {

bool available();
// The SQL port of node n (1..3).
int port(int node);
// The test user's settings on node n.
ConnectionSettings nodeSettings(int node);
// "127.0.0.1:p" for each node, in the order given: the host field of a cluster entry.
QString nodeList(const QList<int> &nodes);

// A workstation on `database`: connected to the first of `nodes`, moving on to the next ones
// when that stops answering; logged in as `user`.
struct Station {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<Context> ctx;
    Station(const QString &database, const QList<int> &nodes, const QString &user);
    bool connected() const { return ctx->OSERVER != nullptr; }
};

// Reads on ctx's connection wait until its node has applied every commit of the cluster, so
// that checks made on one node see what the others wrote.
void causalReads(Context &ctx);

// Kills node n's server process at once (as a crash or a pulled cable would end it).
bool killNode(int node);
// Freezes node n's server process (SIGSTOP: it keeps its connections and answers nothing, as
// a frozen virtual machine does) or lets it go on (SIGCONT).
bool freezeNode(int node);
bool thawNode(int node);
// Waits up to `seconds` until all three nodes are in sync again.
bool waitForSync(int seconds, QString *log = nullptr);
// Starts the nodes that are not running again and waits until all three are in sync.
bool restartStoppedNodes(QString *log = nullptr);

} // namespace ktv::test::galera
