#pragma once
// The desk's lower half without the windows: the data sheet and phone book, the service tree,
// the account lists, the event and fault-ticket lists, the ticket-system list and links, the
// scanned documents and the status change.
#include "core/context.h"
#include "subscribers/subscriber_record.h"
#include "subscribers/tree_key.h"

#include <optional>

namespace ktv::desk {

// ---- data sheet -------------------------------------------------------------------------
struct SheetData {
    SubscriberForm sub;
    QString irsz, city, street, hsz;
    bool found = false;
};
// The sheet of the current subscriber. With no current subscriber the user is warned and
// an empty sheet comes back (never another subscriber's data).
std::optional<SheetData> ADATLAP_FILL(Context &ctx);

struct PhoneBookRow {
    QString id;      // phones.id for own lines, phonebooks.id for contacts
    QString display; // two blanks + formatted number
    QString name;    // "* D.Net tel." for own lines
    QString date;    // "2018.06.11."
    QString note;
    QString full;    // "+36..." as stored
    bool ownLine = false;
};
QString ownLineMarker();
// "301234567" -> "30/123-456" (characters 1-2, 3-5, 6-8).
QString formatOwnNumber(const QString &telszam);
// Contact number display: "+36" 11 long -> "30/123-4567"... see the desk sheet rules.
QString formatContactNumber(const QString &phone);
QString pointDate(const QDate &d);
QList<PhoneBookRow> phoneBook(Context &ctx, const QString &subId);

// Splits a stored number into country (2), area (2) and the rest (15 at most).
struct PhoneParts {
    QString country, area, number;
};
PhoneParts splitPhone(const QString &full);
// The check of "Ment": "+", then at least 10 digits. Returns the message when refused.
QString phoneCheckMessage(const QString &full);
// Saves a contact number (insert when id is empty). false when refused (message shown).
bool savePhoneBookEntry(Context &ctx, const QString &subId, const QString &id,
                        const QString &country, const QString &area, const QString &number,
                        const QString &name);
bool deletePhoneBookEntry(Context &ctx, const QString &id);

// ---- service tree -----------------------------------------------------------------------
struct TreeNode {
    QString text;
    QList<TreeNode> children;
};
// The whole tree: the root "Szolgáltatási helyek" with one node per location.
TreeNode TREETOLT(Context &ctx, const QString &subId, bool showOld);
// Phone VAT percentage from ktv.ini [Telefon] Afa (0 when missing).
double phoneVat(const Context &ctx);
// One-off / fixed limit text with VAT: 5000 at 27 % -> "  6350 Ft," in 9 characters.
QString limitWithVat(double limit, double vat, const QString &suffix);

// ---- account ---------------------------------------------------------------------------
struct PaymentLine {
    QString date, biz, amount, note, created, id;
    bool spoiled = false;
};
struct InvoiceLine {
    QString date, biz, amount, printed, cheque;
    bool spoiled = false;
};
struct AccountData {
    QList<PaymentLine> payments;
    QList<InvoiceLine> invoices;
    bool inRecovery = false; // "Hátralékos" visible
};
AccountData FOLYOSZLA(Context &ctx, const QString &subId, bool archive);

// ---- event lists ------------------------------------------------------------------------
QList<QStringList> SYSTEMEVENTS(Context &ctx, const QString &subId);
QList<QStringList> USEREVENTS(Context &ctx, const QString &subId);

// ---- ticket system ----------------------------------------------------------------------
QList<QStringList> GRIDFILL_TICKETS(Context &ctx, const QString &subId);
// The operator's web server: ktv.ini [Web] Host (https://...); empty when not configured.
QString webHost(const Context &ctx);
QString ticketUrl(const Context &ctx, const QString &ticketId);
QString subscriberTicketsUrl(const Context &ctx, const QString &subId);
QString netAdminUrl(const Context &ctx, qint64 locationId);
// "- Kérem válasszon! -" then "000012 - Név Város, Utca 5" per location.
QStringList COMBOFILL_OPENTONETADMIN(Context &ctx, const QString &subId);

// ---- scanned documents ------------------------------------------------------------------
QString scannedFolder(const Context &ctx, const QString &subId);
QStringList GRIDFILL_SCANNEDPAGES(const Context &ctx, const QString &subId);

// ---- status -----------------------------------------------------------------------------
// Codes and captions of the status dialog, in order.
QStringList statusCodes();
QStringList statusCaptions();
void STATUSCSEREL(Context &ctx, const QString &subId, const QString &code);

} // namespace ktv::desk
