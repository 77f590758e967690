/*
 * Fills a DeskHooks table with lambdas that each open one invoice, payment, dunning or recovery
 * window. Each takes the document number it needs from the AccountSelection that the account tab
 * builds from its lists. Hooks that need no document ignore the selection; reminder and
 * parkedDeposits take the account from ctx.st.AKTPARTID instead.
 */
#include "ui/desk/desk_account_hooks.h"

#include "billing/desk_invoice_print.h"
#include "ledger/invoice_records.h"
#include "ledger/credit_note.h"
#include "payments/receipt_storno.h"
#include "ui/billing/invoice_print_dialog.h"
#include "ui/collections/dunning_windows.h"
#include "ui/collections/recup_window.h"
#include "ui/billing/new_invoice_window.h"
#include "ui/payments/bank_deposit_window.h"
#include "ui/payments/account_printing.h"
#include "ui/payments/payment_window.h"

namespace ktv::ui {

void setAccountHooks(DeskHooks &h)
{
    h.newInvoice = [](Context &ctx, QWidget *parent, const AccountSelection &) {
        UJSZAMLA(ctx, parent);
    };
    h.cancelInvoice = [](Context &ctx, QWidget *, const AccountSelection &s) {
        billing::SZLASTORNO(ctx, s.invoiceBiz);
    };
    h.newPayment = [](Context &ctx, QWidget *parent, const AccountSelection &) {
        // Mode "UJ" with no document number opens a blank new payment. openPayment below does the
        // opposite: it passes an empty mode and the selected payment's document number.
        BEFIZET(ctx, parent, QStringLiteral("UJ"), QString());
    };
    h.openPayment = [](Context &ctx, QWidget *parent, const AccountSelection &s) {
        BEFIZET(ctx, parent, QString(), s.paymentBiz);
    };
    h.printReceipt = [](Context &ctx, QWidget *parent, const AccountSelection &s) {
        BEFIZNYOM(ctx, parent, s.paymentBiz);
    };
    h.toggleReceipt = [](Context &ctx, QWidget *, const AccountSelection &s) {
        payments::BIZSTORNO(ctx, s.paymentBiz);
    };
    h.creditInvoice = [](Context &ctx, QWidget *, const AccountSelection &s) {
        payments::creditSelectedInvoice(ctx, s.invoiceBiz);
    };
    h.balanceNotice = [](Context &ctx, QWidget *parent, const AccountSelection &s) {
        EKOZLO(ctx, parent, s.archive);
    };
    h.printInvoice = [](Context &ctx, QWidget *parent, const AccountSelection &s) {
        EGYSZLANYOMNEW(ctx, parent, s.invoiceBiz, s.invoiceCheque);
    };
    h.viewInvoice = [](Context &ctx, QWidget *parent, const AccountSelection &s) {
        previewInvoice(ctx, parent, s.invoiceBiz, s.invoiceCheque);
    };
    h.pdfInvoice = [](Context &ctx, QWidget *, const AccountSelection &s) {
        billing::CREATEPDFINVOICE(ctx, s.invoiceBiz, s.invoicePrinted);
    };
    h.cheque = [](Context &ctx, QWidget *parent, const AccountSelection &) { ECSEKK(ctx, parent); };
    h.reminder = [](Context &ctx, QWidget *parent, const AccountSelection &) {
        RFELSZ(ctx, parent, ctx.st.AKTPARTID.toLongLong());
    };
    h.recovery = [](Context &ctx, QWidget *parent, const AccountSelection &) {
        RECUP_INIT(ctx, parent, true);
    };
    // ONCLICK_CSOPBEFIZNEW: the bank deposit window in parked-deposit mode; the button stays
    // disabled while it is open.
    h.parkedDeposits = [](Context &ctx, QWidget *parent, const AccountSelection &) {
        // findChild searches parent's whole subtree by object name. If the button is not found,
        // the null checks skip the disabling and re-enabling, and the window still opens.
        QWidget *button = parent->findChild<QWidget *>(QStringLiteral("Button_CsopBefizNew"));
        if (button)
            button->setEnabled(false);
        CSOPBEFIZNEW(ctx, parent, ctx.st.AKTPARTID);
        if (button)
            button->setEnabled(true);
    };
}

} // namespace ktv::ui
