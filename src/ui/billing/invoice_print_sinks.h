#pragma once
// Where mass printing sends its jobs: straight to a printer, or into a print preview that
// opens when the job ends.
#include "billing/mass_printing.h"

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace ktv::ui {

// Paints each invoice's pages on the named printer as they come; one printer job per job. A
// job does not start on a machine without printers; it ends well only when the printer took
// it. Made by pdfFolder(), each job goes into a PDF file of its name in that folder instead.
class PrinterSink final : public billing::InvoicePrintSink {
public:
    explicit PrinterSink(QString printerName, QString pdfFile = {});
    static std::unique_ptr<PrinterSink> pdfFolder(const QString &folder);
    ~PrinterSink() override;
    bool beginJob(const QString &name) override;
    void addInvoice(const print::PageJob &pages) override;
    bool endJob() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Collects the job's pages and shows them in the print preview of the named printer.
class PreviewSink final : public billing::InvoicePrintSink {
public:
    PreviewSink(QString printerName, QWidget *parent);
    ~PreviewSink() override;
    bool beginJob(const QString &name) override;
    void addInvoice(const print::PageJob &pages) override;
    bool endJob() override;

private:
    QString printer_;
    QWidget *parent_;
    std::unique_ptr<print::PageJob> job_;
};

// Appends the pages of `from` to `to`.
void appendPages(print::PageJob &to, const print::PageJob &from);

} // namespace ktv::ui
