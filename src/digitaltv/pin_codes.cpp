/*
 * Lists a subscriber's smart cards for the PIN window and changes one card's PIN at the
 * middleware. PINKOD builds the PinCard list that pinLineText turns into line texts. pinButtonLine
 * maps a clicked button back to a 1-based line, which selects the PinCard passed to PINCSERE.
 * PINCSERE checks the new PIN, calls the middleware and judges its answer, and writes the PIN into
 * digits only after an accepted answer.
 */
#include "digitaltv/pin_codes.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_lookups.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"

#include <QRegularExpression>

namespace ktv::digitaltv {

// `failed` is optional. On a query error the list is returned empty before the "no device"
// message, so callers can tell an error from an empty list only through it.
QList<PinCard> PINKOD(Context &ctx, const QString &subId, bool *failed) {
    QList<PinCard> out;
    // One line per card, with the node HELYNODEID gives for its location.
    Result r = SQL(
        ctx,
        sqlf(QStringLiteral("SELECT digits.id, cities.name AS varos, streets.name AS utca, "
                            "provlocations.hsz, digits.serial, digit_nodes.nodehash, digits.pin "
                            "FROM digits "
                            "LEFT JOIN provlocations ON provlocations.id = digits.provlocation_id "
                            "LEFT JOIN cities ON cities.id = provlocations.city_id "
                            "LEFT JOIN streets ON streets.id = provlocations.street_id %3"
                            "WHERE digits.sub_id = %1 AND digits.digit_type_id = %2 "
                            "ORDER BY digits.id"),
             {sqlStr(subId.trimmed()), sqlInt(kSmartCardType),
              nodeRowJoin(QStringLiteral("digits.sub_id"),
                          QStringLiteral("digits.provlocation_id"))}));
    if (failed) *failed = r.error();
    if (r.error()) return out;
    // The default PIN is read once, before the loop, and fills in each card that has no stored
    // PIN.
    const QString defaultPin = middlewareSettings(ctx).defaultPin;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        PinCard c;
        c.digitId = row.str(QStringLiteral("id"));
        // Empty parts still get their blank: town "X", an empty street and number "5" give "X  5".
        c.address = QStringList{row.str(QStringLiteral("varos")), row.str(QStringLiteral("utca")),
                                row.str(QStringLiteral("hsz"))}
                        .join(QLatin1Char(' '));
        c.serial = row.str(QStringLiteral("serial"));
        c.node = row.str(QStringLiteral("nodehash"));
        c.pin = row.str(QStringLiteral("pin"));
        if (c.pin.isEmpty()) c.pin = defaultPin;
        out << c;
    }
    if (out.isEmpty())
        ctx.dialogs().message(QStringLiteral("Nincs eszköz, amin pin kódot lehetne állítani"));
    return out;
}

QString pinLineText(const PinCard &card) {
    return card.address + QLatin1Char(' ') + card.serial;
}

int pinButtonLine(const QString &buttonName) {
    // The number must start with 1-9, so "but0", "but01" and "but" give 0, and "but12" gives 12.
    static const QRegularExpression name(QStringLiteral("^but([1-9][0-9]*)$"));
    const QRegularExpressionMatch m = name.match(buttonName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool PINCSERE(Context &ctx, const PinCard &card, const QString &pin) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Blanks around the PIN are dropped before the check, so " 1234 " passes and "1234" is stored;
    // "12a4" and "12345" are refused.
    const QString p = pin.trimmed();
    if (!fourDigits.match(p).hasMatch()) {
        ctx.dialogs().stop(QStringLiteral("A pin kód négy számjegyből áll!"));
        return false;
    }
    // The card keeps its PIN until the middleware has taken the change: only then is it
    // stored, so the desk never shows a PIN the card does not have.
    const QString answer = SOAPFUNC(ctx, QStringLiteral("setPINForNode"), {card.node, card.serial});
    const AnswerVerdict v = judgeAnswer(answer, middlewareSettings(ctx).resultTag);
    if (!v.ok) {
        // The log entry is tied to the current subscriber from the context state, not to anything
        // in the card.
        const QString subId = ctx.st.AKTPARTID.trimmed();
        ESEMENYNAPLO(ctx, QStringLiteral("PinCsere"),
                     QStringLiteral("HFC-ERROR: #HFC-SetPIN-ERROR# SubID: ") + subId +
                         QStringLiteral(", NodeHASH: ") + card.node + QStringLiteral(", Serial: ") +
                         card.serial + QStringLiteral(", Hiba: ") + v.reason,
                     subId, QStringLiteral("error"));
        ctx.dialogs().stop(QStringLiteral("A PIN kód nem változott.\n") + middlewareFailureText(v) +
                               QStringLiteral("\nAz ügyfél eszközével nincs teendő; próbálja "
                                              "újra később, vagy szóljon a rendszergazdának."),
                           QStringLiteral("Hiba"));
        return false;
    }
    // Reached only after an accepted answer. A database error here leaves the middleware changed
    // but the stored PIN old, and the clerk is told that the middleware accepted the change.
    Result r = SQL(ctx, QStringLiteral("UPDATE digits SET pin = ") + sqlStr(p) +
                            QStringLiteral(" WHERE id = ") + sqlStr(card.digitId));
    if (r.error()) {
        ctx.dialogs().stop(
            QStringLiteral("A HFC elfogadta a PIN kód cseréjét, de a mentése nem sikerült: ") +
            r.errorText());
        return false;
    }
    ctx.dialogs().message(QStringLiteral("Kész"));
    return true;
}

} // namespace ktv::digitaltv
