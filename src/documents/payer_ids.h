#pragma once
// The textual forms of a subscriber id that payers copy into their payments, their check
// digits, and the recognisers that find an id in a free-text statement line. Pure text in,
// text out: no database, no windows. The recognisers decide whose account a payment lands
// on, so they never fail: they answer "", "error" or "NotFound" as documented.
#include <QString>
#include <QStringList>

namespace ktv {
class Dialogs;
}

namespace ktv::payments {

// Argument followed by its Luhn (mod 10) check digit. Non-digits count as 0.
QString LUHN(const QString &digits);
// True when the last character is the correct Luhn check digit of the rest.
bool CHECKLUHN(const QString &withCheck);
// The argument with its last character replaced by the correct check digit.
QString GETNUMFROMLUHN(const QString &withCheck);
// "1" + six-digit id + Luhn check digit (8 characters).
QString SUBID2LUHN(const QString &subId);
// Characters 2 to 7 of a payer id as a number, without leading zeros.
QString GETIDFROMLUHN(const QString &payerId);
// The 24-character postal cheque field: the argument right-aligned behind zeros, its last
// character replaced by the Luhn check digit of the whole field (so a payer id gives sixteen
// zeros followed by the payer id).
QString LUHN2POSTAICSEKK(const QString &digits);
// The subscriber id of the first "10..." payer id with a valid check digit; "NotFound".
QString GETIDFROMPOSTCHEQUE(const QString &text);
// "IDS" + weighted (1,7) check digit + six-digit id.
QString ENCODEBANKDEPOSITID(const QString &subId);
// The id of a valid bank deposit id without leading zeros ("" for six zeros), or "error".
QString DECODEBANKDEPOSITID(const QString &candidate);
// Bank deposit id found in a statement line: id, "" or "error".
QString GETIDSFROMCSVRECORD(const QString &line);
// Plain "ID" + six digits mark found in a statement line: id without leading zeros, or "".
QString GETIDFROMCSVRECORD(const QString &line);
// The id a statement line names: the bank deposit id first, else a plain id mark written
// after "ID" in the line ("" when neither).
QString idFromStatementLine(const QString &line);
// Splits a trimmed line at every separator (default ";"); n separators give n + 1 fields.
QStringList EXTRACTCSVRECORD(const QString &line, const QString &separator = {});
// The last complete (line-feed ended) line of a small Windows-1250 CSV file; quotes and
// apostrophes of every line after the first become "#". Empty when the file cannot be read
// (the error is shown through dialogs).
QString IMPORTCSVRECORD(Dialogs &dialogs, const QString &path);
// The same on bytes already read.
QString lastCsvLine(const QByteArray &bytes);

} // namespace ktv::payments
