/*
 * Gathers the billable lines of subscribers from the database: current tariff fees, uninvoiced
 * telephone charges and bundle discounts. Each kind is one set-based query over a CollectScope,
 * and the rows are grouped into LinesBySubscriber keyed by subscriber id. scopeSql turns the scope
 * into a join and a condition that each query inserts. collectInvoiceLines merges the three kinds
 * per subscriber, and any failed query makes the whole result nullopt. The one-subscriber wrappers
 * run the same queries for a single id and return an empty list on error, while deskInvoiceLines
 * and manualLine report failure as nullopt.
 */
#include "billing/collection.h"

#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv::billing {

namespace {

// A valid tariff item today: the end date is exclusive.
const char *const kCurrentRate = " r.kezdete <= CURDATE() AND r.lej > CURDATE() ";

// Join and condition restricting rows of `alias` (which has sub_id) or of the service
// locations `locAlias` to the scope.
struct ScopeSql {
    // Extra JOIN placed after the query's own joins; empty when the condition alone restricts the
    // rows.
    QString join;
    // Condition placed after WHERE; Town uses "1=1" because its join already does the filtering.
    QString where;
};

// Pieces that do not parse as integers are dropped, so {"5", "x", " 7"} yields two ids. When none
// remain, "NULL" is returned, so the caller's "IN (NULL)" matches no row instead of becoming the
// invalid "IN ()".
QString idList(const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 n = id.trimmed().toLongLong(&ok);
        if (ok)
            out << sqlInt(n);
    }
    return out.isEmpty() ? QStringLiteral("NULL") : out.join(QLatin1Char(','));
}

// Town joins subs on the city and aktiv = 'A', so only the town's active subscribers are returned.
// Locations filters on locColumn instead of the subscriber column. An empty Subscribers list
// becomes "IN (NULL)" and matches nothing.
ScopeSql scopeSql(const CollectScope &s, const QString &subColumn, const QString &locColumn)
{
    switch (s.kind) {
    case CollectScope::Kind::Subscriber:
        return {QString(), subColumn + QStringLiteral(" = ") + sqlInt(s.id)};
    case CollectScope::Kind::Town:
        return {QStringLiteral(" JOIN subs s ON s.id = ") + subColumn +
                    QStringLiteral(" AND s.city_id = ") + sqlInt(s.id) +
                    QStringLiteral(" AND s.aktiv = 'A' "),
                QStringLiteral("1=1")};
    case CollectScope::Kind::Locations:
        return {QString(), locColumn + QStringLiteral(" IN (") + idList(s.locationIds) +
                               QLatin1Char(')')};
    case CollectScope::Kind::Subscribers: {
        QStringList ids;
        ids.reserve(s.subIds.size());
        for (qint64 id : s.subIds)
            ids << sqlInt(id);
        return {QString(), subColumn + QStringLiteral(" IN (") +
                               (ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(','))) +
                               QLatin1Char(')')};
    }
    }
    return {};
}

// Reads a money column as a fixed-point integer with two decimal places.
qint64 money(const Row &r, const char *name) { return toScaled(r.num(QLatin1String(name)), 2); }

// A line of a product row: the fields every such row gives alike (columns hely, pid, nev, afa,
// itj, me); quantity and price are the caller's.
BillableLine productLine(const Row &row)
{
    BillableLine l;
    l.locationId = row.str(QStringLiteral("hely"));
    l.productId = row.str(QStringLiteral("pid"));
    l.name = row.str(QStringLiteral("nev"));
    l.vatRate = int(row.integer(QStringLiteral("afa")));
    l.itj = row.str(QStringLiteral("itj"));
    l.unit = row.str(QStringLiteral("me"));
    // Product-based lines carry origin "N"; telephone lines below get "T".
    l.origin = QStringLiteral("N");
    return l;
}

// The remark of a telephone charge: the period it was billed for.
QString phonePeriod(const Row &row)
{
    // Both dates are rendered by dottedDate before periodRemark combines them.
    return periodRemark(dottedDate(row.date(QStringLiteral("date_from"))),
                        dottedDate(row.date(QStringLiteral("date_to"))));
}

} // namespace

