#pragma once
// Grid helpers shared by the windows: export to the spreadsheet programs, printing, and the
// cell of the selected row.
#include "core/context.h"
#include "core/grid_export.h"

#include <QUrl>
#include <functional>

class QAbstractItemView;
class QAbstractItemModel;
class QTableWidget;
class QWidget;

namespace ktv::ui {

// Opens a file with the desktop's associated program; false when nothing could open it.
using FileOpener = std::function<bool(const QUrl &)>;
FileOpener desktopOpener();

// The grid as displayed: header texts and the display text of every cell.
GridTable gridTable(const QAbstractItemModel &model);
// A grid addressed by its window's and its own objectName (as other windows name it).
QAbstractItemView *findGrid(const QString &window, const QString &grid);

// The list grids of the windows: named columns with their widths, whole rows selected one at a
// time, no row numbers; read-only unless `editable`.
struct GridLook {
    bool editable = false;
    bool stretchLast = false; // the last column takes the rest of the width
    int rowHeight = 20;       // 0: the style's own
};
QTableWidget *makeListGrid(QWidget *parent, const char *name, const QStringList &headers,
                           const QList<int> &widths, const GridLook &look = {});
// Fills a read-only grid with rows of texts (cells beyond the columns are left out).
void fillTextGrid(QTableWidget *grid, const QList<QStringList> &rows);

// GRID_TOEXCEL: writes the grid (without headings) to Export/excel_*.xlsx, numbers as
// numbers and columns fitted, opens it and says where it is (also when nothing opened it).
// The title is not written into the file.
void GRID_TOEXCEL(Context &ctx, QWidget *window, QAbstractItemView *grid, const QString &title,
                  const FileOpener &open = desktopOpener());
// GRID_TOOPENOFFICE: asks "Indulhat az exportálás?", writes every cell as a string with the
// second column fitted to Export/calc_*.xlsx, opens it and says where it is.
void GRID_TOOPENOFFICE(Context &ctx, QWidget *window, QAbstractItemView *grid,
                       const FileOpener &open = desktopOpener());
// GRID_NYOMTAT: printer choice (cancel stops), then the preview of the printed list.
void GRID_NYOMTAT(Context &ctx, const QString &title, QWidget *window, QAbstractItemView *grid);
// GETCOLVALUE: display text of the selected row's cell in `column` (1-based); "" when no row
// is selected.
QString GETCOLVALUE(QAbstractItemView *grid, QWidget *window, int column);

} // namespace ktv::ui
