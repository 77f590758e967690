#pragma once
// The common shape of the code-list editors: a table-driven description of one editor (grid,
// search, edit form, checks, saved columns, what happens after saving) and the operations
// every editor shares. The windows build themselves from a spec; the logic runs without them.
#include "core/context.h"
#include "core/db_result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace ktv::masterdata {

struct GridColumn {
    QString title;
    int width = 60;
    QString field; // result column shown in the cell
    // Optional: the cell text computed from the row (e.g. a group name from its number).
    std::function<QString(Context &, const Row &)> display;
    // Optional: the column is widened to show this many digits whole (account numbers, MAC
    // addresses), whatever the font.
    int fitDigits = 0;
};

enum class FieldKind {
    Text,     // free text, optionally restricted by `pattern`
    Number,   // decimal number; an empty field saves 0
    Choice,   // drop-down of `items`; the stored value is the text or the 1-based position
    Check,    // tick box with `checkedValue` / `uncheckedValue`
    ListPick, // read-only text filled by a button that offers `items` (TOMBVAL)
    Lookup,   // read-only name filled by a picker (`lookup`); the id is kept alongside
    ReadOnly  // shown, never edited
};

struct FormField {
    QString name;  // objectName of the control ("T2", "p_Utcanev")
    QString label;
    FieldKind kind = FieldKind::Text;
    int maxLength = 0;
    QString pattern; // regular expression the typed text must match while typing
    QString column;  // column of the record query the field is loaded from
    QString idColumn; // Lookup: column holding the id
    std::function<QStringList(Context &)> items;
    bool byPosition = false;
    QString button; // ListPick / Lookup button text
    QString lookup; // Lookup: picker name ("BOX", "TELEPULES", "UTCA")
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    std::function<QString(Context &)> newValue; // value of a new record
    bool clearAfterNew = false; // emptied when the form stays open for the next record
};

// A form field with the parts every editor sets; the rest is set by the caller.
FormField formField(const char *name, const QString &label, FieldKind kind, int maxLength,
                    const char *column);

// The contents of an edit form, by field name.
struct FormValues {
    QHash<QString, QString> text;
    QHash<QString, QString> ids;   // Lookup fields: id of the chosen row
    QSet<QString> picked;          // Lookup fields chosen in this form
    QString get(const QString &name) const { return text.value(name); }
    QString trimmed(const QString &name) const { return text.value(name).trimmed(); }
};

struct CheckFailure {
    QString message;
    QString title;
    QString focus; // field to put the cursor in
};

// One saved column; no value writes NULL.
struct SaveColumn {
    QString column;
    std::optional<Value> value;
};
using SaveColumns = QList<SaveColumn>;

enum class AfterSave { SelectSaved, SelectFirst, SelectSame, Keep };

struct SearchField {
    QString name;  // objectName
    int maxLength = 0;
};
struct TickFilter {
    QString name;
    QString label;
    bool initial = false;
};

// What the list window's filter controls hold when it fills the grid.
struct ListFilter {
    QStringList search;
    QList<bool> ticks;
    int group = 1;      // product-group filter position (1 = all)
    int sortColumn = 0; // 0 = the editor's own order
};

struct MasterEditorSpec {
    QString op;         // menu operation ("TELEPULES")
    QString windowName; // objectName of the list window ("Falu")
    QString caption;
    QString background; // colour of the program state behind the windows: "AHATTERSZIN", "CHATTER"
    QString table;
    QString keyColumn = QStringLiteral("id");

    QList<GridColumn> columns;
    QString searchLabel; // "Névre keres: "
    QList<SearchField> search;
    bool liveSearch = false; // refill on every change (else on Enter)
    QList<TickFilter> ticks;
    bool showCount = false; // "Találat: " label
    std::function<QString(Context &, const ListFilter &)> listQuery;
    QString keyField = QStringLiteral("id");  // result column with the row's id
    QString deleteLabelField;                 // descriptive column of the delete question

