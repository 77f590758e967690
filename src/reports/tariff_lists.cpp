/*
 * Builds four printed lists from SQL queries. Each report function runs the statement that its
 * matching ...Statement function composes and returns nullopt if the query fails. Otherwise it
 * lays the rows out in fixed columns on a ListPage and ends with a rule and a totals line. Each
 * one fills a ReportOutput whose rows counter drives run.step progress, and RPROGCSOM also fills
 * the statistics sheet and chart. subscriberConditions supplies the WHERE fragment shared by the
 * subscriber-filtered reports. RUGYFDIJCSOM alone runs a second query, collecting the fee lines of
 * all selected subscribers before it prints.
 */
#include "reports/tariff_lists.h"

#include "billing/collection.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"

namespace ktv::reports {

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using documents::plain;
using print::Align;

namespace {

// Two list fonts shared by all four reports: size 6 for the row text of RDIJLEJAR and RSZOLGVAL,
// and size 7 for the RPROGCSOM and RUGYFDIJCSOM rows and the total lines.
const print::Font f6 = listFont(6), f7 = listFont(7);

} // namespace

// Each non-empty filter adds one condition, and all are joined with AND. The state condition is
// always added, so the result is never empty and can follow WHERE directly. Example: type X, town
// empty and states A, S give the type condition AND s.aktiv IN (the two quoted codes).
QString subscriberConditions(const SubscriberFilter &f) {
    QStringList parts;
    if (!f.type.isEmpty()) parts << QStringLiteral("s.tipus = ") + sqlStr(f.type);
    // The town goes to LIKE as typed, so % or _ in it act as wildcards.
    if (!f.town.isEmpty()) parts << QStringLiteral("c.name LIKE ") + sqlStr(f.town);
    QStringList codes;
    for (const QString &code : f.states)
        codes << sqlStr(code);
    // No state ticked selects nobody: an empty list rather than a broken statement.
    parts << (codes.isEmpty() ? QStringLiteral("1 = 0")
                              : QStringLiteral("s.aktiv IN (") + codes.join(QStringLiteral(", ")) +
                                    QLatin1Char(')'));
    return parts.join(QStringLiteral(" AND "));
}

// RDIJLEJAR --------------------------------------------------------------------------------

QString rdijlejarStatement(const QDate &from, const QDate &to) {
    // Rows are service locations with a rate ending between from and to, both ends included. The
    // subscriber, town, street and product joins are LEFT joins, so a location missing any of them
    // still lists, with empty text there. Sorted by town, street, then house number.
    return sqlf(
        QStringLiteral("SELECT s.id AS sub_id, s.name AS name, s.aktiv AS aktiv, c.name AS varos, "
                       "st.name AS utca, l.hsz AS hsz, p.nev AS termek, r.lej AS lej "
                       "FROM provlocations l LEFT JOIN subs s ON s.id = l.sub_id "
                       "LEFT JOIN cities c ON c.id = l.city_id "
                       "LEFT JOIN streets st ON st.id = l.street_id "
                       "JOIN rates r ON r.provlocation_id = l.id "
                       "LEFT JOIN products p ON p.id = r.product_id "
                       "WHERE r.lej >= %1 AND r.lej <= %2 ORDER BY c.name, st.name, l.hsz"),
        {sqlDate(from), sqlDate(to)});
}

std::optional<ReportOutput> RDIJLEJAR(Context &ctx, const RunInfo &run, const QDate &from,
                                      const QDate &to) {
    // On a failed query no page job is built.
    Result r = SQL(ctx, rdijlejarStatement(from, to));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Lejáró díjtételek");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now),
                  title + QStringLiteral(" Időszak: ") + periodText(from, to), ListHeader::styleA(),
                  {{20, QStringLiteral("Ügyfél")},
                   {130, QStringLiteral("[Akt] Díjcsomag")},
                   {180, QStringLiteral("Lejár")}});
    page.start();
    // Result rows are numbered from 1, so the loop runs up to and including rowCount.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        // The id is right-aligned at 25, ending just before the name at 30, and uses listFont(6,
        // true) rather than f6.
        page.text(25, ANY2STR(row.value(QStringLiteral("sub_id"))), listFont(6, true),
                  Align::Right);
        page.text(30, row.str(QStringLiteral("name")).trimmed(), f6);
        page.text(80, addressText(row, QStringLiteral(", ")), f6);
        page.text(130,
                  QStringLiteral("[ ") + row.str(QStringLiteral("aktiv")).trimmed() +
                      QStringLiteral(" ] ") + row.str(QStringLiteral("termek")).trimmed(),
                  f6);
        page.text(180, dottedDate(row.date(QStringLiteral("lej"))), f6);
        page.advance();
        // Progress is the number of rows done against the total: with 40 rows the last call is
        // step(40, 40).
        run.step(++out.rows, r.rowCount());
    }
    page.rule(140, 200);
    // The count is placed 2 below the rule, right-aligned at 120.
    page.textBelow(2, 120, grouped(out.rows) + QStringLiteral(" db csomag"), f7, Align::Right);
    return out;
}

