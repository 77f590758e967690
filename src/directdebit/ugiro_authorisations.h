#pragma once
// UGIROUGYFELNEW: applies the bank's direct-debit authorisation files (OTP/EXPORT/*.FKI) to
// the subscriber register. "U" records switch the subscriber to bank collection with the
// account, limit and validity of the authorisation; "T" records switch back to cheque when
// the subscriber's account is the one cancelled. Each file is applied in one unit of work and
// moved to Bank/kesz/ugiro_otp_felh only after the commit.
#include "core/context.h"

#include <QDateTime>
#include <QStringList>

namespace ktv::directdebit {

// The two places the import runs from: the bank deposit window (automatically) and the
// register window BankKi ("START").
enum class AuthorisationFrom { DepositWindow, RegisterWindow };

struct AuthorisationRun {
    bool none = false; // no file was waiting
    int files = 0;     // files found
    int applied = 0;   // files applied and archived
    int processed = 0; // records of existing subscribers
    int errors = 0;    // records of subscribers that do not exist
    bool failed = false;
};

// One "03" record by its positions.
struct AuthorisationRecord {
    QString operation; // "U" or "T"
    QString subId;     // six digits as written
    QString account;   // trimmed
    QString name;
    QString start, end, signedOn; // yyyymmdd as written
    QString limit;                // as written
};
AuthorisationRecord parseAuthorisationRecord(const QString &line);

// The archive path of an authorisation file processed at `at`.
QString authorisationArchivePath(Context &ctx, const QString &file, const QDateTime &at,
                                 AuthorisationFrom from);

// The bank list of the register window: each bank's name followed by its id right-aligned in
// six characters, by name.
QStringList authorisationBankEntries(Context &ctx);

AuthorisationRun UGIROUGYFELNEW(Context &ctx,
                                AuthorisationFrom from = AuthorisationFrom::DepositWindow,
                                const QDateTime &at = QDateTime::currentDateTime());

} // namespace ktv::directdebit
