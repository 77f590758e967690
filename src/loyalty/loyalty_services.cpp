/*
 * Gathers what the form screen compares: the subscriber's current handled rates, a display grid
 * with phone and box sections, the products the form's ticks ask for, a free product search, and
 * the work-order text derived from current and wanted products. productCondition is the one filter
 * shared by the product queries: an itj among serviceCodes or the group kPackageGroup. The cells
 * methods fix the column order of the grids.
 */
#include "loyalty/loyalty_services.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "loyalty/loyalty_forms.h"

#include <QRegularExpression>

namespace ktv::loyalty {

namespace {

QString codeList() {
    QStringList quoted;
    for (const QString &c : serviceCodes())
        quoted << sqlStr(c);
    return quoted.join(QLatin1Char(','));
}

QString productCondition(const QString &alias) {
    // Wrapped in parentheses because callers AND it with other conditions, e.g. alias "p" gives
    // (p.itj IN (...) OR p.csoport=kPackageGroup).
    return QStringLiteral("(") + alias + QStringLiteral(".itj IN (") + codeList() +
           QStringLiteral(") OR ") + alias + QStringLiteral(".csoport=") + sqlInt(kPackageGroup) +
           QLatin1Char(')');
}

QList<Product> readProducts(Result &r) {
    QList<Product> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        auto s = [&row](const char *n) { return row.str(QLatin1String(n)).trimmed(); };
        // The brace order must follow Product's member order, matching the SELECT columns id, nev,
        // csoport, itj, nice_name.
        out.append({s("id"), s("nev"), s("csoport"), s("itj"), s("nice_name")});
    }
    return out;
}

} // namespace

const QStringList &serviceCodes() {
    // This order is the order in which workOrderLines walks the codes, and so the order of its
    // text.
    static const QStringList codes{"64.20.30", "64.20.31", "64.20.18", "64.20.16"};
    return codes;
}

QStringList ServiceRow::cells() const {
    // Sixteen cells; code appears fifth and again fifteenth, and successorId is not shown.
    return {locationId, town,  street,     houseNumber, code,   name,  db,   fee,
            start,      state, loyaltyEnd, end,         column, group, code, productId};
}

QStringList Product::cells() const {
    return {id, name, group, code, niceName};
}

QList<ServiceRow> currentServices(Context &ctx, const CampaignSettings &c, const QString &subId,
                                  bool *ok) {
    // Rates are found through the location's sub_id, not the rate's. The fee dij is the rate's own
    // eft when non-zero, otherwise F_akcio_kalk2 of location and product for kPackageGroup
    // products, otherwise the product's ft. Only rates ending on or after c.cutOff count, and the
    // highest itj sorts first.
    Result r = SQL(
        ctx,
        QStringLiteral("SELECT pl.id AS loc, ci.name AS varos, st.name AS utca, pl.hsz, p.itj, "
                       "p.nev, r.db, IF(IFNULL(r.eft,0)<>0, r.eft, IF(p.csoport=") +
            sqlInt(kPackageGroup) +
            QStringLiteral(", F_akcio_kalk2(pl.id, p.id), p.ft)) AS dij, r.kezdete, r.state, "
                           "r.huseg_lej, r.lej, pl.oszlop, p.csoport, p.id AS pid, "
                           "p.akcios_utod_id FROM provlocations pl "
                           "JOIN rates r ON r.provlocation_id=pl.id "
                           "JOIN products p ON p.id=r.product_id "
                           "LEFT JOIN cities ci ON ci.id=pl.city_id "
                           "LEFT JOIN streets st ON st.id=pl.street_id WHERE pl.sub_id=") +
            sqlInt(subId.trimmed().toLongLong()) + QStringLiteral(" AND r.lej>=") +
            sqlDate(c.cutOff) + QStringLiteral(" AND ") + productCondition(QStringLiteral("p")) +
            QStringLiteral(" ORDER BY p.itj DESC, pl.id, r.id"));
    // ok may be null; an error also gives an empty list, so only ok tells a failure apart from a
    // subscriber without services.
    if (ok) *ok = !r.error();
    QList<ServiceRow> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        auto s = [&row](const char *n) { return row.str(QLatin1String(n)).trimmed(); };
        ServiceRow x;
        x.locationId = s("loc");
        x.town = s("varos");
        x.street = s("utca");
        x.houseNumber = s("hsz");
        x.code = s("itj");
        x.name = s("nev");
        x.db = s("db");
        x.fee = s("dij");
        x.start = dottedDate(row.date(QStringLiteral("kezdete")));
        x.state = s("state");
        x.loyaltyEnd = dottedDate(row.date(QStringLiteral("huseg_lej")));
        x.end = dottedDate(row.date(QStringLiteral("lej")));
        x.column = s("oszlop");
        x.group = s("csoport");
        x.productId = s("pid");
        x.successorId = s("akcios_utod_id");
        out << x;
    }
    return out;
}

