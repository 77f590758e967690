// Towns, streets, banks, telephone numbers, device types and public-space types: editors that
// differ from each other only in their columns, search, fields and checks.
#include "masterdata/editor_spec.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv::masterdata {

namespace {

// Keeps only the non-empty conditions and joins them with AND behind a single " WHERE ". When
// every condition is empty the result is an empty string, so the caller's query runs with no WHERE
// clause and lists every row. For example, {"", "b LIKE 'x%'"} gives " WHERE b LIKE 'x%'".
QString where(const QStringList &conds)
{
    QStringList c;
    for (const QString &x : conds)
        if (!x.isEmpty())
            c << x;
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

// Builds a text field with formField and stores the optional pattern on it. The editors pass
// regexes such as \d{0,4} to keep a field to digits.
FormField text(const char *name, const QString &label, int maxLength, const char *column,
               const QString &pattern = {})
{
    FormField f = formField(name, label, FieldKind::Text, maxLength, column);
    f.pattern = pattern;
    return f;
}

// A check-box field bound to `column`, with a maximum length of 0. deviceTypesEditor passes an
// empty name here and sets the name afterwards.
FormField tick(const char *name, const QString &label, const char *column)
{
    return formField(name, label, FieldKind::Check, 0, column);
}

// Reads the form value of `field` and passes firstLetter's optional result through unchanged. The
// searchAfterSave hooks of the street and bank editors use it.
std::optional<QString> firstLetterOf(const FormValues &v, const char *field)
{
    return firstLetter(v.get(QLatin1String(field)));
}

} // namespace

// Town editor over cities. Its delivery mode is a list pick, and it is the only value the check
// requires.
MasterEditorSpec townsEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("TELEPULES");
    s.windowName = QStringLiteral("Falu");
    s.caption = QStringLiteral("Települések");
    s.table = QStringLiteral("cities");
    s.columns = {{QStringLiteral("Id"), 70, QStringLiteral("id"), {}},
                 {QStringLiteral("Név"), 230, QStringLiteral("name"), {}},
                 {QStringLiteral("Irányítószám"), 90, QStringLiteral("irsz"), {}},
                 {QStringLiteral("Körzet"), 60, QStringLiteral("phone_area"), {}}};
    s.searchLabel = QStringLiteral("Névre keres: ");
    s.search = {{QStringLiteral("cKeres"), 30}};
    // Search field 0 is a prefix filter on name, and the rows come sorted by name. The query also
    // selects delivery, although no grid column shows it.
    s.listQuery = [](Context &, const ListFilter &f) {
        return QStringLiteral("SELECT id, name, irsz, phone_area, delivery FROM cities") +
               where({startsWith(QStringLiteral("name"), f.search.value(0))}) +
               QStringLiteral(" ORDER BY name");
    };
    s.deleteLabelField = QStringLiteral("name");
    // The id is quoted by sqlStr, so it reaches the query as a string literal.
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM cities WHERE id = ") + sqlStr(id);
    };
    // The delivery field's entries are read from ctx.st.KEZBESITES each time items is called. They
    // are offered through a button labelled "Kézbesítési mód".
    FormField delivery;
    delivery.name = QStringLiteral("T5");
    delivery.label = QStringLiteral("Jell.kézbesít.:");
    delivery.kind = FieldKind::ListPick;
    delivery.column = QStringLiteral("delivery");
    delivery.button = QStringLiteral("Kézbesítési mód");
    delivery.items = [](Context &ctx) { return ctx.st.KEZBESITES; };
    // The patterns \d{0,4} and \d{0,2} also accept the empty string, and they match the maximum
    // lengths of 4 and 2 given to the same fields.
    s.fields = {text("T2", QStringLiteral("Település neve"), 30, "name"),
                text("T3", QStringLiteral("Irányítószám"), 4, "irsz", QStringLiteral("\\d{0,4}")),
                text("T4", QStringLiteral("Körzet"), 2, "phone_area", QStringLiteral("\\d{0,2}")),
                delivery};
    // Only T5 is checked, so a town may be saved with an empty name, postcode or area. The
    // new-or-edit flag is ignored.
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.trimmed(QStringLiteral("T5")).isEmpty())
            return CheckFailure{QStringLiteral("Kérlek válassz jellemző kézbesítési módot!"), {},
                                QStringLiteral("T5")};
        return std::nullopt;
    };
    // The four values are saved as typed, without trimming, unlike the phone and street editors,
    // which trim.
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        return SaveColumns{{QStringLiteral("name"), Value(v.get(QStringLiteral("T2")))},
                           {QStringLiteral("irsz"), Value(v.get(QStringLiteral("T3")))},
                           {QStringLiteral("Phone_area"), Value(v.get(QStringLiteral("T4")))},
                           {QStringLiteral("delivery"), Value(v.get(QStringLiteral("T5")))}};
    };
    // The saved record is selected after both an insert and an edit.
    s.afterNew = s.afterEdit = AfterSave::SelectSaved;
    s.noSelectionMessage = QStringLiteral("Válassz települést");
    s.pickFields = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("irsz")};
    return s;
}

