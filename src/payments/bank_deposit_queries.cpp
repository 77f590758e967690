/*
 * Read-only queries behind the bank-deposit screens: daily totals per channel for a month, the
 * filtered archive of imported items, customer lookup and a customer's payment and invoice
 * history. Each function builds its SQL with the literal helpers, runs it through SQL and copies
 * the 1-based result rows into plain structs. The monthly totals return an unfilled result on a
 * query error, and the archive list reports one through ok.
 */
#include "payments/bank_deposit_queries.h"

#include "core/logs.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "payments/bank_channels.h"

#include <QHash>

namespace ktv::payments {

namespace {

// With `any` false the text is only " Ft", with a leading blank and no number. A cell with no
// deposit rows therefore differs from a real zero sum, which shows as a number followed by " Ft".
QString ftText(double n, bool any) {
    return any ? groupedNumber(n).trimmed() + QStringLiteral(" Ft") : QStringLiteral(" Ft");
}

const QStringList &weekdays() {
    // Indexed by QDate::dayOfWeek() % 7: Sunday first.
    static const QStringList names{QStringLiteral("Vasárnap"),  QStringLiteral("Hétfő"),
                                   QStringLiteral("Kedd"),      QStringLiteral("Szerda"),
                                   QStringLiteral("Csütörtök"), QStringLiteral("Péntek"),
                                   QStringLiteral("Szombat")};
    return names;
}

} // namespace

// The year must be exactly four characters and positive, and the month must be 1 to 12; otherwise
// the default MonthTotals comes back without a query.
MonthTotals GRIDFILL_CHECKBANKDEPOSITS(Context &ctx, const QString &year, int month) {
    MonthTotals out;
    const int y = year.trimmed().toInt();
    if (year.trimmed().size() != 4 || y <= 0 || month < 1 || month > 12) return out;
    const QDate first(y, month, 1);
    // The last day of the month, e.g. 2024-02-01 plus one month is 2024-03-01, and minus one day
    // is 2024-02-29.
    const QDate last = first.addMonths(1).addDays(-1);
    // Only the channels with a totals column are queried, giving IN (2,3,4,5,11,12,13).
    QStringList channels;
    for (const TotalsColumn &c : totalsColumns())
        channels << sqlInt(c.channel);
    // Only the listed statuses count as paid money; new, parked or rejected items stay out of the
    // sums.
    const QString q =
        QStringLiteral("SELECT deposit_date, bank_id, SUM(amount) AS total FROM bank_deposits "
                       "WHERE deposit_date BETWEEN %1 AND %2 AND status IN ('identified', "
                       "'manual', 'ugiro', 'already_payed_but_payin', 'ugiro_payed_but_payin') "
                       "AND bank_id IN (%3) GROUP BY deposit_date, bank_id")
            .arg(sqlDate(first), sqlDate(last), channels.join(QLatin1Char(',')));
    // The query text is logged to deposit_date.log before it runs.
    SQLLOG(ctx, q, QStringLiteral("deposit_date.log"));
    Result r = SQL(ctx, q);
    if (r.error()) return out;
    // The key is the Julian day number, a colon and bank_id, for example the day's number followed
    // by ":12". The day loop rebuilds the key from the channel number, so bank_id has to read back
    // as plain integer text. `seen` separates cells that had rows from empty ones.
    QHash<QString, double> sums; // "julian:channel"
    QHash<QString, bool> seen;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString key =
            QString::number(row.date(QStringLiteral("deposit_date")).toJulianDay()) +
            QLatin1Char(':') + row.str(QStringLiteral("bank_id"));
        sums[key] += row.num(QStringLiteral("total"));
        seen[key] = true;
    }
    const QList<TotalsColumn> &cols = totalsColumns();
    QList<double> colTotal(cols.size(), 0.0);
    QList<bool> colSeen(cols.size(), false);
    double grand = 0;
    // Days 1 to 31 are tried for every month; a date a month does not have, such as 31 April, is
    // invalid and skipped.
    for (int day = 1; day <= 31; ++day) {
        const QDate d(y, month, day);
        if (!d.isValid() || d.month() != month) continue; // the days a month does not have
        DayTotals t;
        t.date = d.toString(Qt::ISODate);
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. Sunday's 7 % 7 = 0 picks "Vasárnap",
        // and Monday's 1 picks "Hétfő".
        t.weekday = weekdays().at(d.dayOfWeek() % 7);
        t.saturday = d.dayOfWeek() == 6;
        t.sunday = d.dayOfWeek() == 7;
        // One text per totals column in totalsColumns order. The column totals, their seen flags
        // and the grand total are accumulated in the same pass.
        for (int c = 0; c < cols.size(); ++c) {
            const QString key = QString::number(d.toJulianDay()) + QLatin1Char(':') +
                                QString::number(cols[c].channel);
            const double v = sums.value(key);
            t.sums << ftText(v, seen.value(key));
            colTotal[c] += v;
            colSeen[c] = colSeen[c] || seen.value(key);
            grand += v;
        }
        out.rows.append(t);
    }
    // The closing row has the date "Összesen" and no weekday. A column with no rows during the
    // whole month shows only " Ft".
    DayTotals total;
    total.date = QStringLiteral("Összesen");
    for (int c = 0; c < cols.size(); ++c)
        total.sums << ftText(colTotal[c], colSeen[c]);
    out.rows.append(total);
    // The grand total always shows a number, even when it is 0.
    out.grandTotal = groupedNumber(grand).trimmed() + QStringLiteral(" Ft");
    out.filled = true;
    return out;
}

