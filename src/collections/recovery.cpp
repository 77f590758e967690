/*
 * Holds the debt-recovery case register: it builds the filtered case query and the grid rows,
 * opens new cases for owing inactive subscribers, saves an operator's edit of one case, and
 * exports the grid to a spreadsheet. Every read goes through the kColumns list and caseOf. The
 * filter, order and title lists fit together by position and label: recoveryStatusFilters and
 * recoveryOrders feed the filter window, and recoveryStatement turns the chosen label and index
 * back into SQL. A saved edit is read back with loadRecoveryCase, so the caller gets the stored
 * values and not the typed text. The discount helpers sum the negative invoice lines that
 * FILLGRID_RECUPAKCIOSKEDVEZMENYEK returns.
 */
#include "collections/recovery.h"

#include "core/grid_export.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"

#include <algorithm>
#include <cmath>

namespace ktv::collections {

namespace {

// The first entry of the status filter list; recoveryStatusValue finds no status for it, so it
// adds no status condition.
const QString kAll = QStringLiteral("Összes");
// A filter entry with no status of its own: recoveryStatement turns it into status 'atadni' with
// an empty or null remark.
const QString kEmptyRemark = QStringLiteral("Üres megj+Átad");

// The columns of the grid, in its order.
const char *const kColumns =
    "id, sub_id, datum, name, irsz, city, address, tel, toke, egyenleg, akcios_kedvezmeny, "
    "eszkoz_ara, behajtandoFT, kezelesi_ktg, kamat, behajtott_ft, eszkoz_tipusa, "
    "eszkoz_azonositoja, eszkoz_tartozeka, status, kulso_id, megjegyzes, deleted";

// Maps one row of a kColumns query to a case; fields are read by column name, so the column order
// of kColumns does not matter here.
RecoveryCase caseOf(const Row &row) {
    auto s = [&row](const char *n) { return row.str(QLatin1String(n)); };
    auto n = [&row](const char *c) { return row.num(QLatin1String(c)); };
    RecoveryCase c;
    c.id = row.integer(QStringLiteral("id"));
    c.subId = row.integer(QStringLiteral("sub_id"));
    c.date = row.date(QStringLiteral("datum"));
    c.name = s("name");
    c.postcode = s("irsz");
    c.town = s("city");
    c.address = s("address");
    c.phone = s("tel");
    c.principal = n("toke");
    c.balance = n("egyenleg");
    c.discount = n("akcios_kedvezmeny");
    c.devicePrice = n("eszkoz_ara");
    c.toRecover = n("behajtandoFT");
    c.handlingCost = n("kezelesi_ktg");
    c.interest = n("kamat");
    c.recovered = n("behajtott_ft");
    c.deviceType = s("eszkoz_tipusa");
    c.deviceId = s("eszkoz_azonositoja");
    c.accessories = s("eszkoz_tartozeka");
    c.status = s("status");
    c.agencyRef = s("kulso_id");
    c.remark = s("megjegyzes");
    // Only a stored 1 counts as deleted; 0, null or any other number reads as false.
    c.deleted = row.integer(QStringLiteral("deleted")) == 1;
    return c;
}

} // namespace

// Each entry pairs the stored status value with its label; the list is built once, on first call,
// and shared by all lookups.
const QList<RecoveryStatus> &recoveryStatuses() {
    static const QList<RecoveryStatus> all = {
        {QStringLiteral("atadni"), QStringLiteral("Átadni")},
        {QStringLiteral("atadva"), QStringLiteral("Átadva")},
        {QStringLiteral("behajtva"), QStringLiteral("Behajtva")},
        {QStringLiteral("behajthatatlan"), QStringLiteral("Behajthatatlan")},
        {QStringLiteral("torolni"), QStringLiteral("Törölni")},
        {QStringLiteral("felhivni"), QStringLiteral("Felhívni")},
        {QStringLiteral("felhivva"), QStringLiteral("Felhívva")}};
    return all;
}

// The stored value is trimmed before matching, so a value saved with padding still finds its
// label; an unknown value gives an empty string.
QString recoveryStatusLabel(const QString &value) {
    for (const RecoveryStatus &s : recoveryStatuses())
        if (s.value == value.trimmed()) return s.label;
    return {};
}

// Labels must match exactly; an unknown label, such as kAll or kEmptyRemark, gives an empty value,
// which callers read as no status.
QString recoveryStatusValue(const QString &label) {
    for (const RecoveryStatus &s : recoveryStatuses())
        if (s.label == label) return s.value;
    return {};
}

// Nine entries: kAll, the seven status labels in list order, then kEmptyRemark.
QStringList recoveryStatusFilters() {
    QStringList out{kAll};
    for (const RecoveryStatus &s : recoveryStatuses())
        out << s.label;
    out << kEmptyRemark;
    return out;
}

// Positions 0 to 5 match the orders array of recoveryStatement, so the index of the chosen entry
// is passed as RecoveryFilter::order.
QStringList recoveryOrders() {
    return {QStringLiteral("s.ID szerint"), QStringLiteral("Név szerint"),
            QStringLiteral("Cím szerint"),  QStringLiteral("Egyenleg szerint"),
            QStringLiteral("Behajtandó"),   QStringLiteral("Dátum")};
}

// Twenty-two titles in the order of RecoveryCase::cells; the deleted column of kColumns has no
// title.
QStringList recoveryColumnTitles() {
    return {
        QStringLiteral("Rec#"),         QStringLiteral("S.ID"),      QStringLiteral("Dátum"),
        QStringLiteral("Neve"),         QStringLiteral("Irsz"),      QStringLiteral("Település"),
        QStringLiteral("Cím"),          QStringLiteral("Tel."),      QStringLiteral("Tőke"),
        QStringLiteral("Egyenleg"),     QStringLiteral("Akc.kedv."), QStringLiteral("Eszk.ára"),
        QStringLiteral("Behajtandó"),   QStringLiteral("Kez.ktg."),  QStringLiteral("Kamat"),
        QStringLiteral("Behajtott Ft"), QStringLiteral("Eszk.tip."), QStringLiteral("Eszk.azon."),
        QStringLiteral("Eszk.tart."),   QStringLiteral("Státusz"),   QStringLiteral("Külső Id"),
        QStringLiteral("Megjegyzés")};
}

// The amounts go through NTRIM; the result must stay in step with recoveryColumnTitles, because
// writeRecoveryXlsx puts the two under each other.
QStringList RecoveryCase::cells() const {
    return {QString::number(id),
            QString::number(subId),
            dottedDate(date),
            name,
            postcode,
            town,
            address,
            phone,
            NTRIM(principal),
            NTRIM(balance),
            NTRIM(discount),
            NTRIM(devicePrice),
            NTRIM(toRecover),
            NTRIM(handlingCost),
            NTRIM(interest),
            NTRIM(recovered),
            deviceType,
            deviceId,
            accessories,
            status,
            agencyRef,
            remark};
}

QString RecoveryCase::customerDetails() const {
    return QStringLiteral("#") + QString::number(subId) + QStringLiteral(" - ") + name +
           QStringLiteral(" - ") + postcode + QLatin1Char(' ') + town + QStringLiteral(", ") +
           address + QLatin1Char(' ') + QStringLiteral("   - Tel.:") + phone;
}

// Builds the grid query from the filter window's boxes; every condition is joined with AND, and
// with no conditions there is no WHERE clause.
QString recoveryStatement(const RecoveryFilter &f) {
    QStringList where;
    if (!f.subId.trimmed().isEmpty()) {
        // The id box empties the address and date boxes: only the id counts.
        where << QStringLiteral("sub_id = ") + sqlStr(f.subId.trimmed());
    } else {
        // The address boxes narrow step by step: street counts only with a town, and the house
        // number only with a street.
        if (!f.town.trimmed().isEmpty()) {
            where << QStringLiteral("city LIKE ") + sqlLike(f.town.trimmed());
            if (!f.street.trimmed().isEmpty()) {
                where << QStringLiteral("address LIKE ") + sqlLike(f.street.trimmed());
                if (!f.houseNumber.trimmed().isEmpty())
                    where << QStringLiteral("address LIKE ") +
                                 sqlLike(f.houseNumber.trimmed(), QStringLiteral("%"));
            }
        }
        // The date is matched as text against the yyyy.mm.dd form of datum, so a partial date such
        // as a year still matches by LIKE.
        if (!f.date.trimmed().isEmpty())
            where << QStringLiteral("DATE_FORMAT(datum, '%Y.%m.%d') LIKE ") +
                         sqlLike(f.date.trimmed());
    }
    // The Törölni filter tests the deleted flag rather than the status, so it finds the rows that
    // deleteMarkedCases would remove.
    if (f.status == QStringLiteral("Törölni")) {
        where << QStringLiteral("deleted = 1");
    } else if (f.status == kEmptyRemark) {
        where << QStringLiteral("status = 'atadni' AND IFNULL(megjegyzes, '') = ''");
    } else {
        const QString value = recoveryStatusValue(f.status);
        if (!value.isEmpty()) where << QStringLiteral("status = ") + sqlStr(value);
    }
    static const char *const orders[] = {"sub_id",   "name",         "city, address",
                                         "egyenleg", "behajtandoFT", "datum"};
    // An index outside 0..5 falls back to 0, ordering by subscriber id.
    const int o = f.order >= 0 && f.order < 6 ? f.order : 0;
    // id follows the chosen order so that rows with equal keys, such as one subscriber's cases,
    // keep a fixed order between refreshes.
    return QStringLiteral("SELECT %1 FROM recuperations%2 ORDER BY %3, id")
        .arg(QLatin1String(kColumns),
             where.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
             QLatin1String(orders[o]));
}

// Returns nullopt when the query fails and an empty list when nothing matches; the result rows are
// numbered from 1.
std::optional<QList<RecoveryCase>> RECUP_GRID_FILL(Context &ctx, const RecoveryFilter &f) {
    Result r = SQL(ctx, recoveryStatement(f));
    if (r.error()) return std::nullopt;
    QList<RecoveryCase> out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i)
        out << caseOf(r.row(i));
    return out;
}