// RPROGCSOM --------------------------------------------------------------------------------

QString rprogcsomStatement(const SubscriberFilter &f) {
    // Gives one row per product name with two conditional sums of r.db: the quantity held by
    // subscribers in state A and in state S. Subscribers in other selected states (M by default)
    // add to neither column, but their products still appear with zeros. Rates are inner-joined to
    // their subscriber, so a rate without a subscriber is dropped.
    return sqlf(
        QStringLiteral("SELECT p.nev AS CsomNev, SUM(IF(s.aktiv = 'A', r.db, 0)) AS Aktiv, "
                       "SUM(IF(s.aktiv = 'S', r.db, 0)) AS Szunetel FROM rates r "
                       "LEFT JOIN products p ON p.id = r.product_id "
                       "JOIN subs s ON s.id = r.sub_id LEFT JOIN cities c ON c.id = s.city_id "
                       "WHERE %1 AND %2 GROUP BY p.nev ORDER BY p.nev"),
        {currentRateCondition(), subscriberConditions(f)});
}

std::optional<ReportOutput> RPROGCSOM(Context &ctx, const RunInfo &run, const SubscriberFilter &f) {
    Result r = SQL(ctx, rprogcsomStatement(f));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Program csomagok");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListHeader h = ListHeader::styleB();
    // Uses styleB with the date set in the size-7 body font.
    h.dateFont = f7;
    ListPage page(out.job, run.progName, DATETIME(run.now), title, h,
                  {{20, QStringLiteral("Programcsomag")},
                   {100, QStringLiteral("Aktív"), Align::Right},
                   {150, QStringLiteral("Szünetel"), Align::Right}});
    // The sheet gets the same three values per product as the page, while the chart gets only the
    // active quantity.
    StatSheet &sheet = out.sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Programcsomag"), QStringLiteral("Aktív"),
                   QStringLiteral("Szünetel")};
    sheet.chartTitle = QStringLiteral("Aktív díjtételek csomagonként");
    page.start();
    double active = 0, paused = 0;
    // With a town filter, each printed product name is prefixed by the town pattern and a space.
    // The sheet and chart keep the bare name.
    const QString prefix = f.town.isEmpty() ? QString() : f.town + QLatin1Char(' ');
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString name = row.str(QStringLiteral("CsomNev")).trimmed();
        // IF(..., r.db, 0) makes a column 0 rather than null when a product has rates in only the
        // other state.
        const double a = row.num(QStringLiteral("Aktiv")), s = row.num(QStringLiteral("Szunetel"));
        page.text(20, prefix + name, f7);
        page.text(100, grouped(a), f7, Align::Right);
        page.text(150, grouped(s), f7, Align::Right);
        page.advance();
        // Running sums for the ÖSSZESEN line, printed with plain() while the rows use grouped().
        active += a;
        paused += s;
        sheet.rows.append({name, a, s});
        sheet.chart.append({name, a});
        run.step(++out.rows, r.rowCount());
    }
    page.rule(20, 150);
    page.textBelow(2, 20, QStringLiteral("ÖSSZESEN: "), f7);
    page.textBelow(2, 100, plain(active), f7, Align::Right);
    page.textBelow(2, 150, plain(paused), f7, Align::Right);
    return out;
}

// RUGYFDIJCSOM -----------------------------------------------------------------------------

