/*
 * Reads, checks and writes the subscriber row in subs. The lookups ELOFIZETOCIM, UGYFELADAT,
 * HELYKOD and loadSubscriber take the id as text, refuse anything not purely numeric before
 * querying, and pass text values through HU_WIN. The editor fills a SubscriberForm from
 * newSubscriberForm or loadSubscriber and checks it with validateSubscriber. saveSubscriber then
 * writes the subscriberColumns inside one unit of work and derives the follow-up flags and the
 * location prefill. A successful save also sets the session's AKTPARTID to the saved id.
 */
#include "subscribers/subscriber_record.h"

#include "core/control_chars.h"
#include "core/session.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"
#include "core/utilities.h"

namespace ktv::desk {

// An empty string is refused here before NUMERIKUS sees it, so an empty id never reaches a query.
static bool isPlainNumber(const QString &s) { return !s.isEmpty() && NUMERIKUS(s); }

QStringList ELOFIZETOCIM(Context &ctx, const QString &subId)
{
    // Only an all-digit trimmed id is converted with toLongLong and inlined through sqlInt.
    if (!isPlainNumber(subId.trimmed()))
        return {};
    Result r = SQL(ctx, QStringLiteral(
                            "SELECT subs.id, subs.name, subs.name2, cities.irsz, subs.kerulet, "
                            "cities.name AS varos, streets.kozterulet_neve, "
                            "streets.kozterulet_tipusa, subs.hsz, subs.hazszam, subs.epulet, "
                            "subs.lepcsohaz, subs.szint, subs.ajto, subs.hrsz FROM subs "
                            "INNER JOIN cities ON cities.id=subs.city_id "
                            "INNER JOIN streets ON streets.id=subs.street_id WHERE subs.id=") +
                            sqlInt(subId.trimmed().toLongLong()));
    // Town and street are inner joins, so a subscriber missing either gives no row and an empty
    // list.
    if (r.rowCount() < 1)
        return {};
    QStringList out;
    Row row = r.row(1);
    // All fifteen selected columns, in SELECT order. Numeric values are first turned into their
    // string form, so HU_WIN always gets text: id 42 becomes "42".
    for (int c = 1; c <= 15; ++c)
        out << HU_WIN(row.value(c).isNumber() ? Value(row.value(c).toString()) : row.value(c));
    return out;
}

QList<Value> UGYFELADAT(Context &ctx, const QString &subId)
{
    // The list always has fourteen entries, so callers can index 0 to 13 even when the id is bad
    // or unknown.
    QList<Value> out;
    for (int i = 0; i < 14; ++i)
        out << Value();
    const QString id = subId.trimmed();
    if (!isPlainNumber(id))
        return out;
    Result r = SQL(ctx, QStringLiteral(
                            "SELECT subs.id, subs.name, subs.name2, cities.irsz, cities.name AS "
                            "varos, streets.name AS utca, subs.hsz, subs.tipus, subs.fizmod, "
                            "subs.tel, subs.bankszla, subs.adoszam FROM subs "
                            "INNER JOIN cities ON cities.id=subs.city_id "
                            "INNER JOIN streets ON streets.id=subs.street_id WHERE subs.id=") +
                            sqlInt(id.toLongLong()));
    if (r.rowCount() < 1)
        return out;
    Row row = r.row(1);
    auto t = [&](const char *n) { return HU_WIN(row.value(QLatin1String(n))); };
    // Entries 0 and 1 are ready address lines (postcode and town; street and hsz), and the single
    // fields follow. Entry 2, the id, skips HU_WIN.
    out[0] = Value(t("irsz") + QLatin1Char(' ') + t("varos"));
    out[1] = Value(t("utca") + QLatin1Char(' ') + t("hsz"));
    out[2] = Value(row.str(QStringLiteral("id")));
    out[3] = Value(t("name"));
    out[4] = Value(t("name2"));
    out[5] = Value(t("irsz"));
    out[6] = Value(t("varos"));
    out[7] = Value(t("utca"));
    out[8] = Value(t("hsz"));
    out[9] = Value(t("tipus"));
    out[10] = Value(t("fizmod"));
    out[11] = Value(t("tel"));
    out[12] = Value(t("bankszla"));
    out[13] = Value(t("adoszam"));
    return out;
}

QStringList HELYKOD(Context &ctx, const QString &subId)
{
    QStringList out;
    if (!isPlainNumber(subId.trimmed()))
        return out;
    // No service location gives an empty list; a non-numeric id runs no query at all.
    Result r = SQL(ctx, QStringLiteral("SELECT id FROM provlocations WHERE sub_id=") +
                            sqlInt(subId.trimmed().toLongLong()));
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("id"));
    return out;
}

