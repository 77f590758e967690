/*
 * Builds and runs the SQL behind the billing window's month batches in cities_for_invoices. It
 * lists towns still to bill, creates pending batches for one town or for every matching town,
 * lists pending and processed batches, and deletes a pending batch only when guards allow. The
 * month filter comes from period(), every insert from pickStatement(), and both batch lists from
 * batchRows(), so the aliases b, c and s must stay consistent across these helpers. Query
 * functions report a failed statement as nullopt, -1 or a Failed outcome rather than as an empty
 * result.
 */
#include "billing/billing_batches.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv::billing {

// The order is load-bearing: the run code counts invoices in a nine-slot array indexed by position
// in this list and names counter columns after the lower-cased entry, so reordering or inserting a
// code shifts which columns are updated.
const QStringList &deliveryModes() {
    static const QStringList modes = {
        QStringLiteral("Dijbeszedo"), QStringLiteral("Kihordo"), QStringLiteral("Posta"),
        QStringLiteral("Email"),      QStringLiteral("Egyeb"),   QStringLiteral("Reszletes"),
        QStringLiteral("Plusz1"),     QStringLiteral("Plusz2"),  QStringLiteral("SargaCsekk")};
    return modes;
}

const QStringList &monthNames() {
    static const QStringList names = {
        QStringLiteral("Január"),  QStringLiteral("Február"),   QStringLiteral("Március"),
        QStringLiteral("Április"), QStringLiteral("Május"),     QStringLiteral("Június"),
        QStringLiteral("Július"),  QStringLiteral("Augusztus"), QStringLiteral("Szeptember"),
        QStringLiteral("Október"), QStringLiteral("November"),  QStringLiteral("December")};
    return names;
}

QString monthName(int month) {
    // QStringList::value returns an empty QString for an index out of range, so month 3 gives
    // index 2, "Március", while 0 or 13 gives "".
    return monthNames().value(month - 1);
}

QString SETVIDOSZAK(int month) {
    return monthName(month);
}

QStringList FALUGYUJT(Context &ctx) {
    // Grouping by Name gives one entry per distinct name even when several city rows share it;
    // result rows are read 1-based.
    Result r = SQL(ctx, QStringLiteral("Select Name as FaluNev from cities group by Name"));
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("FaluNev"));
    return out;
}

namespace {

// The text starts and ends with a space so callers can glue "AND" on either side without extra
// spacing; it assumes the batch table is aliased b.
QString period(int year, int month) {
    return QStringLiteral(" b.`year` = ") + sqlInt(year) + QStringLiteral(" AND b.`month` = ") +
           sqlInt(month) + QLatin1Char(' ');
}

// The town's subscriber counts by status, grouped by town: the columns of a new batch.
QString statusCounts() {
    return QStringLiteral("SUM(s.aktiv = 'A'), SUM(s.aktiv = 'M'), SUM(s.aktiv = 'S'), "
                          "SUM(s.aktiv = 'L')");
}

// The new row gets status 0 (pending), count_subs equal to the active count, zeroed invoice and
// error counters, and the four status counts. HAVING drops towns with no active subscriber, so
// such a town inserts nothing. pickTown reads one affected row as a fresh insert, relying on the
// no-op duplicate update reporting no change. The condition is spliced in as-is, so callers build
// it only with sqlInt or sqlLike.
QString pickStatement(int year, int month, const QString &condition) {
    // A town that has a batch for the month already hits the unique key and is left alone.
    return QStringLiteral("INSERT INTO cities_for_invoices (city_id, `year`, `month`, count_subs, "
                          "count_invoices, count_invoice_errors, status, count_status_A, "
                          "count_status_M, count_status_S, count_status_L, created) "
                          "SELECT s.city_id, ") +
           sqlInt(year) + QLatin1Char(',') + sqlInt(month) +
           QStringLiteral(", SUM(s.aktiv = 'A'), 0, 0, 0, ") + statusCounts() +
           QStringLiteral(", NOW() FROM subs s JOIN cities c ON c.id = s.city_id WHERE ") +
           condition +
           QStringLiteral(" GROUP BY s.city_id HAVING SUM(s.aktiv = 'A') > 0 "
                          "ON DUPLICATE KEY UPDATE id = id");
}

// The LEFT JOIN keeps a batch whose city row is gone, and its town and irsz then come back empty.
// The where and order texts are spliced raw. A failed query gives nullopt, and no matching rows
// give an empty list.
std::optional<QList<BatchRow>> batchRows(Context &ctx, const QString &where, const QString &order) {
    Result r = SQL(ctx, QStringLiteral("SELECT b.id, b.city_id, c.name AS town, c.irsz, "
                                       "b.count_subs, b.count_invoices, b.count_invoice_errors "
                                       "FROM cities_for_invoices b "
                                       "LEFT JOIN cities c ON c.id = b.city_id WHERE ") +
                            where + QStringLiteral(" ORDER BY ") + order);
    if (r.error()) return std::nullopt;
    QList<BatchRow> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        BatchRow b;
        b.id = row.integer(QStringLiteral("id"));
        b.cityId = row.integer(QStringLiteral("city_id"));
        b.town = row.str(QStringLiteral("town"));
        b.irsz = row.str(QStringLiteral("irsz"));
        b.subscribers = int(row.integer(QStringLiteral("count_subs")));
        b.invoices = int(row.integer(QStringLiteral("count_invoices")));
        b.errors = int(row.integer(QStringLiteral("count_invoice_errors")));
        out << b;
    }
    return out;
}

} // namespace

