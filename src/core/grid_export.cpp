#include "core/grid_export.h"

#include "core/xlsx_workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace ktv {

bool spreadsheetNumber(const QString &text, double *value)
{
    // At most 15 integer digits, so longer ids stay texts. "12,5" gives 12.5 and "-0.5" matches,
    // while "0012" and "1 000" do not.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})([.,][0-9]+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    if (value)
        *value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return true;
}

// Column width in the spreadsheet's character units for the widest text of a column.
static double fittedWidth(int chars) { return std::min(100.0, std::max(4.0, chars * 1.1 + 2)); }

bool writeGridXlsx(const GridTable &grid, const QString &file, SpreadsheetKind kind,
                   QString *error)
{
    // On failure newWorkbook reports through error and nothing is written.
    lxw_workbook *wb = newWorkbook(file, error);
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    QList<int> widest;
    for (int r = 0; r < grid.rows.size(); ++r) {
        const QStringList &row = grid.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QString &cell = row[c];
            // Rows may differ in length, so the width list grows as new columns appear.
            if (widest.size() <= c)
                widest.resize(c + 1, 0);
            widest[c] = std::max(widest[c], int(cell.size()));
            double n = 0;
            // Empty cells are left unwritten in both kinds; for OpenOffice even numeric texts go
            // in as strings.
            if (kind == SpreadsheetKind::Excel && spreadsheetNumber(cell, &n))
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), n, nullptr);
            else if (!cell.isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                       cell.toUtf8().constData(), nullptr);
        }
    }
    // fittedWidth turns 10 characters into 13 units, kept between 4 and 100.
    for (int c = 0; c < widest.size(); ++c)
        if (kind == SpreadsheetKind::Excel || c == 1)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), fittedWidth(widest[c]), nullptr);
    // Makes the sheet active with A1 selected.
    worksheet_activate(ws);
    worksheet_set_selection(ws, 0, 0, 0, 0);
    return closeWorkbook(wb, error);
}

QString gridExportFile(Context &ctx, const QString &prefix)
{
    QDir dir(ctx.path(QStringLiteral("Export")));
    dir.mkpath(QStringLiteral("."));
    // The time carries milliseconds; if that name still exists the loop tries _2, _3 and so on.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"));
    QString name = prefix + QLatin1Char('_') + stamp;
    QString file = dir.filePath(name + QStringLiteral(".xlsx"));
    for (int i = 2; QFile::exists(file); ++i)
        file = dir.filePath(name + QLatin1Char('_') + QString::number(i) + QStringLiteral(".xlsx"));
    return file;
}

} // namespace ktv
