/*
 * Loads stored invoices for printing and PDF. loadInvoices reads the lines of the requested
 * numbers from the live table, then those not found there from the archive. It builds one
 * InvoiceDoc per number, taking the header fields from the first line. By option, it then works
 * out each subscriber's balance up to the invoice date and latest payment, and attaches the cheque
 * payer's address. Every lookup runs over IN lists split into chunks of kChunk values. The result
 * keeps the order of the requested numbers.
 */
#include "billing/invoice_document.h"

#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace ktv::billing {

namespace {

// IN lists are sent in chunks so that a statement stays a reasonable size.
constexpr int kChunk = 2000;

// Quotes each value as an SQL string, because biz is matched as text.
QString textList(const QStringList &values) {
    QString out;
    for (const QString &v : values) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        appendSqlStr(out, v);
    }
    return out;
}

// Converts each value to an integer literal; a non-numeric value becomes 0.
QString idList(const QStringList &values) {
    QString out;
    for (const QString &v : values) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += QString::number(v.toLongLong());
    }
    return out;
}

// Stops at the first chunk for which f returns false. 4500 values run as 2000, 2000 and 500, and
// an empty list never calls f and returns true.
template <typename F> bool inChunks(const QStringList &values, F &&f) {
    for (qsizetype i = 0; i < values.size(); i += kChunk)
        if (!f(values.mid(i, kChunk))) return false;
    return true;
}

// The columns of a line, by position (see the statement below).
enum LineCol {
    LBiz,
    LLoc,
    LLocTown,
    LLocStreet,
    LLocHsz,
    LPole,
    LDate,
    LName,
    LQty,
    LPrice,
    LRate,
    LRemark,
    LPerf,
    LDue,
    LPrinted,
    LNev,
    LNev1,
    LIrsz,
    LVaros,
    LUtca,
    LHsz,
    LFizmod,
    LUnit,
    LItj,
    LSub,
    LTax,
    LComment
};

// Must list the columns in LineCol's order, because rows are read by that position.
const QString kLineColumns = QStringLiteral(
    "i.biz, i.provlocation_id, c.name, st.name, pl.hsz, pl.oszlop, i.datum, i.cikk, i.db, i.ft, "
    "i.afa, i.megj, i.sztelj, i.szhido, i.nyomtatva, i.nev, i.nev1, i.irsz, i.varos, i.utca, "
    "i.hsz, i.fizmod, i.me, i.itj, i.sub_id, i.adoszam, i.comment");

// Reads the lines of `numbers` from `table` into `docs` (keyed by number).
bool readLines(Context &ctx, const QString &table, const QStringList &numbers,
               QHash<QString, InvoiceDoc> &docs) {
    return inChunks(numbers, [&](const QStringList &chunk) {
        Result r = SQL(
            ctx, QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" i LEFT JOIN provlocations pl ON pl.id = i.provlocation_id "
                                    "LEFT JOIN cities c ON c.id = pl.city_id "
                                    "LEFT JOIN streets st ON st.id = pl.street_id "
                                    "WHERE i.jel = 'S' AND i.biz IN (") +
                     textList(chunk) +
                     QStringLiteral(") ORDER BY i.biz, i.provlocation_id, i.itj, "
                                    "i.cikk"));
        if (r.error()) return false;
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            const std::vector<Value> &v = row.list();
            // Reads column c by its 0-based LineCol position from the row's value list.
            auto s = [&v](int c) { return v[size_t(c)].toString(); };
            InvoiceDoc &d = docs[s(LBiz)];
            // Header fields come only from a number's first line; later lines add items.
            if (d.items.isEmpty()) {
                d.number = s(LBiz);
                // Marked archived by the table its lines came from.
                d.archived = table != QLatin1String("invoices");
                d.date = v[LDate].date();
                d.performance = v[LPerf].date();
                d.due = v[LDue].date();
                d.printCount = int(v[LPrinted].integer());
                d.remark = s(LRemark);
                d.subId = s(LSub);
                d.name = s(LNev);
                d.name2 = s(LNev1);
                d.postcode = s(LIrsz);
                d.town = s(LVaros);
                d.street = s(LUtca);
                d.houseNumber = s(LHsz);
                d.taxNumber = s(LTax);
                d.paymentMode = s(LFizmod);
            }
            InvoiceItem it;
            it.locationId = s(LLoc);
            it.locationText =
                s(LLocTown) + QLatin1Char(' ') + s(LLocStreet) + QLatin1Char(' ') + s(LLocHsz);
            it.pole = s(LPole);
            it.name = s(LName);
            // Quantity and price become scaled integers at kQuantityScale and kMoneyScale.
            it.quantity = toScaled(v[LQty].number(), kQuantityScale);
            it.price = toScaled(v[LPrice].number(), kMoneyScale);
            it.rate = int(v[LRate].integer());
            it.unit = s(LUnit);
            // An empty unit or itj takes a fixed default.
            if (it.unit.isEmpty()) it.unit = QStringLiteral("Perc");
            it.itj = s(LItj);
            if (it.itj.isEmpty()) it.itj = QStringLiteral("64.20");
            it.comment = s(LComment);
            d.items.append(it);
        }
        return true;
    });
}

