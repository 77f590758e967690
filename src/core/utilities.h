#pragma once
// Small shared operations: service locations of a subscriber, list sums, digit checks and
// the date-time texts of the web-service calls.
#include "core/context.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace ktv {

// HELYFELGYUJT: the subscriber's service locations, ids and addresses in the same order.
struct ServiceLocations {
    QStringList ids;       // provlocations.id as text
    QStringList addresses; // town + ", " + street + " " + house number
};
QString serviceLocationsStatement(const QString &subId);
// On a failed statement shows "DijFel Szolg hely SQL hiba: " + the error and logs out.
ServiceLocations HELYFELGYUJT(Context &ctx, const QString &subId);

// True for an id field that names nothing: blank or "0".
bool emptyId(const QString &id);

// How an editor of the selected subscriber's items (tariff items, devices) may open.
enum class SubscriberEditorStart { LoggedOut, NoSubscriber, Ready };
// Reads the selected subscriber's service locations into `locations`. LoggedOut when that
// failed (HELYFELGYUJT has said why) or no one is logged in; NoSubscriber when no subscriber
// is selected (the caller tells the clerk).
SubscriberEditorStart startSubscriberEditor(Context &ctx, bool subscriberSelected,
                                            ServiceLocations &locations);

// SUMT: the entries from position `first` to `last` (1-based, both included; last 0 = to
// the end). Positions outside the list count as nothing.
double SUMT(const QList<double> &list, int first = 1, int last = 0);
// The same over rows: adds element `column` (1-based) of each row, and element `column2` too
// when it is not 0.
double SUMT(const QList<QList<double>> &rows, int column, int column2 = 0, int first = 1,
            int last = 0);

// NUMERIKUS: true when every character is a digit 0-9 (an empty text too).
bool NUMERIKUS(const QString &text);

// TIMESTAMP: current UTC time plus `hourOffset` hours as yyyy-mm-ddThh:mm:ss.zzzZ.
QString TIMESTAMP(int hourOffset);
QString TIMESTAMP(int hourOffset, const QDateTime &nowUtc);
// XMLDATE: mode "S" gives the first day of the date's month at midnight, any other mode the
// last day of the month at noon, both as yyyy-mm-ddThh:mm:ssZ. Empty for an invalid date.
QString XMLDATE(const QDate &date, const QString &mode);

} // namespace ktv
