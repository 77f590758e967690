// The simulated exchange's billing: a month of calls for the lines it has active.
#include "telephone/exchange_sim.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "telephone/phone_settings.h"

#include <QMap>
#include <QRandomGenerator>

namespace ktv::telephone {

namespace {

// One call type. name goes into both the call-detail lines and the invoice rows. perMinute is the
// cost of each started minute, so a 61-second call is charged for two minutes.
struct CallKind {
    const char *name; // call type text of the call-detail file
    qint64 perMinute; // net fillér per started minute
};
// Indexed by Call::kind. randomCall's thresholds pick index 0 to 3, so the order of the four
// entries fixes both the mix of call types and their prices.
const CallKind kKinds[] = {{"Helyi hívás", 400},
                           {"Belföldi vezetékes hívás", 800},
                           {"Belföldi mobil hívás", 1850},
                           {"Nemzetközi hívás", 4500}};

// One generated call. kind indexes kKinds, and amount is already the charge for its started
// minutes.
struct Call {
    QDate date;
    QTime time;
    QString called;
    int seconds = 0;
    qint64 amount = 0; // fillér
    int kind = 0;
};

// Formats fillér as forint text with a point and two decimals, using integer division and
// remainder: 123405 gives "1234.05" and 9 gives "0.09".
QString money(qint64 filler) {
    return QString::number(filler / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(filler % 100, 2, 10, QLatin1Char('0'));
}

// Draws one call in the month that begins at first, and area is prefixed to local numbers. The
// bounded(a, b) forms exclude b, so hours run from 6 to 22 and durations from 5 to 1799 seconds.
Call randomCall(QRandomGenerator &rnd, const QDate &first, const QString &area) {
    Call c;
    // first is the first day of the month, so offsets 0 to daysInMonth()-1 keep the date inside
    // the month.
    c.date = first.addDays(rnd.bounded(first.daysInMonth()));
    c.time = QTime(rnd.bounded(6, 23), rnd.bounded(60), rnd.bounded(60));
    const int r = rnd.bounded(100);
    // r runs from 0 to 99. Below 35 is local (35 %), 35 to 59 is domestic fixed (25 %), 60 to 94
    // is mobile (35 %) and 95 to 99 is international (5 %).
    c.kind = r < 35 ? 0 : r < 60 ? 1 : r < 95 ? 2 : 3;
    // Six digits from 200000 to 999999, shared by every number form below.
    const QString six = QString::number(rnd.bounded(200000, 1000000));
    static const char *const mobile[] = {"20", "30", "70"};
    switch (c.kind) {
    case 0:
        c.called = area + six;
        break;
    case 1:
        c.called = QString::number(rnd.bounded(22, 99)) + six;
        break;
    case 2:
        c.called = QLatin1String(mobile[rnd.bounded(3)]) + six + QString::number(rnd.bounded(10));
        break;
    default:
        c.called = QStringLiteral("0049") + QString::number(rnd.bounded(30, 90)) + six;
    }
    c.seconds = rnd.bounded(5, 1800);
    // Rounds up to started minutes. For example, 61 seconds of domestic fixed is (61 + 59) / 60 =
    // 2 minutes, and 2 × 800 = 1600 fillér.
    c.amount = (c.seconds + 59) / 60 * kKinds[c.kind].perMinute;
    return c;
}

} // namespace

// Checks the month, then works inside one unit. If the month's call-detail file is already stored,
// it stops with alreadyThere. Otherwise it generates calls for every active line and inserts the
// file, invoice rows, call records, usage totals and limit data together.
TrafficResult produceTraffic(Context &ctx, const TrafficOptions &opt,
                             const std::function<void(const QString &)> &log) {
    TrafficResult out;
    const QDate first =
        QDate::fromString(opt.month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // Both tests are needed: the text must be exactly seven characters long and its first day must
    // parse.
    if (opt.month.size() != 7 || !first.isValid()) {
        out.error = QStringLiteral("the month must be given as YYYY-MM");
        return out;
    }
    // The last day of the month, e.g. 2024-02 gives 2024-02-29. It is used for the invoice period
    // and the file's date.
    const QDate last = first.addMonths(1).addDays(-1);
    const QString nfsg = netphoneTable(ctx, QStringLiteral("nfsg"));
    // A half-open range up to the next month's first day, so any time on the last day still falls
    // inside it.
    const QString monthRange = sqlf(QStringLiteral("datum >= %1 AND datum < %2"),
                                    {sqlDate(first), sqlDate(first.addMonths(1))});

    const UnitOutcome u = runUnit(ctx, [&](Transaction &) {
        // The counters are reset at the start of the body, so out holds only what this run of the
        // body counted.
        out.lines = out.calls = out.barred = 0;
        out.alreadyThere = false;
        // Looks for one type-5 file dated in the month, and FOR UPDATE locks the found row.
        // Finding one makes the run succeed without writing anything.
        Result there = SQL(ctx, QStringLiteral("SELECT id FROM ") + nfsg +
                                    QStringLiteral(" WHERE file_type = 5 AND ") + monthRange +
                                    QStringLiteral(" LIMIT 1 FOR UPDATE"));
        if (there.error()) return false;
        if (there.rowCount() > 0) {
            out.alreadyThere = true;
            return true;
        }
        // Selects only lines with number_on = 1 that belong to a subscriber. The left joins keep
        // lines without a location or city. Ordering by line_id fixes the order of the call
        // sequence numbers.
        Result lines =
            SQL(ctx, QStringLiteral("SELECT l.line_id, l.telszam, p.sub_id, p.provlocation_id, "
                                    "p.netfone_package, p.ftlimit, cities.phone_area FROM ") +
                         netphoneTable(ctx, QStringLiteral("exchange_sim_lines")) +
                         QStringLiteral(
                             " l INNER JOIN phones p ON p.id = l.line_id "
                             "LEFT JOIN provlocations ON provlocations.id = p.provlocation_id "
                             "LEFT JOIN cities ON cities.id = provlocations.city_id "
                             "WHERE l.number_on = 1 AND p.sub_id > 0 ORDER BY l.line_id"));
        if (lines.error()) return false;
        // Value tuples collected over all lines and inserted in batches after the loop.
        QStringList file, charges, cdrs, usage, limits, barredIds;
        for (int i = 1; i <= lines.rowCount(); ++i) {
            const Row line = lines.row(i);
            const QString tel = line.str(QStringLiteral("telszam"));
            const qint64 lineId = line.integer(QStringLiteral("line_id"));
            // Seeded from opt.seed and the line id, so the same seed always produces the same
            // calls for a line, whichever other lines are active.
            QRandomGenerator rnd(quint32(opt.seed * 7919u + quint64(lineId)));
            // Between half of callsPerLine and callsPerLine inclusive: 40 gives 20 to 40 calls.
            const int n = rnd.bounded(opt.callsPerLine / 2, opt.callsPerLine + 1);
            QList<Call> calls;
            for (int k = 0; k < n; ++k)
                calls << randomCall(rnd, first, line.str(QStringLiteral("phone_area")));
            // Sorting gives each line's calls their sequence numbers and file lines in time order.
            std::sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) {
                return std::tie(a.date, a.time) < std::tie(b.date, b.time);
            });
            ++out.lines;
            qint64 sum = 0;
            // QMap keeps the kinds in index order, which sets the order of the per-type invoice
            // rows.
            QMap<int, QPair<qint64, qint64>> perKind; // seconds, fillér
            for (const Call &c : calls) {
                // File fields are sequence, caller, called, yyyyMMdd, HHmmss, seconds, amount, HUF
                // and type. periodCalls in the itemised bill reads field 1 as the number and sorts
                // by fields 3 and 4. out.calls numbers the calls across all lines, starting from
                // 1.
                file << QStringLiteral("%1;%2;%3;%4;%5;%6;%7;HUF;%8")
                            .arg(++out.calls)
                            .arg(tel, c.called, c.date.toString(QStringLiteral("yyyyMMdd")),
                                 c.time.toString(QStringLiteral("HHmmss")))
                            .arg(c.seconds)
                            .arg(money(c.amount), QString::fromUtf8(kKinds[c.kind].name));
                // The same call as a cdr_datas tuple. fixed_amount is 0, and period_id is 'O' for
                // a start hour of 18 or later or before 7, and 'P' otherwise.
                cdrs << QLatin1Char('(') +
                            QStringList{sqlStr(tel),
                                        sqlStr(c.called),
                                        sqlDate(c.date),
                                        sqlStr(c.time.toString(QStringLiteral("HH:mm:ss"))),
                                        sqlStr(QString::fromUtf8(kKinds[c.kind].name)),
                                        sqlInt(c.seconds),
                                        sqlStr(money(c.amount)),
                                        QStringLiteral("0"),
                                        QStringLiteral("'HUF'"),
                                        c.time.hour() >= 18 || c.time.hour() < 7
                                            ? QStringLiteral("'O'")
                                            : QStringLiteral("'P'")}
                                .join(QLatin1Char(',')) +
                            QLatin1Char(')');
                sum += c.amount;
                perKind[c.kind].first += c.seconds;
                perKind[c.kind].second += c.amount;
            }
            // sub_id, provlocation_id and a_number: the first three columns of every nf_invoices
            // row for this line.
            const QString common =
                sqlf(QStringLiteral("%1, %2, %3"),
                     {sqlInt(line.integer(QStringLiteral("sub_id"))),
                      sqlInt(line.integer(QStringLiteral("provlocation_id"))), sqlStr(tel)});
            // vat_key, szj_num, date_from and date_to, which follow the amounts in the insert's
            // column order.
            const QString tail =
                sqlf(QStringLiteral("'A27', %1, %2, %3"),
                     {sqlStr(QStringLiteral("SZJ 64.20.11")), sqlDate(first), sqlDate(last)});
            const QString package = sqlStr(line.str(QStringLiteral("netfone_package")));
            // Per call type: the seconds, the net price of a started minute (what the exchange
            // charges by) and the net charge, a whole number of started minutes.
            for (auto it = perKind.cbegin(); it != perKind.cend(); ++it)
                charges << QLatin1Char('(') + common + QStringLiteral(", ") +
                               sqlStr(QString::fromUtf8(kKinds[it.key()].name)) +
                               QStringLiteral(", ") + sqlInt(it->first) + QStringLiteral(", ") +
                               sqlStr(money(kKinds[it.key()].perMinute)) + QStringLiteral(", ") +
                               sqlStr(money(it->second)) + QStringLiteral(", ") + tail +
                               QStringLiteral(", 'FORG', ") + package + QLatin1Char(')');
            // One connection fee row per line that has calls. quantity is the call count and the
            // price is 9 per call, so 5 calls give a net of 45. These go in as integers, not as
            // money text.
            if (!calls.isEmpty())
                charges << QLatin1Char('(') + common + QStringLiteral(", 'Kapcsolási díj', ") +
                               sqlInt(calls.size()) + QStringLiteral(", 9, ") +
                               sqlInt(9 * calls.size()) + QStringLiteral(", ") + tail +
                               QStringLiteral(", 'KD', ") + package + QLatin1Char(')');
            // The line's month total, keyed by the number with 36 in front of it.
            usage << QLatin1Char('(') + sqlStr(QStringLiteral("36") + tel) + QStringLiteral(", ") +
                         sqlStr(money(sum)) + QLatin1Char(')');
            // ftlimit is a decimal amount, and multiplying by 100 and adding 0.5 rounds it to
            // fillér: 150.25 gives 15025. Zero or less means no limit.
            const qint64 limit = qint64(line.num(QStringLiteral("ftlimit")) * 100.0 + 0.5);
            // Only a total strictly above the limit bars the line. The phone is flagged at once
            // with the reached sum; the hotlimit and service changes follow after the loop.
            if (limit > 0 && sum > limit) {
                limits << QLatin1Char('(') + sqlStr(QStringLiteral("36") + tel) + QLatin1Char(')');
                barredIds << QString::number(lineId);
                SQL(ctx,
                    sqlf(QStringLiteral("UPDATE phones SET limitstatus = '1', limitosszeg = %1 "
                                        "WHERE id = %2"),
                         {sqlStr(money(sum)), sqlInt(lineId)}));
                ++out.barred;
            }
            if (log)
                log(tel + QStringLiteral(": ") + QString::number(calls.size()) +
                    QStringLiteral(" calls, ") + money(sum) + QStringLiteral(" Ft net"));
        }
        // With no active lines nothing is stored, so no file marks the month and a later run
        // generates it.
        if (out.lines == 0) return true;
        // Dated 23:00 on the last day, which falls inside monthRange and inside the range
        // periodCalls reads. The content ends with a newline.
        SQL(ctx,
            QStringLiteral("INSERT INTO ") + nfsg +
                QStringLiteral(" (file_type, datum, file_content) VALUES (5, ") +
                sqlStr(last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:00:00")) +
                QStringLiteral(", ") + sqlStr(file.join(QLatin1Char('\n')) + QLatin1Char('\n')) +
                QLatin1Char(')'));
        // charges and cdrs are empty when no line drew a call, and the insert is then skipped.
        if (!charges.isEmpty())
            SQL(ctx,
                QStringLiteral("INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, "
                               "description, quantity, unit_price, netto, vat_key, szj_num, "
                               "date_from, date_to, invoice_group_1, tariff_package) VALUES ") +
                    charges.join(QLatin1Char(',')));
        if (!cdrs.isEmpty())
            SQL(ctx, QStringLiteral("INSERT INTO ") +
                         netphoneTable(ctx, QStringLiteral("cdr_datas")) +
                         QStringLiteral(" (caller, called, `date`, `time`, call_type, durration, "
                                        "amount, fixed_amount, currency, period_id) VALUES ") +
                         cdrs.join(QLatin1Char(',')));
        // usage has one tuple per line, so it is never empty here.
        SQL(ctx, QStringLiteral("INSERT INTO ") + netphoneTable(ctx, QStringLiteral("lm_data")) +
                     QStringLiteral(" (phone_num, osszeg) VALUES ") + usage.join(QLatin1Char(',')));
        // hotlimit gets one row per barred number. The following UPDATE appends CB-ALL to a line's
        // services only where it is absent, and TRIM drops the leading space when services was
        // empty.
        if (!limits.isEmpty()) {
            SQL(ctx, QStringLiteral("INSERT INTO ") +
                         netphoneTable(ctx, QStringLiteral("hotlimit")) +
                         QStringLiteral(" (phone_num) VALUES ") + limits.join(QLatin1Char(',')));
            // The exchange bars the lines that reached their limit.
            SQL(ctx, QStringLiteral("UPDATE ") +
                         netphoneTable(ctx, QStringLiteral("exchange_sim_lines")) +
                         QStringLiteral(" SET services = TRIM(CONCAT(services, ' CB-ALL')) WHERE "
                                        "services NOT LIKE '%CB-ALL%' AND line_id IN (") +
                         barredIds.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        return true;
    });
    // A failed unit leaves ok false and carries the unit's error text.
    if (!u.ok) {
        out.error = u.errorText;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace ktv::telephone
