#include "core/transaction.h"

#include "core/sql.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace ktv {

Transaction::Transaction(Context &ctx) : ctx_(ctx)
{
    if (ctx.activeTransaction) {
        parent_ = ctx.activeTransaction;
        return;
    }
    outer_ = true;
    // Nothing of the unit has run yet, so BEGIN may still go through the reconnect path.
    Result r = SQL(ctx, QStringLiteral("START TRANSACTION"));
    if (r.error()) {
        failed_ = true;
        errorCode_ = r.errorCode();
        errorText_ = r.errorText();
        finished_ = true;
        return;
    }
    ctx.activeTransaction = this;
}

Transaction::~Transaction()
{
    if (!outer_) {
        if (!committed_ && !finished_)
            root().fail(QStringLiteral("a nested unit of work was abandoned"));
        return;
    }
    if (!finished_)
        rollback();
}

Transaction &Transaction::root() { return parent_ ? parent_->root() : *this; }
const Transaction &Transaction::root() const { return parent_ ? parent_->root() : *this; }

bool Transaction::ok() const { return !root().failed_; }
QString Transaction::errorText() const { return root().errorText_; }
unsigned Transaction::errorCode() const { return root().errorCode_; }
bool Transaction::connectionLost() const
{
    const Transaction &r = root();
    return r.commitLost_ || isConnectionError(r.errorCode_);
}

void Transaction::fail(const QString &text, unsigned code)
{
    Transaction &r = root();
    if (r.failed_)
        return;
    r.failed_ = true;
    r.errorCode_ = code;
    r.errorText_ = text;
}

void Transaction::noteStatement(const Result &r)
{
    if (r.error())
        fail(r.errorText(), r.errorCode());
}

bool Transaction::commit()
{
    if (!outer_) {
        committed_ = true;
        return ok();
    }
    if (finished_)
        return committed_;
    if (failed_) {
        rollback();
        return false;
    }
    Result r = SQL(ctx_, QStringLiteral("COMMIT"));
    ctx_.activeTransaction = nullptr;
    finished_ = true;
    if (r.error()) {
        // noteStatement has recorded the error; a lost connection leaves the outcome unknown.
        commitLost_ = isConnectionError(r.errorCode());
        if (!commitLost_ && ctx_.OSERVER && ctx_.OSERVER->isOpen())
            ctx_.OSERVER->query(QStringLiteral("ROLLBACK"));
        return false;
    }
    committed_ = true;
    return true;
}

void Transaction::rollback()
{
    if (!outer_) {
        fail(QStringLiteral("rolled back"));
        finished_ = true;
        return;
    }
    if (finished_)
        return;
    finished_ = true;
    if (!failed_) {
        failed_ = true;
        errorText_ = QStringLiteral("rolled back");
    }
    ctx_.activeTransaction = nullptr;
    // Straight to the connection: a dead connection has rolled back already, and a rollback
    // must never trigger the reconnect dialogs.
    if (ctx_.OSERVER && ctx_.OSERVER->isOpen())
        ctx_.OSERVER->query(QStringLiteral("ROLLBACK"));
}

bool isRetryableTransactionError(unsigned code)
{
    // InnoDB reports a deadlock or lock wait on the table's AUTO-INC lock (an INSERT ... SELECT
    // beside other inserts) as 1467 "Failed to read auto-increment value": the same conflict.
    return code == 1213 /* deadlock, Galera conflict */ || code == 1205 /* lock wait */ ||
           code == 1467 /* AUTO-INC lock conflict */;
}

bool isClusterTransientError(unsigned code, const QString &text)
{
    // The server reports the trigger's parse error (1064 syntax, 1065 empty query, ...) under
    // the trigger's name rather than its own code 1710/1711.
    return code == 1710 || code == 1711 ||
           text.contains(QLatin1String("has an error in its body"));
}