    // Edit form.
    QString formName = QStringLiteral("Form1");
    QString newCaption = QStringLiteral("Új tétel");
    QString editCaption = QStringLiteral("Módosít");
    QString okText = QStringLiteral("Ok");
    QString idLabel = QStringLiteral("Id");
    std::function<QString(const QString &id)> recordQuery;
    QList<FormField> fields;
    std::function<std::optional<CheckFailure>(Context &, const FormValues &, bool isNew)> check;
    std::function<SaveColumns(Context &, const FormValues &, bool isNew)> saveColumns;
    AfterSave afterNew = AfterSave::Keep;
    AfterSave afterEdit = AfterSave::Keep;
    // The first search field's text after saving; no value keeps it.
    std::function<std::optional<QString>(const FormValues &)> searchAfterSave;
    bool keepFormOpenAfterNew = false;

    // Picker.
    QString noSelectionMessage;
    QString editNoSelectionMessage;
    QStringList pickFields; // result columns returned by "Kiválaszt"; empty = every grid cell
    std::function<std::optional<QString>(const Row &)> pickRefusal;
    QStringList extraButtons; // "Browse", "Új Tartomány", "Akciók"
};

// Grid rows of the editor for the filter.
Result listRows(Context &ctx, const MasterEditorSpec &spec, const ListFilter &filter);
// Display text of a grid cell.
QString cellText(Context &ctx, const GridColumn &col, const Row &row);

// Form contents of a new record (defaults) or of the stored record `id`.
FormValues newForm(Context &ctx, const MasterEditorSpec &spec);
FormValues loadForm(Context &ctx, const MasterEditorSpec &spec, const QString &id);

// INSERT INTO table SET ... / UPDATE table SET ... WHERE condition; values as literals, NULL
// where a column has no value.
QString saveStatement(bool insert, const QString &table, const SaveColumns &cols,
                      const QString &condition = {});

struct SaveResult {
    bool saved = false;
    QString id;                   // id of the saved row (new id after an insert)
    std::optional<QString> search; // new first search text
    QString focus;                // field to focus after a failed check
    bool failed = false;          // the statement failed
};
// Runs the checks in order (showing the first failure), then inserts (mode "UJ") or updates
// the row `id`.
SaveResult saveRecord(Context &ctx, const MasterEditorSpec &spec, const QString &mode,
                      const QString &id, const FormValues &values);

// "Töröl": DELETE_RECORD's question with the id and the descriptive column; no check for
// rows that still refer to it.
bool deleteRecord(Context &ctx, const MasterEditorSpec &spec, const QString &id,
                  const QString &label);

// The values "Kiválaszt" returns for the row, or the message that refuses the row.
struct PickResult {
    QStringList values;
    QString refusal;
};
PickResult pickRow(Context &ctx, const MasterEditorSpec &spec, const Row &row);

// The editors' specs.
MasterEditorSpec townsEditor();
MasterEditorSpec streetsEditor();
MasterEditorSpec banksEditor();
MasterEditorSpec phonesEditor();
MasterEditorSpec deviceTypesEditor();
MasterEditorSpec devicesEditor();
MasterEditorSpec productsEditor();
MasterEditorSpec publicSpaceTypesEditor();
// The public-space types' own delete: "Törlöd: " + name, then the row by its ktid. true
// when the statement succeeded.
bool deletePublicSpaceType(Context &ctx, const QString &id, const QString &name);
// By menu operation; an empty spec (no op) for an unknown name.
MasterEditorSpec editorFor(const QString &op);

// Helpers shared by the specs.
QString firstLetter(const QString &text);
// A LIKE condition "column LIKE 'text%'" (prefix search), or "" for an empty text.
QString startsWith(const QString &column, const QString &text);
QString contains(const QString &column, const QString &text);

} // namespace ktv::masterdata
