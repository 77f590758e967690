#pragma once
// DO_CREATEINVOICES: the monthly billing run over the pending town batches, and the
// correction invoices for a typed list of subscribers.
//
// A town batch is claimed by the run (billing/batch_claim.h) and its active subscribers that
// have no invoice in the batch yet are invoiced a group at a time. Each group is one unit of
// work: its telephone records are locked, its billable lines collected with one set-based
// statement per rule, its invoice numbers taken as one block, its headers, lines, telephone
// marks, balance states and the batch's counters written together. A run killed at any moment
// leaves whole groups only; run again, it claims the batch anew and goes on with the
// subscribers still without an invoice, so every subscriber gets exactly one invoice per
// batch and the counters end as an uninterrupted run leaves them.
#include "billing/billable_line.h"
#include "billing/invoice_totals.h"
#include "core/context.h"

#include <QDate>
#include <functional>

namespace ktv::billing {

// A VAT content of this many forints or more keeps a subscriber from being invoiced.
inline constexpr qint64 kRunVatLimit = 100000;

struct RunParams {
    QDate performance;  // VTelj
    QDate issue;        // VSzlaKelt
    QDate due;          // VFizHat
    int months = 1;     // VHo
    QString periodText; // Vidoszak
};

struct RunProgress {
    int batch = 0, batches = 0; // position of the current batch in the run (1-based)
    qint64 batchId = 0;
    QString town;
    int townSubscribers = 0; // the batch's subscriber count (count_subs)
    int done = 0, total = 0; // subscribers of the batch handled so far / to handle now
    qint64 invoices = 0;     // invoices made so far by the run
};

struct RunOptions {
    int groupSize = 500;   // subscribers per unit of work
    int leaseSeconds = 60; // a claim without a heartbeat for this long may be taken over
    std::function<void(const RunProgress &)> progress;
};

enum class BatchStatus {
    Closed,        // run to its end and closed by this run
    Busy,          // another run works on it: not touched
    AlreadyClosed, // processed before
    Gone,          // deleted meanwhile
    Failed         // stopped by an error; it stays pending and can be run again
};

struct BatchOutcome {
    qint64 batchId = 0;
    QString town;
    BatchStatus status = BatchStatus::Failed;
    int invoices = 0; // made by this run
    int failures = 0; // subscribers left without an invoice (VAT limit, database error)
    QString message;  // what the user is told about a batch not closed cleanly
};

struct RunResult {
    QList<BatchOutcome> batches;
    qint64 invoices = 0;
    // Every batch was closed by this run without a failed subscriber.
    bool ok() const;
    // The messages of the batches that were not closed cleanly.
    QStringList notes() const;
};

// The lines of a subscriber as the run writes them: each quantity times `months`.
QList<BillableLine> billedLines(const QList<BillableLine> &lines, int months);
// True when the VAT content keeps the subscriber from being invoiced by the run.
bool overRunVatLimit(const InvoiceTotals &t);

// DO_CREATEINVOICES without mode: the given town batches in order.
RunResult runTownBatches(Context &ctx, const QList<qint64> &batchIds, const RunParams &p,
                         const RunOptions &o = {});

// The subscriber ids of a typed list ("12,15, 33"): pieces that are not whole numbers are
// left out, as are repeats.
QList<qint64> parseIdList(const QString &typed);

struct CorrectionResult {
    bool ok = false; // the batch was written and closed
    qint64 batchId = 0;
    int invoices = 0;
    int failures = 0;
    QString error;
};
// DO_CREATEINVOICES "CsoportosJavitoSzamlak": a correction batch (dated `today`) with one
// invoice for every active subscriber of the list.
CorrectionResult runCorrectionInvoices(Context &ctx, const QString &typedIds, const RunParams &p,
                                       const QDate &today, const RunOptions &o = {});

// "Kész, <count> db számla készült!"
QString doneMessage(qint64 count);

} // namespace ktv::billing
