#pragma once
// The payment cheques at the foot of an invoice's last page (and on their own): the
// savings-cooperative cheque and the yellow postal cheque, filled in on pre-printed forms,
// and the Code 39 id barcode they share with the invoice header.
#include "billing/invoice_document.h"
#include "core/context.h"
#include "core/print/page_model.h"

#include <optional>

namespace ktv::billing {

// The cheque kinds of the invoice printer.
inline const QString kTakszovCsekk = QStringLiteral("TakszovCsekk");
inline const QString kSargaCsekk = QStringLiteral("SargaCsekk");

struct ChequeData {
    ChequeParty payer;
    qint64 amount = 0;     // whole forints
    QString remark;        // the invoice remark; empty when absent
    QString dueDate;       // "yyyy.mm.dd"; empty prints today + 8 days
    QString invoiceNumber; // the yellow cheque only
    int mode = 0;          // the yellow cheque only: 1 print, 2 preview, 0 not given
};

// What the forms need besides the data: the company (CEGTOMB), the form pictures and today.
struct ChequeForms {
    QStringList company;
    QString chequePicture; // "csekk.jpg"
    QString yellowSample;  // "sargacsekk_minta.jpg"
    QDate today;
};
ChequeForms chequeForms(Context &ctx, const QDate &today = QDate::currentDate());

// The subscriber id barcode ("ID" + six digits) with its text below, top-left at (x, y).
void drawIdBarcode(print::PageJob &job, double x, double y, const QString &subId);

// CSEKKNYOMT: the savings-cooperative cheque on the current page.
void CSEKKNYOMT(print::PageJob &job, const ChequeData &c, const ChequeForms &forms);
// POSTAICSEKKNYOMT: the yellow postal cheque on the current page (with the sample form behind
// it in preview only).
void POSTAICSEKKNYOMT(print::PageJob &job, const ChequeData &c, const ChequeForms &forms);

// ECSEKK's page "CSEKK": the letterhead titled "Csekk" and a savings-cooperative cheque of
// `amount` for the subscriber, no remark, due today + 8 days. nullopt when the subscriber
// cannot be read.
std::optional<print::PageJob> chequeJob(Context &ctx, const QString &subId, qint64 amount,
                                        const QDate &today = QDate::currentDate());
// The amount typed into ECSEKK's input box in whole forints (halves away from zero): a number
// with an optional sign, blanks between digit groups, a decimal point or comma and a trailing
// "Ft". nullopt for anything else ("12abc", "", "1.2.3"): the cheque is not printed.
std::optional<qint64> typedAmount(const QString &text);

} // namespace ktv::billing