// The names of all public-space types, for the street form's drop-down.
static QStringList publicSpaceTypeNames(Context &ctx)
{
    // Ordered by ktid rather than by name, so the street form's drop-down follows the types' id
    // order.
    Result r = SQL(ctx, QStringLiteral("SELECT ktnev FROM koztertip ORDER BY ktid"));
    QStringList out;
    // Result rows are 1-based here, so the loop runs from 1 to rowCount inclusive.
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.str(i, QStringLiteral("ktnev"));
    return out;
}

// Street editor. The grid and search use the bare street name (kozterulet_neve), while the name
// column holds the street name and its type joined.
MasterEditorSpec streetsEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("UTCA");
    s.windowName = QStringLiteral("Utca");
    s.caption = QStringLiteral("Utcanevek");
    s.table = QStringLiteral("streets");
    s.columns = {{QStringLiteral("Id"), 70, QStringLiteral("id"), {}},
                 {QStringLiteral("Név"), 250, QStringLiteral("kozterulet_neve"), {}},
                 {QStringLiteral("Típus"), 120, QStringLiteral("kozterulet_tipusa"), {}}};
    s.searchLabel = QStringLiteral("Névre keres: ");
    s.search = {{QStringLiteral("cKeres"), 30}};
    // The prefix search and the sort both use kozterulet_neve, so a street is found by its own
    // name whatever its type is.
    s.listQuery = [](Context &, const ListFilter &f) {
        return QStringLiteral("SELECT id, name, kozterulet_neve, kozterulet_tipusa FROM streets") +
               where({startsWith(QStringLiteral("kozterulet_neve"), f.search.value(0))}) +
               QStringLiteral(" ORDER BY kozterulet_neve");
    };
    // The delete prompt shows the combined name column, for example "Fő utca".
    s.deleteLabelField = QStringLiteral("name");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM streets WHERE id = ") + sqlStr(id);
    };
    FormField type;
    type.name = QStringLiteral("c_Ktip");
    type.label = QStringLiteral("Közt. típusa");
    type.kind = FieldKind::Choice;
    type.column = QStringLiteral("kozterulet_tipusa");
    // The drop-down entries come from koztertip through publicSpaceTypeNames. The chosen type's
    // name text, not its ktid, is stored in kozterulet_tipusa.
    type.items = publicSpaceTypeNames;
    s.fields = {text("p_Utcanev", QStringLiteral("Utca neve"), 30, "kozterulet_neve"), type};
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.trimmed(QStringLiteral("p_Utcanev")).isEmpty())
            return CheckFailure{QStringLiteral("A nevet ki kell tölteni!"), {},
                                QStringLiteral("p_Utcanev")};
        return std::nullopt;
    };
    // Both parts are trimmed before they are joined: "Fő" and "utca" give a name of "Fő utca".
    // With an empty type the name ends in a blank, so "Fő" alone gives "Fő ".
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        const QString name = v.trimmed(QStringLiteral("p_Utcanev"));
        const QString type = v.trimmed(QStringLiteral("c_Ktip"));
        return SaveColumns{{QStringLiteral("name"), Value(name + QLatin1Char(' ') + type)},
                           {QStringLiteral("kozterulet_neve"), Value(name)},
                           {QStringLiteral("kozterulet_tipusa"), Value(type)}};
    };
    // After a save the list is searched by the first letter of the street name, and the first row
    // found is selected.
    s.searchAfterSave = [](const FormValues &v) { return firstLetterOf(v, "p_Utcanev"); };
    s.afterNew = s.afterEdit = AfterSave::SelectFirst;
    s.noSelectionMessage = QStringLiteral("Válassz utcát");
    s.pickFields = {QStringLiteral("id"), QStringLiteral("kozterulet_neve"),
                    QStringLiteral("name")};
    return s;
}

