#pragma once
// A statistic as a spreadsheet: the printed rows on the sheet "Adatok", and on the sheet
// "Diagram" the totals with a native column chart of them; with series rows also the sheet
// "Idősor" with a stacked column chart per category and series.
#include "reports/report_common.h"

namespace ktv::reports {

// false with the reason in *error when the file cannot be written.
bool writeStatXlsx(const StatSheet &sheet, const QString &file, QString *error);

} // namespace ktv::reports
