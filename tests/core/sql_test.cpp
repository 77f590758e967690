/*
 * Tests the SQL layer against a live server, each test through its own TestEnv and the Context it
 * holds. The tests cover how result fields convert, how user text is quoted, and statement
 * building by SQLBE_STATEMENT. They also cover settings lookup, error flagging, silent
 * reconnection, the reconnect questions when the server is down, ticket connections, event logging
 * with LOGOUT, and keeping password hashes out of files and dialogs. Answers queued on env.dialogs
 * with queueAnswer are handed out in order to the reconnect questions. Afterwards shown(),
 * messages() and questions() report what the user would have seen.
 */
#include "core/event_log.h"
#include "core/password_change.h"
#include "core/password_hash.h"
#include "core/session.h"
#include "core/sql.h"
#include "core/sql_browse.h"
#include "core/sql_literal.h"
#include "support/test_db.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace ktv;
using ktv::test::TestEnv;

namespace {

// Creates rendszer, which SQLERTEKKER and SQLTOMBTOLT read, system_events, which the event log
// writes, and kinds, which has one column per field type under test. IF NOT EXISTS lets a test
// call this more than once.
void createCoreTables(TestEnv &env)
{
    env.db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS rendszer (id INT AUTO_INCREMENT PRIMARY KEY, Csoport INT, "
        "Azonositonev VARCHAR(20), Ertek VARCHAR(50), Leiras VARCHAR(30));"
        "CREATE TABLE IF NOT EXISTS system_events (id INT AUTO_INCREMENT PRIMARY KEY, "
        "`date` DATETIME, modul VARCHAR(50), msg TEXT, `user` VARCHAR(30), sub_id VARCHAR(10), "
        "`type` VARCHAR(20), resolved DATETIME NULL, resolver VARCHAR(30) NULL);"
        "CREATE TABLE IF NOT EXISTS kinds (id INT AUTO_INCREMENT PRIMARY KEY, code CHAR(5), "
        "name VARCHAR(10), note TEXT, amount DECIMAL(12,2), born DATE, at DATETIME)"));
}

} // namespace

