#pragma once
// ACJOGOSIT: brings the middleware's authorizations of one service location in line with its
// digital packages and records the outcome per location, smart card and package in
// digit_states ("1" authorized, "3" the last call failed; a withdrawn package has no row or
// "0").
#include "core/context.h"

#include <QDate>
#include <QList>
#include <functional>

namespace ktv::digitaltv {

inline const char *const kAuthModule = "AcJogosit(Fg)";

// One digital package of the location on one of its smart cards.
struct PackageRow {
    QString subId, locationId, nodeHash, serial, digitId, acId, productId, kezdete, lej;
};

// The packages a call handles, one per middleware product id in the order of the ids: valid
// today or later, on a smart card of the location (only the card with `serial` when given).
// Without force only the packages not authorized on that card (no state, "0" or "3").
QString packageRowsStatement(const QString &locationId, const QString &serial, bool force,
                             const QDate &today);
QList<PackageRow> packageRows(Context &ctx, const QString &locationId, const QString &serial,
                              bool force);

// "#tag# SubID: .., Helykód: .., NodeHASH: .., Serial: .., DigitID: .., ACID: .., CikKód: ..,
// Kezdete: .., Lej.: .."
QString authorizationDetail(const QString &tag, const PackageRow &row);

// Sets the state of a location, card and package: updates its rows, or adds one when there
// is none, so that each keeps one current state.
bool writePackageState(Context &ctx, const PackageRow &row, const QString &state);

// ACJOGOSIT(location, serial, force, action): without force "force" every package found is
// authorized ("authorizeNode"); force "force" with action "DeActivate" withdraws them
// ("deauthorizeNode", then a pause); force "force" otherwise authorizes them all again. Each
// outcome goes to the event log (module "AcJogosit(Fg)": failures as "error", successes as
// "hidden"). A failed call leaves state "3", so that the next call tries it again. Returns the
// number of packages handled.
int ACJOGOSIT(Context &ctx, const QString &locationId, const QString &serial = {},
              const QString &force = {}, const QString &action = {});

class RunControl;

// ACJOGOSIT with the count of the calls that failed.
struct AuthorizationOutcome {
    int handled = 0;
    int failed = 0;
    int unreachable = 0;    // of them got no answer at all (the middleware is down)
    bool cancelled = false; // the user stopped the run during a pause
};
// `control` does the pause after each forced deauthorization (and may cancel the rest); without
// one the pause sleeps. A deauthorization that failed is not followed by a pause: there is
// nothing for the middleware to work through.
AuthorizationOutcome authorizePackages(Context &ctx, const QString &locationId,
                                       const QString &serial, const QString &force,
                                       const QString &action, RunControl *control = nullptr);

// Switches on the packages of a location (or of one card) right after the desk saved what
// they belong to. When some failed, tells the clerk `failedText` (they stay marked for the
// next retry).
AuthorizationOutcome authorizeAfterSave(Context &ctx, const QString &locationId,
                                        const QString &serial, const QString &failedText);

// Runs the plain authorization again on every location (or the one given) that has a package
// whose last middleware call failed (state "3").
struct RetryOutcome {
    bool queryFailed = false;
    int locations = 0;
    int packages = 0;     // requests sent
    int stillFailing = 0; // of them failed again
};
RetryOutcome
retryFailedAuthorizations(Context &ctx, const QString &locationId = {},
                          const std::function<void(int done, int total)> &progress = {});

} // namespace ktv::digitaltv
