/*
 * Runs the generic master-data editor from a MasterEditorSpec whose callbacks supply each table's
 * SQL and rules. listRows and cellText fill the grid, and newForm or loadForm fill the form.
 * saveRecord checks the values, builds an INSERT or UPDATE and runs it, while pickRow returns a
 * chosen row's values and editorFor selects a spec by its op name. The helpers at the end build
 * LIKE conditions and form fields for the specs.
 */
#include "masterdata/editor_spec.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv::masterdata {

Result listRows(Context &ctx, const MasterEditorSpec &spec, const ListFilter &filter)
{
    // A spec without listQuery yields an empty Result and runs no statement.
    if (!spec.listQuery)
        return {};
    return SQL(ctx, spec.listQuery(ctx, filter));
}

QString cellText(Context &ctx, const GridColumn &col, const Row &row)
{
    // A display callback replaces the raw field text, as the device date columns do to hide the
    // zero date.
    if (col.display)
        return col.display(ctx, row);
    return row.str(col.field);
}

FormValues newForm(Context &ctx, const MasterEditorSpec &spec)
{
    FormValues v;
    for (const FormField &f : spec.fields) {
        // newValue takes precedence, so a Check field that has one starts with the callback's text
        // rather than uncheckedValue.
        if (f.newValue)
            v.text.insert(f.name, f.newValue(ctx));
        else if (f.kind == FieldKind::Check)
            v.text.insert(f.name, f.uncheckedValue);
        else
            v.text.insert(f.name, QString());
    }
    return v;
}

FormValues loadForm(Context &ctx, const MasterEditorSpec &spec, const QString &id)
{
    FormValues v;
    if (!spec.recordQuery)
        return v;
    // Only the first row of the result is used.
    Result r = SQL(ctx, spec.recordQuery(id.trimmed()));
    const Row row = r.row(1);
    for (const FormField &f : spec.fields) {
        QString text = f.column.isEmpty() ? QString() : row.str(f.column);
        // A stored value equal to checkedValue stays checked; anything else, including empty,
        // becomes uncheckedValue.
        if (f.kind == FieldKind::Check)
            text = text == f.checkedValue ? f.checkedValue : f.uncheckedValue;
        v.text.insert(f.name, text);
        if (f.kind == FieldKind::Lookup && !f.idColumn.isEmpty()) {
            const QString rid = row.str(f.idColumn);
            // An empty id or "0" means no link, so no id is kept for the field.
            if (!rid.isEmpty() && rid != QLatin1String("0"))
                v.ids.insert(f.name, rid);
        }
    }
    return v;
}

QString saveStatement(bool insert, const QString &table, const SaveColumns &cols,
                      const QString &condition)
{
    // Both statements use the "SET col=value" form. For example, serial and an empty buy_date on
    // update give "UPDATE digits SET serial=…,buy_date=NULL WHERE id = …".
    QString s = (insert ? QStringLiteral("INSERT INTO ") : QStringLiteral("UPDATE ")) + table +
                QStringLiteral(" SET ");
    for (int i = 0; i < cols.size(); ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        s += cols[i].column + QLatin1Char('=') +
             (cols[i].value ? sqlLit(*cols[i].value) : QStringLiteral("NULL"));
    }
    if (!insert)
        s += QStringLiteral(" WHERE ") + condition;
    return s;
}

