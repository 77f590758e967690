/*
 * Turns edits to a line's supplementary services, and a subscriber's company flag, into VAS orders
 * sent through VASKOD. VASKODVALT compares the ticked boxes and forwarding text with a
 * ServiceState built by serviceState from the loaded line. It first writes a changed forwarding
 * number to phones, then queues orders and updates the state only for orders that were queued.
 * TELCEGES reads the subscriber's tipus2 and all its lines and queues service 17 for each line in
 * id order.
 */
#include "telephone/phone_vas.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "telephone/exchange_orders.h"

#include <QRegularExpression>

namespace ktv::telephone {

ServiceState serviceState(const PhoneLine &line) {
    ServiceState s;
    s.subId = line.subId;
    s.lineId = line.id;
    s.telszam = line.telszam;
    s.flags = line.vas;
    s.forward = line.atiranyit.trimmed();
    return s;
}

std::optional<QString> forwardingNumber(const QString &text) {
    QString n = text;
    // Separators are removed before matching, so "+36 1/234-5678" becomes "+3612345678" and passes
    // the 3 to 15 digit check.
    n.remove(QRegularExpression(QStringLiteral("[ \\-/]")));
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9]{3,15}$"));
    // A text of blanks or separators only ends up empty and is accepted as "no target".
    if (n.isEmpty() || phone.match(n).hasMatch()) return n;
    return std::nullopt;
}

bool VASKODVALT(Context &ctx, ServiceState &state, const std::array<bool, kServiceCount> &ticked,
                const QString &forwardText) {
    const std::optional<QString> number = forwardingNumber(forwardText);
    if (!number) {
        ctx.dialogs().stop(QStringLiteral("Az átirányítás telefonszáma csak telefonszám lehet: "
                                          "számjegyek (3-15), elöl + jellel is!"),
                           QStringLiteral("Hiba"));
        return false;
    }
    const QString forward = *number;
    const bool forwardChanged = forward != state.forward;
    bool changed = forwardChanged;
    for (int i = 0; i < kServiceCount; ++i)
        changed = changed || ticked[size_t(i)] != state.flags[size_t(i)];
    // The number is stored before any order is sent, so it stays stored even if a later order
    // fails.
    if (forwardChanged) {
        Result r = SQL(ctx, sqlf(QStringLiteral("UPDATE phones SET atiranyit = %1 WHERE id = %2"),
                                 {sqlStr(forward), sqlInt(state.lineId.toLongLong())}));
        if (r.error()) {
            ctx.dialogs().stop(r.errorText());
            return false;
        }
        ctx.dialogs().message(QStringLiteral("Átirányítás telefonszáma megváltoztatva!"));
    }
    // changed already includes forwardChanged, so this only triggers when neither the number nor
    // any box differs.
    if (!changed) {
        ctx.dialogs().message(QStringLiteral("Nem történt változás"));
        return false;
    }
    const OrderLine line{state.subId, state.lineId, state.telszam, forward};
    for (int n = 1; n <= kServiceCount; ++n) {
        const bool on = ticked[size_t(n - 1)];
        // A ticked forwarding service whose target changed is sent again as INS, so the exchange
        // gets the new number even though the box stayed on.
        const bool resend = isForwardingService(n) && on && forwardChanged;
        if (on == state.flags[size_t(n - 1)] && !resend) continue;
        if (VASKOD(ctx, on ? QStringLiteral("INS") : QStringLiteral("DEL"), n, line).failed())
            return false;
        // Updated order by order: after a failure the state holds exactly the orders already
        // queued. The forwarding number is recorded only when every order succeeded.
        state.flags[size_t(n - 1)] = on;
    }
    state.forward = forward;
    ctx.dialogs().message(QStringLiteral("O.k.!"));
    return true;
}

int TELCEGES(Context &ctx, const QString &subId) {
    const qint64 id = subId.trimmed().toLongLong();
    Result sub = SQL(ctx, QStringLiteral("SELECT tipus2 FROM subs WHERE id = ") + sqlInt(id));
    Result lines = SQL(ctx, QStringLiteral("SELECT id, telszam, atiranyit FROM phones WHERE "
                                           "sub_id = ") +
                                sqlInt(id) + QStringLiteral(" ORDER BY id"));
    // Both queries run before the id check. An unparsable or non-positive id, or a query error,
    // returns 0 with nothing sent.
    if (sub.error() || lines.error() || id <= 0) return 0;
    const QString op = sub.row(1).str(QStringLiteral("tipus2")).startsWith(QLatin1String("nem"))
                           ? QStringLiteral("INS")
                           : QStringLiteral("DEL");
    int sent = 0;
    for (int i = 1; i <= lines.rowCount(); ++i) {
        const Row r = lines.row(i);
        const OrderLine line{QString::number(id), r.str(QStringLiteral("id")),
                             r.str(QStringLiteral("telszam")), r.str(QStringLiteral("atiranyit"))};
        // Stops at the first order that cannot be queued, so the count tells how many leading
        // lines got the order.
        if (VASKOD(ctx, op, kServiceCompany, line).failed()) break;
        ++sent;
    }
    return sent;
}

} // namespace ktv::telephone
