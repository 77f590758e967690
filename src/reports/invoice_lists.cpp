/*
 * Builds three invoice lists: all invoices of a period, the unprinted ones, and the active
 * subscribers who got none. invoiceRows writes one grouped SELECT with a {T} table placeholder,
 * and ordered passes it to bothLedgers and sorts the combined rows. invoiceList draws such a
 * result on a ListPage, fills the StatSheet and can collect per-rate VAT sums for a closing table.
 * RSZLALISTA and RSZLANONYOMTATVA take that path; RNINCSSZLA builds a NOT EXISTS statement over
 * both invoice tables and draws only names and addresses.
 */
#include "reports/invoice_lists.h"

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
using print::Align;

namespace {

const print::Font f6 = listFont(6), f7 = listFont(7);

// The columns of one invoice row of a ledger ({T}), grouped by `groupBy`.
QString invoiceRows(const QString &where, const QString &groupBy) {
    // Only lines with jel 'S' are grouped. nev falls back to the subscriber's name when the
    // invoice name is NULL or empty, and storno is 1 when any line has storno 'F'. netto turns
    // each line's gross back into net and rounds only the group sum: 2 × 635 at 27% gives 1270 /
    // 127 · 100 = 1000.
    return QStringLiteral(
               "SELECT i.biz AS biz, MAX(i.sztelj) AS sztelj, MAX(i.datum) AS datum, "
               "IFNULL(NULLIF(MAX(i.nev), ''), MAX(s.name)) AS nev, MAX(i.fizmod) AS fizmod, "
               "MAX(i.tipus) AS tipus, MAX(IF(IFNULL(i.storno, ' ') = 'F', 1, 0)) AS storno, "
               "MAX(i.afa) AS afa, SUM(i.db * i.ft) AS brutto, "
               "ROUND(SUM(i.db * i.ft / (100 + IFNULL(i.afa, 0)) * 100)) AS netto "
               "FROM {T} i LEFT JOIN subs s ON s.id = i.sub_id WHERE i.jel = 'S' AND ") +
           where + QStringLiteral(" GROUP BY ") + groupBy;
}

QString ordered(const QString &inner) {
    // The numeric cast puts "9" before "10"; the text sort orders numbers with equal cast values,
    // and afa orders the rate rows of one invoice.
    return QStringLiteral("SELECT * FROM (") + bothLedgers(inner) +
           QStringLiteral(") x ORDER BY CAST(biz AS UNSIGNED), biz, afa");
}

// Both ends are inclusive. col is inserted as it stands, so it must be a column expression written
// in this file.
QString period(const QString &col, const QDate &from, const QDate &to) {
    return sqlf(QStringLiteral("%1 >= %2 AND %1 <= %3"), {col, sqlDate(from), sqlDate(to)});
}

struct RateSums {
    double net = 0, gross = 0;
};

// The rows of an invoice list and its closing count line; the per-rate sums of the live rows
// in order of first appearance.
ReportOutput invoiceList(const RunInfo &run, const QString &title, const Result &r,
                         QList<QPair<int, RateSums>> *perRate) {
    // Shared by both invoice lists. The caller's statement decides whether a row is an invoice or
    // an invoice-and-rate pair.
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(
        out.job, run.progName, DATETIME(run.now), title, ListHeader::styleA(),
        {{20, QStringLiteral("Számlaszám  Teljesítve   Számla kelte    Ügyfél") +
                  QString(65, QLatin1Char(' ')) + QStringLiteral("Fizetési mód       Típus")},
         {160, QStringLiteral("Nettó"), Align::Right},
         {180, QStringLiteral("ÁFa"), Align::Right},
         {200, QStringLiteral("Bruttó"), Align::Right}});
    StatSheet &sheet = out.sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Számlaszám"),   QStringLiteral("Teljesítve"),
                   QStringLiteral("Számla kelte"), QStringLiteral("Ügyfél"),
                   QStringLiteral("Fizetési mód"), QStringLiteral("Típus"),
                   QStringLiteral("Nettó"),        QStringLiteral("ÁFA"),
                   QStringLiteral("Bruttó")};
    page.start();
    double net = 0, gross = 0;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        // Storno rows are printed as "STORNO" and go into the sheet, but they stay out of the
        // totals and the per-rate sums.
        const bool storno = row.integer(QStringLiteral("storno")) == 1;
        const QString type = storno ? QStringLiteral("STORNO") : row.str(QStringLiteral("tipus"));
        const double g = row.num(QStringLiteral("brutto")), n = row.num(QStringLiteral("netto"));
        const QString telj = dottedDate(row.date(QStringLiteral("sztelj")));
        const QString kelt = dottedDate(row.date(QStringLiteral("datum")));
        const QString name = row.str(QStringLiteral("nev")).trimmed();
        const QString mode = row.str(QStringLiteral("fizmod")).trimmed();
        page.text(20, row.str(QStringLiteral("biz")), f7);
        page.text(35, telj, f7);
        page.text(50, kelt, f7);
        page.text(65, name, f6);
        page.text(120, mode, f6);
        page.text(135, type, f7);
        page.text(160, grouped(n), f7, Align::Right);
        // The VAT column is gross minus net, both taken from the statement.
        page.text(180, grouped(g - n), f7, Align::Right);
        page.text(200, grouped(g), f7, Align::Right);
        page.advance();
        sheet.rows.append(
            {row.str(QStringLiteral("biz")), telj, kelt, name, mode, type, n, g - n, g});
        if (!storno) {
            net += n;
            gross += g;
            if (perRate) {
                const int rate = int(row.integer(QStringLiteral("afa")));
                auto it = std::find_if(perRate->begin(), perRate->end(),
                                       [rate](const auto &p) { return p.first == rate; });
                // A linear search, with new rates added at the end, keeps the table in
                // first-appearance order (27, then 5, then 18 as met).
                if (it == perRate->end()) it = perRate->insert(perRate->end(), {rate, {}});
                it->second.net += n;
                it->second.gross += g;
            }
        }
        // out.rows counts storno rows too, so the "db számla" count can exceed the number of
        // summed rows.
        run.step(++out.rows, r.rowCount());
    }
    page.rule(140, 200);
    page.textBelow(2, 120, QString::number(out.rows) + QStringLiteral(" db számla"), f7,
                   Align::Right);
    page.textBelow(2, 160, QStringLiteral("ÖSSZESEN: ") + grouped(net), f7, Align::Right);
    page.textBelow(2, 180, grouped(gross - net), f7, Align::Right);
    page.textBelow(2, 200, grouped(gross), f7, Align::Right);
    if (perRate) {
        page.advance();
        page.text(20, QStringLiteral("Kulcs"), f7);
        page.text(55, QStringLiteral("Bruttó"), f7, Align::Right);
        page.text(70, QStringLiteral("Nettó"), f7, Align::Right);
        page.text(85, QStringLiteral("ÁFA számlán"), f6, Align::Right);
        page.text(100, QStringLiteral("ÁFA ker."), f6, Align::Right);
        page.text(125, QStringLiteral("ÁFA ker. különbözet"), f6, Align::Right);
        page.advance();
        page.rule(20, 125);
        page.advance();
        for (const auto &[rate, s] : *perRate) {
            // The VAT recomputed from the gross total of the rate, against the sum of the
            // invoices' rounded VAT.
            const double recomputed = s.gross - s.gross / (100.0 + rate) * 100.0;
            page.text(20, QString::number(rate) + QStringLiteral("%-os ÁFA:"), f7);
            page.text(55, grouped(s.gross), f7, Align::Right);
            page.text(70, grouped(s.net), f7, Align::Right);
            page.text(85, grouped(s.gross - s.net), f7, Align::Right);
            // Rounded to two decimals only for printing; the difference below uses the unrounded
            // value.
            page.text(100, grouped(std::round(recomputed * 100) / 100), f7, Align::Right);
            // A positive result means the recomputed VAT exceeds the VAT summed from the invoices.
            page.text(125, grouped(std::round((recomputed - (s.gross - s.net)) * 100) / 100), f7,
                      Align::Right);
            page.advance();
        }
        page.text(20,
                  QStringLiteral("A program a számla végösszegét kerekíti egészre, ezért az Áfa "
                                 "alap és az Áfa összege kerekített értéket tartalmaz!"),
                  f6);
    }
    return out;
}

} // namespace

