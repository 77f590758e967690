#pragma once
// The customer desk's subscriber list: the sixteen filters, the seven search fields, the
// limit, the search history and the invoice-number search.
#include "core/context.h"
#include "core/db_result.h"

#include <optional>

namespace ktv::desk {

// Captions of the sixteen filters, in their order (filter numbers are 1-based).
QStringList deskFilterCaptions();

struct DeskSearch {
    int filter = 1;
    QString state, id, name, city, street, hsz, kieg;
    int limit = 300;
};

struct DeskRow {
    QString status, id, name, city, street, hsz, kieg;
};

// The leading number of a house-number field (0 when it does not start with a digit), and
// whether the field must be shown red (the number differs from the text).
qint64 hszLeadingNumber(const QString &text);
bool hszIsRed(const QString &text);

// The list statement; nullopt when the list must not be refilled (limit 0, or the extra
// field is exactly "-").
std::optional<QString> deskQuery(const DeskSearch &s);

struct DeskFill {
    bool refilled = false; // false: leave the list as it is
    bool failed = false;   // the query failed: the message was shown and the user logged out
    QList<DeskRow> rows;
    // Exactly one row and an empty id field: select it and focus the list.
    bool selectSingle = false;
};
// PULTGRID_FILL without the window.
DeskFill PULTGRID_FILL(Context &ctx, const DeskSearch &s);
// The shown columns of the listed rows read by their subscriber ids alone, without search
// condition or order: the floor a fill cannot go below (the desk-search benchmark measures the
// fills against it).
QString deskRowsByIdQuery(const DeskSearch &s, const QList<DeskRow> &rows);

// History of viewed subscribers.
// Records a visit of subId for the logged-in user unless it is already the newest entry
// (frontId: the id of the drop-down's first entry).
void PARTHISTORYNEW(Context &ctx, const QString &frontId, const QString &subId);
// The user's 15 most recent subscribers as drop-down texts ("   12 - Név; Város, Utca 5").
QStringList COMBO_PARTHISTORY_FILLNEW(Context &ctx);
// The id at the front of a history entry.
QString historyEntryId(const QString &entry);

// Invoice-number search: the subscriber of the invoice, or nullopt (message shown) / "".
std::optional<QString> findInvoiceSubscriber(Context &ctx, const QString &invoiceNumber);

// True when an open alert exists (the main window's alert picture).
bool EVENTS_ALERT(Context &ctx);
// True when the subscriber has campaign rows ("Kampány feldolg!" enabled).
bool hasCampaignRows(Context &ctx, const QString &subId);
// Marks the subscriber's unprocessed campaign rows processed (2) after the question.
void ONCLICK_PULT_SETPROCESSEDFLAG(Context &ctx, const QString &subId);

} // namespace ktv::desk
