#pragma once
// What the bank deposit window reads besides the working list: the daily totals of a month
// (GRIDFILL_CHECKBANKDEPOSITS), the archive of processed items (GRID_FILLARCHIVDEPOSITS), the
// customer and invoice-number searches and the selected customer's history.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace ktv::payments {

struct DayTotals {
    QString date;     // yyyy-mm-dd, or "Összesen" on the last row
    QString weekday;  // "Hétfő" ...
    QStringList sums; // Kerla, Mohács, Mecsek, Borota, B. TKSZ Ugiro, OTP, OTP Ugiro
    bool saturday = false;
    bool sunday = false;
};

struct MonthTotals {
    bool filled = false;   // false when the year or month is not usable
    QList<DayTotals> rows; // the days of the month and the "Összesen" row
    QString grandTotal;    // Label_SumMonth
};

// The year as typed (four characters, above 0) and the month 1..12.
MonthTotals GRIDFILL_CHECKBANKDEPOSITS(Context &ctx, const QString &year, int month);

struct ArchiveFilter {
    QString subId, name, city, street, house, depositId, amount;
    int statusEntry = 1; // 1 "Összes" ... 16
    QDate from, to;
    QString maxRows = QStringLiteral("300");
};

struct ArchiveList {
    bool ok = true;
    // #, ID, Ügyfél, Dátum, Összeg, Státusz, B#, Bank, Importálva, CSV Rekord, File neve
    QList<QStringList> rows;
    QString maxRows; // the box's text after the limit check ("1000" when it was above)
};

// The entries of Combo_ArhivStatus.
QStringList archiveStatusEntries();
// GRID_FILLARCHIVDEPOSITS; shows "Maximum 1000 rekord!" when more were asked for.
ArchiveList GRID_FILLARCHIVDEPOSITS(Context &ctx, const ArchiveFilter &filter);
// Label_ArchivCustomerDetail of a row: "HIBA: " + the answer text for a rejected direct-debit
// row, "" otherwise.
QString archiveRejectionText(const QString &status);

// "Rekord megújítása": a parked deposit becomes "new" again. False when it is no longer
// parked (or the statement failed).
bool renewParkedDeposit(Context &ctx, const QString &depositId);

struct CustomerHit {
    QString id;
    QString text; // [aktiv] name, name2; town, street house
};
struct CustomerSearch {
    QString id, name, city, street, house;
    bool isEmpty() const;
};
// At most 20 subscribers ordered by name, town and street; none when every box is empty.
QList<CustomerHit> searchCustomers(Context &ctx, const CustomerSearch &s);
// The customer of an invoice number (at least 6 characters), from the archive when asked.
QList<CustomerHit> searchByInvoiceNumber(Context &ctx, const QString &number, bool archive);

struct HistoryLine {
    QString date, number, amount, note;
};
// Payments grouped by receipt, newest first (at most 30 from the archive).
QList<HistoryLine> customerPayments(Context &ctx, const QString &subId, bool archive);
// The last ten invoices grouped by number, newest first.
QList<HistoryLine> customerInvoices(Context &ctx, const QString &subId, bool archive);

} // namespace ktv::payments
