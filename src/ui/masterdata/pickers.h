#pragma once
// The code-list editors opened as pickers from other windows. Each returns what "Kiválaszt"
// chose; a picker closed any other way returns no value.
#include "core/context.h"

#include <QStringList>
#include <optional>

class QWidget;

namespace ktv::ui {

struct IdName {
    QString id;
    QString name;
};
struct TownPick {
    QString id;
    QString name;
    QString postcode;
};
struct StreetPick {
    QString id;
    QString name;     // public-space name
    QString fullName; // name and type, as stored in streets.name
};

// TELEPULES: {id, name, postcode}.
std::optional<TownPick> pickTown(Context &ctx, QWidget *parent);
// KOZT_TIPUS: {id, name} (double-click in "Választ").
std::optional<IdName> pickPublicSpaceType(Context &ctx, QWidget *parent);
// UTCA: {id, public-space name} (and the full name).
std::optional<StreetPick> pickStreet(Context &ctx, QWidget *parent);
// BANK: {id, name}.
std::optional<IdName> pickBank(Context &ctx, QWidget *parent);
// CIKK: the 13 cells of the chosen row. The group code ("KTV", "INT", "TEL", "AKC", "DIGI",
// "ALL") preselects the group filter; without one the user's saved filter is used.
std::optional<QStringList> pickProduct(Context &ctx, QWidget *parent,
                                       const QString &groupCode = {});
// TELSZAM: a free number.
std::optional<QString> pickPhoneNumber(Context &ctx, QWidget *parent);
// BOX: {id, name}.
std::optional<IdName> pickDeviceType(Context &ctx, QWidget *parent);
// DIGITS: the serial number.
std::optional<QString> pickDevice(Context &ctx, QWidget *parent);

// The pickers behind the forms' lookup buttons, by name ("BOX", "TELEPULES", "UTCA", "BANK").
std::optional<IdName> pickForLookup(Context &ctx, const QString &lookup, QWidget *parent);

// AKCIORECEPT: the bundle composition of a product.
void AKCIORECEPT(Context &ctx, const QString &productId, const QString &productName,
                 QWidget *parent);
// Opens an editor from the menu (TELEPULES, KOZT_TIPUS, UTCA, BANK, CIKK, TELSZAM, BOX, DIGITS).
void openMasterEditor(Context &ctx, const QString &op, QWidget *parent);

} // namespace ktv::ui
