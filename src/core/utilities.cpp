/*
 * Shared helpers for the subscriber editors and the web-service texts. HELYFELGYUJT reads a
 * subscriber's service locations as parallel id and address lists, and startSubscriberEditor uses
 * it to decide whether an editor may open. SUMT adds ranges of 1-based list positions clamped by
 * span. TIMESTAMP and XMLDATE format UTC date-times.
 */
#include "core/utilities.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <algorithm>

namespace ktv {

QString serviceLocationsStatement(const QString &subId)
{
    // Left joins keep a location listed even when its city or street row is missing.
    return QStringLiteral("Select provlocations.id as Helykod, cities.name as Varos, "
                          "streets.name as Utca, provlocations.hsz as Hsz from provlocations "
                          "left join cities on cities.id = provlocations.city_id "
                          "left join streets on streets.id = provlocations.street_id "
                          "where provlocations.sub_id = ") +
           sqlStr(subId.trimmed());
}

ServiceLocations HELYFELGYUJT(Context &ctx, const QString &subId)
{
    ServiceLocations out;
    Result r = SQL(ctx, serviceLocationsStatement(subId));
    // On failure the lists come back empty after failAndLogout.
    if (r.error()) {
        failAndLogout(ctx, QStringLiteral("DijFel Szolg hely SQL hiba: ") + r.errorText());
        return out;
    }
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        out.ids << row.str(QStringLiteral("Helykod"));
        // Appended in the same pass as the id, so index i of both lists describes one location.
        out.addresses << row.str(QStringLiteral("Varos")) + QStringLiteral(", ") +
                             row.str(QStringLiteral("Utca")) + QLatin1Char(' ') +
                             row.str(QStringLiteral("Hsz"));
    }
    return out;
}

bool emptyId(const QString &id)
{
    const QString t = id.trimmed();
    // Only an exact "0" after trimming counts as empty; "00" does not.
    return t.isEmpty() || t == QLatin1String("0");
}

SubscriberEditorStart startSubscriberEditor(Context &ctx, bool subscriberSelected,
                                            ServiceLocations &locations)
{
    // Cleared first so a flag left by an earlier statement is not taken for this query's failure.
    ctx.st.LSQLERROR = false;
    // The query runs before the selection is checked, even for an empty AKTPARTID.
    locations = HELYFELGYUJT(ctx, ctx.st.AKTPARTID);
    if (ctx.st.LSQLERROR || ctx.st.AUSER.isEmpty()) // the query failed: logged out
        return SubscriberEditorStart::LoggedOut;
    if (!subscriberSelected || emptyId(ctx.st.AKTPARTID))
        return SubscriberEditorStart::NoSubscriber;
    return SubscriberEditorStart::Ready;
}

// first below 1 becomes 1, and last of 0 or less, or past the end, becomes the size. For example,
// size 5, first 0 and last 7 give 1..5. When from exceeds to, the sum loops stay empty and give 0.
static std::pair<int, int> span(qsizetype size, int first, int last)
{
    int from = std::max(1, first);
    int to = last <= 0 ? int(size) : std::min(last, int(size));
    return {from, to};
}

double SUMT(const QList<double> &list, int first, int last)
{
    auto [from, to] = span(list.size(), first, last);
    double sum = 0;
    for (int i = from; i <= to; ++i)
        sum += list[i - 1];
    return sum;
}

double SUMT(const QList<QList<double>> &rows, int column, int column2, int first, int last)
{
    auto [from, to] = span(rows.size(), first, last);
    double sum = 0;
    for (int i = from; i <= to; ++i) {
        const QList<double> &row = rows[i - 1];
        // QList::value returns 0.0 for an index outside the row, so a short row or column 0 adds
        // nothing.
        sum += row.value(column - 1);
        if (column2 > 0)
            sum += row.value(column2 - 1);
    }
    return sum;
}

bool NUMERIKUS(const QString &text) { return std::all_of(text.begin(), text.end(), isAsciiDigit); }

QString TIMESTAMP(int hourOffset) { return TIMESTAMP(hourOffset, QDateTime::currentDateTimeUtc()); }

QString TIMESTAMP(int hourOffset, const QDateTime &nowUtc)
{
    // toUTC makes a local input count as UTC time, and the qint64 multiplication keeps large hour
    // offsets from overflowing int.
    return nowUtc.toUTC().addSecs(qint64(hourOffset) * 3600).toString(
        QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString XMLDATE(const QDate &date, const QString &mode)
{
    if (!date.isValid())
        return {};
    // The comparison is case-sensitive: "s" takes the end-of-month branch.
    if (mode == QLatin1String("S"))
        return QDate(date.year(), date.month(), 1).toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral("T00:00:00Z");
    // daysInMonth follows leap years, so February of a leap year ends on day 29.
    return QDate(date.year(), date.month(), date.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("T12:00:00Z");
}

} // namespace ktv
