#pragma once
// The monthly PDF archive (CREATEMONTHLYPDF, GENERATEMONTHLYPDF): every invoice of a month,
// one PDF file per town in PDF_SZAMLAK/<year>/<month>/, drawn as printed invoices without
// cheques. Towns are written in parallel on connections of their own. Each file is written
// under a temporary name and renamed when complete, and a file that already holds exactly the
// town's invoices of the month is not written again, so a run that was stopped goes on where
// it stopped.
#include "core/context.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace ktv::billing {

struct MonthlyTown {
    QString town;
    QStringList numbers; // the town's invoice numbers of the month, in number order
};

// The month's towns (names of the invoice lines, in name order) with their invoice numbers,
// from the live ledger and the archive of closed years. nullopt when a statement failed.
std::optional<QList<MonthlyTown>> monthlyTowns(Context &ctx, int year, int month);

// PDF_SZAMLAK/<year>/<month> below the working folder, and a town's file name in it.
QString monthlyPdfFolder(Context &ctx, int year, int month);
QString monthlyPdfFileName(int year, int month, const QString &town);

struct MonthlyPdfOptions {
    QStringList towns;  // only these towns (by name); empty for all
    int workers = 0;    // parallel connections; 0: one per processor core
    bool force = false; // write complete files again
    QString author;     // the document author (the user's login name)
    QDateTime now = QDateTime::currentDateTime();
};

struct MonthlyPdfProgress {
    int townsDone = 0, towns = 0;
    qint64 invoicesDone = 0, invoices = 0;
    QString town; // the town started last
};

struct MonthlyTownResult {
    QString town, file;
    int invoices = 0;
    bool skipped = false; // the complete file was already there
    QString error;        // empty when written (or skipped)
};

struct MonthlyPdfResult {
    bool ok = false;     // every town written or skipped
    QString error;       // why nothing could start
    qint64 invoices = 0; // invoices in the month's files (written now or before)
    qint64 written = 0;  // invoices drawn by this run
    QList<MonthlyTownResult> towns;
};

// Writes the month's files. `progress` is called on the calling thread while the workers run.
MonthlyPdfResult
writeMonthlyPdf(Context &ctx, int year, int month, const MonthlyPdfOptions &o,
                const std::function<void(const MonthlyPdfProgress &)> &progress = {});

// The month the window offers first: the previous one (December of the previous year in
// January).
std::pair<int, int> previousMonth(const QDate &today);

// GENERATEMONTHLYPDF: the window's button. Asks, writes the files with the wait text and the
// progress (the window's bar when `bar` is given, else the dialogs' one), and reports
// "<count> db számla került PDF állományba.". nullopt when the user said no.
std::optional<MonthlyPdfResult> GENERATEMONTHLYPDF(Context &ctx, int year, int month,
                                                   const std::function<void(int)> &bar = {});

} // namespace ktv::billing
