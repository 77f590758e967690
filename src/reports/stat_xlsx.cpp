/*
 * Writes a StatSheet to an xlsx workbook with up to three sheets. "Adatok" gets the title, the
 * heads and the rows as cells. "Diagram" gets the chart totals and, when there are any, a column
 * chart that reads its categories and amounts back from those cells by sheet name. "Idősor" is
 * added only when both seriesRows and seriesNames are filled; it holds the category-by-series
 * amounts and a stacked column chart over them. The bold and "# ##0" formats are created once and
 * shared by all sheets. closeWorkbook is the last step and decides the returned result.
 */
#include "reports/stat_xlsx.h"

#include "core/xlsx_workbook.h"

namespace ktv::reports {

bool writeStatXlsx(const StatSheet &sheet, const QString &file, QString *error) {
    // A null workbook means the file could not be opened. newWorkbook has then filled *error, so
    // the function returns without writing anything.
    lxw_workbook *wb = newWorkbook(file, error);
    if (!wb) return false;
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(wb);
    // Every numeric cell on every sheet uses this format, so amounts show as whole numbers with
    // grouped thousands.
    format_set_num_format(money, "# ##0");

    lxw_worksheet *data = workbook_add_worksheet(wb, "Adatok");
    // Row 0 holds the title, row 1 stays empty, row 2 holds the heads, and the data rows start at
    // row 3.
    worksheet_write_string(data, 0, 0, sheet.title.toUtf8().constData(), bold);
    for (int c = 0; c < sheet.heads.size(); ++c) {
        worksheet_write_string(data, 2, lxw_col_t(c), sheet.heads.at(c).toUtf8().constData(), bold);
        // The first column, usually the name, is 28 wide and the other columns are 14.
        worksheet_set_column(data, lxw_col_t(c), lxw_col_t(c), c == 0 ? 28 : 14, nullptr);
    }
    // Sheet row r goes to worksheet row r + 3, so the third data row lands on row 5.
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QList<QVariant> &row = sheet.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            // Only Double, Int and LongLong cells become numbers in the money format. Any other
            // variant is written as its string, so counts must be put into the rows as numbers to
            // stay numeric.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                v.typeId() == QMetaType::LongLong)
                worksheet_write_number(data, lxw_row_t(r + 3), lxw_col_t(c), v.toDouble(), money);
            else
                worksheet_write_string(data, lxw_row_t(r + 3), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
        }
    }

    // This sheet is added even when chart is empty; it then holds only its two heads.
    lxw_worksheet *totals = workbook_add_worksheet(wb, "Diagram");
    worksheet_write_string(totals, 0, 0, "Megnevezés", bold);
    worksheet_write_string(totals, 0, 1, "Összeg", bold);
    worksheet_set_column(totals, 0, 0, 28, nullptr);
    // The totals go in rows 1..n below the heads: category in column 0 and amount in column 1.
    for (int r = 0; r < sheet.chart.size(); ++r) {
        worksheet_write_string(totals, lxw_row_t(r + 1), 0,
                               sheet.chart.at(r).first.toUtf8().constData(), nullptr);
        worksheet_write_number(totals, lxw_row_t(r + 1), 1, sheet.chart.at(r).second, money);
    }
    // The chart ranges point at the cells written above. With 3 totals, categories are rows 1–3 of
    // column 0 and values are rows 1–3 of column 1 on "Diagram".
    if (!sheet.chart.isEmpty()) {
        lxw_chart *chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
        const int last = int(sheet.chart.size());
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, "Diagram", 1, 0, lxw_row_t(last), 0);
        chart_series_set_values(series, "Diagram", 1, 1, lxw_row_t(last), 1);
        chart_series_set_name(series, "Összeg");
        // The UTF-8 bytes are kept in a named array so the pointer handed to the chart stays valid
        // for the call.
        const QByteArray chartTitle = sheet.chartTitle.toUtf8();
        chart_title_set_name(chart, chartTitle.constData());
        chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        // The chart sits at row 0, column 3, right of the data, scaled to twice the default width
        // and 1.5 times the height.
        lxw_chart_options opt = {};
        opt.x_scale = 2;
        opt.y_scale = 1.5;
        worksheet_insert_chart_opt(totals, 0, 3, chart, &opt);
    }
    if (!sheet.seriesRows.isEmpty() && !sheet.seriesNames.isEmpty()) {
        // The amounts per category and series, and a stacked column chart of them.
        lxw_worksheet *matrix = workbook_add_worksheet(wb, "Idősor");
        // The chart ranges below name the sheet, so this must match the worksheet name given
        // above.
        const QByteArray sheetName = QByteArrayLiteral("Idősor");
        worksheet_set_column(matrix, 0, 0, 14, nullptr);
        // Series names form the head row starting at column 1; column 0 is left for the
        // categories.
        for (int c = 0; c < sheet.seriesNames.size(); ++c)
            worksheet_write_string(matrix, 0, lxw_col_t(c + 1),
                                   sheet.seriesNames.at(c).toUtf8().constData(), bold);
        // Category r goes to row r + 1, and its c-th value goes to column c + 1 under the matching
        // series name.
        for (int r = 0; r < sheet.seriesRows.size(); ++r) {
            const auto &[category, values] = sheet.seriesRows.at(r);
            worksheet_write_string(matrix, lxw_row_t(r + 1), 0, category.toUtf8().constData(),
                                   nullptr);
            for (int c = 0; c < values.size(); ++c)
                worksheet_write_number(matrix, lxw_row_t(r + 1), lxw_col_t(c + 1), values.at(c),
                                       money);
        }
        lxw_chart *chart = workbook_add_chart(wb, LXW_CHART_COLUMN_STACKED);
        const lxw_row_t last = lxw_row_t(sheet.seriesRows.size());
        // One stacked series per series name. Each series reads its column c + 1 over rows 1..last
        // and takes its name from the head cell in row 0 of that column.
        for (int c = 0; c < sheet.seriesNames.size(); ++c) {
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, sheetName.constData(), 1, 0, last, 0);
            chart_series_set_values(series, sheetName.constData(), 1, lxw_col_t(c + 1), last,
                                    lxw_col_t(c + 1));
            chart_series_set_name_range(series, sheetName.constData(), 0, lxw_col_t(c + 1));
        }
        const QByteArray title = sheet.seriesTitle.toUtf8();
        chart_title_set_name(chart, title.constData());
        lxw_chart_options opt = {};
        opt.x_scale = 2.5;
        opt.y_scale = 1.5;
        // The chart is placed two rows below the last data row. With 4 categories the data ends at
        // row 4 and the chart starts at row 6.
        worksheet_insert_chart_opt(matrix, lxw_row_t(last + 2), 0, chart, &opt);
    }
    return closeWorkbook(wb, error);
}

} // namespace ktv::reports
