#pragma once
// The itemised phone bill ("Részletes számla"): every call of one month of the line selected in
// the desk's service tree, read from the exchange's call-detail files (netphone.nfsg, type 5)
// and written as a spreadsheet with net and gross amounts and totals.
#include "core/context.h"

#include <QList>
#include <QStringList>

namespace ktv::telephone {

// DARABOL: the fields of a call line split at ";", padded with empty fields up to 4.
QStringList DARABOL(const QString &line);
// The period checks in order: "Hibás az időszak megadás", "Hibás az év", "Hibás a hónap";
// "" when the period passes.
QString periodError(const QString &period);
// Row 1 of the sheet: the number and the month after the period ("2014. 1." for 2013-12).
QString itemisedBillTitle(const QString &number, const QString &period);
// The calls of the number in the period's call-detail files, sorted by date and time (as
// text). error set when the files could not be read.
QList<QStringList> periodCalls(Context &ctx, const QString &number, const QString &period,
                               QString *error = nullptr);
// Writes the sheet: title, headings, one row per call, the net and gross totals.
bool writeItemisedBill(const QString &file, const QString &title, const QList<QStringList> &calls,
                       QString *error = nullptr);

// TELSZLARESZLETEZ: checks the tree line, asks the period, collects the calls and writes the
// spreadsheet into the working folder's "Export" folder. Returns the file ("" when nothing
// was written; the user has been told why).
QString TELSZLARESZLETEZ(Context &ctx, const QString &treeLine);

} // namespace ktv::telephone