// Returns nullopt both on a query error and when no row has this id.
std::optional<RecoveryCase> loadRecoveryCase(Context &ctx, qint64 id) {
    Result r = SQL(ctx, QStringLiteral("SELECT %1 FROM recuperations WHERE id = %2")
                            .arg(QLatin1String(kColumns), sqlInt(id)));
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    return caseOf(r.row(1));
}

// Returns the number of cases opened, or nullopt when the unit did not commit.
std::optional<int> importNewCases(Context &ctx) {
    int opened = 0;
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // The unit may run the lambda more than once, so the count is reset on each run and only
        // the committed run's count is returned.
        opened = 0;
        // One fixed row serialises the imports of all workstations: the second waits here
        // and then sees the first one's cases. The row is made on first use; two first uses at
        // once collide in the index and one of them is repeated.
        SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek, Leiras) "
                                "SELECT 1, 'RecupImport', '', 'Adósság import' FROM DUAL "
                                "WHERE NOT EXISTS (SELECT 1 FROM rendszer WHERE "
                                "Azonositonev = 'RecupImport')"));
        // The row lock holds until the unit ends, so a second workstation's import runs its insert
        // only after the first has committed.
        SQL(ctx, QStringLiteral("SELECT Id FROM rendszer WHERE Azonositonev = 'RecupImport' "
                                "FOR UPDATE"));
        if (!tx.ok()) return false;
        // A subscriber qualifies when not active, owing (ft_status neither "nem tartozik" nor
        // "tulfizet"), and without a case or with a latest case (latest datum, then highest id)
        // that is closed as recovered or has no status.
        Result r = SQL(
            ctx, QStringLiteral(
                     "INSERT INTO recuperations (sub_id, datum, name, irsz, city, address, tel, "
                     "egyenleg, status, akcios_kedvezmeny, tmp) "
                     "SELECT s.id, CURDATE(), s.name, c.irsz, c.name, "
                     "CONCAT(IFNULL(st.name, ''), IFNULL(s.hsz, '')), s.tel, F_Egyenleg(s.id), "
                     "'atadni', F_akcio_igenybevett_kedvezmeny(s.id), last.status "
                     "FROM subs s LEFT JOIN cities c ON c.id = s.city_id "
                     "LEFT JOIN streets st ON st.id = s.street_id "
                     "LEFT JOIN recuperations last ON last.sub_id = s.id AND NOT EXISTS ("
                     "SELECT 1 FROM recuperations r2 WHERE r2.sub_id = s.id AND (r2.datum > "
                     "last.datum OR (r2.datum = last.datum AND r2.id > last.id))) "
                     "WHERE s.aktiv <> 'A' AND s.ft_status NOT IN ('nem tartozik', 'tulfizet') "
                     "AND (last.id IS NULL OR IFNULL(last.status, '') NOT IN ('behajthatatlan', "
                     "'atadni', 'atadva', 'felhivni', 'torolni', 'felhivva')) ORDER BY s.id"));
        if (!tx.ok()) return false;
        // One case is inserted per qualifying subscriber, so the affected rows are the number of
        // cases opened.
        opened = int(r.affectedRows());
        // Stamps the guard row with the day and count, for example 2024.03.01: 12 in the dotted
        // form.
        SQL(ctx, QStringLiteral("UPDATE rendszer SET Ertek = ") +
                     sqlStr(dottedDate(QDate::currentDate()) + QStringLiteral(": ") +
                            QString::number(opened)) +
                     QStringLiteral(" WHERE Azonositonev = 'RecupImport'"));
        return tx.ok();
    });
    if (!done.ok) return std::nullopt;
    return opened;
}

