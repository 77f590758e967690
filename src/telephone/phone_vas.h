#pragma once
// The supplementary services of an active line (VASKODVALT) and the company flag of all of
// a subscriber's lines (TELCEGES).
#include "telephone/phone_line.h"

#include <optional>

namespace ktv::telephone {

// What the window remembers of the loaded line: the flags and the forwarding number last
// sent, against which the ticked boxes are compared.
struct ServiceState {
    QString subId, lineId, telszam;
    std::array<bool, kServiceCount> flags{};
    QString forward;
};
ServiceState serviceState(const PhoneLine &line);

// The forwarding target as the exchange takes it: a phone number of 3 to 15 digits, optionally
// with a leading "+"; blanks, hyphens and slashes between the digits are dropped. Empty stays
// empty (no target); nullopt for anything else.
std::optional<QString> forwardingNumber(const QString &text);

// VASKODVALT: refuses a forwarding target that is not a phone number, stores a changed forwarding
// number, then sends one VAS order per changed service (and per ticked forwarding service when the
// target changed), in service order, and remembers what was sent. Stops at the first order that
// cannot be queued. true when every change was sent ("O.k.!").
bool VASKODVALT(Context &ctx, ServiceState &state, const std::array<bool, kServiceCount> &ticked,
                const QString &forward);

// TELCEGES: service 17 for every line of the subscriber, "INS" when the subscriber's tipus2
// begins with "nem" (non-residential), else "DEL". Returns the number of orders sent.
int TELCEGES(Context &ctx, const QString &subId);

} // namespace ktv::telephone
