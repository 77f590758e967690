/*
 * Produces the telephone lists and the call-record lookups behind them. RTELLIMIT prints the lines
 * whose summed charges exceed their limit. The F_ functions read one number's calls and their
 * total from the call-record table that netphoneTable names. RTELSZLARESZLETES uses them number by
 * number. It draws every number onto one page job, giving each its own subtitle and page run, with
 * a net and a VAT-inclusive total at the end of each run. Any failed statement returns nullopt and
 * drops everything built so far.
 */
#include "reports/phone_lists.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/list_page.h"
#include "telephone/phone_settings.h"

#include <algorithm>
#include <cmath>

namespace ktv::reports {

using telephone::netphoneTable;

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using print::Align;

namespace {

const print::Font f7 = listFont(7);

// "999 999 999.99": thousands grouped, two decimals.
QString moneyPicture(double n) {
    // Works in whole cents so that the two decimals never show float noise. Example: -1234.5 gives
    // cents -123450, whole part 1234 and remainder 50, printed as "-" plus the grouped 1234 and
    // ".50". A value that rounds to 0 cents gets no minus sign.
    const qint64 cents = qint64(std::llround(n * 100.0));
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    QString s =
        groupedNumber(double(whole)).trimmed() + QLatin1Char('.') +
        QString::number((cents < 0 ? -cents : cents) % 100).rightJustified(2, QLatin1Char('0'));
    return cents < 0 ? QStringLiteral("-") + s : s;
}

} // namespace

QString rtellimitStatement(Context &ctx) {
    // The location, subscriber, town and street rows are joined on when present: a line whose
    // address rows are gone is still listed.
    return sqlf(
        QStringLiteral("SELECT MAX(s.name) AS name, MAX(c.name) AS varos, MAX(st.name) AS utca, "
                       "MAX(s.hsz) AS hsz, m.phone_num AS Tel, SUM(m.osszeg) AS Ft, "
                       "MAX(ph.ftlimit) AS Lim, MAX(ph.status) AS status FROM %1 m "
                       "LEFT JOIN phones ph ON CONCAT('36', ph.telszam) LIKE m.phone_num "
                       "LEFT JOIN provlocations l ON l.id = ph.provlocation_id "
                       "LEFT JOIN subs s ON s.id = l.sub_id LEFT JOIN cities c ON c.id = l.city_id "
                       "LEFT JOIN streets st ON st.id = l.street_id "
                       "GROUP BY m.phone_num HAVING Ft > Lim ORDER BY Ft DESC"),
        {netphoneTable(ctx, QStringLiteral("lm_data"))});
}

std::optional<ReportOutput> RTELLIMIT(Context &ctx, const RunInfo &run) {
    Result r = SQL(ctx, rtellimitStatement(ctx));
    if (r.error()) return std::nullopt;
    const QString title = QStringLiteral("Telefon limit túllépés");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), title, ListHeader::styleB(),
                  {{20, QStringLiteral("Ügyfél")},
                   {50, QStringLiteral("Szolg. helye")},
                   {120, QStringLiteral("Telefonszám")},
                   {160, QStringLiteral("Összeg"), Align::Right},
                   {200, QStringLiteral("Limit"), Align::Right}});
    page.start();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        page.text(20, row.str(QStringLiteral("name")).trimmed(), f7);
        page.text(50, addressText(row, QStringLiteral(" ")), f7);
        page.text(120, row.str(QStringLiteral("Tel")).trimmed(), f7);
        page.text(160, grouped(row.num(QStringLiteral("Ft"))), f7, Align::Right);
        page.text(200, grouped(row.num(QStringLiteral("Lim"))), f7, Align::Right);
        page.advance();
        // out.rows doubles as the progress counter and as the count in the footer.
        run.step(++out.rows, r.rowCount());
    }
    page.rule(20, 200);
    page.textBelow(2, 20, QString::number(out.rows) + QStringLiteral(" db Ügyfél"), f7);
    return out;
}

QString maskedNumber(const QString &called) {
    const QString c = called.trimmed();
    // The length is clamped at 0, so a number of three or fewer characters prints as just "***".
    // Example: "3611234567" becomes "3611234***".
    return c.left(std::max<qsizetype>(0, c.size() - 3)) + QStringLiteral("***");
}

QString phoneCdrStatement(Context &ctx, const QString &number, const QDate &from, const QDate &to) {
    // CEIL rounds the duration up to whole minutes, so 61 seconds count as 2 minutes. The charge
    // shown is the amount less its fixed part. A period_id of 'O' is off-peak, and every other
    // value is shown as peak.
    return sqlf(QStringLiteral(
                    "SELECT caller, called, `date`, `time`, call_type, "
                    "CEIL(durration / 60) AS perc, durration AS mp, "
                    "amount - fixed_amount AS ft, currency, "
                    "IF(period_id = 'O', 'Csúcsidőn kívül', 'Csúcs idő') AS period FROM %1 "
                    "WHERE caller = %2 AND `date` >= %3 AND `date` <= %4 ORDER BY `date`, `time`"),
                {netphoneTable(ctx, QStringLiteral("cdr_datas")), sqlStr(number), sqlDate(from),
                 sqlDate(to)});
}