QStringList archiveStatusEntries() {
    return {QStringLiteral("Összes"),
            QStringLiteral("Azonosított"),
            QStringLiteral("Idegen"),
            QStringLiteral("Üres"),
            QStringLiteral("Kifizetés"),
            QStringLiteral("Egyéb"),
            QStringLiteral("Kézi azonosítás"),
            QStringLiteral("Későbbre halasztva"),
            QStringLiteral("Sztornózott"),
            QStringLiteral("Már befizetett"),
            QStringLiteral("UGIRO"),
            QStringLiteral("Ugiro-HIBA"),
            QStringLiteral("Már befiz. BEFIZ.!"),
            QStringLiteral("Már befiz. NEM BEFIZ.!"),
            QStringLiteral("Már.befiz.ugiro BEFIZ.!"),
            QStringLiteral("Már.bef.ugiro NEM BEFIZ.!")};
}

// Lists imported items, excluding new ones, for the archive screen. The filters are ANDed, and the
// rows come newest date first, at most 1000 of them.
ArchiveList GRID_FILLARCHIVDEPOSITS(Context &ctx, const ArchiveFilter &f) {
    ArchiveList out;
    bool isNum = false;
    // A row limit that is not a number, or not positive, falls back to 300, while out.maxRows
    // keeps the text as typed. Above 1000 the limit is capped, a message is shown and out.maxRows
    // becomes "1000" for the field.
    int limit = f.maxRows.trimmed().toInt(&isNum);
    if (!isNum || limit <= 0) limit = 300;
    out.maxRows = f.maxRows;
    if (limit > 1000) {
        limit = 1000;
        out.maxRows = QStringLiteral("1000");
        ctx.dialogs().message(QStringLiteral("Maximum 1000 rekord!"));
    }
    QStringList where{QStringLiteral("d.status <> 'new'")};
    // A blank filter adds no condition. Any other filter becomes a LIKE built by sqlLike with "%";
    // d.sub_id and d.id are matched this way too, not by equality.
    auto contains = [&](const QString &column, const QString &text) {
        if (!text.trimmed().isEmpty())
            where << column + QStringLiteral(" LIKE ") +
                         sqlLike(text.trimmed(), QStringLiteral("%"));
    };
    contains(QStringLiteral("d.sub_id"), f.subId);
    contains(QStringLiteral("s.name"), f.name);
    contains(QStringLiteral("c.name"), f.city);
    contains(QStringLiteral("st.name"), f.street);
    contains(QStringLiteral("s.hazszam"), f.house);
    contains(QStringLiteral("d.id"), f.depositId);
    // The amount is compared for equality with the trimmed text as a string literal.
    if (!f.amount.trimmed().isEmpty())
        where << QStringLiteral("d.amount = ") + sqlStr(f.amount.trimmed());
    // Entry n of archiveStatusEntries maps to byEntry[n - 1]; for example, entry 10 ("Már
    // befizetett") gives "already_payed". Entry 1 ("Összes") adds no status condition. Entry 12
    // has no value here and uses the "ugerror" prefix match instead. Entries outside 2 to 16 add
    // no status filter.
    static const QStringList byEntry{{},
                                     QStringLiteral("identified"),
                                     QStringLiteral("foreign"),
                                     QStringLiteral("empty"),
                                     QStringLiteral("payment"),
                                     QStringLiteral("etc"),
                                     QStringLiteral("manual"),
                                     QStringLiteral("pause"),
                                     QStringLiteral("storno"),
                                     QStringLiteral("already_payed"),
                                     QStringLiteral("ugiro"),
                                     {},
                                     QStringLiteral("already_payed_but_payin"),
                                     QStringLiteral("already_payed_but_no"),
                                     QStringLiteral("ugiro_payed_but_payin"),
                                     QStringLiteral("ugiro_payed_but_no")};
    if (f.statusEntry == 12)
        where << QStringLiteral("d.status LIKE 'ugerror%'");
    else if (f.statusEntry >= 2 && f.statusEntry <= 16)
        where << QStringLiteral("d.status = ") + sqlStr(byEntry.at(f.statusEntry - 1));
    where << QStringLiteral("d.deposit_date BETWEEN %1 AND %2").arg(sqlDate(f.from), sqlDate(f.to));
    // The LEFT JOINs keep deposits whose sub_id matches no subscriber. Within one date, rows are
    // ordered by ascending id.
    Result r = SQL(
        ctx, QStringLiteral("SELECT d.id, d.sub_id, s.name, s.name2, c.name AS varos, st.name AS "
                            "utca, s.hazszam, d.deposit_date, d.amount, d.status, d.bank_id, "
                            "d.bank, d.created, d.csvrecord, d.filename FROM bank_deposits d LEFT "
                            "JOIN subs s ON s.id = d.sub_id LEFT JOIN cities c ON c.id = "
                            "s.city_id LEFT JOIN streets st ON st.id = s.street_id WHERE ") +
                 where.join(QStringLiteral(" AND ")) +
                 QStringLiteral(" ORDER BY d.deposit_date DESC, d.id LIMIT ") + sqlInt(limit));
    if (r.error()) {
        out.ok = false;
        return out;
    }
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        // The customer text reads "name name2; city, street house".
        const QString text =
            row.str(QStringLiteral("name")) + QLatin1Char(' ') + row.str(QStringLiteral("name2")) +
            QStringLiteral("; ") + row.str(QStringLiteral("varos")) + QStringLiteral(", ") +
            row.str(QStringLiteral("utca")) + QLatin1Char(' ') + row.str(QStringLiteral("hazszam"));
        out.rows.append({row.str(QStringLiteral("id")), row.str(QStringLiteral("sub_id")), text,
                         row.str(QStringLiteral("deposit_date")), row.str(QStringLiteral("amount")),
                         row.str(QStringLiteral("status")), row.str(QStringLiteral("bank_id")),
                         row.str(QStringLiteral("bank")), row.str(QStringLiteral("created")),
                         row.value(QStringLiteral("csvrecord")).text(),
                         row.str(QStringLiteral("filename"))});
    }
    return out;
}

