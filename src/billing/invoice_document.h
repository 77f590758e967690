#pragma once
// An invoice as the printers draw it: its lines as SZLAFORG reads them, with the subscriber's
// balance and last payment as of the invoice date and the payer block of the cheque. Loaded
// for one invoice (the desk) or for thousands at once (mass printing, the monthly archive)
// with a handful of set-based statements.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace ktv::billing {

// Balances are sums of quantity x price: exact at five decimals.
inline constexpr int kBalanceScale = 5;

struct InvoiceItem {
    QString locationId;
    QString locationText; // town, street and house number of the service location
    QString pole;         // the location's pole identifier
    QString name;
    qint64 quantity = 0; // thousandths
    qint64 price = 0;    // gross unit price, fillér
    int rate = 0;        // VAT percent
    QString unit;        // "Perc" when empty
    QString itj;         // classification code, "64.20" when empty
    QString comment;     // the line remark
};

struct PaymentInfo {
    QDate date;
    qint64 amount = 0; // fillér
};

// The payer block of a cheque: the subscriber as the register holds them now.
struct ChequeParty {
    QString subId;
    QString name, name2;
    QString addressLine1; // postcode, a blank and the town
    QString addressLine2; // street, a blank and the house number
};

struct InvoiceDoc {
    QString number;
    bool archived = false; // the lines are in invoices_archive
    QDate date, performance, due;
    int printCount = 0; // the lines' print count
    QString remark;     // the invoice remark
    QString subId;
    // The subscriber as stored on the invoice.
    QString name, name2, postcode, town, street, houseNumber, taxNumber, paymentMode;
    QList<InvoiceItem> items;

    // As of the invoice date (opening amount, live payments and invoice lines dated on or
    // before it), at kBalanceScale; positive means overpayment.
    qint64 balance = 0;
    std::optional<PaymentInfo> lastPayment;
    ChequeParty payer;
};

struct InvoiceLoadOptions {
    bool balances = true; // balance and last payment
    bool payers = true;   // the cheque's payer block
};

// The invoices with the given numbers, in the order given. A number without lines in
// `invoices` is read from `invoices_archive`; a number found in neither comes back as an
// invoice without items (the printers skip it). nullopt when a statement failed.
std::optional<QList<InvoiceDoc>> loadInvoices(Context &ctx, const QStringList &numbers,
                                              const InvoiceLoadOptions &options = {});
std::optional<InvoiceDoc> loadInvoice(Context &ctx, const QString &number,
                                      const InvoiceLoadOptions &options = {});

// The payer blocks of the given subscribers (UGYFELADAT's address lines), by id.
std::optional<QHash<QString, ChequeParty>> loadPayers(Context &ctx, const QStringList &subIds);

} // namespace ktv::billing
