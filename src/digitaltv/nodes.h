#pragma once
// The middleware nodes of the service locations (digit_nodes) and the smart cards on them.
#include "core/context.h"

#include <QStringList>

namespace ktv::digitaltv {

// HELYNODEID: the node of that subscriber's location; "" when it has none (the last one when
// several rows exist).
QString HELYNODEID(Context &ctx, const QString &subId, const QString &locationId,
                   bool *failed = nullptr);
// The LEFT JOIN of `digit_nodes` to the one node row HELYNODEID picks for the subscriber and
// the location given as SQL expressions: the newest row of that subscriber's location. Every
// statement that needs a location's node joins it so, so a card and its packages always meet
// on the same node also when a location has several node rows.
QString nodeRowJoin(const QString &subIdExpr, const QString &locationExpr);
// Every node of the subscriber, in the order they were made.
QStringList subscriberNodes(Context &ctx, const QString &subId, bool *failed = nullptr);

// ADDNODEUSER: asks the middleware for a new node ("createNode") and stores it for the current
// subscriber and the location. The node, or "" when the answer carried none or it could not be
// stored.
QString ADDNODEUSER(Context &ctx, const QString &locationId);
// VANNODEID: true when the current subscriber's location has a node or one could be made. A
// lookup that failed makes none (the location may have one already).
bool VANNODEID(Context &ctx, const QString &locationId);

// ADDNODEDEVICE: adds the card (its card number) to the node ("addDevice"); the answer.
QString ADDNODEDEVICE(Context &ctx, const QString &node, const QString &serial);

// What an "addDevice" answer says: refused when its first "message" is not "OK", or when the
// request did not get through (transport, HTTP status, result code). `shown` is the text for
// the clerk: "Hiba: ", a line break and each message (or the reason) followed by a line break.
struct AddDeviceVerdict {
    bool ok = true;
    QString shown;
    QString reason; // for the event log
};
AddDeviceVerdict judgeAddDevice(const QString &answer, const QString &resultTag);

// Takes the card off the node ("removeDevice"). A call that fails leaves an "error" event
// (module `module`) so that the alerts show a card the middleware may still have on the node.
void removeCardFromNode(Context &ctx, const QString &module, const QString &subId,
                        const QString &locationId, const QString &node, const QString &serial);

} // namespace ktv::digitaltv