// Bank editor. This table's columns are capitalised (Id, Name, Bankszla, BankUgiro), and keyColumn
// and keyField both name Id.
MasterEditorSpec banksEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("BANK");
    s.windowName = QStringLiteral("Bank");
    s.caption = QStringLiteral("Pénzintézetek");
    s.table = QStringLiteral("banks");
    s.keyColumn = QStringLiteral("Id");
    s.keyField = QStringLiteral("Id");
    s.columns = {{QStringLiteral("Id"), 70, QStringLiteral("Id"), {}},
                 {QStringLiteral("Név"), 230, QStringLiteral("Name"), {}},
                 {QStringLiteral("Bankszla"), 150, QStringLiteral("Bankszla"), {}, 24},
                 {QStringLiteral("Ugiro kód"), 110, QStringLiteral("BankUgiro"), {}}};
    s.searchLabel = QStringLiteral("Névre keres: ");
    s.search = {{QStringLiteral("cKeres"), 30}};
    // Prefix search on Name. Unlike the other editors, the list is capped at 1000 rows.
    s.listQuery = [](Context &, const ListFilter &f) {
        return QStringLiteral("SELECT Id, Name, Bankszla, BankUgiro FROM banks") +
               where({startsWith(QStringLiteral("Name"), f.search.value(0))}) +
               QStringLiteral(" ORDER BY Name LIMIT 1000");
    };
    s.deleteLabelField = QStringLiteral("Name");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM banks WHERE Id = ") + sqlStr(id);
    };
    // This spec sets no check, and saveColumns writes the three fields untrimmed.
    s.fields = {text("p_BankNev", QStringLiteral("Bank neve"), 30, "Name"),
                text("p_BankSzla", QStringLiteral("Bankszámla sz."), 30, "Bankszla"),
                text("p_BankUgiro", QStringLiteral("Ugiro kód"), 20, "BankUgiro")};
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        return SaveColumns{{QStringLiteral("Name"), Value(v.get(QStringLiteral("p_BankNev")))},
                           {QStringLiteral("Bankszla"), Value(v.get(QStringLiteral("p_BankSzla")))},
                           {QStringLiteral("BankUgiro"),
                            Value(v.get(QStringLiteral("p_BankUgiro")))}};
    };
    s.searchAfterSave = [](const FormValues &v) { return firstLetterOf(v, "p_BankNev"); };
    s.afterNew = s.afterEdit = AfterSave::SelectFirst;
    s.noSelectionMessage = QStringLiteral("Válassz bankot");
    s.pickFields = {QStringLiteral("Id"), QStringLiteral("Name")};
    return s;
}

