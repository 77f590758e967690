#pragma once
// The "Digi-Fész" panel of the desk ("HFC Interfész"): what the middleware knows of the
// current subscriber's nodes, and switching all of the subscriber's digital packages off and
// on again.
#include "core/context.h"

#include <QStringList>

namespace ktv::digitaltv {

class RunControl;

// Number of polls for the result of a node's authorization check.
inline constexpr int kQueryPolls = 60;

struct DigiPanelData {
    bool open = false; // false: the panel does not open (the user has been told)
    QStringList nodes; // every node of the subscriber
};
// DIGIPANEL: without a selected subscriber "Válaszd ki az ügyfelet!"; a subscriber without a
// node "Az ügyfélnek nincs még nodeId-ja!".
DigiPanelData DIGIPANEL(Context &ctx, bool subscriberSelected);

// UGYF_AUDITNODE: "auditNode" for each node; shows and returns, per node, "Node id: " and the
// node, then "Smart Card: " and each card, one per line (a node whose audit failed gets
// "Hiba: " and the reason instead of cards).
QString UGYF_AUDITNODE(Context &ctx, const QStringList &nodes);

// LEKERDEZES: for each node of the subscriber's locations asks the middleware to check its
// authorizations and polls for the result (at most 60 times, the poll interval of the
// settings apart) until cards arrive; shows and returns "NodeId: ", then "Kártya: " per card
// and "AC kulcs: " per authorized package key, one per line. An answer with an error is
// ignored and polling goes on; a middleware that does not answer at all ends the polling of
// that node. Returns "" when it stopped with a message or the user cancelled.
QString LEKERDEZES(Context &ctx, RunControl &control);

struct PackageRunOutcome {
    bool ran = false;
    QStringList touched; // the locations whose packages were (at least partly) sent
    int packages = 0;    // requests sent
    int failed = 0;      // of them failed
    int unreachable = 0; // of them got no answer at all
    bool cancelled = false;
    bool stoppedUnreachable = false; // stopped because the middleware did not answer
};
// DEACTIVATEALL: asks "Indulhat a DEAKTIVÁLÁS?", withdraws every digital package of every
// location of the current subscriber (forced, with the pause after each one), then
// "DeAktiválás Kész".
PackageRunOutcome DEACTIVATEALL(Context &ctx, RunControl &control);
// ACTIVATEALL: asks whether the wait after the deactivation is over, authorizes every digital
// package of every location again (forced), then "Aktiválás Kész".
PackageRunOutcome ACTIVATEALL(Context &ctx, RunControl &control);

// The forced run of one action ("DeActivate" or "Activate") over the locations, without
// questions; progress through the control, which may cancel between packages. With
// stopWhenUnreachable the run stops after a location where the middleware did not answer.
PackageRunOutcome runForcedOnLocations(Context &ctx, const QStringList &locations,
                                       const QString &action, RunControl &control,
                                       const QString &progressText,
                                       bool stopWhenUnreachable = false);
// The closing text of a run: `done` ("DeAktiválás Kész"), or how far a cancelled run got, and
// the number of packages that failed.
QString runSummary(const QString &done, const PackageRunOutcome &o, int locations);

} // namespace ktv::digitaltv
