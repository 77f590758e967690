/*
 * Changes a line's one-off and fixed limits. Gross inputs are converted to whole-forint nets and
 * checked for zero, then confirmed with the user. The line must be active. A barred line is first
 * released at the exchange; next a SER UPD order carries the new one-off limit, and only then are
 * both nets stored on the phones row.
 */
#include "telephone/phone_limits.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "telephone/exchange_orders.h"
#include "telephone/phone_line.h"
#include "telephone/phone_settings.h"

namespace ktv::telephone {

bool LIMITVALT(Context &ctx, const QString &lineId, qint64 grossHot, qint64 grossFix) {
    const double vat = phoneSettings(ctx).vat;
    // The nets are computed before the checks. At 27% VAT a gross of 6350 gives roundDiv(63500000,
    // 12700) = 5000.
    const qint64 netHot = netLimitRounded(grossHot, vat);
    const qint64 netFix = netLimitRounded(grossFix, vat);
    // Only exactly zero is refused here; a negative amount passes on.
    if (grossHot == 0) {
        ctx.dialogs().message(QStringLiteral("Az ESETI limit összegét 0 Ft-ra állítottad!"));
        return false;
    }
    if (grossFix == 0) {
        ctx.dialogs().message(QStringLiteral("A FIX limit összegét 0 Ft-ra állítottad!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan változtatsz a limiten ?"))) return false;
    const std::optional<PhoneLine> line = TELFELSETUP(ctx, lineId);
    if (!line) return false;
    if (!line->active()) {
        ctx.dialogs().message(QStringLiteral("A telefonszám még nincs aktiválva"),
                              QStringLiteral("!"));
        return false;
    }
    // Decided on the nets. For 5000 and 3900: 5*3900 = 19500 < 4*5000 = 20000, so the extra
    // question is asked.
    if (limitsDiverge(netHot, netFix) &&
        !ctx.dialogs().ask(QStringLiteral("Valóban megváltoztatod a LIMIT értékeket a megadottra?"),
                           QStringLiteral("A két limit >20%-kal eltér")))
        return false;

    const OrderLine ol{line->subId, line->id, line->telszam, line->atiranyit};
    // A barred line first gets its CB-ALL service withdrawn.
    if (line->barred()) {
        if (VASKOD(ctx, QStringLiteral("DEL"), kServiceBarAll, ol).failed()) return false;
        // The exchange's limit entries and the line's limit marks are cleared only when
        // exchangeLive says so. The exchange stores the number with "36" in front, so "12345678"
        // is matched as "3612345678".
        if (exchangeLive(ctx)) {
            Result h = SQL(ctx, QStringLiteral("DELETE FROM ") +
                                    netphoneTable(ctx, QStringLiteral("hotlimit")) +
                                    QStringLiteral(" WHERE phone_num = ") +
                                    sqlStr(QStringLiteral("36") + line->telszam));
            Result p = SQL(ctx, QStringLiteral("UPDATE phones SET limitstatus = '0', "
                                               "limitosszeg = NULL WHERE id = ") +
                                    sqlInt(line->id.toLongLong()));
            // Both statements have already run by the time this is checked; only the first error's
            // text is shown.
            if (h.error() || p.error()) {
                ctx.dialogs().stop(h.error() ? h.errorText() : p.errorText());
                return false;
            }
        }
    }
    // The exchange learns the new limit first; the line keeps its old limits when it cannot.
    if (SERKOD(ctx, QStringLiteral("UPD"), double(netHot), ol).failed()) return false;
    // Stores the rounded whole-forint nets. TELMENT stores unrounded nets in the same columns.
    Result w = SQL(ctx, sqlf(QStringLiteral("UPDATE phones SET ftlimit = %1, ftlimit_fix = %2 "
                                            "WHERE id = %3"),
                             {sqlInt(netHot), sqlInt(netFix), sqlInt(line->id.toLongLong())}));
    if (w.error()) {
        ctx.dialogs().stop(w.errorText());
        return false;
    }
    ctx.dialogs().message(QStringLiteral("Limit változtatás végrehajtva"), QStringLiteral("!"));
    return true;
}

} // namespace ktv::telephone
