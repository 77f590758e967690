#pragma once
// Reading invoice lines back as the billing run wrote them (table invoices or a copy with its
// columns), to compare with the lines collection gives.
#include "billing/collection.h"
#include "core/sql.h"

#include <QtGlobal>

namespace ktv::test {

// One row with the columns provlocation_id, product_id, cikk, db, ft, afa, itj, me, forras
// and comment, as a line (quantity in thousandths, price in fillér).
inline billing::BillableLine writtenLine(const Row &row) {
    billing::BillableLine l;
    l.locationId = row.str("provlocation_id");
    l.productId = row.str("product_id");
    l.name = row.str("cikk");
    l.quantity = qRound64(row.num("db") * 1000);
    l.price = qRound64(row.num("ft") * 100);
    l.vatRate = int(row.integer("afa"));
    l.itj = row.str("itj");
    l.unit = row.str("me");
    l.origin = row.str("forras");
    l.remark = row.str("comment");
    return l;
}

} // namespace ktv::test
