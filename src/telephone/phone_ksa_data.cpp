/*
 * Reads what the number database is told about a line. One shared SELECT text gets either a
 * single-id or an all-active-lines WHERE clause appended, and each result row is mapped the same
 * way into LineKsaData.
 */
#include "telephone/phone_ksa_data.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv::telephone {

namespace {

// The INNER JOIN drops lines without a location, which makes lineKsaData report found false. The
// LEFT JOINs keep a line whose town, street or subscriber is missing. The trailing space lets a
// WHERE clause be appended directly.
const char *const kSelect =
    "SELECT phones.id, phones.sub_id, phones.telszam, provlocations.id AS location_id, "
    "cities.name AS varos, streets.kozterulet_neve, streets.kozterulet_tipusa, "
    "provlocations.hsz, cities.irsz, subs.name, subs.name2 FROM phones "
    "INNER JOIN provlocations ON provlocations.id = phones.provlocation_id "
    "LEFT JOIN cities ON cities.id = provlocations.city_id "
    "LEFT JOIN streets ON streets.id = provlocations.street_id "
    "LEFT JOIN subs ON subs.id = phones.sub_id ";

LineKsaData fromRow(const Row &r) {
    LineKsaData d;
    d.lineId = r.str(QStringLiteral("id"));
    d.subId = r.str(QStringLiteral("sub_id"));
    d.telszam = r.str(QStringLiteral("telszam"));
    d.locationId = r.str(QStringLiteral("location_id"));
    d.address.town = r.str(QStringLiteral("varos"));
    d.address.street = r.str(QStringLiteral("kozterulet_neve"));
    d.address.spaceType = r.str(QStringLiteral("kozterulet_tipusa"));
    d.address.houseNumber = r.str(QStringLiteral("hsz"));
    d.address.postcode = r.str(QStringLiteral("irsz"));
    // The blank is added even when name2 is empty, so "Name" with no second name becomes "Name ".
    d.name = r.str(QStringLiteral("name")) + QLatin1Char(' ') + r.str(QStringLiteral("name2"));
    return d;
}

} // namespace

LineKsaLookup lineKsaData(Context &ctx, const QString &lineId) {
    LineKsaLookup out;
    Result r = SQL(ctx, QLatin1String(kSelect) + QStringLiteral("WHERE phones.id = ") +
                            sqlInt(lineId.trimmed().toLongLong()));
    // A failed statement and a missing row both leave found false with default data.
    if (r.error() || r.rowCount() == 0) return out;
    out.found = true;
    // Result rows are numbered from 1.
    out.data = fromRow(r.row(1));
    return out;
}

std::optional<QList<LineKsaData>> activeLinesKsaData(Context &ctx) {
    Result r = SQL(ctx, QLatin1String(kSelect) +
                            QStringLiteral("WHERE phones.status = '1' "
                                           "ORDER BY phones.beszerelve DESC, phones.id DESC"));
    if (r.error()) return std::nullopt;
    QList<LineKsaData> out;
    out.reserve(r.rowCount());
    // Runs 1..rowCount because rows are 1-based. The ORDER BY of the query, newest installation
    // first, is kept.
    for (int i = 1; i <= r.rowCount(); ++i)
        out << fromRow(r.row(i));
    return out;
}

} // namespace ktv::telephone
