#pragma once
// Amounts as the printed documents write them: whole forints or two decimals, thousands
// grouped by blanks ("1 234", "1 234.56"), from exact scaled integers.
#include <QString>

namespace ktv::billing {

// A scaled value rounded (half away from zero) to `decimals` decimals, as an integer of
// that scale.
qint64 roundToScale(qint64 value, int scale, int decimals);
// Whole forints of a scaled amount, rounded half away from zero.
inline qint64 wholeForints(qint64 value, int scale) {
    return roundToScale(value, scale, 0);
}
// "1 234" of a scaled amount (rounded to whole forints).
QString groupedWhole(qint64 value, int scale);
// "1 234.56" of a scaled amount (rounded to two decimals).
QString groupedCents(qint64 value, int scale);
// "12.5", "3" of a scaled quantity: plain decimal without trailing zeros.
QString plainQuantity(qint64 value, int scale);

} // namespace ktv::billing
