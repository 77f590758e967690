/*
 * Computes the audit export's amounts in whole fillér with integer arithmetic. navItemAmounts
 * works out one line's quantity, net unit price, net, gross and VAT. navTotals adds these per VAT
 * rate and overall.
 */
#include "billing/audit_amounts.h"

#include "ledger/amounts.h"

#include <algorithm>

namespace ktv::billing {

NavItemAmounts navItemAmounts(const NavItem &item)
{
    NavItemAmounts a;
    // Thousandths to hundredths, for example 1234 → 123 and 1235 → 124.
    a.quantity = roundDiv(item.quantity, 10);
    a.netUnit = netCentsFromGross(item.grossUnit, kMoneyScale, item.rate);
    // The quantity is in thousandths, so the product is divided by 10^kQuantityScale. __int128
    // keeps quantity × price from overflowing 64 bits before the division.
    a.net = roundDiv(__int128(item.quantity) * a.netUnit, pow10(kQuantityScale));
    a.gross = roundDiv(__int128(item.quantity) * item.grossUnit, pow10(kQuantityScale));
    // VAT is taken as the difference, so net + VAT always equals the rounded gross.
    a.vat = a.gross - a.net;
    return a;
}

NavTotals navTotals(const QList<NavItem> &items)
{
    NavTotals t;
    for (const NavItem &item : items) {
        const NavItemAmounts a = navItemAmounts(item);
        // Linear search by rate. A rate not seen before is appended, which keeps the rates in
        // order of first appearance.
        auto it = std::find_if(t.rates.begin(), t.rates.end(),
                               [&](const NavRateTotal &r) { return r.rate == item.rate; });
        if (it == t.rates.end()) {
            t.rates.append({item.rate, 0, 0, 0});
            it = t.rates.end() - 1;
        }
        it->net += a.net;
        it->vat += a.vat;
        it->gross += a.gross;
        t.net += a.net;
        t.gross += a.gross;
    }
    // Derived from the totals in the same way as each line's VAT, so the grand total balances
    // exactly.
    t.vat = t.gross - t.net;
    return t;
}

QString navDecimal(qint64 hundredths) { return scaledFixed(hundredths, kMoneyScale, 2); }

qint64 toHundredths(double v) { return toScaled(v, kMoneyScale); }
qint64 toThousandths(double v) { return toScaled(v, kQuantityScale); }

} // namespace ktv::billing
