#pragma once
// A billable line: the in-memory row an invoice line is written from and the invoice window
// shows, and the pure rules that make one from a tariff item, a telephone record or a bundle
// discount. No database here, so every amount rule is testable on its own.
#include <QList>
#include <QString>
#include <QStringList>

namespace ktv::billing {

struct BillableLine {
    QString locationId;  // 1 service location id
    QString productId;   // 2 product id ("11" for telephone traffic)
    QString name;        // 3 product name as printed
    qint64 quantity = 1000; // 4 quantity in thousandths
    qint64 price = 0;    // 5 gross unit price in fillér
    int vatRate = 0;     // 6 VAT rate in percent
    QString itj;         // 7 classification code
    QString unit;        // 8 unit of measure
    QString origin = QStringLiteral("N"); // 9 "N" fee/discount/manual, "T" telephone
    QString start;       // 10 start of the rate, yyyy.mm.dd (empty for other lines)
    QString end;         // 11 end of the rate, yyyy.mm.dd (empty for other lines)
    QString remark;      // 12 remark (empty when none)
    // The telephone records (nf_invoices ids) a telephone line bills; empty for other lines.
    // The desk invoice marks exactly these as invoiced.
    QList<qint64> phoneRecords;

    // quantity x gross unit price, exact, in 1/100000 forint (thousandths x fillér).
    qint64 gross() const { return quantity * price; }
    // The twelve fields as the window's grid shows them.
    QStringList fields() const;
    // The twelve fields; which records a telephone line came from is not part of what it is.
    bool operator==(const BillableLine &o) const
    {
        return locationId == o.locationId && productId == o.productId && name == o.name &&
               quantity == o.quantity && price == o.price && vatRate == o.vatRate &&
               itj == o.itj && unit == o.unit && origin == o.origin && start == o.start &&
               end == o.end && remark == o.remark;
    }
};

inline constexpr int kGrossScale = 5; // scale of BillableLine::gross()

// Price of a tariff item: its individual fee when not 0, otherwise the catalogue price.
qint64 feePrice(qint64 individualFee, qint64 cataloguePrice);
// VAT rate of a telephone record: its VAT key read from the second character ("A27" -> 27).
int vatRateFromKey(const QString &vatKey);
// Classification code of a telephone record without its "SZJ " prefix.
QString stripSzj(const QString &code);
// Quantity of a traffic record in thousandths: whole minutes of the seconds when the unit
// price is 0, otherwise net value / unit price (rounded to thousandths).
// seconds: scale 3, unitPrice: scale 4, net: scale 2.
qint64 trafficQuantity(qint64 seconds, qint64 unitPrice, qint64 net);
// Quantity (thousandths), gross unit price (fillér) and unit of a traffic record's line. With
// a unit price: trafficQuantity at the unit price's gross, in "Perc". Without a unit price
// but with a net charge (an exchange that gives only the total): one item ("Db") at the
// gross of the net charge, so a charged record is never billed at 0. Without either: the
// whole minutes at 0.
struct TrafficAmounts {
    qint64 quantity = 0;
    qint64 price = 0;
    QString unit;
};
TrafficAmounts trafficAmounts(qint64 seconds, qint64 unitPrice, qint64 net, int rate);
// The discount column chosen by the number of bundle components the location holds:
// 0 -> 0, 1 -> single, 2 -> duo, 3 or more -> trio.
qint64 discountAmount(int components, qint64 single, qint64 duo, qint64 trio);
// Telephone remark "(from-to)".
QString periodRemark(const QString &from, const QString &to);

// The desk invoice's order: by the text of location id followed by product id (stable).
void sortByLocationAndProduct(QList<BillableLine> &lines);

} // namespace ktv::billing
