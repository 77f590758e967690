/*
 * Reads one fault ticket with its location, town, street and subscriber, adds that subscriber's
 * current fee lines and balance, and prints it as a one-page work sheet. worksheetData gathers
 * everything into a WorksheetData. drawWorksheet lays that out at fixed positions on a new page
 * under the letterhead. MLAPNYOMT reads and then draws, taking the company lines and logo from the
 * context. worksheetJob wraps MLAPNYOMT in its own job. The file-local helpers fill empty fields
 * with dotted lines and fold the remark text into the sheet's four remark rows.
 */
#include "worksheets/worksheet_page.h"

#include "billing/collection.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "ledger/balance.h"

#include <cmath>

namespace ktv::worksheets {

using print::Font;

namespace {

// A run of n dots, used as a blank line the technician writes on by hand.
QString dots(int n) {
    return QString(n, QLatin1Char('.'));
}

// Empty text becomes n dots, so an unfilled field still prints a line to write on. The caller's
// text is already trimmed.
QString orDots(const QString &text, int n) {
    return text.isEmpty() ? dots(n) : text;
}

// The remark rows of the sheet: the lines of elharleir (a saved repair holds the earlier
// remark lines there, one per line), then c4..c6 of a ticket not yet repaired. Four rows; a
// fifth line and any after it share the last row so that nothing written is lost.
QStringList remarkRows(const WorksheetData &d) {
    // Only the non-empty, trimmed lines of elharleir are kept.
    QStringList lines;
    for (const QString &l : d.elharleir.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    // With no elharleir lines, one empty entry goes first, so c4..c6 land in rows 2 to 4 and row 1
    // prints as dots.
    if (lines.isEmpty()) lines << QString();
    // c4..c6 are appended even when empty, keeping their positions.
    for (const QString &c : {d.c4, d.c5, d.c6})
        lines << c.trimmed();
    // Trailing empties are dropped only while there are more than four entries. Example: elharleir
    // "a\nb" with c4..c6 empty gives [a, b, "", "", ""], which becomes [a, b, "", ""].
    while (lines.size() > 4 && lines.last().isEmpty())
        lines.removeLast();
    // Entries from the fourth on are merged into the last row. Example: elharleir with lines a to
    // e and c4..c6 empty trims to [a..e], and the rows become [a, b, c, "d / e"].
    if (lines.size() > 4) {
        QStringList rest = lines.mid(3);
        // Removing the blanks keeps an empty c5 between c4 and c6 from printing as "x /  / y".
        rest.removeAll(QString());
        lines = lines.mid(0, 3) << rest.join(QStringLiteral(" / "));
    }
    // Padding to four lets drawWorksheet index rows 0 to 3 without a bounds check.
    while (lines.size() < 4)
        lines << QString();
    return lines;
}

} // namespace

std::optional<WorksheetData> worksheetData(Context &ctx, const QString &id) {
    // The id is trimmed and read as an integer, so text that is not a number queries id 0. The
    // LEFT JOINs keep a ticket that has no location or subscriber, leaving those columns empty.
    // The subscriber join uses the ticket's own sub_id unless it is NULL or 0, then the location's
    // owner.
    Result r =
        SQL(ctx, QStringLiteral("SELECT e.id, e.sub_id, e.datum, e.ora, e.panasz, e.panaszkat, "
                                "e.hibaleir, e.c1, e.c2, e.c3, e.felv, e.othon, e.kiszal, "
                                "e.kiszalora, e.szerelo, e.elhar, e.elharora, e.elharleir, e.c4, "
                                "e.c5, e.c6, e.c7, e.ertdat, e.ertora, e.jogos, c.name AS varos, "
                                "st.name AS utca, p.hsz, p.id AS loc_id, p.provname, "
                                "p.sub_id AS loc_sub, s.tel FROM events e "
                                "LEFT JOIN provlocations p ON p.id = e.provlocation_id "
                                "LEFT JOIN cities c ON c.id = p.city_id "
                                "LEFT JOIN streets st ON st.id = p.street_id "
                                "LEFT JOIN subs s ON s.id = IFNULL(NULLIF(e.sub_id, 0), p.sub_id) "
                                "WHERE e.id = ") +
                     sqlInt(id.trimmed().toLongLong()));
    // Also covers a missing ticket; MLAPNYOMT then draws nothing.
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    const Row row = r.row(1);
    // Every text column is trimmed, so a column of only spaces reads as empty and prints as dots.
    auto s = [&row](const char *n) { return row.str(QLatin1String(n)).trimmed(); };
    auto date = [&row](const char *n) { return row.date(QLatin1String(n)); };
    WorksheetData d;
    d.id = s("id");
    // Applies the same rule as the subs join, empty or "0" falling back to the location's owner,
    // so the fees, balance and phone all belong to one subscriber.
    d.subId =
        s("sub_id").isEmpty() || s("sub_id") == QLatin1String("0") ? s("loc_sub") : s("sub_id");
    d.locationId = s("loc_id");
    d.locationName = s("provname");
    d.town = s("varos");
    d.street = s("utca");
    d.houseNumber = s("hsz");
    d.phone = s("tel");
    d.date = date("datum");
    d.time = s("ora");
    d.panasz = s("panasz");
    d.panaszkat = s("panaszkat");
    d.c1 = s("c1");
    d.c2 = s("c2");
    d.c3 = s("c3");
    d.felv = s("felv");
    d.othon = s("othon");
    d.elharleir = s("elharleir");
    d.c4 = s("c4");
    d.c5 = s("c5");
    d.c6 = s("c6");
    d.visitDate = date("kiszal");
    d.visitTime = s("kiszalora");
    d.repairDate = date("elhar");
    d.repairTime = s("elharora");
    d.notifyDate = date("ertdat");
    d.notifyTime = s("ertora");
    d.notifyMode = s("c7");
    d.technician = s("szerelo");
    d.jogos = s("jogos");
    // Without a subscriber the fee list stays empty and the balance stays 0, which the sheet
    // prints as "Hátralék:" with 0 Ft.
    if (!d.subId.isEmpty()) {
        for (const billing::BillableLine &l : billing::DIJFELGYUJT(ctx, d.subId))
            d.fees.append({l.name, l.start, l.end});
        d.balance = payments::EGYENLEG(ctx, d.subId).balance;
    }
    // customerBlock is asked even with an empty subId; nullopt gives a default block. Its subId
    // and phone are then overwritten with the values read here.
    d.customer = payments::customerBlock(ctx, d.subId).value_or(payments::CustomerBlock{});
    d.customer.subId = d.subId;
    d.customer.phone = d.phone;
    return d;
}

void drawWorksheet(print::PageJob &job, const WorksheetData &d, const QStringList &company,
                   const QString &logoFile) {
    // Each call adds exactly one page, so several sheets can share one job.
    job.newPage();
    payments::Letterhead head;
    head.company = company;
    head.logoFile = logoFile;
    head.title = QStringLiteral("M u n k a l a p");
    head.subtitle = QStringLiteral("Sorszám: ") + d.id;
    head.showPhone = !d.phone.isEmpty();
    payments::CEGFEJLEC(job, head, d.customer);

    const Font f{};
    const Font f9 = Font::arial(9);
    // Left block: where and what.
    job.text(10, 55,
             QStringLiteral("Bejelentés helye: [ID: ") + d.locationId + QStringLiteral("]  ") +
                 d.locationName,
             f9);
    job.text(35, 60, d.town + QLatin1Char(' ') + d.street + QLatin1Char(' ') + d.houseNumber, f9);
    job.text(10, 70, QStringLiteral("Bejelentés ideje: "), f);
    job.text(40, 70, dottedDate(d.date) + QLatin1Char(' ') + d.time, f);
    job.text(10, 75, QStringLiteral("Panasz: "), f);
    job.text(40, 75, d.panasz, f);
    job.text(10, 80, QStringLiteral("Kategória:"), f);
    job.text(40, 80, d.panaszkat, f);
    job.text(10, 85, QStringLiteral("Jogos: "), f);
    // Four lines draw an empty 13 by 3 box beside "Jogos:" for ticking by hand, whatever jogos
    // holds.
    job.line(40, 85, 53, 85);
    job.line(53, 85, 53, 88);
    job.line(53, 88, 40, 88);
    job.line(40, 88, 40, 85);
    job.text(10, 90, QStringLiteral("Hiba leírása: "), f);
    job.text(40, 95, d.c1, f);
    job.text(40, 100, d.c2, f);
    job.text(40, 105, d.c3, f);
    job.text(10, 110, QStringLiteral("Felvette: "), f);
    job.text(40, 110, d.felv, f);
    job.text(80, 110, QStringLiteral("Otthon van:"), f);
    job.text(110, 110, d.othon, f);

    // Right block: the fees and the balance.
    job.text(130, 70, QStringLiteral("Díjcsomagok: "), Font::arial(8));
    // Fee rows start at 74 and step by 2. With three fees they sit at 74, 76 and 78, and the
    // balance line at 76 + 2 × 3 = 82.
    double row = 74;
    for (const WorksheetData::Fee &fee : d.fees) {
        job.text(130, row, fee.name, Font::arial(7));
        job.text(175, row, fee.start + QStringLiteral(" - ") + fee.end, Font::arial(6));
        row += 2;
    }
    // Only a positive balance is labelled an overpayment; zero or negative is labelled arrears.
    // The amount is printed without sign, so -1500 prints as "Hátralék:" followed by the grouped
    // 1500 and " Ft".
    job.text(130, 76 + 2.0 * d.fees.size(),
             (d.balance > 0 ? QStringLiteral("Túlfizetés:") : QStringLiteral("Hátralék:")) +
                 groupedNumber(std::fabs(d.balance)) + QStringLiteral(" Ft"),
             Font::arial(8));

    // Remarks and measurements.
    job.line(10, 120, 200, 120);
    job.text(10, 120, QStringLiteral("Megjegyzés:"), f);
    const QStringList remarks = remarkRows(d);
    for (int i = 0; i < 4; ++i)
        job.text(50, 126 + 6 * i, orDots(remarks[i], 145), f);
    job.text(50, 150, dots(145), f);
    job.text(10, 160, QStringLiteral("Mérési adatok modem:"), f);
    job.text(50, 165,
             QStringLiteral("DS szint") + dots(15) + QStringLiteral("DS SNR") + dots(15) +
                 QStringLiteral("US szint") + dots(15) + QStringLiteral("US SNR") + dots(15),
             f);
    job.text(10, 170, QStringLiteral("Mérési adatok Set-Top Box:"), f);
    job.text(50, 175, QStringLiteral("DS szint") + dots(15) + QStringLiteral("DS SNR") + dots(15),
             f);

    // Visit, repair and notification.
    const auto dateTimeRow = [&](double y, const QString &caption, const QDate &date,
                                 const QString &time) {
        // An empty date or time prints as 30 dots. The time caption starts at x 70.
        job.text(10, y, caption + orDots(dottedDate(date), 30), f);
        job.text(70, y, QStringLiteral(" időpontja :") + orDots(time, 30), f);
    };
    dateTimeRow(190, QStringLiteral("Kiszállás ideje : "), d.visitDate, d.visitTime);
    dateTimeRow(200, QStringLiteral("Elhárítás dátuma : "), d.repairDate, d.repairTime);
    dateTimeRow(210, QStringLiteral("Előfizető értesítve :"), d.notifyDate, d.notifyTime);
    // With no saved mode, all three modes are printed so one can be marked on paper.
    job.text(10, 220,
             QStringLiteral("Előfizető értesítésének módja: ") +
                 (d.notifyMode.isEmpty() ? QStringLiteral("helyszínen  telefonon  emailben")
                                         : d.notifyMode),
             f);
    job.text(10, 235, QStringLiteral("Szerelő:") + orDots(d.technician, 50), f);
    job.text(90, 235, QStringLiteral("A hiba kijavítását elismerem. Előfizető:") + dots(50), f);
    // Only "I" and "N" are spelled out; any other value prints nothing after the caption.
    job.text(10, 245,
             QStringLiteral("Jogos : ") + (d.jogos == QLatin1String("I")   ? QStringLiteral("Igen")
                                           : d.jogos == QLatin1String("N") ? QStringLiteral("Nem")
                                                                           : QString()),
             f);
}

// Returns before touching the job when the ticket cannot be read, so no blank page is added. The
// logo path is only built here, not checked.
bool MLAPNYOMT(Context &ctx, print::PageJob &job, const QString &id) {
    const std::optional<WorksheetData> d = worksheetData(ctx, id);
    if (!d) return false;
    drawWorksheet(job, *d, ctx.st.CEGTOMB, ctx.path(QStringLiteral("ceges.jpg")));
    return true;
}

// The job is local and is returned inside the optional only when a sheet was drawn.
std::optional<print::PageJob> worksheetJob(Context &ctx, const QString &id) {
    print::PageJob job(QStringLiteral("Hiba"));
    if (!MLAPNYOMT(ctx, job, id)) return std::nullopt;
    return job;
}

} // namespace ktv::worksheets
