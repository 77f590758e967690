#pragma once
// SOAPKSAFUNC: one message to the national number database, sent to endpoint 1 and then to
// endpoint 2. Each attempt leaves the request in "Xml/KSA" and a row in ksa_logs. Nothing
// raises: every outcome comes back as text, and only the second endpoint's answer counts.
#include "telephone/ksa_messages.h"

namespace ktv::telephone {

inline constexpr const char *kKsaInsertModify = "InsertModify";
inline constexpr const char *kKsaDelete = "Delete";

// The answer text of endpoint 2 ("00 - OK" on success); empty for an unknown operation
// (after the message "A függvény műveleti paraméter hiányában nem futott le!").
QString SOAPKSAFUNC(Context &ctx, const QString &operation, const QString &number,
                    const QString &locationId, const KsaAddress &address, const QString &name);

// "36" in front of an 8- or 9-character number that does not begin with it.
QString ksaNumber(const QString &number);
// The texts of the failed attempts.
QString ksaStatusErrorText(int server, int status, const QString &body); // "#3"
QString ksaSendErrorText(int server, int status, const QString &answer); // "#1"
QString ksaOtherErrorText(int server, int status, const QString &body);  // "#4"
// Local date and time as 14 digits: the first part of the request file names.
QString ksaFileStamp(const QDateTime &local);

} // namespace ktv::telephone
