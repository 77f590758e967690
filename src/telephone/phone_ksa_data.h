#pragma once
// What the number database is told about a line: its location's address and its
// subscriber's name, read for one line or for every active line.
#include "telephone/ksa_messages.h"

#include <QList>

namespace ktv::telephone {

struct LineKsaData {
    QString lineId, subId, locationId, telszam;
    KsaAddress address; // floor and door stay empty
    QString name;       // name and second name joined by a blank
};

// The line's data; found false when the line or its location is missing.
struct LineKsaLookup {
    bool found = false;
    LineKsaData data;
};
LineKsaLookup lineKsaData(Context &ctx, const QString &lineId);
// Every line with status 1, newest installation first. nullopt when the statement failed.
std::optional<QList<LineKsaData>> activeLinesKsaData(Context &ctx);

} // namespace ktv::telephone
