// Demo data: subscribers and their service locations.
#include "demo/demo_builder.h"
#include "subscribers/subscriber_record.h"

namespace ktv::demo {

namespace {

const char *kFamily[] = {"Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss",
                         "Molnár", "Németh", "Farkas", "Balogh", "Papp", "Takács", "Juhász",
                         "Lakatos", "Mészáros", "Oláh", "Simon", "Rácz", "Fekete", "Szalai",
                         "Török", "Fehér", "Balázs", "Gál", "Kis", "Szűcs", "Kocsis", "Orsós",
                         "Pintér", "Fodor", "Szalai", "Sipos", "Magyar", "Lukács", "Gulyás",
                         "Biró", "Király", "Katona", "László", "Jakab", "Bogdán", "Sándor",
                         "Boros", "Fazekas", "Kelemen", "Antal", "Somogyi", "Orosz", "Vincze"};
const char *kMale[] = {"László", "István", "József", "János", "Zoltán", "Sándor", "Gábor",
                       "Ferenc", "Attila", "Péter", "Tamás", "Zsolt", "Tibor", "András",
                       "Csaba", "Imre", "Lajos", "György", "Balázs", "Róbert"};
const char *kFemale[] = {"Mária", "Erzsébet", "Katalin", "Ilona", "Éva", "Anna", "Zsuzsanna",
                         "Margit", "Judit", "Ágnes", "Andrea", "Erika", "Krisztina", "Irén",
                         "Eszter", "Mónika", "Edit", "Gabriella", "Szilvia", "Anikó"};
const char *kCompanyWords[] = {"Mecsek", "Dráva", "Duna", "Baranya", "Tettye", "Zengő",
                               "Pannon", "Villányi", "Szent Mór", "Harkányi"};
const char *kCompanyKinds[] = {"Kft.", "Bt.", "Zrt.", "Kft.", "Bt."};
const char *kCompanyTrades[] = {"Építőipari", "Kereskedelmi", "Szolgáltató", "Vendéglátó",
                                "Autójavító", "Mezőgazdasági", "Informatikai", "Fuvarozó"};

// The index order matters to makeSubscriber: 0 is a private person, 1 a sole trader, 2 a company
// and 3 an institution.
const char *kTipus[] = {"Magánszemély", "Egyéni vállalkozó", "Cég", "Intézmény"};
// makeSubscriber picks these with weights 45, 25, 20 and 10 percent.
const char *kFizmod[] = {"Csekk", "BANK", "Készpénz", "Átutalás"};
// Index 0 is the only choice for subscribers without an e-mail address.
const char *kKorlevel[] = {"Postai levél", "E-mail", "Nem kér levelet"};

} // namespace

// Every attribute is drawn from rnd_ in a fixed sequence, so adding, removing or reordering a draw
// changes every subscriber made after it.
Sub DemoBuilder::makeSubscriber(int id)
{
    Sub s;
    s.id = id;
    s.city = rnd_.below(kCityCount) + 1;
    // City ids are 1-based. The override sends about 35 percent of subscribers to city 1 on top of
    // its uniform share.
    if (rnd_.chance(35)) // the county seat is the biggest town
        s.city = 1;
    s.street = rnd_.below(kStreetCount) + 1;
    s.hazszam = QString::number(rnd_.between(1, 160));
    // About 15 percent get building (A to D), staircase, floor and door.
    if (rnd_.chance(15)) {
        s.epulet = QString(QChar(u'A' + rnd_.below(4)));
        s.lepcsohaz = QString::number(rnd_.between(1, 4));
        s.szint = QString::number(rnd_.between(0, 10));
        s.ajto = QString::number(rnd_.between(1, 12));
    }
    if (rnd_.chance(5))
        s.hrsz = QString::number(rnd_.between(100, 4999));
    // Stored as the subscriber editor would store it.
    s.hsz = desk::composedHouseNumber(s.hazszam, s.epulet, s.lepcsohaz, s.szint, s.ajto, s.hrsz);
    const int tipusRoll = rnd_.below(100);
    // Rolls 0–87 give a private person, 88–93 a sole trader, 94–97 a company and 98–99 an
    // institution.
    const int tipus = tipusRoll < 88 ? 0 : tipusRoll < 94 ? 1 : tipusRoll < 98 ? 2 : 3;
    s.tipus = QString::fromUtf8(kTipus[tipus]);
    // Only private persons are 'lakossági'. Sole traders still count as persons in subscriberRow
    // because they get name2.
    s.tipus2 = tipus == 0 ? QStringLiteral("lakossági") : QStringLiteral("nem lakossági");
    if (tipus >= 2) {
        s.name = QString::fromUtf8(pick(kCompanyWords)) + QLatin1Char(' ') +
                 QString::fromUtf8(pick(kCompanyTrades)) + QLatin1Char(' ') +
                 QString::fromUtf8(pick(kCompanyKinds));
        // The institution name replaces the company name after its draws were made, so the draw
        // sequence stays the same for both kinds.
        if (tipus == 3)
            s.name =
                QString::fromUtf8(kCities[s.city - 1].name) + QStringLiteral(" Általános Iskola");
        // The tax number looks like 12345678-2-02; for sole traders below it looks like
        // 6xxxxxxx-1-02.
        s.adoszam = QStringLiteral("%1-%2-02")
                        .arg(rnd_.between(10000000, 29999999))
                        .arg(rnd_.between(1, 2));
    } else {
        const bool male = rnd_.chance(50);
        s.name = QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                 QString::fromUtf8(male ? pick(kMale) : pick(kFemale));
        if (tipus == 1) {
            s.name2 = QStringLiteral("e.v.");
            s.adoszam = QStringLiteral("%1-1-02").arg(rnd_.between(60000000, 79999999));
        }
    }
    const int st = rnd_.below(100);
    // The status shares are A 85, S 4, M 6, L 2 and U 3 percent.
    s.status = st < 85 ? u'A' : st < 89 ? u'S' : st < 95 ? u'M' : st < 97 ? u'L' : u'U';
    // Contracts start 60 days to about nine years back. New (U) subscribers start within the last
    // 20 days, and only terminated (M) ones get an end date, 10 to 700 days back.
    s.szerzdat = today_.addDays(-rnd_.between(60, 365 * 9));
    if (s.status == u'U')
        s.szerzdat = today_.addDays(-rnd_.between(0, 20));
    if (s.status == u'M')
        s.endDate = today_.addDays(-rnd_.between(10, 700));
    const int fm = rnd_.below(100);
    s.fizmod = QString::fromUtf8(kFizmod[fm < 45 ? 0 : fm < 70 ? 1 : fm < 90 ? 2 : 3]);
    // Only BANK payers get a bank: id 1 (60 percent) or 6. Id 6 selects the OTP codes in
    // addPayment and the account prefix in subscriberRow.
    s.bankId = s.fizmod == QLatin1String("BANK") ? (rnd_.chance(60) ? 1 : 6) : 0;
    // Delivery defaults to the city's method. 12 percent switch to e-mail, and otherwise 20
    // percent of cheque payers get the yellow cheque that addPayment books as SCSEKK.
    s.kezb = QString::fromUtf8(kCities[s.city - 1].delivery);
    if (rnd_.chance(12))
        s.kezb = QStringLiteral("Email");
    else if (s.fizmod == QLatin1String("Csekk") && rnd_.chance(20))
        s.kezb = QStringLiteral("SargaCsekk");
    const int fs = rnd_.below(100);
    // Grades 1 to 5 come with weights 60, 20, 10, 6 and 4 percent and set the pay chance in
    // addPayment.
    s.fizStatus = QString::number(fs < 60 ? 1 : fs < 80 ? 2 : fs < 90 ? 3 : fs < 96 ? 4 : 5);
    // 70 percent start at zero. The rest get a multiple of 100 from -6000 to 3000.
    s.nyitoft = rnd_.chance(70) ? 0.0 : double(rnd_.between(-60, 30) * 100);
    return s;
}

// The row of `subs`; the personal details that nothing else refers to are drawn here.
QStringList DemoBuilder::subscriberRow(const Sub &s)
{
    // name2 is set only for sole traders, so this covers private persons and sole traders.
    const bool person = s.tipus2 == QLatin1String("lakossági") || !s.name2.isEmpty();
    const bool bank = s.bankId > 0;
    QString account;
    // The account is an 8-digit bank prefix, 8 random digits and 8 zeros, 24 digits in all.
    if (bank)
        account = QStringLiteral("%1%2%3")
                      .arg(s.bankId == 6 ? QStringLiteral("11773016") : QStringLiteral("50800008"))
                      .arg(rnd_.between(10000000, 99999999))
                      .arg(QStringLiteral("00000000"));
    // The address is made from the id. Without one, the circular letter below is always the postal
    // one.
    const QString mail =
        rnd_.chance(40) ? QStringLiteral("ugyfel%1@example.hu").arg(s.id) : QString();
    // The values follow the column list of insertSubscribers. The elements of a braced list are
    // evaluated left to right, so the rnd_ draws inside it happen in a fixed order. Bank payers
    // get a 20000 direct-debit limit starting on the contract date.
    return {I(s.id),
            S(s.name),
            S(s.name2),
            I(s.city),
            S(""),
            I(s.street),
            S(s.hazszam),
            S(s.epulet),
            S(s.lepcsohaz),
            S(s.szint),
            S(s.ajto),
            S(s.hrsz),
            S(s.hsz),
            S(s.tipus),
            S(s.tipus2),
            S(s.fizmod),
            person ? S(QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                       QString::fromUtf8(pick(kFemale)))
                   : S(""),
            person ? S(kCities[rnd_.below(kCityCount)].name) : S(""),
            person ? D(QDate(rnd_.between(1935, 2000), rnd_.between(1, 12), rnd_.between(1, 28)))
                   : QStringLiteral("NULL"),
            person ? S(QStringLiteral("%1%2%3")
                           .arg(rnd_.between(100000, 999999))
                           .arg(QChar(u'A' + rnd_.below(26)))
                           .arg(QChar(u'A' + rnd_.below(26))))
                   : S(""),
            S(s.adoszam),
            s.tipus == QLatin1String("Cég")
                ? S(QStringLiteral("02-09-%1").arg(rnd_.between(100000, 999999)))
                : S(""),
            S(QStringLiteral("06 %1 %2")
                  .arg(QString::fromUtf8(kCities[s.city - 1].area))
                  .arg(rnd_.between(100000, 999999))),
            S(mail),
            S(account),
            I(s.bankId),
            N(bank ? 20000 : 0),
            bank ? D(s.szerzdat) : QStringLiteral("NULL"),
            QStringLiteral("NULL"),
            N(s.nyitoft),
            D(s.szerzdat),
            rnd_.chance(10) ? S("Csak délután érhető el.") : QStringLiteral("NULL"),
            S(s.kezb),
            S(mail.isEmpty() ? kKorlevel[0] : kKorlevel[rnd_.below(3)]),
            S(s.fizStatus),
            S(QString(s.status))};
}

bool DemoBuilder::insertSubscribers()
{
    // Subscriber ids are 1 to opt_.subscribers, and subs_[i] holds id i + 1.
    subs_.reserve(size_t(opt_.subscribers));
    for (int i = 0; i < opt_.subscribers; ++i)
        subs_.push_back(makeSubscriber(i + 1));
    Inserter in(c_, QStringLiteral("subs"),
                QStringLiteral("id, name, name2, city_id, kerulet, street_id, hazszam, epulet, "
                               "lepcsohaz, szint, ajto, hrsz, hsz, tipus, tipus2, fizmod, "
                               "anyanev, szulhely, szulido, szigszam, adoszam, cegszam, tel, "
                               "email, bankszla, bank_id, ugiro_limit, ugiro_start_date, "
                               "ugiro_end_date, nyitoft, szerzdat, duma, szla_kezbesites, "
                               "circular_letter, fiz_status, aktiv"),
                &err_);
    for (const Sub &s : subs_)
        in.add(subscriberRow(s));
    // On failure the Inserter was given &err_, so the error text stays there for the caller.
    if (!in.flush())
        return false;
    sum_.subscribers = in.rows();
    return true;
}

// ------------------------------------------------------------------ service locations

// One location at the subscriber's address, a second one elsewhere for a few.
bool DemoBuilder::insertLocations()
{
    for (const Sub &s : subs_) {
        // About 8 percent get a second location at a random address; the first one always uses the
        // subscriber's own address.
        const int n = rnd_.chance(8) ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            Loc l;
            // The id is the 1-based position in locs_, while locsOfSub_ stores the 0-based index.
            // A first subscriber with two locations gets ids 1 and 2 at indices 0 and 1.
            l.id = int(locs_.size()) + 1;
            l.sub = s.id;
            l.city = k == 0 ? s.city : rnd_.below(kCityCount) + 1;
            l.street = k == 0 ? s.street : rnd_.below(kStreetCount) + 1;
            l.hsz = k == 0 ? s.hazszam : QString::number(rnd_.between(1, 120));
            locsOfSub_[s.id].append(int(locs_.size()));
            locs_.push_back(l);
        }
    }
    // provname joins the city, street name, type and house number, as in "City, Street utca 12".
    // The pole is a random "n/m" such as "12/34".
    Inserter pl(c_, QStringLiteral("provlocations"),
                QStringLiteral("id, sub_id, provname, city_id, street_id, hsz, oszlop"), &err_);
    for (const Loc &l : locs_)
        pl.add({I(l.id), I(l.sub),
                S(QString::fromUtf8(kCities[l.city - 1].name) + QStringLiteral(", ") +
                  QString::fromUtf8(kStreets[l.street - 1].name) + QLatin1Char(' ') +
                  QString::fromUtf8(kStreets[l.street - 1].type) + QLatin1Char(' ') + l.hsz),
                I(l.city), I(l.street), S(l.hsz),
                S(QStringLiteral("%1/%2").arg(rnd_.between(1, 40)).arg(rnd_.between(1, 99)))});
    if (!pl.flush())
        return false;
    sum_.locations = int(locs_.size());
    return true;
}

} // namespace ktv::demo
