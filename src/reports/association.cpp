/*
 * Builds two monthly reports from SQL statements assembled here and draws them with the list page
 * helpers. For RDIJCSFALU1 the period and ledger helpers choose the "yyyy-MM" month text and the
 * table to read. Two statements run, the digital one first and then the town one, and their rows
 * are drawn on one ListPage and also copied into the report's StatSheet; the per-product totals
 * feed the sheet's chart. REP_POSTAIFELADOJEGYZEK runs one statement over rates and writes its
 * rows at fixed positions over a form picture, opening pages by hand. Both return nullopt on the
 * first failed statement, so no partial report comes back.
 */
#include "reports/association.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"

#include <QMap>

namespace ktv::reports {

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using documents::ListRows;
using documents::plain;
using print::Align;

// The month is zero-padded after the four-digit year, so month 3 gives "-03" and the text matches
// LEFT(i.datum, 7) in both statements.
QString associationPeriod(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM"));
}

// Only the years are compared. Every month of an earlier year reads invoices_archive, and a month
// of the current or a later year reads invoices.
QString associationLedger(const QDate &date, const QDate &today) {
    return date.year() < today.year() ? QStringLiteral("invoices_archive")
                                      : QStringLiteral("invoices");
}

// Counts distinct subscribers per town and sub-product name. Each invoice line is joined through
// products_detail to its sub-products, and only those whose itj is '64.20.30' are kept. Testing
// pc.itj in WHERE drops every line that has no such sub-product, despite the LEFT JOINs. The month
// is fixed by the WHERE, so the GROUP BY yields one row per town and name. The ledger is quoted as
// an identifier.
QString associationTownStatement(const QString &ledger, const QString &period) {
    return sqlf(
        QStringLiteral("SELECT c.name AS Varos, pc.nev AS Cikknev, COUNT(DISTINCT i.sub_id) AS nDb "
                       "FROM %1 i LEFT JOIN provlocations l ON l.id = i.provlocation_id "
                       "LEFT JOIN cities c ON c.id = l.city_id "
                       "LEFT JOIN products p ON p.id = i.product_id "
                       "LEFT JOIN products_detail d ON d.cikk_id = i.product_id "
                       "LEFT JOIN products pc ON pc.id = d.al_cikk_id "
                       "WHERE %2 AND LEFT(i.datum, 7) = %3 AND pc.itj = '64.20.30' "
                       "GROUP BY LEFT(i.datum, 7), c.name, pc.nev ORDER BY c.name, pc.nev"),
        {sqlIdent(ledger), invoiceLineCondition(), sqlStr(period)});
}

QString associationDigitalStatement(const QString &ledger, const QString &period) {
    // Distinct subscribers per town, subscriber kind and display name; summed per town and
    // display name; the digital packages summed per display name.
    const QString inner = sqlf(
        QStringLiteral(
            "SELECT LEFT(i.datum, 7) AS honap, c.name AS varos, s.tipus2 AS tipus2, "
            "p.nice_name AS nice_name, COUNT(DISTINCT i.sub_id) AS db, MAX(p.itj) AS itj "
            "FROM %1 i LEFT JOIN subs s ON s.id = i.sub_id "
            "LEFT JOIN products p ON p.id = i.product_id "
            "LEFT JOIN provlocations l ON l.id = i.provlocation_id "
            "LEFT JOIN cities c ON c.id = l.city_id "
            "WHERE %2 AND p.itj IN ('64.20.30', '64.20.31') AND IFNULL(p.nice_name, '') <> '' "
            "AND LEFT(i.datum, 7) = %3 GROUP BY LEFT(i.datum, 7), c.name, s.tipus2, p.nice_name"),
        {sqlIdent(ledger), invoiceLineCondition(), sqlStr(period)});
    // Sums the per-kind counts, so a subscriber invoiced under two tipus2 values counts twice.
    // MAX(itj) lets one '64.20.31' product under a display name mark the town's whole sum for that
    // name as '64.20.31'.
    const QString middle = QStringLiteral("SELECT honap, varos, nice_name, SUM(db) AS db, MAX(itj) "
                                          "AS itj FROM (") +
                           inner +
                           QStringLiteral(") a GROUP BY honap, varos, nice_name "
                                          "ORDER BY varos, nice_name DESC");
    // Keeps only the town groups marked '64.20.31' and adds them across towns, giving one row per
    // display name; counts of 3 and 4 in two towns give DigiSum 7.
    return QStringLiteral("SELECT nice_name AS DigiName, SUM(db) AS DigiSum FROM (") + middle +
           QStringLiteral(") b WHERE itj = '64.20.31' GROUP BY nice_name ORDER BY nice_name");
}

std::optional<ReportOutput> RDIJCSFALU1(Context &ctx, const RunInfo &run, const QDate &date) {
    const QString period = associationPeriod(date);
    // The archive choice follows the run's own clock, run.now, so re-running a report of last
    // December in January reads the archive.
    const QString ledger = associationLedger(date, run.now.date());
    Result digital = SQL(ctx, associationDigitalStatement(ledger, period));
    if (digital.error()) return std::nullopt;
    Result towns = SQL(ctx, associationTownStatement(ledger, period));
    if (towns.error()) return std::nullopt;

    const QString name = QStringLiteral("MKSZ adatszolgáltatás");
    ReportOutput out{print::PageJob(name), 0, {}};
    ListHeader h;
    h.progFont = listFont(12);
    h.pageFont = listFont(12, false, true);
    h.dateFont = listFont(12, false, true);
    h.titleFont = listFont(10, true, true);
    h.headsRow = 32;
    h.headsFont = listFont(12, true);
    h.ruleRow = 36;
    ListPage page(out.job, run.progName, DATETIME(run.now), name + QLatin1Char(' ') + period, h,
                  {{20, QStringLiteral("Település")},
                   {80, QStringLiteral("Csomag")},
                   {200, QStringLiteral("Tételszám"), Align::Right}},
                  ListRows{38, 5, 270});
    const print::Font f10 = listFont(10), f12 = listFont(12);
    StatSheet &sheet = out.sheet;
    sheet.title = name + QLatin1Char(' ') + period;
    sheet.heads = {QStringLiteral("Település"), QStringLiteral("Csomag"),
                   QStringLiteral("Tételszám")};
    page.start();
    double total = 0;
    QMap<QString, double> perProduct; // sorted by name for the product totals
    QString lastTown;
    // Result rows are numbered from 1.
    for (int i = 1; i <= towns.rowCount(); ++i) {
        const Row row = towns.row(i);
        const QString town = row.str(QStringLiteral("Varos")).trimmed();
        const QString product = row.str(QStringLiteral("Cikknev")).trimmed();
        const double n = row.num(QStringLiteral("nDb"));
        // Puts a blank row between towns. The i > 1 test keeps a blank from appearing before the
        // first row, since lastTown starts empty and differs from any non-empty first town.
        if (i > 1 && town != lastTown) page.advance();
        lastTown = town;
        page.text(20, town, f10);
        page.text(80, product, f10);
        page.text(200, plain(n), f10, Align::Right);
        page.advance();
        total += n;
        // Keyed by the trimmed name, so one product's counts from all towns add up (10 and 5 give
        // 15). QMap iterates in key order, so the totals print alphabetically.
        perProduct[product] += n;
        sheet.rows.append({town, product, n});
        // Progress is reported only over the town rows, although out.rows also counts the digital
        // rows added later.
        run.step(++out.rows, towns.rowCount());
    }
    page.rule(20, 200);
    // The grand total is the sum of the per-town counts, so a subscriber counted in two towns or
    // under two products adds to it twice.
    page.textBelow(2, 200, QStringLiteral("Összesen: ") + grouped(total), f12, Align::Right);
    page.advance();
    page.advance();
    for (auto it = perProduct.cbegin(); it != perProduct.cend(); ++it) {
        page.text(100, it.key(), f10);
        page.text(200, plain(it.value()), f10, Align::Right);
        page.advance();
        sheet.chart.append({it.key(), it.value()});
    }
    sheet.chartTitle = QStringLiteral("Előfizetők csomagonként");
    page.down(10);
    page.text(60, QStringLiteral("DIGITÁLIS Csomagok összesen: "), f10);
    page.advance();
    page.text(60, QString(44, QLatin1Char('-')), f10);
    page.advance();
    for (int i = 1; i <= digital.rowCount(); ++i) {
        const Row row = digital.row(i);
        page.text(60, row.str(QStringLiteral("DigiName")).trimmed(), f10);
        page.text(110, plain(row.num(QStringLiteral("DigiSum"))), f10, Align::Right);
        page.advance();
        // Digital rows go into the same sheet rows with "DIGITÁLIS" in the town column; the chart
        // holds only the per-product totals.
        sheet.rows.append({QStringLiteral("DIGITÁLIS"),
                           row.str(QStringLiteral("DigiName")).trimmed(),
                           row.num(QStringLiteral("DigiSum"))});
        ++out.rows;
    }
    return out;
}

// Both ends of r.lej are inclusive. The s.aktiv test in WHERE also drops rates whose subscriber
// row is missing.
QString postalListStatement(const QDate &from, const QDate &to) {
    return sqlf(
        QStringLiteral("SELECT s.name AS name, c.irsz AS irsz, c.name AS varos, st.name AS utca, "
                       "s.hsz AS hsz FROM rates r LEFT JOIN subs s ON s.id = r.sub_id "
                       "LEFT JOIN cities c ON c.id = s.city_id "
                       "LEFT JOIN streets st ON st.id = s.street_id "
                       "WHERE s.aktiv = 'A' AND r.product_id = %1 AND r.lej >= %2 AND r.lej <= %3 "
                       "ORDER BY r.modified, r.id"),
        {sqlInt(kRegisteredLetterProduct), sqlDate(from), sqlDate(to)});
}

std::optional<ReportOutput> REP_POSTAIFELADOJEGYZEK(Context &ctx, const RunInfo &run,
                                                    const QDate &from, const QDate &to,
                                                    const QString &picture) {
    Result r = SQL(ctx, postalListStatement(from, to));
    if (r.error()) return std::nullopt;
    ReportOutput out{print::PageJob(QStringLiteral("Előfizetők")), 0, {}};
    print::PageJob &job = out.job;
    job.setLandscape(true);
    const QString today = dottedDate(run.now.date()) + QLatin1Char('.');
    const print::Font f8 = listFont(8), f8b = listFont(8, true);
    double row = 0;
    // Each page gets the form picture over the whole landscape sheet and today's date, and row
    // restarts at 68.
    auto newPage = [&] {
        job.newPage();
        job.picture(picture, 6, 6, 285, 198);
        job.text(240, 21, today, listFont(9, true));
        row = 68;
    };
    // The first page opens before the loop, so an empty result still yields one page showing the
    // bare form.
    newPage();
    bool first = true;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row rec = r.row(i);
        // The first entry on each page says "Ajánlott" in full, and the following entries carry a
        // ditto mark.
        if (first)
            job.text(36, row, QStringLiteral("Ajánlott"), f8);
        else
            job.text(41, row, QStringLiteral("''"), listFont(10));
        first = false;
        // The running number continues across pages.
        job.text(8, row, QString::number(i), f8b);
        job.text(72, row, rec.str(QStringLiteral("name")).trimmed(), f8);
        job.text(120, row, rec.str(QStringLiteral("irsz")).trimmed(), f8);
        job.text(136, row, addressText(rec, QStringLiteral(", ")), f8);
        ++out.rows;
        run.step(i, r.rowCount());
        // Rows sit at 68 + 8.75·k. Row k = 12 at 173 is the first past 170, so 13 rows fit on a
        // page. The i < rowCount test keeps a blank form page from being added after the last row.
        if (row > 170 && i < r.rowCount()) {
            newPage();
            first = true;
        } else {
            row += 8.75;
        }
    }
    return out;
}

} // namespace ktv::reports