// The price is the rate's own eft when it is non-zero, else the product's ft. Only rates valid
// today count. When invoicing, group-8 products (the bundles that collectDiscounts starts from)
// and zero-priced lines are left out. The ORDER BY fixes the order of lines within each
// subscriber.
std::optional<LinesBySubscriber> collectFees(Context &ctx, const CollectScope &scope,
                                             bool invoicing)
{
    const ScopeSql sc = scopeSql(scope, QStringLiteral("pl.sub_id"), QStringLiteral("pl.id"));
    const QString price = QStringLiteral("IF(r.eft <> 0, r.eft, p.ft)");
    // arg with several strings fills %1 to %4 in one pass. The price expression is repeated in the
    // invoicing filter below because an alias cannot be used in WHERE.
    QString q = QStringLiteral(
                    "SELECT pl.sub_id AS sid, pl.id AS hely, r.product_id AS pid, p.nev AS nev, "
                    "r.db AS db, %1 AS ar, p.afa AS afa, p.itj AS itj, p.me AS me, "
                    "r.kezdete AS kezdete, r.lej AS lej, "
                    "IF(LENGTH(r.comment) > 0, r.comment, p.comment) AS megj "
                    "FROM provlocations pl JOIN rates r ON r.provlocation_id = pl.id "
                    "JOIN products p ON p.id = r.product_id %2 WHERE %3 AND %4")
                    .arg(price, sc.join, sc.where, QLatin1String(kCurrentRate));
    if (invoicing)
        q += QStringLiteral(" AND IFNULL(p.csoport, 0) <> 8 AND ") + price + QStringLiteral(" <> 0");
    q += QStringLiteral(" ORDER BY pl.sub_id, pl.id, p.itj, r.id");
    Result r = SQL(ctx, q);
    if (r.error())
        return std::nullopt;
    LinesBySubscriber out;
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        BillableLine l = productLine(row);
        l.quantity = toScaled(row.num(QStringLiteral("db")), kQuantityScale);
        l.price = money(row, "ar");
        l.start = dottedDate(row.date(QStringLiteral("kezdete")));
        l.end = dottedDate(row.date(QStringLiteral("lej")));
        l.remark = row.str(QStringLiteral("megj"));
        out[row.integer(QStringLiteral("sid"))].append(l);
    }
    return out;
}

// Only records with szlazva still NULL are collected, so already invoiced ones are skipped.
// Records whose invoice_group_1 is not 'KD' become one traffic line each. 'KD' records are merged
// into one connection-fee line per subscriber, calling number, tariff package and unit price. Both
// queries must succeed. Each subscriber's traffic lines come before its connection fees.
std::optional<LinesBySubscriber> collectPhoneCharges(Context &ctx, const CollectScope &scope)
{
    const ScopeSql sc =
        scopeSql(scope, QStringLiteral("n.sub_id"), QStringLiteral("n.provlocation_id"));
    // 1. Traffic.
    Result t = SQL(ctx, QStringLiteral("SELECT n.id, n.sub_id AS sid, n.provlocation_id AS hely, "
                                       "n.a_number, n.description, n.quantity, n.unit_price, "
                                       "n.netto, n.vat_key, n.szj_num, n.date_from, n.date_to "
                                       "FROM nf_invoices n %1 WHERE %2 AND n.szlazva IS NULL "
                                       "AND IFNULL(n.invoice_group_1, '') <> 'KD' "
                                       "ORDER BY n.sub_id, n.provlocation_id, n.szj_num, n.id")
                            .arg(sc.join, sc.where));
    if (t.error())
        return std::nullopt;
    // 2. Connection fees: one line per calling number, tariff package and unit price, the
    // other fields from the group's first record.
    Result k = SQL(
        ctx, QStringLiteral("SELECT g.sid, g.qty, g.ids, n.provlocation_id AS hely, n.id, "
                            "n.a_number, n.unit_price, n.vat_key, n.szj_num, n.date_from, "
                            "n.date_to FROM (SELECT n.sub_id AS sid, MIN(n.id) AS first_id, "
                            "SUM(n.quantity) AS qty, GROUP_CONCAT(n.id ORDER BY n.id) AS ids "
                            "FROM nf_invoices n %1 WHERE %2 AND n.szlazva IS NULL "
                            "AND n.invoice_group_1 = 'KD' "
                            "GROUP BY n.sub_id, n.a_number, n.tariff_package, n.unit_price) g "
                            "JOIN nf_invoices n ON n.id = g.first_id "
                            "ORDER BY g.sid, n.a_number, n.tariff_package, n.unit_price")
                 .arg(sc.join, sc.where));
    if (k.error())
        return std::nullopt;
    LinesBySubscriber out;
    for (int i = 1; i <= t.rowCount(); ++i) {
        const Row row = t.row(i);
        BillableLine l;
        const int rate = vatRateFromKey(row.str(QStringLiteral("vat_key")));
        const qint64 unitPrice = toScaled(row.num(QStringLiteral("unit_price")), 4);
        l.locationId = row.str(QStringLiteral("hely"));
        l.productId = QStringLiteral("11");
        l.name = row.str(QStringLiteral("a_number")) + QLatin1Char(' ') +
                 row.str(QStringLiteral("description"));
        // Quantity (3 decimals), unit price (4 decimals) and net amount go to trafficAmounts,
        // which supplies the line's quantity, price and unit.
        const TrafficAmounts a = trafficAmounts(toScaled(row.num(QStringLiteral("quantity")), 3),
                                                unitPrice, money(row, "netto"), rate);
        l.quantity = a.quantity;
        l.price = a.price;
        l.vatRate = rate;
        l.itj = stripSzj(row.str(QStringLiteral("szj_num")));
        l.unit = a.unit;
        l.origin = QStringLiteral("T");
        l.remark = phonePeriod(row);
        // Ties the line to the single telephone record it came from.
        l.phoneRecords = {row.integer(QStringLiteral("id"))};
        out[row.integer(QStringLiteral("sid"))].append(l);
    }
    for (int i = 1; i <= k.rowCount(); ++i) {
        const Row row = k.row(i);
        BillableLine l;
        const int rate = vatRateFromKey(row.str(QStringLiteral("vat_key")));
        l.locationId = row.str(QStringLiteral("hely"));
        // The product id of a connection-fee line is the id of the group's first record.
        l.productId = row.str(QStringLiteral("id"));
        l.name = row.str(QStringLiteral("a_number")) + QStringLiteral(" Kapcsolási díj");
        l.quantity = toScaled(row.num(QStringLiteral("qty")), kQuantityScale);
        // The net unit price, at four decimals, is turned into gross cents at the line's VAT rate.
        l.price = grossCentsFromNet(toScaled(row.num(QStringLiteral("unit_price")), 4), 4, rate);
        l.vatRate = rate;
        l.itj = row.str(QStringLiteral("szj_num"));
        l.unit = QStringLiteral("Db");
        l.origin = QStringLiteral("T");
        l.remark = phonePeriod(row);
        // Every record id of the group, in ascending order from GROUP_CONCAT, so the line refers
        // to all the records it merges.
        for (const QString &id : row.str(QStringLiteral("ids")).split(QLatin1Char(','),
                                                                    Qt::SkipEmptyParts))
            l.phoneRecords << id.toLongLong();
        out[row.integer(QStringLiteral("sid"))].append(l);
    }
    return out;
}

