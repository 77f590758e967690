#pragma once
// The channels through which payments arrive (savings cooperatives, OTP, the two direct-debit
// clearings and the yellow postal cheque), the matching states of an imported item and the
// answer codes of the direct-debit results. Fixed tables; the channel id is the position of
// the channel in the group-payment bank list.
#include <QList>
#include <QString>

namespace ktv::payments {

struct BankChannel {
    int id = 0;
    QString name;   // display name, also the payment's comment
    QString tag;    // folder tag of the archive
    QString folder; // source folder below the working folder
    QString tipus;  // payment type of the posted payment
};

// The eight channels in id order.
const QList<BankChannel> &bankChannels();
// nullptr for an unknown id or name.
const BankChannel *channelById(int id);
const BankChannel *channelByName(const QString &name);

// STM statements (2, 3, 4, 5, 12), direct-debit results (11, 13), yellow cheques (14).
bool isStmChannel(int id);
bool isUgiroChannel(int id);
bool isChequeChannel(int id);
// The channels whose transaction id must not have been imported before (2-5 and 14).
bool checksTransactionId(int id);

// The channel display name an STM header line names ("" when none).
QString stmChannelFromHeader(const QString &firstLine);

// The text of a direct-debit answer code ("" for an unlisted code).
QString ugiroAnswerText(const QString &code);

struct DepositStatus {
    QString label; // entry of the status selector
    QString value; // stored value
};
// The sixteen entries of the status selector, in order (entry n is at index n - 1).
const QList<DepositStatus> &depositStatuses();
// The 1-based selector entry of a stored status, 0 when it has none.
int depositStatusEntry(const QString &status);

// The channels of the daily totals with their column names (Kerla ... OTPUgiro).
struct TotalsColumn {
    int channel;
    QString column;
};
const QList<TotalsColumn> &totalsColumns();

} // namespace ktv::payments