QString rugyfdijcsomStatement(const SubscriberFilter &f, const DebtorFilter &d) {
    // The balance of every selected subscriber in the same statement: opening amount + live
    // payments - live invoice lines, summed per subscriber once instead of per subscriber.
    const QString balance =
        d.onlyDebtors
            ? QStringLiteral(", IFNULL(s.nyitoft, 0) + IFNULL(b.befiz, 0) - IFNULL(b.szamla, 0) "
                             "AS egyenleg")
            : QString();
    const QString balanceJoin =
        d.onlyDebtors
            ? QStringLiteral(" LEFT JOIN (SELECT sub_id, SUM(IF(jel = 'S', db * ft, 0)) AS szamla, "
                             "SUM(IF(jel = 'B', ft, 0)) AS befiz FROM invoices WHERE jel IN "
                             "('S', 'B') AND IFNULL(storno, ' ') <> 'F' GROUP BY sub_id) b "
                             "ON b.sub_id = s.id")
            : QString();
    // House numbers are left-padded with blanks to ten characters, so string sorting puts 9 before
    // 12. The same padded expression is selected as hsz.
    const QString order = d.orderByAddress ? QStringLiteral("c.name, st.name, LPAD(s.hsz, 10, ' ')")
                                           : QStringLiteral("s.name");
    // %1 and %2 are empty unless onlyDebtors is set, so the plain listing has no egyenleg column.
    return sqlf(QStringLiteral("SELECT s.aktiv AS Status, s.id AS Pkod, s.name AS name, "
                               "c.name AS varos, st.name AS utca, LPAD(s.hsz, 10, ' ') AS hsz%1 "
                               "FROM subs s LEFT JOIN cities c ON c.id = s.city_id "
                               "LEFT JOIN streets st ON st.id = s.street_id%2 "
                               "WHERE %3 ORDER BY %4"),
                {balance, balanceJoin, subscriberConditions(f), order});
}

std::optional<ReportOutput> RUGYFDIJCSOM(Context &ctx, const RunInfo &run,
                                         const SubscriberFilter &f, const DebtorFilter &d) {
    Result r = SQL(ctx, rugyfdijcsomStatement(f, d));
    if (r.error()) return std::nullopt;
    // All ids are gathered first, so fee lines for the whole result come from one collectFees call
    // instead of one per subscriber.
    QList<qint64> ids;
    ids.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i)
        ids << r.row(i).integer(QStringLiteral("Pkod"));
    // The current fee lines of all of them in one statement.
    billing::LinesBySubscriber fees;
    // With no subscribers collectFees is skipped and fees stays empty. The page still prints, with
    // a total of 0.
    if (!ids.isEmpty()) {
        auto got = billing::collectFees(ctx, billing::CollectScope::subscribers(ids), false);
        // A failed fee collection abandons the whole report before anything is printed.
        if (!got) return std::nullopt;
        fees = std::move(*got);
    }
    const QString title = QStringLiteral("Előfizetők");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListHeader h = ListHeader::styleB();
    h.pageLabel = QStringLiteral("Lap: ");
    ListPage page(out.job, run.progName, DATETIME(run.now), title, h,
                  {{20, QStringLiteral("Ügyfél")},
                   {80, QStringLiteral("Lakcím")},
                   {150, QStringLiteral("Díjcsomag")}},
                  {40, 3, 270});
    page.start();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const qint64 id = row.integer(QStringLiteral("Pkod"));
        // A subscriber without current fee lines gets an empty list. That means no fee rows, and
        // under byMonths a monthly total of 0.
        const QList<billing::BillableLine> lines = fees.value(id);
        // Progress steps for every result row, including those the debtor check skips, while
        // out.rows counts only printed subscribers.
        run.step(i, r.rowCount());
        if (d.onlyDebtors) {
            const double balance = row.num(QStringLiteral("egyenleg"));
            double limit = d.over;
            if (d.byMonths) {
                qint64 monthly = 0; // 1/100000 forint
                for (const billing::BillableLine &l : lines)
                    monthly += l.gross();
                // gross() is in 1/100000 forint, so dividing by 100000 gives forints. Example:
                // over 2, with lines of 300000000 and 200000000 (3000 and 2000 Ft), gives a limit
                // of 2 × 5000 = 10000 Ft.
                limit = d.over * double(monthly) / 100000.0;
            }
            // Printed only when the balance is strictly below minus the limit. With a limit of
            // 10000, egyenleg -10000 is skipped and -10001 is printed.
            if (!(balance < -limit)) continue;
        }
        page.text(20, row.str(QStringLiteral("name")).trimmed(), f7);
        page.text(80, addressText(row, QStringLiteral(" ")), f7);
        // The first fee line shares the line of the name and address, and each further line goes
        // below it. The advance after the loop leaves a blank line between subscribers that have
        // fees; a subscriber without fees takes a single line.
        for (const billing::BillableLine &l : lines) {
            page.text(150, l.name, f7);
            page.advance();
        }
        page.advance();
        ++out.rows;
    }
    page.rule(20, 50);
    page.textBelow(
        2, 20, QStringLiteral("ÖSSZESEN: ") + QString::number(out.rows) + QStringLiteral(" Ügyfél"),
        f7);
    return out;
}

