#pragma once
// The PIN codes of a subscriber's smart cards (window "WPin"): the list (PINKOD) and the change
// of one card's PIN (PINCSERE).
#include "core/context.h"

#include <QList>

namespace ktv::digitaltv {

struct PinCard {
    QString digitId;
    QString address; // town, street and house number separated by blanks
    QString serial;
    QString node; // the node of the card's location ("" when it has none)
    QString pin;  // the stored PIN, or the default PIN of the settings when none is stored
};

// PINKOD: the smart cards of the subscriber with their location's address and node. None:
// shows "Nincs eszköz, amin pin kódot lehetne állítani".
QList<PinCard> PINKOD(Context &ctx, const QString &subId, bool *failed = nullptr);
// The text of a card's line: the address, one blank and the serial.
QString pinLineText(const PinCard &card);
// The line (1-based) of a "Cserél" button from its name "but" + line number; 0 for any other.
int pinButtonLine(const QString &buttonName);

// PINCSERE: sends "setPINForNode" with the card's node and card number (the request carries
// no PIN) and, once the middleware accepted it, stores the PIN (four digits) of the card;
// "Kész" when done. A PIN that is not four digits is refused; a middleware call that fails
// stores nothing, says in plain words what failed and is left in the event log as an
// "error". true when the PIN was stored.
bool PINCSERE(Context &ctx, const PinCard &card, const QString &pin);

} // namespace ktv::digitaltv
