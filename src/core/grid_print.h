#pragma once
// GRID_NYOMTAT's page layout: a grid printed as a list with a page header on every page and
// the number of rows at the end. The windows choose the printer and show the preview.
#include "core/grid_export.h"
#include "core/print/page_model.h"

#include <QDateTime>

namespace ktv {

// Column starts in mm: the first at 20, each next one 5 after the previous column's start
// plus its widest cell in Arial 7 point (headings are not measured).
QList<double> gridColumnPositions(const GridTable &grid);
// The job named after the title; `progName` is PROGNEV, `ftpic` the FTPIC pattern.
print::PageJob gridPrintJob(const QString &progName, const QString &title,
                            const GridTable &grid, const QDateTime &now);
inline print::PageJob gridPrintJob(Context &ctx, const QString &title, const GridTable &grid)
{
    return gridPrintJob(ctx.st.PROGNEV, title, grid, QDateTime::currentDateTime());
}

} // namespace ktv
