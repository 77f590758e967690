#pragma once
// The printed invoice on the page model: SZLAFEJLEC (the page header), SZLANYOM (the invoice)
// and SZLANYOM2014 (the layout of invoices dated up to 2015.02.23). Pure drawing: the print
// count to show is already in the document (the callers count before drawing), and printer,
// preview and PDF all draw the same pages.
#include "billing/cheques.h"
#include "billing/invoice_document.h"
#include "core/print/page_model.h"

namespace ktv::billing {

enum InvoiceMode {
    ModePrint = 1,   // printer, and the monthly archive ("S z á m l a")
    ModePreview = 2, // print preview ("Próba")
    ModeDeskPdf = 3, // single PDF from the desk ("Próba")
};

struct InvoicePrintOptions {
    int mode = ModePrint;
    bool balanceNotice = true;
    bool chequeShowsBalance = true;
    bool chequeOff = false;
    QString chequeType; // kTakszovCsekk, kSargaCsekk, anything else: no cheque
    bool pdf = false;   // PDF pages: the PDF logo and positions, never a cheque
};

// Everything the pages take besides the invoice: company, logos, footer texts, cheque forms
// and today's date.
struct InvoiceStationery {
    QStringList company; // CEGTOMB
    QString logoPrint;   // "ceges.jpg", empty when missing
    QString logoPdf;     // "ceges.png", empty when missing
    QStringList footer1; // SZLADUMA: "SZAMLA.TXT"
    QStringList footer2; // SZLADUMA2: "SZAMLA2.TXT"
    ChequeForms cheque;
    QDate today;
};
// Reads the footer texts and finds the pictures of the working folder.
InvoiceStationery invoiceStationery(Context &ctx, const QDate &today = QDate::currentDate());
// The lines of a Windows-1250 text file split at CR LF; none when the file is missing.
QStringList footerLines(const QString &file);

// Invoices dated on or before 2015.02.23 are printed with the earlier layout.
bool usesEarlierLayout(const QDate &invoiceDate);

// SZLAFEJLEC: the header of a page of the invoice, on the job's current page.
void SZLAFEJLEC(print::PageJob &job, const InvoiceDoc &doc, int mode, bool pdf,
                const InvoiceStationery &st);
// SZLANYOM: the invoice on new pages of the job. An invoice without lines draws nothing.
void SZLANYOM(print::PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
              const InvoiceStationery &st);
// SZLANYOM2014: the earlier layout on new pages of the job.
void SZLANYOM2014(print::PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
                  const InvoiceStationery &st);
// The layout the invoice's date asks for.
void drawInvoice(print::PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
                 const InvoiceStationery &st);

// The amount of the cheque under the invoice: with the balance option 0 for a positive
// balance and otherwise the balance's absolute value, without it the invoice total; whole
// forints.
qint64 chequeAmount(const InvoiceDoc &doc, bool chequeShowsBalance);
// The invoice total (sum of quantity x gross unit price) at kBalanceScale.
qint64 invoiceTotal(const InvoiceDoc &doc);

} // namespace ktv::billing
