#pragma once
// Alerts: events whose type is neither "default" nor "hidden". An alert is open while both
// its closing time and closing user are empty.
#include "core/context.h"

#include <QList>
#include <optional>

namespace ktv {

// One row of the alert window's grid, as displayed.
struct EventAlertRow {
    QString id, subId, name, address, date, modul, msg, user, type, resolved, resolver;
    bool solved() const { return !resolved.isEmpty(); }
};

QString eventAlertsStatement(bool showSolved);
// GRIDFILL_EVENTALERTS' data: newest first; nullopt when the statement failed.
std::optional<QList<EventAlertRow>> eventAlertRows(Context &ctx, bool showSolved);
// Closing an alert: the server's time and the user's name on the event's row.
QString closeAlertStatement(qint64 id, const QString &resolver);
bool closeAlert(Context &ctx, qint64 id);
// The question asked before closing.
QString closeAlertQuestion(const QString &msg);
// True while at least one open alert exists (the main window's indicator).
bool openAlertExists(Context &ctx);

// Closes open alerts that repeat a newer open alert of the same source, message, subscriber
// and type: the newest stays open, the copies are closed in the user's name. Returns the
// number closed, -1 when the statement failed. Used by "Próbálja automatikusan megoldani"
// and the "SYSTEM_LOG duplikáció jel beállíltása" menu item.
QString closeDuplicateAlertsStatement(const QString &resolver);
int closeDuplicateAlerts(Context &ctx);

} // namespace ktv
