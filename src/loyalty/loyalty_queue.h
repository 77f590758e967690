#pragma once
// Which form an operator sees: the next unprocessed form claimed for one operator at a time,
// or the form of a chosen subscriber; the release of a claim, and the release of claims left
// by a workstation that ended without closing its window.
#include "core/context.h"
#include "loyalty/loyalty_settings.h"

#include <QHash>
#include <optional>

namespace ktv::loyalty {

struct FormRow {
    QString id; // campaigns.id
    QString subId, subName, campaignId;
    bool subscriberFound = false;
    bool error = false;
    QString errorText;
    bool processed = false;
    QString eventId;           // the work order made when it was processed ("" none)
    bool tvSetup = false;      // cbTvBeallitastKer
    QHash<QString, int> ticks; // every tick column
    // Held by this operator; false when shown read-only (another operator holds it, whose
    // name is in lockedBy).
    bool claimed = false;
    QString lockedBy;
};

// Claims the next form to process (imported, not processed, not faulty or postponed, not
// locked; by the subscriber's town and street) for `user` with one conditional UPDATE, so two
// operators never get the same form. nullopt when there is none (or a statement failed:
// LSQLERROR tells).
std::optional<FormRow> claimNextForm(Context &ctx, const CampaignSettings &c, const QString &user);

// The first form of the subscriber. It is claimed for `user` when nobody else holds it; a
// form held by another operator, or already processed, is returned unclaimed.
std::optional<FormRow> openSubscriberForm(Context &ctx, const CampaignSettings &c,
                                          const QString &subId, const QString &user);

// Reads one campaign row (no claim).
std::optional<FormRow> readFormRow(Context &ctx, const QString &rowId);

// Releases the operator's claim of the row (nothing when another operator holds it).
void releaseForm(Context &ctx, const QString &rowId, const QString &user);

// Releases every claim of the campaign held by `user`, or by anyone when user is empty, on
// rows not yet processed. Returns the number released, -1 when the statement failed.
qint64 unlockForms(Context &ctx, const CampaignSettings &c, const QString &user);

// Marks the form faulty (1) or postponed (2) and releases it; false when it is not held by
// the operator or the statement failed.
bool setAside(Context &ctx, const QString &rowId, const QString &user, int mark);

} // namespace ktv::loyalty