namespace {

// Reads on a cluster node see what the other nodes committed only once the node has applied
// it. The look after a lost COMMIT (often on another node, after a fail-over) waits for that:
// a node that has not applied the unit yet would answer "not written", and the unit would be
// written twice. A server outside a cluster ignores the setting.
class CausalReads {
public:
    explicit CausalReads(Context &ctx) : ctx_(ctx)
    {
        // The connection went with the COMMIT: this opens it again (on the next node).
        SQL(ctx_, QStringLiteral("SELECT 1"));
        if (!ctx_.OSERVER || !ctx_.OSERVER->isOpen())
            return;
        Result was = ctx_.OSERVER->query(QStringLiteral("SELECT @@SESSION.wsrep_sync_wait"));
        if (was.error() || was.rowCount() != 1)
            return;
        previous_ = was.row(1).value(1).integer();
        on_ = !ctx_.OSERVER->query(QStringLiteral("SET SESSION wsrep_sync_wait = 1")).error();
    }
    ~CausalReads()
    {
        if (on_ && ctx_.OSERVER && ctx_.OSERVER->isOpen())
            ctx_.OSERVER->query(QStringLiteral("SET SESSION wsrep_sync_wait = ") +
                                QString::number(previous_));
    }
    CausalReads(const CausalReads &) = delete;
    CausalReads &operator=(const CausalReads &) = delete;

private:
    Context &ctx_;
    bool on_ = false;
    qint64 previous_ = 0;
};

} // namespace

int retryPauseCeiling(int attempt)
{
    return std::min(1000, 10 << std::clamp(attempt - 1, 0, 7));
}

UnitOutcome runUnit(Context &ctx, const std::function<bool(Transaction &)> &body,
                    const UnitOptions &options)
{
    UnitOutcome out;
    const bool nested = ctx.activeTransaction != nullptr;
    int lostConnections = 0;
    for (int attempt = 1; attempt <= std::max(1, options.maxAttempts); ++attempt) {
        out.attempts = attempt;
        bool abandoned = false, commitTried = false;
        {
            Transaction tx(ctx);
            if (tx.ok() && body(tx)) {
                commitTried = true;
                if (tx.commit()) {
                    out = {true, attempt, 0, {}};
                    return out;
                }
            } else if (tx.ok()) {
                abandoned = true; // the body refused: rolled back, not repeated
                tx.fail(QStringLiteral("abandoned"));
            }
            out.errorCode = tx.errorCode();
            out.errorText = tx.errorText();
            tx.rollback();
        }
        if (nested || abandoned) // a nested unit: the outer unit decides about repeating
            return out;
        if (isConnectionError(out.errorCode)) {
            if (!options.againAfterLostConnection)
                return out;
            // Before COMMIT the server rolled the unit back, so running it again is safe. After
            // a COMMIT that lost its connection, only a look at the data can tell.
            if (commitTried) {
                if (!options.wasWritten)
                    return out;
                bool written = false;
                {
                    CausalReads causal(ctx);
                    written = options.wasWritten();
                }
                if (ctx.st.LSQLERROR)
                    return out;
                if (written) {
                    out = {true, attempt, 0, {}};
                    return out;
                }
            }
            if (++lostConnections > 3)
                return out;
            continue; // the next BEGIN reconnects through the ordinary path
        }
        const bool clusterGlitch =
            ctx.onCluster && isClusterTransientError(out.errorCode, out.errorText);
        if (!isRetryableTransactionError(out.errorCode) && !clusterGlitch)
            return out;
        // A node that read a table's triggers while a conflicting commit of another node
        // aborted the reading connection keeps that copy of the table, its triggers marked
        // unreadable, in one of its table caches, and hands it out again to the connections
        // served by that cache. A new connection is served by another cache most of the time.
        if (clusterGlitch && !renewMainConnection(ctx))
            return out;
        // Growing random pause: colliding writers (two offices on one counter, a cluster's
        // conflicting commits) spread out instead of meeting again at once.
        QThread::msleep(QRandomGenerator::global()->bounded(retryPauseCeiling(attempt) + 1));
    }
    return out;
}

} // namespace ktv
