#pragma once
// HUSEGFELDOLGOZ: one form into tariff changes and, when asked, a work order.
#include "core/context.h"
#include "loyalty/loyalty_settings.h"

#include <QDate>
#include <QStringList>

namespace ktv::loyalty {

struct ProcessRequest {
    QString rowId; // campaigns.id, claimed by `user`
    QString user;
    QStringList productIds; // Grid_New
    QDate start;            // DatePicker_From: old rates end, new rates start
    QDate loyaltyEnd;       // DatePicker_To: end of the new group-8 rates
    bool workOrder = false;
    QString panasz, panaszkat;
    QString c1, c2, c3, othon; // the work-order lines and the at-home text
};

struct ProcessOutcome {
    bool ok = false;
    QString message; // why nothing was written
    QString eventId; // the work order ("" without)
};

// In one unit of work, with the campaign row read again under lock: the row must be unprocessed
// and held by the operator. The rates of the handled codes (and group 8) at the location of
// the first current service that end on or after the cut-off end at `start`; a rate per new
// product starts there (group 8 until loyaltyEnd, others until 2050-01-01); the work order is
// written (`events`, dated by the database clock) and the row is marked processed. Any failure
// leaves everything as it was.
ProcessOutcome HUSEGFELDOLGOZ(Context &ctx, const CampaignSettings &c, const ProcessRequest &r);

} // namespace ktv::loyalty