// Starts from the location's bundle rates (group 8) valid today, and pairs each with the component
// rates named in akcios that are also valid today. F_akcios_csomagok gives the number n for the
// location and bundle. discountAmount uses n to pick among the three discount amounts. DISTINCT
// works on the rate and akcios row ids, so the same pair counts once.
std::optional<LinesBySubscriber> collectDiscounts(Context &ctx, const CollectScope &scope)
{
    const ScopeSql sc = scopeSql(scope, QStringLiteral("pl.sub_id"), QStringLiteral("pl.id"));
    // One row per current component rate and bundle row whose bundle the location holds
    // today. The join starts from the location's current bundle rates (few), and DISTINCT on
    // the rate and bundle row keeps a location that holds the same bundle twice from getting
    // its discounts twice.
    Result r = SQL(
        ctx,
        QStringLiteral(
            "SELECT x.sid, x.hely, x.pid, x.nev, F_akcios_csomagok(x.hely, x.focikk) AS n, "
            "x.akcios_kedv, x.duo_kedv, x.trio_kedv, x.afa, x.itj, x.me FROM ("
            "SELECT DISTINCT pl.sub_id AS sid, pl.id AS hely, a.cikk AS pid, "
            "CONCAT(IFNULL(fp.nev, ''), ' {', IFNULL(dp.nev, ''), '}') AS nev, a.focikk, "
            "a.akcios_kedv, a.duo_kedv, a.trio_kedv, dp.afa, dp.itj, dp.me, r.id AS rid, "
            "a.id AS aid "
            "FROM provlocations pl "
            "JOIN rates b ON b.provlocation_id = pl.id AND b.kezdete <= CURDATE() "
            "AND b.lej > CURDATE() "
            "JOIN products fp ON fp.id = b.product_id AND fp.csoport = 8 "
            "JOIN akcios a ON a.focikk = fp.id "
            "JOIN rates r ON r.provlocation_id = pl.id AND r.product_id = a.cikk "
            "JOIN products dp ON dp.id = a.cikk %1 "
            "WHERE %2 AND %3) x ORDER BY x.sid, x.hely, x.rid, x.focikk, x.aid")
            .arg(sc.join, sc.where, QLatin1String(kCurrentRate)));
    if (r.error())
        return std::nullopt;
    LinesBySubscriber out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        // The common fields come from the component product dp. The name is the bundle name
        // followed by the component name in braces, each empty if missing.
        BillableLine l = productLine(row);
        // A discount line always has the fixed quantity 1000; its whole value is in the price.
        l.quantity = 1000;
        l.price = discountAmount(int(row.integer(QStringLiteral("n"))), money(row, "akcios_kedv"),
                                 money(row, "duo_kedv"), money(row, "trio_kedv"));
        out[row.integer(QStringLiteral("sid"))].append(l);
    }
    return out;
}

