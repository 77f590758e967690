/*
 * Opens the code-list editors modally and turns what their "Kiválaszt" returned into typed
 * results. Most go through runList, a plain MasterListWindow built from editorFor, while the
 * public-space types and the products use their own windows. Each typed picker reads fixed
 * positions of the picked list, where QStringList::value gives an empty string for a missing
 * position.
 */
#include "ui/masterdata/pickers.h"

#include "ui/masterdata/bundle_window.h"
#include "ui/masterdata/master_list_window.h"
#include "ui/masterdata/products_window.h"
#include "ui/masterdata/public_space_types_window.h"

namespace ktv::ui {

using namespace ktv::masterdata;

namespace {

// Blocks until the window closes, then returns its picked values, which are empty unless
// "Kiválaszt" accepted it.
std::optional<QStringList> runList(Context &ctx, const QString &op, QWidget *parent)
{
    MasterListWindow w(ctx, editorFor(op), parent);
    w.exec();
    return w.picked();
}

} // namespace

std::optional<TownPick> pickTown(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("TELEPULES"), parent);
    if (!v)
        return std::nullopt;
    // The town's id, name and postcode are read from positions 0, 1 and 2 of the picked row.
    return TownPick{v->value(0), v->value(1), v->value(2)};
}

std::optional<IdName> pickPublicSpaceType(Context &ctx, QWidget *parent)
{
    PublicSpaceTypesWindow w(ctx, parent);
    w.exec();
    if (!w.picked())
        return std::nullopt;
    return IdName{w.picked()->value(0), w.picked()->value(1)};
}

std::optional<StreetPick> pickStreet(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("UTCA"), parent);
    if (!v)
        return std::nullopt;
    return StreetPick{v->value(0), v->value(1), v->value(2)};
}

std::optional<IdName> pickBank(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("BANK"), parent);
    if (!v)
        return std::nullopt;
    return IdName{v->value(0), v->value(1)};
}

std::optional<QStringList> pickProduct(Context &ctx, QWidget *parent, const QString &groupCode)
{
    ProductsWindow w(ctx, groupCode, parent);
    w.exec();
    return w.picked();
}

std::optional<QString> pickPhoneNumber(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("TELSZAM"), parent);
    if (!v)
        return std::nullopt;
    return v->value(0);
}

std::optional<IdName> pickDeviceType(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("BOX"), parent);
    if (!v)
        return std::nullopt;
    return IdName{v->value(0), v->value(1)};
}

std::optional<QString> pickDevice(Context &ctx, QWidget *parent)
{
    const auto v = runList(ctx, QStringLiteral("DIGITS"), parent);
    if (!v)
        return std::nullopt;
    return v->value(0);
}

// Maps a lookup name to its picker and narrows the result to an id and a display name: the town's
// name, or the street's full name rather than its public-space name. Any other name opens nothing
// and returns no value.
std::optional<IdName> pickForLookup(Context &ctx, const QString &lookup, QWidget *parent)
{
    if (lookup == QLatin1String("BOX"))
        return pickDeviceType(ctx, parent);
    if (lookup == QLatin1String("BANK"))
        return pickBank(ctx, parent);
    if (lookup == QLatin1String("TELEPULES")) {
        if (auto t = pickTown(ctx, parent))
            return IdName{t->id, t->name};
        return std::nullopt;
    }
    if (lookup == QLatin1String("UTCA")) {
        if (auto s = pickStreet(ctx, parent))
            return IdName{s->id, s->fullName};
        return std::nullopt;
    }
    return std::nullopt;
}

void AKCIORECEPT(Context &ctx, const QString &productId, const QString &productName,
                 QWidget *parent)
{
    BundleWindow w(ctx, productId, productName, parent);
    w.exec();
}

// From the menu the picker's result is discarded, so each window serves only as an editor.
void openMasterEditor(Context &ctx, const QString &op, QWidget *parent)
{
    if (op == QLatin1String("KOZT_TIPUS"))
        pickPublicSpaceType(ctx, parent);
    else if (op == QLatin1String("CIKK"))
        pickProduct(ctx, parent);
    else
        runList(ctx, op, parent);
}

} // namespace ktv::ui
