/*
 * Builds the payment report from the filter window's choices. paymentCondition turns the ticked
 * type boxes and the date range into one WHERE clause. RBEFIZNEW then hands that clause to either
 * the summary report or the detail journal. Both run their statements over the live and the
 * archive ledger together through bothLedgers. The summary adds a bank deposit section read
 * straight from bank_deposits, and fills a spreadsheet alongside the printed pages. Any failed
 * statement ends the run with nullopt before anything is drawn for that report, so no partial
 * printout is returned.
 */
#include "reports/payment_reports.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"
#include "payments/bank_channels.h"

#include <QMap>

namespace ktv::reports {

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using documents::ListRows;
using print::Align;

// Built once on first use and shared by every caller. Each entry maps a window box name to the
// tipus value it selects. The single entry with an empty tipus is the catch-all box that
// paymentCondition treats separately.
const QList<PaymentTypeBox> &paymentTypeBoxes() {
    static const QList<PaymentTypeBox> boxes{
        {QStringLiteral("c1"), QStringLiteral("Pénztári befizetés"), QStringLiteral("PTAR")},
        {QStringLiteral("c2"), QStringLiteral("Díjbeszedői befizetés"), QStringLiteral("DÍJBES")},
        {QStringLiteral("c3"), QStringLiteral("Mohács és Vidéke Tksz"), QStringLiteral("MOHÁCS")},
        {QStringLiteral("c4"), QStringLiteral("Kerla és Vidéke Tksz"), QStringLiteral("KERLAI")},
        {QStringLiteral("c5"), QStringLiteral("Borotai Tksz"), QStringLiteral("BOROTA")},
        {QStringLiteral("c6"), QStringLiteral("Mecsekvidéke Tksz"), QStringLiteral("MECSEK")},
        {QStringLiteral("C7"), QStringLiteral("Behajthatatlan"), QStringLiteral("BEHAJT")},
        {QStringLiteral("C8"), QStringLiteral("Visszafizetés, utalás"), QStringLiteral("VISSZA")},
        {QStringLiteral("C9"), QStringLiteral("Bírósági végrehajtás"), QStringLiteral("BÍRÓSÁ")},
        {QStringLiteral("C10"), QStringLiteral("Jóváíró"), QStringLiteral("JOVAIR")},
        {QStringLiteral("C11"), QStringLiteral("Számla"), QStringLiteral("SZAMLA")},
        {QStringLiteral("C12"), QStringLiteral("UGIRO"), QStringLiteral("UGIRO")},
        {QStringLiteral("C13"), QStringLiteral("Behajt"), QStringLiteral("BEHAJT")},
        {QStringLiteral("C14"), QStringLiteral("Ticket"), QStringLiteral("TICKET")},
        {QStringLiteral("C15"), QStringLiteral("Zárás"), QStringLiteral("ZARAS")},
        {QStringLiteral("C16"), QStringLiteral("OTP"), QStringLiteral("OTP")},
        {QStringLiteral("C17"), QStringLiteral("UGIRO OTP"), QStringLiteral("UGROTP")},
        {QStringLiteral("C18"), QStringLiteral("Sárga csekk"), QStringLiteral("SCSEKK")},
        {kOtherPaymentsBox, QStringLiteral("Egyéb"), QString()},
    };
    return boxes;
}

QString paymentCondition(const PaymentFilter &f, const QString &a) {
    QStringList named, all;
    bool other = false;
    // Every box with a type goes into `all`, so the catch-all can exclude every named type whether
    // or not it is ticked. Only the ticked ones go into `named`.
    for (const PaymentTypeBox &b : paymentTypeBoxes()) {
        if (b.tipus.isEmpty()) {
            // Only one box has an empty type, so this assignment is made exactly once.
            other = f.boxes.contains(b.box);
            continue;
        }
        all << sqlStr(b.tipus);
        if (f.boxes.contains(b.box)) named << sqlStr(b.tipus);
    }
    QStringList parts;
    if (!named.isEmpty())
        parts << QStringLiteral("%1.tipus IN (%2)").arg(a, named.join(QLatin1Char(',')));
    // IFNULL keeps rows with a NULL type in the catch-all; a plain NOT IN would drop them.
    // Example: with boxes {c1, C19} the clause becomes "i.tipus IN ('PTAR') OR IFNULL(i.tipus, '')
    // NOT IN (every named type)".
    if (other)
        parts << QStringLiteral("IFNULL(%1.tipus, '') NOT IN (%2)")
                     .arg(a, all.join(QLatin1Char(',')));
    // No box ticked gives no clause at all. RBEFIZNEW relies on this empty string to refuse the
    // run.
    if (parts.isEmpty()) return {};
    // Both dates are inclusive, and only payment rows (jel 'B') are selected. The type
    // alternatives are bracketed so that the OR cannot escape the date and jel tests.
    return sqlf(QStringLiteral("%1.jel = 'B' AND %1.datum >= %2 AND %1.datum <= %3 AND (%4)"),
                {a, sqlDate(f.from), sqlDate(f.to), parts.join(QStringLiteral(" OR "))});
}

QString bankStatusText(const QString &status) {
    static const QMap<QString, QString> texts{
        {QStringLiteral("identified"), QStringLiteral("Azonosított befizetés")},
        {QStringLiteral("manual"), QStringLiteral("Kézzel azonosított")},
        {QStringLiteral("pause"), QStringLiteral("Várakoztatva (ismeretlen)")},
        {QStringLiteral("storno"), QStringLiteral("Sztornózott befizetés")},
        {QStringLiteral("etc"), QStringLiteral("Egyéb (pl.: kamat)")},
        {QStringLiteral("payment"), QStringLiteral("Kifizetés")},
        {QStringLiteral("already_payed_but_payin"), QStringLiteral("Befizetett dupla u.a. napra")},
        {QStringLiteral("already_payed_but_no"), QStringLiteral("NEM befizetett (dupla)")},
        {QStringLiteral("ugiro"), QStringLiteral("UGIRO")},
    };
    if (texts.contains(status)) return texts.value(status);
    // Direct-debit rejections arrive as "ugerror-" followed by the bank's answer code; mid(8)
    // skips exactly that prefix. Example: "ugerror-NO" gives the fixed no-answer text. Other codes
    // are looked up through ugiroAnswerText, and an unknown code falls through to the raw status.
    if (status.startsWith(QLatin1String("ugerror-"))) {
        const QString code = status.mid(8);
        if (code == QLatin1String("NO")) return QStringLiteral("NO Banktól nem érkezett válasz");
        const QString text = payments::ugiroAnswerText(code);
        if (!text.isEmpty()) return text;
    }
    return status;
}

namespace {

const print::Font f6 = listFont(6), f8 = listFont(8), f8b = listFont(8, true);

ListHeader header() {
    ListHeader h = ListHeader::styleA();
    h.titleFont = listFont(8, true);
    return h;
}
// Row layout passed to every page of both payment reports.
const ListRows kRows{40, 5, 280};

QString title(const PaymentFilter &f) {
    return QStringLiteral("Befizetések - ver:2.0 - ") + dottedDate(f.from) + QLatin1Char('-') +
           dottedDate(f.to);
}

struct SummaryRow {
    QString key, tipus;
    double amount = 0, rounding = 0;
    qint64 count = 0;
};

// Summary rows per `key` (a date text, or "" for the whole range) and type, both ledgers
// summed before grouping so that equal rows of the two tables both count.
std::optional<QList<SummaryRow>> summaryRows(Context &ctx, const QString &cond,
                                             const QString &keyExpr) {
    // {T} is left in place so that bothLedgers can make one copy of this SELECT per ledger table.
    // Cancelled lines (storno 'F') are dropped here, so they count in neither the sums nor the
    // counts.
    const QString inner = QStringLiteral("SELECT ") + keyExpr +
                          QStringLiteral(" AS k, i.tipus AS tipus, i.db * i.ft AS osszeg, "
                                         "IFNULL(i.kerekites, 0) AS ker FROM {T} i WHERE ") +
                          cond + QStringLiteral(" AND IFNULL(i.storno, ' ') <> 'F'");
    // Grouping happens outside the UNION ALL, so the same date and type from both ledgers merge
    // into one row. The count is the number of payment lines, not of distinct receipts.
    Result r = SQL(ctx, QStringLiteral("SELECT k, tipus, SUM(osszeg) AS osszeg, COUNT(*) AS db, "
                                       "SUM(ker) AS ker FROM (") +
                            bothLedgers(inner) +
                            QStringLiteral(") x GROUP BY k, tipus ORDER BY k, tipus"));
    if (r.error()) return std::nullopt;
    QList<SummaryRow> out;
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.str(QStringLiteral("k")), row.str(QStringLiteral("tipus")),
                    row.num(QStringLiteral("osszeg")), row.num(QStringLiteral("ker")),
                    row.integer(QStringLiteral("db"))});
    }
    return out;
}

