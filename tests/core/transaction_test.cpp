/*
 * Tests Transaction and runUnit against a live server. A Transaction is a scope guard on the
 * context: SQL calls made while it lives belong to one unit, commit() ends the unit, and leaving
 * the scope without commit rolls it back. A nested guard joins the outer unit. runUnit runs a body
 * inside such a unit and runs it again after a lock wait timeout or a COMMIT that got no answer.
 * The tests also cover lost connections, resending reads but not writes, no reconnect after
 * logout, SQLINSERT ids, quoting under NO_BACKSLASH_ESCAPES, and deadlock.
 */
#include "core/scripted_dialogs.h"
#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "support/test_db.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using ktv::test::TestEnv;

namespace {

void createTables(TestEnv &env)
{
    // note is NOT NULL so that inserting NULL fails on purpose. Counter rows 1 and 2 give two rows
    // for locks to fight over.
    env.db.exec(QStringLiteral(
        "CREATE TABLE doc (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(40) NOT NULL);"
        "CREATE TABLE counter (id INT PRIMARY KEY, n INT NOT NULL);"
        "INSERT INTO counter VALUES (1, 0), (2, 0)"));
}

int count(Context &ctx, const QString &table)
{
    // Goes through SQL on ctx, so counting also exercises ctx's reconnection outside a unit.
    return int(SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM ") + table).row(1).value(1).integer());
}

// Kills the session `id` from a second connection after `delayMs`.
std::thread killLater(unsigned long id, int delayMs)
{
    // The id and delay are captured by value. The caller must join the returned thread. If the
    // killer cannot connect, nothing is killed.
    return std::thread([id, delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        Connection killer;
        if (killer.open(ktv::test::serverSettings()))
            killer.query(QStringLiteral("KILL CONNECTION ") + QString::number(id));
    });
}

} // namespace

TEST(Transaction, CommitsAllOrNothing)
{
    TestEnv env(QStringLiteral("tx"));
    createTables(env);
    Context &ctx = *env.ctx;
    {
        Transaction tx(ctx);
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('a')"));
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('b')"));
        // Both inserts become visible together only with this commit.
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 2);
    {
        // The second statement fails (NOT NULL): the first is undone with it.
        Transaction tx(ctx);
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('c')"));
        // This insert fails on NOT NULL and marks the unit failed. The later 'd' insert and the
        // earlier 'c' insert do not survive, as the count of 2 further down shows.
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES (NULL)"));
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('d')"));
        EXPECT_FALSE(tx.ok());
        // commit() on a failed unit returns false and leaves the error text available.
        EXPECT_FALSE(tx.commit());
        EXPECT_FALSE(tx.errorText().isEmpty());
    }
    {
        // Leaving the scope uncommitted rolls back; a nested guard joins the outer unit.
        Transaction tx(ctx);
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('e')"));
        {
            // An inner commit only closes the nested guard. The outer guard then leaves scope
            // uncommitted, so 'e' and 'f' are both undone.
            Transaction inner(ctx);
            SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('f')"));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(tx.ok());
    }
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 2);
    {
        Transaction tx(ctx);
        {
            // Abandoning the inner guard without commit fails the whole outer unit, so the outer
            // commit is refused.
            Transaction inner(ctx); // abandoned without commit: the outer unit fails
            SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('g')"));
        }
        EXPECT_FALSE(tx.commit());
    }
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 2);
    // After every guard is gone, the context holds no active transaction.
    EXPECT_FALSE(ctx.activeTransaction);
}

TEST(Transaction, LostConnectionInsideAUnitIsAnErrorNotAReconnect)
{
    TestEnv env(QStringLiteral("txlost"));
    createTables(env);
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    {
        Transaction tx(ctx);
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('before')"));
        Connection killer;
        ASSERT_TRUE(killer.open(ktv::test::serverSettings()));
        // The session is killed while the unit is open, so the 'before' insert is lost with its
        // uncommitted transaction.
        killer.query(QStringLiteral("KILL CONNECTION ") + QString::number(ctx.OSERVER->threadId()));
        // Without the guard these would reconnect and run in autocommit.
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('after')"));
        // Inside a unit the lost connection is reported as an error instead of being repaired.
        EXPECT_TRUE(ctx.st.LSQLERROR);
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('later')"));
        EXPECT_FALSE(tx.commit());
        // connectionLost() tells this case apart from a refused statement.
        EXPECT_TRUE(tx.connectionLost());
    }
    // No reconnect questions were asked.
    EXPECT_TRUE(env.dialogs.shown().isEmpty());
    // Outside the unit the next statement mends the connection; nothing of the unit is there.
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 0);
    EXPECT_FALSE(ctx.st.LSQLERROR);
}

