/*
 * Finds the three-node cluster from environment variables, builds workstations connected to chosen
 * nodes, and disturbs nodes during a test. Every helper re-reads the port list through ports():
 * port, nodeSettings and nodeList build on it, and Station uses them to fill a Context. Nodes are
 * stopped, frozen or resumed by signalling the pid in their pid file, and are restarted or awaited
 * by running the cluster script.
 */
#include "cluster.h"

#include "core/sql.h"
#include "support/test_db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace ktv::test::galera {

namespace {

QList<int> ports() {
    QList<int> out;
    // Entries that do not trim to a positive integer are dropped: "13306, x,13307" gives [13306,
    // 13307], and an unset variable gives an empty list.
    for (const QString &p : qEnvironmentVariable("KTV_GALERA_PORTS").split(QLatin1Char(',')))
        if (p.trimmed().toInt() > 0) out << p.trimmed().toInt();
    return out;
}

} // namespace

bool available() {
    // Exactly three ports are required; two or four entries count as no cluster.
    return ports().size() == 3;
}

int port(int node) {
    // QList::value yields 0 for a node outside 1..3 instead of failing.
    return ports().value(node - 1);
}

ConnectionSettings nodeSettings(int node) {
    // Keeps the user and password from the general server settings and replaces only host and
    // port.
    ConnectionSettings s = serverSettings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = port(node);
    return s;
}

QString nodeList(const QList<int> &nodes) {
    QStringList out;
    for (int n : nodes)
        out << QStringLiteral("127.0.0.1:") + QString::number(port(n));
    return out.join(QLatin1Char(','));
}

Station::Station(const QString &database, const QList<int> &nodes, const QString &user) {
    ctx = std::make_unique<Context>(dialogs, dir.path());
    ctx->setUserSettingsFile(dir.filePath(QStringLiteral("user.ini")));
    const ConnectionSettings s = nodeSettings(nodes.first());
    // Every listed node becomes a server entry to fall back on, while the initial connection
    // fields come from the first node.
    ctx->serverNodes = parseServerNodes(nodeList(nodes));
    ctx->st.CSERVER = s.host;
    ctx->st.CPORT = s.port;
    ctx->st.CUSER = s.user;
    ctx->st.CPASSWORD = s.password;
    ctx->st.CDATABASE = database;
    ctx->st.LDEV = true;
    ctx->st.AUSER = User{1, user, {}, {}, {}, 0, true};
    // The database is only selected once the server connection succeeds. connected() reports
    // whether a server connection is held.
    if (SQL_CONNECT(*ctx)) SQL_DATABASE_CONNECT(*ctx);
}

void causalReads(Context &ctx) {
    // Does nothing without an open connection.
    if (ctx.OSERVER) ctx.OSERVER->query(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
}

namespace {

bool signalNode(int node, int signal) {
    QFile f(QDir(qEnvironmentVariable("KTV_GALERA_DIR"))
                .filePath(QStringLiteral("node%1/mariadbd.pid").arg(node)));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const pid_t pid = pid_t(QString::fromLatin1(f.readAll()).trimmed().toLongLong());
    // The pid > 1 check keeps an unreadable pid file (parsed as 0) or pid 1 from being signalled.
    // kill with 0 would target the whole process group.
    return pid > 1 && ::kill(pid, signal) == 0;
}

// scripts/galera.sh COMMAND DIR; true on exit status 0.
bool galeraScript(const QString &command, int waitMs, QString *log) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {qEnvironmentVariable("KTV_GALERA_SCRIPT"), command,
                                     qEnvironmentVariable("KTV_GALERA_DIR")});
    const bool done = p.waitForFinished(waitMs);
    // On a timeout the script is killed and reaped before its output is read.
    if (!done) p.kill(), p.waitForFinished();
    if (log) *log = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool killNode(int node) {
    return signalNode(node, SIGKILL);
}
bool freezeNode(int node) {
    return signalNode(node, SIGSTOP);
}
bool thawNode(int node) {
    return signalNode(node, SIGCONT);
}

bool waitForSync(int seconds, QString *log) {
    QElapsedTimer clock;
    clock.start();
    // Polls "status" about once a second. Each call may take up to 30 s, so the total wait can
    // exceed `seconds`.
    while (clock.elapsed() < seconds * 1000LL) {
        if (galeraScript(QStringLiteral("status"), 30000, log)) return true;
        QThread::msleep(1000);
    }
    return false;
}

bool restartStoppedNodes(QString *log) {
    // One "start" run, allowed up to five minutes.
    return galeraScript(QStringLiteral("start"), 300000, log);
}

} // namespace ktv::test::galera
