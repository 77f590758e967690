#pragma once
// Printing the page model on paper: the installed printers, the printer choice, and the
// print preview on a chosen printer. Machines without any printer preview into a
// PDF-format printer, so the preview works everywhere.
#include "core/print/page_model.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace ktv::ui {

// NYOMTATOVAL: the installed printers sorted by their upper-cased names, the default
// printer's name and its position in the list (-1 when there is none).
struct PrinterList {
    QStringList names;
    QString defaultName;
    int defaultIndex = -1;
};
PrinterList NYOMTATOVAL();
// Sorts names as NYOMTATOVAL does and finds the default among them.
PrinterList sortedPrinterList(QStringList names, const QString &defaultName);

// True when the machine has at least one installed printer.
bool printersInstalled();
// The text shown when a print was asked for on a machine without printers.
QString noPrinterText();

// A printer for the job: the named printer (default printer when empty), A4 in the job's
// orientation, full page so the model's millimetres count from the paper's corner. Without
// installed printers the printer writes PDF (to `pdfFile` when given).
std::unique_ptr<QPrinter> makePrinter(const print::PageJob &job, const QString &printerName,
                                      const QString &pdfFile = {});
// Paints every page of the job on the printer. false when painting could not start or the
// printer did not take the job (error or aborted).
bool printJob(QPrinter &printer, const print::PageJob &job);
// The preview dialog of the job on the printer (both must outlive it), not yet shown.
std::unique_ptr<QPrintPreviewDialog> makePreviewDialog(const print::PageJob &job, QPrinter &printer,
                                                       QWidget *parent);
// Shows the modal print preview of the job on the named printer; the job name becomes the
// document name.
void previewJob(const print::PageJob &job, const QString &printerName, QWidget *parent);
// Lets the user pick a printer (default preselected). "" means the PDF printer of a machine
// without printers; nullopt when cancelled.
std::optional<QString> choosePrinter(QWidget *parent);

} // namespace ktv::ui
