// Demo data: tariff items of the locations, and devices and numbers in stock.
#include "demo/demo_builder.h"

namespace ktv::demo {

// Builds rows for five tables in one pass: the locations of each subscriber get their packages,
// phone lines and devices, then stock devices and free numbers are added. All five inserters are
// flushed together, and the row counts are copied into sum_ only after the flush succeeds, so a
// failure returns false and leaves the summary unchanged.
bool DemoBuilder::insertServices()
{
    // The values handed to each inserter's add elsewhere follow these column lists position by
    // position, e.g. thirteen values per rates row and twenty per phones row.
    ServiceRows rows{
        Inserter(c_, QStringLiteral("rates"),
                 QStringLiteral("id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
                                "huseg, huseg_lej, comment, state, modified"),
                 &err_),
        Inserter(c_, QStringLiteral("phones"),
                 QStringLiteral("id, telszam, szamhordoz, status, sub_id, provlocation_id, "
                                "beszerelve, kiszerelve, jelszo, atiranyit, elszamolva, ftlimit, "
                                "ftlimit_fix, limitosszeg, limitstatus, telkonyv, "
                                "netfone_package, vas1, vas2, vas3"),
                 &err_),
        Inserter(c_, QStringLiteral("digits"),
                 QStringLiteral("id, digit_type_id, serial, l_mac, d_mac, ch_date, buy_date, "
                                "provlocation_id, sub_id, pin"),
                 &err_),
        Inserter(c_, QStringLiteral("digit_nodes"),
                 QStringLiteral("sub_id, provlocation_id, nodehash"), &err_),
        Inserter(c_, QStringLiteral("digit_states"),
                 QStringLiteral("provlocation_id, digit_id, product_id, aktiv_date, state"), &err_),
    };
    // locsOfSub_ holds indexes into locs_, not location ids.
    for (const Sub &s : subs_)
        for (int li : locsOfSub_.value(s.id))
            addLocationServices(rows, s, locs_[size_t(li)]);
    // Stock is added last, so its device and phone ids continue after those given to the
    // subscribers' locations.
    addStock(rows);
    if (!flushAll({&rows.rates, &rows.phones, &rows.digits, &rows.nodes, &rows.states}))
        return false;
    sum_.rates = rows.rates.rows();
    sum_.phones = rows.phones.rows();
    sum_.devices = rows.digits.rows();
    return true;
}

// Television, internet and telephone packages of one location, an earlier package replaced
// by the current one for some, the bundle the held packages qualify for, and digital devices.
void DemoBuilder::addLocationServices(ServiceRows &rows, const Sub &s, const Loc &l)
{
    // Start lies a few days after the contract date; a subscriber with status U starts in the
    // future instead.
    QDate start = s.szerzdat.addDays(rnd_.between(0, 20));
    if (s.status == u'U')
        start = today_.addDays(rnd_.between(5, 30)); // not yet switched on
    // Status M ends at the subscriber's end date and the others run to open_. The 30-day fallback
    // keeps every rate's end after its start, e.g. for an M subscriber whose endDate precedes the
    // shifted start.
    QDate end = s.status == u'M' ? s.endDate : open_;
    if (end <= start)
        end = start.addDays(30);
    // Some switched-on locations older than 400 days get an earlier package (product 25 or 1)
    // ending on the change day, and the current packages start there. The 400-day floor keeps the
    // range valid: 500 days gives between(100, 440), so the change falls at least 60 days before
    // today.
    if (s.status != u'U' && rnd_.chance(25) && start.daysTo(today_) > 400) {
        const QDate change = start.addDays(rnd_.between(100, int(start.daysTo(today_)) - 60));
        addRate(rows, l, rnd_.chance(50) ? 25 : 1, start, change, false);
        start = change;
        if (end <= start)
            end = start.addDays(30);
    }
    // Chances are chained: internet is likelier without TV, telephone is likelier with internet,
    // and digital needs TV.
    const bool tv = rnd_.chance(82);
    const bool net = rnd_.chance(tv ? 45 : 80);
    const bool tel = rnd_.chance(net ? 25 : 8);
    const bool digital = tv && rnd_.chance(30);
    int tvProduct = 0, netProduct = 0, telProduct = 0;
    if (tv) {
        const int r = rnd_.below(100);
        tvProduct = r < 25 ? 1 : r < 80 ? 2 : 3;
        addRate(rows, l, tvProduct, start, end, false);
        if (rnd_.chance(5))
            addRate(rows, l, 4, start, end, false);
    }
    // A location with neither TV nor telephone still gets an internet product, so every location
    // holds at least one package.
    if (net || (!tv && !tel)) {
        const int r = rnd_.below(100);
        netProduct = r < 30 ? 5 : r < 70 ? 6 : r < 92 ? 7 : 8;
        addRate(rows, l, netProduct, start, end, false);
        if (rnd_.chance(30))
            addRate(rows, l, 15, start, end, false);
        // Product 9 goes only to subscribers whose tipus2 is not "lakossági".
        if (s.tipus2 != QLatin1String("lakossági") && rnd_.chance(30))
            addRate(rows, l, 9, start, end, false);
    }
    if (tel) {
        const int r = rnd_.below(100);
        telProduct = r < 50 ? 10 : r < 85 ? 12 : 13;
        addPhoneLine(rows, s, l, telProduct, start, end);
    }
    // At most one bundle per location because of the else chain: 22 needs TV 2, internet 6 and
    // phone 12; 21 needs TV 2 and internet 6; 23 needs internet 6 and phone 12 without TV. Bundles
    // pass loyalty, so addRate gives them a commitment.
    const bool comboTv = tvProduct == 2 && netProduct == 6;
    if (comboTv && telProduct == 12 && rnd_.chance(60))
        addRate(rows, l, 22, start, end, true);
    else if (comboTv && rnd_.chance(50))
        addRate(rows, l, 21, start, end, true);
    else if (!tv && netProduct == 6 && telProduct == 12 && rnd_.chance(60))
        addRate(rows, l, 23, start, end, true);
    if (digital) {
        addRate(rows, l, 16, start, end, false);
        // extra is 0 or 17 plus rnd_.below(4); the same value goes to addDigitalDevices.
        const int extra = rnd_.chance(40) ? 17 + rnd_.below(4) : 0;
        if (extra)
            addRate(rows, l, extra, start, end, false);
        addDigitalDevices(rows, s, l, start, extra);
    }
}

void DemoBuilder::addRate(ServiceRows &rows, const Loc &l, int product, const QDate &from,
                          const QDate &to, bool loyalty)
{
    Rate r;
    // The id is the rate's position in rates_ plus one, so rates_[id - 1] is this rate.
    r.id = int(rates_.size()) + 1;
    r.loc = l.id;
    r.product = product;
    r.db = 1;
    const ProductDef *p = products_.value(product);
    // A product with a positive price occasionally gets a custom price of 70 plus below(25)
    // percent of it, rounded, e.g. ft 3000 with 10 drawn gives 2400. Otherwise eft is 0 and the
    // comment column is NULL.
    r.eft = (p && p->ft > 0 && rnd_.chance(5)) ? std::round(p->ft * (70 + rnd_.below(25)) / 100.0)
                                               : 0.0;
    r.kezdete = from;
    r.lej = to;
    rates_.push_back(r);
    // Only loyalty rates carry 12 or 24 months; huseg_lej is the start plus those months, and NULL
    // without a commitment.
    const int huseg = loyalty ? (rnd_.chance(50) ? 12 : 24) : 0;
    rows.rates.add({I(r.id), I(l.id), I(l.sub), I(product), I(r.db), N(r.eft), D(from), D(to),
                    I(huseg), huseg ? D(from.addMonths(huseg)) : QStringLiteral("NULL"),
                    r.eft > 0 ? S("Egyedi ár megállapodás szerint") : QStringLiteral("NULL"),
                    QStringLiteral("NULL"), DT(from, "08:00:00")});
}


// Devices in stock and free numbers of the pool.
void DemoBuilder::addStock(ServiceRows &rows)
{
    // At least 10 rounds, otherwise one per 50 subscribers, e.g. 1200 subscribers gives 24. Each
    // round adds one device and one free number.
    for (int k = 0; k < std::max(10, opt_.subscribers / 50); ++k) {
        const int id = ++digitId_;
        // Type 3 is replaced by 5, so stock holds types 1, 2, 4 and 5.
        int type = 1 + rnd_.below(4);
        if (type == 3)
            type = 5; // cards rather than CAM modules in stock
        // The serial is a prefix by type plus the id zero-padded to nine digits, e.g. type 4 with
        // id 37 gives CM000000037. Type 5 gets no MACs but a four-digit pin; sub_id and
        // provlocation_id stay 0.
        rows.digits.add({I(id), I(type),
                         S(QStringLiteral("%1%2")
                               .arg(type == 5   ? "CX"
                                    : type == 4 ? "CM"
                                                : "STB")
                               .arg(id, 9, 10, QLatin1Char('0'))),
                         S(type == 5 ? QString() : mac()), S(type == 5 ? QString() : mac()),
                         S("0000-00-00 00:00:00"),
                         DT(today_.addDays(-rnd_.between(10, 300)), "09:00:00"), I(0), I(0),
                         S(type == 5 ? QString::number(rnd_.between(1000, 9999)) : QString())});
        // The number takes a random town's area code and goes through newNumber, so it never
        // repeats one already handed out.
        const QString number = newNumber(QString::fromUtf8(kCities[rnd_.below(kCityCount)].area));
        // Zero subscriber and location, NULL install dates and an empty status mark the number as
        // free.
        rows.phones.add({I(++phoneId_),
                         S(number),
                         S("N"),
                         S(""),
                         I(0),
                         I(0),
                         QStringLiteral("NULL"),
                         QStringLiteral("NULL"),
                         S(""),
                         S(""),
                         QStringLiteral("NULL"),
                         N(0),
                         N(0),
                         N(0),
                         S(""),
                         S("N"),
                         S(""),
                         S(""),
                         S(""),
                         S("")});
    }
}

} // namespace ktv::demo
