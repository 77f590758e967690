// A server registry entry naming the nodes of a cluster: the host field's node list, a
// registry of the narrow layout widened for it, and the connection moving on to the next node
// when the first one does not answer, said once.
#include "core/dbf_table.h"
#include "core/scripted_dialogs.h"
#include "core/server_registry.h"
#include "core/sql.h"
#include "support/test_db.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

// A port from `from` on that nobody listens on.
int closedPort(int from = 3990) {
    for (int p = from; p < from + 200; ++p) {
        Connection c;
        ConnectionSettings s = ktv::test::serverSettings();
        s.port = p;
        s.connectTimeout = 1;
        if (!c.open(s) && (c.lastErrno() == 2002 || c.lastErrno() == 2003)) return p;
    }
    return 0;
}

} // namespace

TEST(ServerNodes, HostFieldNamesOneOrSeveralNodes) {
    struct Case {
        const char *field;
        QList<ServerNode> nodes;
    } cases[] = {
        {"dbszerver", {{"dbszerver", 3306}}},
        {"10.0.0.5:3391", {{"10.0.0.5", 3391}}},
        {"10.0.0.5:3401,10.0.0.6:3402, 10.0.0.7",
         {{"10.0.0.5", 3401}, {"10.0.0.6", 3402}, {"10.0.0.7", 3306}}},
        {" a:1 ,, b : 2 ,", {{"a", 1}, {"b", 2}}},
        {"gep:nem", {{"gep:nem", 3306}}},
        {"gep:70000", {{"gep:70000", 3306}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const QList<ServerNode> got = parseServerNodes(QString::fromUtf8(c.field));
        EXPECT_EQ(got, c.nodes) << c.field;
    }
    EXPECT_EQ(nodeText({"10.0.0.5", 3401}), QStringLiteral("10.0.0.5:3401"));
}

// A registry written with the narrow host field keeps it until an entry needs more; then it is
// rewritten wide with every record, its number and its deleted mark.
TEST(ServerNodes, NarrowRegistryIsWidenedForANodeList) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Context ctx(dialogs, dir.path());
    QList<DbfField> narrow = serverTableFields();
    for (DbfField &f : narrow)
        if (f.name == QLatin1String("Server")) f.length = 15;
    QDir().mkpath(dir.filePath(QStringLiteral("Rendszer")));
    ASSERT_TRUE(DbfTable::create(ctx.path(ctx.st.CSERVERTABLE), narrow));
    ServerEntry e{0,
                  QStringLiteral("Pécs"),
                  QStringLiteral("10.0.0.5"),
                  QStringLiteral("kordax_prod"),
                  QStringLiteral("selvio"),
                  QStringLiteral("titok")};
    ASSERT_EQ(saveServerEntry(ctx, e), 1);
    e.name = QStringLiteral("Régi");
    ASSERT_EQ(saveServerEntry(ctx, e), 2);
    ASSERT_TRUE(deleteServerEntry(ctx, 2));
    auto hostWidth = [&] {
        DbfTable t;
        t.open(ctx.path(ctx.st.CSERVERTABLE), DbfTable::Access::ReadOnly);
        return t.fields().at(t.fieldIndex(QStringLiteral("Server"))).length;
    };
    EXPECT_EQ(hostWidth(), 15);

    e.name = QStringLiteral("Fürt");
    e.host = QStringLiteral("10.0.0.5:3306,10.0.0.6:3306,10.0.0.7:3306");
    ASSERT_EQ(saveServerEntry(ctx, e), 3);
    EXPECT_EQ(hostWidth(), kServerHostWidth);
    const QList<ServerEntry> list = SZERVERLISTAFRISSIT(ctx);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 3);
    EXPECT_EQ(list[0].host, e.host);
    EXPECT_EQ(list[1].id, 1);
    EXPECT_EQ(list[1].name, QStringLiteral("Pécs"));
    EXPECT_EQ(list[1].host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(list[1].password, QStringLiteral("titok"));
    EXPECT_FALSE(readServerEntry(ctx, 2).has_value());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(" / ").toStdString();
}

// The first node of the entry does not answer: the connection is opened on the next one and
// the user is told once. A connection lost later is opened again on the node in use, silently.
TEST(ServerNodes, ConnectionMovesToTheNextNodeAndSaysSoOnce) {
    ktv::test::TestEnv env(QStringLiteral("nodes"));
    const int dead = closedPort();
    ASSERT_GT(dead, 0);
    const ConnectionSettings s = ktv::test::serverSettings();
    Context &ctx = *env.ctx;
    env.dialogs.clear();
    SQL_LOGOUT(ctx);
    ServerEntry e{0,
                  QStringLiteral("Fürt"),
                  QStringLiteral("%1:%2,%1:%3").arg(s.host).arg(dead).arg(s.port),
                  env.db.name(),
                  s.user,
                  s.password};
    ASSERT_TRUE(connectToServer(ctx, e)) << env.dialogs.messages().join(" / ").toStdString();
    EXPECT_EQ(ctx.st.CPORT, s.port);
    const QStringList told = env.dialogs.messages();
    ASSERT_EQ(told.size(), 1) << told.join(" / ").toStdString();
    EXPECT_EQ(told[0], QStringLiteral("A(z) %1:%2 adatbázis szerver nem válaszol, a program a(z) "
                                      "%1:%3 szerverrel dolgozik tovább.")
                           .arg(s.host)
                           .arg(dead)
                           .arg(s.port));

    env.setUser(QStringLiteral("kovacs"));
    Connection killer;
    ASSERT_TRUE(killer.open(s));
    killer.query(QStringLiteral("KILL CONNECTION %1").arg(ctx.OSERVER->threadId()));
    Result r = SQL(ctx, QStringLiteral("SELECT DATABASE()"));
    EXPECT_FALSE(r.error()) << r.errorText().toStdString();
    EXPECT_EQ(r.row(1).value(1).toString(), env.db.name());
    EXPECT_EQ(ctx.st.CPORT, s.port);
    EXPECT_EQ(env.dialogs.messages().size(), 1);

    // No node answers: one connect message naming the node in use's error.
    ctx.st.AUSER = {};
    ctx.serverNodes = {{s.host, dead}, {s.host, closedPort(dead + 1)}};
    ctx.st.CPORT = dead;
    env.dialogs.clear();
    EXPECT_FALSE(SQL_CONNECT(ctx));
    ASSERT_EQ(env.dialogs.messages().size(), 1);
    EXPECT_TRUE(env.dialogs.messages()[0].startsWith(
        QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ")));
    EXPECT_TRUE(
        env.dialogs.messages()[0].endsWith(QStringLiteral("(%1:%2)").arg(s.host).arg(dead)));
}
