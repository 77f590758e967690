#include "core/sql.h"

#include "core/event_log.h"
#include "core/logs.h"
#include "core/session.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QRegularExpression>
#include <QSettings>

namespace ktv {

static const QString kNoConnection = QStringLiteral("No connection to server");

static void setUserVariable(Context &ctx, Connection &c)
{
    c.query(QStringLiteral("SET @username=") + sqlStr(ctx.st.AUSER.name));
}

bool SQL_CONNECT(Context &ctx)
{
    auto conn = std::make_unique<Connection>();
    if (!conn->open(ctx.mainSettings())) {
        QString err = conn->lastError().isEmpty() ? kNoConnection : conn->lastError();
        ctx.OSERVER.reset();
        ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ") + err);
        LOGOUT(ctx);
        return false;
    }
    ctx.OSERVER = std::move(conn);
    Result r = ctx.OSERVER->query(QStringLiteral("SET NAMES utf8mb4"));
    if (r.error())
        ctx.dialogs().stop(r.errorText() + QLatin1Char('\n') +
                           QStringLiteral("Nem tudom beállítani az UTF8-at"));
    if (!ctx.st.AUSER.isEmpty() && !ctx.st.AUSER.name.isEmpty())
        setUserVariable(ctx, *ctx.OSERVER);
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

QString redactStatement(const QString &statement)
{
    // Password hashes and server passwords never reach a log file.
    static const QRegularExpression secret(
        QStringLiteral("((?:sha512|password|jelszo)\\s*=\\s*|IDENTIFIED\\s+BY\\s+)'(?:[^'\\\\]|\\\\.)*'"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = statement;
    out.replace(secret, QStringLiteral("\\1'***'"));
    return out;
}

bool isConnectionError(unsigned code)
{
    switch (code) {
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
    return ctx.OSERVER->query(statement);
}

Result SQL(Context &ctx, const QString &statement)
{
    ctx.st.LSQLERROR = false;
    const QString text = UTF8(statement);
    if (ctx.st.LGLOBALSQLDEBUG)
        SQLLOG(ctx, redactStatement(text), {}, QStringLiteral("Force"));
    Result r = send(ctx, text);
    if (!r.error())
        return r;
    // A statement the server refused (syntax, keys, strict mode) would fail the same way
    // again: only a lost connection is worth reconnecting for.
    if (!isConnectionError(r.errorCode())) {
        ctx.st.LSQLERROR = true;
        ERRORLOG(ctx, r.errorText() + QStringLiteral(" | ") + text);
        return r;
    }

    int count = 0;
    for (;;) {
        if (count > 3)
            break;
        SQL_LOGOUT(ctx);
        if (SQL_CONNECT(ctx)) {
            SQL_DATABASE_CONNECT(ctx);
            ctx.st.LSQLERROR = false;
            r = send(ctx, text);
            break;
        }
        ++count;
        ctx.st.LSQLERROR = true;
        if (!ctx.dialogs().ask(
                QStringLiteral(" Próbáljam újra? (Újrapróbálkozás előtt, kérem várjon egy percet.)"),
                QStringLiteral("Nem sikerült csatlakozni az adatbázishoz!")))
            break;
    }
    if (count >= 3) {
        ctx.dialogs().stop(QStringLiteral("Hiba:") + QLatin1Char('\n') + r.errorText() +
                           QLatin1Char('\n') + text);
        LOGOUT(ctx);
    }
    if (r.error()) {
        ctx.st.LSQLERROR = true;
        ERRORLOG(ctx, r.errorText() + QStringLiteral(" | ") + text);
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
    auto conn = std::make_unique<Connection>();
    if (!conn->open(s)) {
        QString err = conn->lastError().isEmpty() ? kNoConnection : conn->lastError();
        ctx.dialogs().stop(QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ") + err);
        SQL_TICKET_LOGOUT(ctx);
        return false;
    }
    ctx.OTICKETSERVER = std::move(conn);
    Result r = ctx.OTICKETSERVER->query(QStringLiteral("SET NAMES utf8mb4"));
    if (r.error())
        ctx.dialogs().stop(r.errorText() + QLatin1Char('\n') +
                           QStringLiteral("Nem tudom beállítani az UTF8-at"));
    if (!ctx.st.AUSER.name.isEmpty()) {
        setUserVariable(ctx, *ctx.OTICKETSERVER);
    } else {
        SQLLOG(ctx,
               QStringLiteral(" [6.] - Gépnév: ") + machineName() + QStringLiteral(" Felhasználó: ") +
                   osUserName(),
               QStringLiteral("lost_username2sql.log"), QStringLiteral("ForceDateTime"));
    }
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
    Result r = ctx.OTICKETSERVER->query(UTF8(statement));
    SQL_TICKET_LOGOUT(ctx);
    return r;
}

QString UTOLSO_ID(Context &ctx)
{
    Result r = SQL(ctx, QStringLiteral("select last_insert_id()"));
    if (r.rowCount() < 1)
        return {};
    return QString::number(r.row(1).value(1).integer());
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

void SQLBE(Context &ctx, const QString &mode, const QString &table, const ColumnValues &pairs,
           const QString &condition)
{
    Result r = SQL(ctx, SQLBE_STATEMENT(mode, table, pairs, condition));
    r.free();
}

bool SQLKERES(Context &ctx, const QString &table, const QString &condition)
{
    Result r = SQL(ctx, QStringLiteral("Select * From ") + table + QStringLiteral(" WHERE ") +
                            condition);
    return r.rowCount() > 0;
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

bool DELETE_RECORD(Context &ctx, const QString &table, const QString &id, const QString &label)
{
    if (id.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz tételt!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Törlöd: ") + id.trimmed() + QStringLiteral("  ") +
                           label.trimmed() + QStringLiteral("???")))
        return false;
    SQL(ctx, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Id = ") +
                 sqlStr(id.trimmed()));
    return true;
}

bool SQLDELETE_RECORD(Context &ctx, const QString &table, const QString &id,
                      const QString &label, const QString &keyColumn)
{
    if (id.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz tételt!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Törlöd: ") + id.trimmed() + QStringLiteral("  ") +
                           label.trimmed() + QStringLiteral("?")))
        return false;
    SQL(ctx, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + keyColumn +
                 QStringLiteral(" = ") + sqlStr(id.trimmed()));
    return !ctx.st.LSQLERROR;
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
