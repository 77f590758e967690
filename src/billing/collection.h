#pragma once
// The collection of billable lines: current tariff-item fees (DIJFELGYUJT), uninvoiced
// telephone charges (TELFELGYUJT) and bundle discounts (KEDVEZMENYGYUJT).
//
// Each rule is one set-based statement over a scope: one subscriber (the desk), the active
// subscribers of one town (the monthly billing run: one statement per rule for the whole town
// instead of one per subscriber), or a list of service locations. The result is grouped by
// subscriber id, each group in the order the rule defines. The billing run collects for a
// group of a town's subscribers at a time (a list of subscriber ids), inside the unit of work
// that writes their invoices, so what is billed is what is current when it is written. "Today" is the database server's
// date, the one clock every workstation shares.
#include "billing/billable_line.h"
#include "core/context.h"

#include <QMap>
#include <optional>

namespace ktv::billing {

struct CollectScope {
    enum class Kind { Subscriber, Town, Locations, Subscribers };
    Kind kind = Kind::Subscriber;
    qint64 id = 0;             // subscriber id or town id
    QStringList locationIds;   // Locations
    QList<qint64> subIds;      // Subscribers
    static CollectScope subscriber(qint64 subId) { return {Kind::Subscriber, subId, {}, {}}; }
    // The town's active ("A") subscribers.
    static CollectScope town(qint64 cityId) { return {Kind::Town, cityId, {}, {}}; }
    static CollectScope locations(const QStringList &ids) { return {Kind::Locations, 0, ids, {}}; }
    // The given subscribers, whatever their status.
    static CollectScope subscribers(const QList<qint64> &ids)
    {
        return {Kind::Subscribers, 0, {}, ids};
    }
};

using LinesBySubscriber = QMap<qint64, QList<BillableLine>>;

// Rates valid today (kezdete <= today < lej) of the scope's service locations, ordered by
// location id and classification code. `invoicing` drops bundle products (group 8) and lines
// whose price is 0. nullopt when a statement failed.
std::optional<LinesBySubscriber> collectFees(Context &ctx, const CollectScope &scope,
                                             bool invoicing);
// Uninvoiced telephone records: traffic lines first (by location and classification code),
// then connection fees grouped by calling number, tariff package and unit price.
std::optional<LinesBySubscriber> collectPhoneCharges(Context &ctx, const CollectScope &scope);
// One discount line per current rate whose product is a component of a bundle that the same
// location holds today as a group-8 product; the amount column is chosen by
// F_akcios_csomagok (location, bundle).
std::optional<LinesBySubscriber> collectDiscounts(Context &ctx, const CollectScope &scope);

// Everything an invoice of the subscribers in scope holds: fees (invoicing variant), then
// telephone charges, then the discounts of all their service locations. Per subscriber the
// lines keep that order; the desk window sorts them itself.
std::optional<LinesBySubscriber> collectInvoiceLines(Context &ctx, const CollectScope &scope);

// The per-subscriber operations. An empty list also when a statement failed (LSQLERROR set).
// variant empty: every current rate; any variant ("A"): the lines to invoice.
QList<BillableLine> DIJFELGYUJT(Context &ctx, const QString &subId, const QString &variant = {});
QList<BillableLine> TELFELGYUJT(Context &ctx, const QString &subId);
QList<BillableLine> KEDVEZMENYGYUJT(Context &ctx, const QStringList &locationIds);

// The lines the desk's invoice window opens with, sorted by location id and product id.
std::optional<QList<BillableLine>> deskInvoiceLines(Context &ctx, const QString &subId);

// A line added by hand (UJSOR): the product's catalogue price, VAT, itj, unit and comment on
// the chosen location, quantity 1. nullopt when the product does not exist.
std::optional<BillableLine> manualLine(Context &ctx, const QString &locationId,
                                       const QString &productId);

} // namespace ktv::billing
