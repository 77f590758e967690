/*
 * Reads one subscriber's balance in a single query. Subqueries fetch the opening amount, the sum
 * of db*ft over invoice lines marked 'S' and the sum of ft over payments marked 'B'. Each sum
 * skips rows whose storno is 'F', and the server adds them into egyenleg. balanceLabels() turns
 * the figures into grouped texts and picks the caption by the sign of the balance.
 */
#include "ledger/balance.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <cmath>

namespace ktv::payments {

Balance EGYENLEG(Context &ctx, const QString &subId, const QDate &cutOff)
{
    Balance b;
    // The id goes into the statement as an integer literal. Text that does not parse becomes 0
    // through toLongLong().
    const QString id = sqlInt(subId.trimmed().toLongLong());
    // The same date condition is put into both sums but not into the opening amount.
    const QString dateCond =
        cutOff.isValid() ? QStringLiteral(" AND datum<=") + sqlDate(cutOff) : QString();
    // The balance itself is summed by the server in DECIMAL, so it is exact.
    Result r = SQL(ctx,
                   QStringLiteral("SELECT x.nyito, x.szamla, x.befiz, IFNULL(x.nyito, 0) + "
                                  "IFNULL(x.befiz, 0) - IFNULL(x.szamla, 0) AS egyenleg FROM ("
                                  "SELECT (SELECT nyitoft FROM subs WHERE id=%1) AS nyito, "
                                  "(SELECT SUM(db*ft) FROM invoices WHERE sub_id=%1 AND jel='S' "
                                  "AND IFNULL(storno,' ')<>'F'%2) AS szamla, "
                                  "(SELECT SUM(ft) FROM invoices WHERE sub_id=%1 AND jel='B' AND "
                                  "IFNULL(storno,' ')<>'F'%2) AS befiz) x")
                       .arg(id, dateCond));
    Row row = r.row(1);
    b.opening = row.num(QStringLiteral("nyito"));
    b.invoiced = row.num(QStringLiteral("szamla"));
    b.paid = row.num(QStringLiteral("befiz"));
    b.balance = row.num(QStringLiteral("egyenleg"));
    return b;
}

BalanceLabels balanceLabels(const Balance &b)
{
    BalanceLabels l;
    l.opening = groupedNumber(b.opening);
    l.invoiced = groupedNumber(b.invoiced);
    l.paid = groupedNumber(b.paid);
    // The caption carries the sign, so the amount is printed as a magnitude.
    l.amount = groupedNumber(std::fabs(b.balance));
    // A balance of exactly zero counts as overpayment and shows "Túlfizetés:".
    l.overpaid = b.balance >= 0;
    l.caption = l.overpaid ? QStringLiteral("Túlfizetés:") : QStringLiteral("Hátralék:");
    return l;
}

} // namespace ktv::payments
