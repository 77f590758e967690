#pragma once
// Opening and closing the .xlsx workbooks of the exports (libxlsxwriter), with the messages the
// program shows when that fails.
#include <QString>
#include <xlsxwriter.h>

namespace ktv {

// A new workbook to be written to `file`; nullptr with "A fájl nem hozható létre: <file>" in
// *error when it cannot be made.
lxw_workbook *newWorkbook(const QString &file, QString *error);
// Writes the workbook to its file and frees it; false with the library's reason in *error.
bool closeWorkbook(lxw_workbook *wb, QString *error);

} // namespace ktv
