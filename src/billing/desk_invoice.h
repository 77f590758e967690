#pragma once
// The desk's single invoice (UJSZAMLA's logic): the invoice number, the save checks in their
// order and the save itself.
#include "billing/billable_line.h"
#include "core/context.h"

#include <QDate>

namespace ktv::billing {

// SZLASZAM: takes the next invoice number and returns it as text ("" when it could not be
// taken). Inside a unit of work the number is returned to the counter if the unit rolls back.
QString SZLASZAM(Context &ctx);

struct DeskInvoice {
    QString subId;
    QString paymentMode; // the chosen entry of "Fizmod"
    QDate performance;   // TeljDatum
    QDate issue;         // SzlazDatum
    QDate due;           // FizHat
    QString remark;      // SzlaDuma, at most 40 characters
    QList<BillableLine> lines;
};

enum class DeskSaveStatus {
    Saved,
    VatLimit, // check 1: the window hides its save button and shows `message`
    Refused,  // checks 2 and 3, no lines, due before issue: an error box was shown
    Declined, // the clerk answered no to "Mehet a számla mentése ?"
    Failed,   // the unit of work failed: nothing was written (an error box was shown)
};

struct DeskSaveResult {
    DeskSaveStatus status = DeskSaveStatus::Failed;
    qint64 number = 0;
    QString message;
};

// SZLAMENT: the checks in order (VAT content, 15 days, issue date today, at least one line,
// due date not before the issue date, the question), then
// the invoice written in one unit of work: number, header, lines, telephone marks, totals.
DeskSaveResult SZLAMENT(Context &ctx, const DeskInvoice &invoice,
                        const QDate &today = QDate::currentDate());

} // namespace ktv::billing