TEST(Transaction, WriteCutOffByALostConnectionIsNotSentAgainButAReadIs)
{
    TestEnv env(QStringLiteral("txresend"));
    createTables(env);
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));

    std::thread k1 = killLater(ctx.OSERVER->threadId(), 300);
    // The kill lands 300 ms into the two-second SLEEP, cutting the insert off before it finishes.
    Result w = SQL(ctx, QStringLiteral("INSERT INTO doc (note) SELECT IF(SLEEP(2) = 0, 'w', 'x')"));
    k1.join();
    EXPECT_TRUE(w.error());
    EXPECT_TRUE(ctx.st.LSQLERROR);
    ASSERT_TRUE(ctx.OSERVER); // mended for the next statement
    // The cut-off write was not sent again after the reconnection, since it may or may not have
    // taken effect.
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 0); // not repeated after the reconnect

    std::thread k2 = killLater(ctx.OSERVER->threadId(), 300);
    // A read cut off the same way is resent on the new session, so it still returns 42.
    Result r = SQL(ctx, QStringLiteral("SELECT SLEEP(1) AS s, 42 AS x"));
    k2.join();
    EXPECT_FALSE(r.error()) << r.errorText().toStdString();
    EXPECT_EQ(r.row(1).integer(QStringLiteral("x")), 42);
}

TEST(Transaction, NoReconnectAfterLogout)
{
    TestEnv env(QStringLiteral("txlogout"));
    createTables(env);
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    LOGOUT(ctx);
    // LOGOUT clears the user and the password, which removes what a reconnection would need.
    EXPECT_TRUE(ctx.st.AUSER.isEmpty());
    EXPECT_TRUE(ctx.st.CPASSWORD.isEmpty());
    Result r = SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('ghost')"));
    EXPECT_TRUE(r.error());
    // The statement fails without reopening a connection.
    EXPECT_FALSE(ctx.OSERVER);
    Connection look;
    ConnectionSettings s = ktv::test::serverSettings();
    ASSERT_TRUE(look.open(s));
    // A separate connection checks with a table name qualified by the database, because it has no
    // database selected.
    Result n = look.query(QStringLiteral("SELECT COUNT(*) FROM `") + env.db.name() +
                          QStringLiteral("`.doc"));
    EXPECT_EQ(n.row(1).value(1).integer(), 0);
}

TEST(Transaction, UnitIsRunAgainAfterALockWaitTimeout)
{
    TestEnv env(QStringLiteral("txretry"));
    createTables(env);
    Context &ctx = *env.ctx;
    // A one-second lock wait on ctx's session makes the first attempt fail quickly instead of
    // waiting for the server default.
    SQL(ctx, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    // A second writer holds the counter row.
    Connection other;
    ConnectionSettings s = ktv::test::serverSettings();
    s.database = env.db.name();
    ASSERT_TRUE(other.open(s));
    ASSERT_TRUE(other.selectDatabase(env.db.name()));
    other.query(QStringLiteral("START TRANSACTION"));
    // The other connection keeps row 1 locked inside its open transaction until it commits.
    ASSERT_FALSE(other.query(QStringLiteral("UPDATE counter SET n = n + 100 WHERE id = 1")).error());

    int bodies = 0;
    qint64 docId = 0;
    UnitOutcome o = runUnit(ctx, [&](Transaction &) {
        // On the second attempt the other writer commits first, releasing the lock. The counter
        // then goes 0 + 100 (committed) + 1 = 101.
        if (++bodies == 2)
            other.query(QStringLiteral("COMMIT")); // the other writer finishes meanwhile
        // SQLINSERT inside the body returns the id from this insert.
        docId = SQLINSERT(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('n')"));
        SQL(ctx, QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 1"));
        return true;
    });
    EXPECT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.attempts, 2);
    // The first attempt's doc insert was rolled back with it, so one row remains.
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 1); // the first attempt left nothing
    EXPECT_GT(docId, 0);
    EXPECT_EQ(SQL(ctx, QStringLiteral("SELECT n FROM counter WHERE id = 1")).row(1).value(1).integer(),
              101);

    // A body that refuses is rolled back and not repeated; a refused statement is not retried.
    bodies = 0;
    // A body that returns false rolls back and is not run again.
    o = runUnit(ctx, [&](Transaction &) {
        ++bodies;
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('no')"));
        return false;
    });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(bodies, 1);
    // A refused statement, here NULL into NOT NULL, is not retried either, so bodies only rises to
    // 2.
    o = runUnit(ctx, [&](Transaction &) {
        ++bodies;
        SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES (NULL)"));
        return true;
    });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 1);
}

