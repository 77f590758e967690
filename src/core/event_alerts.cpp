/*
 * Builds and runs the SQL behind the alert window and the main window's alert indicator: listing
 * alerts with their subscriber's name and address, closing one alert, closing older repeats of
 * open alerts, and checking whether any open alert exists. Each operation has a builder that only
 * returns the statement text and a runner that passes it to SQL with the Context and reduces the
 * Result to a value. Runners that close alerts take the resolver from ctx.st.AUSER.name. kIsAlert
 * and kIsOpen are shared by the listing and the existence check; the duplicate statement spells
 * the same conditions with its own table aliases.
 */
#include "core/event_alerts.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv {

// Written without a table prefix, so the listing splices it right after "system_events." and the
// existence check uses it bare.
static const char *const kIsAlert = "`type` NOT IN ('default','hidden')";
// The bare column names only work where no join is present, which is why the listing writes its
// own prefixed open condition.
static const char *const kIsOpen = "resolved IS NULL AND resolver IS NULL";

QString eventAlertsStatement(bool showSolved)
{
    // The aliases (sysid, subid, datum, usr, tipus, varos, utca) are the keys eventAlertRows
    // reads, so renaming one here needs the same change there. LEFT JOINs keep events with no
    // subscriber, whose joined columns come back null.
    QString s = QStringLiteral(
        "SELECT system_events.id AS sysid, system_events.sub_id AS subid, "
        "system_events.`date` AS datum, system_events.modul, system_events.msg, "
        "system_events.`user` AS usr, system_events.`type` AS tipus, "
        "system_events.resolver, system_events.resolved, "
        "subs.name, subs.name2, cities.name AS varos, streets.name AS utca, subs.hsz "
        "FROM system_events "
        "LEFT JOIN subs ON subs.id = system_events.sub_id "
        "LEFT JOIN cities ON cities.id = subs.city_id "
        "LEFT JOIN streets ON streets.id = subs.street_id "
        "WHERE system_events.") + QLatin1String(kIsAlert);
    // With showSolved the list holds open and closed alerts alike; without it only open ones.
    if (!showSolved)
        s += QStringLiteral(" AND system_events.resolved IS NULL AND system_events.resolver IS NULL");
    // Highest id first, which is the newest-first order the grid shows.
    return s + QStringLiteral(" ORDER BY system_events.id DESC");
}

std::optional<QList<EventAlertRow>> eventAlertRows(Context &ctx, bool showSolved)
{
    Result r = SQL(ctx, eventAlertsStatement(showSolved));
    // nullopt lets the caller tell a failed statement from an empty list.
    if (r.error())
        return std::nullopt;
    QList<EventAlertRow> out;
    out.reserve(r.rowCount());
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        EventAlertRow e;
        e.id = row.str(QStringLiteral("sysid"));
        e.subId = row.str(QStringLiteral("subid"));
        // Trimming drops the joining blank when name2 or the whole subscriber is missing, so
        // "Kiss" and "" give "Kiss".
        e.name = (row.str(QStringLiteral("name")) + QLatin1Char(' ') +
                  row.str(QStringLiteral("name2")))
                     .trimmed();
        // Without a subscriber the address stays empty rather than a lone ", ".
        if (!row.str(QStringLiteral("varos")).isEmpty() ||
            !row.str(QStringLiteral("utca")).isEmpty())
            e.address = row.str(QStringLiteral("varos")) + QStringLiteral(", ") +
                        row.str(QStringLiteral("utca")) + QLatin1Char(' ') +
                        row.str(QStringLiteral("hsz"));
        e.date = row.str(QStringLiteral("datum"));
        e.modul = row.str(QStringLiteral("modul"));
        e.msg = row.str(QStringLiteral("msg"));
        e.user = row.str(QStringLiteral("usr"));
        e.type = row.str(QStringLiteral("tipus"));
        // An empty resolved text marks the alert as open; EventAlertRow::solved reads this field.
        e.resolved = row.str(QStringLiteral("resolved"));
        e.resolver = row.str(QStringLiteral("resolver"));
        out << e;
    }
    return out;
}

QString closeAlertStatement(qint64 id, const QString &resolver)
{
    // The closing time comes from the server's now(), not the client's clock; the id goes in as an
    // integer literal and the resolver as a quoted string.
    return sqlf(QStringLiteral("UPDATE system_events SET resolved = now(), resolver = %1 "
                               "WHERE id = %2"),
                {sqlStr(resolver), sqlInt(id)});
}

bool closeAlert(Context &ctx, qint64 id)
{
    // True only means the statement ran; an id that matches no row still yields true.
    Result r = SQL(ctx, closeAlertStatement(id, ctx.st.AUSER.name));
    return !r.error();
}

QString closeAlertQuestion(const QString &msg)
{
    // The message is quoted on its own line between CR LF breaks.
    return QStringLiteral("Megoldottnak állítsam be a következő eseményt: \r\n\"") + msg +
           QStringLiteral("\"\r\n (?)");
}

bool openAlertExists(Context &ctx)
{
    // LIMIT 1 because only existence matters.
    Result r = SQL(ctx, QStringLiteral("SELECT id FROM system_events WHERE ") +
                            QLatin1String(kIsAlert) + QStringLiteral(" AND ") +
                            QLatin1String(kIsOpen) + QStringLiteral(" LIMIT 1"));
    // A failed statement reads as no open alert.
    return !r.error() && r.rowCount() > 0;
}

// <=> compares NULLs as equal, so events with no source, message or subscriber still pair up. With
// open twins 5, 8 and 9, row 5 joins 8 and 9, row 8 joins 9 and row 9 joins nothing, so 5 and 8
// are closed and 9 stays open.
QString closeDuplicateAlertsStatement(const QString &resolver)
{
    // The newer twin must itself be an open alert, so the newest copy always stays open.
    return sqlf(QStringLiteral(
                    "UPDATE system_events e JOIN system_events n "
                    "ON n.id > e.id AND n.modul <=> e.modul AND n.msg <=> e.msg "
                    "AND n.sub_id <=> e.sub_id AND n.`type` = e.`type` "
                    "AND n.resolved IS NULL AND n.resolver IS NULL "
                    "SET e.resolved = now(), e.resolver = %1 "
                    "WHERE e.`type` NOT IN ('default','hidden') "
                    "AND e.resolved IS NULL AND e.resolver IS NULL"),
                {sqlStr(resolver)});
}

int closeDuplicateAlerts(Context &ctx)
{
    Result r = SQL(ctx, closeDuplicateAlertsStatement(ctx.st.AUSER.name));
    // affectedRows is the number of alerts closed.
    return r.error() ? -1 : int(r.affectedRows());
}

} // namespace ktv