struct BankRow {
    QString month, bank, status;
    double amount = 0, in = 0, out = 0;
    qint64 count = 0;
};

std::optional<QList<BankRow>> bankRows(Context &ctx, const PaymentFilter &f) {
    // Deposits are summed per month, bank channel and status. Incoming (amount >= 0) and outgoing
    // (negative) parts are summed separately for the closing totals. The two excluded statuses are
    // left out, while a NULL status is kept because IFNULL turns it into ''.
    Result r = SQL(
        ctx, sqlf(QStringLiteral(
                      "SELECT DATE_FORMAT(deposit_date, '%Y-%m') AS honap, bank_id, MAX(bank) AS "
                      "bank, status, SUM(amount) AS osszeg, COUNT(*) AS db, SUM(IF(amount >= 0, "
                      "amount, 0)) AS be, SUM(IF(amount < 0, amount, 0)) AS ki FROM bank_deposits "
                      "WHERE deposit_date >= %1 AND deposit_date <= %2 AND IFNULL(status, '') NOT "
                      "IN ('already_payed', 'new') GROUP BY honap, bank_id, status "
                      "ORDER BY honap, bank_id, status"),
                  {sqlDate(f.from), sqlDate(f.to)}));
    if (r.error()) return std::nullopt;
    QList<BankRow> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const payments::BankChannel *ch =
            payments::channelById(int(row.integer(QStringLiteral("bank_id"))));
        BankRow b;
        b.month = row.str(QStringLiteral("honap"));
        // The configured channel name is used when the id is known, otherwise the stored bank
        // name. Either way it is cut to six characters to fit the column.
        b.bank = (ch ? ch->name : row.str(QStringLiteral("bank")).trimmed()).left(6);
        b.status = bankStatusText(row.str(QStringLiteral("status")));
        b.amount = row.num(QStringLiteral("osszeg"));
        b.in = row.num(QStringLiteral("be"));
        b.out = row.num(QStringLiteral("ki"));
        b.count = row.integer(QStringLiteral("db"));
        out << b;
    }
    return out;
}