TEST(Sql, FieldValuesAreConvertedAsTheProgramExpects)
{
    TestEnv env(QStringLiteral("conv"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    // The second row is all NULL, so each conversion is also checked on NULL.
    SQL(ctx, QStringLiteral("INSERT INTO kinds (code, name, note, amount, born, at) VALUES "
                            "('ab','Éva','long text',1234.5,'2018.06.11','2018-06-11 09:05:00'),"
                            "(NULL,NULL,NULL,NULL,NULL,NULL)"));
    // Checked first so that a failed insert is not misread as a conversion fault further down.
    ASSERT_FALSE(ctx.st.LSQLERROR);
    Result r = SQL(ctx, QStringLiteral("SELECT code, name, note, amount, born, at FROM kinds "
                                       "ORDER BY id"));
    ASSERT_EQ(r.rowCount(), 2);
    // Rows are numbered from 1, so row(1) is the first inserted row.
    Row a = r.row(1), b = r.row(2);
    // Field names match regardless of case, so "CODE" finds code. CHAR(5) text comes back padded
    // to its width: "ab" becomes "ab" plus three blanks.
    EXPECT_EQ(a.value(QStringLiteral("CODE")).text(), QStringLiteral("ab   ")); // padded
    // VARCHAR(10) is padded as well, and the width counts characters, not bytes: "Éva" gets seven
    // blanks to reach 10.
    EXPECT_EQ(a.value(QStringLiteral("name")).text(), QStringLiteral("Éva       "));
    // TEXT has no declared width, so nothing is appended.
    EXPECT_EQ(a.value(QStringLiteral("note")).text(), QStringLiteral("long text")); // unpadded
    EXPECT_DOUBLE_EQ(a.num(QStringLiteral("amount")), 1234.5);
    EXPECT_EQ(a.date(QStringLiteral("born")), QDate(2018, 6, 11));
    // Only the first 19 characters, the date and time to the second, are pinned down.
    EXPECT_EQ(a.value(QStringLiteral("at")).text().left(19), QStringLiteral("2018-06-11 09:05:00"));
    // A NULL DECIMAL still reports itself as a number, and num() reads it as 0.0.
    EXPECT_TRUE(b.value(QStringLiteral("amount")).isNumber());
    EXPECT_EQ(b.num(QStringLiteral("amount")), 0.0);
    EXPECT_FALSE(b.date(QStringLiteral("born")).isValid());
    // A NULL CHAR field may come back padded, so it is compared after trimming.
    EXPECT_EQ(b.value(QStringLiteral("code")).text().trimmed(), QString());
    // A NULL TEXT field, like an unknown field name, gives a none value rather than an empty
    // string.
    EXPECT_TRUE(b.value(QStringLiteral("note")).isNone());
    EXPECT_TRUE(a.value(QStringLiteral("nosuchfield")).isNone());
    // Outside the rows: an empty row, not a crash.
    Row out = r.row(3);
    // Asking for a row past the end returns an empty row whose readers give 0.0, an invalid date
    // and an empty string.
    EXPECT_EQ(out.num(QStringLiteral("amount")), 0.0);
    EXPECT_FALSE(out.date(QStringLiteral("born")).isValid());
    // row(0) is also outside the 1-based range and behaves the same way.
    EXPECT_EQ(r.row(0).str(QStringLiteral("name")), QString());
}

TEST(Sql, UserTextIsStoredExactlyAndNeverAltersTheStatement)
{
    TestEnv env(QStringLiteral("esc"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    // The texts cover a single quote, a trailing backslash, double quotes with a character outside
    // the basic plane, text that closes the statement and starts another, and "%1 %2". The last
    // one would be replaced if a builder fed the value through QString::arg.
    const QStringList texts = {QStringLiteral("O'Brien"), QStringLiteral("ends with\\"),
                               QStringLiteral("\"quoted\" ő ű Ő Ű 🎉"),
                               QStringLiteral("x'); DROP TABLE kinds; --"),
                               QStringLiteral("%1 %2")};
    for (const QString &t : texts) {
        // SQLBE with "INS" builds and runs an insert from the column/value pairs.
        SQLBE(ctx, QStringLiteral("INS"), QStringLiteral("kinds"),
              {{QStringLiteral("note"), Value(t)}});
        ASSERT_FALSE(ctx.st.LSQLERROR) << t.toStdString();
        // UTOLSO_ID returns the id of the row just inserted, as text.
        QString id = UTOLSO_ID(ctx);
        // Searching with the same sqlStr quoting must find exactly one row, which shows the stored
        // text equals t character for character.
        Result r = SQL(ctx, QStringLiteral("SELECT note FROM kinds WHERE note=") + sqlStr(t));
        ASSERT_EQ(r.rowCount(), 1) << t.toStdString();
        EXPECT_EQ(r.row(1).value(1).text(), t);
        // SQLKERES answers with a three-way Lookup instead of a bool, so Found here means the row
        // exists.
        EXPECT_EQ(SQLKERES(ctx, QStringLiteral("kinds"), QStringLiteral("id=") + sqlStr(id)),
                  Lookup::Found);
    }
    // No row has id -1, so the lookup is Absent rather than Failed.
    EXPECT_EQ(SQLKERES(ctx, QStringLiteral("kinds"), QStringLiteral("id=-1")), Lookup::Absent);
    // A check that could not be made is neither.
    EXPECT_EQ(SQLKERES(ctx, QStringLiteral("nincs_ilyen"), QStringLiteral("id=1")), Lookup::Failed);
}

TEST(Sql, SqlbeBuildsInsertAndUpdate)
{
    // One pair of each value kind: string, date, double and bool.
    ColumnValues pairs = {{QStringLiteral("name"), Value(QStringLiteral(" Kiss "))},
                          {QStringLiteral("born"), Value(QDate(2020, 1, 2))},
                          {QStringLiteral("amount"), Value(12.5)},
                          {QStringLiteral("code"), Value(true)}};
    // In the expected INSERT ... SET form, the string is trimmed (" Kiss " becomes 'Kiss'), the
    // date is written yyyy.MM.dd, the double is quoted as '12.5' and true becomes 'I'. The empty
    // where text adds nothing.
    EXPECT_EQ(SQLBE_STATEMENT(QStringLiteral("INS"), QStringLiteral("kinds"), pairs, QString()),
              QStringLiteral("INSERT INTO kinds SET name='Kiss',born='2020.01.02',amount='12.5',"
                             "code='I'"));
    // "MOD" turns into UPDATE, with the where text appended after "where". mid(0, 1) keeps only
    // the name pair.
    EXPECT_EQ(SQLBE_STATEMENT(QStringLiteral("MOD"), QStringLiteral("kinds"), pairs.mid(0, 1),
                              QStringLiteral("id=3")),
              QStringLiteral("UPDATE kinds SET name='Kiss' where id=3"));
}

TEST(Sql, SettingsLookupAndCompanyData)
{
    TestEnv env(QStringLiteral("set"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    // Group 1 holds two CegNev rows, which makes the order of matching rows matter.
    SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES "
                            "(1,'CegNev','Régi Kft'),(1,'CegNev','Kábel Kft'),(1,'CegCim','Pécs'),"
                            "(2,'CegTel','x')"));
    // The last matching row wins.
    EXPECT_EQ(SQLERTEKKER(ctx, QStringLiteral("1"), QStringLiteral("CegNev")),
              QStringLiteral("Kábel Kft"));
    // A name containing a double quote finds nothing and yields an empty string rather than an
    // error.
    EXPECT_EQ(SQLERTEKKER(ctx, QStringLiteral("1"), QStringLiteral("Nincs\"ilyen")), QString());
    // SQLTOMBTOLT fills ctx.st.CEGTOMB for group 1: the latest CegNev, then CegCim, then four
    // empty slots.
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
    EXPECT_EQ(ctx.st.CEGTOMB, (QStringList{QStringLiteral("Kábel Kft"), QStringLiteral("Pécs"),
                                           "", "", "", ""}));
    SQLTOMBTOLT(ctx, QStringLiteral("2"));
    // Group 2 has only CegTel, yet CEGTOMB still has six slots.
    EXPECT_EQ(ctx.st.CEGTOMB.size(), 6);
}

TEST(Sql, LastInsertIdWithoutInsertIsZero)
{
    TestEnv env(QStringLiteral("lid"));
    // With no insert on the connection, UTOLSO_ID gives "0" rather than an empty string.
    EXPECT_EQ(UTOLSO_ID(*env.ctx), QStringLiteral("0"));
}

TEST(Sql, RefusedStatementSetsErrorFlagWithoutReconnecting)
{
    TestEnv env(QStringLiteral("err"));
    Context &ctx = *env.ctx;
    // threadId identifies the server session, so an unchanged value later shows that no
    // reconnection happened.
    unsigned long before = ctx.OSERVER->threadId();
    Result r = SQL(ctx, QStringLiteral("SELECT * FROM no_such_table"));
    EXPECT_TRUE(r.error());
    EXPECT_TRUE(ctx.st.LSQLERROR);
    EXPECT_EQ(ctx.OSERVER->threadId(), before);
    // A statement the server refuses raises no dialog; only the flag and the log record it.
    EXPECT_TRUE(env.dialogs.shown().isEmpty());
    // The failure is kept in selvio_error.log.
    QFile log(ctx.path(QStringLiteral("selvio_error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("no_such_table"));
    // The next statement that succeeds clears LSQLERROR, so the flag reflects only the latest
    // statement.
    SQL(ctx, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(ctx.st.LSQLERROR);
}

TEST(Sql, DroppedConnectionIsReconnectedSilently)
{
    TestEnv env(QStringLiteral("drop"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    // setUser matters here: @username must still read "kovacs" on the new session after the
    // reconnection.
    env.setUser(QStringLiteral("kovacs"));
    unsigned long id = ctx.OSERVER->threadId();
    Connection killer;
    ASSERT_TRUE(killer.open(ktv::test::serverSettings()));
    // KILL from a second connection ends ctx's session on the server, so ctx's next statement
    // finds its connection gone.
    ASSERT_FALSE(killer.query(QStringLiteral("KILL ") + QString::number(id)).error());
    Result r = SQL(ctx, QStringLiteral("SELECT count(*) AS n, @username AS u FROM rendszer"));
    EXPECT_FALSE(r.error()) << r.errorText().toStdString();
    EXPECT_FALSE(ctx.st.LSQLERROR);
    EXPECT_EQ(r.row(1).str(QStringLiteral("u")), QStringLiteral("kovacs"));
    // A different session id proves SQL reconnected instead of reusing the dead session, and no
    // dialog was shown.
    EXPECT_NE(ctx.OSERVER->threadId(), id);
    EXPECT_TRUE(env.dialogs.shown().isEmpty());
}

namespace {
// A context pointed at a port where no server listens.
void pointAtDeadServer(Context &ctx)
{
    ctx.st.CPORT = 1; // nothing listens on port 1
    // Dropping the open connection forces the next SQL call to connect afresh, and so to reach
    // port 1.
    ctx.OSERVER.reset();
}
} // namespace

TEST(Sql, ServerDownDecliningAfterFirstFailureReturnsFailedResult)
{
    TestEnv env(QStringLiteral("down1"));
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    pointAtDeadServer(ctx);
    // Declining the first "try again?" question ends the attempts, so only one question is counted
    // below.
    env.dialogs.queueAnswer(false);
    Result r = SQL(ctx, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(r.error());
    EXPECT_TRUE(ctx.st.LSQLERROR);
    EXPECT_EQ(env.dialogs.questions().size(), 1);
    EXPECT_EQ(env.dialogs.shown().last().title,
              QStringLiteral("Nem sikerült csatlakozni az adatbázishoz!"));
    // No "Hiba:" message appears when the user declines; that message comes only when the program
    // itself gives up.
    for (const QString &m : env.dialogs.messages())
        EXPECT_FALSE(m.startsWith(QStringLiteral("Hiba:")));
    EXPECT_TRUE(env.dialogs.messages().first().startsWith(
        QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ")));
    // Said in Hungarian; the client library's own text is kept in the error log.
    EXPECT_EQ(env.dialogs.messages().first(),
              QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: az adatbázis szerver nem "
                             "érhető el (nem fut, vagy a hálózat nem engedi elérni)."));
    // The dialog gives only the Hungarian wording, while selvio_error.log keeps the client
    // library's own "Can't connect" text.
    QFile log(ctx.path(QStringLiteral("selvio_error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("Kapcsolódási hiba 200"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Can't connect"))) << logged.toStdString();
}

TEST(Sql, ServerDownAfterThreeFailuresShowsErrorAndLogsOut)
{
    TestEnv env(QStringLiteral("down3"));
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    int logouts = 0;
    // The counter is captured by reference, so each call of onLogout is visible to the test.
    ctx.onLogout = [&] { ++logouts; };
    pointAtDeadServer(ctx);
    // Yes, yes, no: three questions are asked. After the refusal the last message is "Hiba:"
    // followed by the error and the statement, LOGOUT runs, and OSERVER is cleared.
    env.dialogs.queueAnswer(true);
    env.dialogs.queueAnswer(true);
    env.dialogs.queueAnswer(false);
    Result r = SQL(ctx, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(r.error());
    EXPECT_EQ(env.dialogs.questions().size(), 3);
    EXPECT_TRUE(env.dialogs.messages().last().startsWith(QStringLiteral("Hiba:\n")));
    EXPECT_TRUE(env.dialogs.messages().last().endsWith(QStringLiteral("\nSELECT 1")));
    // At least one logout is required rather than exactly one.
    EXPECT_GE(logouts, 1);
    EXPECT_FALSE(ctx.OSERVER);
}

TEST(Sql, ServerDownTriesAtMostFourReconnections)
{
    TestEnv env(QStringLiteral("down4"));
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    pointAtDeadServer(ctx);
    // Ten yes answers are queued but only four are used, so the cap of four reconnections holds
    // however the user answers.
    for (int i = 0; i < 10; ++i)
        env.dialogs.queueAnswer(true);
    SQL(ctx, QStringLiteral("SELECT 1"));
    EXPECT_EQ(env.dialogs.questions().size(), 4);
    int connectMessages = 0;
    for (const QString &m : env.dialogs.messages())
        connectMessages += m.startsWith(QStringLiteral("Nem tudok kapcsolódni az SQL")) ? 1 : 0;
    EXPECT_EQ(connectMessages, 4);
}

TEST(Sql, ServerComesBackAfterARetry)
{
    TestEnv env(QStringLiteral("back"));
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    const int goodPort = ctx.st.CPORT;
    pointAtDeadServer(ctx);
    // The first reconnection fails; before the user answers, the server "returns".
    struct Restore final : Dialogs {
        // The context whose port is changed back.
        Context *ctx;
        // The port that reaches the test server.
        int port;
        // Counts questions, to show that one retry was enough.
        int asked = 0;
        void message(const QString &, const QString &) override {}
        void stop(const QString &, const QString &) override {}
        // Sets the port before saying yes, so the retry that follows this answer connects.
        bool ask(const QString &, const QString &) override
        {
            ++asked;
            ctx->st.CPORT = port;
            return true;
        }
        std::optional<QString> input(const QString &, const QString &, const QString &,
                                     bool) override
        {
            return std::nullopt;
        }
        void wait(const QString &) override {}
        void progress(int, const QString &) override {}
    } restore;
    restore.ctx = &ctx;
    restore.port = goodPort;
    // From here ctx sends every dialog call to restore instead of env.dialogs.
    ctx.setDialogs(restore);
    Result r = SQL(ctx, QStringLiteral("SELECT 41+1 AS x"));
    EXPECT_FALSE(r.error());
    EXPECT_FALSE(ctx.st.LSQLERROR);
    EXPECT_EQ(r.row(1).integer(QStringLiteral("x")), 42);
    EXPECT_EQ(restore.asked, 1);
    // restore is local and is destroyed before ctx, so ctx is pointed back at env.dialogs.
    ctx.setDialogs(env.dialogs);
}

TEST(Sql, DatabaseCheckComparesLowerCaseName)
{
    TestEnv env(QStringLiteral("dbcase"));
    Context &ctx = *env.ctx;
    // The database name is compared in lower case, so an upper-cased name still counts as present
    // and no message is shown.
    ctx.st.CDATABASE = env.db.name().toUpper();
    SQL_DATABASE_CONNECT(ctx);
    EXPECT_TRUE(env.dialogs.shown().isEmpty());
    ctx.st.CDATABASE = QStringLiteral("nincs_ilyen_db");
    // A database that does not exist produces exactly one message naming it.
    SQL_DATABASE_CONNECT(ctx);
    EXPECT_EQ(env.dialogs.messages().value(0),
              QStringLiteral("Adatbázis nincs_ilyen_db nem létezik!"));
}

TEST(Sql, EventWriteAndLogoutDoNotRecurse)
{
    TestEnv env(QStringLiteral("logout"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kovacs"));
    // The apostrophe in the message checks that the event text is quoted and stored as given.
    ESEMENYNAPLO(ctx, QStringLiteral("Teszt"), QStringLiteral("Üzenet O'Brien"));
    Result r = SQL(ctx, QStringLiteral("SELECT * FROM system_events"));
    ASSERT_EQ(r.rowCount(), 1);
    // Without a sub id and type, the row gets an empty sub_id and type "default"; user comes from
    // setUser.
    EXPECT_EQ(r.row(1).str(QStringLiteral("sub_id")), QString());
    EXPECT_EQ(r.row(1).str(QStringLiteral("type")), QStringLiteral("default"));
    EXPECT_EQ(r.row(1).str(QStringLiteral("msg")), QStringLiteral("Üzenet O'Brien"));
    EXPECT_EQ(r.row(1).str(QStringLiteral("user")), QStringLiteral("kovacs"));

    // LOGOUT writes a 'Logout' event and closes the main connection.
    LOGOUT(ctx);
    EXPECT_FALSE(ctx.OSERVER);
    // A second LOGOUT finds no connection, so it neither reconnects nor writes a second event.
    LOGOUT(ctx); // closed connection: no reconnect, no second event
    EXPECT_FALSE(ctx.OSERVER);
    EXPECT_TRUE(env.dialogs.shown().isEmpty());
    // A separate connection counts the Logout rows, because ctx no longer has one and must not
    // reconnect.
    Connection check;
    ConnectionSettings s = ktv::test::serverSettings();
    ASSERT_TRUE(check.open(s));
    check.selectDatabase(env.db.name());
    Result n = check.query(QStringLiteral("SELECT count(*) FROM system_events WHERE modul='Logout'"));
    EXPECT_EQ(n.row(1).value(1).integer(), 1);
}

TEST(Sql, TicketStatementUsesIniSectionOfTheEnvironment)
{
    TestEnv env(QStringLiteral("ticket"));
    Context &ctx = *env.ctx;
    ConnectionSettings s = ktv::test::serverSettings();
    {
        // The block limits the ini handle to these writes, before the ticket connection reads
        // them.
        auto ini = ctx.ini();
        // The production section points at port 1, where nothing listens; the Dev section points
        // at the real server.
        ini->setValue(QStringLiteral("TicketLogin/Server"), QStringLiteral("127.0.0.1"));
        ini->setValue(QStringLiteral("TicketLogin/Port"), 1);
        ini->setValue(QStringLiteral("TicketLoginDev/Server"), s.host);
        ini->setValue(QStringLiteral("TicketLoginDev/Port"), s.port);
        ini->setValue(QStringLiteral("TicketLoginDev/User"), s.user);
        ini->setValue(QStringLiteral("TicketLoginDev/Password"), s.password);
        // The Database key is set to show it has no effect: DATABASE() below equals
        // env.db.ticketName().
        ini->setValue(QStringLiteral("TicketLoginDev/Database"), QStringLiteral("ignored"));
    }
    env.setUser(QStringLiteral("kovacs"));
    // LDEV selects the TicketLoginDev section.
    ctx.st.LDEV = true;
    Result r = SQL_TICKET(ctx, QStringLiteral("SELECT DATABASE() AS db, @username AS u"));
    ASSERT_FALSE(r.error()) << r.errorText().toStdString();
    EXPECT_EQ(r.row(1).str(QStringLiteral("db")), env.db.ticketName());
    EXPECT_EQ(r.row(1).str(QStringLiteral("u")), QStringLiteral("kovacs"));
    // The ticket connection lives only for one statement and is closed again.
    EXPECT_FALSE(ctx.OTICKETSERVER); // closed after the statement

    ctx.st.LDEV = false; // production section points at a dead port
    // The production section's dead port makes the statement fail with the usual connect message,
    // and no ticket connection is left open.
    Result bad = SQL_TICKET(ctx, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(bad.error());
    EXPECT_FALSE(ctx.OTICKETSERVER);
    EXPECT_TRUE(env.dialogs.messages().last().startsWith(
        QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ")));
}

namespace {
// True when the text holds the hash or any 16-character piece of it.
bool holdsPieceOf(const QString &text, const QString &hash)
{
    // Slides a 16-character window along the hash in steps of 4. A 128-character hash gives starts
    // 0, 4, …, 112, which is 29 pieces, so any copy of 19 or more characters contains a whole
    // piece. Case is ignored, so an upper-cased copy is caught too.
    for (int i = 0; i + 16 <= hash.size(); i += 4)
        if (text.contains(hash.mid(i, 16), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

// A password change that fails leaves its hash nowhere: not in any file of the working folder
// (error log, statement log), not in a message, not in the error text callers show, even
// when the server's own error text quotes the value back, and also when the connection is
// given up with the "Hiba:" message.
TEST(Sql, FailingPasswordUpdateLeavesNoHashInAnyLogOrMessage)
{
    TestEnv env(QStringLiteral("secret"));
    createCoreTables(env);
    // The trigger refuses every update on users. Its message quotes NEW.jelszo split into the
    // first 60 characters and the next 40 in quotes, so the server's error text carries the hash
    // in two long pieces.
    env.db.exec(QStringLiteral(
        "CREATE TABLE users (id INT AUTO_INCREMENT PRIMARY KEY, usernev VARCHAR(30), "
        "jelszo VARCHAR(128), sha512 VARCHAR(128), pw_update DATE);"
        "INSERT INTO users (id, usernev) VALUES (7, 'kata');"
        "CREATE TRIGGER users_refuse BEFORE UPDATE ON users FOR EACH ROW BEGIN "
        "DECLARE m VARCHAR(128) DEFAULT CONCAT('kapott: ', LEFT(NEW.jelszo, 60), ' ''', "
        "SUBSTRING(NEW.jelszo, 61, 40), ''''); SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = m; "
        "END"));
    Context &ctx = *env.ctx;
    env.setUser(QStringLiteral("kata"));
    // Matches the id of the inserted 'kata' row, so the password update targets it.
    ctx.st.AUSER.id = 7;
    ctx.st.DEBUGMODE = true;
    // Debug and global SQL logging are switched on, so the statement log is written and searched
    // as well.
    ctx.st.LGLOBALSQLDEBUG = true;
    // The hash is computed here only to search for it afterwards.
    const QString hash = SHA512SALT(ctx, QStringLiteral("Ujjelszo99"));

    // The trigger makes the update fail. lastErrorText keeps the server's "kapott: " prefix but
    // must not hold any piece of the hash.
    EXPECT_FALSE(storeNewPassword(ctx, QStringLiteral("Ujjelszo99")));
    EXPECT_TRUE(ctx.lastErrorText.startsWith(QStringLiteral("kapott: ")));
    EXPECT_FALSE(holdsPieceOf(ctx.lastErrorText, hash)) << ctx.lastErrorText.toStdString();

    // The connection lost and given up after three failed reconnections: "Hiba:" with the
    // statement.
    Connection killer;
    ASSERT_TRUE(killer.open(ktv::test::serverSettings()));
    // The session is killed and CPORT set to port 1, so the next storeNewPassword call loses its
    // connection and every reconnection fails.
    killer.query(QStringLiteral("KILL ") + QString::number(ctx.OSERVER->threadId()));
    ctx.st.CPORT = 1;
    for (int i = 0; i < 3; ++i)
        env.dialogs.queueAnswer(true);
    EXPECT_FALSE(storeNewPassword(ctx, QStringLiteral("Ujjelszo99")));
    ASSERT_FALSE(env.dialogs.messages().isEmpty());
    EXPECT_TRUE(env.dialogs.messages().last().startsWith(QStringLiteral("Hiba:\n")));
    // The statement in the give-up message shows jelszo as '***' instead of the hash.
    EXPECT_TRUE(env.dialogs.messages().last().contains(QStringLiteral("jelszo='***'")));

    // Every dialog shown in the test, title and text, is searched.
    for (const ScriptedDialogs::Shown &s : env.dialogs.shown())
        EXPECT_FALSE(holdsPieceOf(s.text + s.title, hash)) << s.text.toStdString();
    int files = 0;
    // Walks every file under the working folder, subfolders included.
    QDirIterator it(env.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(f.readAll());
        ++files;
        EXPECT_FALSE(holdsPieceOf(content, hash)) << f.fileName().toStdString();
        // The error log still holds the server's message, which shows that only the hash was
        // removed from it.
        if (f.fileName().endsWith(QStringLiteral("selvio_error.log"))) {
            EXPECT_TRUE(content.contains(QStringLiteral("kapott: ")));
        }
    }
    EXPECT_GE(files, 2); // selvio_error.log and sql.log
}

// A delete the server refuses keeps the row (so the grid keeps it too) and is reported; the
// table browser's status text never echoes a password typed into a cell.
TEST(Sql, RefusedDeleteIsReportedAndTheBrowserShowsEditsMasked)
{
    TestEnv env(QStringLiteral("delbr"));
    createCoreTables(env);
    Context &ctx = *env.ctx;
    // The trigger refuses every delete on kinds with the text 'marad'. creds holds one row whose
    // jelszo the browser edits.
    env.db.exec(QStringLiteral(
        "INSERT INTO kinds (id, name) VALUES (1, 'a');"
        "CREATE TRIGGER kinds_keep BEFORE DELETE ON kinds FOR EACH ROW SIGNAL SQLSTATE '45000' "
        "SET MESSAGE_TEXT = 'marad';"
        "CREATE TABLE creds (Id INT PRIMARY KEY, jelszo VARCHAR(20)); INSERT INTO creds VALUES "
        "(1, '')"));
    // A yes answer is queued so that the delete goes ahead to the server.
    env.dialogs.queueAnswer(true);
    EXPECT_FALSE(DELETE_RECORD(ctx, QStringLiteral("kinds"), QStringLiteral("1"),
                               QStringLiteral("a")));
    // Exactly one message: the failure prefix followed by the server's own text.
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("A törlés nem sikerült: marad")});
    // The refused delete leaves the row in place.
    EXPECT_EQ(SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM kinds")).row(1).value(1).integer(), 1);

    // browseSaveCell returns the status text describing the update it ran.
    const QString shown = browseSaveCell(ctx, QStringLiteral("creds"), QStringLiteral("jelszo"),
                                         QStringLiteral("Titok123"), QStringLiteral("1"));
    EXPECT_FALSE(shown.contains(QStringLiteral("Titok123"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("UPDATE creds SET ")));
    // The value was still stored as typed; the comparison trims because VARCHAR fields come back
    // padded.
    EXPECT_EQ(SQL(ctx, QStringLiteral("SELECT jelszo FROM creds")).row(1).str(QStringLiteral("jelszo"))
                  .trimmed(),
              QStringLiteral("Titok123"));
}
