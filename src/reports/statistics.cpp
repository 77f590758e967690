/*
 * Builds four statistics lists. Each runs its statement through SQL and returns nullopt on a
 * failed result. It then walks the result rows, which are numbered from 1. Each row is printed on
 * a ListPage that is begun with start() and moved on with advance(). The same figures are added to
 * Sums or OrderedSums for the subtotal blocks and appended to the StatSheet rows. run.step gets
 * the printed-row count as progress, and chartFrom turns one OrderedSums into the chart totals
 * once every row is in. RSZLAKSZAMA alone is split into a fetch step and a layout step, and it
 * merges its two ledger results in C++ rather than in SQL.
 */
#include "reports/statistics.h"

#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"

#include <algorithm>
#include <cmath>

namespace ktv::reports {

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using documents::plain;
using print::Align;

namespace {

// Data rows print in f6, and totals and subtotal labels in f7.
const print::Font f6 = listFont(6), f7 = listFont(7);

// Net of a gross amount rounded to whole forints.
double netForints(double gross, int rate) {
    // std::round moves halves away from zero, so a net of 999.5 becomes 1000.
    return std::round(billing::NETTO(gross, rate));
}

QString periodTitle(const QString &title, const QDate &from, const QDate &to) {
    return title + QStringLiteral(" Időszak: ") + periodText(from, to);
}

// The four figures of a sums row, right-aligned and grouped at 140, 160, 180, 200.
void sumsRow(ListPage &page, const Sums &s, const print::Font &font, double dy = 0) {
    // The middle figure is the VAT, taken as gross minus net. With net 1000 and gross 1270 it
    // prints 1000, 270, 1270 and the count.
    page.textBelow(dy, 140, grouped(s.net), font, Align::Right);
    page.textBelow(dy, 160, grouped(s.gross - s.net), font, Align::Right);
    page.textBelow(dy, 180, grouped(s.gross), font, Align::Right);
    page.textBelow(dy, 200, grouped(s.count), font, Align::Right);
}

// One row per name of `sums` (size 6, the name right-aligned at 120), each advancing.
void namedSumsRows(ListPage &page, const OrderedSums &sums, const QStringList &names) {
    // The caller chooses the order: names() for first appearance or sortedNames() for
    // alphabetical.
    for (const QString &n : names) {
        page.text(120, n, f6, Align::Right);
        sumsRow(page, sums.at(n), f6);
        page.advance();
    }
}

// Appends to the existing chart list, one bar per name in order of first appearance, using each
// name's gross total.
void chartFrom(StatSheet &sheet, const OrderedSums &sums, const QString &title) {
    sheet.chartTitle = title;
    for (const QString &n : sums.names())
        sheet.chart.append({n, sums.at(n).gross});
}

} // namespace

// RSZLAKSZAMA ------------------------------------------------------------------------------

QString rszlakszamaStatement(const QString &table, const QDate &from, const QDate &to) {
    // One statement per ledger; months with equal figures are separate rows and stay so.
    return sqlf(
        QStringLiteral("SELECT LEFT(i.datum, 7) AS honap, p.csoport AS csoport, i.itj AS itj, "
                       "COUNT(i.product_id) AS Tetelszam, SUM(i.db * i.ft) AS Brutto, "
                       "ROUND(SUM(i.db * i.ft / (100 + IFNULL(i.afa, 0)) * 100)) AS Netto, "
                       "MAX(i.afa) AS afa FROM %1 i LEFT JOIN products p ON p.id = i.product_id "
                       "WHERE %2 AND i.datum >= %3 AND i.datum <= %4 "
                       "GROUP BY LEFT(i.datum, 7), p.csoport, i.itj "
                       "ORDER BY p.csoport, i.itj, honap"),
        {sqlIdent(table), invoiceLineCondition(), sqlDate(from), sqlDate(to)});
}

std::optional<QList<RszlakszamaEntry>> rszlakszamaEntries(Context &ctx, const QDate &from,
                                                          const QDate &to) {
    // Both ledgers must be read. A failure in either one gives nullopt, and no entry list is
    // built.
    Result cur = SQL(ctx, rszlakszamaStatement(QStringLiteral("invoices"), from, to));
    if (cur.error()) return std::nullopt;
    Result arch = SQL(ctx, rszlakszamaStatement(QStringLiteral("invoices_archive"), from, to));
    if (arch.error()) return std::nullopt;
    const QStringList &groups = ctx.st.CIKKCSOP;
    // The month column is not read, so entries from different months carry only the group name and
    // itj. VAT is derived as gross minus net, where net was already rounded per month in SQL.
    auto entryOf = [&](const Row &row) {
        RszlakszamaEntry e;
        e.name = groupName(groups, row.value(QStringLiteral("csoport")));
        e.itj = row.str(QStringLiteral("itj")).trimmed();
        e.gross = row.num(QStringLiteral("Brutto"));
        e.net = row.num(QStringLiteral("Netto"));
        e.vat = e.gross - e.net;
        e.count = row.integer(QStringLiteral("Tetelszam"));
        return e;
    };
    QList<RszlakszamaEntry> out;
    // Current lines keep one entry per month, group and itj, in the statement's order.
    for (int i = 1; i <= cur.rowCount(); ++i)
        out << entryOf(cur.row(i));
    // Each archived row is added into the first entry with the same name followed by itj, or
    // appended when there is none. If current has A/1 for two months, an archived A/1 adds to the
    // first month's entry. A later archived A/1 adds to whichever entry matched first.
    for (int i = 1; i <= arch.rowCount(); ++i) {
        const RszlakszamaEntry a = entryOf(arch.row(i));
        auto it = std::find_if(out.begin(), out.end(), [&](const RszlakszamaEntry &e) {
            return e.name + e.itj == a.name + a.itj;
        });
        if (it == out.end()) {
            out << a;
        } else {
            it->gross += a.gross;
            it->net += a.net;
            it->vat += a.vat;
            it->count += a.count;
        }
    }
    return out;
}

ReportOutput rszlakszamaReport(const RunInfo &run, const QDate &from, const QDate &to,
                               const QList<RszlakszamaEntry> &entries) {
    const QString title = QStringLiteral("Számlák száma, csomagok szerint");
    // Takes entries already fetched, so it does no database work and cannot fail.
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), periodTitle(title, from, to),
                  ListHeader::styleA(),
                  {{20, QStringLiteral("Megnevezés")},
                   {60, QStringLiteral("Itj"), Align::Right},
                   {100, QStringLiteral("B Összeg"), Align::Right},
                   {140, QStringLiteral("N Összeg"), Align::Right},
                   {180, QStringLiteral("Áfa"), Align::Right},
                   {200, QStringLiteral("Tételszám"), Align::Right}});
    StatSheet &sheet = out.sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Megnevezés"), QStringLiteral("Itj"),
                   QStringLiteral("B Összeg"),   QStringLiteral("N Összeg"),
                   QStringLiteral("Áfa"),        QStringLiteral("Tételszám")};
    OrderedSums perName;
    page.start();
    RszlakszamaEntry total;
    for (const RszlakszamaEntry &e : entries) {
        page.text(20, e.name, f6);
        page.text(60, e.itj, f6);
        page.text(100, grouped(e.gross), f6, Align::Right);
        page.text(140, grouped(e.net), f6, Align::Right);
        page.text(180, grouped(e.vat), f6, Align::Right);
        // The count is grouped as a double so it prints like the amounts.
        page.text(200, grouped(double(e.count)), f6, Align::Right);
        page.advance();
        total.gross += e.gross;
        total.net += e.net;
        total.vat += e.vat;
        total.count += e.count;
        // The count goes in as double so the spreadsheet writes it as a number in the money
        // format.
        sheet.rows.append({e.name, e.itj, e.gross, e.net, e.vat, double(e.count)});
        // perName merges every month and itj of a group. Entries A/1, A/2 and B/1 give two chart
        // bars: A with the sum of its two entries, then B.
        perName.add(e.name, {e.net, e.gross, double(e.count)});
        // out.rows counts the printed rows and serves both as the progress numerator and as the
        // report's row count.
        run.step(++out.rows, int(entries.size()));
    }
    page.rule(20, 200);
    // The label is joined to the gross figure in the same right-aligned text at column 100, and
    // the other totals line up under their columns.
    page.textBelow(2, 100, QStringLiteral("Összesen: ") + grouped(total.gross), f7, Align::Right);
    page.textBelow(2, 140, grouped(total.net), f7, Align::Right);
    page.textBelow(2, 180, grouped(total.vat), f7, Align::Right);
    page.textBelow(2, 200, grouped(double(total.count)), f7, Align::Right);
    chartFrom(sheet, perName, QStringLiteral("Bruttó összeg termékcsoportonként"));
    return out;
}

