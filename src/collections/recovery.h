#pragma once
// Debt recovery: the register of cases (`recuperations`) of former subscribers who left owing,
// the filters and orderings of its window, opening new cases, saving an operator's changes,
// removing the cases marked for deletion, the promotional discounts a debtor received, and the
// hand-over list for the collection agency.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace ktv::collections {

// The seven case states: stored value and selector label.
struct RecoveryStatus {
    QString value, label;
};
const QList<RecoveryStatus> &recoveryStatuses();
// The label of a stored value, or "" when it is none of the seven.
QString recoveryStatusLabel(const QString &value);
// The stored value of a selector label, or "" when it is none of the seven.
QString recoveryStatusValue(const QString &label);

// The labels of Combo_StatusFilter and Combo_OrderBy.
QStringList recoveryStatusFilters(); // "Összes", the seven, "Üres megj+Átad"
QStringList recoveryOrders();        // "s.ID szerint" ... "Dátum"

struct RecoveryFilter {
    QString subId, town, street, houseNumber;
    // The "Dátum" box: cases opened on a date that begins with the text ("2026.03" a month,
    // "2026.03.14" a day).
    QString date;
    QString status = QStringLiteral("Összes"); // a label of recoveryStatusFilters()
    int order = 0;                             // index into recoveryOrders()
};

// The grid's 22 columns, in the order of its headings.
QStringList recoveryColumnTitles();

struct RecoveryCase {
    qint64 id = 0, subId = 0;
    QDate date;
    QString name, postcode, town, address, phone;
    double principal = 0, balance = 0, discount = 0, devicePrice = 0, toRecover = 0,
           handlingCost = 0, interest = 0, recovered = 0;
    QString deviceType, deviceId, accessories, status, agencyRef, remark;
    bool deleted = false;
    // The grid's 22 cells (numbers without grouping, date as yyyy.mm.dd).
    QStringList cells() const;
    // labelCustomerDetails.
    QString customerDetails() const;
};

// RECUP_GRID_FILL's statement and rows. nullopt when the statement failed (reported).
QString recoveryStatement(const RecoveryFilter &f);
std::optional<QList<RecoveryCase>> RECUP_GRID_FILL(Context &ctx, const RecoveryFilter &f);
std::optional<RecoveryCase> loadRecoveryCase(Context &ctx, qint64 id);

// ONACTION_IMPORTNEWRECORDS without its question: opens a case for every former subscriber who
// owes and has no open case. One serialised unit of work, so two workstations importing at once
// open each case once. The number of cases opened; nullopt when the unit failed.
std::optional<int> importNewCases(Context &ctx);

// What the detail panel saves ("Ment").
struct RecoveryEdit {
    qint64 id = 0;
    QString discount, devicePrice, handlingCost, interest; // texts of the amount boxes
    QString deviceType, deviceId, accessories, agencyRef, remark;
    QString statusLabel; // the label chosen in Combo_SetStatus ("" for none)
};
// An amount box as whole forints: digits with an optional sign and blanks between digit
// groups; an empty box is 0. nullopt for anything else ("1,5", "12abc").
std::optional<qint64> wholeForints(const QString &text);
// ONACTION_SAVERECUPERATIONRECORD: checks the amounts and the status (one message for the first
// failed check, nothing written), updates the case ("Törölni" marks it deleted, any other
// status clears the mark) and reads it back with the amounts the database computes.
std::optional<RecoveryCase> ONACTION_SAVERECUPERATIONRECORD(Context &ctx, const RecoveryEdit &e);

// "Jelöltek törlése" without its question: deletes every case marked for deletion; the number
// deleted, nullopt on failure.
std::optional<int> deleteMarkedCases(Context &ctx);

// One line of the discount browser.
struct DiscountLine {
    QDate date;
    QString number, item;
    double quantity = 0, amount = 0;
};
// FILLGRID_RECUPAKCIOSKEDVEZMENYEK: the subscriber's promotional discount lines, the closed
// years first; a line once for every group-8 tariff item it falls into. Empty for id 0.
std::optional<QList<DiscountLine>> FILLGRID_RECUPAKCIOSKEDVEZMENYEK(Context &ctx, qint64 subId);
// "Totál": the sum of quantity x amount.
double discountTotal(const QList<DiscountLine> &lines);
// From row `from` (0-based) to the last: the sum of quantity x whole-forint amount, and a count
// that adds the quantity of the first row of each run of rows with the same date.
struct DiscountTail {
    double sum = 0, count = 0;
};
DiscountTail discountTail(const QList<DiscountLine> &lines, int from);

// The hand-over list for the collection agency: the shown cases with the grid's headings in
// the first row, as .xlsx. false with *error on failure.
bool writeRecoveryXlsx(const QList<RecoveryCase> &cases, const QString &file,
                       QString *error = nullptr);

} // namespace ktv::collections
