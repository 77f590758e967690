#pragma once
// Fault tickets (`events`): the report a clerk takes at the desk (HIBBEJMENT) and the
// technician's visit and repair (HIBBEJMENT2). The ticket's id is its work-sheet number.
#include "core/context.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace ktv::worksheets {

// True for a time typed as hh:mm (00:00 to 23:59); the masked fields let "99:99" through.
bool validClockTime(const QString &text);
// The current time as hh:mm, the proposal of every empty time field.
QString clockNow();

// The message for a ticket that was deleted meanwhile (by another clerk).
QString missingTicketText(const QString &id);

// What the entry window "HibaFel" edits.
struct TicketEntry {
    QString id;         // empty for a new ticket
    QString subId;      // the desk's current subscriber
    QString locationId; // provlocations.id
    QDate date;
    QString time; // hh:mm
    QString panasz, panaszkat;
    QString c1, c2, c3; // the fault description, at most 40 characters each
    QString felv, othon;
};
// The ticket's entry fields; nullopt when it no longer exists (or could not be read).
std::optional<TicketEntry> loadTicketEntry(Context &ctx, const QString &id);
// Why the entry cannot be saved ("" when it can): the time must be hh:mm, the date and the
// location given, the texts at most 40 characters.
QString entryProblem(const TicketEntry &e);
// HIBBEJMENT: inserts a new ticket or updates the one named by e.id. Returns the ticket's id,
// or "" when the statement failed or the ticket to correct no longer exists.
QString HIBBEJMENT(Context &ctx, const TicketEntry &e);

// What the repair window "HibaFel2" edits. An invalid date is stored as NULL: a ticket stays
// open until a repair date is saved.
struct TicketRepair {
    QDate visitDate;
    QString visitTime;
    QString remark; // the remark box: earlier remark lines and elharleir, one per line
    QString technician;
    QDate repairDate;
    QString repairTime;
    QString notifyMode; // c7: "Személyesen", "Telefonon" or "Email-ben"
    QDate notifyDate;
    QString notifyTime;
    bool justified = false;
};
// The notification modes of the repair window, in their order.
QStringList notifyModes();
// The remark box of a ticket: c4, c5, c6 and elharleir, each trimmed, the non-empty ones one
// per line (joined without a separator they ran into each other and were saved so).
QString mergeRemarks(const QString &c4, const QString &c5, const QString &c6,
                     const QString &elharleir);
// The repair fields as the window opens them; nullopt when the ticket no longer exists. Empty
// repair and notification times become the current time.
std::optional<TicketRepair> loadTicketRepair(Context &ctx, const QString &id);
// Why the repair cannot be saved ("" when it can): every time typed must be hh:mm.
QString repairProblem(const TicketRepair &r);
// LEVEL_UPDATE: the remark box with the six typed signal levels appended.
QString LEVEL_UPDATE(const QString &remark, const QStringList &levels);
// HIBBEJMENT2: writes the visit and repair; the old remark lines c4..c6 become empty (their
// text is in the remark box). False when the statement failed or the ticket no longer exists.
bool HIBBEJMENT2(Context &ctx, const QString &id, const TicketRepair &r);

// HIBATOROL: asks, then deletes the ticket (DELETE_RECORD, the label is the grid's date cell).
bool HIBATOROL(Context &ctx, const QString &id, const QString &label);

} // namespace ktv::worksheets
