#pragma once
// A subscriber's balance: opening amount + live payments - live invoice lines.
#include "core/context.h"

#include <QDate>

namespace ktv::payments {

struct Balance {
    double opening = 0;  // subs.nyitoft
    double invoiced = 0; // sum of db * ft of live invoice lines
    double paid = 0;     // sum of ft of live payments
    double balance = 0;  // opening + paid - invoiced; positive = overpayment
};

// With a valid cutOff only rows dated on or before it count (the opening amount always does).
Balance EGYENLEG(Context &ctx, const QString &subId, const QDate &cutOff = QDate());

// What the desk's balance frame shows.
struct BalanceLabels {
    QString opening, invoiced, paid, amount; // FTPIC pattern; amount is the absolute balance
    QString caption;                        // "Túlfizetés:" (blue) or "Hátralék:" (red)
    bool overpaid = true;
};
BalanceLabels balanceLabels(const Balance &b);

} // namespace ktv::payments
