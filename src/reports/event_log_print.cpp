/*
 * Reads one user's events for a date range and lays them out as a printed list. eventLogStatement
 * builds the SQL, and eventLogLines runs it and copies each row into an EventLogLine, filling in
 * an empty module. eventLogJob needs no database: it draws a given list on a ListPage, reports
 * progress and closes with a count. A caller first gets the lines and then passes them on.
 */
#include "reports/event_log_print.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"

namespace ktv {

using print::Align;
using print::Font;

// The upper bound is the start of the day after `to`, exclusive, so events at any time on `to` are
// included. The `user` <> '' test makes an empty user name return no rows at all.
QString eventLogStatement(const QDate &from, const QDate &to, const QString &user)
{
    // A range on the time itself instead of DATE(`date`), so the index on `date` serves.
    return sqlf(QStringLiteral("SELECT `date`, sub_id, modul, msg, `user` FROM system_events "
                               "WHERE `date` >= %1 AND `date` < %2 AND `user` <> '' "
                               "AND `user` = %3"),
                {sqlDate(from), sqlDate(to.addDays(1)), sqlStr(user)});
}

std::optional<QList<EventLogLine>> eventLogLines(Context &ctx, const QDate &from, const QDate &to,
                                                 const QString &user)
{
    Result r = SQL(ctx, eventLogStatement(from, to, user));
    if (r.error())
        return std::nullopt;
    QList<EventLogLine> out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        EventLogLine l;
        l.date = row.str(QStringLiteral("date"));
        l.subId = row.str(QStringLiteral("sub_id"));
        l.modul = row.str(QStringLiteral("modul"));
        // An event without a module shows "ISMERETLEN" rather than a blank column.
        if (l.modul.isEmpty())
            l.modul = QStringLiteral("ISMERETLEN");
        l.msg = row.str(QStringLiteral("msg"));
        l.user = row.str(QStringLiteral("user"));
        out << l;
    }
    return out;
}

// The subscriber id in six digit positions; no id stays blank.
static QString subIdText(const QString &subId)
{
    // Text that is not a number, or is zero, prints as trimmed ("0" stays "0"). Numbers lose their
    // leading zeros and are padded to six positions, so "00042" becomes "    42".
    bool ok = false;
    const qint64 n = subId.trimmed().toLongLong(&ok);
    if (!ok || n == 0)
        return subId.trimmed();
    return QString::number(n).rightJustified(6, QLatin1Char(' '));
}

print::PageJob eventLogJob(const QString &progName, const QDate &from, const QDate &to,
                           const QList<EventLogLine> &lines, const QDateTime &now,
                           const std::function<void(int)> &progress)
{
    print::PageJob job(QStringLiteral("Eseménynapló"));
    const QString title = QStringLiteral("Eseménynapló") + QStringLiteral(" Időszak: ") +
                          dottedDate(from) + QLatin1Char('-') + dottedDate(to);
    const Font f7 = Font::arial(7), f6 = Font::arial(6), f5 = Font::arial(5);

    // Starts from style A and narrows the left margin and rule to 10 mm, so the wide message
    // column fits.
    documents::ListHeader h = documents::ListHeader::styleA();
    h.left = 10;
    h.pageFont = h.dateFont = f7;
    h.titleFont = Font::arial(8, true);
    h.ruleFrom = 10;
    h.ruleWidth = 0.2;
    documents::ListPage page(job, progName, DATETIME(now), title, h,
                             {{10, QStringLiteral("Dátum")},
                              {37, QStringLiteral("Ügyfél Id"), Align::Right},
                              {42, QStringLiteral("Modul")},
                              {65, QStringLiteral("Üzenet")},
                              {200, QStringLiteral("User"), Align::Right}});
    page.start();
    int done = 0;
    for (const EventLogLine &l : lines) {
        page.text(10, l.date, f6);
        page.text(37, subIdText(l.subId), f6, Align::Right);
        page.text(42, l.modul, f6);
        page.text(65, l.msg, f5);
        page.text(200, l.user, f6, Align::Right);
        page.advance();
        ++done;
        // An integer percentage: 3 of 8 lines gives 37. The loop body only runs when lines is
        // non-empty, so the division never meets zero.
        if (progress)
            progress(int(done * 100 / lines.size()));
    }
    page.rule(10, 200, 0.2);
    page.textBelow(2, 170, QStringLiteral("Összesen: "), f7, Align::Right);
    // The total is the number of lines printed, with group separators.
    page.textBelow(2, 200, documents::grouped(double(lines.size())), f7, Align::Right);
    // The page-break check after the total would only open a page holding nothing but the
    // header, so the job ends here.
    return job;
}

} // namespace ktv