std::optional<ReportOutput> RSZLAKSZAMA(Context &ctx, const RunInfo &run, const QDate &from,
                                        const QDate &to) {
    const auto entries = rszlakszamaEntries(ctx, from, to);
    if (!entries) return std::nullopt;
    return rszlakszamaReport(run, from, to, *entries);
}

// RDIJCSOM ---------------------------------------------------------------------------------

QString rdijcsomStatement(const QDate &from, const QDate &to) {
    // Reads only the current invoices table. Grouping by product and VAT rate means a product
    // billed at two rates gives two rows.
    return sqlf(
        QStringLiteral("SELECT MAX(p.nev) AS Cikknev, MAX(p.itj) AS itj, SUM(i.db) AS Tetelszam, "
                       "SUM(i.db * i.ft) AS Szlaft, i.afa AS Afakulcs FROM invoices i "
                       "LEFT JOIN products p ON p.id = i.product_id "
                       "WHERE %1 AND i.datum >= %2 AND i.datum <= %3 "
                       "GROUP BY i.product_id, i.afa ORDER BY itj, Cikknev, Afakulcs"),
        {invoiceLineCondition(), sqlDate(from), sqlDate(to)});
}

std::optional<ReportOutput> RDIJCSOM(Context &ctx, const RunInfo &run, const QDate &from,
                                     const QDate &to) {
    Result r = SQL(ctx, rdijcsomStatement(from, to));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Díjcsomag tábla");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), periodTitle(title, from, to),
                  ListHeader::styleA(),
                  {{20, QStringLiteral("Megnevezés")},
                   {100, QStringLiteral("Összeg"), Align::Right},
                   {140, QStringLiteral("N Összeg"), Align::Right},
                   {180, QStringLiteral("Áfa"), Align::Right},
                   {200, QStringLiteral("Tételszám"), Align::Right}});
    StatSheet &sheet = out.sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Megnevezés"), QStringLiteral("Összeg"),
                   QStringLiteral("N Összeg"), QStringLiteral("Áfa"), QStringLiteral("Tételszám")};
    OrderedSums perName;
    page.start();
    double total = 0;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        QString name = row.str(QStringLiteral("Cikknev")).trimmed();
        // Lines without a product have no name through the LEFT JOIN, so they all print under the
        // same fixed name and merge in perName.
        if (name.isEmpty()) name = QStringLiteral("TELEFON"); // no product: telephone traffic
        const double gross = row.num(QStringLiteral("Szlaft"));
        // Here net is not rounded and is printed with plain, unlike the rounded nets of the other
        // lists.
        const double net = billing::NETTO(gross, int(row.num(QStringLiteral("Afakulcs"))));
        const double qty = row.num(QStringLiteral("Tetelszam"));
        page.text(20, name, f6);
        page.text(100, plain(gross), f6, Align::Right);
        page.text(140, plain(net), f6, Align::Right);
        page.text(180, plain(gross - net), f6, Align::Right);
        page.text(200, plain(qty), f6, Align::Right);
        page.advance();
        total += gross;
        sheet.rows.append({name, gross, net, gross - net, qty});
        // Rows with the same name but a different rate land in one chart bar.
        perName.add(name, {net, gross, qty});
        run.step(++out.rows, r.rowCount());
    }
    page.rule(20, 200);
    // Only the gross total is printed; net, VAT and count have no total line.
    page.textBelow(2, 100, QStringLiteral("Összesen: ") + grouped(total), f7, Align::Right);
    chartFrom(sheet, perName, QStringLiteral("Bruttó összeg díjcsomagonként"));
    return out;
}

