/*
 * Two database lookups for the digital-TV code: whether a product's group is the digital-package
 * group, and the device type recorded for a serial.
 */
#include "digitaltv/package_lookups.h"

#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv::digitaltv {

bool DIGICSOMAG(Context &ctx, const QString &productId) {
    Result r = SQL(ctx, QStringLiteral("SELECT csoport FROM products where products.id= ") +
                            sqlStr(productId.trimmed()));
    // Rows are 1-based, so row(1) is the first row; a failed query or an unknown product counts as
    // not digital.
    return !r.error() && r.rowCount() > 0 &&
           r.row(1).integer(QStringLiteral("csoport")) == kDigitalPackageGroup;
}

int DIGIT_CSOPORT(Context &ctx, const QString &serial) {
    Result r = SQL(ctx, QStringLiteral("SELECT digit_type_id FROM digits WHERE serial = ") +
                            sqlStr(serial) + QStringLiteral(" ORDER BY id"));
    if (r.error() || r.rowCount() == 0) return 0;
    // The query is ordered by id, so row(rowCount) is the device with the highest id.
    return int(r.row(r.rowCount()).integer(QStringLiteral("digit_type_id")));
}

} // namespace ktv::digitaltv