std::optional<QList<TownToBill>> townsToBill(Context &ctx, int year, int month,
                                             const QString &prefix) {
    // NOT EXISTS drops a town with any batch for the month, whatever its status. Grouping by name
    // and id keeps two towns with the same name as separate rows, and HAVING a > 0 drops towns
    // without an active subscriber.
    QString q =
        QStringLiteral(
            "SELECT c.id, c.name, c.irsz, SUM(s.aktiv = 'A') AS a, SUM(s.aktiv = 'M') AS m, "
            "SUM(s.aktiv = 'S') AS sz, SUM(s.aktiv = 'L') AS l "
            "FROM cities c JOIN subs s ON s.city_id = c.id "
            "WHERE NOT EXISTS (SELECT 1 FROM cities_for_invoices b WHERE b.city_id = c.id "
            "AND") +
        period(year, month) + QLatin1Char(')');
    if (!prefix.isEmpty()) q += QStringLiteral(" AND c.name LIKE ") + sqlLike(prefix);
    q += QStringLiteral(" GROUP BY c.name, c.id HAVING a > 0 ORDER BY c.name, c.id");
    Result r = SQL(ctx, q);
    if (r.error()) return std::nullopt;
    QList<TownToBill> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        TownToBill t;
        t.cityId = row.integer(QStringLiteral("id"));
        t.name = row.str(QStringLiteral("name"));
        t.irsz = row.str(QStringLiteral("irsz"));
        t.statusA = int(row.integer(QStringLiteral("a")));
        // active is the same figure as statusA, the count of status 'A' subscribers.
        t.active = t.statusA;
        t.statusM = int(row.integer(QStringLiteral("m")));
        t.statusS = int(row.integer(QStringLiteral("sz")));
        t.statusL = int(row.integer(QStringLiteral("l")));
        out << t;
    }
    return out;
}

// city_id > 0 keeps out batches with city 0, such as the correction batches runCorrectionInvoices
// inserts.
std::optional<QList<BatchRow>> pendingBatches(Context &ctx, int year, int month) {
    return batchRows(ctx,
                     period(year, month) + QStringLiteral("AND b.status = 0 AND b.city_id > 0"),
                     QStringLiteral("c.name, b.id"));
}

// Correction batches are inserted with szamlak set to '' rather than NULL, so the szamlak IS NULL
// test keeps them out of this list.
std::optional<QList<BatchRow>> finishedBatches(Context &ctx, int year, int month) {
    return batchRows(ctx,
                     period(year, month) +
                         QStringLiteral("AND b.status = 1 AND b.jovairtak IS NULL AND "
                                        "b.szamlak IS NULL"),
                     QStringLiteral("c.name, c.irsz, b.id"));
}

// One affected row means a new batch, and its insert id is returned. Zero rows means either the
// town already had a batch for the month or HAVING filtered it out. The follow-up SELECT tells
// these apart: a row gives AlreadyPicked with that batch's id, and no row gives NoSubscribers.
// batchId may be null.
PickOutcome pickTown(Context &ctx, qint64 cityId, int year, int month, qint64 *batchId) {
    Result r =
        SQL(ctx, pickStatement(year, month, QStringLiteral("s.city_id = ") + sqlInt(cityId)));
    if (r.error()) return PickOutcome::Failed;
    if (r.affectedRows() == 1) {
        if (batchId) *batchId = qint64(r.insertId());
        return PickOutcome::Picked;
    }
    Result b = SQL(ctx, QStringLiteral("SELECT id FROM cities_for_invoices b WHERE b.city_id = ") +
                            sqlInt(cityId) + QStringLiteral(" AND") + period(year, month));
    if (b.error()) return PickOutcome::Failed;
    if (b.rowCount() > 0) {
        if (batchId) *batchId = b.row(1).integer(QStringLiteral("id"));
        return PickOutcome::AlreadyPicked;
    }
    return PickOutcome::NoSubscribers;
}

int pickAllTowns(Context &ctx, int year, int month, const QString &prefix) {
    // "1=1" keeps the WHERE clause valid when there is no prefix. Towns that already have a batch
    // hit the no-op update and add nothing to the returned count.
    const QString condition =
        prefix.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("c.name LIKE ") + sqlLike(prefix);
    Result r = SQL(ctx, pickStatement(year, month, condition));
    return r.error() ? -1 : int(r.affectedRows());
}