// RFOGYSTAT --------------------------------------------------------------------------------

QString rfogystatStatement(PeriodBy by, const QDate &from, const QDate &to) {
    // Performance filters on the sztelj column, and any other choice on the issue date column
    // datum.
    const QString col =
        by == PeriodBy::Performance ? QStringLiteral("sztelj") : QStringLiteral("datum");
    // Both ledgers' lines are taken whole (UNION ALL) and summed afterwards, per VAT rate of
    // the line, so equal lines of the two tables both count and net follows each rate.
    const QString part = QStringLiteral(
        "SELECT c.name AS Varos, s.tipus AS Tipus, p.csoport AS Csoport, i.afa AS CikkAfa, "
        "i.db * i.ft AS Szlaft, i.db AS Tetelszam FROM %1 i "
        "LEFT JOIN products p ON p.id = i.product_id LEFT JOIN subs s ON s.id = i.sub_id "
        "LEFT JOIN provlocations l ON l.id = i.provlocation_id "
        "LEFT JOIN cities c ON c.id = l.city_id "
        "WHERE %2 AND i.%3 >= %4 AND i.%3 <= %5");
    // The same part is filled in twice, differing only in the table, so both halves have identical
    // columns for the UNION ALL.
    const QString a = sqlf(part, {QStringLiteral("invoices_archive"), invoiceLineCondition(), col,
                                  sqlDate(from), sqlDate(to)});
    const QString b = sqlf(part, {QStringLiteral("invoices"), invoiceLineCondition(), col,
                                  sqlDate(from), sqlDate(to)});
    // The ORDER BY puts rows of the same town, type and group next to each other, differing only
    // in CikkAfa. RFOGYSTAT depends on this order to merge them.
    return QStringLiteral("SELECT Varos, Tipus, Csoport, CikkAfa, SUM(Szlaft) AS Szlaft, "
                          "SUM(Tetelszam) AS Tetelszam FROM (") +
           a + QStringLiteral(" UNION ALL ") + b +
           QStringLiteral(") x GROUP BY Varos, Tipus, Csoport, CikkAfa "
                          "ORDER BY Varos, Tipus, Csoport, CikkAfa");
}