QString composedHouseNumber(const QString &hazszam, const QString &epulet,
                            const QString &lepcsohaz, const QString &szint, const QString &ajto,
                            const QString &hrsz)
{
    // Each part is trimmed and appended only when non-empty, with the separator of its position,
    // so a skipped part drops its separator too. Example: 12, no building, staircase 2, no floor,
    // door 5 gives "12/2/5".
    QString out = hazszam.trimmed();
    const QString parts[] = {epulet, lepcsohaz, szint, ajto, hrsz};
    const char *const seps[] = {" ", "/", " ", "/", " "};
    for (int i = 0; i < 5; ++i)
        if (!parts[i].trimmed().isEmpty())
            out += QLatin1String(seps[i]) + parts[i].trimmed();
    return out;
}

SubscriberForm newSubscriberForm(const Context &ctx)
{
    SubscriberForm f;
    // value(0) on an empty list gives an empty string instead of failing.
    f.tipus = ctx.st.TIPUSTOMB.value(0);
    f.fizmod = ctx.st.FIZMODTOMB.value(0);
    f.korlevel = ctx.st.KORLEVELMODOK.value(0);
    return f;
}

std::optional<SubscriberForm> loadSubscriber(Context &ctx, const QString &subId)
{
    if (!isPlainNumber(subId.trimmed()))
        return std::nullopt;
    // subs.* brings every subscriber column; only the town, street and bank names are aliased. The
    // bank join is LEFT, so a subscriber without a bank still loads, with empty bankText.
    Result r = SQL(ctx, QStringLiteral(
                            "SELECT subs.*, cities.irsz AS city_irsz, cities.name AS city_name, "
                            "streets.name AS street_name, banks.Name AS bank_name FROM subs "
                            "INNER JOIN cities ON cities.id=subs.city_id "
                            "INNER JOIN streets ON streets.id=subs.street_id "
                            "LEFT JOIN banks ON banks.Id=subs.bank_id WHERE subs.id=") +
                            sqlInt(subId.trimmed().toLongLong()));
    if (r.rowCount() < 1)
        return std::nullopt;
    Row row = r.row(1);
    auto t = [&](const char *n) { return HU_WIN(row.value(QLatin1String(n))); };
    SubscriberForm f;
    f.id = row.str(QStringLiteral("id"));
    f.name = t("name");
    f.name2 = t("name2");
    f.cityId = row.integer(QStringLiteral("city_id"));
    // Postcode and town name joined by a blank.
    f.cityText = t("city_irsz") + QLatin1Char(' ') + t("city_name");
    f.kerulet = t("kerulet");
    f.streetId = row.integer(QStringLiteral("street_id"));
    f.streetText = t("street_name");
    f.hazszam = t("hazszam");
    f.epulet = t("epulet");
    f.lepcsohaz = t("lepcsohaz");
    f.szint = t("szint");
    f.ajto = t("ajto");
    f.hrsz = t("hrsz");
    f.tipus = t("tipus");
    f.fizmod = t("fizmod");
    f.anyanev = t("anyanev");
    f.szulhely = t("szulhely");
    f.szulido = row.date(QStringLiteral("szulido"));
    f.szigszam = t("szigszam");
    f.adoszam = t("adoszam");
    f.cegszam = t("cegszam");
    f.tel = t("tel");
    f.email = t("email");
    f.bankszla = t("bankszla");
    f.bankId = row.integer(QStringLiteral("bank_id"));
    f.bankText = t("bank_name");
    f.nyitoft = row.num(QStringLiteral("nyitoft"));
    f.szerzdat = row.date(QStringLiteral("szerzdat"));
    f.kezbesites = t("szla_kezbesites");
    f.korlevel = t("circular_letter");
    f.fizStatus = t("fiz_status");
    return f;
}