std::optional<QList<PhoneCall>> F_PHONECDR(Context &ctx, const QString &number, const QDate &from,
                                           const QDate &to) {
    Result r = SQL(ctx, phoneCdrStatement(ctx, number, from, to));
    if (r.error()) return std::nullopt;
    QList<PhoneCall> out;
    // One PhoneCall is built per result row, and its called number is stored already masked.
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        PhoneCall c;
        c.caller = row.str(QStringLiteral("caller")).trimmed();
        c.called = maskedNumber(row.str(QStringLiteral("called")));
        c.date = dottedDate(row.date(QStringLiteral("date")));
        c.time = row.str(QStringLiteral("time")).trimmed();
        c.callType = row.str(QStringLiteral("call_type")).trimmed();
        c.minutes = int(row.integer(QStringLiteral("perc")));
        c.seconds = int(row.integer(QStringLiteral("mp")));
        c.net = row.num(QStringLiteral("ft"));
        c.currency = row.str(QStringLiteral("currency")).trimmed();
        c.period = row.str(QStringLiteral("period"));
        out << c;
    }
    return out;
}

std::optional<double> F_PHONECDR_SUM(Context &ctx, const QString &number, const QDate &from,
                                     const QDate &to) {
    // An aggregate without GROUP BY yields exactly one row, so row 1 is read directly.
    Result r = SQL(ctx, sqlf(QStringLiteral("SELECT SUM(amount - fixed_amount) AS s FROM %1 "
                                            "WHERE caller = %2 AND `date` >= %3 AND `date` <= %4"),
                             {netphoneTable(ctx, QStringLiteral("cdr_datas")), sqlStr(number),
                              sqlDate(from), sqlDate(to)}));
    if (r.error()) return std::nullopt;
    return r.row(1).num(QStringLiteral("s"));
}

std::optional<QStringList> F_CSOPORTOSPHONECDR(Context &ctx, const QString &productCode) {
    // Rates are matched by product regardless of their dates, and each of the subscriber's phones
    // makes a row. The order follows rate id and then phone id.
    Result r = SQL(ctx, sqlf(QStringLiteral("SELECT ph.telszam AS telszam FROM rates r "
                                            "LEFT JOIN phones ph ON ph.sub_id = r.sub_id "
                                            "WHERE r.product_id = %1 ORDER BY r.id, ph.id"),
                             {sqlStr(productCode)}));
    if (r.error()) return std::nullopt;
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("telszam")).trimmed();
    return out;
}

std::optional<ReportOutput> RTELSZLARESZLETES(Context &ctx, const RunInfo &run,
                                              const QStringList &numbers, const QDate &from,
                                              const QDate &to) {
    const QString title = QStringLiteral("Részletes telefon számla");
    ReportOutput out{print::PageJob(title), 0, {}};
    ListPage page(out.job, run.progName, DATETIME(run.now), title, ListHeader::styleB(),
                  {{20, QStringLiteral("Idő")},
                   {50, QStringLiteral("Hivott szám")},
                   {70, QStringLiteral("Hívás irány")},
                   {120, QStringLiteral("Időtartam")},
                   {160, QStringLiteral("Összeg"), Align::Right},
                   {200, QStringLiteral("Időszak"), Align::Right}},
                  {40, 5, 250});
    // Counts finished numbers for the progress bar, while out.rows counts every printed call
    // across all numbers.
    int done = 0;
    // LIST_CDR: one number's run of pages, its page numbers starting at 1.
    for (const QString &number : numbers) {
        // Both statements for a number run before its pages are drawn. A failure at any number
        // drops the whole output, including the numbers already drawn.
        const auto calls = F_PHONECDR(ctx, number, from, to);
        if (!calls) return std::nullopt;
        const auto sum = F_PHONECDR_SUM(ctx, number, from, to);
        if (!sum) return std::nullopt;
        // The subtitle and start() open a new page run headed by this number.
        page.setSubtitle(number);
        page.start();
        for (const PhoneCall &c : *calls) {
            page.text(20, c.date, f7);
            page.text(35, c.time, f7);
            page.text(50, c.called, f7);
            page.text(70, c.callType, f7);
            page.text(120,
                      QString::number(c.minutes).rightJustified(5, QLatin1Char(' ')) +
                          QStringLiteral(" perc"),
                      f7);
            page.text(160, moneyPicture(c.net) + QLatin1Char(' ') + c.currency, f7, Align::Right);
            page.text(200, c.period, f7, Align::Right);
            page.advance();
            ++out.rows;
        }
        page.rule(20, 200);
        // This footer counts only this number's calls, not the running out.rows.
        page.textBelow(2, 20, QString::number(calls->size()) + QStringLiteral(" db Tétel"), f7);
        page.textBelow(2, 150,
                       QStringLiteral("Összesen: ") + moneyPicture(*sum) +
                           QStringLiteral(" Ft + Áfa azaz"),
                       f7, Align::Right);
        // The gross figure is the net total multiplied by 1.27, printed after the "+ Áfa azaz"
        // text.
        page.textBelow(2, 190, moneyPicture(*sum * 1.27) + QStringLiteral(" Ft "), f7,
                       Align::Right);
        run.step(++done, int(numbers.size()));
    }
    return out;
}

} // namespace ktv::reports
