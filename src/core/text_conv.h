#pragma once
// Text conversions between the program, the database and the outside world.
// Inside the program texts are QString; Windows-1250 bytes appear only at the edges
// (code lists, bank and post files, mail merge, the password bytes of the hash).
#include "core/value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ktv {

QByteArray toCp1250(const QString &text);
QString fromCp1250(const QByteArray &bytes);
// True when every character can be written in Windows-1250.
bool fitsCp1250(const QString &text);

// Program text as it goes to the database: trimmed. The text needs no conversion of its own:
// the connection sends it in UTF-8.
QString toDatabaseText(const QString &text);
// True for the ASCII digits 0-9 (not for other scripts' digits).
inline bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Database value to display text: texts trimmed, numbers in the FTPIC pattern
// (right-aligned in 11 characters, thousands grouped with blanks), no value empty.
QString HU_WIN(const Value &v);
// Any value to a trimmed text: dates yyyy.mm.dd, logicals True/False, no value "Nil".
QString ANY2STR(const Value &v);
// Any value to text: dates yyyy.mm.dd, numbers trimmed, texts unchanged, logicals .T./.F.
QString AUTOCONVERT(const Value &v);
// Local date and time "yyyy-mm-dd hh:mm:ss".
QString DATETIME();
QString DATETIME(const QDateTime &at);
// Decimal text without blanks.
QString NTRIM(double n);

// A number in the "999 999 999" pattern (digits grouped by three, right-aligned to width).
QString groupedNumber(double n, int width = 11);
// Decimal text of a number with as many decimals as it carries.
QString decimalText(double n);
// Date as yyyy.mm.dd, empty for the empty date.
QString dottedDate(const QDate &d);
// Parses yyyy.mm.dd (also yyyy-mm-dd); invalid date when it is not one.
QDate parseDottedDate(const QString &text);

} // namespace ktv
