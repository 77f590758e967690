#pragma once
// Service locations of a subscriber: the form's data (HELYFEL), saving (HELYMENT) and
// deleting the location chosen in the desk's service tree (HELYTOROL).
#include "core/context.h"

namespace ktv::masterdata {

struct LocationForm {
    QString name;
    QString townId, townText;     // town text: postcode, a blank, the name
    QString streetId, streetText;
    QString hsz;
    QString oszlop;
};

// The prefilled values of HELYFEL in their documented order: name, town id, town text,
// street id, street text, house number, pole number.
LocationForm locationPrefill(const QStringList &values);
// HELYFEL's first check: a subscriber is selected at the desk, or a name or town was
// prefilled. Shows "Válaszd ki az ügyfelet!" (title "!") and returns false otherwise.
bool mayEditLocation(Context &ctx, const LocationForm &prefill);
// The stored location with its town and street.
LocationForm loadLocation(Context &ctx, const QString &id);
// "postcode name" as the form shows a town.
QString townText(const QString &postcode, const QString &name);

// HELYMENT: checks town, street and house number, then inserts (id "UJ") or updates the
// location for the current subscriber (AKTPARTID). true when saved.
bool HELYMENT(Context &ctx, const QString &id, const LocationForm &form);

// HELYTOROL: `treeLine` is the selected line of the desk's service tree ("H " + id in 10
// characters + text). Refuses other lines and locations that still have a tariff item or a
// phone number; asks, then deletes. true when the location was deleted.
bool HELYTOROL(Context &ctx, const QString &treeLine);

} // namespace ktv::masterdata
