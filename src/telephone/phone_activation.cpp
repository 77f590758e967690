/*
 * Turns a phone line on or off at the exchange and in the national number database. TELAKTIVAL
 * loads the line, requires a phone package valid today at its location, and queues SER, NUM, CLIP
 * and CB-PREM orders before setting the status to "1". DEAKTIVAL asks first, then queues NUM DEL,
 * and SER DEL as well when no other line of the subscriber is active, before blanking the status.
 * Only after the status has changed does either function fetch the line's address and name and
 * send InsertModify or Delete. The answer is shown and written to the event log.
 */
#include "telephone/phone_activation.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "telephone/exchange_orders.h"
#include "telephone/ksa_client.h"
#include "telephone/phone_ksa_data.h"

namespace ktv::telephone {

namespace {

OrderLine orderLine(const PhoneLine &l) {
    return OrderLine{l.subId, l.id, l.telszam, l.atiranyit};
}

// Shows the database error itself, so callers only need the bool. Because it is the last link of
// each order chain, the status changes only once every order before it was queued.
bool setStatus(Context &ctx, const PhoneLine &l, const QString &status) {
    Result r = SQL(ctx, sqlf(QStringLiteral("UPDATE phones SET status = %1 WHERE id = %2"),
                             {sqlStr(status), sqlInt(l.id.toLongLong())}));
    if (r.error()) ctx.dialogs().stop(r.errorText());
    return !r.error();
}

} // namespace

bool locationHasPhonePackage(Context &ctx, const QString &locationId, const QDate &day) {
    Result r = SQL(
        ctx, sqlf(QStringLiteral("SELECT rates.id FROM rates INNER JOIN products ON products.id = "
                                 "rates.product_id WHERE rates.provlocation_id = %1 "
                                 "AND LENGTH(products.ext_package) > 2 "
                                 "AND LEFT(products.ext_package, 1) <> '0' "
                                 "AND rates.kezdete <= %2 AND rates.lej >= %2 LIMIT 1"),
                  {sqlInt(locationId.trimmed().toLongLong()), sqlDate(day)}));
    // A failed statement counts the same as no package, so TELAKTIVAL refuses the activation.
    return !r.error() && r.rowCount() > 0;
}

int otherActiveLines(Context &ctx, const QString &subId, const QString &exceptLineId) {
    Result r = SQL(ctx, sqlf(QStringLiteral("SELECT COUNT(*) AS n FROM phones WHERE sub_id = %1 "
                                            "AND status = '1' AND id <> %2"),
                             {sqlInt(subId.trimmed().toLongLong()),
                              sqlInt(exceptLineId.trimmed().toLongLong())}));
    // Rows are 1-based. An error gives -1, which is not 0, so DEAKTIVAL then keeps the subscriber
    // record at the exchange.
    return r.error() ? -1 : int(r.row(1).integer(QStringLiteral("n")));
}

SwitchOutcome TELAKTIVAL(Context &ctx, const QString &lineId) {
    const std::optional<PhoneLine> line = TELFELSETUP(ctx, lineId);
    if (!line) return SwitchOutcome::Refused;
    if (!locationHasPhonePackage(ctx, line->locationId, QDate::currentDate())) {
        ctx.dialogs().message(
            QStringLiteral("Aktiválás előtt rendeljen hozzá TELEFONOS DÍJCSOMAGOT!"));
        return SwitchOutcome::Refused;
    }
    // An already active line is reported as Done without any order or number database call.
    if (line->active()) return SwitchOutcome::Done;

    const OrderLine ol = orderLine(*line);
    // The || chain stops at the first order whose result failed(), so the later orders and the
    // status update are skipped.
    if (SERKOD(ctx, QStringLiteral("INS"), line->ftlimit, ol).failed() ||
        NUMKOD(ctx, QStringLiteral("INS"), ol, line->jelszo).failed() ||
        VASKOD(ctx, QStringLiteral("INS"), kServiceClip, ol).failed() ||
        VASKOD(ctx, QStringLiteral("INS"), kServicePremiumBar, ol).failed() ||
        !setStatus(ctx, *line, QStringLiteral("1")))
        return SwitchOutcome::OrderFailed;

    const LineKsaLookup k = lineKsaData(ctx, line->id);
    const QString answer = SOAPKSAFUNC(ctx, QLatin1String(kKsaInsertModify), line->telszam,
                                       k.data.locationId, k.data.address, k.data.name);
    // Only an answer exactly equal to kKsaOk counts as success. Any other text is shown in full
    // and logged.
    const bool ok = answer == QLatin1String(kKsaOk);
    if (ok)
        ctx.dialogs().message(QStringLiteral("KSA adatbázisba is feltöltve!"));
    else
        ctx.dialogs().stop(
            QStringLiteral("Nem sikerült a KSA szerverével kommunikálni! Szerver válasza: ") +
                answer,
            QStringLiteral("HIBAÜZENET:"));
    // Both outcomes are logged with the subscriber attached; the severity is "default" on success
    // and "error" otherwise.
    ESEMENYNAPLO(ctx, QLatin1String(kActivateModule),
                 line->telszam +
                     QStringLiteral(" telefonszám a KSA szerver-re feltöltve. Szerver válasza: ") +
                     answer,
                 line->subId, ok ? QStringLiteral("default") : QStringLiteral("error"));
    // Done even when the number database refused: the line is already active and the failure lives
    // on in the error event.
    return SwitchOutcome::Done;
}

SwitchOutcome DEAKTIVAL(Context &ctx, const QString &lineId) {
    // The question comes before the line is even loaded, so a "no" sends nothing and reads
    // nothing.
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli a telefonszámot ?")))
        return SwitchOutcome::Refused;
    const std::optional<PhoneLine> line = TELFELSETUP(ctx, lineId);
    if (!line) return SwitchOutcome::Refused;
    const OrderLine ol = orderLine(*line);
    if (NUMKOD(ctx, QStringLiteral("DEL"), ol, line->jelszo).failed())
        return SwitchOutcome::OrderFailed;
    // The subscriber record goes with the subscriber's last active line.
    if (otherActiveLines(ctx, line->subId, line->id) == 0 &&
        SERKOD(ctx, QStringLiteral("DEL"), line->ftlimit, ol).failed())
        return SwitchOutcome::OrderFailed;
    // A single blank is stored; active() trims it, so the line reads as inactive.
    if (!setStatus(ctx, *line, QStringLiteral(" "))) return SwitchOutcome::OrderFailed;

    const LineKsaLookup k = lineKsaData(ctx, line->id);
    QString answer = SOAPKSAFUNC(ctx, QLatin1String(kKsaDelete), line->telszam, k.data.locationId,
                                 k.data.address, k.data.name);
    const bool ok = answer == QLatin1String(kKsaOk);
    // The success event carries an empty subscriber id, unlike the failure event below.
    if (ok) {
        ctx.dialogs().message(QStringLiteral("KSA adatbázisból is törölve!"));
        ESEMENYNAPLO(ctx, QLatin1String(kDeactivateModule),
                     line->telszam +
                         QStringLiteral(" telefonszám a KSA szerveren törölve. Szerver válasza: ") +
                         answer,
                     QString(), QStringLiteral("default"));
        return SwitchOutcome::Done;
    }
    ctx.dialogs().stop(QStringLiteral("Nem sikerült a KSA szerverével kommunikálni! Szólj a "
                                      "rendszergazdának! Szerver válasza: ") +
                           answer,
                       QStringLiteral("HIBAÜZENET:"));
    // The prefix is added after the dialog, so only the log sees it. For an answer "X" the logged
    // text ends "Szerver válasza: KSA szerver válasza: X".
    answer = QStringLiteral("KSA szerver válasza: ") + answer;
    // The number is still registered: an open alert, with the subscriber, until an
    // administrator repeats the withdrawal.
    ESEMENYNAPLO(
        ctx, QLatin1String(kDeactivateModule),
        line->telszam +
            QStringLiteral(" telefonszám a KSA szerveren NINCS törölve, a törlést meg kell "
                           "ismételni! Szerver válasza: ") +
            answer,
        line->subId, QStringLiteral("error"));
    // Still Done: the orders were queued and the status was cleared before the withdrawal was
    // tried.
    return SwitchOutcome::Done;
}

} // namespace ktv::telephone