std::optional<ReportOutput> RFOGYSTAT(Context &ctx, const RunInfo &run, PeriodBy by,
                                      const QDate &from, const QDate &to) {
    Result r = SQL(ctx, rfogystatStatement(by, from, to));
    if (r.error()) return std::nullopt;
    // The fallback for group 0 or no product is the fourth CIKKCSOP entry. If the list is shorter,
    // it is an empty string.
    const QStringList &groups = ctx.st.CIKKCSOP;
    // Rows of the same town, type and group (one per VAT rate in the result) print as one.
    struct Line {
        QString town, type, group;
        Sums s;
    };
    QList<Line> lines;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        Line l{row.str(QStringLiteral("Varos")).trimmed(),
               row.str(QStringLiteral("Tipus")).trimmed(),
               groupName(groups, row.value(QStringLiteral("Csoport")), groups.value(3)),
               {}};
        const double gross = row.num(QStringLiteral("Szlaft"));
        // Net is rounded per VAT-rate row before the rows are merged. Gross 1050 at 5% and 1270 at
        // 27% each give net 1000, so the merged line has net 2000 and gross 2320.
        l.s = {netForints(gross, int(row.num(QStringLiteral("CikkAfa")))), gross,
               row.num(QStringLiteral("Tetelszam"))};
        // Only the immediately preceding line is compared. Lines of the same key that are not
        // adjacent would stay separate, which the statement's ORDER BY prevents.
        if (!lines.isEmpty() && lines.last().town == l.town && lines.last().type == l.type &&
            lines.last().group == l.group)
            lines.last().s.add(l.s);
        else
            lines << l;
    }

    const QString title = QStringLiteral("Fogyasztási statisztika");
    const QString fullTitle =
        title +
        (by == PeriodBy::Performance ? QStringLiteral(" teljesítés") : QStringLiteral(" számla")) +
        QStringLiteral(" kelte szerint. Időszak: ") + periodText(from, to);
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), fullTitle, ListHeader::styleA(),
                  {{20, QStringLiteral("Megnevezés")},
                   {140, QStringLiteral("N Összeg"), Align::Right},
                   {160, QStringLiteral("Áfa Összeg"), Align::Right},
                   {180, QStringLiteral("B Összeg"), Align::Right},
                   {200, QStringLiteral("Tételszám"), Align::Right}});
    StatSheet &sheet = out.sheet;
    sheet.title = fullTitle;
    sheet.heads = {QStringLiteral("Település"),     QStringLiteral("Típus"),
                   QStringLiteral("Termékcsoport"), QStringLiteral("N Összeg"),
                   QStringLiteral("Áfa Összeg"),    QStringLiteral("B Összeg"),
                   QStringLiteral("Tételszám")};
    OrderedSums perGroup;
    Sums town, grand;
    // Prints the finished town's rule, label and sums. Callers reset town afterwards, so this must
    // run before the first line of the next town is added.
    auto townSubtotal = [&](const QString &name) {
        page.rule(80, 200);
        page.advance();
        page.text(80, name + QStringLiteral(" ÖSSZESEN:"), f7);
        sumsRow(page, town, f7);
        page.advance();
    };
    page.start();
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        // A town change closes the previous town's block before the new town's first line is
        // printed.
        if (i > 0 && l.town != lines.at(i - 1).town) {
            townSubtotal(lines.at(i - 1).town);
            page.advance();
            town = {};
        }
        page.text(20, l.town + QLatin1Char(' ') + l.type + QLatin1Char(' ') + l.group, f6);
        // The figures of a data line use f7 while its name uses f6.
        sumsRow(page, l.s, f7);
        page.advance();
        town.add(l.s);
        grand.add(l.s);
        perGroup.add(l.group, l.s);
        sheet.rows.append(
            {l.town, l.type, l.group, l.s.net, l.s.gross - l.s.net, l.s.gross, l.s.count});
        run.step(++out.rows, int(lines.size()));
    }
    // With no lines no town subtotal is printed, but the grand total and the group block still
    // follow with zero sums.
    if (!lines.isEmpty()) townSubtotal(lines.last().town);
    page.advance();
    page.advance();
    page.rule(80, 200);
    page.textBelow(2, 80, QStringLiteral("MINDÖSSZESEN:"), f7);
    sumsRow(page, grand, f7, 2);
    page.advance();
    page.advance();
    page.rule(20, 200);
    page.down(2);
    // The group block lists every product group over all towns in order of first appearance, then
    // its own total.
    namedSumsRows(page, perGroup, perGroup.names());
    page.text(120, QStringLiteral("Mindösszesen:"), f7, Align::Right);
    sumsRow(page, perGroup.total(), f7);
    chartFrom(sheet, perGroup, QStringLiteral("Bruttó összeg termékcsoportonként"));
    return out;
}