TEST(Transaction, InsertIdComesFromTheInsertItself)
{
    TestEnv env(QStringLiteral("txid"));
    createTables(env);
    Context &ctx = *env.ctx;
    const qint64 a = SQLINSERT(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('a')"));
    SQL(ctx, QStringLiteral("SELECT * FROM doc"));
    EXPECT_GT(a, 0);
    // The SELECT in between does not change UTOLSO_ID; it still names the insert.
    EXPECT_EQ(UTOLSO_ID(ctx), QString::number(a));
    // A statement that inserts no auto-increment row gives no id: a failure, not 0.
    EXPECT_EQ(SQLINSERT(ctx, QStringLiteral("INSERT INTO counter VALUES (3, 0)")), 0);
    EXPECT_TRUE(ctx.st.LSQLERROR);
}

TEST(Transaction, EscapingHoldsWhateverTheServersGlobalSqlMode)
{
    TestEnv env(QStringLiteral("txmode"));
    createTables(env);
    Connection admin;
    ASSERT_TRUE(admin.open(ktv::test::serverSettings()));
    // The global sql_mode is read first so it can be put back.
    const QString before = admin.query(QStringLiteral("SELECT @@GLOBAL.sql_mode")).row(1).str(
        QStringLiteral("@@GLOBAL.sql_mode"));
    ASSERT_FALSE(admin.query(QStringLiteral("SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, "
                                            "',NO_BACKSLASH_ESCAPES')"))
                     .error());
    // The destructor restores the global mode even if an ASSERT below leaves the test early.
    struct Restore {
        Connection &c;
        QString mode;
        ~Restore() { c.query(QStringLiteral("SET GLOBAL sql_mode = '") + mode + QLatin1Char('\'')); }
    } restore{admin, before};

    // A session takes its sql_mode from the global value when it connects, so only a context
    // created after the change runs with NO_BACKSLASH_ESCAPES.
    TestEnv fresh(QStringLiteral("txmode2")); // connects after the global change
    createTables(fresh);
    Context &ctx = *fresh.ctx;
    SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('secret')"));
    // The text starts with a backslash and a quote. With backslash escapes off, the backslash is
    // literal, so quoting that relied on it would end the string early.
    const QString attack = QStringLiteral("\\' OR 1=1 -- ");
    Result r = SQL(ctx, QStringLiteral("SELECT note FROM doc WHERE note = ") + sqlStr(attack));
    EXPECT_FALSE(r.error()) << r.errorText().toStdString();
    // The text matches nothing instead of turning the WHERE clause into a condition that is always
    // true.
    EXPECT_EQ(r.rowCount(), 0);
    SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES (") + sqlStr(attack) + QLatin1Char(')'));
    r = SQL(ctx, QStringLiteral("SELECT note FROM doc WHERE note = ") + sqlStr(attack));
    ASSERT_EQ(r.rowCount(), 1);
    // str() drops the trailing blank the text ends with, hence the comparison with trimmed().
    EXPECT_EQ(r.row(1).str(QStringLiteral("note")), attack.trimmed());
    // And no second statement can ride along on the main connection.
    r = SQL(ctx, QStringLiteral("SELECT 1; DELETE FROM doc"));
    EXPECT_TRUE(r.error());
    EXPECT_EQ(count(ctx, QStringLiteral("doc")), 2);
}

// A deadlock (on a cluster: a conflict with another node's commit) makes the server roll the
// whole unit back at once. A careless body that goes on sending statements must not have them
// run on their own, outside the unit: the failed unit sends nothing more.
TEST(Transaction, NothingIsSentAfterTheServerRolledTheUnitBack)
{
    TestEnv env(QStringLiteral("txdead"));
    createTables(env);
    // Counts the workers that hold their first row; each waits until both do, so the deadlock is
    // certain.
    std::atomic<int> holding{0};
    // Each thread writes only its own slot, and both are read after the joins.
    UnitOutcome outcome[2];
    auto worker = [&](int me) {
        // Each worker has its own dialogs and Context with its own connection, sharing only the
        // working folder and the database.
        ktv::ScriptedDialogs dialogs;
        Context ctx(dialogs, env.dir.path());
        const ConnectionSettings s = ktv::test::serverSettings();
        test::useServer(ctx, s, env.db.name());
        ctx.st.AUSER = User{me + 1, QStringLiteral("w%1").arg(me), {}, {}, {}, 0, true};
        if (!SQL_CONNECT(ctx))
            return;
        SQL_DATABASE_CONNECT(ctx);
        UnitOptions once;
        // One attempt only, so the deadlock's victim reports its failure instead of running again.
        once.maxAttempts = 1;
        outcome[me] = runUnit(
            ctx,
            [&](Transaction &) {
                // Each takes its own counter row, then wants the other's: one of them is the
                // deadlock's victim.
                SQL(ctx, QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = %1").arg(me + 1));
                ++holding;
                while (holding < 2)
                    std::this_thread::yield();
                // Each now wants the row the other holds, so the server picks one of them as the
                // deadlock's victim and rolls its unit back.
                SQL(ctx, QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = %1").arg(2 - me));
                // For the victim this insert is not sent, so only the winner's note reaches doc.
                SQL(ctx, QStringLiteral("INSERT INTO doc (note) VALUES ('w%1')").arg(me));
                return true;
            },
            once);
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    // Exactly one unit succeeded.
    ASSERT_NE(outcome[0].ok, outcome[1].ok);
    const int winner = outcome[0].ok ? 0 : 1;
    // 1213 is the server's deadlock error code.
    EXPECT_EQ(outcome[1 - winner].errorCode, 1213u);
    Context &ctx = *env.ctx;
    EXPECT_EQ(SQL(ctx, QStringLiteral("SELECT GROUP_CONCAT(note) FROM doc")).row(1).value(1).toString(),
              QStringLiteral("w%1").arg(winner));
    // Only the winner's two increments remain; the victim's first increment was rolled back with
    // its unit.
    EXPECT_EQ(SQL(ctx, QStringLiteral("SELECT SUM(n) FROM counter")).row(1).value(1).integer(), 2);
}