// One summary section: the rows, a rule, the count and the total. Returns the rows printed.
int summarySection(ListPage &page, const QList<SummaryRow> &rows, bool withKey) {
    double total = 0;
    qint64 count = 0;
    for (const SummaryRow &s : rows) {
        if (withKey) page.text(20, s.key, f8);
        page.text(50, s.tipus, f8);
        page.text(130, grouped(s.amount), f8, Align::Right);
        page.text(150, grouped(double(s.count)), f8, Align::Right);
        // A zero rounding leaves the cell blank instead of printing 0.
        if (s.rounding != 0) page.text(175, grouped(s.rounding), f8, Align::Right);
        page.advance();
        total += s.amount;
        count += s.count;
    }
    page.rule(20, 200);
    page.textBelow(2, 150, QString::number(count) + QStringLiteral(" db bizonylat"), f8,
                   Align::Right);
    page.textBelow(2, 200, QStringLiteral("ÖSSZESEN: ") + grouped(total), f8b, Align::Right);
    // The second advance leaves an empty line before whatever follows the section.
    page.advance();
    page.advance();
    return int(rows.size());
}

std::optional<ReportOutput> summaryReport(Context &ctx, const RunInfo &run, const PaymentFilter &f,
                                          const QString &cond) {
    // The key column decides the grouping of the first section: "2024-03" style months or
    // "2024.03.15" style days, which also sort correctly as text.
    const QString key = f.monthly ? QStringLiteral("DATE_FORMAT(i.datum, '%Y-%m')")
                                  : QStringLiteral("DATE_FORMAT(i.datum, '%Y.%m.%d')");
    const auto byDay = summaryRows(ctx, cond, key);
    if (!byDay) return std::nullopt;
    // A constant empty key collapses the grouping to type alone, giving the per-type totals of the
    // second section.
    const auto byType = summaryRows(ctx, cond, QStringLiteral("''"));
    if (!byType) return std::nullopt;
    // All three statements run before the page is set up, so a failure returns nullopt without a
    // half-built printout.
    const auto bank = bankRows(ctx, f);
    if (!bank) return std::nullopt;

    ReportOutput out{print::PageJob(title(f)), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), title(f), header(),
                  {{20, QStringLiteral("Dátum")},
                   {50, QStringLiteral("Típus")},
                   {130, QStringLiteral("Összeg"), Align::Right},
                   {150, QStringLiteral("Db"), Align::Right},
                   {175, QStringLiteral("Kerekítés"), Align::Right}},
                  kRows);
    page.start();
    // out.rows counts the printed rows of both summary sections and then every bank row.
    out.rows += summarySection(page, *byDay, true);
    run.step(1, 3);
    out.rows += summarySection(page, *byType, false);
    run.step(2, 3);

    for (double x = 20; x < 200; x += 4)
        page.rule(x, x + 2, 0.3); // the dashed rule above the bank section
    page.advance();
    page.text(20, QStringLiteral("Banki be-, kifizetések"), listFont(9, true));
    page.advance();
    const QStringList heads{QStringLiteral("Befiz.dátum"), QStringLiteral("Bank"),
                            QStringLiteral("Státusz"), QStringLiteral("Összesen"),
                            QStringLiteral("Tétel (db)")};
    const double xs[] = {20, 45, 65, 170, 195};
    for (int c = 0; c < 5; ++c)
        page.text(xs[c], heads.at(c), listFont(7, true), c >= 3 ? Align::Right : Align::Left);
    page.advance();
    // Outgoing amounts are negative, so in + outgoing below is the net movement. Example: 50 000
    // in and -8 000 out print "Összesen: 42 000".
    double in = 0, outgoing = 0;
    for (const BankRow &b : *bank) {
        page.text(20, b.month, f8);
        page.text(45, b.bank, f8);
        page.text(65, b.status, f8);
        page.text(170, grouped(b.amount), f8, Align::Right);
        page.text(195, grouped(double(b.count)), f8, Align::Right);
        page.advance();
        in += b.in;
        outgoing += b.out;
        ++out.rows;
    }
    page.rule(20, 200);
    page.advance();
    page.text(20, QStringLiteral("Befizetések: ") + grouped(in), f8);
    page.advance();
    page.text(20, QStringLiteral("Kifizetések: ") + grouped(outgoing), f8);
    page.advance();
    page.rule(20, 80);
    // Two short rules with a small gap form the double underline above the net total.
    page.down(0.8);
    page.rule(20, 80);
    page.advance();
    page.text(20, QStringLiteral("Összesen: ") + grouped(in + outgoing), f8b);
    run.step(3, 3);

    // The spreadsheet: the first section's rows, the totals per type, and the amounts per
    // day (or month) stacked by type.
    StatSheet &sheet = out.sheet;
    sheet.title = title(f);
    sheet.heads = {f.monthly ? QStringLiteral("Hónap") : QStringLiteral("Dátum"),
                   QStringLiteral("Típus"), QStringLiteral("Összeg"), QStringLiteral("Db"),
                   QStringLiteral("Kerekítés")};
    // Amounts are keyed by date (or month) and then type. QMap keeps the keys sorted, so the
    // series rows come out in date order.
    QMap<QString, QMap<QString, double>> matrix;
    for (const SummaryRow &s : *byDay) {
        sheet.rows.append({s.key, s.tipus, s.amount, double(s.count), s.rounding});
        matrix[s.key][s.tipus] += s.amount;
    }
    sheet.chartTitle = QStringLiteral("Befizetések típusonként");
    for (const SummaryRow &s : *byType) {
        sheet.chart.append({s.tipus, s.amount});
        // The series columns follow the per-type section, so every series row uses the same column
        // order.
        sheet.seriesNames << s.tipus;
    }
    sheet.seriesTitle = f.monthly ? QStringLiteral("Befizetések havonta, típusonként")
                                  : QStringLiteral("Befizetések naponta, típusonként");
    for (auto it = matrix.cbegin(); it != matrix.cend(); ++it) {
        QList<double> values;
        for (const QString &t : sheet.seriesNames)
            values << it.value().value(t);
        sheet.seriesRows.append({it.key(), values});
    }
    return out;
}

