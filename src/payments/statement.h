#pragma once
// FOLYOSZAMLA, the printed account statement body (invoices and payments side by side), and
// EKOZLO, the desk's balance notice built from it.
#include "core/context.h"
#include "core/print/page_model.h"
#include "ledger/balance.h"

#include <QHash>
#include <optional>

namespace ktv::payments {

struct StatementEntry {
    QDate date;
    QString number;
    qint64 amount = 0; // fillér
};

struct StatementData {
    Balance balance; // without cut-off
    QList<StatementEntry> invoices, payments;
    bool previousYears = false;
    QList<StatementEntry> archiveInvoices, archivePayments;
};
// Live invoices and live payments, one entry per document number, ordered by date; with
// previousYears also those of invoices_archive. nullopt when a statement failed.
std::optional<StatementData> statementData(Context &ctx, const QString &subId, bool previousYears);
// The same for many subscribers at once, by id, in a few statements however many they are
// (the mass notices and reminders). Every id asked for has an entry.
std::optional<QHash<qint64, StatementData>> statementDataFor(Context &ctx,
                                                              const QList<qint64> &ids,
                                                              bool previousYears);

// Draws the statement body on the job from `firstRow` of its current page (new pages as the
// lists need them); returns the last row used.
double drawStatement(print::PageJob &job, const StatementData &d, double firstRow = 75);

// FOLYOSZAMLA: loads and draws. False when the data could not be read.
bool FOLYOSZAMLA(Context &ctx, print::PageJob &job, const QString &subId, double firstRow = 75,
                 bool previousYears = false);

// EKOZLO: the balance notice: letterhead "Egyenleg közlo" and the statement from row 75.
// nullopt when the subscriber or the data could not be read.
std::optional<print::PageJob> balanceNoticeJob(Context &ctx, const QString &subId,
                                               bool previousYears);

} // namespace ktv::payments
