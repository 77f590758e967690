#pragma once
// The banks of the collection windows and which of them can take a collection file.
//
// Two kinds of collecting bank exist: the savings cooperative (file "KU<account part>.<dd>1"
// in the Ugiro folder) and OTP (file "KU<yyyymm>.OTP" in OTP\IMPORT). Which bank is which is
// set in ktv.ini, section "Ugiro", keys "TkszBankId" and "OtpBankId" (ids of `banks`); when a
// key is missing, the first bank of the list (ordered by name) is the savings cooperative and
// the sixth is OTP.
#include "core/context.h"

#include <QList>
#include <optional>

namespace ktv::directdebit {

struct UgiroBank {
    qint64 id = 0;
    QString name;       // BNev
    QString account;    // BSzla: the operator's account number at this bank
    QString originator; // BUgiro: the operator's originator code at this bank
};

enum class UgiroKind { None, Tksz, Otp };

// "Select Id as BankId, Name as BNev, ... From banks Order By Name". nullopt when the
// statement failed.
std::optional<QList<UgiroBank>> ugiroBanks(Context &ctx);
// The kind of the entry at `index` (0-based) of the list.
UgiroKind ugiroBankKind(Context &ctx, const QList<UgiroBank> &banks, int index);
// Position of the first entry of the kind, -1 when none.
int ugiroBankIndex(Context &ctx, const QList<UgiroBank> &banks, UgiroKind kind);

// The value of subs.bank_id that ties a subscriber to the bank.
qint64 ugiroSubscriberBankId(const UgiroBank &bank);
// subs.bank_id holds the bank's own id. Bank files and older records name the bank by its id
// plus one; this turns such a value into the id kept in subs.bank_id.
qint64 ugiroSubscriberBankIdFromFileValue(qint64 fileValue);
// The bank a direct-debit authorisation ties the subscriber to (file value 11: bank 10).
qint64 ugiroAuthorisationBankId();

// Default target folder of a kind: "<working folder>/Ugiro" or "<working folder>/OTP/IMPORT".
QString ugiroDefaultFolder(const Context &ctx, UgiroKind kind);
// The file name of a kind for a file created on `created`.
QString ugiroFileName(UgiroKind kind, const UgiroBank &bank, const QDate &created);

// Shown when the chosen bank can take no collection file.
QString ugiroBankNotSupportedText();

} // namespace ktv::directdebit