// Parses a whole-forint amount such as -12 345 to -12345; an empty box reads as 0. A sign is
// accepted only in front, and blanks may also follow it.
std::optional<qint64> wholeForints(const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    // Blanks only between digit groups of three.
    const QStringList groups = t.split(QLatin1Char(' '));
    // Rejects 1 23 (later group not three digits), 1234 567 (leading group over three digits) and
    // a double blank (empty group); 1234567 without blanks passes.
    for (int i = 0; i < groups.size(); ++i) {
        const QString &g = groups.at(i);
        if (g.isEmpty() || (i > 0 && g.size() != 3) ||
            (groups.size() > 1 && i == 0 && g.size() > 3))
            return std::nullopt;
        // isDigit alone would also accept non-ASCII digits; the bound of 9 leaves only 0 to 9.
        for (QChar ch : g)
            if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
    }
    const QString digits = groups.join(QString());
    // Ten digits at most also keeps toLongLong well inside qint64.
    if (digits.size() > 10) return std::nullopt; // DECIMAL(12,2) holds ten whole digits
    const qint64 v = digits.toLongLong();
    return negative ? -v : v;
}

// Saves one edited case and returns it as stored; nullopt after a message, a failed update or a
// failed reload.
std::optional<RecoveryCase> ONACTION_SAVERECUPERATIONRECORD(Context &ctx, const RecoveryEdit &e) {
    const std::pair<const QString *, const char *> amounts[] = {{&e.discount, "Akciós kedv."},
                                                                {&e.devicePrice, "Eszköz ár"},
                                                                {&e.handlingCost, "Kezelési ktg"},
                                                                {&e.interest, "Kamat"}};
    qint64 values[4];
    // The amounts are checked in the order of the array, and the first bad one stops the save
    // before any SQL runs, naming its field in the message.
    for (int i = 0; i < 4; ++i) {
        const auto v = wholeForints(*amounts[i].first);
        if (!v) {
            ctx.dialogs().message(QStringLiteral("Hibás összeg (") +
                                      QString::fromUtf8(amounts[i].second) +
                                      QStringLiteral("): egész forintot adj meg!"),
                                  QStringLiteral("Hiba"));
            return std::nullopt;
        }
        values[i] = *v;
    }
    // The label from the status box is turned back into its stored value; an unknown label gives
    // an empty value.
    const QString status = recoveryStatusValue(e.statusLabel);
    // An empty status would reopen the case at the next import: the operator must choose.
    if (status.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz státuszt a mentés előtt!"),
                              QStringLiteral("Hiba"));
        return std::nullopt;
    }
    Result r = SQL(
        ctx, sqlf(QStringLiteral("UPDATE recuperations SET akcios_kedvezmeny = %1, eszkoz_ara = "
                                 "%2, kezelesi_ktg = %3, kamat = %4, eszkoz_tipusa = %5, "
                                 "eszkoz_azonositoja = %6, eszkoz_tartozeka = %7, kulso_id = %8, "
                                 "megjegyzes = %9"),
                  {sqlInt(values[0]), sqlInt(values[1]), sqlInt(values[2]), sqlInt(values[3]),
                   sqlStr(e.deviceType.trimmed()), sqlStr(e.deviceId.trimmed()),
                   sqlStr(e.accessories.trimmed()), sqlStr(e.agencyRef.trimmed()),
                   sqlStr(e.remark.trimmed())}) +
                 QStringLiteral(", status = ") + sqlStr(status) + QStringLiteral(", deleted = ") +
                 (status == QLatin1String("torolni") ? QStringLiteral("1") : QStringLiteral("0")) +
                 QStringLiteral(" WHERE id = ") + sqlInt(e.id));
    // A missing id updates no row without an error; the reload below then returns nullopt.
    if (r.error()) return std::nullopt;
    return loadRecoveryCase(ctx, e.id);
}