QString rszlalistaStatement(PeriodBy by, const QDate &from, const QDate &to) {
    const QString col =
        by == PeriodBy::Performance ? QStringLiteral("i.sztelj") : QStringLiteral("i.datum");
    // Grouping by biz and afa gives one row per invoice and rate, so an invoice with two rates
    // prints twice and each part feeds its own rate's sums.
    return ordered(invoiceRows(period(col, from, to), QStringLiteral("i.biz, i.afa")));
}

std::optional<ReportOutput> RSZLALISTA(Context &ctx, const RunInfo &run, PeriodBy by,
                                       const QDate &from, const QDate &to) {
    Result r = SQL(ctx, rszlalistaStatement(by, from, to));
    if (r.error()) return std::nullopt;
    const QString title =
        QStringLiteral("Számlák") +
        (by == PeriodBy::Performance ? QStringLiteral(" teljesítés") : QStringLiteral(" számla")) +
        QStringLiteral(" kelte szerint. Időszak: ") + periodText(from, to);
    // Filled by invoiceList only to print the rate table; it is not kept afterwards.
    QList<QPair<int, RateSums>> perRate;
    ReportOutput out = invoiceList(run, title, r, &perRate);
    out.job.setName(QStringLiteral("Számlák listája"));
    return out;
}

