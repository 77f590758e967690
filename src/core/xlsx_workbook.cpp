/*
 * Creates libxlsxwriter workbooks from Qt paths and closes them, turning each failure into message
 * text.
 */
#include "core/xlsx_workbook.h"

#include <QFile>

namespace ktv {

lxw_workbook *newWorkbook(const QString &file, QString *error) {
    // encodeName gives the local file-system encoding that the C library expects.
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb && error) *error = QStringLiteral("A fájl nem hozható létre: ") + file;
    return wb;
}

bool closeWorkbook(lxw_workbook *wb, QString *error) {
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

} // namespace ktv