QList<QStringList> currentGridRows(Context &ctx, const QList<ServiceRow> &services,
                                   const QString &subId) {
    QList<QStringList> rows;
    for (const ServiceRow &s : services)
        rows << s.cells();
    const QString sub = sqlInt(subId.trimmed().toLongLong());
    Result phones =
        SQL(ctx, QStringLiteral("SELECT ph.provlocation_id, ci.name AS varos, "
                                "st.name AS utca, pl.hsz, ph.id, ph.telszam, "
                                "ph.beszerelve, ph.telkonyv, ph.ftlimit, "
                                "ph.ftlimit_fix FROM phones ph "
                                "LEFT JOIN provlocations pl ON pl.id=ph.provlocation_id "
                                "LEFT JOIN cities ci ON ci.id=pl.city_id "
                                "LEFT JOIN streets st ON st.id=pl.street_id "
                                "WHERE ph.sub_id=") +
                     sub + QStringLiteral(" ORDER BY ph.id"));
    // A failed or empty query adds no section. Otherwise a blank row, a title row and a header row
    // precede one row per phone, which holds every selected column in order.
    if (phones.rowCount() > 0) {
        rows << QStringList() << QStringList{"-------", "Telefon(ok)", "-------------"}
             << QStringList{"Helykód", "Város", "Utca",     "Hsz",     "Telkód",
                            "Telszám", "kezd",  "Telkönyv", "FtLimit", "FtLimitFix"};
        for (int i = 1; i <= phones.rowCount(); ++i) {
            const Row r = phones.row(i);
            QStringList line;
            for (int k = 1; k <= r.size(); ++k)
                line << r.value(k).toString().trimmed();
            // Index 6 is the seventh selected column, beszerelve, replaced by its dotted date; its
            // header is kezd.
            line[6] = dottedDate(r.date(QStringLiteral("beszerelve")));
            rows << line;
        }
    }
    Result boxes = SQL(ctx, QStringLiteral("SELECT d.provlocation_id, ci.name AS varos, "
                                           "st.name AS utca, pl.hsz, d.id, t.name AS tname, "
                                           "t.`type`, d.serial, d.ch_date FROM digits d "
                                           "LEFT JOIN digit_types t ON t.id=d.digit_type_id "
                                           "LEFT JOIN provlocations pl ON pl.id=d.provlocation_id "
                                           "LEFT JOIN cities ci ON ci.id=pl.city_id "
                                           "LEFT JOIN streets st ON st.id=pl.street_id "
                                           "WHERE d.sub_id=") +
                                sub + QStringLiteral(" ORDER BY d.id"));
    // Box rows are built the same way, but ch_date keeps its plain text form.
    if (boxes.rowCount() > 0) {
        rows << QStringList() << QStringList{"------", "BOX(ok)", "-------------"}
             << QStringList{"Helykód",   "Város",     "Utca",   "Hsz",       "Boxkód",
                            "DigitName", "DigitType", "Serial", "Beszerelve"};
        for (int i = 1; i <= boxes.rowCount(); ++i) {
            const Row r = boxes.row(i);
            QStringList line;
            for (int k = 1; k <= r.size(); ++k)
                line << r.value(k).toString().trimmed();
            rows << line;
        }
    }
    return rows;
}

