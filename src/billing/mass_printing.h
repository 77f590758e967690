#pragma once
// Mass printing of the billing batches by delivery mode (PRINTBYDELIVERYMODES,
// PRINTINVOICES): one print job per batch, each unprinted invoice of the ticked modes drawn
// with its cheque, and the printed counters of the headers, the lines and the batches. The
// window hands in where the jobs go (printer or preview).
#include "billing/invoice_layout.h"
#include "core/context.h"

namespace ktv::billing {

// The two pseudo-modes that print the mass-credit and the correction batches.
inline const QString kCreditBatches = QStringLiteral("CsoportosJovairtSzamlak");
inline const QString kCorrectionBatches = QStringLiteral("CsoportosSzamlak");

// Where the print jobs go.
class InvoicePrintSink {
public:
    virtual ~InvoicePrintSink() = default;
    // Starts a print job; false when it cannot be started.
    virtual bool beginJob(const QString &name) = 0;
    // The pages of one invoice.
    virtual void addInvoice(const print::PageJob &pages) = 0;
    // Ends the job (a preview opens here); false when the job failed.
    virtual bool endJob() = 0;
};

// The print tab's options.
struct MassPrintRequest {
    int year = 0, month = 0;
    QStringList modes;              // ticked delivery-mode codes
    bool balanceNotice = true;      // "Egyenlegközlő a számlán"
    bool chequeShowsBalance = true; // "A csekken az egyenleg legyen, nem a számla végösszege"
    bool cheque = true;             // "Csekk a számlán"
    bool preview = false;           // "Próba nyomtatás, nyomtatási előnézettel"
    bool noIncrement = false;       // "Nem növeli a számlálót": reprint, nothing counted
    // false: the pages go into files, not onto paper (no printer installed): the invoices
    // still to print are drawn, and nothing is counted as printed.
    bool countPrints = true;
};

struct MassPrintResult {
    int printed = 0; // invoices counted as printed (reprints included)
    bool ok = true;  // false when a job or a statement failed (said through dialogs)
};

// PRINTINVOICES: the marked batches of one delivery mode (or of kCreditBatches /
// kCorrectionBatches).
MassPrintResult PRINTINVOICES(Context &ctx, const QString &mode, const MassPrintRequest &r,
                              InvoicePrintSink &sink, const QDate &today = QDate::currentDate());
// PRINTBYDELIVERYMODES: every ticked mode in table order, then the credit and correction
// batches; shows "<count> db számla került nyomtatásra".
MassPrintResult PRINTBYDELIVERYMODES(Context &ctx, const MassPrintRequest &r,
                                     InvoicePrintSink &sink,
                                     const QDate &today = QDate::currentDate());

} // namespace ktv::billing
