#pragma once
// The arithmetic of the tax-authority audit export, exact in fillér (hundredths of a forint):
// net unit price = NETTO (gross unit price / (100 + rate) x 100), net value = quantity x net unit
// price, gross value = quantity x gross unit price (each rounded to two decimals, halves away
// from zero), VAT = gross - net.
#include <QList>
#include <QString>

namespace ktv::billing {

struct NavItem {
    QString name;           // cikk
    qint64 quantity = 0;    // db in thousandths
    QString unit;           // me
    int rate = 0;           // afa, whole percent
    qint64 grossUnit = 0;   // ft in fillér
};

struct NavItemAmounts {
    qint64 quantity = 0; // hundredths (the quantity rounded to two decimals)
    qint64 netUnit = 0, net = 0, vat = 0, gross = 0; // fillér
};
NavItemAmounts navItemAmounts(const NavItem &item);

struct NavRateTotal {
    int rate = 0;
    qint64 net = 0, vat = 0, gross = 0;
};
struct NavTotals {
    QList<NavRateTotal> rates; // in order of first appearance
    qint64 net = 0, vat = 0, gross = 0;
};
NavTotals navTotals(const QList<NavItem> &items);

// Hundredths as plain decimal text with a point and two decimals: 200000 -> "2000.00".
QString navDecimal(qint64 hundredths);
// A database DECIMAL of at most two (three) decimals, read as a double, back to hundredths
// (thousandths).
qint64 toHundredths(double v);
qint64 toThousandths(double v);

} // namespace ktv::billing
