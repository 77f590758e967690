#include "ui/billing/billing_window_hooks.h"

#include "billing/mass_printing.h"
#include "ui/billing/invoice_print_sinks.h"

namespace ktv::ui {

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
        if (r.preview) {
            PreviewSink sink(r.printer, parent);
            billing::PRINTBYDELIVERYMODES(ctx, massPrintRequest(r), sink);
        } else {
            PrinterSink sink(r.printer);
            billing::PRINTBYDELIVERYMODES(ctx, massPrintRequest(r), sink);
        }
    };
    return h;
}

} // namespace ktv::ui