// Physically removes the rows marked deleted and returns how many went; the count is 0 when none
// were marked.
std::optional<int> deleteMarkedCases(Context &ctx) {
    Result r = SQL(ctx, QStringLiteral("DELETE FROM recuperations WHERE deleted = 1"));
    if (r.error()) return std::nullopt;
    return int(r.affectedRows());
}

// A subscriber id of 0 or less gives an empty list, not an error, and no query is run.
std::optional<QList<DiscountLine>> FILLGRID_RECUPAKCIOSKEDVEZMENYEK(Context &ctx, qint64 subId) {
    QList<DiscountLine> out;
    if (subId <= 0) return out;
    // The archive is read first, each table in date, document and item order, so the list follows
    // the tables' order rather than one sort over both.
    for (const char *table : {"invoices_archive", "invoices"}) {
        Result r =
            SQL(ctx, QStringLiteral("SELECT i.datum, i.biz, i.cikk, i.db, i.ft FROM %1 i "
                                    "JOIN rates r ON r.sub_id = i.sub_id AND i.datum BETWEEN "
                                    "r.kezdete AND r.lej "
                                    "JOIN products p ON p.id = r.product_id AND p.csoport = 8 "
                                    "WHERE i.sub_id = %2 AND i.jel = 'S' AND IFNULL(i.storno, '') "
                                    "<> 'F' AND i.ft < 0 AND IFNULL(i.product_id, 0) <> 11 AND "
                                    "IFNULL(i.itj, '') NOT LIKE 'SZJ%' "
                                    "ORDER BY i.datum, i.biz, i.cikk")
                         .arg(QLatin1String(table), sqlInt(subId)));
        if (r.error()) return std::nullopt;
        for (int i = 1; i <= r.rowCount(); ++i) {
            const Row row = r.row(i);
            out.append({row.date(QStringLiteral("datum")), row.str(QStringLiteral("biz")),
                        row.str(QStringLiteral("cikk")), row.num(QStringLiteral("db")),
                        row.num(QStringLiteral("ft"))});
        }
    }
    return out;
}

