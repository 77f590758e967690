/*
 * Prints a GridTable as a paged list. gridColumnPositions fixes each column's left edge from its
 * widest cell, and gridPrintJob repeats the title and headings on every page, then closes with a
 * rule and the row count.
 */
#include "core/grid_print.h"

#include "core/print/text_metrics.h"
#include "core/text_conv.h"

namespace ktv {

using print::Align;
using print::Font;

static const Font kCell = Font::arial(7);

// The column count is the larger of the heading count and the longest row. The first column starts
// at 20 and each next one 5 past the previous column's widest cell, so widths 12 and 30 give
// positions 20, 37 and 72. Headings are not measured.
QList<double> gridColumnPositions(const GridTable &grid)
{
    int columns = int(grid.headers.size());
    for (const QStringList &row : grid.rows)
        columns = std::max(columns, int(row.size()));
    QList<double> pos;
    double x = 20;
    for (int c = 0; c < columns; ++c) {
        pos << x;
        double widest = 0;
        for (const QStringList &row : grid.rows)
            widest = std::max(widest, print::textWidthMm(row.value(c), kCell));
        x += 5 + widest;
    }
    return pos;
}

print::PageJob gridPrintJob(const QString &progName, const QString &title, const GridTable &grid,
                            const QDateTime &now)
{
    print::PageJob job(title);
    const QList<double> cols = gridColumnPositions(grid);
    const QString stamp = DATETIME(now);

    auto header = [&] {
        const int page = job.newPage();
        job.text(20, 20, progName, Font::arial(8));
        job.text(200, 20, QString::number(page) + QStringLiteral(". Oldal"), Font::arial(8),
                 Align::Right);
        job.text(105, 25, title, Font::arial(10, false, true), Align::Center);
        job.text(200, 25, stamp, kCell, Align::Right);
        for (int c = 0; c < grid.headers.size(); ++c)
            job.text(cols.value(c), 30, grid.headers[c], kCell);
        job.line(20, 33, 200, 33);
    };

    header();
    double row = 35;
    for (const QStringList &cells : grid.rows) {
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                job.text(cols.value(c), row, cells[c], kCell);
        // Rows fall at 35, 40 … 280, 50 per page; when the last row fills a page, the total lands
        // on a new page under its header.
        row += 5;
        if (row > 280) {
            header();
            row = 35;
        }
    }
    job.line(20, row, 200, row);
    job.text(20, row + 2,
             QStringLiteral("Tételszám: ") + groupedNumber(double(grid.rows.size())).trimmed(),
             kCell);
    return job;
}

} // namespace ktv
