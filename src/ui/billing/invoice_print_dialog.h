#pragma once
// The desk's invoice printing windows: the print dialog "Számla nyomtatása" (EGYSZLANYOMNEW),
// the preview of the selected invoice, and the stand-alone cheque (ECSEKK).
#include "core/context.h"

#include <QDialog>

class QComboBox;

namespace ktv::ui {

// "Számla nyomtatása": printer and what to print; "Start" prints the invoice with the chosen
// cheque and counts the print.
class InvoicePrintDialog final : public QDialog {
    Q_OBJECT
public:
    InvoicePrintDialog(Context &ctx, QString number, const QString &chequeColumn,
                       QWidget *parent = nullptr);
    // "Start": prints on the chosen printer and counts the print once the printer took the job.
    // Without an installed printer it says so and offers the desk's PDF instead (nothing is
    // counted). `pdfFile` (tests) makes a PDF file the printer.
    void start(const QString &pdfFile = {});

private:
    Context &ctx_;
    QString number_;
    QComboBox *printer_, *what_;
};

// EGYSZLANYOMNEW: the dialog for the invoice selected on the desk ("Válassz számlát !" when
// none is).
void EGYSZLANYOMNEW(Context &ctx, QWidget *parent, const QString &number,
                    const QString &chequeColumn);
// "Számlát néz" and a double-click on the invoice list: the preview on a printer the clerk
// picks, with the cheque of the row.
void previewInvoice(Context &ctx, QWidget *parent, const QString &number,
                    const QString &chequeColumn);
// ECSEKK: the stand-alone savings-cooperative cheque of the desk's subscriber.
void ECSEKK(Context &ctx, QWidget *parent);

} // namespace ktv::ui