// The queries run in order and stop at the first failure. For each subscriber, phone lines and
// then discounts are appended after the fees. A subscriber with only phone charges or only
// discounts still gets an entry. Fees are collected with the invoicing filter on.
std::optional<LinesBySubscriber> collectInvoiceLines(Context &ctx, const CollectScope &scope)
{
    const auto fees = collectFees(ctx, scope, true);
    if (!fees)
        return std::nullopt;
    const auto phone = collectPhoneCharges(ctx, scope);
    if (!phone)
        return std::nullopt;
    // Discounts of every service location of the subscribers in scope.
    const auto discounts = collectDiscounts(ctx, scope);
    if (!discounts)
        return std::nullopt;
    LinesBySubscriber out = *fees;
    for (const auto *part : {&*phone, &*discounts})
        for (auto it = part->cbegin(); it != part->cend(); ++it)
            out[it.key()] += it.value();
    return out;
}

// A non-empty variant turns on the invoicing filter. A non-numeric id parses as 0. A failed query
// gives the same empty list as a subscriber without lines.
QList<BillableLine> DIJFELGYUJT(Context &ctx, const QString &subId, const QString &variant)
{
    const auto r =
        collectFees(ctx, CollectScope::subscriber(subId.trimmed().toLongLong()), !variant.isEmpty());
    return r ? r->value(subId.trimmed().toLongLong()) : QList<BillableLine>();
}

QList<BillableLine> TELFELGYUJT(Context &ctx, const QString &subId)
{
    const auto r = collectPhoneCharges(ctx, CollectScope::subscriber(subId.trimmed().toLongLong()));
    return r ? r->value(subId.trimmed().toLongLong()) : QList<BillableLine>();
}

// The output follows the order of locationIds; a location given twice gets its lines twice. Given
// ids are trimmed before comparison with the row's location id.
QList<BillableLine> KEDVEZMENYGYUJT(Context &ctx, const QStringList &locationIds)
{
    QList<BillableLine> out;
    if (locationIds.isEmpty())
        return out;
    const auto r = collectDiscounts(ctx, CollectScope::locations(locationIds));
    if (!r)
        return out;
    // In the order of the given locations.
    for (const QString &id : locationIds)
        for (const QList<BillableLine> &lines : *r)
            for (const BillableLine &l : lines)
                if (l.locationId == id.trimmed())
                    out.append(l);
    return out;
}

// Unlike the wrappers above, a failed query is reported as nullopt. The merged lines are re-sorted
// by location and product, because collectInvoiceLines leaves them grouped by kind.
std::optional<QList<BillableLine>> deskInvoiceLines(Context &ctx, const QString &subId)
{
    const qint64 id = subId.trimmed().toLongLong();
    const auto all = collectInvoiceLines(ctx, CollectScope::subscriber(id));
    if (!all)
        return std::nullopt;
    QList<BillableLine> lines = all->value(id);
    sortByLocationAndProduct(lines);
    return lines;
}

// Returns nullopt when the query fails or no product has the id. The line gets quantity 1000 like
// a discount line, and the product's list price read at kMoneyScale.
std::optional<BillableLine> manualLine(Context &ctx, const QString &locationId,
                                       const QString &productId)
{
    Result r = SQL(ctx, QStringLiteral("SELECT id, nev, ft, afa, itj, me, comment FROM products "
                                       "WHERE id = ") +
                            sqlInt(productId.trimmed().toLongLong()));
    if (r.error() || r.rowCount() == 0)
        return std::nullopt;
    const Row row = r.row(1);
    BillableLine l;
    l.locationId = locationId.trimmed();
    l.productId = row.str(QStringLiteral("id"));
    l.name = row.str(QStringLiteral("nev"));
    l.quantity = 1000;
    l.price = toScaled(row.num(QStringLiteral("ft")), kMoneyScale);
    l.vatRate = int(row.integer(QStringLiteral("afa")));
    l.itj = row.str(QStringLiteral("itj"));
    l.unit = row.str(QStringLiteral("me"));
    l.origin = QStringLiteral("N");
    l.remark = row.str(QStringLiteral("comment"));
    return l;
}

} // namespace ktv::billing
