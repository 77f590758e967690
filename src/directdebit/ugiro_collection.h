#pragma once
// UGIROKI of the file window: the collection file for one bank. Every active subscriber of the
// bank who pays by direct debit and has an account number is debited for the whole of the
// current arrears (the balance rounded to whole forints, when negative).
#include "core/context.h"
#include "directdebit/ugiro_banks.h"
#include "directdebit/ugiro_records.h"

#include <QDate>
#include <functional>
#include <optional>

namespace ktv::directdebit {

struct UgiroDebtor {
    qint64 subId = 0;
    QString name, account, street, houseNumber;
    qint64 balance = 0; // F_Egyenleg rounded to whole forints; negative = arrears
};

// Active "BANK" subscribers of the bank (subs.bank_id = subsBankId) with an account number,
// with their balances, ordered by name.
QString ugiroDebtorsStatement(qint64 subsBankId);
// nullopt when the statement failed (*error gets the server's text).
std::optional<QList<UgiroDebtor>> ugiroDebtors(Context &ctx, qint64 subsBankId,
                                               QString *error = nullptr);

// The records of a file: header, one item per subscriber in arrears, trailer.
struct UgiroRecords {
    QStringList records;
    int count = 0;
    qint64 total = 0;
    QString tooLarge; // customer id of an amount that does not fit its field, empty when none
    // Debtors left out because their id does not fit the six digits of the customer-id field
    // ("ID" + six digits): the bank would hand their payment back under a shorter id, i.e. to
    // another subscriber. "id name" each.
    QStringList idTooLong;
};
// `progress` gets 0..100 as the subscribers are taken.
UgiroRecords ugiroRecords(const UgiroHeader &header, const QDate &due,
                          const QList<UgiroDebtor> &debtors,
                          const std::function<void(int)> &progress = {});

// The message naming the debtors left out of the file for their long ids.
QString ugiroIdTooLongText(const QStringList &left);

struct UgiroFileResult {
    bool written = false;
    QString file; // full path
    int count = 0;
    qint64 total = 0;
};

// Writes the file into `folder` (the kind's default folder when empty), replacing a file of the
// same name; the file appears only when complete. Refuses a due date that is not later than
// `today`. Shows the outcome through the context's dialogs. `progress` gets 0..100.
UgiroFileResult UGIROKI(Context &ctx, const UgiroBank &bank, UgiroKind kind, const QDate &due,
                        const QString &folder, const QDate &today = QDate::currentDate(),
                        const std::function<void(int)> &progress = {});

QString ugiroDueDateText();

} // namespace ktv::directdebit