// Phone number editor. The list joins subs on sub_id to show the holder's name, and the number can
// be picked only while no subscriber holds it.
MasterEditorSpec phonesEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("TELSZAM");
    s.windowName = QStringLiteral("Tel");
    s.caption = QStringLiteral("Telefonszámok");
    s.table = QStringLiteral("phones");
    s.columns = {{QStringLiteral("Id"), 70, QStringLiteral("id"), {}},
                 {QStringLiteral("Telefonszám"), 100, QStringLiteral("telszam"), {}},
                 {QStringLiteral("Ügyfél"), 250, QStringLiteral("ugyfel"), {}},
                 {QStringLiteral("Hozott"), 60, QStringLiteral("szamhordoz"), {}},
                 {QStringLiteral("Státusz"), 60, QStringLiteral("status"), {}}};
    s.searchLabel = QStringLiteral("Keres: ");
    // Two search boxes: cKeres (9 characters) is a prefix of the number, and cKeres2 (40
    // characters) is a prefix of the subscriber's name. Together they fill f.search positions 0
    // and 1.
    s.search = {{QStringLiteral("cKeres"), 9}, {QStringLiteral("cKeres2"), 40}};
    s.listQuery = [](Context &, const ListFilter &f) {
        // The LEFT JOIN keeps numbers whose sub_id matches no subscriber. sub_id is selected for
        // pickRefusal even though no grid column shows it.
        return QStringLiteral("SELECT phones.id AS id, phones.telszam AS telszam, subs.name AS "
                              "ugyfel, phones.szamhordoz AS szamhordoz, phones.status AS status, "
                              "phones.sub_id AS sub_id FROM phones LEFT JOIN subs ON subs.id = "
                              "phones.sub_id") +
               where({startsWith(QStringLiteral("phones.telszam"), f.search.value(0)),
                      startsWith(QStringLiteral("subs.name"), f.search.value(1))}) +
               QStringLiteral(" ORDER BY phones.telszam");
    };
    s.deleteLabelField = QStringLiteral("telszam");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM phones WHERE id = ") + sqlStr(id);
    };
    FormField ported = tick("T3", QStringLiteral("Hozott szám (I/N)"), "szamhordoz");
    ported.checkedValue = QStringLiteral("I");
    ported.uncheckedValue = QStringLiteral("N");
    s.fields = {text("T2", QStringLiteral("Telefonszám"), 9, "telszam", QStringLiteral("\\d{0,9}")),
                ported};
    // The number is required in every case. The duplicate lookup runs only for a new record, so an
    // edit is accepted once the number is non-empty.
    s.check = [](Context &ctx, const FormValues &v, bool isNew) -> std::optional<CheckFailure> {
        const QString number = v.trimmed(QStringLiteral("T2"));
        if (number.isEmpty())
            return CheckFailure{QStringLiteral("Adjál meg telefonszámot!"), {},
                                QStringLiteral("T2")};
        if (!isNew)
            return std::nullopt;
        const Lookup taken =
            SQLKERES(ctx, QStringLiteral("phones"), QStringLiteral("telszam = ") + sqlStr(number));
        // A failed lookup refuses the save as well, so a new number is not stored when its
        // uniqueness could not be checked.
        if (taken == Lookup::Failed)
            return CheckFailure{QStringLiteral("Nem sikerült ellenőrizni, létezik-e már a szám!"),
                                {},
                                QStringLiteral("T2")};
        if (taken == Lookup::Found)
            return CheckFailure{QStringLiteral("A szám már létezik!"), {}, QStringLiteral("T2")};
        return std::nullopt;
    };
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        return SaveColumns{
            {QStringLiteral("telszam"), Value(v.trimmed(QStringLiteral("T2")))},
            {QStringLiteral("szamhordoz"),
             Value(v.get(QStringLiteral("T3")) == QLatin1String("I") ? QStringLiteral("I")
                                                                      : QStringLiteral("N"))}};
    };
    // Unlike the other editors, the search after a save uses the whole trimmed number rather than
    // its first letter, so the saved number is the first row.
    s.searchAfterSave = [](const FormValues &v) {
        return std::optional<QString>(v.trimmed(QStringLiteral("T2")));
    };
    s.afterNew = s.afterEdit = AfterSave::SelectFirst;
    s.noSelectionMessage = QStringLiteral("Válassz telefonszámot");
    s.pickFields = {QStringLiteral("telszam")};
    // A row with a non-zero sub_id belongs to a subscriber, so picking it is refused with a
    // message.
    s.pickRefusal = [](const Row &row) -> std::optional<QString> {
        if (row.integer(QStringLiteral("sub_id")) != 0)
            return QStringLiteral("Válassz mást, ez a szám nem szabad!");
        return std::nullopt;
    };
    s.extraButtons = {QStringLiteral("Browse"), QStringLiteral("Új Tartomány")};
    return s;
}

