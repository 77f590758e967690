/*
 * Supplies the product editor's spec and its product-specific helpers. productsEditor builds the
 * grid, form, check and save columns, and hands the list to productListStatement, which in turn
 * takes its ORDER BY from productOrderBy. Sort columns, group filter positions and the stored
 * group number share one numbering: position 1 of the filter is "Mind", so filter position p
 * selects Csoport p-1, and the grid shows Csoport g as the (g-1)th entry of CIKKCSOP.
 * loadProductSettings and saveProductSettings keep the filter, search text and sort column per
 * user between sessions.
 */
#include "masterdata/products.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QSettings>

namespace ktv::masterdata {

namespace {

// ORDER BY texts indexed by sort column minus one; entry 2 (group, then name) is the fallback for
// any column out of 1..kProductColumns.
const char *const kOrder[kProductColumns] = {
    "products.id", "Csoport, Nev", "Nev",    "Itj",        "Afa",       "Me",    "Ft",
    "Status",      "db",           "akcios_utod_id", "nice_name", "comment", "ChPkId"};
// Sort descriptions for the window caption, in the same order as kOrder, so both tables must
// change together.
const char *const kSortNames[kProductColumns] = {
    "Id", "Csoport+Név", "Név",    "ITJ",        "ÁFA",        "Me",
    "Ft", "Status",      "db",     "Utód",       "Szép neve",  "Megjegyzés",
    "Channels csomag id"};

const QString kGroupKey = QStringLiteral("Cikk_List_SelectGroupFilter");
const QString kSearchKey = QStringLiteral("Cikk_cSearch");
const QString kOrderKey = QStringLiteral("Cikk_SQL_ORDER_BY");

// A number field's text as the value to store: empty means 0.
Value numberValue(const QString &text)
{
    // A comma is read as the decimal separator, so "12,5" stores 12.5; text that does not parse
    // ("" or "abc") stores 0 instead of failing the save.
    bool ok = false;
    const double n = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return Value(ok ? n : 0.0);
}

} // namespace

QString productOrderBy(int column)
{
    // Sort column 0 from ListFilter (the editor's own order) lands here and becomes column 2,
    // "Csoport, Nev".
    if (column < 1 || column > kProductColumns)
        column = 2;
    return QLatin1String(kOrder[column - 1]);
}

QString productCaption(int column)
{
    if (column < 1 || column > kProductColumns)
        column = 2;
    return QStringLiteral("Termékek - Növekvő") + QStringLiteral(" rendezés: ") +
           QString::fromUtf8(kSortNames[column - 1]) + QStringLiteral(" szerint");
}

QString productListStatement(const ListFilter &f)
{
    // The LEFT JOIN keeps products with no rates, whose db count is then 0; products.Id is aliased
    // to "Id" to match the spec's keyField.
    QString s = QStringLiteral(
        "SELECT products.Id as Id, Csoport, Nev, Itj, Afa, Me, Ft, Status, count(rates.id) as db, "
        "akcios_utod_id, nice_name, products.comment AS comment, channels_package_id AS ChPkId "
        "FROM products LEFT JOIN rates on rates.product_id=products.id WHERE 1=1 ");
    // Filter position 1 is "Mind" and adds no condition; position 3, for example, gives "AND
    // Csoport=2".
    if (f.group > 1)
        s += QStringLiteral(" AND Csoport=") + sqlInt(f.group - 1);
    // value(0) yields false when the list has no ticks, so a filter without the status box lists
    // every status.
    if (f.ticks.value(0))
        s += QStringLiteral(" AND status = 1 ");
    // Wildcards on both sides make this a substring search on the name, not a prefix search.
    if (!f.search.value(0).isEmpty())
        s += QStringLiteral(" AND Nev LIKE ") +
             sqlLike(f.search.value(0), QStringLiteral("%"), QStringLiteral("%"));
    // The GROUP BY is needed because the join yields one row per rate and count(rates.id) must
    // collapse them to one row per product.
    s += QStringLiteral(" GROUP BY products.id ORDER BY ") + productOrderBy(f.sortColumn);
    return s;
}

QStringList productGroupFilterItems(Context &ctx)
{
    // "Mind" first keeps the positions aligned with productListStatement, where position p means
    // group p-1.
    return QStringList{QStringLiteral("Mind")} + ctx.st.CIKKCSOP;
}

int productGroupPosition(const QString &code)
{
    // Codes are compared trimmed and case-insensitively, so " ktv" gives 2 as well.
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("KTV"))
        return 2;
    if (c == QLatin1String("INT"))
        return 3;
    if (c == QLatin1String("TEL"))
        return 5;
    if (c == QLatin1String("AKC"))
        return 9;
    if (c == QLatin1String("DIGI"))
        return 10;
    if (c == QLatin1String("ALL"))
        return 1;
    return 0;
}