QList<Product> newProducts(Context &ctx, const CampaignSettings &c, const FormRow &form) {
    Result d = SQL(ctx, QStringLiteral("SELECT field, new_id FROM campaign_descr WHERE "
                                       "campaign_id=") +
                            sqlInt(c.campaignId.toLongLong()) + QStringLiteral(" ORDER BY id"));
    // Accepts comma-separated digit runs with optional spaces, e.g. " 12, 34 "; an empty value or
    // "12;34" skips the description.
    static const QRegularExpression idList(QStringLiteral("^\\s*\\d+(\\s*,\\s*\\d+)*\\s*$"));
    QStringList ids;
    for (int i = 1; i <= d.rowCount(); ++i) {
        // The field gets the prefix cb and must name a known tick column, so a description cannot
        // point the lookup at any other column; only a tick value of exactly 1 selects its
        // products.
        const QString column = QStringLiteral("cb") + d.str(i, QStringLiteral("field")).trimmed();
        const QString list = d.str(i, QStringLiteral("new_id"));
        if (!isTickColumn(column) || !idList.match(list).hasMatch()) continue;
        if (form.ticks.value(column) != 1) continue;
        // Each id is normalised through toLongLong before the duplicate check, so "007" and "7"
        // count once; the final order comes from the query, by csoport then id.
        for (const QString &id : list.split(QLatin1Char(',')))
            if (!ids.contains(QString::number(id.trimmed().toLongLong())))
                ids << QString::number(id.trimmed().toLongLong());
    }
    if (ids.isEmpty()) return {};
    // productCondition filters again, so a listed id outside the handled codes and kPackageGroup
    // is dropped without notice.
    Result r = SQL(ctx, QStringLiteral("SELECT p.id, p.nev, p.csoport, p.itj, p.nice_name FROM "
                                       "products p WHERE p.id IN (") +
                            ids.join(QLatin1Char(',')) + QStringLiteral(") AND ") +
                            productCondition(QStringLiteral("p")) +
                            QStringLiteral(" ORDER BY p.csoport, p.id"));
    return readProducts(r);
}

QList<Product> searchProducts(Context &ctx, const QString &text) {
    // A NULL status counts as 1; the name is matched against the LIKE pattern that sqlLike builds
    // from the trimmed text.
    Result r =
        SQL(ctx, QStringLiteral("SELECT p.id, p.nev, p.csoport, p.itj, p.nice_name FROM "
                                "products p WHERE IFNULL(p.status,1)=1 AND ") +
                     productCondition(QStringLiteral("p")) + QStringLiteral(" AND p.nev LIKE ") +
                     sqlLike(text.trimmed(), QStringLiteral("%")) +
                     QStringLiteral(" ORDER BY p.csoport, p.nev"));
    return readProducts(r);
}

// For each code it takes the first current and the first wanted product with that code. With both
// present, a change line is written unless the wanted id equals the current successorId: current
// 40 with successor 41 and wanted 41 gives nothing, wanted 40 gives "Vált.:40: ...". With only a
// current one, a disconnection is written, never for 64.20.31. With only a wanted one, a
// connection is written. Each entry ends with " |".
WorkOrderLines workOrderLines(const QList<ServiceRow> &current, const QList<Product> &wanted) {
    WorkOrderLines out;
    for (const QString &code : serviceCodes()) {
        const ServiceRow *cur = nullptr;
        for (const ServiceRow &s : current)
            if (s.code == code) {
                cur = &s;
                break;
            }
        const Product *nw = nullptr;
        for (const Product &p : wanted)
            if (p.code == code) {
                nw = &p;
                break;
            }
        bool changed = false;
        if (cur && nw && nw->id != cur->successorId.trimmed()) {
            out.changes += QStringLiteral("Vált.:") + nw->id + QStringLiteral(": ") + nw->name +
                           QStringLiteral(" |");
            changed = true;
        }
        if (cur && !nw && code != QLatin1String("64.20.31"))
            out.disconnections += QStringLiteral(" Kikötés: ") + cur->productId +
                                  QStringLiteral(": ") + cur->name + QStringLiteral(" |");
        if (nw && !changed && !cur)
            out.connections += QStringLiteral("Bekötés: ") + nw->id + QStringLiteral(": ") +
                               nw->name + QStringLiteral(" |");
    }
    return out;
}

} // namespace ktv::loyalty
