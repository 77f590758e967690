/*
 * Holds money as qint64 counts of 10^-scale units. Every division goes through roundDiv on
 * __int128, so products of amounts, rates and scale factors do not overflow before rounding. Text
 * is parsed and printed digit by digit, not through double. BRUTTO and NETTO take a double at
 * scale 4, compute the other side in fillér and hand it back as a double.
 */
#include "ledger/amounts.h"

#include <cmath>

#include <limits>

namespace ktv::billing {

qint64 pow10(int scale)
{
    // The result fits a qint64 only for a scale up to 18.
    qint64 p = 1;
    for (int i = 0; i < scale; ++i)
        p *= 10;
    return p;
}

qint64 roundDiv(__int128 num, __int128 den)
{
    // Moving the sign onto the numerator leaves a positive divisor for the rounding below.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool neg = num < 0;
    const __int128 a = neg ? -num : num;
    // Half away from zero: a remainder of exactly half rounds up in magnitude.
    const __int128 r = a % den;
    // 5/2 gives q=2, r=1, and since 2*1 >= 2 the result is 3. -5/2 gives -3. 7/3 has r=1 and 2 <
    // 3, so it stays 2.
    const __int128 q = a / den + (2 * r >= den ? 1 : 0);
    return qint64(neg ? -q : q);
}

// Integer division in C++ truncates toward zero, so -7/2 gives -3.
qint64 truncDiv(__int128 num, __int128 den) { return qint64(num / den); }

qint64 toScaled(double value, int scale)
{
    // std::llround rounds halves away from zero, the same as roundDiv.
    return qint64(std::llround(value * double(pow10(scale))));
}

bool parseScaled(const QString &text, int scale, qint64 *out)
{
    QString t;
    for (QChar c : text)
        if (!c.isSpace())
            t += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    if (t.isEmpty())
        return false;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    bool dot = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (dot)
                return false;
            dot = true;
            continue;
        }
        // isDigit() alone also accepts non-ASCII digits, and the second test keeps only 0-9.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        digits = true;
        const int d = c.unicode() - '0';
        if (!dot) {
            whole = whole * 10 + d;
            // Capping the whole part at 2^62 keeps whole * 10^scale within __int128 for any scale
            // up to 18.
            if (whole > (__int128(1) << 62))
                return false;
        } else if (fracDigits < 18) {
            frac = frac * 10 + d;
            ++fracDigits;
        }
    }
    if (!digits)
        return false;
    // For "12.345" at scale 2: whole 12, frac 345, fracDen 1000. roundDiv(34500, 1000) is 35,
    // because a remainder of 500 is a half, so the result is 1235.
    __int128 fracDen = 1;
    for (int k = 0; k < fracDigits; ++k)
        fracDen *= 10;
    const __int128 scaleMul = pow10(scale);
    // The whole part scaled exactly, the fraction rounded on its own (both are non-negative,
    // so this equals rounding the sum); a value beyond qint64 is refused, not wrapped.
    const __int128 v = whole * scaleMul + __int128(roundDiv(frac * scaleMul, fracDen));
    if (v > __int128(std::numeric_limits<qint64>::max()))
        return false;
    *out = neg ? -qint64(v) : qint64(v);
    return true;
}

QString scaledText(qint64 value, int scale)
{
    QString s = scaledFixed(value, scale, scale);
    if (s.contains(QLatin1Char('.'))) {
        // Zeros are chopped only after a point, so "1200" keeps its zeros. "1270.50" becomes
        // "1270.5" and "1270.00" becomes "1270".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString scaledFixed(qint64 value, int scale, int decimals)
{
    if (decimals > scale)
        decimals = scale;
    // The surplus digits are rounded away first. Value 12345 at scale 4 with 2 decimals gives
    // roundDiv(12345, 100) = 123, printed "1.23".
    const qint64 v = roundDiv(value, pow10(scale - decimals));
    const bool neg = v < 0;
    const qint64 a = neg ? -v : v;
    const qint64 p = pow10(decimals);
    QString s = QString::number(a / p);
    if (decimals > 0)
        s += QLatin1Char('.') + QString::number(a % p).rightJustified(decimals, QLatin1Char('0'));
    // The magnitude is split into whole and decimals before the sign is added, so a % p is never
    // negative.
    return neg ? QLatin1Char('-') + s : s;
}

double scaledToDouble(qint64 value, int scale) { return double(value) / double(pow10(scale)); }

qint64 grossCentsFromNet(qint64 net, int netScale, int rate)
{
    // net / 10^s x (100 + rate) / 100, in fillér.
    return roundDiv(__int128(net) * (100 + rate) * 100, __int128(pow10(netScale)) * 100);
}

qint64 netCentsFromGross(qint64 gross, int grossScale, int rate)
{
    // gross / 10^s / (100 + rate) x 100, in fillér.
    return roundDiv(__int128(gross) * 100 * 100, __int128(pow10(grossScale)) * (100 + rate));
}

double BRUTTO(double net, int rate)
{
    // The net enters at scale 4 and the gross comes back from fillér, scale 2.
    return scaledToDouble(grossCentsFromNet(toScaled(net, 4), 4, rate), kMoneyScale);
}

double NETTO(double gross, int rate)
{
    return scaledToDouble(netCentsFromGross(toScaled(gross, 4), 4, rate), kMoneyScale);
}

} // namespace ktv::billing
