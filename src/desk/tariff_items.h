#pragma once
// Tariff items (rates): what a subscriber pays for at a service location. The editor's data
// (DIJFEL), saving (DIJMENT) with the middleware authorization of a new digital package, and
// deleting the item chosen in the desk's service tree (DIJTOROL) with its deauthorization.
#include "core/utilities.h"

#include <QDate>

namespace ktv::desk {

struct TariffForm {
    QString locationId;  // T_Hely
    QString productId;   // T_Dij's hidden key
    QString productName; // T_Dij
    QString db;          // T_DijDb, quantity
    QString eft;         // T_DijFt, individual price (0: the product's price)
    QDate kezdete;       // T_DijKezd
    QDate husegLej;      // T_DijHuseg, end of the loyalty period
    QDate lej;           // T_DijLejar
    QString comment;     // T_DijMegjegyzes
};

// End date an open-ended item is given.
QDate openEndDate();
// The empty form: quantity 1, price 0, start and loyalty end today, end 2050.01.02.
TariffForm newTariffForm(const QDate &today);

struct TariffEditorData {
    bool open = false; // false: the editor does not open (the user has been told)
    bool isNew = true;
    ServiceLocations locations; // T_Hely's entries
    TariffForm form;
};
// DIJFEL(mode): mode "UJ" or the item's id. Collects the current subscriber's locations;
// without a selected subscriber shows "Válaszd ki az ügyfelet!" and does not open.
TariffEditorData DIJFEL(Context &ctx, const QString &mode, bool subscriberSelected);
// The stored item; found false when there is none.
TariffForm loadTariff(Context &ctx, const QString &id, bool *found = nullptr);

enum class TariffField { None, Location, Product, Quantity, End };
struct TariffSaveResult {
    bool saved = false;
    TariffField focus = TariffField::None; // the control to focus after a refused save
    int authorized = 0;                    // digital packages sent to the middleware
    int authorizationFailed = 0;           // of them refused or not answered
};
// DIJMENT(mode): checks location, product, quantity and that the end date is not before the
// start date (an item ending before it starts is never billed; one stop box for the first
// failure),
// then inserts (mode "UJ", for AKTPARTID; a subscriber in status "U" may be switched to "A")
// or updates the item. A new digital package is authorized at the middleware; when that
// fails the clerk is told (the item stays saved, the package is tried again later).
TariffSaveResult DIJMENT(Context &ctx, const QString &mode, const TariffForm &form);

// DIJTOROL with the selected line of the service tree: only "C" lines; asks, withdraws a
// digital package from every middleware node of its location, then deletes the item.
// true when deleted.
bool DIJTOROL(Context &ctx, const QString &treeLine);

} // namespace ktv::desk
