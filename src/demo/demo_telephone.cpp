// Demo data: phone lines, their numbers and telephone traffic.
#include "demo/demo_builder.h"

namespace ktv::demo {

// The telephone package and its line, with a number of the town's area.
void DemoBuilder::addPhoneLine(ServiceRows &rows, const Sub &s, const Loc &l, int product,
                               const QDate &start, const QDate &end)
{
    // The package rate comes first. l.city is 1-based into kCities.
    addRate(rows, l, product, start, end, false);
    const QString number = newNumber(QString::fromUtf8(kCities[l.city - 1].area));
    // The traffic methods below read phonesOfLoc_ to bill or queue calls for each number of the
    // location.
    phonesOfLoc_[l.id].append(number);
    // Only lines of subscribers that are neither M nor U get status 1; an M line also gets its end
    // as the removal date.
    const bool live = s.status != u'M' && s.status != u'U';
    // elszamolva is the last day of the previous month, e.g. a day in March gives the last day of
    // February. The package column reads the product's ext, so product must be present in
    // products_.
    rows.phones.add(
        {I(++phoneId_),
         S(number),
         S(rnd_.chance(10) ? "I" : "N"),
         S(live ? "1" : ""),
         I(s.id),
         I(l.id),
         D(start),
         s.status == u'M' ? D(end) : QStringLiteral("NULL"),
         S(QStringLiteral("%1").arg(rnd_.next() % 0xFFFFFFFFull, 8, 36, QLatin1Char('0')).left(8)),
         S(""),
         D(QDate(today_.year(), today_.month(), 1).addDays(-1)),
         N(5000),
         N(10000),
         N(0),
         S(""),
         S(rnd_.chance(30) ? "I" : "N"),
         S(products_.value(product)->ext),
         S("1"),
         S(rnd_.chance(30) ? "1" : ""),
         S("")});
}


// Appends a draw from 200000..999999 to the area code until the result is not in usedNumbers_,
// then records it, so each number handed out is distinct.
QString DemoBuilder::newNumber(const QString &area)
{
    for (;;) {
        QString n = area + QString::number(rnd_.between(200000, 999999));
        if (!usedNumbers_.contains(n)) {
            usedNumbers_.insert(n, 1);
            return n;
        }
    }
}

// Telephone traffic of the previous month, billed now: the charge records marked with the
// invoice's number and the whole minutes as invoice lines.
void DemoBuilder::addTrafficLines(InvoiceRows &rows, std::vector<Line> &lines, const Sub &s,
                                  const Loc &l, const BillingMonth &bm)
{
    // The entries of rl are indexes into rates_.
    const QList<int> rl = ratesOfLoc_.value(l.id);
    for (const QString &number : phonesOfLoc_.value(l.id)) {
        bool anyRate = false;
        // A number is billed only when the location has a rate in product group 4 that current()
        // accepts for the invoice date; one such rate is enough.
        for (int ri : rl)
            if (products_.value(rates_[size_t(ri)].product)->group == 4 &&
                current(rates_[size_t(ri)], bm.kelt))
                anyRate = true;
        if (!anyRate)
            continue;
        // The period is the month before bm.month, e.g. if bm.month is the 1st of March, from is
        // the 1st of February and to is the last day of February.
        const QDate from = bm.month.addMonths(-1), to = bm.month.addDays(-1);
        const QString period = QStringLiteral("(%1-%2)").arg(dottedDate(from), dottedDate(to));
        const int calls = rnd_.between(1, 3);
        for (int k = 0; k < calls; ++k) {
            // One to three calls are drawn; only the second one (k == 1) is mobile, at 19.9 a
            // minute instead of 4.5.
            const bool mobile = k == 1;
            const int seconds = rnd_.between(60, 6000);
            // The net charge uses fractional minutes, e.g. 150 s domestic gives 2.5 × 4.5 = 11.25.
            const double netto = round2(seconds / 60.0 * (mobile ? 19.9 : 4.5));
            const QString desc =
                mobile ? QStringLiteral("Mobil hívások") : QStringLiteral("Belföldi hívások");
            rows.charges.add({I(s.id), I(l.id), S(number), S(desc), N(seconds), N(0), N(netto),
                              S("A27"), S("SZJ 64.20.11"), D(from), D(to), S("FORG"),
                              S(products_.value(10)->ext), S("I"), I(invoiceNo_ + 1)});
            // Whole minutes at the gross per-minute price.
            const double minutes = std::floor(seconds / 60.0);
            // Calls under a minute keep their charge record but add no invoice line: 90 s gives
            // one minute, 59 s none.
            if (minutes <= 0)
                continue;
            // The gross price is the net per-minute price times 1.27 at VAT 27, e.g. a mobile call
            // gives 19.9 × 1.27 = 25.27.
            lines.push_back({l.id, 11, number + QLatin1Char(' ') + desc, minutes,
                             round2((mobile ? 19.9 : 4.5) * 1.27), 27, QStringLiteral("64.20.11"),
                             QStringLiteral("Perc"), QStringLiteral("T"), period});
        }
    }
}


// This month's telephone traffic is waiting for the next run.
void DemoBuilder::addPendingTraffic(InvoiceRows &rows)
{
    // Queues charges for the month before today's month, with NULL in the last two columns, for
    // every number of switched-on lines.
    const QDate thisMonth(today_.year(), today_.month(), 1);
    for (const Loc &l : locs_)
        for (const QString &number : phonesOfLoc_.value(l.id)) {
            // Subscriber ids are positions in subs_ plus one.
            const Sub &s = subs_[size_t(l.sub - 1)];
            if (s.status == u'M' || s.status == u'U')
                continue;
            const QDate from = thisMonth.addMonths(-1), to = thisMonth.addDays(-1);
            const int seconds = rnd_.between(30, 4000);
            // Seconds, the net price of a started minute and the net charge, as the exchange
            // gives them.
            const int minutes = (seconds + 59) / 60;
            // Each started minute is charged here, e.g. 61 s gives 2 × 4.5 = 9, unlike the
            // fractional net charge in addTrafficLines.
            rows.charges.add({I(s.id), I(l.id), S(number), S("Belföldi hívások"), N(seconds),
                              N(4.5), N(round2(minutes * 4.5)), S("A27"), S("SZJ 64.20.11"),
                              D(from), D(to), S("FORG"), S(products_.value(10)->ext),
                              QStringLiteral("NULL"), QStringLiteral("NULL")});
            // Occasionally a one-off switching fee of 1200 is added under its own code, KD.
            if (rnd_.chance(10))
                rows.charges.add({I(s.id), I(l.id), S(number), S("Kapcsolási díj"), N(1), N(1200),
                                  N(1200), S("A27"), S("61.10.11"), D(from), D(to), S("KD"),
                                  S(products_.value(10)->ext), QStringLiteral("NULL"),
                                  QStringLiteral("NULL")});
        }
}

} // namespace ktv::demo
