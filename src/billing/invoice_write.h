#pragma once
// Writing one invoice: number, header, lines, telephone marks and totals. The desk invoice
// and the monthly billing run both write through writeInvoice, inside a unit of work of
// their own, so an invoice is either all written or not at all and its number comes back to
// the counter when it is not.
#include "billing/billable_line.h"
#include "core/context.h"

#include <QDate>
#include <optional>

namespace ktv::billing {

// The subscriber's name and address as copied onto the header and every line.
struct InvoiceParty {
    qint64 subId = 0;
    QString nev, nev1, irsz, varos, kerulet, utca, hsz, kozteruletNeve, kozteruletTipusa,
        hazszam, epulet, lepcsohaz, szint, ajto, hrsz, adoszam;
    QString deliveryMode; // subs.szla_kezbesites
    QString paymentMode;  // subs.fizmod
};
// subs joined with its town and street; nullopt when the subscriber does not exist or the
// statement failed.
std::optional<InvoiceParty> invoiceParty(Context &ctx, qint64 subId);
// The same for every subscriber (alias s) matching `condition`, in `order`; nullopt when the
// statement failed.
std::optional<QList<InvoiceParty>> invoiceParties(Context &ctx, const QString &condition,
                                                  const QString &order);

struct InvoiceHeader {
    QDate performance; // telj / sztelj
    QDate issue;       // kelt / datum
    QDate due;         // fizhat / szhido
    QString paymentMode;
    bool partyPaymentMode = false; // the billing run: each subscriber's own payment mode
    QString remark;    // megjegyzes / megj
    qint64 batchId = 0;                             // cities_for_invoices_id
    QString makingMode = QStringLiteral("egyedi"); // keszites_mod
    QString createUser;                             // login name of the issuing user
    bool lineCreateUser = false;  // the billing run writes create_user on the lines too
    bool markPhoneRecords = true; // mark the subscriber's uninvoiced telephone records
    bool phoneInvoiceBiz = false; // ... and write the invoice number into them
    // The desk invoice instead marks exactly the records its telephone lines carry
    // (BillableLine::phoneRecords), locked and still uninvoiced: a line the clerk removed
    // leaves its records for the next invoice, and records that arrived while the window was
    // open are not on it. Records invoiced meanwhile by someone else fail the unit.
    bool markListedPhoneRecords = false;
};

// Must run inside an open unit of work (core/transaction.h). Takes the next "SzamlaSzam",
// writes the header (finished 0), the lines in one statement, the telephone marks and the
// totals (finished 1). Returns the invoice number, or 0 when anything failed (the unit is
// then failed and rolls back whole).
qint64 writeInvoice(Context &ctx, const InvoiceHeader &h, const InvoiceParty &party,
                    const QList<BillableLine> &lines);

} // namespace ktv::billing
