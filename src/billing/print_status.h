#pragma once
// The print-status list of the billing window's print tab (GRID_FILL_PRN_SRC): the month's
// processed batches with their invoice and printed counters per delivery mode, the totals,
// the status line, the "X" marks that choose the batches to print, and the spreadsheet export
// (EXPORT_TO_EXCEL_SZLAPRINT).
#include "core/context.h"

#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace ktv::billing {

// The numeric columns of a row, in grid order after "Irsz.".
enum PrintStatusColumn {
    PsInvoices,                   // "Számlák": count_invoices
    PsPrinted,                    // "Ny.-va": the eleven printed counters together
    PsHeaders,                    // "SzlaFej": the batch's headers of type SZAMLA made by the run
    PsErrors,                     // "Hibás": count_invoice_errors
    PsModeFirst,                  // then per delivery mode: invoices, printed (nine pairs)
    PsCredits = PsModeFirst + 18, // "J.írt.Ny.": count_prn_jovairtak
    PsCorrections,                // "Cs.szl.lNy.": count_prn_csopszlazva
    PsCount
};

struct PrintStatusRow {
    qint64 id = 0;
    qint64 cityId = 0;
    bool marked = false; // to_print: "X"
    QString town;        // "JÓVÁÍRTAK" / "CSOP.SZLA.JAV." for the town-less batches
    QString irsz;
    std::array<qint64, PsCount> n{};
};

struct PrintStatus {
    QList<PrintStatusRow> rows;
    std::array<qint64, PsCount> totals{};
    // Invoices not printed yet: total "Számlák" minus total "Ny.-va".
    qint64 unprinted() const { return totals[PsInvoices] - totals[PsPrinted]; }
    // label_Job_Status and whether it is the warning (dark red) or the all-done text.
    QString statusText() const;
    bool statusIsWarning() const { return unprinted() > 0; }
};

// The grid's column titles.
QStringList printStatusHeaders();
// The export's column titles (A .. AC).
QStringList printStatusExportHeaders();

// The month's processed batches (status 1), by the town and postcode of their invoices.
std::optional<PrintStatus> printStatus(Context &ctx, int year, int month);
// The year and month of the batch processed last (the month just billed); none before the
// first run or when the query failed.
std::optional<std::pair<int, int>> lastBilledPeriod(Context &ctx);

// Double-click on a row: sets or clears its mark.
bool setPrintMark(Context &ctx, qint64 batchId, bool marked);
// "+": marks every listed batch.
bool markForPrint(Context &ctx, const QList<qint64> &batchIds);
// "--": clears the marks of every batch of every month.
bool clearPrintMarks(Context &ctx);
// Closing the window: "Még nyomtatandó számla: <n> darab!" ("" when nothing is left).
QString unprintedWarning(const PrintStatus &s);

// EXPORT_TO_EXCEL_SZLAPRINT: the list as an .xlsx file. false with *error when the file could
// not be written.
bool exportPrintStatus(const PrintStatus &s, const QString &file, QString *error = nullptr);

} // namespace ktv::billing