// Device type editor. Its seven connector flags each get a grid column, a check box and a saved
// 0/1 column.
MasterEditorSpec deviceTypesEditor()
{
    // The three arrays run in parallel: flags are the column names, titles the grid headers and
    // ticks the check-box labels. Index i must refer to the same connector in all three, and the
    // loops below assume seven entries.
    static const char *const flags[] = {"rca", "hdmi", "scart", "usb", "disk", "docsis", "lan"};
    static const char *const titles[] = {"RCA", "HDMI", "SCART", "USB", "Disk", "Docsis", "Lan"};
    static const char *const ticks[] = {"RCA", "HDMI", "SCART", "USB", "DISC", "DOCSIS", "LAN"};

    MasterEditorSpec s;
    s.op = QStringLiteral("BOX");
    s.windowName = QStringLiteral("Box");
    s.caption = QStringLiteral("Boxok");
    s.table = QStringLiteral("digit_types");
    s.columns = {{QStringLiteral("Id"), 60, QStringLiteral("id"), {}},
                 {QStringLiteral("Név"), 160, QStringLiteral("name"), {}},
                 {QStringLiteral("Tipus"), 60, QStringLiteral("type"), {}}};
    // The flag columns are appended after Id, Név and Tipus, in flags order.
    for (int i = 0; i < 7; ++i)
        s.columns.append({QLatin1String(titles[i]), 60, QLatin1String(flags[i]), {}});
    s.searchLabel = QStringLiteral("Névre keres: ");
    s.search = {{QStringLiteral("cKeres"), 30}};
    s.listQuery = [](Context &, const ListFilter &f) {
        // type is quoted with backticks, the MySQL identifier quote, here and in saveColumns.
        return QStringLiteral("SELECT id, name, `type`, rca, hdmi, scart, usb, disk, docsis, lan "
                              "FROM digit_types") +
               where({startsWith(QStringLiteral("name"), f.search.value(0))}) +
               QStringLiteral(" ORDER BY id");
    };
    s.deleteLabelField = QStringLiteral("name");
    s.newCaption = QStringLiteral("Új téBox");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM digit_types WHERE id = ") + sqlStr(id);
    };
    FormField type;
    type.name = QStringLiteral("T3");
    type.label = QStringLiteral("Tipus");
    type.kind = FieldKind::Choice;
    type.column = QStringLiteral("type");
    // The type choices are read from ctx.st.DIGITTYPE when items is called.
    type.items = [](Context &ctx) { return ctx.st.DIGITTYPE; };
    s.fields = {text("T2", QStringLiteral("Név"), 30, "name"), type};
    // Each check field is named "C_" plus its flag, for example C_hdmi for column hdmi.
    // saveColumns reads the fields back under the same names.
    for (int i = 0; i < 7; ++i) {
        FormField f = tick("", QLatin1String(ticks[i]), flags[i]);
        f.name = QStringLiteral("C_") + QLatin1String(flags[i]);
        s.fields << f;
    }
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.trimmed(QStringLiteral("T2")).isEmpty())
            return CheckFailure{QStringLiteral("Adjál meg Boxefonszámot!"), {},
                                QStringLiteral("T2")};
        return std::nullopt;
    };
    // Each flag is stored as "1" only when its check value is exactly "1", and as "0" otherwise.
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        SaveColumns c{{QStringLiteral("name"), Value(v.get(QStringLiteral("T2")))},
                      {QStringLiteral("`type`"), Value(v.get(QStringLiteral("T3")))}};
        for (const char *f : flags)
            c.append({QLatin1String(f),
                      Value(v.get(QStringLiteral("C_") + QLatin1String(f)) == QLatin1String("1")
                                ? QStringLiteral("1")
                                : QStringLiteral("0"))});
        return c;
    };
    // Unlike the other editors, after an insert or an edit the selection stays on the same record.
    s.afterNew = s.afterEdit = AfterSave::SelectSame;
    s.noSelectionMessage = QStringLiteral("Válassz terméket");
    s.pickFields = {QStringLiteral("id"), QStringLiteral("name")};
    s.extraButtons = {QStringLiteral("Browse")};
    return s;
}

