/*
 * Formats scaled integer amounts as printed text: whole forints or two decimals, with blanks
 * between thousands groups and the sign written separately before the grouped magnitude.
 */
#include "billing/print_numbers.h"

#include "ledger/amounts.h"

namespace ktv::billing {

namespace {
// Expects a non-negative magnitude. A blank goes before each digit that starts a group of three
// counted from the right, so 1234567 becomes "1 234 567" and 123 stays "123".
QString grouped(qint64 magnitude) {
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}
} // namespace

qint64 roundToScale(qint64 value, int scale, int decimals) {
    // Raising the scale only multiplies: 125 at scale 0 to two decimals is 125 * 10^2 = 12500.
    if (decimals >= scale) return value * pow10(decimals - scale);
    // Lowering the scale divides by the power of ten between the scales: 123456 at scale 4 to two
    // decimals is 123456 divided by 100.
    return roundDiv(value, pow10(scale - decimals));
}

QString groupedWhole(qint64 value, int scale) {
    const qint64 v = wholeForints(value, scale);
    return (v < 0 ? QStringLiteral("-") : QString()) + grouped(v < 0 ? -v : v);
}

QString groupedCents(qint64 value, int scale) {
    const qint64 v = roundToScale(value, scale, 2);
    const qint64 a = v < 0 ? -v : v;
    // The whole part and the remainder come from the magnitude, and the remainder is zero-padded:
    // -123405 at two decimals gives "-1 234.05".
    return (v < 0 ? QStringLiteral("-") : QString()) + grouped(a / 100) + QLatin1Char('.') +
           QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QString plainQuantity(qint64 value, int scale) {
    return scaledText(value, scale);
}

} // namespace ktv::billing
