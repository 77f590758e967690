/*
 * Keeps the one-operator-per-form rule in the campaigns columns locked and locked_user. These are
 * set and cleared by conditional UPDATEs, and the affected-row count tells who won. claimNextForm
 * and openSubscriberForm claim a row through claim, then read it with readFormRow; releaseForm,
 * unlockForms and setAside clear the lock again. HUSEGFELDOLGOZ later insists on a lock held by
 * the same operator, so a form must be claimed here before it can be processed.
 */
#include "loyalty/loyalty_queue.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "loyalty/loyalty_forms.h"

namespace ktv::loyalty {

namespace {

// True only when exactly one row changed: the row is unprocessed and unlocked or, with
// includingOwn, already locked by user.
bool claim(Context &ctx, const QString &rowId, const QString &user, bool includingOwn) {
    Result r = SQL(
        ctx, QStringLiteral("UPDATE campaigns SET locked=1, locked_user=") + sqlStr(user) +
                 QStringLiteral(" WHERE id=") + sqlInt(rowId.toLongLong()) +
                 QStringLiteral(" AND IFNULL(processed,0)=0 AND (IFNULL(locked,0)=0") +
                 (includingOwn ? QStringLiteral(" OR locked_user=") + sqlStr(user) : QString()) +
                 QLatin1Char(')'));
    return !r.error() && r.affectedRows() == 1;
}

} // namespace

std::optional<FormRow> readFormRow(Context &ctx, const QString &rowId) {
    QString columns;
    // Columns of both layouts are selected, so ticks has a key for every tick column whatever the
    // row's variant.
    for (const QString &c : tickColumnsH() + tickColumnsHkn())
        columns += QStringLiteral(", c.") + c;
    // subs is joined LEFT so a row whose subscriber is gone is still read; sid is then empty and
    // subscriberFound false.
    Result r = SQL(ctx, QStringLiteral("SELECT c.id, c.sub_id, c.campaign_id, s.id AS sid, s.name, "
                                       "IFNULL(c.Error,0) AS err, c.cError, "
                                       "IFNULL(c.processed,0) AS processed, "
                                       "IFNULL(c.event_id,0) AS event_id, "
                                       "IFNULL(c.locked,0) AS locked, c.locked_user") +
                            columns +
                            QStringLiteral(" FROM campaigns c LEFT JOIN subs s ON s.id=c.sub_id "
                                           "WHERE c.id=") +
                            sqlInt(rowId.toLongLong()));
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    const Row row = r.row(1);
    auto s = [&row](const char *n) { return row.str(QLatin1String(n)).trimmed(); };
    FormRow f;
    f.id = s("id");
    f.subId = s("sub_id");
    f.campaignId = s("campaign_id");
    f.subscriberFound = !s("sid").isEmpty();
    f.subName = s("name");
    f.error = row.integer(QStringLiteral("err")) != 0;
    f.errorText = s("cError");
    f.processed = row.integer(QStringLiteral("processed")) != 0;
    const qint64 event = row.integer(QStringLiteral("event_id"));
    // A missing event_id reads as 0 through IFNULL and becomes an empty eventId.
    f.eventId = event > 0 ? QString::number(event) : QString();
    for (const QString &c : tickColumnsH() + tickColumnsHkn())
        f.ticks.insert(c, int(row.integer(c)));
    f.tvSetup = f.ticks.value(QStringLiteral("cbTvBeallitastKer")) == 1;
    // lockedBy is filled for any lock, including one held by the reading operator.
    if (row.integer(QStringLiteral("locked")) != 0) f.lockedBy = s("locked_user");
    return f;
}

std::optional<FormRow> claimNextForm(Context &ctx, const CampaignSettings &c, const QString &user) {
    // A few candidates at a time: another operator may claim one between the read and the
    // UPDATE; the UPDATE then changes nothing and the next candidate is tried.
    for (int round = 0; round < 20; ++round) {
        // Each round reads at most 10 candidates: prefix match, unlocked, unprocessed, not set
        // aside, and with barcode and csv filled by an import. They are ordered by the
        // subscriber's city, street and row id. After 20 rounds of lost races it gives up.
        Result r = SQL(ctx, QStringLiteral("SELECT c.id FROM campaigns c "
                                           "LEFT JOIN subs s ON s.id=c.sub_id "
                                           "WHERE c.campaign_id LIKE ") +
                                sqlLike(c.rowPrefix()) +
                                QStringLiteral(" AND IFNULL(c.locked,0)=0 AND "
                                               "IFNULL(c.processed,0)=0 AND "
                                               "IFNULL(c.hibasnak_jelolve,0)=0 AND "
                                               "IFNULL(c.barcode,'')<>'' AND IFNULL(c.csv,'')<>'' "
                                               "ORDER BY s.city_id, s.street_id, c.id LIMIT 10"));
        if (r.error() || r.rowCount() == 0) return std::nullopt;
        for (int i = 1; i <= r.rowCount(); ++i) {
            const QString id = r.str(i, QStringLiteral("id"));
            // Another operator won this row, so the next candidate is tried.
            if (!claim(ctx, id, user, false)) continue;
            std::optional<FormRow> f = readFormRow(ctx, id);
            // claimed is set only on a row that was read back.
            if (f) f->claimed = true;
            return f;
        }
    }
    return std::nullopt;
}

std::optional<FormRow> openSubscriberForm(Context &ctx, const CampaignSettings &c,
                                          const QString &subId, const QString &user) {
    // Only the lowest-id row of the subscriber within the prefix is opened, whatever its state.
    Result r = SQL(ctx, QStringLiteral("SELECT id FROM campaigns WHERE sub_id=") +
                            sqlInt(subId.trimmed().toLongLong()) +
                            QStringLiteral(" AND campaign_id LIKE ") + sqlLike(c.rowPrefix()) +
                            QStringLiteral(" ORDER BY id LIMIT 1"));
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    const QString id = r.str(1, QStringLiteral("id"));
    // includingOwn lets the user's own earlier claim count; a processed row, or one held by
    // another operator, comes back with claimed false.
    const bool claimed = claim(ctx, id, user, true);
    std::optional<FormRow> f = readFormRow(ctx, id);
    if (f) f->claimed = claimed;
    return f;
}

void releaseForm(Context &ctx, const QString &rowId, const QString &user) {
    if (rowId.trimmed().isEmpty()) return;
    // Clears only locked, and only when user holds the row; locked_user stays.
    SQL(ctx, QStringLiteral("UPDATE campaigns SET locked=0 WHERE id=") +
                 sqlInt(rowId.toLongLong()) + QStringLiteral(" AND locked_user=") + sqlStr(user));
}

qint64 unlockForms(Context &ctx, const CampaignSettings &c, const QString &user) {
    // An empty user drops the locked_user condition, so every open claim of the campaign is
    // released; processed rows are left alone.
    Result r = SQL(
        ctx, QStringLiteral("UPDATE campaigns SET locked=0 WHERE campaign_id LIKE ") +
                 sqlLike(c.rowPrefix()) +
                 QStringLiteral(" AND IFNULL(locked,0)<>0 AND IFNULL(processed,0)=0") +
                 (user.isEmpty() ? QString() : QStringLiteral(" AND locked_user=") + sqlStr(user)));
    return r.error() ? -1 : qint64(r.affectedRows());
}

bool setAside(Context &ctx, const QString &rowId, const QString &user, int mark) {
    // Requires locked=1 and locked_user=user on an unprocessed row; the mark is stored as given
    // and the lock is cleared in the same statement.
    Result r = SQL(ctx, QStringLiteral("UPDATE campaigns SET hibasnak_jelolve=") + sqlInt(mark) +
                            QStringLiteral(", locked=0 WHERE id=") + sqlInt(rowId.toLongLong()) +
                            QStringLiteral(" AND IFNULL(processed,0)=0 AND locked=1 AND "
                                           "locked_user=") +
                            sqlStr(user));
    return !r.error() && r.affectedRows() == 1;
}

} // namespace ktv::loyalty