// RDIJCSFALU -------------------------------------------------------------------------------

QString rdijcsfaluStatement(const QList<int> &groups) {
    // Each group position is written as an integer literal and joined into the IN list.
    QStringList in;
    for (int g : groups)
        in << sqlInt(g);
    // A tariff item's amount is its quantity times its unit price (its own, or the product's).
    return sqlf(
        QStringLiteral("SELECT c.name AS Varos, p.nev AS Termek, MAX(p.csoport) AS Csoport, "
                       "SUM(r.db) AS Db, SUM(IFNULL(r.db, 1) * IF(IFNULL(r.eft, 0) <> 0, r.eft, "
                       "IFNULL(p.ft, 0))) AS Dijft, MAX(p.afa) AS Afa FROM rates r "
                       "LEFT JOIN subs s ON s.id = r.sub_id "
                       "LEFT JOIN provlocations l ON l.id = r.provlocation_id "
                       "LEFT JOIN cities c ON c.id = l.city_id "
                       "LEFT JOIN products p ON p.id = r.product_id "
                       "WHERE %1 AND s.aktiv = 'A' AND p.csoport IN (%2) "
                       "GROUP BY c.name, p.nev ORDER BY c.name, p.nev"),
        {currentRateCondition(), in.join(QStringLiteral(", "))});
}

