#pragma once
// Billing batches (cities_for_invoices): the towns still to invoice for a month, picking and
// unpicking them, the pending and processed lists of the billing window, and the checks made
// before the window opens.
//
// A town has at most one batch per billing month (a unique key on year, month and town), so
// two workstations picking the same town get one batch between them.
#include "core/context.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace ktv::billing {

// The nine delivery-mode codes in counter order; the counter columns are count_inv_ and
// count_prn_ followed by the code in lower case.
const QStringList &deliveryModes();
// "Január" .. "December" (month 1..12), "" outside.
QString monthName(int month);
const QStringList &monthNames();
// SETVIDOSZAK: the period text preset for a billing month: the month's name.
QString SETVIDOSZAK(int month);
// FALUGYUJT: the distinct town names of `cities`, for the report windows' town filters.
QStringList FALUGYUJT(Context &ctx);

struct TownToBill {
    qint64 cityId = 0;
    QString name, irsz;
    int active = 0; // "Aktív": active subscribers
    int statusA = 0, statusM = 0, statusS = 0, statusL = 0;
};
// GRID_FILL_CITIESSRC: towns with an active subscriber and no batch at all for the month,
// whose name starts with `prefix` (when given), by name. nullopt when the query failed.
std::optional<QList<TownToBill>> townsToBill(Context &ctx, int year, int month,
                                             const QString &prefix = {});

struct BatchRow {
    qint64 id = 0;
    qint64 cityId = 0;
    QString town, irsz;
    int subscribers = 0; // count_subs
    int invoices = 0;    // count_invoices
    int errors = 0;      // count_invoice_errors
};
// GRID_FILL_CITIESSELECTED: the month's pending town batches (status 0), by town name.
std::optional<QList<BatchRow>> pendingBatches(Context &ctx, int year, int month);
// GRID_FILL_CITIESFINISH: the month's processed town batches (status 1, neither a credit nor
// a correction batch), by town name and postcode.
std::optional<QList<BatchRow>> finishedBatches(Context &ctx, int year, int month);

enum class PickOutcome {
    Picked,        // a new pending batch
    AlreadyPicked, // the town has a batch for the month already (perhaps picked elsewhere)
    NoSubscribers, // the town has no active subscriber
    Failed
};
// Picks a town for the month: a pending batch with the town's subscriber counts by status as
// they are now. *batchId gets the new batch's id.
PickOutcome pickTown(Context &ctx, qint64 cityId, int year, int month, qint64 *batchId = nullptr);
// "Összes település...": picks every town of townsToBill(prefix). Returns how many batches
// were made (-1 when a statement failed).
int pickAllTowns(Context &ctx, int year, int month, const QString &prefix = {});

enum class UnpickOutcome {
    Deleted,
    Running,     // a run is working on the batch
    HasInvoices, // an interrupted run left invoices in it: it must be run to its end
    Gone,        // no such pending batch (processed or deleted meanwhile)
    Failed
};
// Deletes a pending batch, unless a run works on it or has written invoices into it (the
// town would come back to the list and its subscribers could be invoiced twice).
UnpickOutcome unpickBatch(Context &ctx, qint64 batchId, int leaseSeconds);
// The message shown for a refused unpick ("" for Deleted).
QString unpickMessage(UnpickOutcome o);

struct OpeningCheck {
    bool failed = false;
    bool missingRates = false; // an active subscriber without a rate that is still valid
    int newSubscribers = 0;    // status "U"
};
// The checks before the billing window opens.
OpeningCheck billingOpeningCheck(Context &ctx);
// The message about subscribers without a valid rate.
QString missingRatesMessage();
// The question about new, not yet active subscribers.
QString newSubscribersQuestion(int count);

} // namespace ktv::billing