ProductListSettings loadProductSettings(Context &ctx)
{
    auto reg = ctx.userSettings();
    ProductListSettings s;
    // Only values below 1 are corrected; a stored group larger than the list is passed through
    // unchanged.
    s.group = reg->value(kGroupKey, 1).toInt();
    if (s.group < 1)
        s.group = 1;
    // A missing search key is written back as an empty string, so loading alone can create the
    // entry in the user's settings.
    if (!reg->contains(kSearchKey))
        reg->setValue(kSearchKey, QString());
    s.search = reg->value(kSearchKey).toString();
    // The default and the correction use column 2, the group-then-name order, as productOrderBy
    // does.
    s.sortColumn = reg->value(kOrderKey, 2).toInt();
    if (s.sortColumn < 1 || s.sortColumn > kProductColumns)
        s.sortColumn = 2;
    return s;
}

void saveProductSettings(Context &ctx, const ProductListSettings &s)
{
    auto reg = ctx.userSettings();
    reg->setValue(kGroupKey, s.group);
    reg->setValue(kSearchKey, s.search);
    reg->setValue(kOrderKey, s.sortColumn);
    // Written out at once so the values survive even if the program ends before the settings
    // object is destroyed.
    reg->sync();
}

MasterEditorSpec productsEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("CIKK");
    s.windowName = QStringLiteral("Cikk");
    s.caption = QStringLiteral("Termékek");
    s.background = QStringLiteral("AHATTERSZIN");
    s.table = QStringLiteral("products");
    s.keyField = QStringLiteral("Id");
    auto plain = [](const char *title, int width, const char *field) {
        return GridColumn{QString::fromUtf8(title), width, QLatin1String(field), {}};
    };
    GridColumn group{QStringLiteral("Csoport"), 100, QStringLiteral("Csoport"),
                     [](Context &ctx, const Row &row) {
                         // Group 0 shows the first group, as the list always did.
                         const qint64 g = row.integer(QStringLiteral("Csoport"));
                         // Groups are numbered from 1, so Csoport 3 shows CIKKCSOP[2]; 0 or
                         // negative shows the first group, and a number past the list's end shows
                         // an empty cell.
                         return ctx.st.CIKKCSOP.value(g > 0 ? int(g - 1) : 0);
                     }};
    s.columns = {plain("Id", 60, "Id"),          group,
                 plain("Név", 250, "Nev"),       plain("Itj", 100, "Itj"),
                 plain("Áfa", 60, "Afa"),        plain("Me", 50, "Me"),
                 plain("B Ft", 80, "Ft"),        plain("Status", 55, "Status"),
                 plain("Darab", 55, "db"),       plain("Utód ID", 55, "akcios_utod_id"),
                 plain("Szép neve", 150, "nice_name"), plain("Megjegyzés", 150, "comment"),
                 plain("Ch.pk.id", 80, "ChPkId")};
    s.searchLabel = QStringLiteral("Keresés: ");
    s.search = {{QStringLiteral("cKeres"), 100}};
    s.liveSearch = true;
    s.ticks = {{QStringLiteral("checkBox_Status"), QStringLiteral("Státusz"), true}};
    s.listQuery = [](Context &, const ListFilter &f) { return productListStatement(f); };
    s.deleteLabelField = QStringLiteral("Nev");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM products WHERE id = ") + sqlStr(id);
    };
    auto field = [](const char *name, const char *label, FieldKind kind, int maxLength,
                    const char *column) {
        return formField(name, QString::fromUtf8(label), kind, maxLength, column);
    };
    FormField groupField = field("T2", "Csoport", FieldKind::Choice, 0, "csoport");
    groupField.items = [](Context &ctx) { return ctx.st.CIKKCSOP; };
    // The stored Csoport is the 1-based position in CIKKCSOP, which matches the grid's g-1 lookup
    // and the filter's p-1 condition.
    groupField.byPosition = true;
    FormField unit = field("T6", "Mértékegység", FieldKind::Choice, 0, "me");
    unit.items = [](Context &ctx) { return ctx.st.MERTEKEGYSEG; };
    FormField status = field("T11", "Státusz", FieldKind::Number, 0, "status");
    // New products start with status 1, so they pass the status tick filter that is on by default.
    status.newValue = [](Context &) { return QStringLiteral("1"); };
    s.fields = {groupField,
                field("T3", "Termék neve", FieldKind::Text, 100, "nev"),
                field("T4", "Itj/Szj", FieldKind::Text, 20, "itj"),
                field("T5", "Áfa kulcs", FieldKind::Number, 0, "afa"),
                unit,
                field("T7", "B Összeg", FieldKind::Number, 0, "ft"),
                status,
                field("T12", "Külső csomag", FieldKind::Text, 50, "ext_package"),
                field("T13", "Utód id", FieldKind::Text, 50, "akcios_utod_id"),
                field("T14", "Szép neve", FieldKind::Text, 150, "nice_name"),
                field("T15", "Megjegyzés", FieldKind::Text, 150, "comment"),
                field("T16", "Ch.csom.id", FieldKind::Number, 150, "channels_package_id")};
    // Only the Itj/Szj field is required; the empty title is left to the caller's default and the
    // cursor goes back to T4.
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.trimmed(QStringLiteral("T4")).isEmpty())
            return CheckFailure{QStringLiteral("Adjon meg ITJ/Szj számot!"), {},
                                QStringLiteral("T4")};
        return std::nullopt;
    };
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        // An empty or zero package id is saved as NULL rather than 0, so "no package" never stores
        // the number 0.
        const Value pkg = numberValue(v.get(QStringLiteral("T16")));
        return SaveColumns{
            {QStringLiteral("Csoport"), numberValue(v.get(QStringLiteral("T2")))},
            {QStringLiteral("Nev"), Value(v.get(QStringLiteral("T3")))},
            {QStringLiteral("Itj"), Value(v.get(QStringLiteral("T4")))},
            {QStringLiteral("Afa"), numberValue(v.get(QStringLiteral("T5")))},
            {QStringLiteral("Me"), Value(v.get(QStringLiteral("T6")))},
            {QStringLiteral("Ft"), numberValue(v.get(QStringLiteral("T7")))},
            {QStringLiteral("Status"), numberValue(v.get(QStringLiteral("T11")))},
            {QStringLiteral("ext_package"), Value(v.get(QStringLiteral("T12")))},
            {QStringLiteral("akcios_utod_id"), Value(v.get(QStringLiteral("T13")))},
            {QStringLiteral("nice_name"), Value(v.get(QStringLiteral("T14")))},
            {QStringLiteral("comment"), Value(v.get(QStringLiteral("T15")))},
            {QStringLiteral("channels_package_id"),
             pkg.number() == 0 ? std::optional<Value>() : std::optional<Value>(pkg)}};
    };
    // After a new product the list selects its first row; after an edit it stays on the same row.
    s.afterNew = AfterSave::SelectFirst;
    s.afterEdit = AfterSave::SelectSame;
    s.noSelectionMessage = QStringLiteral("Válassz terméket");
    s.extraButtons = {QStringLiteral("Akciók")};
    return s;
}

} // namespace ktv::masterdata