std::optional<ReportOutput> RDIJCSFALU(Context &ctx, const RunInfo &run, const QList<int> &groups,
                                       const QDate &from, const QDate &to) {
    Result r = SQL(ctx, rdijcsfaluStatement(groups));
    if (r.error()) return std::nullopt;
    const QStringList &names = ctx.st.CIKKCSOP;
    const QString title = QStringLiteral("Településenkénti díjcsomagok");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), periodTitle(title, from, to),
                  ListHeader::styleA(),
                  {{20, QStringLiteral("Település")},
                   {70, QStringLiteral("Csomag")},
                   {140, QStringLiteral("Nettó Ft"), Align::Right},
                   {160, QStringLiteral("Áfa Ft"), Align::Right},
                   {180, QStringLiteral("Bruttó Ft"), Align::Right},
                   {200, QStringLiteral("Tételszám"), Align::Right}},
                  {40, 5, 275});
    StatSheet &sheet = out.sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Település"), QStringLiteral("Csoport"),
                   QStringLiteral("Csomag"),    QStringLiteral("Nettó Ft"),
                   QStringLiteral("Áfa Ft"),    QStringLiteral("Bruttó Ft"),
                   QStringLiteral("Tételszám")};
    // townSums holds per-group sums for the current town only and is cleared at each town change.
    // listSums holds per-group sums over the whole list, and productSums holds per-product sums
    // over the whole list.
    OrderedSums townSums, listSums, productSums;
    // Prints the current town's groups in first-appearance order, then the town total. It must run
    // before townSums is cleared.
    auto townBlock = [&] {
        page.rule(20, 200);
        page.down(2);
        namedSumsRows(page, townSums, townSums.names());
        page.text(120, QStringLiteral("Összesen:"), f7, Align::Right);
        sumsRow(page, townSums.total(), f7);
        page.advance();
    };
    page.start();
    QString prevTown;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString townName = row.str(QStringLiteral("Varos")).trimmed();
        // Rows arrive ordered by town, so a name change means the previous town is complete.
        if (i > 1 && townName != prevTown) {
            townBlock();
            townSums.clear();
            page.advance();
        }
        prevTown = townName;
        const QString group = groupName(names, row.value(QStringLiteral("Csoport")));
        const QString product = row.str(QStringLiteral("Termek")).trimmed();
        const double gross = row.num(QStringLiteral("Dijft"));
        // Net uses the product's highest VAT rate from the group row and is rounded to whole
        // forints.
        const double net = netForints(gross, int(row.num(QStringLiteral("Afa"))));
        const double db = row.num(QStringLiteral("Db"));
        page.text(20, townName, f6);
        page.text(70, group + QLatin1Char(' ') + product, f6);
        page.text(140, plain(net), f6, Align::Right);
        page.text(160, plain(gross - net), f6, Align::Right);
        page.text(180, plain(gross), f6, Align::Right);
        page.text(200, plain(db), f6, Align::Right);
        page.advance();
        const Sums s{net, gross, db};
        townSums.add(group, s);
        listSums.add(group, s);
        productSums.add(product, s);
        sheet.rows.append({townName, group, product, net, gross - net, gross, db});
        run.step(++out.rows, r.rowCount());
    }
    // The last town's block is printed only when there were rows; an empty result goes straight to
    // the list totals.
    if (r.rowCount() > 0) townBlock();
    page.rule(20, 200);
    page.down(2);
    namedSumsRows(page, listSums, listSums.names());
    page.text(120, QStringLiteral("Mindösszesen:"), f7, Align::Right);
    sumsRow(page, listSums.total(), f7);
    page.advance();
    page.advance();
    // The product block comes last, in alphabetical order and without a total line.
    namedSumsRows(page, productSums, productSums.sortedNames());
    // The chart shows the whole list's gross per group, not per town.
    chartFrom(sheet, listSums, QStringLiteral("Bruttó díj termékcsoportonként"));
    return out;
}

} // namespace ktv::reports