// RSZOLGVAL --------------------------------------------------------------------------------

QString rszolgvalStatement(const QStringList &products) {
    // Each product name is quoted separately. An empty list becomes IN (NULL), which matches no
    // row, instead of an invalid IN ().
    QStringList names;
    for (const QString &p : products)
        names << sqlStr(p);
    // Rates drive the query and are LEFT-joined to subscriber, location and product; the p.nev IN
    // filter then drops rates without a product. Sorted by subscriber name only, so one
    // subscriber's several products follow in no set order.
    return sqlf(
        QStringLiteral("SELECT s.id AS sub_id, s.name AS name, c.name AS varos, st.name AS utca, "
                       "l.hsz AS hsz, p.nev AS termek, r.db AS db FROM rates r "
                       "LEFT JOIN subs s ON s.id = r.sub_id "
                       "LEFT JOIN provlocations l ON l.id = r.provlocation_id "
                       "LEFT JOIN cities c ON c.id = l.city_id "
                       "LEFT JOIN streets st ON st.id = l.street_id "
                       "LEFT JOIN products p ON p.id = r.product_id "
                       "WHERE %1 AND p.nev IN (%2) ORDER BY s.name"),
        {currentRateCondition(),
         names.isEmpty() ? QStringLiteral("NULL") : names.join(QStringLiteral(", "))});
}

std::optional<ReportOutput> RSZOLGVAL(Context &ctx, const RunInfo &run,
                                      const QStringList &products) {
    Result r = SQL(ctx, rszolgvalStatement(products));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Adott szolgáltatást kik vesznek igénybe");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), title, ListHeader::styleA(),
                  {{20, QStringLiteral("ID")},
                   {40, QStringLiteral("Ügyfél")},
                   {80, QStringLiteral("Szolgáltatási hely")},
                   {160, QStringLiteral("Megnevezés")},
                   {200, QStringLiteral("Db"), Align::Right}});
    // Collects the quantities per product name; sortedNames() later lists them in the summary
    // block under the total.
    OrderedSums perProduct;
    double total = 0;
    page.start();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString product = row.str(QStringLiteral("termek")).trimmed();
        const double db = row.num(QStringLiteral("db"));
        page.text(20, grouped(row.num(QStringLiteral("sub_id"))), f6);
        page.text(40, row.str(QStringLiteral("name")).trimmed(), f6);
        page.text(80, addressText(row, QStringLiteral(", ")), f6);
        page.text(160, product, f6);
        page.text(200, plain(db), f6, Align::Right);
        page.advance();
        total += db;
        perProduct.add(product, {0, 0, db});
        run.step(++out.rows, r.rowCount());
    }
    // The rule and total sit under the product and quantity columns.
    page.rule(140, 200);
    // The total covers every product in the list.
    page.textBelow(2, 200, QStringLiteral("Csomag összesen: ") + grouped(total), f7, Align::Right);
    // The two advances leave a blank line between the total and the per-product summary.
    page.advance();
    page.advance();
    for (const QString &name : perProduct.sortedNames()) {
        page.text(140, name, f6);
        page.text(200, grouped(perProduct.at(name).count), f6, Align::Right);
        page.advance();
    }
    return out;
}

} // namespace ktv::reports
