#pragma once
// The working list of the bank deposit window: the imported items waiting for processing,
// each as the ten text columns the window shows. Loading (GRIDFILL_BANKDEPOSITSTABLE), the
// automatic identification (TRYAUTOIDENTIFYNEWBANKDEPOSITS with one rule per kind of file)
// and the operator's changes work on this model; the window only shows it and the save turns
// it into payments (bank_save.h).
#include "core/context.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>

namespace ktv::payments {

struct DepositRow {
    // The ten columns: deposit id, subscriber id ("-", "????", "----"), subscriber text,
    // amount, date (yyyy.mm.dd. or "-"), status, channel id, channel name, import time, line.
    QString id, subId, subText, amount, date, status, bankId, bankName, created, line;
    // What the row was loaded with; the save posts a row only while the stored row still
    // has them.
    QString loadedStatus;
    qint64 loadedInvoiceId = 0;

    QString cell(int column) const; // 1..10
    int channel() const { return bankId.toInt(); }
};

enum class WorkListMode { Normal, Parked };

struct BankWorkList {
    WorkListMode mode = WorkListMode::Normal;
    QString customerId;         // the subscriber the window was opened for (parked mode)
    QDate parkedFrom, parkedTo; // parked mode: deposit dates searched
    QDate pickedDate = QDate::currentDate(); // date of direct-debit "NO" answers
    QList<DepositRow> rows;
    bool busy = false; // a long step runs: save and close refuse
};

// Texts of the working list.
inline const QString kUnknownMark = QStringLiteral("* * * AZONOSÍTÁS SZÜKSÉGES!! * * *");
inline const QString kPaymentMark = QStringLiteral("-- KIFIZETÉS, UTALÁS --");

// Reads the rows of the list (normal mode: "new", "storno", "already_payed"; parked mode:
// "pause" and "storno" deposits of the date range), ordered by import time and id. False
// when the statement failed.
bool loadWorkList(Context &ctx, BankWorkList &list);
// GRIDFILL_BANKDEPOSITSTABLE: loads the list and identifies its rows.
bool GRIDFILL_BANKDEPOSITSTABLE(Context &ctx, BankWorkList &list);

// A subscriber as the list shows it.
struct SubscriberTexts {
    QString full;  // name: town, street house. /building, staircase. door/ (district. kerület)
    QString brief; // name town street house (direct-debit rows)
};
using SubscriberMap = QHash<qint64, SubscriberTexts>;
// The subscribers among ids that exist with a name, read in a few statements.
SubscriberMap lookupSubscribers(Context &ctx, const QSet<qint64> &ids);

// The three rules, applied to one row with the subscribers looked up before.
void BANKPREPROCESS_BOROTATKSZ(DepositRow &row, const SubscriberMap &subs);
void BANKPREPROCESS_UGIROKERLA(DepositRow &row, const SubscriberMap &subs, const QDate &picked);
void BANKPREPROCESS_SARGACSEKK(DepositRow &row, const SubscriberMap &subs);
// TRYAUTOIDENTIFYNEWBANKDEPOSITS: every row by the rule of its channel.
void TRYAUTOIDENTIFYNEWBANKDEPOSITS(Context &ctx, BankWorkList &list);

// ---- the operator's changes ----

// ONCHANGE_COMBO_STATUS: applies selector entry 1..16 to the row; entries 2, 3, 7, 8, 10 and
// 12 change nothing. True when the row changed.
bool ONCHANGE_COMBO_STATUS(DepositRow &row, int entry);
// The already-paid buttons are offered for these statuses.
bool alreadyPaidButtonsShown(const QString &status);
// "<< Átír" is offered after selecting a row (with a customer selected) ...
bool overwriteShownForRow(const QString &status);
// ... and after selecting a customer.
bool overwriteShownForCustomer(const QString &status);
// "Set": the picked date into the row's date column.
void setRowDate(DepositRow &row, const QDate &date);

enum class AssignResult { Done, Declined, Failed };
// ONCLICK_OVERWRITEDEPOSITGRIDRECORD: assigns the customer to the row ("manual") after the
// questions; a deposit whose cancelled payment it still names freezes that payment.
AssignResult ONCLICK_OVERWRITEDEPOSITGRIDRECORD(Context &ctx, DepositRow &row,
                                                const QString &customerId,
                                                const QString &customerText);
// Button_AlreadyPayedBut_OK / _NO. False when the stored row could not be changed.
bool ONCLICK_ALREADYPAYEDBUT_OK(Context &ctx, DepositRow &row);
bool ONCLICK_ALREADYPAYEDBUT_NO(Context &ctx, DepositRow &row);

// Column 5 as a date (yyyy.mm.dd. or yyyy.mm.dd); invalid for "-" and anything else.
QDate rowDate(const QString &column);

} // namespace ktv::payments
