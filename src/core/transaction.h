#pragma once
// A unit of work on the main connection: begun by the constructor, committed by commit(),
// rolled back when the guard goes out of scope uncommitted. Every statement sent through SQL
// while a guard is open belongs to it: a failed statement marks the unit failed (commit then
// rolls back and reports false), and a lost connection is never repaired by a silent
// reconnect, because the server has already rolled the unit back and the statements after it
// would otherwise run in autocommit.
//
//     Transaction tx(ctx);
//     SQL(ctx, ...);
//     SQL(ctx, ...);
//     if (!tx.commit()) { ... tx.errorText() ... }
//
// Guards nest: an inner guard joins the outer unit (its commit does nothing, its failure
// fails the outer unit).
#include "core/context.h"

#include <functional>

namespace ktv {

class Transaction {
public:
    explicit Transaction(Context &ctx);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False once BEGIN or any statement of the unit failed.
    bool ok() const;
    // Commits (outermost guard) and returns true, or rolls back and returns false.
    bool commit();
    // Rolls the unit back now (or marks the outer unit failed when nested).
    void rollback();
    // Marks the unit failed without a statement failing (a check of the caller refused it).
    void fail(const QString &text, unsigned code = 0);

    QString errorText() const;
    unsigned errorCode() const;
    // True when the unit failed because the connection was lost (the outcome of a COMMIT
    // that lost its connection is unknown: the caller must look before repeating it).
    bool connectionLost() const;
    bool committed() const { return committed_; }
    bool isOuter() const { return outer_; }

    // Called by SQL for every statement of the unit.
    void noteStatement(const Result &r);

private:
    Context &ctx_;
    Transaction *parent_ = nullptr;
    bool outer_ = false;
    bool committed_ = false;
    bool finished_ = false;
    // The state lives in the outermost guard.
    bool failed_ = false;
    unsigned errorCode_ = 0;
    QString errorText_;
    bool commitLost_ = false;
    Transaction &root();
    const Transaction &root() const;
};

// Error codes after which the whole unit may simply be run again: deadlock and lock-wait
// time-out (on a Galera cluster a certification conflict arrives as a deadlock).
bool isRetryableTransactionError(unsigned code);

// Errors that a node of a Galera cluster (seen with MariaDB 10.11) gives now and then under
// conflicting writes from several nodes although nothing is wrong with the unit or the schema:
// a table's triggers reported as unreadable ("Trigger ... has an error in its body", under
// 1710/1711 or the parse error's own code) on the connections handed the node's cached copy of
// the table. On a cluster the unit is repeated on a new connection to the same node; on a
// single server such an error means a broken trigger and fails at once.
bool isClusterTransientError(unsigned code, const QString &text);

struct UnitOptions {
    // On a cluster two offices writing at once (numbers from one counter) make the later
    // commit fail with a conflict now and then; a unit is repeated up to this many times.
    int maxAttempts = 30;
    // After a COMMIT whose connection was lost the unit may or may not have been written.
    // When set, this is asked (on a fresh connection) whether it was; true counts as done.
    std::function<bool()> wasWritten;
    // false: a unit that lost its connection is not run again on the new one (the caller
    // reports the failure and lets the user decide); deadlocks and conflicts still repeat it.
    bool againAfterLostConnection = true;
};

struct UnitOutcome {
    bool ok = false;
    int attempts = 0;
    unsigned errorCode = 0;
    QString errorText;
};

// The longest random pause, in milliseconds, before attempt `attempt` + 1 of a unit: 10 ms
// after the first failure, doubling to at most 1 s.
int retryPauseCeiling(int attempt);

// Runs body inside a Transaction and commits it. body returns false to abandon the unit (it
// is rolled back and not repeated). A unit that fails with a deadlock or lock-wait time-out is
// rolled back and run again after a growing random pause, up to maxAttempts times; the body
// must therefore read what it needs inside the unit and keep no state from a failed attempt.
// After a COMMIT that lost its connection, wasWritten is asked on the connection opened anew
// (another node of a cluster, with reads that wait until it has applied every commit).
UnitOutcome runUnit(Context &ctx, const std::function<bool(Transaction &)> &body,
                    const UnitOptions &options = {});

} // namespace ktv
