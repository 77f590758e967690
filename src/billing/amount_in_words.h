#pragma once
// FTKI: a whole-forint amount below one billion written in Hungarian words, as printed after
// "Azaz, " on invoices and receipts. The sign of a negative amount is not written.
#include <QString>

namespace ktv::billing {

// 0 -> "", 110 -> "egyszáztiz", 1000 -> "egyezer-", 1234 -> "egyezer-kettőszázharmincnégy",
// 2000000 -> "kettőmillio-".
QString FTKI(qint64 forints);

} // namespace ktv::billing
