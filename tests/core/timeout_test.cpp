// A server that stops answering without closing its connections (a frozen machine, a pulled
// cable), played by a relay that stops passing bytes: connects and statements give up after
// their time-out, the program moves to the next node of its server entry and says so once, and
// a unit whose COMMIT got no answer is written once.
#include "core/sql.h"
#include "core/transaction.h"
#include "support/frozen_line.h"
#include "support/test_db.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace ktv;
using ktv::test::FrozenLine;
using ktv::test::serverSettings;
using ktv::test::TestEnv;

namespace {

ConnectionSettings through(const FrozenLine &line) {
    ConnectionSettings s = serverSettings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = line.port();
    return s;
}

// The main connection of env's context through `line` (a second node `next` when given).
void connectThrough(TestEnv &env, const FrozenLine &line, int next = 0) {
    Context &ctx = *env.ctx;
    ctx.st.CSERVER = QStringLiteral("127.0.0.1");
    ctx.st.CPORT = line.port();
    ctx.serverNodes.clear();
    if (next) ctx.serverNodes = {{ctx.st.CSERVER, line.port()}, {ctx.st.CSERVER, next}};
    ctx.readTimeoutS = 1;
    ctx.runReadTimeoutS = 3;
    ASSERT_TRUE(renewMainConnection(ctx));
}

} // namespace

TEST(Timeouts, AServerThatNeverGreetsFailsAfterTheConnectTimeout) {
    FrozenLine line(QStringLiteral("127.0.0.1"), serverSettings().port);
    line.freeze();
    ConnectionSettings s = through(line);
    s.connectTimeout = 1;
    Connection c;
    EXPECT_FALSE(c.open(s));
    EXPECT_TRUE(c.timedOut());
    EXPECT_EQ(c.lastErrno(), 2013u);
    line.thaw();
    EXPECT_TRUE(c.open(s)) << c.lastError().toStdString();
    EXPECT_FALSE(c.timedOut());
}

TEST(Timeouts, AStatementWaitsAsLongAsItsWorkAllows) {
    FrozenLine line(QStringLiteral("127.0.0.1"), serverSettings().port);
    Connection c;
    ASSERT_TRUE(c.open(through(line))) << c.lastError().toStdString() << c.lastErrno();
    struct Case {
        int timeoutS;
        bool frozen;
        bool answered;
    } cases[] = {
        {0, false, true},  // no limit: the long statement ends
        {4, false, true},  // a limit longer than the statement
        {1, false, false}, // a limit shorter than the statement cuts it
        {2, true, false},  // a frozen server never answers
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.timeoutS);
        if (!c.isOpen()) {
            ASSERT_TRUE(c.open(through(line)));
        }
        c.setReadTimeout(k.timeoutS);
        if (k.frozen) line.freeze();
        const Result r =
            c.query(k.frozen ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT SLEEP(2) AS s"));
        line.thaw();
        EXPECT_EQ(!r.error(), k.answered) << r.errorText().toStdString();
        EXPECT_EQ(c.timedOut(), !k.answered);
        if (!k.answered) {
            EXPECT_EQ(r.errorCode(), 2013u);
            EXPECT_FALSE(c.isOpen()); // dropped, nothing more is sent to that server
            EXPECT_EQ(c.query(QStringLiteral("SELECT 1")).errorCode(), 2006u);
        }
    }
}

TEST(Timeouts, TheDeskMovesToTheNextNodeAndSaysSoOnce) {
    TestEnv env(QStringLiteral("tmo"));
    env.setUser(QStringLiteral("kovacs"));
    FrozenLine line(QStringLiteral("127.0.0.1"), serverSettings().port);
    const int next = serverSettings().port;
    connectThrough(env, line, next);
    Context &ctx = *env.ctx;
    line.freeze();
    // A read is sent again on the next node; a long run waits longer, on the same node.
    const Result r = SQL(ctx, QStringLiteral("SELECT @username AS u"));
    EXPECT_FALSE(r.error()) << r.errorText().toStdString();
    EXPECT_EQ(r.row(1).str(QStringLiteral("u")), QStringLiteral("kovacs"));
    EXPECT_EQ(ctx.st.CPORT, next);
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("A(z) 127.0.0.1:%1 adatbázis szerver nem válaszol, a "
                                         "program a(z) 127.0.0.1:%2 szerverrel dolgozik tovább.")
                              .arg(line.port())
                              .arg(next)});
    EXPECT_FALSE(SQL(ctx, QStringLiteral("SELECT 1")).error());
    EXPECT_EQ(env.dialogs.messages().size(), 1);
    line.thaw();
}

TEST(Timeouts, AUnitWhoseCommitGotNoAnswerIsWrittenOnce) {
    TestEnv env(QStringLiteral("tmu"));
    env.setUser(QStringLiteral("kovacs"));
    env.db.exec(QStringLiteral(
        "CREATE TABLE counter (id INT PRIMARY KEY, n INT); INSERT INTO counter VALUES (1, 41);"
        "CREATE TABLE docs (id INT AUTO_INCREMENT PRIMARY KEY, n INT)"));
    FrozenLine line(QStringLiteral("127.0.0.1"), serverSettings().port);
    connectThrough(env, line);
    Context &ctx = *env.ctx;
    const unsigned long first = ctx.OSERVER->threadId();
    int attempts = 0;
    UnitOptions o;
    o.wasWritten = [&] {
        return SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM docs")).row(1).value(1).integer() > 0;
    };
    const UnitOutcome out = runUnit(
        ctx,
        [&](Transaction &) {
            // The number is taken inside the unit; on the first attempt the line breaks for
            // this connection just before COMMIT, which then waits in the line.
            SQL(ctx, QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 1"));
            SQL(ctx, QStringLiteral("INSERT INTO docs (n) SELECT n FROM counter WHERE id = 1"));
            if (++attempts == 1) line.hold();
            return true;
        },
        o);
    EXPECT_TRUE(out.ok) << out.errorText.toStdString();
    EXPECT_EQ(attempts, 2);
    EXPECT_NE(ctx.OSERVER->threadId(), first);
    // The held COMMIT now reaches the server: the session it belonged to was ended, so it
    // writes nothing.
    line.release();
    QThread::msleep(300);
    Connection c;
    ASSERT_TRUE(c.open(serverSettings()));
    ASSERT_TRUE(c.selectDatabase(env.db.name()));
    const Result docs = c.query(QStringLiteral("SELECT n FROM docs"));
    ASSERT_EQ(docs.rowCount(), 1);
    EXPECT_EQ(docs.row(1).value(1).integer(), 42);
    EXPECT_EQ(c.query(QStringLiteral("SELECT n FROM counter")).row(1).value(1).integer(), 42);
}

TEST(Timeouts, LongWorkWaitsForTheRunsTimeOut) {
    TestEnv env(QStringLiteral("tml"));
    env.setUser(QStringLiteral("kovacs"));
    FrozenLine line(QStringLiteral("127.0.0.1"), serverSettings().port);
    connectThrough(env, line);
    Context &ctx = *env.ctx;
    {
        LongWork run(ctx);
        EXPECT_FALSE(SQL(ctx, QStringLiteral("SELECT SLEEP(2)")).error());
    }
    // Back at the desk the same statement is cut (and, being a read, sent once more).
    EXPECT_TRUE(SQL(ctx, QStringLiteral("SELECT SLEEP(2)")).error());
}
