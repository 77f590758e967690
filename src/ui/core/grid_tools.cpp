/*
 * Grid helpers shared by the list windows. They export a view's model to a spreadsheet file, print
 * it through a preview, find a grid by object names, read a cell of the current row, and build and
 * fill plain text tables. Export and print both go through gridTable, which copies the model's
 * headers and every cell's display text into a GridTable. Opening the written file is done by a
 * FileOpener, which is the desktop's handler from desktopOpener, so callers can pass another one.
 */
#include "ui/core/grid_tools.h"

#include "core/grid_print.h"
#include "ui/print/print_preview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace ktv::ui {

FileOpener desktopOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

// Only top-level rows are read, with no parent index. Values are the display text, so formatted
// numbers and dates arrive as shown.
GridTable gridTable(const QAbstractItemModel &model)
{
    GridTable t;
    const int cols = model.columnCount();
    for (int c = 0; c < cols; ++c)
        t.headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << model.index(r, c).data(Qt::DisplayRole).toString();
        t.rows << row;
    }
    return t;
}

QAbstractItemView *findGrid(const QString &window, const QString &grid)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The window may be the top-level widget itself or any widget below it with that name. The
        // first grid found in the first matching window is returned.
        QWidget *win = w->objectName() == window ? w : w->findChild<QWidget *>(window);
        if (win)
            if (auto *g = win->findChild<QAbstractItemView *>(grid))
                return g;
    }
    return nullptr;
}

namespace {

// Opens the written spreadsheet with the desktop's program for it and says where the file is;
// when nothing could open it, the refusal names the file too, so the clerk can still reach it.
void openExport(Context &ctx, const QString &file, const QString &missing, const FileOpener &open)
{
    const QString where = QStringLiteral("A táblázat mentve: ") + QDir::toNativeSeparators(file);
    // When open returns false, no program took the file, and the path is still given in the
    // refusal.
    if (open(QUrl::fromLocalFile(file)))
        ctx.dialogs().message(where, QStringLiteral("Export"));
    else
        ctx.dialogs().stop(missing + QLatin1Char('\n') + where, QStringLiteral("Hiba"));
}

} // namespace

void GRID_TOEXCEL(Context &ctx, QWidget *window, QAbstractItemView *grid, const QString &title,
                  const FileOpener &open)
{
    Q_UNUSED(window);
    Q_UNUSED(title);
    if (!grid || !grid->model())
        return;
    const QString file = gridExportFile(ctx, QStringLiteral("excel"));
    QString err;
    if (!writeGridXlsx(gridTable(*grid->model()), file, SpreadsheetKind::Excel, &err)) {
        ctx.dialogs().stop(QStringLiteral("Hiba történt!\n") + err, QStringLiteral("Hiba"));
        return;
    }
    openExport(ctx, file,
               QStringLiteral("Microsoft Excel (vagy más táblázatkezelő) nincs telepítve."), open);
}

void GRID_TOOPENOFFICE(Context &ctx, QWidget *window, QAbstractItemView *grid,
                       const FileOpener &open)
{
    Q_UNUSED(window);
    // The question comes before the grid is checked, so it is asked even when there is nothing to
    // export.
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat az exportálás?")))
        return;
    if (!grid || !grid->model())
        return;
    const QString file = gridExportFile(ctx, QStringLiteral("calc"));
    if (!writeGridXlsx(gridTable(*grid->model()), file, SpreadsheetKind::OpenOffice)) {
        ctx.dialogs().stop(QStringLiteral("Hiba történt!"));
        return;
    }
    openExport(ctx, file, QStringLiteral("OpenOffice Calc nincs telepítve"), open);
}

void GRID_NYOMTAT(Context &ctx, const QString &title, QWidget *window, QAbstractItemView *grid)
{
    if (!grid || !grid->model())
        return;
    // A cancelled printer choice ends the print without a preview.
    std::optional<QString> printer = choosePrinter(window);
    if (!printer)
        return;
    const print::PageJob job = gridPrintJob(ctx, title, gridTable(*grid->model()));
    previewJob(job, *printer, window);
}

QString GETCOLVALUE(QAbstractItemView *grid, QWidget *window, int column)
{
    Q_UNUSED(window);
    if (!grid || !grid->model() || !grid->selectionModel())
        return {};
    QModelIndex cur = grid->selectionModel()->currentIndex();
    // Without a current index, the row of the first selected cell is used; with neither, the
    // result is an empty string.
    if (!cur.isValid()) {
        const QModelIndexList sel = grid->selectionModel()->selectedIndexes();
        if (sel.isEmpty())
            return {};
        cur = sel.first();
    }
    // column is counted from 1, so column 1 reads model column 0. An out-of-range column gives an
    // invalid index and so an empty string.
    return grid->model()->index(cur.row(), column - 1).data(Qt::DisplayRole).toString();
}

QTableWidget *makeListGrid(QWidget *parent, const char *name, const QStringList &headers,
                           const QList<int> &widths, const GridLook &look)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    // widths may be shorter than headers; the remaining columns keep the default width.
    for (int i = 0; i < widths.size(); ++i)
        g->setColumnWidth(i, widths.at(i));
    g->horizontalHeader()->setStretchLastSection(look.stretchLast);
    if (!look.editable)
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    if (look.rowHeight > 0)
        g->verticalHeader()->setDefaultSectionSize(look.rowHeight);
    return g;
}

void fillTextGrid(QTableWidget *grid, const QList<QStringList> &rows)
{
    // clearContents keeps the headers. Cells beyond the column count are dropped, and a short row
    // leaves its remaining cells empty.
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

} // namespace ktv::ui
