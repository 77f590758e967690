/*
 * TELTOROL detaches an inactive phone from its subscriber and location. The phones row itself is
 * kept with sub_id and provlocation_id set to 0, which TELMENT then treats as a free pool number.
 */
#include "telephone/phone_pool.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "subscribers/tree_key.h"
#include "telephone/phone_line.h"

namespace ktv::telephone {

bool TELTOROL(Context &ctx, const QString &treeLine) {
    const desk::TreeKey key = desk::treeKey(treeLine);
    // Only a "P" tree line with an id names a phone.
    if (key.letter != QLatin1Char('P') || key.id.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassszon telefont!"));
        return false;
    }
    const std::optional<PhoneLine> line = TELFELSETUP(ctx, key.id);
    if (!line) return false;
    // An active line must first be deactivated in the line window, so that its exchange orders and
    // number database entry are withdrawn.
    if (line->active()) {
        ctx.dialogs().message(QStringLiteral(
            "A telefonszám aktiválva van. A törlés előtt deaktiváld az interfészben!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli a [") + treeLine +
                           QStringLiteral("] telefont?? A telefon adatbázisban nem törlődik!")))
        return false;
    // Only the two links are zeroed. Status, number, password and dates stay on the row.
    Result r = SQL(ctx, QStringLiteral("UPDATE phones SET sub_id = 0, provlocation_id = 0 "
                                       "WHERE id = ") +
                            sqlInt(line->id.toLongLong()));
    if (r.error()) {
        ctx.dialogs().stop(r.errorText());
        return false;
    }
    return true;
}

} // namespace ktv::telephone