// The DELETE succeeds only for a pending batch with no live lease and no invoice headers. For
// example, with leaseSeconds 300 and a heartbeat 200 seconds old, the run counts as live and
// nothing is deleted. Otherwise the batch is reread: missing or no longer status 0 gives Gone, an
// unexpired lease gives Running, and what remains by elimination is HasInvoices.
UnpickOutcome unpickBatch(Context &ctx, qint64 batchId, int leaseSeconds) {
    const QString id = sqlInt(batchId);
    Result r = SQL(ctx, QStringLiteral("DELETE FROM cities_for_invoices WHERE id = ") + id +
                            QStringLiteral(" AND status = 0 AND (run_owner IS NULL OR "
                                           "run_heartbeat < NOW() - INTERVAL ") +
                            sqlInt(leaseSeconds) +
                            QStringLiteral(" SECOND) AND NOT EXISTS (SELECT 1 FROM invoiceheaders "
                                           "h WHERE h.cities_for_invoices_id = ") +
                            id + QLatin1Char(')'));
    if (r.error()) return UnpickOutcome::Failed;
    if (r.affectedRows() == 1) return UnpickOutcome::Deleted;
    Result b = SQL(
        ctx, QStringLiteral("SELECT status, run_owner IS NOT NULL AND run_heartbeat >= "
                            "NOW() - INTERVAL ") +
                 sqlInt(leaseSeconds) +
                 QStringLiteral(" SECOND AS running FROM cities_for_invoices WHERE id = ") + id);
    if (b.error()) return UnpickOutcome::Failed;
    if (b.rowCount() == 0 || b.row(1).integer(QStringLiteral("status")) != 0)
        return UnpickOutcome::Gone;
    if (b.row(1).integer(QStringLiteral("running")) != 0) return UnpickOutcome::Running;
    return UnpickOutcome::HasInvoices;
}

QString unpickMessage(UnpickOutcome o) {
    switch (o) {
    case UnpickOutcome::Deleted:
        return QString();
    case UnpickOutcome::Running:
        return QStringLiteral("Ennek a településnek a számlázása éppen fut, nem törölhető.");
    case UnpickOutcome::HasInvoices:
        return QStringLiteral("Ennek a településnek a számlázása félbeszakadt, de már készültek "
                              "számlái. Nem törölhető: a számlák készítését kell folytatni.");
    case UnpickOutcome::Gone:
        return QStringLiteral("Ez a település már nem várakozik számlázásra (közben elkészült "
                              "vagy törölték).");
    case UnpickOutcome::Failed:
        return QStringLiteral("A település törlése nem sikerült.");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

// The checks stop at the first failed statement or at missing rates, so newSubscribers stays 0 in
// those cases. The first query uses LIMIT 1 because it only tests whether any such subscriber
// exists.
OpeningCheck billingOpeningCheck(Context &ctx) {
    OpeningCheck c;
    // An active subscriber none of whose rates ends after today.
    Result r = SQL(ctx, QStringLiteral("SELECT s.id FROM subs s WHERE s.aktiv = 'A' AND NOT EXISTS "
                                       "(SELECT 1 FROM rates r WHERE r.sub_id = s.id AND r.lej > "
                                       "CURDATE()) LIMIT 1"));
    if (r.error()) {
        c.failed = true;
        return c;
    }
    c.missingRates = r.rowCount() > 0;
    if (c.missingRates) return c;
    Result u = SQL(ctx, QStringLiteral("SELECT COUNT(*) AS n FROM subs WHERE aktiv = 'U'"));
    if (u.error()) {
        c.failed = true;
        return c;
    }
    // COUNT(*) always returns exactly one row, so row(1) is always present here.
    c.newSubscribers = int(u.row(1).integer(QStringLiteral("n")));
    return c;
}

QString missingRatesMessage() {
    return QStringLiteral(
               "Van olyan előfizető, akinek még nincs vagy már lejártak a szolgáltatási "
               "díjtételei!\nKérem nézze át a listát és tegye konzisztenssé az adatbázist.\n") +
           QString(56, QLatin1Char('-')) +
           QStringLiteral("\nMost a szűrt listát fogja látni. Akkor indulhat a számlázás, ha ez a "
                          "lista üres.\n") +
           QString(23, QLatin1Char('-')) +
           QStringLiteral("\nHa végzett, akkor frissítse a listát pl úgy, hogy a bal felső lenyíló "
                          "listát Összesre majd a Díjtétel nélküliekre állítja ismét.\nTovábbi "
                          "jó munkát kívánok ;-)");
}

QString newSubscribersQuestion(int count) {
    return QStringLiteral("Van ") + QString::number(count) +
           QStringLiteral(" ÚJ, MÉG NEM AKTÍV előfizető.\nSzeretné most átnézni a listát?\nHA "
                          "NEM, akkor folytatódik a számlázás modul betöltése.");
}

} // namespace ktv::billing
