#pragma once
// FTKI: a whole-forint amount below one billion written in Hungarian words, as printed after
// "Azaz, " on invoices and receipts. The sign of a negative amount is not written.
#include <QString>
#include <QStringList>

namespace ktv::billing {

// 0 -> "", 110 -> "egyszáztiz", 1000 -> "egyezer-", 1234 -> "egyezer-kettőszázharmincnégy",
// 2000000 -> "kettőmillio-".
QString FTKI(qint64 forints);

// The three word groups FTKI joins: millions ("kettőmillio"), thousands ("tizenkettőezer")
// and units ("ötszáz"); empty for a group of zeros.
struct AmountWordGroups {
    QString millions, thousands, units;
};
AmountWordGroups amountWordGroups(qint64 forints);

// FTKICSEKK: the words on two lines for the postal cheque, upper case: the millions and
// thousands (each followed by "-" when not empty) on the first, the units on the second.
// 12500 -> {"TIZENKETTŐEZER-", "ÖTSZÁZ"}; below 1000 the first line is empty.
QStringList FTKICSEKK(qint64 forints);

} // namespace ktv::billing
