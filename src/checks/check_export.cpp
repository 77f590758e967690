// The check report as a grid and as an .xlsx file.
#include "checks/ledger_checks.h"

#include "core/xlsx_workbook.h"

namespace ktv::checks {

namespace {

// Gives the text of the "Eredmény" column. A rule that did not run shows its reason after "Nem
// futott: ", and the return after the switch covers a value outside the enum.
QString stateText(const RuleOutcome &r) {
    switch (r.state) {
    case RuleState::Clean:
        return QStringLiteral("Rendben");
    case RuleState::Violated:
        return QStringLiteral("HIBA");
    case RuleState::NotRun:
        return QStringLiteral("Nem futott: ") + r.reason;
    }
    return {};
}

} // namespace

// Builds one row per rule in report.rules order, and writeReportXlsx relies on this order to find
// each row's state by index. "Darab" stays empty for rules that did not run, so it does not read
// as a zero count.
GridTable reportGrid(const CheckReport &report) {
    GridTable t;
    t.headers = {QStringLiteral("Csoport"), QStringLiteral("Szabály"),
                 QStringLiteral("Leírás"),  QStringLiteral("Eredmény"),
                 QStringLiteral("Darab"),   QStringLiteral("Első azonosítók")};
    for (const RuleOutcome &r : report.rules)
        t.rows << QStringList{r.group,
                              r.code,
                              r.text,
                              stateText(r),
                              r.state == RuleState::NotRun ? QString() : QString::number(r.count),
                              r.first.join(QStringLiteral(", "))};
    return t;
}

bool writeReportXlsx(const CheckReport &report, const QString &file, QString *error) {
    lxw_workbook *wb = newWorkbook(file, error);
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Adatellenorzes");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *red = workbook_add_format(wb);
    format_set_font_color(red, LXW_COLOR_RED);
    const GridTable t = reportGrid(report);
    // Tracks the longest text of each column in characters, starting from its header.
    QList<int> widest(t.headers.size(), 0);
    for (int c = 0; c < t.headers.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), t.headers.at(c).toUtf8().constData(), bold);
        widest[c] = int(t.headers.at(c).size());
    }
    for (int r = 0; r < t.rows.size(); ++r) {
        const QStringList &row = t.rows.at(r);
        const bool bad = report.rules.at(r).state != RuleState::Clean;
        for (int c = 0; c < row.size(); ++c) {
            widest[c] = std::max(widest[c], int(row.at(c).size()));
            // The result column (index 3) is red for every rule that is not Clean, including rules
            // that did not run. "Darab" (index 4) is written as a number, and empty cells are not
            // written at all.
            lxw_format *f = bad && c == 3 ? red : nullptr;
            if (c == 4 && !row.at(c).isEmpty())
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), row.at(c).toDouble(), f);
            else if (!row.at(c).isEmpty())
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                       row.at(c).toUtf8().constData(), f);
        }
    }
    // The width is the character count × 1.1 + 2, kept between 6 and 90, e.g. 20 characters give
    // 24 and 100 characters give 90.
    for (int c = 0; c < widest.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             std::min(90.0, std::max(6.0, widest.at(c) * 1.1 + 2)), nullptr);
    // Freezes row 0, so the header row stays visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    return closeWorkbook(wb, error);
}

} // namespace ktv::checks
