#pragma once
// Who runs a pending billing batch. A run claims the batch with one conditional UPDATE that
// writes its owner tag and a heartbeat; every unit of work of the run then checks, under the
// batch row's lock, that it still owns the batch, and refreshes the heartbeat. No table or
// named lock is held between units, so this works the same on a replicated cluster, where a
// second claim of the same row loses at commit.
//
// A claim whose heartbeat is older than the lease, or whose owner is a process of this
// computer that no longer exists (killed), may be taken over: the interrupted run is
// continued where it stopped.
#include "core/context.h"

namespace ktv::billing {

// A new owner tag of this process: "<host>/<pid>/<random>".
QString newRunOwner();
// Marks an owner tag as running in this process (while the run lasts) or not.
void setOwnerActive(const QString &owner, bool active);
// True when the owner tag names a run that can no longer be going on: a process of this
// computer that has ended, or a tag of this process that is not running.
bool ownerIsGone(const QString &owner);

enum class ClaimOutcome {
    Claimed,
    Busy,   // another run owns the batch and is alive
    Closed, // the batch is processed already
    Gone,   // the batch does not exist
    Failed
};

struct Claim {
    ClaimOutcome outcome = ClaimOutcome::Failed;
    QString owner;     // Busy: who runs it
    QString heartbeat; // Busy: its last sign of life (server time, yyyy.mm.dd hh:mm:ss)
    QString error;
};

// Claims the pending batch for `owner`.
Claim claimBatch(Context &ctx, qint64 batchId, const QString &owner, int leaseSeconds);
// Inside a unit of work: locks the batch row and tells whether `owner` still holds it.
bool holdsBatch(Context &ctx, qint64 batchId, const QString &owner);
// Gives a claim back (a run that stops early), so that the batch can be run again at once.
void releaseBatch(Context &ctx, qint64 batchId, const QString &owner);

// "The batch is being run elsewhere" for the user.
QString busyMessage(const QString &town, const Claim &c);

} // namespace ktv::billing
