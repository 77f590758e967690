/*
 * Writes rows into system_events: eventInsertStatement builds the INSERT with the server's now()
 * and every value quoted by sqlStr, and ESEMENYNAPLO runs it in the logged-in user's name.
 */
#include "core/event_log.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv {

QString eventInsertStatement(const QString &modul, const QString &msg, const QString &user,
                             const QString &subId, const QString &type)
{
    // An empty type becomes "default", so an ordinary event never counts as an alert.
    return QStringLiteral("INSERT INTO system_events ( `date`, `modul`, `msg`, `user`, `sub_id`, "
                          "`type`) VALUES (now(), ") +
           sqlStr(modul) + QLatin1Char(',') + sqlStr(msg) + QLatin1Char(',') + sqlStr(user) +
           QLatin1Char(',') + sqlStr(subId) + QLatin1Char(',') +
           sqlStr(type.isEmpty() ? QStringLiteral("default") : type) + QLatin1Char(')');
}

void ESEMENYNAPLO(Context &ctx, const QString &modul, const QString &msg, const QString &subId,
                  const QString &type)
{
    // The result is freed without looking at its error.
    Result r = SQL(ctx, eventInsertStatement(modul, msg, ctx.st.AUSER.name, subId.trimmed(), type));
    r.free();
}

} // namespace ktv
