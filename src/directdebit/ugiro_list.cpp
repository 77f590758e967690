/*
 * Produces the paper list of subscribers in arrears for one payment mode. ugiroListLines runs
 * ugiroListStatement and keeps only negative balances, in fillér. ugiroListJob lays the lines out
 * with ListPage, cutting names and addresses with fitted so that columns do not overlap, and
 * prints the count and total at the end.
 */
#include "directdebit/ugiro_list.h"

#include "core/sql.h"
#include "core/print/text_metrics.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_records.h"
#include "documents/list_page.h"

#include <cmath>

namespace ktv::directdebit {

using print::Align;
using print::Font;

QString ugiroListStatement(const QString &fizmod)
{
    // The balance in fillér, exactly: F_Egyenleg keeps two decimals.
    return sqlf(QStringLiteral("SELECT s.id, s.name, s.bankszla, s.hsz, c.name AS varos, "
                               "st.name AS utca, "
                               "CAST(F_Egyenleg(s.id) * 100 AS SIGNED) AS egyenleg_f "
                               "FROM subs s LEFT JOIN cities c ON c.id = s.city_id "
                               "LEFT JOIN streets st ON st.id = s.street_id "
                               "WHERE s.aktiv = 'A' AND TRIM(IFNULL(s.bankszla, '')) <> '' "
                               "AND s.fizmod = %1 ORDER BY s.name, s.id"),
                {sqlStr(fizmod)});
}

std::optional<QList<UgiroListLine>> ugiroListLines(Context &ctx, const QString &fizmod,
                                                   QString *error)
{
    Result r = SQL(ctx, ugiroListStatement(fizmod));
    if (r.error()) {
        if (error)
            *error = r.errorText();
        return std::nullopt;
    }
    QList<UgiroListLine> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const qint64 balance = row.integer(QStringLiteral("egyenleg_f"));
        // The filter works on the unrounded balance in fillér. A balance of -0.40 Ft (-40 fillér)
        // is therefore listed here, although the collection file's ROUND makes it 0 and skips it.
        if (balance >= 0)
            continue;
        out.append({row.integer(QStringLiteral("id")), row.str(QStringLiteral("name")),
                    row.str(QStringLiteral("varos")), row.str(QStringLiteral("utca")),
                    row.str(QStringLiteral("hsz")), row.str(QStringLiteral("bankszla")),
                    -balance});
    }
    return out;
}

// Fillér in the money picture: whole forints grouped by three.
static QString money(qint64 filler)
{
    return groupedNumber(double(filler) / 100.0).trimmed();
}

// The text cut so that it ends before `width` millimetres; long names and addresses would
// otherwise run into the next column.
static QString fitted(const QString &text, const Font &font, double width)
{
    if (print::textWidthMm(text, font) <= width)
        return text;
    // Binary search for the longest prefix that fits: lo always fits and hi is the largest length
    // not yet ruled out. mid rounds up so that lo = mid always moves. If not even one character
    // fits, the result is empty.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (print::textWidthMm(text.left(mid), font) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Trimming drops blanks left at the cut point.
    return text.left(lo).trimmed();
}

print::PageJob ugiroListJob(const QString &progName, const QDate &today,
                            const QList<UgiroListLine> &lines,
                            const std::function<void(int)> &progress)
{
    print::PageJob job(QStringLiteral("UGIRO LISTA"));
    const Font head = Font::arial(10, true), cols = Font::arial(9, true), text = Font::arial(9),
               small = Font::arial(7);

    // This list keeps its own geometry: header rows 10/15, heads at 25, rows from 30.
    documents::ListHeader h = documents::ListHeader::styleB();
    h.left = 15;
    h.topRow = 10;
    h.secondRow = 15;
    h.progFont = h.pageFont = h.titleFont = head;
    h.dateFont = text;
    h.headsRow = 25;
    h.headsFont = cols;
    h.ruleRow = 28;
    h.ruleFrom = 15;
    h.ruleWidth = 0.2;
    documents::ListPage page(job, progName, dottedDate(today), QStringLiteral("UGIRO LISTA"), h,
                             {{15, QStringLiteral("Név")},
                              {80, QStringLiteral("Cím")},
                              {180, QStringLiteral("Számlaszám"), Align::Right},
                              {200, QStringLiteral("Összeg"), Align::Right}},
                             {30, 5, 270});
    page.start();
    qint64 total = 0;
    int done = 0;
    for (const UgiroListLine &l : lines) {
        // The name column starts at 15 and the address column at 80, so 63 mm leaves a 2 mm gap.
        page.text(15, fitted(ugiroCustomerId(l.subId) + QStringLiteral("  ") + l.name, text, 63),
                  text);
        QString address = l.town;
        const QString street = (l.street + QLatin1Char(' ') + l.houseNumber).trimmed();
        if (!street.isEmpty())
            address += (address.isEmpty() ? QString() : QStringLiteral(", ")) + street;
        // The address gets the room from its column at 80 up to 2 mm before the right-aligned
        // account starts. With an account 40 mm wide, accountLeft is 140 and the address may take
        // 58 mm.
        const double accountLeft = 180 - print::textWidthMm(l.account, text);
        page.textBelow(0.5, 80, fitted(address, small, accountLeft - 2 - 80), small);
        page.text(180, l.account, text, Align::Right);
        page.text(200, money(l.arrears), text, Align::Right);
        total += l.arrears;
        page.advance();
        ++done;
        // With an empty list the loop never runs, so the division by lines.size() is not reached.
        if (progress)
            progress(int(done * 100 / lines.size()));
    }
    // The count is the number of listed lines, each of which passed the negative-balance filter.
    // The total is their arrears summed in fillér, with one division by 100 only for printing.
    page.rule(182, 200, 0.2);
    // The total in the money picture as it is, leading blanks included.
    page.textBelow(1, 200,
                   QString::number(lines.size()) + QStringLiteral(" ügyfél:") +
                       groupedNumber(double(total) / 100.0),
                   cols, Align::Right);
    return job;
}

} // namespace ktv::directdebit
