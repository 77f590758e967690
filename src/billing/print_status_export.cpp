// EXPORT_TO_EXCEL_SZLAPRINT: the print-status list as an .xlsx file, laid out as the
// spreadsheet automation used to fill it: titles in row 1, one row per batch, the totals in
// the row after the grid's own rows (its separator row stays empty), faint zeros, and a red
// background where the printed count differs from the invoice count.
#include "billing/print_status.h"

#include "core/xlsx_workbook.h"

namespace ktv::billing {

namespace {

constexpr lxw_color_t kFaint = 0xC0C0C0;
constexpr lxw_color_t kRed = 0xFF0000;

struct Formats {
    lxw_format *faint, *red, *faintRed;
};

void writeNumber(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, qint64 v, const Formats &f,
                 bool redBackground) {
    lxw_format *fmt = nullptr;
    if (v == 0)
        fmt = redBackground ? f.faintRed : f.faint;
    else if (redBackground)
        fmt = f.red;
    worksheet_write_number(ws, r, c, double(v), fmt);
}

} // namespace

bool exportPrintStatus(const PrintStatus &s, const QString &file, QString *error) {
    lxw_workbook *wb = newWorkbook(file, error);
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    Formats f;
    f.faint = workbook_add_format(wb);
    format_set_font_color(f.faint, kFaint);
    f.red = workbook_add_format(wb);
    format_set_bg_color(f.red, kRed);
    f.faintRed = workbook_add_format(wb);
    format_set_font_color(f.faintRed, kFaint);
    format_set_bg_color(f.faintRed, kRed);

    const QStringList titles = printStatusExportHeaders();
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);

    lxw_row_t r = 1;
    for (const PrintStatusRow &row : s.rows) {
        writeNumber(ws, r, 0, row.id, f, false);
        writeNumber(ws, r, 1, row.cityId, f, false);
        worksheet_write_string(ws, r, 2, row.marked ? "X" : "", nullptr);
        worksheet_write_string(ws, r, 3, row.town.toUtf8().constData(), nullptr);
        bool isNumber = false;
        const qint64 irsz = row.irsz.toLongLong(&isNumber);
        if (isNumber)
            writeNumber(ws, r, 4, irsz, f, false);
        else
            worksheet_write_string(ws, r, 4, row.irsz.toUtf8().constData(), nullptr);
        for (int k = 0; k < PsCount; ++k)
            writeNumber(ws, r, lxw_col_t(5 + k), row.n[size_t(k)], f,
                        k == PsPrinted && row.n[PsPrinted] != row.n[PsInvoices]);
        ++r;
    }
    // The grid has its batch rows, a separator row and the totals row.
    const lxw_row_t totals = lxw_row_t(s.rows.size() + 2);
    worksheet_write_string(ws, totals, 4, "Összesen:", nullptr);
    for (int k = 0; k < PsCount; ++k)
        writeNumber(ws, totals, lxw_col_t(5 + k), s.totals[size_t(k)], f, false);
    worksheet_set_column(ws, 3, 3, 18, nullptr);

    return closeWorkbook(wb, error);
}

} // namespace ktv::billing
