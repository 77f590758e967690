#pragma once
// Grids handed to the spreadsheet programs: written as .xlsx files with the cell layout the
// office automation produced (row 1 = first grid row, headings left out) and opened with the
// desktop's associated program by the windows.
#include "core/context.h"

#include <QList>
#include <QStringList>

namespace ktv {

// A grid as displayed: headings and rows of cell texts.
struct GridTable {
    QStringList headers;
    QList<QStringList> rows;
};

enum class SpreadsheetKind {
    Excel,     // numbers as numbers, every column fitted to its widest cell
    OpenOffice // every cell as a string, the second column fitted
};

// Writes the rows (without headings) into the first sheet. false with *error on failure.
bool writeGridXlsx(const GridTable &grid, const QString &file, SpreadsheetKind kind,
                   QString *error = nullptr);
// A new file name for an export in the working folder's "Export" folder (created when
// missing): <prefix>_yyyyMMdd_hhmmss_zzz.xlsx, so an earlier export still open in the
// spreadsheet program is never overwritten.
QString gridExportFile(Context &ctx, const QString &prefix);
// True when Excel would read the text as a number: optional sign, digits, optional decimal
// part with '.' or ','; no leading zero (ids like 0012 stay texts) and no grouping blanks.
bool spreadsheetNumber(const QString &text, double *value = nullptr);

} // namespace ktv
