#pragma once
// SZLAVEGFT and the header totals: total quantity, gross, net and VAT content of a set of
// billable lines, computed exactly. Net and VAT content are ratios (gross / (1 + rate/100));
// they are kept as exact fractions and rounded once, where they are stored or shown.
#include "billing/billable_line.h"

namespace ktv::billing {

// The desk refuses an invoice whose VAT content exceeds this many forints.
inline constexpr qint64 kDeskVatLimit = 99999;

struct InvoiceTotals {
    qint64 quantity = 0; // sum of quantities, thousandths
    qint64 gross = 0;    // sum of quantity x gross unit price, fillér (rounded once)
    qint64 net = 0;      // sum of quantity x gross unit price / (1 + rate/100), fillér
    // VAT content = vatNum / vatDen forints, exact.
    __int128 vatNum = 0;
    __int128 vatDen = 1;

    double vat() const;
    // VAT content truncated to whole forints.
    qint64 vatWhole() const;
    // VAT content rounded to fillér.
    qint64 vatCents() const;
    // -1, 0 or 1 as the VAT content is below, equal to or above `forints`.
    int compareVat(qint64 forints) const;
};

InvoiceTotals invoiceTotals(const QList<BillableLine> &lines);

// What the window's message label says about the VAT content.
struct VatNotice {
    QString text;
    bool overLimit = false; // red text, save button hidden
};
VatNotice vatNotice(const InvoiceTotals &t);
// The refusal of the save when the VAT content is over the limit.
QString vatLimitSaveMessage(const InvoiceTotals &t);

} // namespace ktv::billing
