#pragma once
// Activation and deactivation of a line: the exchange orders, the line's status and the
// registration in (or withdrawal from) the national number database, with an event each.
#include "telephone/phone_line.h"

namespace ktv::telephone {

inline constexpr const char *kActivateModule = "TelAktival()";
inline constexpr const char *kDeactivateModule = "Deaktival()";

enum class SwitchOutcome {
    Refused,     // a check or the user stopped it; nothing was sent
    OrderFailed, // an exchange order could not be queued; the line's status is unchanged
    Done         // status changed (the number database's answer was shown and logged)
};

// TELAKTIVAL: needs a telephone tariff item valid today at the line's location; an inactive
// line gets SER, NUM, CLIP and CB-PREM orders (a missing package skips only SER), status "1"
// and its registration in the number database. The first order that cannot be queued stops
// the activation with the line left inactive.
SwitchOutcome TELAKTIVAL(Context &ctx, const QString &lineId);
// DEAKTIVAL: asks, sends NUM DEL (and SER DEL when this is the subscriber's last active line),
// clears the status and withdraws the number from the number database. A failed withdrawal
// is logged as an "error" event saying the number is still registered.
SwitchOutcome DEAKTIVAL(Context &ctx, const QString &lineId);

// True when the location carries a tariff item valid on `day` whose product has a package
// code longer than 2 characters not beginning with "0".
bool locationHasPhonePackage(Context &ctx, const QString &locationId, const QDate &day);
// The subscriber's active lines other than `exceptLineId` (-1 when the statement failed).
int otherActiveLines(Context &ctx, const QString &subId, const QString &exceptLineId);

} // namespace ktv::telephone
