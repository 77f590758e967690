/*
 * Loads subscriber address blocks and prints the company letterhead with a customer block.
 * customerBlocks batches ids into IN lists, and customerBlock wraps it for a single string id.
 * CEGFEJLEC draws at fixed millimetre positions and returns the row where the caller can continue.
 */
#include "documents/letterhead.h"

#include "core/sql.h"
#include "core/sql_literal.h"

#include <algorithm>

namespace ktv::payments {

using print::Align;
using print::Font;

std::optional<QHash<qint64, CustomerBlock>> customerBlocks(Context &ctx, const QList<qint64> &ids)
{
    QHash<qint64, CustomerBlock> out;
    // Ids go in chunks of 2000 so each IN list stays bounded. An empty id list runs no statement
    // and gives an empty hash. A failing chunk discards what earlier chunks found.
    constexpr qsizetype kChunk = 2000;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        QStringList part;
        for (qsizetype i = from; i < std::min(ids.size(), from + kChunk); ++i)
            part << sqlInt(ids.at(i));
        Result r = SQL(ctx, QStringLiteral("SELECT s.id, s.name, s.name2, c.irsz, c.name AS varos, "
                                           "st.name AS utca, s.hsz, s.adoszam, s.tel FROM subs s "
                                           "LEFT JOIN cities c ON c.id = s.city_id "
                                           "LEFT JOIN streets st ON st.id = s.street_id "
                                           "WHERE s.id IN (") +
                                part.join(QLatin1Char(',')) + QLatin1Char(')'));
        if (r.error())
            return std::nullopt;
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            auto f = [&row](const char *name) { return row.str(QLatin1String(name)); };
            CustomerBlock c;
            c.subId = f("id");
            c.name = f("name");
            c.name2 = f("name2");
            c.postcode = f("irsz");
            c.town = f("varos");
            c.streetLine = (f("utca") + QLatin1Char(' ') + f("hsz")).trimmed();
            c.taxNumber = f("adoszam");
            c.phone = f("tel");
            // Entries are keyed by the integer id, so an id listed twice yields one entry.
            out.insert(row.integer(QStringLiteral("id")), c);
        }
    }
    return out;
}

std::optional<CustomerBlock> customerBlock(Context &ctx, const QString &subId)
{
    // A non-numeric id becomes 0 and is then looked up as id 0.
    const qint64 id = subId.trimmed().toLongLong();
    const auto all = customerBlocks(ctx, {id});
    if (!all || !all->contains(id))
        return std::nullopt;
    return all->value(id);
}

QString idMark(const QString &subId)
{
    // Only the last six characters are kept: "42" gives "ID000042" and "1234567" gives "ID234567".
    return QStringLiteral("ID") + subId.trimmed().right(6).rightJustified(6, QLatin1Char('0'));
}

double CEGFEJLEC(print::PageJob &job, const Letterhead &h, const CustomerBlock &c)
{
    const Font company = Font::arial(8);
    const Font companyName = Font::arial(8, true, true);
    // 24 x 26.7 mm (the logo's 27 x 30 in proportion) so that it ends before the company lines
    // at column 30.
    job.picture(h.logoFile, 5, 5, 24, 26.7);
    job.text(200, 8, h.title, Font::arial(12, true, true), Align::Right);
    if (!h.subtitle.isEmpty())
        job.text(200, 15, h.subtitle, Font::arial(9, false, true), Align::Right);
    // QList::value gives an empty string for a missing element, so a short company list prints its
    // labels without values.
    job.text(30, 5, h.company.value(0), companyName);
    job.text(30, 10, h.company.value(1), companyName);
    job.text(30, 15, QStringLiteral("Adószám: ") + h.company.value(2), company);
    job.text(30, 19, QStringLiteral("Bankszámla: ") + h.company.value(3), company);
    job.text(30, 23, QStringLiteral("E-mail: ") + h.company.value(4), company);
    job.text(5, 35, QStringLiteral("Ügyfélszolgálat: ") + h.company.value(5), company);
    job.text(125, 45, idMark(c.subId), Font::arial(9, true));

    double row = h.firstRow;
    QString who = QStringLiteral("Ügyfél: ");
    if (!c.taxNumber.isEmpty())
        who += QString(27, QLatin1Char(' ')) + QStringLiteral("( Adószáma: ") + c.taxNumber +
               QStringLiteral(" )");
    const Font nameFont = Font::arial(9, true, true);
    const Font addressFont = Font::arial(8, false, true);
    job.text(110, row, who, nameFont);
    job.text(110, row += 4, c.name, nameFont);
    job.text(110, row += 4, c.name2, nameFont);
    job.text(110, row += 4, (c.postcode + QLatin1Char(' ') + c.town).trimmed(), addressFont);
    job.text(110, row += 4, c.streetLine, addressFont);
    if (h.showPhone)
        job.text(110, row += 4, c.phone, Font::arial(7, false, true));
    // The returned row is firstRow + 20, or firstRow + 24 with the phone line. With a firstRow of
    // 50, the rule is at 70 or 74.
    row += 4;
    job.line(5, row, 200, row);
    return row;
}

} // namespace ktv::payments
