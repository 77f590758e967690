/*
 * Builds the grid data for the generic table browser from one SELECT on the main connection, and
 * saves single edited cells. Column widths and alignment come from the result's field metadata,
 * and rows are turned into display text with AUTOCONVERT.
 */
#include "core/sql_browse.h"

#include "core/sql.h"
#include "core/text_conv.h"

namespace ktv {

BrowseData browseTable(Context &ctx, const QString &table)
{
    BrowseData d;
    d.statement = browseSelectStatement(table);
    Result r = SQL(ctx, d.statement);
    // Fields and rows of a Result are numbered from 1.
    for (int c = 1; c <= r.fieldCount(); ++c) {
        const FieldInfo &f = r.field(c);
        BrowseColumn col;
        col.header = f.name;
        // A field declared 10 long with a 4-letter name gives 6 x 10 = 60; a field declared 100
        // long gives 600, which is capped at 250.
        col.width = std::min(250, 6 * std::max(f.length, int(f.name.size())));
        col.leftAlign = f.isText;
        d.columns << col;
    }
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // A row whose first value gives empty text is left out of the grid.
        if (row.value(1).toString().isEmpty())
            continue;
        QStringList cells;
        for (int c = 1; c <= r.fieldCount(); ++c)
            cells << AUTOCONVERT(row.value(c));
        d.rows << cells;
    }
    return d;
}

QString browseSaveCell(Context &ctx, const QString &table, const QString &column,
                       const QString &value, const QString &id)
{
    const QString st = browseUpdateStatement(table, column, value, id);
    // The Result is not inspected here; SQL itself records a failure in ctx.st.LSQLERROR.
    SQL(ctx, st);
    // Shown in the status bar: a password or hash typed into the grid is not echoed there.
    return redactStatement(st);
}

} // namespace ktv
