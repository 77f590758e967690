// The itemised bill's spreadsheet: the cells, formulas and formatting the office automation
// produced, with the formulas in their stored form so every spreadsheet program computes them.
#include "telephone/itemised_bill.h"

#include "core/xlsx_workbook.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace ktv::telephone {

namespace {

// Sheet columns A to H. Call field c + 1 goes to column c.
constexpr int kColumns = 8; // A..H
// Must match the 1.27 written in each gross formula, because it computes the value cached with
// that formula.
const double kGrossFactor = 1.27;

// One format per kind of cell, all created once per workbook in writeItemisedBill.
struct Formats {
    lxw_format *title, *titleRow, *head, *text, *date, *time, *number, *totalText, *totalNumber,
        *totalBlank;
};

// Every format gets a thin border, and numFormat is optional.
lxw_format *newFormat(lxw_workbook *wb, double size, bool bold, const char *numFormat = nullptr) {
    lxw_format *f = workbook_add_format(wb);
    format_set_font_size(f, size);
    if (bold) format_set_bold(f);
    if (numFormat) format_set_num_format(f, numFormat);
    format_set_border(f, LXW_BORDER_THIN);
    return f;
}

// A number as the automation read it: decimal point or comma.
bool numberOf(const QString &text, double *value) {
    // Commas become points, so "12,50" reads as 12.5. Blank or non-numeric text returns false.
    bool ok = false;
    *value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// Shows numbers with a decimal comma, in text cells and in width estimates.
QString commaText(const QString &text) {
    return QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The text form the xlsx writer calls take. toStdString converts to UTF-8.
std::string utf8(const QString &s) {
    return s.toStdString();
}

} // namespace

// Writes the title row and the heading row, then one row per call starting at sheet row 3, then
// the net and gross totals. Columns B to H are sized by the longest text noted for each column.
bool writeItemisedBill(const QString &file, const QString &title, const QList<QStringList> &calls,
                       QString *error) {
    lxw_workbook *wb = newWorkbook(file, error);
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    Formats f;
    f.title = newFormat(wb, 12, true);
    format_set_font_name(f.title, "Arial CE");
    f.titleRow = newFormat(wb, 11, true);
    f.head = newFormat(wb, 10, true);
    f.text = newFormat(wb, 10, false);
    f.date = newFormat(wb, 10, false, "yyyy.mm.dd");
    f.time = newFormat(wb, 10, false, "hh:mm:ss");
    f.number = newFormat(wb, 10, false);
    f.totalText = newFormat(wb, 11, true);
    f.totalNumber = newFormat(wb, 11, true);
    f.totalBlank = newFormat(wb, 11, true);

    // The longest character count seen per column. text() and the typed branches below record it.
    int widest[kColumns] = {0};
    auto note = [&widest](int col, int chars) { widest[col] = std::max(widest[col], chars); };
    auto text = [&](int row, int col, const QString &s, lxw_format *fmt) {
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8(s).c_str(), fmt);
        note(col, int(s.size()));
    };

    // Row 1: the title in A1, the rest of the row bold and framed.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, f.titleRow);
    worksheet_write_string(ws, 0, 0, utf8(title).c_str(), f.title);
    for (int c = 1; c < kColumns; ++c)
        worksheet_write_blank(ws, 0, lxw_col_t(c), f.titleRow);
    const QStringList heads = {
        QStringLiteral("Telefonszám"),           QStringLiteral("Hívott szám"),
        QStringLiteral("Hívás dátuma"),          QStringLiteral("Hívás időpontja"),
        QStringLiteral("Hívás időtartama (mp)"), QStringLiteral("NETTÓ Összeg (HUF)"),
        QStringLiteral("BRUTTÓ Összeg (HUF)"),   QStringLiteral("Hívás típusa")};
    for (int c = 0; c < kColumns; ++c)
        text(1, c, heads[c], f.head);

    double netSum = 0, grossSum = 0;
    for (int i = 0; i < calls.size(); ++i) {
        const QStringList &call = calls[i];
        const int row = i + 2;                  // sheet row i + 3
        // Columns at or past cells have no field. A nine-field line fills all eight columns; a
        // four-field line fills only A to C.
        const int cells = int(call.size()) - 1; // field 2 goes to A
        for (int c = 0; c < kColumns; ++c) {
            const QString v = call.value(c + 1);
            const lxw_row_t r = lxw_row_t(row);
            const lxw_col_t col = lxw_col_t(c);
            // Empty fields become framed blanks, except in column G, whose gross value is always a
            // formula built from column F's field.
            if (c >= cells || (v.isEmpty() && c != 6)) {
                worksheet_write_blank(ws, r, col, f.text);
                continue;
            }
            double n = 0;
            switch (c) {
            case 2: { // "yyyymmdd" shown as yyyy.mm.dd
                const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
                if (d.isValid()) {
                    // A date-only datetime shown in the yyyy.mm.dd format. Text that does not
                    // parse is split and shown as yyyy.mm.dd text instead.
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, r, col, &dt, f.date);
                    note(c, 10);
                } else {
                    text(row, c,
                         v.mid(0, 4) + QLatin1Char('.') + v.mid(4, 2) + QLatin1Char('.') +
                             v.mid(6, 2),
                         f.text);
                }
                break;
            }
            case 3: { // "hhmmss" shown as hh:mm:ss
                const QTime t = QTime::fromString(v, QStringLiteral("HHmmss"));
                if (t.isValid()) {
                    // A spreadsheet time is a fraction of a day: 12:00:00 gives 43200000 /
                    // 86400000 = 0.5.
                    worksheet_write_number(ws, r, col, t.msecsSinceStartOfDay() / 86400000.0,
                                           f.time);
                    note(c, 8);
                } else {
                    text(row, c,
                         v.mid(0, 2) + QLatin1Char(':') + v.mid(2, 2) + QLatin1Char(':') +
                             v.mid(4, 2),
                         f.text);
                }
                break;
            }
            case 4:
            case 5:
                // Seconds and net amount are written as numbers, and only column F adds to the net
                // total. Text that does not parse is kept as text with a comma.
                if (numberOf(v, &n)) {
                    worksheet_write_number(ws, r, col, n, f.number);
                    note(c, int(commaText(v).size()));
                    if (c == 5) netSum += n;
                } else {
                    text(row, c, commaText(v), f.text);
                }
                break;
            case 6: { // the gross amount at 27 % VAT
                double net = 0;
                numberOf(call.value(6), &net);
                const double gross = net * kGrossFactor;
                grossSum += gross;
                // row is zero-based, so the formula names sheet row row + 1: the first call, at
                // row 2, gives =F3*1.27. The cached value comes from the same net field that F
                // shows.
                const QString formula = QStringLiteral("=F%1*1.27").arg(row + 1);
                worksheet_write_formula_num(ws, r, col, utf8(formula).c_str(), f.number, gross);
                note(c, int(QString::number(gross, 'f', 2).size()));
                break;
            }
            default:
                text(row, c, v, f.text);
            }
        }
    }
    // The totals sit directly under the calls. With n calls, the net total is on sheet row n + 3
    // and the gross total on n + 4. Both sums end at sheet row n + 2, the last call, and cache
    // netSum and grossSum.
    const int n = int(calls.size());
    const lxw_row_t netRow = lxw_row_t(n + 2), grossRow = lxw_row_t(n + 3);
    text(int(netRow), 4, QStringLiteral("Nettó Összesen:"), f.totalText);
    worksheet_write_formula_num(ws, netRow, 5,
                                utf8(QStringLiteral("=SUM(F2:F%1)").arg(n + 2)).c_str(),
                                f.totalNumber, netSum);
    worksheet_write_blank(ws, netRow, 6, f.totalBlank);
    text(int(grossRow), 4, QStringLiteral("Bruttó Összesen:"), f.totalText);
    worksheet_write_blank(ws, grossRow, 5, f.totalBlank);
    worksheet_write_formula_num(ws, grossRow, 6,
                                utf8(QStringLiteral("=SUM(G3:G%1)").arg(n + 2)).c_str(),
                                f.totalNumber, grossSum);
    // Column A keeps its default width. The other columns get 1.1 per noted character plus 2, kept
    // within 4 to 100, so 10 characters give 13.
    for (int c = 1; c < kColumns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             std::min(100.0, std::max(4.0, widest[c] * 1.1 + 2)), nullptr);
    worksheet_activate(ws);
    worksheet_set_selection(ws, 0, 0, 0, 0);
    // closeWorkbook writes the file, and its result is returned as this function's result.
    return closeWorkbook(wb, error);
}

} // namespace ktv::telephone