// Applies only to statuses starting with "ugerror-". The two characters after that 8-character
// prefix are the code, so "ugerror-50" gives "HIBA: 50 Fedezethiány". NO gets a shorter text
// without the date remark, and an unlisted code gives "HIBA: ".
QString archiveRejectionText(const QString &status) {
    if (!status.startsWith(QLatin1String("ugerror-"))) return {};
    const QString code = status.mid(8, 2);
    const QString text = code == QLatin1String("NO")
                             ? QStringLiteral("NO Banktól nem érkezett válasz")
                             : ugiroAnswerText(code);
    return QStringLiteral("HIBA: ") + text;
}

// An item goes back to new only while it is still parked. True only when exactly one row changed,
// so an id that is missing or not parked gives false. A non-numeric id becomes 0.
bool renewParkedDeposit(Context &ctx, const QString &depositId) {
    Result r = SQL(ctx, QStringLiteral("UPDATE bank_deposits SET status = 'new' WHERE id = %1 AND "
                                       "status = 'pause'")
                            .arg(sqlInt(depositId.trimmed().toLongLong())));
    return !r.error() && r.affectedRows() == 1;
}

bool CustomerSearch::isEmpty() const {
    return id.trimmed().isEmpty() && name.trimmed().isEmpty() && city.trimmed().isEmpty() &&
           street.trimmed().isEmpty() && house.trimmed().isEmpty();
}

namespace {

QList<CustomerHit> customerRows(const Result &r) {
    QList<CustomerHit> out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out.append({r.row(i).str(QStringLiteral("id")), r.row(i).str(QStringLiteral("txt"))});
    return out;
}

QString ledger(bool archive) {
    return archive ? QStringLiteral("invoices_archive") : QStringLiteral("invoices");
}

} // namespace

