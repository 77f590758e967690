#include "ledger/ledger_states.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv::payments {

Result insertLedgerRows(Context &ctx, const QString &insert) {
    Result on = SQL(ctx, QStringLiteral("SET @ktv_bulk_load = 1"));
    if (on.error()) return on;
    Result r = SQL(ctx, insert);
    // Switched back whatever the insert did: later statements of the session keep the upkeep.
    const bool failed = ctx.st.LSQLERROR;
    SQL(ctx, QStringLiteral("SET @ktv_bulk_load = 0"));
    ctx.st.LSQLERROR = failed || ctx.st.LSQLERROR;
    return r;
}

bool updateBalanceStates(Context &ctx, const QString &idList, const QString &only) {
    // F_egyenleg_mozgas of every subscriber in one grouped read.
    QString q = QStringLiteral("UPDATE subs s LEFT JOIN (SELECT sub_id, SUM(CASE WHEN jel = "
                               "'B' THEN ft ELSE -(db * ft) END) AS mozgas FROM invoices "
                               "WHERE sub_id IN (%1) "
                               "AND jel IN ('S', 'B') AND IFNULL(storno, '') <> 'F' GROUP "
                               "BY sub_id) m ON m.sub_id = s.id SET s.ft_status = "
                               "F_ft_status(IFNULL(s.nyitoft, 0) + IFNULL(m.mozgas, 0)) "
                               "WHERE s.id IN (%1)")
                    .arg(idList);
    if (!only.isEmpty()) q += QStringLiteral(" AND ") + only;
    return !SQL(ctx, q).error();
}

bool refreshLedgerStates(Context &ctx, const QSet<qint64> &subIds, bool balancesRose) {
    if (subIds.isEmpty()) return true;
    QStringList ids;
    for (qint64 id : subIds)
        ids << sqlInt(id);
    const QString list = ids.join(QLatin1Char(','));
    if (!updateBalanceStates(ctx, list,
                             balancesRose ? QStringLiteral("NOT (s.ft_status <=> 'tulfizet')")
                                          : QString()))
        return false;
    Result r = SQL(ctx, QStringLiteral("UPDATE recuperations SET behajtott_ft = behajtott_ft WHERE "
                                       "sub_id IN (%1)")
                            .arg(list));
    return !r.error();
}

} // namespace ktv::payments
