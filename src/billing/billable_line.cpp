/*
 * Implements the pure rules declared for billable lines. All amounts are scaled integers, and
 * rounding and scaling come from the helpers in ledger/amounts.h.
 */
#include "billing/billable_line.h"

#include "ledger/amounts.h"

#include <algorithm>

namespace ktv::billing {

QStringList BillableLine::fields() const
{
    return {locationId,
            productId,
            name,
            scaledText(quantity, kQuantityScale),
            scaledFixed(price, kMoneyScale, kMoneyScale),
            QString::number(vatRate),
            itj,
            unit,
            origin,
            start,
            end,
            remark};
}

qint64 feePrice(qint64 individualFee, qint64 cataloguePrice)
{
    return individualFee != 0 ? individualFee : cataloguePrice;
}

// "A27" -> trimmed, mid(1) = "27" -> 27. Text that is not a number gives 0.
int vatRateFromKey(const QString &vatKey)
{
    return vatKey.trimmed().mid(1).trimmed().toInt();
}

// Every occurrence of "SZJ " is removed, not only a leading one.
QString stripSzj(const QString &code)
{
    QString c = code;
    c.remove(QStringLiteral("SZJ "));
    return c.trimmed();
}

// Example without a unit price: 125500 (125.5 s) / 60000 truncates to 2, giving 2000. Example with
// one: net 1000 (10.00) at unit price 25000 (2.5000) gives 1000*100*1000/25000 = 4000. The 128-bit
// product avoids overflow.
qint64 trafficQuantity(qint64 seconds, qint64 unitPrice, qint64 net)
{
    if (unitPrice == 0) {
        // Whole minutes, truncated: seconds (thousandths) / 60000, back to thousandths.
        return truncDiv(seconds, 60 * 1000) * 1000;
    }
    // net (scale 2) / unit price (scale 4), to thousandths.
    return roundDiv(__int128(net) * 100 * 1000, unitPrice);
}

TrafficAmounts trafficAmounts(qint64 seconds, qint64 unitPrice, qint64 net, int rate)
{
    if (unitPrice == 0 && net != 0)
        return {1000, grossCentsFromNet(net, kMoneyScale, rate), QStringLiteral("Db")};
    return {trafficQuantity(seconds, unitPrice, net), grossCentsFromNet(unitPrice, 4, rate),
            QStringLiteral("Perc")};
}

qint64 discountAmount(int components, qint64 single, qint64 duo, qint64 trio)
{
    if (components <= 0)
        return 0;
    if (components == 1)
        return single;
    if (components == 2)
        return duo;
    return trio;
}

QString periodRemark(const QString &from, const QString &to)
{
    return QLatin1Char('(') + from + QLatin1Char('-') + to + QLatin1Char(')');
}

// The keys are compared as text, so "10" sorts before "9". Ties keep their input order.
void sortByLocationAndProduct(QList<BillableLine> &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const BillableLine &a, const BillableLine &b) {
        return a.locationId + a.productId < b.locationId + b.productId;
    });
}

} // namespace ktv::billing