QString rszlanonyomtatvaStatement(const QDate &from, const QDate &to) {
    // Grouping by biz alone gives one row per invoice, showing the highest rate. A NULL nyomtatva
    // counts as not printed.
    return ordered(invoiceRows(period(QStringLiteral("i.datum"), from, to) +
                                   QStringLiteral(" AND IFNULL(i.nyomtatva, 0) = 0"),
                               QStringLiteral("i.biz")));
}

std::optional<ReportOutput> RSZLANONYOMTATVA(Context &ctx, const RunInfo &run, const QDate &from,
                                             const QDate &to) {
    Result r = SQL(ctx, rszlanonyomtatvaStatement(from, to));
    if (r.error()) return std::nullopt;
    ReportOutput out = invoiceList(
        run, QStringLiteral("Nem nyomtatott számlák Időszak: ") + periodText(from, to), r, nullptr);
    out.job.setName(QStringLiteral("Ki nem nyomtatott számlák listája"));
    return out;
}

QString rnincsszlaStatement(const SubscriberFilter &f, const QDate &from, const QDate &to) {
    // The caller's state choice is overridden, so only active subscribers are checked.
    SubscriberFilter active = f;
    active.states = {QStringLiteral("A")};
    // {T} is replaced with copies, once per table. A subscriber is listed only when neither
    // invoices nor invoices_archive has an 'S' line dated within the range.
    const QString invoiced = QStringLiteral("SELECT 1 FROM {T} i WHERE i.sub_id = s.id AND "
                                            "i.jel = 'S' AND ") +
                             period(QStringLiteral("i.datum"), from, to);
    return QStringLiteral("SELECT s.id, s.name, c.name AS varos, st.name AS utca, s.hsz FROM subs "
                          "s LEFT JOIN cities c ON c.id = s.city_id LEFT JOIN streets st ON "
                          "st.id = s.street_id WHERE ") +
           subscriberConditions(active) + QStringLiteral(" AND NOT EXISTS (") +
           QString(invoiced).replace(QStringLiteral("{T}"), QStringLiteral("invoices")) +
           QStringLiteral(") AND NOT EXISTS (") +
           QString(invoiced).replace(QStringLiteral("{T}"), QStringLiteral("invoices_archive")) +
           QStringLiteral(") ORDER BY s.name, s.id");
}

std::optional<ReportOutput> RNINCSSZLA(Context &ctx, const RunInfo &run, const SubscriberFilter &f,
                                       const QDate &from, const QDate &to) {
    Result r = SQL(ctx, rnincsszlaStatement(f, from, to));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Nem készült számla");
    ReportOutput out{print::PageJob(QStringLiteral("Kinek nem készült számla")), 0, {}};
    ListHeader h = ListHeader::styleA();
    h.pageLabel = QStringLiteral("Lapszám: ");
    ListPage page(out.job, run.progName, DATETIME(run.now), title, h,
                  {{20, QStringLiteral("Ügyfél")}, {100, QStringLiteral("Lakcím")}});
    out.sheet.title = title;
    out.sheet.heads = {QStringLiteral("Ügyfél"), QStringLiteral("Lakcím")};
    page.start();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString address = addressText(row, QStringLiteral(", "));
        page.text(20, row.str(QStringLiteral("name")).trimmed(), f7);
        page.text(100, address, f7);
        page.advance();
        out.sheet.rows.append({row.str(QStringLiteral("name")).trimmed(), address});
        run.step(++out.rows, r.rowCount());
    }
    // The closing count is the number of subscribers listed.
    page.rule(20, 50);
    page.textBelow(
        2, 20, QStringLiteral("ÖSSZESEN: ") + QString::number(out.rows) + QStringLiteral(" Ügyfél"),
        f7);
    return out;
}

} // namespace ktv::reports
