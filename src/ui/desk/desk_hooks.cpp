/*
 * Fills DeskHooks with this build's windows and provides the code-list picking behind the pick
 * hook. ERTEKBE sends towns, streets and banks to the master-data pickers and every other kind to
 * listPick. listPick queries a code list, shows its texts through TOMBVAL and maps the chosen text
 * back to its id. defaultDeskHooks wraps the location, tariff and phone windows in lambdas of the
 * hook signatures. It then passes the same struct to setAccountHooks and setDigitalHooks before
 * returning it.
 */
#include "ui/desk/desk_hooks.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "desk/tariff_items.h"
#include "telephone/phone_pool.h"
#include "telephone/phone_vas.h"
#include "ui/core/list_pickers.h"
#include "ui/desk/tariff_window.h"
#include "ui/masterdata/location_window.h"
#include "ui/masterdata/pickers.h"
#include "ui/telephone/phone_line_window.h"
#include "ui/telephone/telephone_operations.h"
#include "ui/desk/desk_account_hooks.h"
#include "ui/digitaltv/digital_operations.h"

namespace ktv::ui {

std::optional<PickedValue> listPick(Context &ctx, const QString &kind, QWidget *parent,
                                    const QString &filter)
{
    QString q;
    // Every kind selects an id and a txt column, so the loop below reads any list the same way; an
    // unknown kind gives nullopt without a query. ERTEKBE handles "FALU", "UTCA" and "BANK"
    // itself, so these branches are reached only by direct calls.
    if (kind == QLatin1String("FALU"))
        q = QStringLiteral("SELECT id, CONCAT(IFNULL(irsz,''),' ',IFNULL(name,'')) AS txt "
                           "FROM cities ORDER BY name, irsz");
    else if (kind == QLatin1String("UTCA"))
        q = QStringLiteral("SELECT id, name AS txt FROM streets ORDER BY name");
    else if (kind == QLatin1String("BANK"))
        q = QStringLiteral("SELECT Id AS id, name AS txt FROM banks ORDER BY name");
    else if (kind == QLatin1String("CIKK"))
        q = QStringLiteral("SELECT id, nev AS txt FROM products") +
            (filter.isEmpty() ? QString()
                              : QStringLiteral(" WHERE csoport=") + sqlStr(filter)) +
            QStringLiteral(" ORDER BY nev");
    else
        return std::nullopt;
    Result r = SQL(ctx, q);
    // A failed query or an empty list gives nullopt without showing a pick list.
    if (r.error() || r.rowCount() == 0)
        return std::nullopt;
    QStringList texts, ids;
    // Rows are read from 1 to rowCount, and ids and texts stay parallel by index.
    for (int i = 1; i <= r.rowCount(); ++i) {
        ids << r.row(i).str(QStringLiteral("id"));
        texts << r.row(i).str(QStringLiteral("txt"));
    }
    const QString chosen = TOMBVAL(ctx, texts, QString(), parent);
    // The choice is mapped back by its text, so among entries with the same text the first one's
    // id is returned; an empty or unlisted answer counts as cancelled.
    const qsizetype at = texts.indexOf(chosen);
    if (chosen.isEmpty() || at < 0)
        return std::nullopt;
    return PickedValue{ids.at(at), chosen};
}

std::optional<PickedValue> ERTEKBE(Context &ctx, const QString &kind, QWidget *parent,
                                   const QString &filter)
{
    if (kind == QLatin1String("FALU")) {
        if (std::optional<TownPick> t = pickTown(ctx, parent))
            return PickedValue{t->id, t->postcode.trimmed() + QLatin1Char(' ') + t->name.trimmed()};
        return std::nullopt;
    }
    if (kind == QLatin1String("UTCA")) {
        if (std::optional<StreetPick> s = pickStreet(ctx, parent))
            return PickedValue{s->id, s->fullName.isEmpty() ? s->name : s->fullName};
        return std::nullopt;
    }
    if (kind == QLatin1String("BANK")) {
        if (std::optional<IdName> b = pickBank(ctx, parent))
            return PickedValue{b->id, b->name};
        return std::nullopt;
    }
    return listPick(ctx, kind, parent, filter);
}

DeskHooks defaultDeskHooks()
{
    DeskHooks h;
    h.pick = ERTEKBE;
    h.locationEditor = [](Context &ctx, QWidget *parent, const QString &id,
                          const QStringList &prefill) { HELYFEL(ctx, id, prefill, parent); };
    h.deleteLocation = [](Context &ctx, QWidget *, const QString &treeLine) {
        bool deleted = false;
        // HELYTOROL reports a deletion only through the callback, so the flag turns it into the
        // hook's bool.
        HELYTOROL(ctx, treeLine, [&deleted] { deleted = true; });
        return deleted;
    };
    h.tariffEditor = [](Context &ctx, QWidget *parent, const QString &mode, bool selected) {
        return DIJFEL(ctx, parent, mode, selected);
    };
    h.deleteTariff = [](Context &ctx, QWidget *, const QString &treeLine) {
        return desk::DIJTOROL(ctx, treeLine);
    };
    h.telCeges = [](Context &ctx, const QString &subId) { telephone::TELCEGES(ctx, subId); };
    h.phoneEditor = [](Context &ctx, QWidget *parent, const QString &mode, const QString &treeLine,
                       bool selected) { return TELFEL(ctx, parent, mode, treeLine, selected); };
    h.deletePhone = [](Context &ctx, QWidget *, const QString &treeLine) {
        return telephone::TELTOROL(ctx, treeLine);
    };
    h.itemisedBill = [](Context &ctx, QWidget *parent, const QString &treeLine) {
        TELSZLARESZLETEZ(ctx, parent, treeLine);
    };
    // The account and digital modules fill in their own hooks on the same struct before it is
    // returned.
    setAccountHooks(h);
    setDigitalHooks(h);
    return h;
}

} // namespace ktv::ui
