#include "directdebit/ugiro_list.h"

#include "core/sql.h"
#include "core/print/text_metrics.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_records.h"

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
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (print::textWidthMm(text.left(mid), font) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo).trimmed();
}

print::PageJob ugiroListJob(const QString &progName, const QDate &today,
                            const QList<UgiroListLine> &lines,
                            const std::function<void(int)> &progress)
{
    print::PageJob job(QStringLiteral("UGIRO LISTA"));
    const Font head = Font::arial(10, true), cols = Font::arial(9, true), text = Font::arial(9),
               small = Font::arial(7);

    auto header = [&] {
        const int page = job.newPage();
        job.text(15, 10, progName, head);
        job.text(200, 10, QStringLiteral("Lapszám: ") + QString::number(page), head, Align::Right);
        job.text(15, 15, dottedDate(today), text);
        job.text(105, 15, QStringLiteral("UGIRO LISTA"), head, Align::Center);
        job.text(15, 25, QStringLiteral("Név"), cols);
        job.text(80, 25, QStringLiteral("Cím"), cols);
        job.text(180, 25, QStringLiteral("Számlaszám"), cols, Align::Right);
        job.text(200, 25, QStringLiteral("Összeg"), cols, Align::Right);
        job.line(15, 28, 200, 28);
    };

    header();
    double row = 30;
    qint64 total = 0;
    int done = 0;
    for (const UgiroListLine &l : lines) {
        job.text(15, row,
                 fitted(ugiroCustomerId(l.subId) + QStringLiteral("  ") + l.name, text, 63), text);
        QString address = l.town;
        const QString street = (l.street + QLatin1Char(' ') + l.houseNumber).trimmed();
        if (!street.isEmpty())
            address += (address.isEmpty() ? QString() : QStringLiteral(", ")) + street;
        const double accountLeft = 180 - print::textWidthMm(l.account, text);
        job.text(80, row + 0.5, fitted(address, small, accountLeft - 2 - 80), small);
        job.text(180, row, l.account, text, Align::Right);
        job.text(200, row, money(l.arrears), text, Align::Right);
        total += l.arrears;
        if (row > 270) {
            header();
            row = 30;
        } else {
            row += 5;
        }
        ++done;
        if (progress)
            progress(int(done * 100 / lines.size()));
    }
    job.line(182, row, 200, row);
    // The total in the money picture as it is, leading blanks included.
    job.text(200, row + 1,
             QString::number(lines.size()) + QStringLiteral(" ügyfél:") +
                 groupedNumber(double(total) / 100.0),
             cols, Align::Right);
    return job;
}

} // namespace ktv::directdebit
