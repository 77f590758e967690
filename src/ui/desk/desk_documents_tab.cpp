/*
 * Builds the documents tab: a three-column grid of the current subscriber's scanned files, with a
 * button that opens one of them. GRIDFILL_SCANNEDPAGES fills the grid from the file list of
 * AKTPARTID. The button or a double click takes the selected file name and joins it to that
 * subscriber's scanned folder. The resulting path goes as a local URL to the opener, which
 * setOpener can replace.
 */
#include "ui/desk/desk_documents_tab.h"

#include "desk/desk_sheet.h"
#include "ui/core/grid_tools.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

DeskDocumentsTab::DeskDocumentsTab(Context &ctx, QWidget *parent)
    : QWidget(parent), ctx_(ctx), open_(desktopOpener())
{
    setObjectName(QStringLiteral("TabDokumentumok"));
    auto *l = new QHBoxLayout(this);
    grid_ = makeListGrid(
        this, "Grid_ScannedPages",
        {QStringLiteral("Id"), QStringLiteral("File neve"), QStringLiteral("Description")},
        {50, 300, 200}, {.stretchLast = true});
    l->addWidget(grid_, 1);
    auto *side = new QVBoxLayout;
    l->addLayout(side);
    auto *load = new QPushButton(QStringLiteral("PDF betöltése"), this);
    load->setObjectName(QStringLiteral("Button_PdfBetoltes"));
    side->addWidget(load);
    side->addStretch();
    connect(load, &QPushButton::clicked, this, &DeskDocumentsTab::SCANNED_PDFVIEW_SUB);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &DeskDocumentsTab::SCANNED_PDFVIEW_SUB);
}

void DeskDocumentsTab::GRIDFILL_SCANNEDPAGES()
{
    // The Id column is the 1-based position in the list, not a stored id, and the description
    // stays empty; files "a.pdf" and "b.pdf" give rows "1 a.pdf" and "2 b.pdf".
    const QStringList files = desk::GRIDFILL_SCANNEDPAGES(ctx_, ctx_.st.AKTPARTID);
    QList<QStringList> rows;
    for (int i = 0; i < files.size(); ++i)
        rows << QStringList{QString::number(i + 1), files.at(i), QString()};
    fillTextGrid(grid_, rows);
    if (!rows.isEmpty())
        grid_->selectRow(0);
}

void DeskDocumentsTab::SCANNED_PDFVIEW_SUB()
{
    // Both a current row and a live selection are required, because the current row can remain
    // while nothing is selected; column 1 holds the file name.
    const int r = grid_->currentRow();
    if (r < 0 || !grid_->item(r, 1) || grid_->selectedItems().isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Válassz dokumentumot!"));
        return;
    }
    const QString file =
        QDir(desk::scannedFolder(ctx_, ctx_.st.AKTPARTID)).filePath(grid_->item(r, 1)->text());
    // With no opener set, nothing opens and no message is shown.
    if (open_)
        open_(QUrl::fromLocalFile(file));
}

} // namespace ktv::ui