std::optional<ReportOutput> detailReport(Context &ctx, const RunInfo &run, const PaymentFilter &f,
                                         const QString &cond) {
    // The ledger's remark is used when it is not empty, otherwise the comment column. The LEFT
    // JOINs keep lines whose subscriber, town or street row is missing. Unlike the summary,
    // cancelled lines are not filtered out here: they are listed and marked below.
    const QString inner =
        QStringLiteral("SELECT i.biz, i.datum, i.tipus, IFNULL(i.storno, ' ') AS storno, "
                       "i.db * i.ft AS osszeg, IF(IFNULL(i.megj, '') <> '', i.megj, "
                       "i.comment) AS megj, s.name, c.name AS varos, st.name AS utca, "
                       "s.hsz FROM {T} i LEFT JOIN subs s ON s.id = i.sub_id "
                       "LEFT JOIN cities c ON c.id = s.city_id "
                       "LEFT JOIN streets st ON st.id = s.street_id WHERE ") +
        cond;
    // Receipt numbers are sorted numerically first, so "9" comes before "10". The text order then
    // breaks ties between equal numeric values.
    Result r = SQL(ctx, QStringLiteral("SELECT * FROM (") + bothLedgers(inner) +
                            QStringLiteral(") x ORDER BY datum, CAST(biz AS UNSIGNED), biz"));
    if (r.error()) return std::nullopt;
    ReportOutput out{print::PageJob(title(f)), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), title(f), header(),
                  {{20, QStringLiteral("Bizonylat")},
                   {38, QStringLiteral("Dátum")},
                   {58, QStringLiteral("Ügyfél")},
                   {125, QStringLiteral("Megjegyzés")},
                   {165, QStringLiteral("Tipus")},
                   {200, QStringLiteral("Összeg"), Align::Right}},
                  kRows);
    page.start();
    double dayTotal = 0, total = 0;
    qint64 dayCount = 0;
    QDate day;
    // Prints the footer of the finished day and starts a new page for the next one. Only live
    // lines raise dayCount, so a day whose every line is cancelled gets no footer and no page
    // break.
    auto closeDay = [&] {
        if (dayCount == 0) return;
        page.rule(150, 200);
        page.textBelow(2, 150, QString::number(dayCount) + QStringLiteral(" db bizonylat"), f8,
                       Align::Right);
        page.textBelow(2, 200, QStringLiteral("ÖSSZESEN: ") + grouped(dayTotal), f8b, Align::Right);
        page.newPage();
        dayTotal = 0;
        dayCount = 0;
    };
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QDate d = row.date(QStringLiteral("datum"));
        // The first row has no previous day to close; after that, any change of date closes the
        // day before.
        if (i > 1 && d != day) closeDay();
        day = d;
        const bool cancelled = row.str(QStringLiteral("storno")) == QLatin1String("F");
        const double amount = row.num(QStringLiteral("osszeg"));
        page.text(20, row.str(QStringLiteral("biz")), f8);
        page.text(38, dottedDate(d), f8);
        page.text(58,
                  row.str(QStringLiteral("name")).trimmed() + QStringLiteral(", ") +
                      addressText(row, QStringLiteral(", ")),
                  f6);
        page.text(125, row.str(QStringLiteral("megj")).trimmed(), listFont(5));
        page.text(165, cancelled ? QStringLiteral("STORNO") : row.str(QStringLiteral("tipus")), f8);
        page.text(200, grouped(amount), f8, Align::Right);
        page.advance();
        // Cancelled lines are printed with STORNO but are added to neither the day's totals nor
        // the grand total.
        if (!cancelled) {
            dayTotal += amount;
            total += amount;
            ++dayCount;
        }
        run.step(++out.rows, r.rowCount());
    }
    // Closes the last day, which no following date change would close.
    closeDay();
    // The closing lines count every line listed, cancelled ones too, and sum the live ones.
    page.rule(150, 200);
    page.textBelow(2, 150, QString::number(out.rows) + QStringLiteral(" db bizonylat"), f8,
                   Align::Right);
    page.textBelow(2, 200, QStringLiteral("ÖSSZESEN: ") + grouped(total), f8b, Align::Right);
    return out;
}

} // namespace

std::optional<ReportOutput> RBEFIZNEW(Context &ctx, const RunInfo &run, const PaymentFilter &f) {
    const QString cond = paymentCondition(f);
    // An empty condition means no type box is ticked. The user is told so, and nothing is queried.
    if (cond.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Nem történt választás"));
        return std::nullopt;
    }
    return f.summary ? summaryReport(ctx, run, f, cond) : detailReport(ctx, run, f, cond);
}

} // namespace ktv::reports
