#pragma once
// The account tab's buttons wired to the invoice and payment windows.
#include "ui/desk/desk_hooks.h"

namespace ktv::ui {

// Sets newInvoice, cancelInvoice, newPayment, openPayment, printReceipt, toggleReceipt,
// creditInvoice, balanceNotice, parkedDeposits, printInvoice, viewInvoice, pdfInvoice and
// cheque.
void setAccountHooks(DeskHooks &h);

} // namespace ktv::ui
