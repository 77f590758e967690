/*
 * Builds the billing window's print hook and turns the print tab's request into the core's
 * mass-print request. The default hook picks one sink: the preview when a trial print is asked
 * for, the named printer when printers are installed, and otherwise, once the clerk agrees, one
 * PDF file per batch in a fixed folder with print counting switched off. Each path then hands the
 * request to PRINTBYDELIVERYMODES.
 */
#include "ui/billing/billing_window_hooks.h"

#include "billing/mass_printing.h"
#include "ui/billing/invoice_print_sinks.h"
#include "ui/print/print_preview.h"

#include <QDir>

namespace ktv::ui {

// Copies the eight option fields one to one. The printer name stays behind because the sink uses
// it, not the core; countPrints is not set here, so it keeps the core's default.
billing::MassPrintRequest massPrintRequest(const PrintRequest &r) {
    billing::MassPrintRequest m;
    m.year = r.year;
    m.month = r.month;
    m.modes = r.modes;
    m.balanceNotice = r.balanceNotice;
    m.chequeShowsBalance = r.chequeShowsBalance;
    m.cheque = r.cheque;
    m.preview = r.preview;
    m.noIncrement = r.noIncrement;
    return m;
}

BillingWindowHooks defaultBillingWindowHooks() {
    BillingWindowHooks h;
    h.printByDeliveryModes = [](Context &ctx, QWidget *parent, const PrintRequest &r) {
        // Preview is checked before the printer check, so a trial print works even on a machine
        // without printers.
        if (r.preview) {
            PreviewSink sink(r.printer, parent);
            billing::PRINTBYDELIVERYMODES(ctx, massPrintRequest(r), sink);
        } else if (printersInstalled()) {
            PrinterSink sink(r.printer);
            billing::PRINTBYDELIVERYMODES(ctx, massPrintRequest(r), sink);
        } else {
            // No printer: nothing is sent anywhere silently and nothing counted as printed;
            // the batches may be saved as PDF files instead.
            const QString folder = ctx.path(QStringLiteral("PDF_SZAMLAK/!_ESETI_NYOMTATAS"));
            // Answering no ends the hook with nothing printed, saved or counted.
            if (!ctx.dialogs().ask(noPrinterText() +
                                       QStringLiteral("\nMentsem a számlákat PDF-be? A fájlok a "
                                                      "\"\\PDF_SZAMLAK\\!_ESETI_NYOMTATAS\" "
                                                      "könyvtárba kerülnek, nyomtatottnak nem "
                                                      "számítanak."),
                                   QStringLiteral("Nyomtatás")))
                return;
            // mkpath creates the nested folder and any missing parents, so the per-batch files
            // have somewhere to go.
            QDir().mkpath(folder);
            billing::MassPrintRequest m = massPrintRequest(r);
            // This switch is what keeps the PDF copies from counting as printed, as the question
            // promised.
            m.countPrints = false;
            const std::unique_ptr<PrinterSink> sink = PrinterSink::pdfFolder(folder);
            billing::PRINTBYDELIVERYMODES(ctx, m, *sink);
        }
    };
    return h;
}

} // namespace ktv::ui
