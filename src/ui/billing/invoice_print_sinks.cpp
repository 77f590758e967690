/*
 * Implements the two InvoicePrintSink targets that mass printing writes to. Each is driven as
 * beginJob, then any number of addInvoice calls, then endJob. PrinterSink paints pages directly
 * onto a QPrinter opened in beginJob and puts page breaks between them. PreviewSink gathers all
 * pages into one PageJob and shows the preview at endJob.
 */
#include "ui/billing/invoice_print_sinks.h"

#include "core/print/painter_render.h"
#include "ui/print/print_preview.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace ktv::ui {

void appendPages(print::PageJob &to, const print::PageJob &from) {
    for (const print::Page &p : from.pages()) {
        // Adding an empty page and then overwriting the last slot copies each page over in its
        // original order.
        to.newPage();
        to.page(to.pageCount() - 1) = p;
    }
}

struct PrinterSink::Impl {
    QString printerName, pdfFile, pdfFolder;
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    bool first = true;
};

PrinterSink::PrinterSink(QString printerName, QString pdfFile) : d(std::make_unique<Impl>()) {
    d->printerName = std::move(printerName);
    d->pdfFile = std::move(pdfFile);
}

std::unique_ptr<PrinterSink> PrinterSink::pdfFolder(const QString &folder) {
    // The printer name is empty; the folder then decides each job's file name in beginJob.
    auto sink = std::make_unique<PrinterSink>(QString());
    sink->d->pdfFolder = folder;
    return sink;
}

// Ends any painting left open, for example when endJob was never called.
PrinterSink::~PrinterSink() {
    if (d->painter.isActive()) d->painter.end();
}

bool PrinterSink::beginJob(const QString &name) {
    const QString file = d->pdfFolder.isEmpty()
                             ? d->pdfFile
                             : QDir(d->pdfFolder).filePath(name + QStringLiteral(".pdf"));
    // A job is refused only when its output would go to a real printer and none is installed; PDF
    // output goes ahead.
    if (file.isEmpty() && !printersInstalled()) return false;
    d->printer = makePrinter(print::PageJob(name), d->printerName, file);
    // Resetting first means the job's first page gets no leading newPage, so no blank sheet comes
    // first.
    d->first = true;
    return d->painter.begin(d->printer.get());
}

void PrinterSink::addInvoice(const print::PageJob &pages) {
    for (const print::Page &p : pages.pages()) {
        if (!d->first) d->printer->newPage();
        d->first = false;
        print::paintPage(d->painter, p, d->printer->resolution());
    }
}

bool PrinterSink::endJob() {
    const bool ended = d->painter.end();
    // A job counts as ended well only when painting finished and the printer reports neither Error
    // nor Aborted.
    return ended && d->printer && d->printer->printerState() != QPrinter::Error &&
           d->printer->printerState() != QPrinter::Aborted;
}

PreviewSink::PreviewSink(QString printerName, QWidget *parent)
    : printer_(std::move(printerName)), parent_(parent) {}

PreviewSink::~PreviewSink() = default;

bool PreviewSink::beginJob(const QString &name) {
    job_ = std::make_unique<print::PageJob>(name);
    return true;
}

void PreviewSink::addInvoice(const print::PageJob &pages) {
    if (job_) appendPages(*job_, pages);
}

bool PreviewSink::endJob() {
    if (!job_) return false;
    // A job with no pages opens no preview but still returns true.
    if (job_->pageCount() > 0) previewJob(*job_, printer_, parent_);
    job_.reset();
    return true;
}

} // namespace ktv::ui
