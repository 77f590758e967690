#pragma once
// Placing set-top boxes and smart cards at a subscriber's service location and taking them
// away again: the data of the device window (BOXFEL), saving (BOXMENT) and removing the device
// chosen in the desk's service tree (BOXTOROL). A smart card is also added to (or taken off)
// the location's middleware node, and the location's digital packages are authorized on it.
#include "core/utilities.h"

#include <QDate>

namespace ktv::digitaltv {

// Module of the events the device window leaves.
inline const char *const kBoxModule = "BoxMent";

struct BoxForm {
    QString locationId; // "Cím"
    QString serial;     // T_Serial
    QDate placed;       // "Kihelyezve"
};

struct BoxEditorData {
    bool open = false; // false: the window does not open (the user has been told)
    bool isNew = true;
    ServiceLocations locations; // "Cím"
    QStringList freeSerials;    // T_Serial's list
    BoxForm form;
};
// The serials of every free device, by type id and serial.
QStringList freeDeviceSerials(Context &ctx);
// BOXFEL(mode): "UJ" or a device id. Collects the current subscriber's locations; without a
// selected subscriber shows "Válaszd ki az ügyfelet!" and does not open.
BoxEditorData BOXFEL(Context &ctx, const QString &mode, bool subscriberSelected);

enum class BoxField { None, Location, Serial };
struct BoxSaveResult {
    bool saved = false;
    BoxField focus = BoxField::None;
    bool smartCard = false;
    QString node;                 // the card's node
    bool addDeviceFailed = false; // the middleware refused the card (it is placed anyway)
    int authorized = 0;           // packages sent for the card
    int authorizationFailed = 0;
};
// BOXMENT(mode): checks the location and the serial; for a smart card makes sure the location
// has a node (a node that cannot be made abandons the save before anything is written) and
// adds the card to it; releases what the save displaces (the device the window had placed
// before when the serial or location changed, and this device from any other location), places
// the device, and authorizes the location's digital packages on a card.
BoxSaveResult BOXMENT(Context &ctx, const QString &mode, const BoxForm &form);

// BOXTOROL with the selected line of the service tree: only "B" lines; asks, takes a card off
// its node, frees the device and deletes its authorization states. true when removed.
bool BOXTOROL(Context &ctx, const QString &treeLine);

} // namespace ktv::digitaltv