// Balance movements of the subscribers: per subscriber and day, the sum of live payments
// minus live invoice lines, at kBalanceScale; and the opening amounts.
struct Movements {
    QHash<QString, qint64> opening;
    QHash<QString, std::map<QDate, qint64>> byDay;
};

bool readMovements(Context &ctx, const QStringList &subIds, Movements &m) {
    return inChunks(subIds, [&](const QStringList &chunk) {
        const QString ids = idList(chunk);
        // The opening amount is scaled by 100000, the same factor as the daily movements, so the
        // two add directly.
        Result o = SQL(ctx, QStringLiteral("SELECT id, CAST(ROUND(IFNULL(nyitoft, 0) * 100000) "
                                           "AS SIGNED) FROM subs WHERE id IN (") +
                                ids + QLatin1Char(')'));
        // Payments (jel 'B') count plus ft and invoice lines (jel 'S') minus db*ft. Rows with
        // storno 'F' and undated rows are left out, and sums are grouped by day so the balance can
        // be cut at any date. Only the live table is read here.
        Result r =
            SQL(ctx, QStringLiteral("SELECT sub_id, datum, CAST(ROUND(SUM(IF(jel = 'S', -db * ft, "
                                    "ft)) * 100000) AS SIGNED) FROM invoices WHERE sub_id IN (") +
                         ids +
                         QStringLiteral(") AND jel IN ('S', 'B') AND IFNULL(storno, ' ') "
                                        "<> 'F' AND datum IS NOT NULL "
                                        "GROUP BY sub_id, datum"));
        if (o.error() || r.error()) return false;
        for (int n = 1; n <= o.rowCount(); ++n) {
            const Row row = o.row(n);
            m.opening.insert(row.value(1).toString(), row.value(2).integer());
        }
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            // The std::map keeps each subscriber's days in ascending order, which the cut-off loop
            // in loadInvoices depends on.
            m.byDay[row.value(1).toString()][row.value(2).date()] += row.value(3).integer();
        }
        return true;
    });
}

struct Receipt {
    QDate date;
    qint64 id = 0;
    qint64 amount = 0;
};

// Every live payment of the subscribers, each receipt summed over its rows, from the live
// ledger and the archive.
bool readPayments(Context &ctx, const QStringList &subIds, QHash<QString, QList<Receipt>> &out) {
    return inChunks(subIds, [&](const QStringList &chunk) {
        const QString ids = idList(chunk);
        auto part = [&ids](const char *table) {
            // Each receipt (biz) is summed over its rows at a scale of 100, taking the latest date
            // and the highest id of its rows. The live table and the archive are read in one UNION
            // ALL.
            return QStringLiteral("SELECT sub_id, biz, MAX(datum), MAX(id), CAST(ROUND(SUM(ft) * "
                                  "100) AS SIGNED) FROM %1 WHERE sub_id IN (%2) AND jel = 'B' "
                                  "AND IFNULL(storno, ' ') <> 'F' AND datum IS NOT NULL "
                                  "GROUP BY sub_id, biz")
                .arg(QLatin1String(table), ids);
        };
        Result r =
            SQL(ctx, part("invoices") + QStringLiteral(" UNION ALL ") + part("invoices_archive"));
        if (r.error()) return false;
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            out[row.value(1).toString()].append(
                Receipt{row.value(3).date(), row.value(4).integer(), row.value(5).integer()});
        }
        return true;
    });
}

} // namespace

