#pragma once
// The two mailings to debtors: the balance list REGYENLEG ("Egyenleg közlő", with mode "R" every
// subscriber's account statement on a page of its own) and the payment reminder RFELSZ (a
// letter from a text template, the statement and a payment cheque per subscriber). Both select
// through the subscriber filter of the lists and its arrears rules, and read balances,
// statements and fees for all chosen subscribers in a few statements.
#include "reports/report_common.h"
#include "reports/tariff_lists.h"

#include <optional>

namespace ktv::collections {

// The filter window's choices. With a subscriber id (the desk's reminder) only that subscriber
// is selected and the other conditions are off; the cut-off and the archive box still apply.
struct DunningFilter {
    reports::SubscriberFilter subs;
    reports::DebtorFilter debts;
    qint64 subId = 0;
    // The balance counts ledger rows dated up to cutOff (invalid: all); the detailed balance
    // list shows the closed years too ("Archiv").
    QDate cutOff;
    bool archive = false;
};

// One selected subscriber with the balance of the cut-off.
struct Debtor {
    qint64 id = 0;
    QString name, town, street, houseNumber;
    double opening = 0, invoiced = 0, paid = 0, balance = 0; // balance > 0: overpaid
};

// The selection statement: subscribers with their town, street and the balance at the cut-off,
// in the chosen order.
QString debtorStatement(const DunningFilter &f);
// The selection with the arrears rule ("Csak hátralékos": balance below -VTartFt forints, or
// below -VTartFt x the monthly fee). nullopt when a statement failed.
std::optional<QList<Debtor>> selectDebtors(Context &ctx, const DunningFilter &f);

// REGYENLEG: the balance list; detailed ("R") adds each subscriber's statement, one page each.
std::optional<reports::ReportOutput> REGYENLEG(Context &ctx, const reports::RunInfo &run,
                                               const DunningFilter &f, bool detailed);

// A reminder template read whole: "[DATUM]" replaced by today ("yyyy.mm.dd"), split into lines.
// The provider's files are Windows-1250 text; a file that is valid UTF-8 is read as UTF-8.
QStringList reminderLines(const QByteArray &file, const QDate &today);

// RFELSZ: the reminders of the selected subscribers, one letter each (more pages when the
// template or statement is long). The output's rows count the letters.
std::optional<reports::ReportOutput> RFELSZ(Context &ctx, const reports::RunInfo &run,
                                            const DunningFilter &f, const QStringList &lines,
                                            const QDate &today = QDate::currentDate());

// The cheque amount of a reminder: the debt in whole forints (halves away from zero); 0 for a
// subscriber who owes nothing, who gets no cheque.
qint64 reminderChequeAmount(double balance);

} // namespace ktv::collections
