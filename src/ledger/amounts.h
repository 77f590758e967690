#pragma once
// Exact money arithmetic. Amounts are held as integers of a fixed scale: forints in fillér
// (hundredths, scale 2), quantities in thousandths (scale 3), net telephone unit prices in
// ten-thousandths (scale 4). Rounding is always half away from zero on the exact value; a
// binary double appears only as the unrounded ratio of a display, never in a sum that is
// stored.
#include <QString>

namespace ktv::billing {

inline constexpr int kMoneyScale = 2;    // fillér
inline constexpr int kQuantityScale = 3; // thousandths of a unit

qint64 pow10(int scale);
// num / den rounded half away from zero (den != 0).
qint64 roundDiv(__int128 num, __int128 den);
// num / den truncated toward zero.
qint64 truncDiv(__int128 num, __int128 den);

// A value read from a DECIMAL column (delivered as a double) at the given scale. Exact for
// every value the column can hold.
qint64 toScaled(double value, int scale);
// Exact parse of decimal text ("1270", "-12.5", "1 270,50"): blanks are ignored and a comma
// counts as the decimal point. More decimals than the scale are rounded half away from zero.
// False for anything else, and for a value that does not fit a qint64 at the scale.
bool parseScaled(const QString &text, int scale, qint64 *out);
// Plain decimal text for a statement or a grid cell: "1270.5" / "1270" (no trailing zeros).
QString scaledText(qint64 value, int scale);
// The same with exactly `decimals` decimals (decimals <= scale): "1270.50".
QString scaledFixed(qint64 value, int scale, int decimals);
double scaledToDouble(qint64 value, int scale);

// BRUTTO / NETTO: gross = net x (100 + rate) / 100, net = gross / (100 + rate) x 100, each
// rounded to two decimals, halves away from zero.
qint64 grossCentsFromNet(qint64 net, int netScale, int rate);
qint64 netCentsFromGross(qint64 gross, int grossScale, int rate);
double BRUTTO(double net, int rate);
double NETTO(double gross, int rate);

} // namespace ktv::billing