std::optional<QHash<QString, ChequeParty>> loadPayers(Context &ctx, const QStringList &subIds) {
    QHash<QString, ChequeParty> out;
    const bool ok = inChunks(subIds, [&](const QStringList &chunk) {
        // The INNER JOINs drop subscribers lacking a city or street; such a subscriber later gets
        // a default ChequeParty.
        Result r = SQL(ctx, QStringLiteral("SELECT subs.id, subs.name, subs.name2, cities.irsz, "
                                           "cities.name, streets.name, subs.hsz FROM subs "
                                           "INNER JOIN cities ON cities.id = subs.city_id "
                                           "INNER JOIN streets ON streets.id = subs.street_id "
                                           "WHERE subs.id IN (") +
                                idList(chunk) + QLatin1Char(')'));
        if (r.error()) return false;
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            auto s = [&row](int c) { return row.value(c).toString(); };
            ChequeParty p;
            p.subId = s(1);
            p.name = s(2);
            p.name2 = s(3);
            // Trimmed so that a missing part leaves no stray space.
            p.addressLine1 = (s(4) + QLatin1Char(' ') + s(5)).trimmed();
            p.addressLine2 = (s(6) + QLatin1Char(' ') + s(7)).trimmed();
            out.insert(p.subId, p);
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

std::optional<QList<InvoiceDoc>> loadInvoices(Context &ctx, const QStringList &numbers,
                                              const InvoiceLoadOptions &options) {
    QStringList wanted;
    for (const QString &n : numbers)
        wanted << n.trimmed();
    QHash<QString, InvoiceDoc> docs;
    docs.reserve(wanted.size());
    // The live table is read first; only numbers it lacks are looked up in the archive.
    if (!readLines(ctx, QStringLiteral("invoices"), wanted, docs)) return std::nullopt;
    QStringList archived;
    for (const QString &n : wanted)
        if (!docs.contains(n)) archived << n;
    if (!archived.isEmpty() && !readLines(ctx, QStringLiteral("invoices_archive"), archived, docs))
        return std::nullopt;

    QStringList subIds;
    {
        // `seen` keeps each subscriber once, so balances and payers are queried once per
        // subscriber however many invoices they have.
        QSet<QString> seen;
        for (const InvoiceDoc &d : std::as_const(docs))
            if (!d.subId.isEmpty() && !seen.contains(d.subId)) {
                seen.insert(d.subId);
                subIds << d.subId;
            }
    }
    Movements moves;
    QHash<QString, QList<Receipt>> receipts;
    QHash<QString, ChequeParty> payers;
    // Balances need both reads; any failed statement makes the whole load nullopt.
    if (options.balances &&
        (!readMovements(ctx, subIds, moves) || !readPayments(ctx, subIds, receipts)))
        return std::nullopt;
    if (options.payers) {
        auto p = loadPayers(ctx, subIds);
        if (!p) return std::nullopt;
        payers = std::move(*p);
    }

    QList<InvoiceDoc> out;
    out.reserve(wanted.size());
    for (const QString &n : wanted) {
        auto it = docs.find(n);
        // A number found in neither table yields a doc carrying only its number and no items.
        if (it == docs.end()) {
            InvoiceDoc empty;
            empty.number = n;
            out.append(empty);
            continue;
        }
        InvoiceDoc d = *it;
        if (options.balances) {
            // The balance is the opening amount plus every daily sum up to and including the
            // invoice date. With an opening of 1000, -500 on the 1st and +300 on the 10th, an
            // invoice dated the 5th gets 500 (scaled).
            qint64 b = moves.opening.value(d.subId);
            const auto days = moves.byDay.constFind(d.subId);
            if (days != moves.byDay.constEnd())
                for (const auto &[day, amount] : *days) {
                    // Breaking is correct only because the map runs in date order.
                    if (day > d.date) break;
                    b += amount;
                }
            d.balance = b;
            const Receipt *last = nullptr;
            const auto paid = receipts.constFind(d.subId);
            if (paid != receipts.constEnd())
                for (const Receipt &r : *paid)
                    if (r.date <= d.date &&
                        (!last || r.date > last->date || (r.date == last->date && r.id > last->id)))
                        last = &r;
            if (last) d.lastPayment = PaymentInfo{last->date, last->amount};
        }
        // A subscriber missing from `payers` gets a default ChequeParty.
        if (options.payers) d.payer = payers.value(d.subId);
        out.append(std::move(d));
    }
    return out;
}

std::optional<InvoiceDoc> loadInvoice(Context &ctx, const QString &number,
                                      const InvoiceLoadOptions &options) {
    // A number that is not found still yields a doc with only its number; nullopt comes only from
    // a failed statement.
    auto docs = loadInvoices(ctx, {number}, options);
    if (!docs) return std::nullopt;
    return docs->value(0);
}

} // namespace ktv::billing
