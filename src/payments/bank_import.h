#pragma once
// Import of statement files into bank_deposits (IMPORTCSVTOTABLE, ACTION_IMPORTCSV).
//
// A file is imported in one unit of work and moved to its archive only after the commit: a
// file whose import broke off stays waiting with nothing of it stored, and the next import
// takes it whole. Lines already imported (by MD5 of the line) are refused, so importing the
// same file again stores nothing. Imports of several workstations run one after the other:
// each import first writes the "BankImport" row of rendszer, which two units cannot both do
// at once (also not on a replicated cluster, where the second one fails at commit and is run
// again).
#include "payments/bank_files.h"

#include <functional>

namespace ktv::payments {

struct ImportOptions {
    int blockLines = 2000; // lines per block: one earlier-import and one transaction-id query
    int insertRows = 1000; // rows per INSERT
    QDateTime now;         // import time of the archive name; invalid: the current time
    // Called after every block inside the unit; false gives the import up as a crash would
    // (tests use it to break off an import midway).
    std::function<bool(int linesDone)> afterBlock;
};

enum class ImportStatus { Imported, OpenFailed, Failed, NoChannel };

struct FileImport {
    ImportStatus status = ImportStatus::Failed;
    int lines = 0;      // item lines read (after the header, not empty)
    int inserted = 0;   // rows stored
    int duplicates = 0; // lines imported before ("duplikáció")
    int refused = 0;    // too short ("empty") or transaction id imported before
    int repeats = 0;    // rows stored as a repeat within the file ("already_payed")
    QString archiveName;
    QString archivePath;
    bool archived = false; // moved to the archive after the commit
    QString error;
};

// IMPORTCSVTOTABLE: imports one listed file under the given channel display name. Shows
// "FILE NYITÁSI HIBA!" when the file cannot be opened and the reason when the unit failed.
FileImport IMPORTCSVTOTABLE(Context &ctx, const BankFile &file, const ImportOptions &options = {});

struct ImportRun {
    bool started = false;
    int files = 0;  // files imported
    int failed = 0; // files that could not be opened or stored
    int lines = 0;
    int inserted = 0;
};

// Imports every listed file whose name and channel are both set, in list order. progress is
// called after each file with its number (1-based), the number of files and the outcome.
using ImportProgress =
    std::function<void(int done, int total, const BankFile &, const FileImport &)>;
ImportRun importBankFiles(Context &ctx, const QList<BankFile> &files,
                          const ImportProgress &progress = {}, const ImportOptions &options = {});

// ACTION_IMPORTCSV: asks "Indulhat a CSV fileok importálása?", imports the listed files, runs
// the direct-debit authorisation import (applyAuthorisations: the direct-debit subsystem sits
// above this one) when *.FKI files wait and tells that the import has finished. started is
// false when the question was answered No.
ImportRun ACTION_IMPORTCSV(Context &ctx, const QList<BankFile> &files,
                           const std::function<void()> &applyAuthorisations,
                           const ImportProgress &progress = {});

} // namespace ktv::payments
