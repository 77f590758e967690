#pragma once
// BEFIZNYOM: the one-page receipt of a desk or bank payment.
#include "core/context.h"
#include "core/print/page_model.h"
#include "documents/letterhead.h"

#include <QDateTime>
#include <optional>

namespace ktv::payments {

struct ReceiptData {
    QString biz;
    QDate date;
    QDateTime recorded; // db_time
    qint64 amount = 0;  // db x ft in fillér
    QString remark, type;
    double balance = 0; // F_Egyenleg: positive = overpayment
    CustomerBlock customer;
};

// The payment from `invoices`, or from `invoices_archive` when it is not there, with the
// subscriber's balance and address. nullopt when no payment has the number or a statement
// failed.
std::optional<ReceiptData> loadReceipt(Context &ctx, const QString &biz);

// "Az ön egyenlege <today>-n: 0 Ft" / "... <n> Ft túlfizetés!" / "... <n> Ft TARTOZÁS!",
// decided on the whole part of the balance.
QString balanceLine(double balance, const QDate &today);
// The balance the receipt shows: for a cash-desk ("PTAR") payment rounded to 5 forints like
// the cash that settles it, otherwise as it is.
double receiptBalance(const ReceiptData &r);
// Empty for an amount that is a multiple of 5 forints, otherwise
// "Befizetve: <rounded> Ft, kerekítés: <rounded - amount> Ft". amount in fillér.
QString roundingLine(qint64 amount);
// "yyyy.mm.dd.  hh:mm:ss"
QString recordingTime(const QDateTime &t);

struct ReceiptPage {
    QStringList company;
    QString logoFile;    // "ceges.jpg"
    QString pictureFile; // "befizetes.jpg"
    QString programName; // PROGNEV
    QDateTime now;
};
print::PageJob receiptJob(const ReceiptData &r, const ReceiptPage &page);
// The page settings from the context: company data, pictures of the working folder, now.
ReceiptPage receiptPage(Context &ctx);

// BEFIZNYOM's page for the payment selected on the desk; with none selected (or a number no
// payment has) "Válassz nyomtatandó befizetést!" is shown and nullopt comes back.
std::optional<print::PageJob> BEFIZNYOM(Context &ctx, const QString &biz);

} // namespace ktv::payments
