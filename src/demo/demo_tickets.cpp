// Demo data: fault tickets of the locations.
#include "demo/demo_builder.h"

namespace ktv::demo {

// Writes a ticket for a small random share of locations, dated up to 90 days back, and returns the
// result of the single flush.
bool DemoBuilder::insertFaultTickets()
{
    Inserter ev(
        c_, QStringLiteral("events"),
        QStringLiteral("sub_id, provlocation_id, product_id, datum, ora, panasz, panaszkat, "
                       "hibaleir, c1, c2, c3, felv, othon, kiszal, kiszalora, szerelo, "
                       "elhar, elharora, elharleir, c7, ertdat, ertora, jogos"),
        &err_);
    static const char *const faults[] = {"Nincs kép",      "Szemcsés kép", "Nincs internet",
                                         "Lassú internet", "Nincs vonal",  "Recseg a telefon"};
    for (const Loc &l : locs_) {
        if (!rnd_.chance(4))
            continue;
        const QDate d = today_.addDays(-rnd_.between(0, 90));
        // Only tickets dated before today can be closed. A closed ticket has its visit, fix and
        // check on the next day; an open one keeps elhar NULL, which the desk's open-ticket list
        // tests.
        const bool done = rnd_.chance(65) && d < today_;
        const char *fault = pick(faults);
        // The time is zero-padded, e.g. hour 9 and minute 5 give 09:05.
        const QString time = QStringLiteral("%1:%2")
                                 .arg(rnd_.between(8, 17), 2, 10, QLatin1Char('0'))
                                 .arg(rnd_.below(60), 2, 10, QLatin1Char('0'));
        const QString null = QStringLiteral("NULL");
        // product_id 0 ties the ticket to no product. The fault text fills the complaint column
        // and both description columns.
        ev.add({I(l.sub),
                I(l.id),
                I(0),
                D(d),
                S(time),
                S(fault),
                S(rnd_.chance(20) ? "Minőségi" : "Műszaki"),
                S(fault),
                S(fault),
                S(""),
                S(""),
                S("ügyfélszolgálat"),
                S("délután"),
                done ? D(d.addDays(1)) : null,
                done ? S("10:00") : S(""),
                done ? S("Bodnár Gábor") : S(""),
                done ? D(d.addDays(1)) : null,
                done ? S("11:30") : S(""),
                done ? S("Csatlakozó cserélve, jelszint rendben.") : S(""),
                done ? S("Telefonon") : S(""),
                done ? D(d.addDays(1)) : null,
                done ? S("12:00") : S(""),
                done ? S(rnd_.chance(70) ? "I" : "N") : S("")});
    }
    return ev.flush();
}

} // namespace ktv::demo