// Sums quantity times amount over all lines; the selected lines have negative amounts, so a
// non-empty total is negative.
double discountTotal(const QList<DiscountLine> &lines) {
    double t = 0;
    for (const DiscountLine &l : lines)
        t += l.quantity * l.amount;
    return t;
}

// Sums the lines from index from to the end; a negative from starts at 0, and a from at or past
// the end gives zeros.
DiscountTail discountTail(const QList<DiscountLine> &lines, int from) {
    DiscountTail t;
    QDate previous;
    for (int i = std::max(0, from); i < lines.size(); ++i) {
        const DiscountLine &l = lines.at(i);
        // Amounts are cut toward zero before multiplying: a line of 2 at -150.6 adds -300.
        t.sum += l.quantity * std::trunc(l.amount);
        // The quantity is counted only on the first line and on each change of date: lines dated
        // D1 (1), D1 (1), D2 (2) give a count of 3.
        if (i == std::max(0, from) || l.date != previous) t.count += l.quantity;
        previous = l.date;
    }
    return t;
}

// Writes the title row, then one row per case, and returns the writer's success; on failure the
// writer's message goes to error.
bool writeRecoveryXlsx(const QList<RecoveryCase> &cases, const QString &file, QString *error) {
    GridTable grid;
    grid.rows << recoveryColumnTitles();
    for (const RecoveryCase &c : cases)
        grid.rows << c.cells();
    return writeGridXlsx(grid, file, SpreadsheetKind::Excel, error);
}

} // namespace ktv::collections