QString validateSubscriber(const SubscriberForm &f)
{
    // The checks run in this order and the first failure's message is returned: a form missing
    // both name and town reports only the name.
    if (f.name.trimmed().isEmpty())
        return QStringLiteral("Töltsd ki a nevet!");
    if (f.cityId <= 0)
        return QStringLiteral("Válassz települést!");
    if (f.streetId <= 0)
        return QStringLiteral("Válassz utcát!");
    if (f.hazszam.trimmed().isEmpty())
        return QStringLiteral("Töltsd ki a házszámot!");
    if (f.kezbesites.trimmed().isEmpty())
        return QStringLiteral("Töltsd ki a kézbesítés módját!");
    if (f.korlevel.trimmed().isEmpty())
        return QStringLiteral("Válassz körlevél módot!");
    const bool noAccount = f.bankszla.trimmed().isEmpty();
    // Payment mode BANK needs both a bank and an account number. For any other mode, a bank chosen
    // without an account number is still refused, while an account without a bank passes.
    if (f.fizmod == QLatin1String("BANK")) {
        if (f.bankId <= 0 || noAccount)
            return QStringLiteral("Nem adtál meg bankot vagy bankszámla számot!");
    } else if (f.bankId > 0 && noAccount) {
        return QStringLiteral("Hiányzó bankszámlaszám!");
    }
    return {};
}

ColumnValues subscriberColumns(const SubscriberForm &f, bool isNew)
{
    // One-line fields: a pasted TAB or line break would travel on into the exchange's
    // TAB-separated records and the number database's messages.
    auto v = [](const QString &s) { return Value(withoutControlChars(s)); };
    ColumnValues c = {
        {QStringLiteral("name"), v(f.name)},
        {QStringLiteral("name2"), v(f.name2)},
        {QStringLiteral("city_id"), Value(qint64(f.cityId))},
        {QStringLiteral("kerulet"), v(f.kerulet)},
        {QStringLiteral("street_id"), Value(qint64(f.streetId))},
        {QStringLiteral("hazszam"), v(f.hazszam)},
        {QStringLiteral("epulet"), v(f.epulet)},
        {QStringLiteral("lepcsohaz"), v(f.lepcsohaz)},
        {QStringLiteral("szint"), v(f.szint)},
        {QStringLiteral("ajto"), v(f.ajto)},
        {QStringLiteral("hrsz"), v(f.hrsz)},
        {QStringLiteral("tipus"), v(f.tipus)},
        {QStringLiteral("fizmod"), v(f.fizmod)},
        {QStringLiteral("anyanev"), v(f.anyanev)},
        {QStringLiteral("szulhely"), v(f.szulhely)},
        {QStringLiteral("szulido"), Value(f.szulido)},
        {QStringLiteral("szigszam"), v(f.szigszam)},
        {QStringLiteral("adoszam"), v(f.adoszam)},
        {QStringLiteral("cegszam"), v(f.cegszam)},
        {QStringLiteral("tel"), v(f.tel)},
        {QStringLiteral("email"), v(f.email.toLower())},
        {QStringLiteral("bankszla"), v(f.bankszla)},
        {QStringLiteral("bank_id"), Value(qint64(f.bankId))},
        {QStringLiteral("nyitoft"), Value(f.nyitoft)},
        {QStringLiteral("szerzdat"), Value(f.szerzdat)},
        {QStringLiteral("szla_kezbesites"), v(f.kezbesites)},
        {QStringLiteral("circular_letter"), v(f.korlevel)},
        {QStringLiteral("fiz_status"), v(f.fizStatus)},
    };
    // Only new rows get aktiv U. Edits leave the stored state as it is, since the column is not
    // written.
    if (isNew)
        c.append({QStringLiteral("aktiv"), v(QStringLiteral("U"))});
    // hsz is never edited directly; it is rebuilt from the six address parts on every save, so it
    // stays in step with them.
    c.append({QStringLiteral("hsz"),
              v(composedHouseNumber(f.hazszam, f.epulet, f.lepcsohaz, f.szint, f.ajto, f.hrsz))});
    return c;
}

