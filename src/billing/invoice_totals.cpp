/*
 * Sums billable lines into InvoiceTotals with 128-bit integers: gross per VAT rate is brought to
 * one common denominator so that net and VAT content stay exact fractions until one final
 * rounding; the notice functions then read those totals for the desk window.
 */
#include "billing/invoice_totals.h"

#include "ledger/amounts.h"

#include <QMap>

namespace ktv::billing {

namespace {
// 10^5: BillableLine::gross() is in 1/100000 forint.
constexpr qint64 kGrossUnit = 100000;
} // namespace

double InvoiceTotals::vat() const { return double(vatNum) / double(vatDen); }

qint64 InvoiceTotals::vatWhole() const { return truncDiv(vatNum, vatDen); }

qint64 InvoiceTotals::vatCents() const { return roundDiv(vatNum * 100, vatDen); }

int InvoiceTotals::compareVat(qint64 forints) const
{
    // Compares without dividing: vatNum/vatDen against forints is the same as vatNum against
    // forints × vatDen, since vatDen is positive.
    const __int128 limit = __int128(forints) * vatDen;
    return vatNum < limit ? -1 : (vatNum > limit ? 1 : 0);
}

InvoiceTotals invoiceTotals(const QList<BillableLine> &lines)
{
    InvoiceTotals t;
    QMap<int, __int128> grossByRate;
    __int128 gross = 0;
    for (const BillableLine &l : lines) {
        t.quantity += l.quantity;
        gross += l.gross();
        grossByRate[l.vatRate] += l.gross();
    }
    // Gross is in 1/100000 forint; dividing by 1000 gives fillér, so 123456789 becomes 123457.
    t.gross = roundDiv(gross, kGrossUnit / 100);
    // One common denominator for every rate keeps the sums exact.
    __int128 den = 1;
    for (auto it = grossByRate.cbegin(); it != grossByRate.cend(); ++it)
        den *= std::max(1, 100 + it.key());
    __int128 netNum = 0, vatNum = 0;
    for (auto it = grossByRate.cbegin(); it != grossByRate.cend(); ++it) {
        const int base = std::max(1, 100 + it.key());
        // Each rate's gross is raised to the common denominator; net takes 100/base of it and VAT
        // (base - 100)/base. With one rate 27 and gross 127: den 127, net 12700/127 = 100, VAT
        // 127·27/127 = 27.
        const __int128 part = it.value() * (den / base);
        netNum += part * 100;
        vatNum += part * (base - 100);
    }
    // net = netNum / den (in 1/100000 forint).
    t.net = roundDiv(netNum, den * (kGrossUnit / 100));
    t.vatNum = vatNum;
    t.vatDen = den * kGrossUnit;
    return t;
}

VatNotice vatNotice(const InvoiceTotals &t)
{
    VatNotice n;
    // Over the limit only when the exact VAT content is strictly above 99999 forints.
    n.overLimit = t.compareVat(kDeskVatLimit) > 0;
    if (n.overLimit)
        n.text = QStringLiteral("Az ÁFA tartalom nagyobb mint 100 eFt. Változtass a számlán, hogy "
                                "100 eFt alá kerüljön!\nÁFA tartalom: ") +
                 QString::number(t.vatWhole()) + QStringLiteral(" Ft");
    else
        n.text = QStringLiteral("ÁFA tartalom: ") + scaledFixed(t.vatCents(), kMoneyScale, 2) +
                 QStringLiteral(" Ft");
    return n;
}

QString vatLimitSaveMessage(const InvoiceTotals &t)
{
    return QStringLiteral("Nem tudom a számlát menteni, mert az ÁFA tartalma több mint 100 eFt.\n"
                          "ÁFA tartalom: ") +
           QString::number(t.vatWhole()) +
           QStringLiteral(" Ft\n Kérem módosítsa a számla tartalmát.");
}

} // namespace ktv::billing
