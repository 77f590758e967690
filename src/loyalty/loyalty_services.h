#pragma once
// What a form changes: the subscriber's current services of the campaign's service codes, the
// new products its ticks order, and the work-order lines between the two
// (AUTOSETMUNKALAPFIELDS).
#include "core/context.h"
#include "loyalty/loyalty_queue.h"
#include "loyalty/loyalty_settings.h"

#include <QList>
#include <QStringList>

namespace ktv::loyalty {

// The service codes handled, in the order the work-order lines are built.
const QStringList &serviceCodes();
// Products of promotional packages.
inline constexpr int kPackageGroup = 8;

struct ServiceRow {
    QString locationId, town, street, houseNumber, code, name, db, fee, start, state, loyaltyEnd,
        end, column, group, productId;
    QString successorId;       // products.akcios_utod_id: the promotional successor
    QStringList cells() const; // the 16 columns of Grid_Current
};

// The subscriber's rates of the four service codes or group 8 that end on or after the
// campaign's cut-off, by service code descending (the first row's location is where the new
// rates go). The fee is the rate's own, else the package price (F_akcio_kalk2) for group 8,
// else the catalogue price. `ok` false when the read failed.
QList<ServiceRow> currentServices(Context &ctx, const CampaignSettings &c, const QString &subId,
                                  bool *ok = nullptr);
// Grid_Current: the service rows, then the phone lines and the set-top boxes with their own
// title rows.
QList<QStringList> currentGridRows(Context &ctx, const QList<ServiceRow> &services,
                                   const QString &subId);

struct Product {
    QString id, name, group, code, niceName;
    QStringList cells() const; // id, name, group, code, nice name
};

// GRIDFILL_NEWITEMS: the products the ticked boxes order (campaign_descr of the campaign, in
// id order), one row per product, of the four codes or group 8, by group. Description rows
// whose field is not a tick column, or whose id list holds anything but whole numbers, are
// left out.
QList<Product> newProducts(Context &ctx, const CampaignSettings &c, const FormRow &form);
// The catalogue of "Termék törzs": active products of the four codes or group 8 whose name
// contains `text`, by group and name.
QList<Product> searchProducts(Context &ctx, const QString &text);

struct WorkOrderLines {
    QString changes, disconnections, connections; // inputHiba1..3
};
// AUTOSETMUNKALAPFIELDS for an unprocessed form.
WorkOrderLines workOrderLines(const QList<ServiceRow> &current, const QList<Product> &wanted);

} // namespace ktv::loyalty
