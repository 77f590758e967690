#pragma once
// The data behind the generic table browser: columns sized from the result's fields and the
// rows converted for display.
#include "core/context.h"
#include "core/db_result.h"

namespace ktv {

struct BrowseColumn {
    QString header;
    int width = 0;         // pixels: 6 x max(declared length, name length), at most 250
    bool leftAlign = false; // text fields left, all others right
};

struct BrowseData {
    QString statement;
    QList<BrowseColumn> columns;
    QList<QStringList> rows; // rows whose first column is not empty, AUTOCONVERTed
};

BrowseData browseTable(Context &ctx, const QString &table);
// Saves one edited cell; returns the statement that was sent, secrets masked, for display.
QString browseSaveCell(Context &ctx, const QString &table, const QString &column,
                       const QString &value, const QString &id);

} // namespace ktv
