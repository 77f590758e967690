#pragma once
// The desk's invoice printing: the print dialog's choices (EGYSZLANYOMNEW), printing and
// previewing the selected invoice (EGYSZLANYOM) and saving it as PDF (CREATEPDFINVOICE).
// The windows hand in where the pages go; counting and files are done here.
#include "billing/invoice_layout.h"
#include "core/context.h"

#include <QDateTime>
#include <functional>

namespace ktv::billing {

// "Nyomtatandó:" of the print dialog and the cheque kind of each entry.
QStringList deskPrintChoices();
QString chequeTypeOfChoice(int index); // "CsakSzamla", "TakszovCsekk", "SargaCsekk"
// The entry preselected by the desk row's "Csekk" column.
int defaultPrintChoice(const QString &chequeColumn);
// The cheque of the preview: the yellow one for a row showing "Sárga csekk".
QString previewChequeType(const QString &chequeColumn);

enum class DeskPrintStatus {
    NoSelection, // "Válassz számlát !" was shown
    NoLines,     // the invoice has no lines: nothing to print (said so)
    Failed,      // the invoice could not be read, or counting failed (an error box was shown)
    NotPrinted,  // the output did not take the pages
    Done,
};

// EGYSZLANYOM: the invoice `number` drawn with the layout of its date in `mode` (ModePrint or
// ModePreview) with the balance notice on, the cheque showing the balance and the given
// cheque kind; `output` prints or previews the pages. A print with counting shows the next
// print count and, once the output took the pages, adds one to the lines' and the header's
// counts in one unit.
DeskPrintStatus EGYSZLANYOM(Context &ctx, const QString &number, int mode, bool counting,
                            const QString &chequeType,
                            const std::function<bool(const print::PageJob &)> &output,
                            const QDate &today = QDate::currentDate());

// CREATEPDFINVOICE: asks, then writes the invoice as "SZAMLA_ID<id>_<number>_#<count>.pdf" in
// PDF_SZAMLAK/!_ESETI_NYOMTATAS (asking before replacing a file) and shows its path.
// `shownCount` is the print count the desk shows. The written file, or "" when nothing was
// written.
QString CREATEPDFINVOICE(Context &ctx, const QString &number, const QString &shownCount,
                         const QDateTime &now = QDateTime::currentDateTime());

// The desk's PDF of one invoice into `file` (no questions): mode 3, counting off, no cheque.
// false with *error set when the invoice cannot be read or the file cannot be written.
bool writeDeskInvoicePdf(Context &ctx, const InvoiceDoc &doc, const QString &shownCount,
                         const QString &file, const QDateTime &now, QString *error);
// The header's print count (what the desk shows); "0" when it has none.
QString headerPrintCount(Context &ctx, const QString &number);

} // namespace ktv::billing
