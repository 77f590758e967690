/*
 * Turns one claimed campaign row into tariff changes. Product ids and dates are checked before any
 * database access. Everything else runs in one unit of work: it re-reads the row under lock and
 * requires it to be unprocessed and held by req.user. It then takes the location from the
 * subscriber's current services, ends the old rates, inserts the new ones, optionally writes an
 * events row and marks the row processed. Each refusal sets refusal and returns false, so the unit
 * rolls back, and that text rather than the unit's error becomes the message.
 */
#include "loyalty/loyalty_process.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "loyalty/loyalty_services.h"

#include <QHash>

namespace ktv::loyalty {

ProcessOutcome HUSEGFELDOLGOZ(Context &ctx, const CampaignSettings &c, const ProcessRequest &req) {
    ProcessOutcome out;
    QList<qint64> ids;
    // Each id must parse, after trimming, as a positive integer: " 12 " is taken as 12, while "0"
    // or "12a" stops at once with the offending text in message.
    for (const QString &id : req.productIds) {
        bool ok = false;
        const qint64 n = id.trimmed().toLongLong(&ok);
        if (!ok || n <= 0) {
            out.message = QStringLiteral("Hibás termék azonosító: ") + id;
            return out;
        }
        ids << n;
    }
    if (!req.start.isValid() || !req.loyaltyEnd.isValid()) {
        out.message = QStringLiteral("Add meg a dátumokat!");
        return out;
    }
    QString refusal;
    const UnitOutcome u = runUnit(ctx, [&](Transaction &tx) {
        // Cleared on entry to the body so the outcome holds only what this pass set.
        refusal.clear();
        out.eventId.clear();
        Result row = SQL(ctx, QStringLiteral("SELECT sub_id, IFNULL(processed,0) AS processed, "
                                             "IFNULL(locked,0) AS locked, "
                                             "IFNULL(locked_user,'') AS locked_user "
                                             "FROM campaigns WHERE id=") +
                                  sqlInt(req.rowId.toLongLong()) + QStringLiteral(" FOR UPDATE"));
        if (row.error()) return false;
        if (row.rowCount() == 0) {
            refusal = QStringLiteral("A kampány rekord már nem létezik!");
            return false;
        }
        const Row r = row.row(1);
        if (r.integer(QStringLiteral("processed")) != 0) {
            refusal = QStringLiteral("Ez a szerződés már fel van dolgozva!");
            return false;
        }
        // An unlocked row is refused too, with an empty name in the message; locked_user must
        // equal req.user exactly after trimming.
        if (r.integer(QStringLiteral("locked")) == 0 ||
            r.str(QStringLiteral("locked_user")).trimmed() != req.user) {
            refusal = QStringLiteral("Ezt a szerződést más dolgozza fel: ") +
                      r.str(QStringLiteral("locked_user")).trimmed();
            return false;
        }
        const QString subId = r.str(QStringLiteral("sub_id")).trimmed();
        bool ok = true;
        // Only the first service supplies the location; currentServices sorts by itj descending,
        // then by location and rate id.
        const QList<ServiceRow> services = currentServices(ctx, c, subId, &ok);
        if (!ok) return false;
        if (services.isEmpty()) {
            refusal = QStringLiteral("Az előfizetőnek nincs jelenlegi szolgáltatása!");
            return false;
        }
        const QString location = sqlInt(services.first().locationId.toLongLong());
        // The UPDATE that follows sets lej=start on the subscriber's rates at this location that
        // end on or after c.cutOff and whose product has one of the three listed itj codes or
        // belongs to kPackageGroup.
        const QString sub = sqlInt(subId.toLongLong());
        // Old rates end only at the location the new ones are written to.
        if (SQL(ctx, QStringLiteral("UPDATE rates r JOIN products p ON p.id=r.product_id "
                                    "SET r.lej=") +
                         sqlDate(req.start) + QStringLiteral(" WHERE r.sub_id=") + sub +
                         QStringLiteral(" AND r.provlocation_id=") + location +
                         QStringLiteral(" AND r.lej>=") + sqlDate(c.cutOff) +
                         QStringLiteral(" AND (p.itj IN ('64.20.18','64.20.16','64.20.30') "
                                        "OR p.csoport=") +
                         sqlInt(kPackageGroup) + QLatin1Char(')'))
                .error())
            return false;
        // With no product ids nothing is inserted, yet the old rates are still ended and the row
        // is still marked processed.
        if (!ids.isEmpty()) {
            QStringList idTexts;
            for (qint64 id : ids)
                idTexts << sqlInt(id);
            Result products = SQL(ctx, QStringLiteral("SELECT id, csoport FROM products WHERE id "
                                                      "IN (") +
                                           idTexts.join(QLatin1Char(',')) + QLatin1Char(')'));
            if (products.error()) return false;
            QHash<qint64, int> group;
            for (int i = 1; i <= products.rowCount(); ++i)
                group.insert(products.row(i).integer(QStringLiteral("id")),
                             int(products.row(i).integer(QStringLiteral("csoport"))));
            QStringList values;
            for (qint64 id : ids) {
                // An id absent from products aborts the whole unit, undoing the rate update
                // already made.
                if (!group.contains(id)) {
                    refusal = QStringLiteral("Nem létező termék: ") + QString::number(id);
                    return false;
                }
                // E.g. id 101 in kPackageGroup and id 205 outside it yield two rows, both with db
                // 1, eft 0, state 'A' and kezdete start; the first ends at loyaltyEnd and the
                // second at the fixed QDate. An id listed twice yields two rows.
                const QDate end =
                    group.value(id) == kPackageGroup ? req.loyaltyEnd : QDate(2050, 1, 1);
                values << QStringLiteral("(") + location + QLatin1Char(',') + sqlInt(id) +
                              QLatin1Char(',') + sub + QStringLiteral(",1,0,") +
                              sqlDate(req.start) + QLatin1Char(',') + sqlDate(end) +
                              QStringLiteral(",'A')");
            }
            if (SQL(ctx, QStringLiteral("INSERT INTO rates (provlocation_id, product_id, sub_id, "
                                        "db, eft, kezdete, lej, state) VALUES ") +
                             values.join(QLatin1Char(',')))
                    .error())
                return false;
        }
        QString event = QStringLiteral("NULL");
        if (req.workOrder) {
            // The work order is dated by the database, CURDATE() and NOW() as hour:minute;
            // product_id is 0, jogos is 'I' and felv is req.user.
            const qint64 id = SQLINSERT(
                ctx, QStringLiteral("INSERT INTO events (provlocation_id, product_id, sub_id, "
                                    "datum, ora, panasz, panaszkat, jogos, c1, c2, c3, othon, "
                                    "felv) VALUES (") +
                         location + QStringLiteral(",0,") + sub +
                         QStringLiteral(",CURDATE(),DATE_FORMAT(NOW(),'%H:%i'),") +
                         sqlStr(req.panasz) + QLatin1Char(',') + sqlStr(req.panaszkat) +
                         QStringLiteral(",'I',") + sqlStr(req.c1) + QLatin1Char(',') +
                         sqlStr(req.c2) + QLatin1Char(',') + sqlStr(req.c3) +
                         QLatin1Char(',') + sqlStr(req.othon) + QLatin1Char(',') +
                         sqlStr(req.user) + QLatin1Char(')'));
            // A non-positive id from SQLINSERT counts as failure and rolls everything back.
            if (id <= 0) return false;
            event = sqlInt(id);
            out.eventId = QString::number(id);
        }
        // Without a work order event_id becomes NULL; the lock is cleared in the same statement
        // that marks the row processed.
        if (SQL(ctx, QStringLiteral("UPDATE campaigns SET locked=0, processed=1, "
                                    "processed_datetime=NOW(), processed_user=") +
                         sqlStr(req.user) + QStringLiteral(", event_id=") + event +
                         QStringLiteral(" WHERE id=") + sqlInt(req.rowId.toLongLong()))
                .error())
            return false;
        return tx.ok();
    });
    out.ok = u.ok;
    if (!u.ok) {
        out.eventId.clear();
        // A refusal wins over the unit's error text; eventId is cleared so a rolled-back work
        // order is never reported.
        out.message = !refusal.isEmpty()
                          ? refusal
                          : QStringLiteral("A feldolgozás nem sikerült: ") + u.errorText;
    }
    return out;
}

} // namespace ktv::loyalty
