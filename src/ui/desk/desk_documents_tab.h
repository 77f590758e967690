#pragma once
// Tab 7 "Dokumentumok": the subscriber's scanned PDF documents.
#include "core/context.h"
#include "ui/core/grid_tools.h"

#include <QWidget>

class QTableWidget;

namespace ktv::ui {

class DeskDocumentsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskDocumentsTab(Context &ctx, QWidget *parent = nullptr);
    void GRIDFILL_SCANNEDPAGES();
    // SCANNED_PDFVIEW_SUB: opens the selected file with its associated program.
    void SCANNED_PDFVIEW_SUB();
    void setOpener(FileOpener opener) { open_ = std::move(opener); }
    QTableWidget *grid() const { return grid_; }

private:
    Context &ctx_;
    QTableWidget *grid_;
    FileOpener open_;
};

} // namespace ktv::ui
