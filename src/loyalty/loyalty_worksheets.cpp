/*
 * Gathers the processed, unprinted campaign rows that have a work order, in address order, and
 * draws one sheet per row into a single job with MLAPNYOMT. The batch keeps the ids of the drawn
 * rows apart from the work orders that could not be drawn. Only the drawn rows are meant to be
 * passed to markPrinted, which counts each of them as printed once more.
 */
#include "loyalty/loyalty_worksheets.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "worksheets/worksheet_page.h"

namespace ktv::loyalty {

WorksheetBatch buildWorksheetBatch(Context &ctx) {
    WorksheetBatch b;
    // The address comes from the joined subscriber, else from the row's own copy. House numbers
    // sort numerically on their leading digits first and then as text, so "9" precedes "10" and
    // "10" precedes "10/A". c.id breaks any remaining tie.
    Result r = SQL(ctx, QStringLiteral("SELECT c.id, c.event_id FROM campaigns c "
                                       "LEFT JOIN subs s ON s.id=c.sub_id "
                                       "LEFT JOIN cities ci ON ci.id=s.city_id "
                                       "LEFT JOIN streets st ON st.id=s.street_id "
                                       "WHERE IFNULL(c.nyomtatva,0)=0 AND c.processed=1 AND "
                                       "c.event_id>0 ORDER BY IFNULL(ci.name, c.city_name), "
                                       "IFNULL(st.name, c.street_name), "
                                       "CAST(IFNULL(s.hsz, c.sub_hsz) AS UNSIGNED), "
                                       "IFNULL(s.hsz, c.sub_hsz), c.id"));
    for (int i = 1; i <= r.rowCount(); ++i) {
        const QString event = r.str(i, QStringLiteral("event_id")).trimmed();
        // When MLAPNYOMT draws nothing, the event id goes to `missing` and the row is left out of
        // drawnRows, so it is never marked printed.
        if (worksheets::MLAPNYOMT(ctx, b.job, event))
            b.drawnRows << r.str(i, QStringLiteral("id")).trimmed();
        else
            b.missing << event;
    }
    return b;
}

bool markPrinted(Context &ctx, const QStringList &rowIds) {
    // An empty list returns true without running a statement, since "IN ()" is not valid SQL.
    if (rowIds.isEmpty()) return true;
    QStringList ids;
    // Each id passes through toLongLong and sqlInt, so a non-numeric id becomes 0 rather than text
    // inside the statement.
    for (const QString &id : rowIds)
        ids << sqlInt(id.toLongLong());
    return !SQL(ctx, QStringLiteral("UPDATE campaigns SET nyomtatva=IFNULL(nyomtatva,0)+1 WHERE "
                                    "id IN (") +
                         ids.join(QLatin1Char(',')) + QLatin1Char(')'))
                .error();
}

} // namespace ktv::loyalty
