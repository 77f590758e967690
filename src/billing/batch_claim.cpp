/*
 * Keeps each billing batch to one run at a time through the run_owner and run_heartbeat columns of
 * cities_for_invoices. newRunOwner makes a tag, and setOwnerActive records which tags are running
 * in this process. ownerIsGone uses that record and the process table to decide whether a tag seen
 * on a row may be taken over. claimBatch reads the row, runs one conditional UPDATE in a unit of
 * its own and reports the outcome. holdsBatch is for later units, and releaseBatch clears a claim
 * only while it still carries the caller's tag.
 */
#include "billing/batch_claim.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace ktv::billing {

namespace {

// Guards the set of active owners, which setOwnerActive and ownerIsGone can reach from different
// threads.
QMutex activeMutex;
QSet<QString> &activeOwners() {
    static QSet<QString> owners;
    return owners;
}

// A pid of 0 or below returns false, because kill() with such a pid addresses process groups
// rather than a single process.
bool processAlive(qint64 pid) {
    if (pid <= 0) return false;
    // Signal 0 only asks whether the process exists; EPERM means it does (another user's).
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

// The host name is cut to 80 characters here and in ownerIsGone, so the two comparisons match. The
// random part, written in base 36, tells apart two runs of the same process.
QString newRunOwner() {
    return QSysInfo::machineHostName().left(80) + QLatin1Char('/') +
           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/') +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

void setOwnerActive(const QString &owner, bool active) {
    QMutexLocker lock(&activeMutex);
    if (active)
        activeOwners().insert(owner);
    else
        activeOwners().remove(owner);
}

// Example: for "h/123/x" with pid 123 being this process, the tag is gone only if it is not in the
// active set, because the process itself is obviously alive.
bool ownerIsGone(const QString &owner) {
    const QStringList parts = owner.split(QLatin1Char('/'));
    if (parts.size() != 3 || parts.at(0) != QSysInfo::machineHostName().left(80))
        return false; // another computer's run: only its lease can tell
    const qint64 pid = parts.at(1).toLongLong();
    if (pid == QCoreApplication::applicationPid()) {
        QMutexLocker lock(&activeMutex);
        return !activeOwners().contains(owner);
    }
    return !processAlive(pid);
}

Claim claimBatch(Context &ctx, qint64 batchId, const QString &owner, int leaseSeconds) {
    Claim c;
    const QString id = sqlInt(batchId);
    Result now =
        SQL(ctx, QStringLiteral("SELECT status, run_owner, run_heartbeat, run_heartbeat "
                                "< NOW() - INTERVAL ") +
                     sqlInt(leaseSeconds) +
                     QStringLiteral(" SECOND AS stale FROM cities_for_invoices WHERE id = ") + id);
    if (now.error()) {
        c.error = now.errorText();
        return c;
    }
    if (now.rowCount() == 0) {
        c.outcome = ClaimOutcome::Gone;
        return c;
    }
    // Result rows are counted from 1.
    const Row row = now.row(1);
    if (row.integer(QStringLiteral("status")) != 0) {
        c.outcome = ClaimOutcome::Closed;
        return c;
    }
    // The owner seen now may be taken over when it is gone; the UPDATE checks that it is
    // still the same owner, so a claim made meanwhile by someone else is not overwritten.
    const QString seen = row.str(QStringLiteral("run_owner"));
    QString takeover;
    // Only a non-empty owner that is provably gone is added as a takeover condition.
    if (!seen.isEmpty() && ownerIsGone(seen))
        takeover = QStringLiteral(" OR run_owner = ") + sqlStr(seen);
    // The row is taken when it is free, has no heartbeat, has a heartbeat older than the lease, or
    // carries the gone owner seen above. For example, with leaseSeconds 300, a heartbeat ten
    // minutes old lets the claim through. The status = 0 condition stops a batch closed in the
    // meantime from being claimed.
    const QString claim =
        QStringLiteral("UPDATE cities_for_invoices SET run_owner = ") + sqlStr(owner) +
        QStringLiteral(", run_heartbeat = NOW() WHERE id = ") + id +
        QStringLiteral(" AND status = 0 AND (run_owner IS NULL OR "
                       "run_heartbeat IS NULL OR run_heartbeat < NOW() - "
                       "INTERVAL ") +
        sqlInt(leaseSeconds) + QStringLiteral(" SECOND") + takeover + QLatin1Char(')');
    // A unit of its own: two runs claiming at once on two nodes of a cluster conflict at
    // commit, and the one repeated finds the claim taken.
    qint64 affected = 0;
    UnitOptions uo;
    // Used when the commit's result is unclear: the row is reread, and the claim counts as written
    // only if it now carries this owner's tag.
    uo.wasWritten = [&] {
        Result r = SQL(ctx, QStringLiteral("SELECT run_owner FROM cities_for_invoices WHERE id = ") +
                                id);
        affected = r.rowCount() == 1 && r.row(1).str(QStringLiteral("run_owner")) == owner;
        return affected == 1;
    };
    // affectedRows is 0 when none of the conditions held, which leads to the reread below.
    const UnitOutcome u = runUnit(ctx, [&](Transaction &tx) {
        Result r = SQL(ctx, claim);
        affected = r.error() ? 0 : r.affectedRows();
        return tx.ok();
    }, uo);
    if (!u.ok) {
        c.error = u.errorText;
        return c;
    }
    if (affected == 1) {
        c.outcome = ClaimOutcome::Claimed;
        return c;
    }
    // Lost the race or the owner is alive: tell who has it.
    Result b = SQL(ctx, QStringLiteral("SELECT status, run_owner, DATE_FORMAT(run_heartbeat, "
                                       "'%Y.%m.%d %H:%i:%s') AS hb FROM cities_for_invoices "
                                       "WHERE id = ") +
                            id);
    if (b.error()) {
        c.error = b.errorText();
        return c;
    }
    if (b.rowCount() == 0) {
        c.outcome = ClaimOutcome::Gone;
        return c;
    }
    if (b.row(1).integer(QStringLiteral("status")) != 0) {
        c.outcome = ClaimOutcome::Closed;
        return c;
    }
    c.outcome = ClaimOutcome::Busy;
    c.owner = b.row(1).str(QStringLiteral("run_owner"));
    c.heartbeat = b.row(1).str(QStringLiteral("hb"));
    return c;
}

// FOR UPDATE locks the row until the caller's transaction ends, so the answer holds for the rest
// of that unit. An error, a missing row, a closed batch or another owner all give false.
bool holdsBatch(Context &ctx, qint64 batchId, const QString &owner) {
    Result r = SQL(ctx, QStringLiteral("SELECT run_owner, status FROM cities_for_invoices WHERE "
                                       "id = ") +
                            sqlInt(batchId) + QStringLiteral(" FOR UPDATE"));
    return !r.error() && r.rowCount() == 1 && r.row(1).integer(QStringLiteral("status")) == 0 &&
           r.row(1).str(QStringLiteral("run_owner")) == owner;
}

// The run_owner condition leaves alone a claim that another run has taken over. Any error is
// ignored.
void releaseBatch(Context &ctx, qint64 batchId, const QString &owner) {
    Result r = SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET run_owner = NULL, "
                                       "run_heartbeat = NULL WHERE id = ") +
                            sqlInt(batchId) + QStringLiteral(" AND run_owner = ") + sqlStr(owner));
    r.free();
}

// Only the host part of the owner tag is shown, not the pid or the random part.
QString busyMessage(const QString &town, const Claim &c) {
    const QString who = c.owner.section(QLatin1Char('/'), 0, 0);
    return QStringLiteral("A(z) ") + town +
           QStringLiteral(" település számlázása éppen fut egy másik munkaállomáson (") + who +
           QStringLiteral(", utolsó jelzés: ") + c.heartbeat +
           QStringLiteral("). Ez a futás nem nyúlt hozzá.");
}

} // namespace ktv::billing
