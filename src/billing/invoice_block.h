#pragma once
// Writing many invoices at once, as the billing run does for a group of subscribers: one
// block of consecutive numbers from "SzamlaSzam", the headers in one multi-row INSERT
// (written finished, with their totals: the unit of work makes the invoice whole or absent),
// the lines in as few multi-row INSERTs as the packet size allows, and one UPDATE marking the
// telephone records that were billed. The rows are those writeInvoice writes for one invoice.
#include "billing/invoice_totals.h"
#include "billing/invoice_write.h"

namespace ktv::billing {

struct PlannedInvoice {
    InvoiceParty party;
    QList<BillableLine> lines; // as written (billed quantities)
    InvoiceTotals totals;      // of `lines`
};

// Must run inside an open unit of work. Numbers follow the order of `invoices`. Returns the
// first number of the block (0 when `invoices` is empty or anything failed; the unit is then
// failed and gives the whole block back).
qint64 writeInvoiceBlock(Context &ctx, const InvoiceHeader &h,
                         const QList<PlannedInvoice> &invoices);

} // namespace ktv::billing
