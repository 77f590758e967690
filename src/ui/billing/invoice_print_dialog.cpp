/*
 * Provides the desk's single-invoice printing: a dialog that picks the printer and cheque variant
 * and prints through EGYSZLANYOM in print mode, a preview path that asks for a printer per job,
 * and a stand-alone cheque preview for the current subscriber. Both invoice paths give EGYSZLANYOM
 * a callback that renders each page job. The dialog's callback prints for real; the preview's
 * callback shows the job on screen. EGYSZLANYOMNEW and ECSEKK check their input first and return
 * with a message when it is empty or cannot be used.
 */
#include "ui/billing/invoice_print_dialog.h"

#include "billing/cheques.h"
#include "billing/desk_invoice_print.h"
#include "ui/print/print_preview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

InvoicePrintDialog::InvoicePrintDialog(Context &ctx, QString number, const QString &chequeColumn,
                                       QWidget *parent)
    : QDialog(parent), ctx_(ctx), number_(std::move(number)) {
    setObjectName(QStringLiteral("EgySzlaNyomNew"));
    setWindowTitle(QStringLiteral("Számla nyomtatása"));
    setMinimumWidth(380);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("Nyomtato"));
    // The installed printers fill the list. When defaultIndex is negative, the combo keeps the
    // first item that addItems selected.
    const PrinterList printers = NYOMTATOVAL();
    printer_->addItems(printers.names);
    if (printers.defaultIndex >= 0) printer_->setCurrentIndex(printers.defaultIndex);
    form->addRow(QStringLiteral("Nyomtató"), printer_);
    what_ = new QComboBox(this);
    what_->setObjectName(QStringLiteral("Nyomtatando"));
    what_->addItems(billing::deskPrintChoices());
    // The starting cheque variant is derived from the chequeColumn value the desk passed in.
    what_->setCurrentIndex(billing::defaultPrintChoice(chequeColumn));
    form->addRow(QStringLiteral("Nyomtatandó:"), what_);
    auto *buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    auto *start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("Button_Start"));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button_Megsem"));
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    // The button calls start() with no PDF file, which is the real-printer path.
    connect(start, &QPushButton::clicked, this, [this] { this->start(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void InvoicePrintDialog::start(const QString &pdfFile) {
    const QString printer = printer_->currentText();
    // A non-empty pdfFile turns the printer into a file, so the installed-printer check only
    // applies when it is empty.
    if (pdfFile.isEmpty() && !printersInstalled()) {
        // Nothing is printed and nothing counted; the PDF of the desk is offered instead.
        ctx_.dialogs().stop(noPrinterText(), QStringLiteral("Nyomtatás"));
        // The desk's PDF is made with the header's current print count. The dialog then closes
        // with accept even though nothing was printed.
        billing::CREATEPDFINVOICE(ctx_, number_, billing::headerPrintCount(ctx_, number_));
        accept();
        return;
    }
    // The combo index is mapped to a cheque type. The callback builds a printer for each page job
    // (a PDF file when pdfFile is set) and returns printJob's result to EGYSZLANYOM.
    billing::EGYSZLANYOM(ctx_, number_, billing::ModePrint, true,
                         billing::chequeTypeOfChoice(what_->currentIndex()),
                         [&](const print::PageJob &job) {
                             auto p = makePrinter(job, printer, pdfFile);
                             return printJob(*p, job);
                         });
    accept();
}

void EGYSZLANYOMNEW(Context &ctx, QWidget *parent, const QString &number,
                    const QString &chequeColumn) {
    // A number made only of spaces counts as no invoice selected.
    if (number.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz számlát !"));
        return;
    }
    InvoicePrintDialog d(ctx, number, chequeColumn, parent);
    d.exec();
}

void previewInvoice(Context &ctx, QWidget *parent, const QString &number,
                    const QString &chequeColumn) {
    // Preview mode takes its cheque type straight from the column, since there is no combo to
    // choose from.
    billing::EGYSZLANYOM(ctx, number, billing::ModePreview, false,
                         billing::previewChequeType(chequeColumn), [&](const print::PageJob &job) {
                             // The printer is asked for inside the callback, once for each job
                             // EGYSZLANYOM produces. Cancelling returns false to it.
                             const std::optional<QString> printer = choosePrinter(parent);
                             if (!printer) return false;
                             previewJob(job, *printer, parent);
                             return true;
                         });
}

void ECSEKK(Context &ctx, QWidget *parent) {
    // The cheque is for the desk's current subscriber, ctx.st.AKTPARTID, trimmed.
    const QString subId = ctx.st.AKTPARTID.trimmed();
    if (subId.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return;
    }
    const std::optional<QString> typed =
        ctx.dialogs().input(QStringLiteral("Add meg az összeget"),
                            QStringLiteral("Összeg megadása"), QStringLiteral("0"));
    // Cancelling the amount prompt ends silently. Text that typedAmount cannot read gets an error
    // instead.
    if (!typed) return;
    const std::optional<qint64> amount = billing::typedAmount(*typed);
    if (!amount) {
        ctx.dialogs().stop(QStringLiteral("Az összeg csak szám lehet (például 12500)!"),
                           QStringLiteral("Hiba"));
        return;
    }
    // The printer is chosen before the job is built, so cancelling skips reading the subscriber's
    // data.
    const std::optional<QString> printer = choosePrinter(parent);
    if (!printer) return;
    const std::optional<print::PageJob> job = billing::chequeJob(ctx, subId, *amount);
    if (!job) {
        ctx.dialogs().stop(QStringLiteral("Az ügyfél adatai nem olvashatók be."),
                           QStringLiteral("Hiba"));
        return;
    }
    // The cheque goes to the preview, not straight to the printer.
    previewJob(*job, *printer, parent);
}

} // namespace ktv::ui
