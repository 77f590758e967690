/*
 * Handles a customer's service locations (provlocations rows): prefilling and loading the location
 * form, saving it, and deleting a location picked in a tree. locationPrefill and loadLocation both
 * fill a LocationForm, from positional values or from the row joined to its town and street;
 * mayEditLocation guards opening the form and HELYMENT checks and writes it. The current
 * subscriber comes from ctx.st.AKTPARTID, and both writers report success through ctx.st.LSQLERROR
 * after the statement.
 */
#include "masterdata/service_locations.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv::masterdata {

LocationForm locationPrefill(const QStringList &v)
{
    // Values are positional: 0 name, 1 town id, 2 town text, 3 street id, 4 street text, 5 house
    // number, 6 column; missing positions stay empty.
    LocationForm f;
    f.name = v.value(0);
    f.townId = v.value(1);
    f.townText = v.value(2);
    f.streetId = v.value(3);
    f.streetText = v.value(4);
    f.hsz = v.value(5);
    f.oszlop = v.value(6);
    return f;
}

bool mayEditLocation(Context &ctx, const LocationForm &prefill)
{
    const QString sub = ctx.st.AKTPARTID.trimmed();
    // "0" counts as no subscriber as well as an empty id.
    const bool noSubscriber = sub.isEmpty() || sub == QLatin1String("0");
    // Refused only when there is no subscriber and the prefill has no name, town id or town text;
    // any one of them lets the form open.
    if (noSubscriber && prefill.name.trimmed().isEmpty() && prefill.townId.trimmed().isEmpty() &&
        prefill.townText.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("!"));
        return false;
    }
    return true;
}

QString townText(const QString &postcode, const QString &name)
{
    // Both parts are trimmed, so " 1011 " and "Budapest " give "1011 Budapest".
    return postcode.trimmed() + QLatin1Char(' ') + name.trimmed();
}

LocationForm loadLocation(Context &ctx, const QString &id)
{
    Result r = SQL(ctx, QStringLiteral("SELECT provlocations.provname AS provname, "
                                       "provlocations.city_id AS city_id, provlocations.street_id "
                                       "AS street_id, provlocations.hsz AS hsz, "
                                       "provlocations.oszlop AS oszlop, cities.name AS varos, "
                                       "cities.irsz AS irsz, streets.name AS utca "
                                       "FROM provlocations "
                                       "LEFT JOIN cities ON cities.id = provlocations.city_id "
                                       "LEFT JOIN streets ON streets.id = provlocations.street_id "
                                       "WHERE provlocations.id = ") +
                                sqlStr(id.trimmed()));
    LocationForm f;
    // An unknown id gives an empty form rather than an error.
    if (r.rowCount() < 1)
        return f;
    const Row row = r.row(1);
    f.name = row.str(QStringLiteral("provname"));
    f.townId = row.str(QStringLiteral("city_id"));
    // The town text is built only when the joined town has a name, so a missing town leaves the
    // field empty instead of a lone space.
    if (!row.str(QStringLiteral("varos")).isEmpty())
        f.townText = townText(row.str(QStringLiteral("irsz")), row.str(QStringLiteral("varos")));
    f.streetId = row.str(QStringLiteral("street_id"));
    f.streetText = row.str(QStringLiteral("utca"));
    f.hsz = row.str(QStringLiteral("hsz"));
    f.oszlop = row.str(QStringLiteral("oszlop"));
    return f;
}

static bool emptyId(const QString &id)
{
    // A town or street id of "0" is treated as not chosen.
    return id.trimmed().isEmpty() || id.trimmed() == QLatin1String("0");
}

bool HELYMENT(Context &ctx, const QString &id, const LocationForm &form)
{
    // Checked in this order (town, street, house number) and only the first missing one is
    // reported.
    if (emptyId(form.townId)) {
        ctx.dialogs().message(QStringLiteral("Válassz települést!"), QStringLiteral("!"));
        return false;
    }
    if (emptyId(form.streetId)) {
        ctx.dialogs().message(QStringLiteral("Válassz utcát!"), QStringLiteral("Hiba"));
        return false;
    }
    if (form.hsz.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Töltsd ki a házszámot!"), QStringLiteral("!"));
        return false;
    }
    const ColumnValues cols{{QStringLiteral("provname"), Value(form.name)},
                            {QStringLiteral("city_id"), Value(form.townId.trimmed())},
                            {QStringLiteral("street_id"), Value(form.streetId.trimmed())},
                            {QStringLiteral("hsz"), Value(form.hsz.trimmed())},
                            {QStringLiteral("sub_id"), Value(ctx.st.AKTPARTID.trimmed())},
                            {QStringLiteral("oszlop"), Value(form.oszlop)}};
    // "UJ" inserts a new row; any other id updates that row, and sub_id is set from the current
    // subscriber in both cases.
    if (id.trimmed() == QLatin1String("UJ"))
        SQLBE(ctx, QStringLiteral("INS"), QStringLiteral("provlocations"), cols);
    else
        SQLBE(ctx, QStringLiteral("UPD"), QStringLiteral("provlocations"), cols,
              QStringLiteral("id = ") + sqlStr(id.trimmed()));
    return !ctx.st.LSQLERROR;
}

bool HELYTOROL(Context &ctx, const QString &treeLine)
{
    // Only tree lines starting with 'H' are locations; the id is read from the ten characters
    // after the first two.
    if (!treeLine.startsWith(QLatin1Char('H'))) {
        ctx.dialogs().message(QStringLiteral("Válassszon helyet!"));
        return false;
    }
    const QString id = treeLine.mid(2, 10).trimmed();
    const QString cond = QStringLiteral("provlocation_id = ") + sqlStr(id);
    // A check that could not be made is no permission to delete.
    Lookup used = SQLKERES(ctx, QStringLiteral("rates"), cond);
    // Phones are searched only when rates has no row, so a failed or positive rates lookup decides
    // the outcome by itself.
    if (used == Lookup::Absent)
        used = SQLKERES(ctx, QStringLiteral("phones"), cond);
    if (used == Lookup::Failed) {
        ctx.dialogs().stop(QStringLiteral("Nem sikerült ellenőrizni a hely szolgáltatásait, a "
                                          "hely nem lett törölve!"),
                           QStringLiteral("Hiba"));
        return false;
    }
    if (used == Lookup::Found) {
        ctx.dialogs().message(QStringLiteral("Nem törölheti, mert van hozzárendelve szolgáltatás!"),
                              QStringLiteral("Hiba"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli a [") + treeLine +
                           QStringLiteral("] helyet ?")))
        return false;
    // Deleted only after both lookups found nothing and the user confirmed.
    SQL(ctx, QStringLiteral("DELETE FROM provlocations WHERE id = ") + sqlStr(id));
    return !ctx.st.LSQLERROR;
}

} // namespace ktv::masterdata