// The row itself, in a unit of work: a lost connection fails the save instead of a silent
// reconnect and a new try behind the clerk's back, and a failure leaves the stored subscriber
// as it was; a deadlock or a cluster's conflicting commit repeats it. The new id ("" on
// failure).
static QString writeSubscriber(Context &ctx, const SubscriberForm &f, bool isNew)
{
    // The columns are built once, outside the unit, so every repeated attempt writes the same
    // values.
    const ColumnValues cols = subscriberColumns(f, isNew);
    QString id;
    UnitOptions once;
    once.againAfterLostConnection = false;
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // id is reset at the start of each attempt, so a repeat after a deadlock keeps no value
        // from the failed try.
        id = f.id.trimmed();
        if (isNew) {
            const qint64 newId = SQLINSERT(
                ctx, SQLBE_STATEMENT(QStringLiteral("INS"), QStringLiteral("subs"), cols, {}));
            // An insert returning 0 leaves id empty, which the caller reads as an unsaved
            // subscriber.
            id = newId ? QString::number(newId) : QString();
        } else {
            SQLBE(ctx, QStringLiteral("MOD"), QStringLiteral("subs"), cols,
                  QStringLiteral("id= ") + sqlInt(f.id.toLongLong()));
        }
        return tx.ok();
    }, once);
    if (!done.ok) {
        // The user sees the failure here; the empty return tells the caller that nothing was
        // saved.
        reportFailure(ctx, QStringLiteral("Az előfizető mentése nem sikerült: ") + done.errorText);
        return {};
    }
    return id;
}

SaveOutcome saveSubscriber(Context &ctx, SubscriberForm f, bool isNew, const QString &loadedName,
                           const QString &loadedType)
{
    SaveOutcome out;
    out.subId = writeSubscriber(ctx, f, isNew);
    // A failed write returns with saved false, no flags set and AKTPARTID unchanged.
    if (out.subId.isEmpty())
        return out;
    if (!isNew) {
        // Both sides are trimmed, so a difference only in leading or trailing blanks raises no
        // warning.
        out.nameChangeWarning = f.name.trimmed() != loadedName.trimmed();
        out.typeChanged = f.tipus.trimmed() != loadedType.trimmed();
    } else {
        // For a new subscriber any non-empty type counts as changed.
        out.typeChanged = !f.tipus.trimmed().isEmpty();
        // New subscribers always ask for the location editor. The prefill is filled only when the
        // town row has a positive headstation_id; otherwise it stays empty and isEmpty() is true.
        out.openLocationEditor = true;
        Result town = SQL(ctx, QStringLiteral("SELECT * FROM cities WHERE id=") + sqlInt(f.cityId));
        if (town.row(1).integer(QStringLiteral("headstation_id")) > 0) {
            LocationPrefill &p = out.prefill;
            p.name = (f.name.trimmed() + QLatin1Char(' ') + f.name2.trimmed());
            p.cityId = f.cityId;
            p.cityText = f.cityText;
            p.streetId = f.streetId;
            p.streetText = f.streetText;
            p.houseNumber = f.hazszam.trimmed();
            // The five address extras are joined by single blanks and only the ends are trimmed,
            // so empty inner parts leave double blanks: A, "", 2, "", "" gives "A  2".
            p.pole = QStringList{f.epulet.trimmed(), f.lepcsohaz.trimmed(), f.szint.trimmed(),
                                 f.ajto.trimmed(), f.hrsz.trimmed()}
                         .join(QLatin1Char(' '))
                         .trimmed();
        }
    }
    // Set only after a successful write, for new and edited subscribers alike.
    ctx.st.AKTPARTID = out.subId;
    out.saved = true;
    return out;
}

QString townDeliveryMode(Context &ctx, qint64 cityId)
{
    Result r = SQL(ctx, QStringLiteral("SELECT delivery FROM cities WHERE id=") + sqlInt(cityId) +
                            QLatin1Char(' '));
    return r.row(1).str(QStringLiteral("delivery"));
}

void ELOFIZETOTOROL(Context &ctx)
{
    // Only a message is shown and no statement runs, so no subscriber row is removed here.
    ctx.dialogs().message(QStringLiteral("A törlés funkció jelenleg TILTOTT!"));
}

} // namespace ktv::desk
