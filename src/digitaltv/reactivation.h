#pragma once
// The administrator's bulk re-activation (DIGIREAKTIVALAS): every digital package of every
// active subscriber (or of one) is withdrawn at the middleware and, after a wait, authorized
// again. The loop is shared by the main menu and "ktv-batch digital reactivate-all".
#include "core/context.h"
#include "digitaltv/digi_panel.h"

#include <functional>

namespace ktv::digitaltv {

class RunControl;

// The locations of the nodes of the active subscribers (status "A"), or of the one given.
QStringList reactivationLocations(Context &ctx, const QString &subId, bool *failed = nullptr);

struct ReactivationOutcome {
    bool ran = false;         // false: refused or not confirmed
    bool queryFailed = false; // the locations could not be read
    int locations = 0;        // selected for the withdrawal
    PackageRunOutcome deactivation, activation;
    int leftDeactivated = 0; // locations withdrawn but not authorized again (activation cut short)
    bool ok() const {
        return ran && !queryFailed && deactivation.failed == 0 && activation.failed == 0 &&
               !deactivation.cancelled && !deactivation.stoppedUnreachable && !activation.cancelled;
    }
};

// The two passes without questions. The withdrawal (pausing after each package through
// `deactivation`) stops when its control is cancelled or the middleware does not answer;
// `betweenPasses` is then called (the wait for the middleware to work through the requests),
// and the locations are selected again and authorized through `activation`. A withdrawal cut
// short authorizes again only the locations it reached, so no subscriber is left without the
// packages a finished run would give back.
ReactivationOutcome
reactivateAll(Context &ctx, const QString &subId, RunControl &deactivation,
              const std::function<void(const PackageRunOutcome &withdrawal)> &betweenPasses,
              RunControl &activation);

// DIGIREAKTIVALAS(subscriber id, optional): an administrator re-enters the password; asks
// "Indulhat az ÖSSZES előfizető ..." ("Kérdés"); logs the start ("DigiPanel"); runs the two
// passes with "DeAktiválás kész! ..." between them (the run goes on with OK) and ends with
// "Re-Aktiválás kész".
ReactivationOutcome DIGIREAKTIVALAS(Context &ctx, RunControl &deactivation, RunControl &activation,
                                    const QString &subId = {});

} // namespace ktv::digitaltv