// Public-space type editor over koztertip, keyed by ktid. Its grid carries two action columns, and
// rows are deleted through deletePublicSpaceType.
MasterEditorSpec publicSpaceTypesEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("KOZT_TIPUS");
    s.windowName = QStringLiteral("Form_TCsop");
    s.caption = QStringLiteral("Közterület típusok");
    s.background = QStringLiteral("CHATTER");
    s.table = QStringLiteral("koztertip");
    s.keyColumn = QStringLiteral("ktid");
    s.keyField = QStringLiteral("ktid");
    // The first and last columns have no database column. Their function returns the constant
    // texts "Választ" and "Töröl" for every row.
    s.columns = {{QStringLiteral("Választ"), 60, {}, [](Context &, const Row &) { return QStringLiteral("Választ"); }},
                 {QStringLiteral("Id"), 60, QStringLiteral("ktid"), {}},
                 {QStringLiteral("Megnevezés"), 150, QStringLiteral("ktnev"), {}},
                 {QStringLiteral("Töröl"), 60, {}, [](Context &, const Row &) { return QStringLiteral("Töröl"); }}};
    s.searchLabel = QStringLiteral("Névre keres:");
    s.search = {{QStringLiteral("cKeres"), 20}};
    s.liveSearch = true;
    // With liveSearch set, the filter is a substring match (contains) rather than a prefix. The
    // query has no ORDER BY, so rows come in the database's order.
    s.listQuery = [](Context &, const ListFilter &f) {
        return QStringLiteral("SELECT ktid, ktnev FROM koztertip") +
               where({contains(QStringLiteral("ktnev"), f.search.value(0))});
    };
    s.deleteLabelField = QStringLiteral("ktnev");
    s.recordQuery = [](const QString &id) {
        return QStringLiteral("SELECT * FROM koztertip WHERE ktid = ") + sqlStr(id);
    };
    s.fields = {text("T2", QStringLiteral("Megnevezés"), 20, "ktnev")};
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.trimmed(QStringLiteral("T2")).isEmpty())
            return CheckFailure{QStringLiteral("A név nem lehet üres!"), {}, QStringLiteral("T2")};
        return std::nullopt;
    };
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        return SaveColumns{{QStringLiteral("ktnev"), Value(v.get(QStringLiteral("T2")))}};
    };
    // No afterNew or afterEdit is set for this editor.
    s.pickFields = {QStringLiteral("ktid"), QStringLiteral("ktnev")};
    return s;
}

// Asks with the trimmed name; a "no" returns false before any SQL runs. After the DELETE the
// result is read from ctx.st.LSQLERROR, so true means no SQL error was flagged, whether or not a
// row had the given ktid.
bool deletePublicSpaceType(Context &ctx, const QString &id, const QString &name)
{
    if (!ctx.dialogs().ask(QStringLiteral("Törlöd: ") + name.trimmed()))
        return false;
    SQL(ctx, QStringLiteral("DELETE FROM koztertip WHERE ktid = ") + sqlStr(id.trimmed()));
    return !ctx.st.LSQLERROR;
}

} // namespace ktv::masterdata
