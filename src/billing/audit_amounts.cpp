#include "billing/audit_amounts.h"

#include <algorithm>
#include <cmath>

namespace ktv::billing {

// num / den rounded to the nearest integer, halves away from zero (den > 0).
static qint64 divRound(__int128 num, qint64 den)
{
    const bool neg = num < 0;
    const __int128 a = neg ? -num : num;
    const __int128 q = (a * 2 + den) / (__int128(den) * 2);
    return qint64(neg ? -q : q);
}

NavItemAmounts navItemAmounts(const NavItem &item)
{
    NavItemAmounts a;
    a.quantity = divRound(item.quantity, 10);
    a.netUnit = divRound(__int128(item.grossUnit) * 100, 100 + item.rate);
    a.net = divRound(__int128(item.quantity) * a.netUnit, 1000);
    a.gross = divRound(__int128(item.quantity) * item.grossUnit, 1000);
    a.vat = a.gross - a.net;
    return a;
}

NavTotals navTotals(const QList<NavItem> &items)
{
    NavTotals t;
    for (const NavItem &item : items) {
        const NavItemAmounts a = navItemAmounts(item);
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
    t.vat = t.gross - t.net;
    return t;
}

QString navDecimal(qint64 hundredths)
{
    const bool neg = hundredths < 0;
    const quint64 a = neg ? quint64(-(hundredths + 1)) + 1 : quint64(hundredths);
    return (neg ? QStringLiteral("-") : QString()) + QString::number(a / 100) +
           QLatin1Char('.') + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

qint64 toHundredths(double v) { return qint64(std::llround(v * 100.0)); }
qint64 toThousandths(double v) { return qint64(std::llround(v * 1000.0)); }

} // namespace ktv::billing
