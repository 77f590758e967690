/*
 * Writes Hungarian amount words group by group. The absolute value is cut to its nine lowest
 * digits and split into millions, thousands and units. group() spells each group from the units
 * and tens tables and appends its scale word. FTKI joins the non-empty groups with "-" on one
 * line. FTKICSEKK upper-cases the result and puts the units on a second line.
 */
#include "ledger/amount_in_words.h"

#include <QStringList>

namespace ktv::billing {

namespace {

const QStringList &units()
{
    static const QStringList u{QString(),           QStringLiteral("egy"),   QStringLiteral("kettő"),
                               QStringLiteral("három"), QStringLiteral("négy"), QStringLiteral("öt"),
                               QStringLiteral("hat"),  QStringLiteral("hét"),  QStringLiteral("nyolc"),
                               QStringLiteral("kilenc")};
    return u;
}

const QStringList &tens()
{
    // Entries 1 and 2 are the forms used before a units digit. A bare ten or twenty is spelled
    // separately in group().
    static const QStringList t{QString(),
                               QStringLiteral("tizen"),
                               QStringLiteral("huszon"),
                               QStringLiteral("harminc"),
                               QStringLiteral("negyven"),
                               QStringLiteral("ötven"),
                               QStringLiteral("hatvan"),
                               QStringLiteral("hetven"),
                               QStringLiteral("nyolcvan"),
                               QStringLiteral("kilencven")};
    return t;
}

QString group(int value, const QString &word)
{
    // A zero group yields neither digits nor scale word, so 1000000 has no "ezer" group.
    if (value == 0)
        return {};
    const int h = value / 100, t = value / 10 % 10, u = value % 10;
    QString s;
    if (h > 0)
        s += units().at(h) + QStringLiteral("száz");
    // For 110: h=1, t=1, u=0, which gives "egyszáz" followed by "tiz". For 15 the general branch
    // gives "tizen" followed by "öt".
    if (t == 1 && u == 0)
        s += QStringLiteral("tiz");
    else if (t == 2 && u == 0)
        s += QStringLiteral("husz");
    else {
        if (t > 0)
            s += tens().at(t);
        if (u > 0)
            s += units().at(u);
    }
    return s + word;
}

} // namespace

AmountWordGroups amountWordGroups(qint64 forints)
{
    // Only the nine lowest digits count (millions, thousands, units).
    const qint64 v = (forints < 0 ? -forints : forints) % 1000000000;
    // For 1234567 the groups are 1, 234 and 567. Exactly 1000000000 leaves v = 0, so every group
    // is empty.
    return {group(int(v / 1000000), QStringLiteral("millio")),
            group(int(v / 1000 % 1000), QStringLiteral("ezer")), group(int(v % 1000), QString())};
}

QString FTKI(qint64 forints)
{
    const AmountWordGroups g = amountWordGroups(forints);
    QString s = g.millions;
    if (!g.millions.isEmpty())
        s += QLatin1Char('-');
    s += g.thousands;
    if (!g.thousands.isEmpty())
        s += QLatin1Char('-');
    s += g.units;
    return s.trimmed();
}

QStringList FTKICSEKK(qint64 forints)
{
    const AmountWordGroups g = amountWordGroups(forints);
    QString first = g.millions;
    if (!g.millions.isEmpty())
        first += QLatin1Char('-');
    first += g.thousands;
    if (!g.thousands.isEmpty())
        first += QLatin1Char('-');
    return {first.toUpper(), g.units.toUpper()};
}

} // namespace ktv::billing
