// Digital devices (set-top boxes, cards): the stock register with its own form, which stays
// open after a new device so a delivery can be typed in one go.
#include "masterdata/editor_spec.h"

#include "core/sql_literal.h"

#include <QDate>

namespace ktv::masterdata {

namespace {

// The zero date stands for "not placed" in ch_date; an empty field writes it back.
const QString kZeroDateTime = QStringLiteral("0000-00-00 00:00:00");

// Any stored value starting with "0000-00-00" shows as empty, and other values are shown trimmed.
// The same function is used on save, so a blank or zero field is written back as kZeroDateTime.
QString shownDateTime(const QString &stored)
{
    const QString t = stored.trimmed();
    return t.startsWith(QLatin1String("0000-00-00")) ? QString() : t;
}

} // namespace

MasterEditorSpec devicesEditor()
{
    MasterEditorSpec s;
    s.op = QStringLiteral("DIGITS");
    s.windowName = QStringLiteral("WForm");
    s.caption = QStringLiteral("Digitális eszköz nyilvántartás");
    s.background = QStringLiteral("AHATTERSZIN");
    s.table = QStringLiteral("digits");
    // Both date columns are 90 wide and pass through shownDateTime, so a device that was never
    // placed shows a blank cell instead of the zero date. The field name is captured by value
    // because the column's display callback outlives this function.
    auto dateColumn = [](const char *title, const char *field) {
        const QString f = QLatin1String(field);
        return GridColumn{QString::fromUtf8(title), 90, f, [f](Context &, const Row &row) {
                              return shownDateTime(row.str(f));
                          }};
    };
    // Each column's field is an alias in the select below, and the row values are looked up by
    // that alias.
    s.columns = {{QStringLiteral("Id"), 50, QStringLiteral("id"), {}},
                 {QStringLiteral("Hely"), 200, QStringLiteral("hely"), {}},
                 {QStringLiteral("Típus"), 122, QStringLiteral("tipus"), {}},
                 {QStringLiteral("Gyári szám"), 122, QStringLiteral("serial"), {}},
                 {QStringLiteral("L_Mac"), 90, QStringLiteral("l_mac"), {}, 17},
                 {QStringLiteral("D_Mac"), 90, QStringLiteral("d_mac"), {}, 17},
                 dateColumn("Kihelyezve", "ch_date"),
                 dateColumn("Megvéve", "buy_date")};
    s.searchLabel = QStringLiteral("Gyári szám: ");
    s.search = {{QStringLiteral("cKeres"), 40}};
    s.liveSearch = true;
    s.ticks = {{QStringLiteral("checkBox_Szabad"), QStringLiteral("Szabad"), true}};
    s.showCount = true;
    // The select is static so that the capture-free listQuery and recordQuery lambdas can both use
    // it. A provlocation_id of 0 joins no location, and CONCAT_WS skips NULL parts, so an unplaced
    // device gets an empty hely.
    static const QString select = QStringLiteral(
        "SELECT digits.id AS id, CONCAT_WS(' ', cities.name, streets.name, provlocations.hsz) AS "
        "hely, digit_types.name AS tipus, digits.digit_type_id AS digit_type_id, digits.serial AS "
        "serial, digits.l_mac AS l_mac, digits.d_mac AS d_mac, digits.ch_date AS ch_date, "
        "digits.buy_date AS buy_date FROM digits "
        "LEFT JOIN digit_types ON digit_types.id = digits.digit_type_id "
        "LEFT JOIN provlocations ON provlocations.id = digits.provlocation_id "
        "AND digits.provlocation_id <> 0 "
        "LEFT JOIN cities ON cities.id = provlocations.city_id "
        "LEFT JOIN streets ON streets.id = provlocations.street_id");
    s.listQuery = [](Context &, const ListFilter &f) {
        // "1=1" lets each optional condition be appended with " AND ", whichever ones are set.
        QString q = select + QStringLiteral(" WHERE 1=1");
        // A blank search field adds no condition, because contains returns an empty string for it.
        const QString serial = contains(QStringLiteral("digits.serial"), f.search.value(0));
        if (!serial.isEmpty())
            q += QStringLiteral(" AND ") + serial;
        // A ticked "Szabad" keeps only devices with no location, where provlocation_id is NULL or
        // 0.
        if (f.ticks.value(0))
            q += QStringLiteral(" AND IFNULL(digits.provlocation_id, 0) = 0");
        return q + QStringLiteral(" ORDER BY digits.digit_type_id, digits.serial");
    };
    s.deleteLabelField = QStringLiteral("serial");

    s.formName = QStringLiteral("Form2");
    s.okText = QStringLiteral("Mentem");
    // The id is quoted with sqlStr, so the lookup does not depend on it being numeric.
    s.recordQuery = [](const QString &id) {
        return select + QStringLiteral(" WHERE digits.id = ") + sqlStr(id);
    };
    auto field = [](const char *name, const char *label, FieldKind kind, int maxLength,
                    const char *column) {
        return formField(name, QString::fromUtf8(label), kind, maxLength, column);
    };
    // The field shows the type's name from tipus and keeps its id from digit_type_id. Its lookup
    // op "BOX" is the one editorFor maps to the device type editor.
    FormField type = field("T3", "Típus", FieldKind::Lookup, 0, "tipus");
    type.idColumn = QStringLiteral("digit_type_id");
    type.button = QStringLiteral("Típus");
    type.lookup = QStringLiteral("BOX");
    FormField serial = field("T4", "Gyári sz.", FieldKind::Text, 40, "serial");
    FormField lmac = field("T5", "L_Mac", FieldKind::Text, 20, "l_mac");
    FormField dmac = field("T6", "D_Mac", FieldKind::Text, 20, "d_mac");
    FormField placed = field("T7", "Kihelyezve", FieldKind::Text, 21, "ch_date");
    FormField bought = field("T8", "Megvásárolva", FieldKind::Text, 21, "buy_date");
    // The serial, both MACs and the placement date are flagged clearAfterNew; the type and the
    // purchase date are not, so they carry over from one device of a delivery to the next.
    serial.clearAfterNew = lmac.clearAfterNew = dmac.clearAfterNew = placed.clearAfterNew = true;
    // A new form starts with today's date in yyyy.MM.dd form as the purchase date.
    bought.newValue = [](Context &) { return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")); };
    s.fields = {field("T2", "Hely", FieldKind::ReadOnly, 0, "hely"), type, serial, lmac, dmac,
                placed, bought};
    // The type is checked first, so a form missing both type and serial reports the type. That
    // failure names no focus field, while a missing serial sends focus to T4.
    s.check = [](Context &, const FormValues &v, bool) -> std::optional<CheckFailure> {
        if (v.ids.value(QStringLiteral("T3")).isEmpty())
            return CheckFailure{QStringLiteral("Adjál meg típust!"), {}, {}};
        if (v.trimmed(QStringLiteral("T4")).isEmpty())
            return CheckFailure{QStringLiteral("Adjál meg szériaszámot!"), {},
                                QStringLiteral("T4")};
        return std::nullopt;
    };
    // A blank or zero placement date is saved as kZeroDateTime, restoring "not placed". A blank
    // purchase date is an empty optional, which saveStatement writes as NULL.
    s.saveColumns = [](Context &, const FormValues &v, bool) {
        const QString placedAt = shownDateTime(v.get(QStringLiteral("T7")));
        const QString boughtAt = shownDateTime(v.get(QStringLiteral("T8")));
        SaveColumns c{
            {QStringLiteral("serial"), Value(v.get(QStringLiteral("T4")))},
            {QStringLiteral("l_mac"), Value(v.get(QStringLiteral("T5")))},
            {QStringLiteral("d_mac"), Value(v.get(QStringLiteral("T6")))},
            {QStringLiteral("ch_date"), Value(placedAt.isEmpty() ? kZeroDateTime : placedAt)},
            {QStringLiteral("buy_date"),
             boughtAt.isEmpty() ? std::optional<Value>() : std::optional<Value>(Value(boughtAt))}};
        // digit_type_id is part of the statement only when T3 is in v.picked. Otherwise an update
        // leaves the stored type as it was.
        if (v.picked.contains(QStringLiteral("T3")))
            c.append({QStringLiteral("digit_type_id"), Value(v.ids.value(QStringLiteral("T3")))});
        return c;
    };
    s.afterNew = s.afterEdit = AfterSave::SelectSame;
    s.keepFormOpenAfterNew = true;
    s.noSelectionMessage = QStringLiteral("Válassz terméket");
    s.editNoSelectionMessage = QStringLiteral("Válassz sort");
    // Picking a row returns only its serial, not the shown grid cells.
    s.pickFields = {QStringLiteral("serial")};
    return s;
}

} // namespace ktv::masterdata