SaveResult saveRecord(Context &ctx, const MasterEditorSpec &spec, const QString &mode,
                      const QString &id, const FormValues &values)
{
    SaveResult out;
    // Only mode "UJ" inserts; any other mode updates the row with the given id.
    const bool isNew = mode == QLatin1String("UJ");
    if (spec.check) {
        // A refused check shows its message, sets the focus field and returns before any statement
        // runs, with `failed` not set.
        if (auto fail = spec.check(ctx, values, isNew)) {
            ctx.dialogs().message(fail->message, fail->title);
            out.focus = fail->focus;
            return out;
        }
    }
    const SaveColumns cols = spec.saveColumns(ctx, values, isNew);
    // The condition is built for new rows too, but saveStatement uses it only for an update.
    const QString cond = spec.keyColumn + QStringLiteral(" = ") + sqlStr(id.trimmed());
    Result r = SQL(ctx, saveStatement(isNew, spec.table, cols, cond));
    // A new row's id comes from its own INSERT; one without it could not be shown or picked,
    // so that save counts as failed too.
    out.failed = r.error() || (isNew && r.insertId() == 0);
    out.saved = !out.failed;
    // A failed insert returns an empty id, while an update always returns the trimmed id it was
    // given.
    out.id = isNew ? (out.saved ? QString::number(r.insertId()) : QString()) : id.trimmed();
    if (out.failed) {
        reportFailure(ctx, QStringLiteral("A mentés nem sikerült: ") +
                               (r.error() ? r.errorText() : QStringLiteral("nincs azonosító")));
        return out;
    }
    // searchAfterSave runs only after a successful save.
    if (spec.searchAfterSave)
        out.search = spec.searchAfterSave(values);
    return out;
}

bool deleteRecord(Context &ctx, const MasterEditorSpec &spec, const QString &id,
                  const QString &label)
{
    return DELETE_RECORD(ctx, spec.table, id, label);
}

PickResult pickRow(Context &ctx, const MasterEditorSpec &spec, const Row &row)
{
    PickResult out;
    // A refusal stops the pick, and no values are returned.
    if (spec.pickRefusal)
        if (auto refusal = spec.pickRefusal(row)) {
            out.refusal = *refusal;
            return out;
        }
    // Without pickFields, every grid column's shown text is returned, display callbacks included.
    // With pickFields, the raw named fields are returned in that order.
    if (spec.pickFields.isEmpty()) {
        for (const GridColumn &c : spec.columns)
            out.values << cellText(ctx, c, row);
    } else {
        for (const QString &f : spec.pickFields)
            out.values << row.str(f);
    }
    return out;
}

MasterEditorSpec editorFor(const QString &op)
{
    if (op == QLatin1String("TELEPULES"))
        return townsEditor();
    if (op == QLatin1String("UTCA"))
        return streetsEditor();
    if (op == QLatin1String("BANK"))
        return banksEditor();
    if (op == QLatin1String("TELSZAM"))
        return phonesEditor();
    if (op == QLatin1String("BOX"))
        return deviceTypesEditor();
    if (op == QLatin1String("DIGITS"))
        return devicesEditor();
    if (op == QLatin1String("CIKK"))
        return productsEditor();
    if (op == QLatin1String("KOZT_TIPUS"))
        return publicSpaceTypesEditor();
    // An unknown op gives a default spec, and its missing listQuery makes listRows return an empty
    // Result.
    return {};
}

// Returns the first character after trimming, or an empty string for blank text.
QString firstLetter(const QString &text) { return text.trimmed().left(1); }

QString startsWith(const QString &column, const QString &text)
{
    // Blank text gives an empty condition, which callers test before appending, as the device list
    // does.
    if (text.trimmed().isEmpty())
        return {};
    return column + QStringLiteral(" LIKE ") + sqlLike(text.trimmed());
}

QString contains(const QString &column, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return column + QStringLiteral(" LIKE ") +
           sqlLike(text.trimmed(), QStringLiteral("%"), QStringLiteral("%"));
}

// The name and column are converted with QLatin1String, so they must be plain ASCII. An empty
// column makes loadForm leave the field empty.
FormField formField(const char *name, const QString &label, FieldKind kind, int maxLength,
                    const char *column)
{
    FormField f;
    f.name = QLatin1String(name);
    f.label = label;
    f.kind = kind;
    f.maxLength = maxLength;
    f.column = QLatin1String(column);
    return f;
}

} // namespace ktv::masterdata
