// Demo data: set-top boxes, smart cards, nodes and package authorizations.
#include "demo/demo_builder.h"

namespace ktv::demo {

// A set-top box and a smart card at the location, its node and the card's authorisation of
// each package (the HD base package and the extra one, when there is one).
void DemoBuilder::addDigitalDevices(ServiceRows &rows, const Sub &s, const Loc &l,
                                    const QDate &start, int extraPackage)
{
    const int box = ++digitId_;
    const int card = ++digitId_;
    const QDate bought = start.addDays(-rnd_.between(10, 200));
    rows.digits.add({I(box), I(rnd_.chance(60) ? 1 : 2),
                     S(QStringLiteral("STB%1").arg(box, 9, 10, QLatin1Char('0'))), S(mac()),
                     S(mac()), DT(start, "10:00:00"), DT(bought, "09:00:00"), I(l.id), I(s.id),
                     S("")});
    rows.digits.add({I(card), I(5), S(QStringLiteral("CX%1").arg(card, 10, 10, QLatin1Char('0'))),
                     S(""), S(""), DT(start, "10:05:00"), DT(bought, "09:00:00"), I(l.id), I(s.id),
                     S(QString::number(rnd_.between(1000, 9999)))});
    rows.nodes.add(
        {I(s.id), I(l.id), S(QStringLiteral("%1").arg(rnd_.next(), 16, 16, QLatin1Char('0')))});
    const bool authorised = s.status == u'A';
    for (int package : {16, extraPackage})
        if (package)
            rows.states.add(
                {I(l.id), I(card), I(package), DT(start, "10:10:00"), S(authorised ? "1" : "0")});
}


QString DemoBuilder::mac()
{
    QStringList p;
    p << QStringLiteral("00") << QStringLiteral("1A") << QStringLiteral("2B");
    for (int k = 0; k < 3; ++k)
        p << QStringLiteral("%1").arg(rnd_.below(256), 2, 16, QLatin1Char('0')).toUpper();
    return p.join(QLatin1Char(':'));
}

} // namespace ktv::demo
