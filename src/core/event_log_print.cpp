/*
 * Fetches one user's event log for a date range and lays it out as a printable page job.
 * eventLogStatement builds the query, eventLogLines turns the Result into EventLogLine values, and
 * eventLogJob draws them with a header on every page and a closing total. The optional progress
 * callback receives the share of lines drawn, 0 to 100.
 */
#include "core/event_log_print.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv {

using print::Align;
using print::Font;

// The upper bound is the day after to, exclusive, so from equal to to covers that whole day. With
// an empty user the `user` <> '' condition returns no rows.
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
        // Events without a source print as "ISMERETLEN".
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
    // "42" becomes "    42"; "0" and non-numeric text come back trimmed, and ids longer than six
    // digits are not cut.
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
    const QString stamp = DATETIME(now);
    const QString title = QStringLiteral("Eseménynapló") + QStringLiteral(" Időszak: ") +
                          dottedDate(from) + QLatin1Char('-') + dottedDate(to);
    const Font f7 = Font::arial(7), f6 = Font::arial(6), f5 = Font::arial(5);

    // Each call opens a new page and takes its number for the "Lap:" field.
    auto header = [&] {
        const int page = job.newPage();
        job.text(10, 20, progName, f7);
        job.text(200, 20, QStringLiteral("Lap: ") + QString::number(page), f7, Align::Right);
        job.text(10, 25, stamp, f7);
        job.text(105, 25, title, Font::arial(8, true), Align::Center);
        job.text(10, 35, QStringLiteral("Dátum"), f7);
        job.text(37, 35, QStringLiteral("Ügyfél Id"), f7, Align::Right);
        job.text(42, 35, QStringLiteral("Modul"), f7);
        job.text(65, 35, QStringLiteral("Üzenet"), f7);
        job.text(200, 35, QStringLiteral("User"), f7, Align::Right);
        job.line(10, 38, 200, 38);
    };

    // The first page is opened before the loop so every line has a page to land on.
    header();
    double row = 40;
    int done = 0;
    for (const EventLogLine &l : lines) {
        job.text(10, row, l.date, f6);
        job.text(37, row, subIdText(l.subId), f6, Align::Right);
        job.text(42, row, l.modul, f6);
        job.text(65, row, l.msg, f5);
        job.text(200, row, l.user, f6, Align::Right);
        // The check follows the drawing, so rows fall at 40, 45 … 275, 48 per page, before the
        // next header.
        if (row > 270) {
            header();
            row = 40;
        } else {
            row += 5;
        }
        ++done;
        // Inside the loop lines is never empty, so the division is safe.
        if (progress)
            progress(int(done * 100 / lines.size()));
    }
    // The closing rule sits at the row the next line would have taken.
    job.line(10, row, 200, row);
    job.text(170, row + 2, QStringLiteral("Összesen: "), f7, Align::Right);
    job.text(200, row + 2, groupedNumber(double(lines.size())).trimmed(), f7, Align::Right);
    // The page-break check after the total would only open a page holding nothing but the
    // header, so the job ends here.
    return job;
}

} // namespace ktv
