#pragma once
// SAVENEWBANKDEPOSITS: turns the working list into payments and stored states, and the close
// routine of the bank deposit window.
//
// Rows are written in blocks, each block one unit of work: the deposit rows are locked
// (SELECT ... FOR UPDATE) and a row is written only while its stored status and payment are
// still those it was loaded with. So two operators, or the window and ktv-batch, saving
// overlapping lists never post one deposit twice: the second finds the row processed and
// leaves it. A payment, its receipt number and its deposit row are written together or not
// at all; the locks are row locks and the writes touch the same rows, which also holds on a
// replicated cluster (the later unit fails at commit and is run again).
#include "payments/bank_worklist.h"

#include <functional>

namespace ktv::payments {

struct SaveOptions {
    int blockRows = 1000;
    // After each block: rows done and the number of rows.
    std::function<void(int done, int total)> progress;
};

struct SaveResult {
    bool ok = true;
    int posted = 0;      // payments written
    int alreadyPaid = 0; // found already paid ("already_payed")
    int stored = 0;      // states stored without a payment (payment, etc, pause, ugerror-)
    int skipped = 0;     // processed by someone else since the list was loaded
    QString error;
};

// The message of a failed save: the failure and what the blocks before it saved.
QString savedBeforeFailure(const SaveResult &r);

// The writing part of the save, without questions; the list is not changed.
SaveResult postWorkList(Context &ctx, const BankWorkList &list, const SaveOptions &options = {});

// SAVENEWBANKDEPOSITS: the busy check, the question, the writing with the progress bar and
// the notice, the reload of the list and the closing message. started is false when it was
// refused or declined.
struct SaveRun {
    bool started = false;
    SaveResult result;
};
// progress (rows done, rows) replaces the dialogs' progress bar when given.
SaveRun SAVENEWBANKDEPOSITS(Context &ctx, BankWorkList &list,
                            const std::function<void(int done, int total)> &progress = {});

// The close routine: refuses while busy; parks "unknown" rows imported more than 40 days ago
// (a failed parking is reported; the window still closes); offers to save hand-identified
// rows. True when the window may close.
bool ONCLICK_WINDOWCLOSE(Context &ctx, BankWorkList &list, const std::function<void()> &save = {});

} // namespace ktv::payments
