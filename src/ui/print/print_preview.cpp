/*
 * Wraps Qt printing for the page model. It lists the installed printers sorted without regard to
 * case, and builds an A4 full-page QPrinter that writes to a temporary PDF file when no printer is
 * installed. It paints every page of a job and shows a preview dialog whose paintRequested signal
 * repaints the job. The printer from makePrinter is handed to makePreviewDialog, and both the job
 * and the printer must outlive the dialog, because the connected lambda keeps a reference to the
 * job. choosePrinter returns an empty name on a machine without printers, and makePrinter then
 * falls back to PDF.
 */
#include "ui/print/print_preview.h"

#include "core/print/painter_render.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>

namespace ktv::ui {

PrinterList sortedPrinterList(QStringList names, const QString &defaultName)
{
    // Upper-cased copies are compared, so names that differ only in case sort together, and the
    // stable sort keeps their input order. For example {"b", "A", "a"} becomes {"A", "a", "b"}.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toUpper() < b.toUpper();
    });
    PrinterList out;
    out.names = names;
    out.defaultName = defaultName;
    // The lookup runs after sorting, so the index points into the sorted list. A default name that
    // is not in the list gives -1 from indexOf, the same as having no default.
    out.defaultIndex = defaultName.isEmpty() ? -1 : int(names.indexOf(defaultName));
    return out;
}

PrinterList NYOMTATOVAL()
{
    return sortedPrinterList(QPrinterInfo::availablePrinterNames(),
                             QPrinterInfo::defaultPrinterName());
}

bool printersInstalled() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString noPrinterText() {
    return QStringLiteral("Nincs telepített nyomtató, a nyomtatás nem lehetséges.");
}

std::unique_ptr<QPrinter> makePrinter(const print::PageJob &job, const QString &printerName,
                                      const QString &pdfFile)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // This is checked here and not left to the caller, so a machine without printers always gets
    // PDF output, even when a printer name was passed.
    const bool noPrinters = QPrinterInfo::availablePrinterNames().isEmpty();
    if (noPrinters) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        // When no file is given, the PDF goes to one fixed name in the temp folder, so each such
        // print overwrites the previous one.
        printer->setOutputFileName(
            !pdfFile.isEmpty() ? pdfFile
                               : QDir::temp().filePath(QStringLiteral("ktv_nyomtatas.pdf")));
    } else if (!printerName.isEmpty()) {
        // An empty name leaves the printer on the system default that QPrinter starts with.
        printer->setPrinterName(printerName);
    }
    printer->setDocName(job.name());
    // Full page makes the painter's origin the corner of the paper, not the printable area, and
    // the zero margins below keep it there.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       job.landscape() ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    return printer;
}

bool printJob(QPrinter &printer, const print::PageJob &job)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    for (int i = 0; i < job.pageCount(); ++i) {
        // newPage is called only between pages; calling it before the first page would add a blank
        // leading page.
        if (i > 0)
            printer.newPage();
        print::paintPage(p, job.page(i), dpi);
    }
    const bool ended = p.end();
    // end() can succeed while the printer has recorded an error or an abort, so both states are
    // checked as well.
    return ended && printer.printerState() != QPrinter::Error &&
           printer.printerState() != QPrinter::Aborted;
}

std::unique_ptr<QPrintPreviewDialog> makePreviewDialog(const print::PageJob &job, QPrinter &printer,
                                                       QWidget *parent)
{
    auto dlg = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    dlg->setObjectName(QStringLiteral("PrintPreview"));
    dlg->setWindowTitle(job.name());
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, dlg.get(),
                     [&job](QPrinter *pr) { printJob(*pr, job); });
    // Large enough to read a page: nearly the whole screen, the page as wide as the window.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // The dialog takes 90% of the width and 95% of the height and is centred. On a 1920x1040
        // available area that gives 1728x988 at an offset of (96, 26).
        const QSize size(avail.width() * 9 / 10, avail.height() * 19 / 20);
        dlg->setGeometry(QRect(QPoint(avail.x() + (avail.width() - size.width()) / 2,
                                      avail.y() + (avail.height() - size.height()) / 2),
                               size));
    }
    // The fit-width action is looked up by its object name inside Qt's dialog. If it is not found,
    // the default zoom stays.
    if (auto *fitWidth = dlg->findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    return dlg;
}

void previewJob(const print::PageJob &job, const QString &printerName, QWidget *parent)
{
    auto printer = makePrinter(job, printerName);
    auto dlg = makePreviewDialog(job, *printer, parent);
    dlg->exec();
}

std::optional<QString> choosePrinter(QWidget *parent)
{
    const PrinterList list = NYOMTATOVAL();
    // An empty string, not nullopt, is returned, so the caller goes on and makePrinter falls back
    // to PDF.
    if (list.names.isEmpty())
        return QString();
    bool ok = false;
    QString name = QInputDialog::getItem(parent, QStringLiteral("Nyomtató"),
                                         QStringLiteral("Nyomtató:"), list.names,
                                         std::max(0, list.defaultIndex), false, &ok);
    if (!ok)
        return std::nullopt;
    return name;
}

} // namespace ktv::ui