// An empty search returns nothing without running a query. The id is matched exactly as an
// integer, and the other fields through LIKE. At most 20 hits come back, sorted by name, city and
// street.
QList<CustomerHit> searchCustomers(Context &ctx, const CustomerSearch &s) {
    if (s.isEmpty()) return {};
    QStringList where;
    if (!s.id.trimmed().isEmpty())
        where << QStringLiteral("s.id = ") + sqlInt(s.id.trimmed().toLongLong());
    auto contains = [&](const QString &column, const QString &text) {
        if (!text.trimmed().isEmpty())
            where << column + QStringLiteral(" LIKE ") +
                         sqlLike(text.trimmed(), QStringLiteral("%"));
    };
    contains(QStringLiteral("s.name"), s.name);
    contains(QStringLiteral("c.name"), s.city);
    contains(QStringLiteral("st.name"), s.street);
    contains(QStringLiteral("s.hazszam"), s.house);
    // IFNULL turns missing parts into empty text, so txt reads "[aktiv] name, name2; city, street
    // house".
    Result r = SQL(ctx, QStringLiteral("SELECT s.id, CONCAT('[', IFNULL(s.aktiv, ''), '] ', "
                                       "IFNULL(s.name, ''), ', ', IFNULL(s.name2, ''), '; ', "
                                       "IFNULL(c.name, ''), ', ', IFNULL(st.name, ''), ' ', "
                                       "IFNULL(s.hazszam, '')) AS txt FROM subs s LEFT JOIN "
                                       "cities c ON c.id = s.city_id LEFT JOIN streets st ON "
                                       "st.id = s.street_id WHERE ") +
                            where.join(QStringLiteral(" AND ")) +
                            QStringLiteral(" ORDER BY s.name, c.name, st.name LIMIT 20"));
    return customerRows(r);
}

// Numbers shorter than six characters after trimming give no query. Only SZAMLA rows with a
// non-empty nev match, and LIMIT 1 gives at most one hit.
QList<CustomerHit> searchByInvoiceNumber(Context &ctx, const QString &number, bool archive) {
    if (number.trimmed().size() < 6) return {};
    Result r = SQL(ctx, QStringLiteral("SELECT sub_id AS id, CONCAT(IFNULL(nev, ''), ', ', "
                                       "IFNULL(varos, ''), ', ', IFNULL(utca, ''), ' ', "
                                       "IFNULL(hsz, '')) AS txt FROM %1 WHERE tipus = 'SZAMLA' "
                                       "AND IFNULL(nev, '') <> '' AND biz = %2 ORDER BY nev "
                                       "LIMIT 1")
                            .arg(ledger(archive), sqlStr(number.trimmed())));
    return customerRows(r);
}

// Payment lines (jel 'B') are grouped by document number, with the highest id first. The archive
// ledger is limited to 30 groups, while the current ledger is unlimited.
QList<HistoryLine> customerPayments(Context &ctx, const QString &subId, bool archive) {
    Result r = SQL(ctx, QStringLiteral("SELECT MAX(datum) AS datum, biz, SUM(db * ft) AS osszeg, "
                                       "MAX(megj) AS megj FROM %1 WHERE sub_id = %2 AND jel = 'B' "
                                       "GROUP BY biz ORDER BY MAX(id) DESC%3")
                            .arg(ledger(archive), sqlInt(subId.trimmed().toLongLong()),
                                 archive ? QStringLiteral(" LIMIT 30") : QString()));
    QList<HistoryLine> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.str(QStringLiteral("datum")), row.str(QStringLiteral("biz")),
                    groupedNumber(row.num(QStringLiteral("osszeg"))).trimmed(),
                    row.str(QStringLiteral("megj"))});
    }
    return out;
}

// The ten most recent invoice documents (jel 'S'), by date and then by id, each with its summed
// amount. The comment column is left empty.
QList<HistoryLine> customerInvoices(Context &ctx, const QString &subId, bool archive) {
    Result r = SQL(ctx, QStringLiteral("SELECT MAX(datum) AS datum, biz, SUM(db * ft) AS osszeg "
                                       "FROM %1 WHERE sub_id = %2 AND jel = 'S' GROUP BY biz "
                                       "ORDER BY MAX(datum) DESC, MAX(id) DESC LIMIT 10")
                            .arg(ledger(archive), sqlInt(subId.trimmed().toLongLong())));
    QList<HistoryLine> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.str(QStringLiteral("datum")), row.str(QStringLiteral("biz")),
                    groupedNumber(row.num(QStringLiteral("osszeg"))).trimmed(), QString()});
    }
    return out;
}

} // namespace ktv::payments
