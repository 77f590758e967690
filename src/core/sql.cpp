#include "core/sql.h"

#include "core/event_log.h"
#include "core/logs.h"
#include "core/session.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"

#include <QRegularExpression>
#include <QSettings>
#include <QThread>

namespace ktv {

static const QString kNoConnection = QStringLiteral("No connection to server");

static void setUserVariable(Context &ctx, Connection &c)
{
    c.query(QStringLiteral("SET @username=") + sqlStr(ctx.st.AUSER.name));
}

// The session settings of a fresh connection: utf8mb4, and the logged-in user's name in
// @username so that the database can attribute changes.
static void startSession(Context &ctx, Connection &c)
{
    Result r = c.query(QStringLiteral("SET NAMES utf8mb4"));
    if (r.error())
        ctx.dialogs().stop(r.errorText() + QLatin1Char('\n') +
                           QStringLiteral("Nem tudom beállítani az UTF8-at"));
    if (!ctx.st.AUSER.isEmpty() && !ctx.st.AUSER.name.isEmpty())
        setUserVariable(ctx, c);
}

// Why a connection could not be opened, said to the clerk in Hungarian. The client library's
// own (English) text goes to the error log, where the administrator finds it.
static QString connectFailureText(Context &ctx, unsigned code, const QString &clientText)
{
    ERRORLOG(ctx, QStringLiteral("Kapcsolódási hiba ") + QString::number(code) +
                      QStringLiteral(": ") + clientText);
    switch (code) {
    case 2002:
    case 2003:
    case 2006:
    case 2013:
    case 0:
        return QStringLiteral("az adatbázis szerver nem érhető el (nem fut, vagy a hálózat nem "
                              "engedi elérni).");
    case 2005:
        return QStringLiteral("az adatbázis szerver neve ismeretlen.");
    case 1045:
        return QStringLiteral("a szerver elutasította a belépést (hibás felhasználónév vagy "
                              "jelszó).");
    case 1044:
    case 1049:
        return QStringLiteral("a megadott adatbázis nem érhető el.");
    case 1040:
        return QStringLiteral("a szerver túl sok kapcsolatot kezel, kérem próbálja újra később.");
    default:
        return QStringLiteral("a szerver hibát jelzett (hibakód: ") + QString::number(code) +
               QStringLiteral("), a részletek a hibanaplóban.");
    }
}

// Opens a connection and selects `database` when given; null with the reason in Hungarian
// (the client's text is logged).
static std::unique_ptr<Connection> openConnection(Context &ctx, const ConnectionSettings &settings,
                                                  const QString &database, QString *error)
{
    auto conn = std::make_unique<Connection>();
    if (!conn->open(settings) || (!database.isEmpty() && !conn->selectDatabase(database))) {
        *error = connectFailureText(ctx, conn->lastErrno(),
                                    conn->lastError().isEmpty() ? kNoConnection
                                                                : conn->lastError());
        return nullptr;
    }
    return conn;
}

// Opens a connection (and selects `database` when given) with its session settings. A failure
// shows "Nem tudok kapcsolódni az SQL szerverhez: " + the client's error and gives null. The
// main connection of a single server and the ticketing connection open the same way.
static std::unique_ptr<Connection> connectTo(Context &ctx, const ConnectionSettings &settings,
                                             const QString &database = {})
{
    QString error;
    auto conn = openConnection(ctx, settings, database, &error);
    if (!conn) {
        ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ") + error);
        return nullptr;
    }
    startSession(ctx, *conn);
    return conn;
}

// A cluster node answers connections also while it is cut off from the others or still
// catching up with them, but then refuses every statement (error 1047); such a node is passed
// over. A server outside a cluster (wsrep_on OFF or unknown) is always usable.
static bool nodeUsable(Connection &c, QString *error)
{
    Result on = c.query(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'"));
    if (!on.error() &&
        (on.rowCount() == 0 || on.row(1).value(2).text().trimmed() != QLatin1String("ON")))
        return true;
    Result r = c.query(QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_ready'"));
    if (r.error()) {
        *error = r.errorText();
        return false;
    }
    if (r.rowCount() == 0 || r.row(1).value(2).text().trimmed() == QLatin1String("ON"))
        return true;
    *error = QStringLiteral("a szerver nem kész a munkára (nincs szinkronban a fürttel)");
    return false;
}

// The main connection: on the node in use and, when the chosen server names several nodes,
// on the next ones in turn until one answers. Moving to another node is said once, when it
// happens; a failure on every node shows the connect message with the node in use's error.
// After the node in use stopped answering (a statement timed out on it), it is tried last: a
// frozen node takes the connection and then never greets, which would cost the connect
// time-out on top of the statement's.
static std::unique_ptr<Connection> connectMain(Context &ctx, const QString &database = {},
                                               bool inUseLast = false) {
    const QList<ServerNode> &nodes = ctx.serverNodes;
    if (nodes.size() < 2)
        return connectTo(ctx, ctx.mainSettings(), database);
    const ServerNode inUse{ctx.st.CSERVER, ctx.st.CPORT};
    const int found = int(nodes.indexOf(inUse));
    const int start = found < 0 ? 0 : inUseLast ? (found + 1) % int(nodes.size()) : found;
    QString firstError;
    for (int k = 0; k < nodes.size(); ++k) {
        const ServerNode &node = nodes.at((start + k) % nodes.size());
        ConnectionSettings s = ctx.mainSettings();
        s.host = node.host;
        s.port = node.port;
        QString error;
        auto conn = openConnection(ctx, s, database, &error);
        if (conn && !nodeUsable(*conn, &error))
            conn.reset();
        if (!conn) {
            if (firstError.isEmpty())
                firstError = error + QStringLiteral(" (") + nodeText(node) + QLatin1Char(')');
            continue;
        }
        if (!(node == inUse)) {
            ctx.st.CSERVER = node.host;
            ctx.st.CPORT = node.port;
            const QString text = QStringLiteral("A(z) ") + nodeText(inUse) +
                                 QStringLiteral(" adatbázis szerver nem válaszol, a program a(z) ") +
                                 nodeText(node) + QStringLiteral(" szerverrel dolgozik tovább.");
            ERRORLOG(ctx, text);
            ctx.dialogs().message(text, QStringLiteral("Adatbázis szerver"));
        }
        startSession(ctx, *conn);
        return conn;
    }
    ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ") + firstError);
    return nullptr;
}

// Notes whether the main connection's server is a cluster node (core/transaction.cpp repeats
// a unit there on a few more errors).
static void noteClusterNode(Context &ctx)
{
    Result r = ctx.OSERVER->query(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'wsrep_on'"));
    ctx.onCluster = !r.error() && r.rowCount() == 1 &&
                    r.row(1).value(2).text().trimmed() == QLatin1String("ON");
}

// The statement time-outs of ktv.ini ([Database] ReadTimeoutS, RunReadTimeoutS; seconds, 0 =
// no limit); without them the defaults of the context hold.
static void readTimeouts(Context &ctx) {
    auto ini = ctx.ini();
    ctx.readTimeoutS =
        std::max(0, ini->value(QStringLiteral("Database/ReadTimeoutS"), ctx.readTimeoutS).toInt());
    ctx.runReadTimeoutS = std::max(
        0, ini->value(QStringLiteral("Database/RunReadTimeoutS"), ctx.runReadTimeoutS).toInt());
}

bool SQL_CONNECT(Context &ctx)
{
    readTimeouts(ctx);
    ctx.lastInsertId = 0;
    ctx.OSERVER = connectMain(ctx);
    if (!ctx.OSERVER) {
        LOGOUT(ctx);
        return false;
    }
    noteClusterNode(ctx);
    return true;
}

// A statement that timed out on a slow line leaves its session alive on the server, with the
// unit's locks (the counters' rows) and perhaps a COMMIT still on its way. When the program
// gets through to the same server again, that session is ended first: its unit is rolled
// back and cannot land later beside the repeated one. Only a session of this server's present
// run is ended (a server started since has given the old id to someone else maybe).
static void endAbandonedSession(Connection &c, unsigned long threadId, qint64 ageMs) {
    if (threadId == 0 || threadId == c.threadId()) return;
    const Result up = c.query(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Uptime'"));
    if (up.error() || up.rowCount() != 1 || up.row(1).value(2).integer() * 1000 <= ageMs + 1000)
        return;
    if (c.query(QStringLiteral("KILL CONNECTION ") + QString::number(threadId)).error()) return;
    // KILL only marks the session; the look at what the unit wrote waits until it is gone.
    const QString gone = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                        "WHERE ID = ") +
                         QString::number(threadId);
    for (int i = 0; i < 50; ++i) {
        const Result r = c.query(gone);
        if (r.error() || r.row(1).value(1).integer() == 0) return;
        QThread::msleep(100);
    }
}

// The reconnect of SQL: opens the connection again with the database selected (on another
// node of a cluster when the one in use does not answer). A failure shows the connect message
// and leaves the session to the retry question (no logout here, which would forget the
// credentials the next try needs).
static bool reconnectMain(Context &ctx)
{
    const bool timedOut = ctx.OSERVER && ctx.OSERVER->timedOut();
    const ServerNode oldNode{ctx.st.CSERVER, ctx.st.CPORT};
    const unsigned long oldThread = ctx.OSERVER ? ctx.OSERVER->sessionId() : 0;
    const qint64 oldAgeMs = ctx.OSERVER ? ctx.OSERVER->ageMs() : 0;
    SQL_LOGOUT(ctx);
    ctx.lastInsertId = 0;
    ctx.OSERVER = connectMain(ctx, ctx.st.CDATABASE.toLower(), timedOut);
    if (!ctx.OSERVER) return false;
    noteClusterNode(ctx);
    if (timedOut && oldNode == ServerNode{ctx.st.CSERVER, ctx.st.CPORT})
        endAbandonedSession(*ctx.OSERVER, oldThread, oldAgeMs);
    return true;
}

void SQL_DATABASE_CONNECT(Context &ctx)
{
    if (!ctx.OSERVER) {
        ctx.dialogs().stop(QStringLiteral("Nincs kapcsolat az SQL szerverrel!"));
        return;
    }
    bool ok = false;
    QStringList dbs = ctx.OSERVER->listDatabases(&ok);
    if (!ok) {
        ctx.dialogs().stop(QStringLiteral("Adatbázis ellenőrzés hiba: ") +
                           ctx.OSERVER->lastError());
        LOGOUT(ctx);
        return;
    }
    if (!dbs.contains(ctx.st.CDATABASE.toLower())) {
        ctx.dialogs().stop(QStringLiteral("Adatbázis ") + ctx.st.CDATABASE +
                           QStringLiteral(" nem létezik!"));
        return;
    }
    if (!ctx.OSERVER->selectDatabase(ctx.st.CDATABASE.toLower())) {
        ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az adatbázishoz ") +
                           ctx.st.CDATABASE + QStringLiteral(": ") + ctx.OSERVER->lastError());
        LOGOUT(ctx);
    }
}

void SQL_LOGOUT(Context &ctx) { ctx.OSERVER.reset(); }

bool renewMainConnection(Context &ctx)
{
    if (ctx.activeTransaction || ctx.st.AUSER.isEmpty())
        return false;
    return reconnectMain(ctx);
}

// A password, hash, server password or smart-card PIN as a quoted literal of a statement.
static const QRegularExpression &secretLiteral()
{
    static const QRegularExpression re(
        QStringLiteral("((?:sha512|password|jelszo|\\bpin)`?\\s*=\\s*|IDENTIFIED\\s+BY\\s+)'((?:[^'"
                       "\\\\]|\\\\.)*)'"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The SIP password of a line: the last field (18) of an exchange "NUM" record inside a quoted
// literal (the order log and the queue), after the type and 13 more TAB-ended fields.
static const QRegularExpression &sipPasswordField()
{
    static const QRegularExpression re(
        QStringLiteral("(\\tNUM\\t(?:[^\\t']*\\t){13})((?:[^'\\\\\\t]|\\\\.)*)'"));
    return re;
}

QString redactStatement(const QString &statement)
{
    // Password hashes, passwords and PINs never reach a log file or a message.
    QString out = statement;
    out.replace(secretLiteral(), QStringLiteral("\\1'***'"));
    out.replace(sipPasswordField(), QStringLiteral("\\1***'"));
    return out;
}

QString redactErrorText(const QString &errorText, const QString &statement)
{
    QStringList secrets;
    for (const QRegularExpression *re : {&secretLiteral(), &sipPasswordField()}) {
        QRegularExpressionMatchIterator it = re->globalMatch(statement);
        while (it.hasNext()) {
            static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
            QString value = it.next().captured(2);
            value.replace(escape, QStringLiteral("\\1"));
            if (!value.isEmpty())
                secrets << value;
        }
    }
    if (secrets.isEmpty())
        return errorText;
    // The server quotes values back ('...'), long ones shortened: a quoted piece of a secret,
    // or a long hexadecimal run (a hash or part of one), is masked; so is a secret quoted whole.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    static const QRegularExpression hexRun(QStringLiteral("[0-9a-fA-F]{16,}"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator q = quoted.globalMatch(errorText);
    while (q.hasNext()) {
        const QRegularExpressionMatch m = q.next();
        QString piece = m.captured(1);
        if (piece.endsWith(QStringLiteral("...")))
            piece.chop(3);
        bool secret = !piece.isEmpty() && hexRun.match(piece).hasMatch();
        for (const QString &v : secrets)
            secret = secret || (!piece.isEmpty() && (v.contains(piece) || piece.contains(v)));
        out += errorText.mid(last, m.capturedStart() - last);
        out += secret ? QStringLiteral("'***'") : m.captured(0);
        last = m.capturedEnd();
    }
    out += errorText.mid(last);
    for (const QString &v : secrets)
        if (v.size() >= 6)
            out.replace(v, QStringLiteral("***"));
    out.replace(hexRun, QStringLiteral("***"));
    return out;
}

bool isConnectionError(unsigned code)
{
    switch (code) {
    case 1047: // a cluster node cut off from the others refuses every statement
    case 1053: // server shutdown in progress
    case 1927: // connection was killed
    case 2002: // can't connect through socket
    case 2003: // can't connect to server
    case 2006: // server has gone away
    case 2013: // lost connection during query
    case 2055: // lost connection at reading
        return true;
    default:
        return false;
    }
}

static Result send(Context &ctx, const QString &statement)
{
    if (!ctx.OSERVER)
        return Result::failure(2006, kNoConnection);
    // The kind of work decides how long the statement may wait for the server.
    ctx.OSERVER->setReadTimeout(ctx.statementTimeoutS());
    Result r = ctx.OSERVER->query(statement);
    if (!r.error() && r.insertId() != 0)
        ctx.lastInsertId = r.insertId();
    return r;
}

bool isRepeatableStatement(const QString &statement)
{
    static const QRegularExpression reader(
        QStringLiteral("^\\s*(?:\\(\\s*)*(select|show|describe|desc|explain|set|use|with)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return reader.match(statement).hasMatch();
}

// A write may have run when the connection broke while the server had it: it is not sent
// again blindly.
static bool mayHaveRun(unsigned code)
{
    return code == 2013 || code == 2055 || code == 1927;
}

// A failed statement's result as the rest of the program sees it: when the statement carried
// a secret, the server's error text is masked too (it may quote the value back).
static Result maskedFailure(const Result &r, const QString &text)
{
    const QString masked = redactErrorText(r.errorText(), text);
    return masked == r.errorText() ? r : Result::failure(r.errorCode(), masked);
}

static void noteFailure(Context &ctx, const Result &r, const QString &text)
{
    ctx.st.LSQLERROR = true;
    ctx.lastErrorText = r.errorText();
    ERRORLOG(ctx, r.errorText() + QStringLiteral(" | ") + redactStatement(text));
}

// Clears the repair flag however the repair ends.
namespace {
struct RepairScope {
    Context &ctx;
    explicit RepairScope(Context &c) : ctx(c) { ctx.repairingConnection = true; }
    ~RepairScope() { ctx.repairingConnection = false; }
};
} // namespace

Result SQL(Context &ctx, const QString &statement)
{
    ctx.st.LSQLERROR = false;
    if (Transaction *tx = ctx.activeTransaction; tx && !tx->ok()) {
        // A failed unit sends nothing more: after a deadlock or a cluster conflict the server
        // has rolled it back already, and a statement sent now would run on its own, outside
        // the unit.
        ctx.st.LSQLERROR = true;
        ctx.lastErrorText = tx->errorText();
        return Result::failure(tx->errorCode(), tx->errorText());
    }
    const QString text = toDatabaseText(statement);
    if (ctx.st.LGLOBALSQLDEBUG)
        SQLLOG(ctx, redactStatement(text), {}, QStringLiteral("Force"));
    Result r = send(ctx, text);
    if (r.error())
        r = maskedFailure(r, text);
    if (Transaction *tx = ctx.activeTransaction)
        tx->noteStatement(r);
    if (!r.error())
        return r;
    noteFailure(ctx, r, text);
    // A statement the server refused (syntax, keys, strict mode) would fail the same way
    // again: only a lost connection is worth reconnecting for. Inside a unit of work the
    // server has rolled the unit back with the connection, so the caller learns of it
    // instead; with nobody logged in (after logout) nothing may reconnect; and while another
    // statement is already mending the connection (its dialogs open) this one just fails.
    if (!isConnectionError(r.errorCode()) || ctx.activeTransaction || ctx.st.AUSER.isEmpty() ||
        ctx.repairingConnection)
        return r;
    const bool resend = isRepeatableStatement(text) || !mayHaveRun(r.errorCode());

    int count = 0;
    bool declined = false;
    {
        RepairScope repairing(ctx);
        for (;;) {
            if (count > 3)
                break;
            if (reconnectMain(ctx)) {
                if (!resend)
                    break; // connection mended; the write itself stays failed
                ctx.st.LSQLERROR = false;
                r = send(ctx, text);
                if (r.error())
                    r = maskedFailure(r, text);
                break;
            }
            ++count;
            ctx.st.LSQLERROR = true;
            if (!ctx.dialogs().ask(QStringLiteral(" Próbáljam újra? (Újrapróbálkozás előtt, kérem "
                                                  "várjon egy percet.)"),
                                   QStringLiteral("Nem sikerült csatlakozni az adatbázishoz!"))) {
                declined = true;
                break;
            }
        }
    }
    if (count >= 3)
        ctx.dialogs().stop(QStringLiteral("Hiba:") + QLatin1Char('\n') + r.errorText() +
                           QLatin1Char('\n') + redactStatement(text));
    // Without a connection the session cannot go on: the user is logged out, once.
    if (count >= 3 || declined)
        LOGOUT(ctx);
    if (r.error() || !resend) {
        ctx.st.LSQLERROR = true;
        if (r.error() && resend)
            noteFailure(ctx, r, text);
    }
    return r;
}

static void readTicketSettings(Context &ctx)
{
    auto ini = ctx.ini();
    ini->beginGroup(ctx.st.LDEV ? QStringLiteral("TicketLoginDev") : QStringLiteral("TicketLogin"));
    auto read = [&](const char *key, QString &var) {
        if (ini->contains(QLatin1String(key)))
            var = ini->value(QLatin1String(key)).toString();
    };
    read("Server", ctx.st.CTICKETSERVER);
    read("Database", ctx.st.CTICKETDATABASE);
    read("User", ctx.st.CTICKETUSER);
    read("Password", ctx.st.CTICKETPASSWORD);
    if (ini->contains(QStringLiteral("Port")))
        ctx.st.CTICKETPORT = ini->value(QStringLiteral("Port")).toInt();
    ini->endGroup();
    // The password need not sit in the ini file in clear: the environment may hold it.
    if (ctx.st.CTICKETPASSWORD.isEmpty())
        ctx.st.CTICKETPASSWORD = qEnvironmentVariable("KTV_TICKET_PASSWORD");
    if (!ctx.ticketDbOverride.isEmpty())
        ctx.st.CTICKETDATABASE = ctx.ticketDbOverride;
}

bool SQL_TICKET_CONNECT(Context &ctx)
{
    readTicketSettings(ctx);
    ConnectionSettings s;
    s.host = ctx.st.CTICKETSERVER;
    s.port = ctx.st.CTICKETPORT;
    s.user = ctx.st.CTICKETUSER;
    s.password = ctx.st.CTICKETPASSWORD;
    s.database = ctx.st.CTICKETDATABASE;
    s.readTimeout = ctx.statementTimeoutS();
    SQL_TICKET_LOGOUT(ctx);
    ctx.OTICKETSERVER = connectTo(ctx, s);
    if (!ctx.OTICKETSERVER)
        return false;
    // A statement of nobody on the ticketing database is noted, with the computer it came from.
    if (ctx.st.AUSER.name.isEmpty())
        SQLLOG(ctx,
               QStringLiteral(" [6.] - Gépnév: ") + machineName() +
                   QStringLiteral(" Felhasználó: ") + osUserName(),
               QStringLiteral("lost_username2sql.log"), QStringLiteral("ForceDateTime"));
    return true;
}

void SQL_TICKET_DATABASE_CONNECT(Context &ctx)
{
    if (!ctx.OTICKETSERVER) {
        ctx.dialogs().stop(QStringLiteral("Nincs kapcsolat az SQL szerverrel!"));
        return;
    }
    if (!ctx.OTICKETSERVER->selectDatabase(ctx.st.CTICKETDATABASE)) {
        ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az adatbázishoz ") +
                           ctx.st.CTICKETDATABASE + QStringLiteral(": ") +
                           ctx.OTICKETSERVER->lastError());
        SQL_TICKET_LOGOUT(ctx);
    }
}

void SQL_TICKET_LOGOUT(Context &ctx) { ctx.OTICKETSERVER.reset(); }

Result SQL_TICKET(Context &ctx, const QString &statement)
{
    if (!SQL_TICKET_CONNECT(ctx))
        return Result::failure(2003, kNoConnection);
    SQL_TICKET_DATABASE_CONNECT(ctx);
    if (!ctx.OTICKETSERVER)
        return Result::failure(1049, QStringLiteral("No ticketing database"));
    Result r = ctx.OTICKETSERVER->query(toDatabaseText(statement));
    SQL_TICKET_LOGOUT(ctx);
    return r;
}

QString UTOLSO_ID(Context &ctx)
{
    // Kept by SQL from the INSERT itself: a "select last_insert_id()" sent afterwards could
    // run on a new connection and answer 0.
    return QString::number(ctx.lastInsertId);
}

qint64 SQLINSERT(Context &ctx, const QString &statement)
{
    Result r = SQL(ctx, statement);
    if (r.error())
        return 0;
    if (r.insertId() == 0) {
        ctx.st.LSQLERROR = true;
        ctx.lastErrorText = QStringLiteral("no id from insert");
        ERRORLOG(ctx, QStringLiteral("no id from insert | ") + redactStatement(statement));
        if (Transaction *tx = ctx.activeTransaction)
            tx->fail(QStringLiteral("no id from insert"));
        return 0;
    }
    return qint64(r.insertId());
}

QString SQLBE_STATEMENT(const QString &mode, const QString &table, const ColumnValues &pairs,
                        const QString &condition)
{
    QString s = (mode == QLatin1String("INS") ? QStringLiteral("INSERT INTO ")
                                               : QStringLiteral("UPDATE ")) +
                table + QStringLiteral(" SET ");
    for (int i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        s += pairs[i].first + QLatin1Char('=') + sqlLit(pairs[i].second);
    }
    if (mode != QLatin1String("INS"))
        s += QStringLiteral(" where ") + condition;
    return s;
}

Result SQLBE(Context &ctx, const QString &mode, const QString &table, const ColumnValues &pairs,
             const QString &condition)
{
    return SQL(ctx, SQLBE_STATEMENT(mode, table, pairs, condition));
}

Lookup SQLKERES(Context &ctx, const QString &table, const QString &condition)
{
    Result r = SQL(ctx, QStringLiteral("Select * From ") + table + QStringLiteral(" WHERE ") +
                            condition);
    if (r.error())
        return Lookup::Failed;
    return r.rowCount() > 0 ? Lookup::Found : Lookup::Absent;
}

QString SQLERTEKKER(Context &ctx, const QString &group, const QString &name)
{
    Result r = SQL(ctx, QStringLiteral("Select Ertek from rendszer where Csoport=") +
                            sqlStr(group) + QStringLiteral(" and Azonositonev=") + sqlDqStr(name));
    if (r.rowCount() < 1)
        return {};
    return HU_WIN(r.row(r.rowCount()).value(1));
}

void SQLTOMBTOLT(Context &ctx, const QString &group)
{
    if (group != QLatin1String("1"))
        return;
    static const char *const names[] = {"CegNev",      "CegCim",   "CegAdoSzam",
                                        "CegBankSzla", "CegEmail", "CegTel"};
    QStringList out;
    for (const char *n : names)
        out << SQLERTEKKER(ctx, group, QLatin1String(n));
    ctx.st.CEGTOMB = out;
}

// The question, then the DELETE; true only when the row is gone.
static bool deleteAfterQuestion(Context &ctx, const QString &table, const QString &id,
                                const QString &label, const QString &keyColumn,
                                const QString &questionEnd)
{
    if (id.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz tételt!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Törlöd: ") + id.trimmed() + QStringLiteral("  ") +
                           label.trimmed() + questionEnd))
        return false;
    Result r = SQL(ctx, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                            keyColumn + QStringLiteral(" = ") + sqlStr(id.trimmed()));
    if (r.error()) {
        reportFailure(ctx, QStringLiteral("A törlés nem sikerült: ") + r.errorText());
        return false;
    }
    return true;
}

bool DELETE_RECORD(Context &ctx, const QString &table, const QString &id, const QString &label)
{
    return deleteAfterQuestion(ctx, table, id, label, QStringLiteral("Id"), QStringLiteral("???"));
}

bool SQLDELETE_RECORD(Context &ctx, const QString &table, const QString &id,
                      const QString &label, const QString &keyColumn)
{
    return deleteAfterQuestion(ctx, table, id, label, keyColumn, QStringLiteral("?"));
}

QString browseSelectStatement(const QString &table)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" limit 0,5000");
}

QString browseUpdateStatement(const QString &table, const QString &column, const QString &value,
                              const QString &id)
{
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sqlIdent(column) +
           QStringLiteral(" = ") + sqlStr(value) + QStringLiteral(" WHERE Id = ") + sqlStr(id);
}

} // namespace ktv
