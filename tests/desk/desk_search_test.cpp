/*
 * Checks the front-desk subscriber search on a small data set that the Desk fixture writes into a
 * fresh test database: two towns, two streets, six subscribers, invoices, products and rates. Each
 * test fills a DeskSearch, runs PULTGRID_FILL and compares the ids of the returned rows, or its
 * selectSingle and refilled flags, with what the seed data must give. Other tests cover the
 * house-number helpers, the search history, invoice lookup, event alerts, campaign flags and the
 * SQL text that deskQuery builds.
 */
#include "core/sql.h"
#include "desk/desk_search.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::desk;
using ktv::test::TestEnv;

namespace {

struct Desk {
    TestEnv env{QStringLiteral("desk")};
    Context &ctx = *env.ctx;
    // The tests rely on these seed rows: 204615 has no rate, sub 4's only rate ended in 2000, sub
    // 3 has status S and only a cancelled (storno F) invoice, and sub 5 is the only subscriber
    // with status U.
    Desk()
    {
        ktv::test::loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Kisbár','7900');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca'),(6,'Kossuth tér');"
            "INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv, nyitoft) VALUES "
            "(1,'Kovács Anna',1,5,'12','12','A',0),"
            "(2,'Kovács Béla',1,5,'120','120','A',0),"
            "(3,'Szabó Éva',2,6,'121','121/A','S',-1000),"
            "(4,'O''Brien Kft',2,6,'7','7','A',0),"
            "(5,'Nagy Új',1,6,'3','3','U',0),"
            "(204615,'Hosszú Azonosító',1,5,'9','9','A',0);"
            "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz) VALUES "
            "(1,'S',' ',1,8000,'1001'),(1,'B',' ',1,1000,'B1'),"
            "(2,'S',' ',2,1000,'1002'),(2,'B',' ',1,2000,'B2'),"
            "(3,'S','F',1,99999,'1003');"
            "INSERT INTO products (id, nev, itj, csoport, status) VALUES "
            "(10,'Net 100','64.20.18',2,1),(11,'Alap TV','61.10',1,1);"
            "INSERT INTO rates (sub_id, product_id, eft, lej) VALUES "
            "(1,10,0,'2099.12.31'),(2,11,2500,'2099.12.31'),(2,10,1500,'2099.12.31'),"
            "(4,11,0,'2000.01.01')"));
    }
    // Keeps the row order of PULTGRID_FILL, so every comparison also checks sorting.
    QStringList ids(const DeskSearch &s)
    {
        QStringList out;
        for (const DeskRow &r : PULTGRID_FILL(ctx, s).rows)
            out << r.id;
        return out;
    }
};

} // namespace

TEST(DeskSearch, HouseNumberField)
{
    // A house number that begins with a letter has leading number 0, and anything after the
    // leading digits makes it red.
    EXPECT_EQ(hszLeadingNumber("12/A"), 12);
    EXPECT_TRUE(hszIsRed("12/A"));
    EXPECT_FALSE(hszIsRed("12"));
    EXPECT_EQ(hszLeadingNumber("A12"), 0);
    EXPECT_TRUE(hszIsRed("A12"));
}

TEST(DeskSearch, FieldsFiltersAndLimit)
{
    Desk d;
    DeskSearch s;
    // An empty search lists all six subscribers, ordered by name.
    EXPECT_EQ(d.ids(s), (QStringList{"204615", "1", "2", "5", "4", "3"}));
    s.hsz = "12/A"; // 12, 120 and 121 all begin with 12
    EXPECT_EQ(d.ids(s), (QStringList{"1", "2", "3"}));
    s.hsz = "A";
    EXPECT_TRUE(d.ids(s).isEmpty()); // house numbers beginning with 0
    s = DeskSearch{};
    s.name = "kovács";
    s.city = "pé";
    EXPECT_EQ(d.ids(s), (QStringList{"1", "2"}));
    s = DeskSearch{};
    s.name = "O'Brien";
    EXPECT_EQ(d.ids(s), (QStringList{"4"}));
    s.name = "%";
    EXPECT_TRUE(d.ids(s).isEmpty()); // a typed % is a character, not a wildcard
    s = DeskSearch{};
    // Only sub 3 has status S; one hit with an empty id field sets selectSingle.
    s.state = "S";
    DeskFill one = PULTGRID_FILL(d.ctx, s);
    EXPECT_TRUE(one.selectSingle);
    s = DeskSearch{};
    s.id = "4";
    EXPECT_FALSE(PULTGRID_FILL(d.ctx, s).selectSingle); // the id field is not empty
    s = DeskSearch{};
    s.filter = 16;
    EXPECT_EQ(d.ids(s), (QStringList{"5"}));
    s.filter = 8;
    EXPECT_EQ(d.ids(s), (QStringList{"1", "2"}));
    s.filter = 1;
    s.limit = 2;
    EXPECT_EQ(d.ids(s).size(), 2);
    s.limit = 0;
    EXPECT_FALSE(PULTGRID_FILL(d.ctx, s).refilled);
    s.limit = 300;
    s.kieg = "-";
    EXPECT_FALSE(PULTGRID_FILL(d.ctx, s).refilled);
}

TEST(DeskSearch, BalanceFilter)
{
    Desk d;
    DeskSearch s;
    // Filter 9 puts each balance into kieg as payments minus quantity times price of the invoices:
    // sub 1 gives 1000 − 8000 = −7000, and sub 2 gives 2000 − 2 × 1000 = 0.
    s.filter = 9;
    QHash<QString, QString> balance;
    for (const DeskRow &r : PULTGRID_FILL(d.ctx, s).rows)
        balance.insert(r.id, r.kieg);
    EXPECT_EQ(balance.value("1"), QStringLiteral("-7000"));
    EXPECT_EQ(balance.value("2"), QStringLiteral("0"));
    EXPECT_EQ(balance.value("4"), QString()); // no payments and no invoices: empty
    EXPECT_TRUE(balance.contains("4"));
    // A number in kieg works as an upper bound on the balance: −5000 keeps sub 1 at −7000 and
    // drops sub 2 at 0.
    s.kieg = "-5000";
    EXPECT_EQ(d.ids(s), (QStringList{"1"}));
    s.kieg = "1";
    EXPECT_EQ(d.ids(s), (QStringList{"1", "2"})); // cancelled invoices do not count
    EXPECT_FALSE(d.ids(s).contains("4")); // never listed under a bound
}

TEST(DeskSearch, IndividualPricesAndSubscribersWithoutRates)
{
    Desk d;
    DeskSearch s;
    // Only sub 2 has rates with a nonzero eft; the rates of subs 1 and 4 have eft 0.
    s.filter = 14;
    EXPECT_EQ(d.ids(s), (QStringList{"2"})); // grouped: one row for two priced rates
    s.kieg = "egyedi";
    EXPECT_EQ(d.ids(s), (QStringList{"2"}));
    s.kieg = "nincs";
    EXPECT_TRUE(d.ids(s).isEmpty());
    s = DeskSearch{};
    // The name and house number match nobody, yet rows come back, so filter 15 does not apply
    // them; sub 4 counts because its only rate ended in 2000. The list is sorted because only its
    // members are checked.
    s.filter = 15;
    s.name = "senki";
    s.hsz = "999";
    QStringList without = d.ids(s);
    without.sort();
    EXPECT_EQ(without, (QStringList{"204615", "4"})); // active without a running rate
}

TEST(DeskSearch, HistoryAndInvoiceSearch)
{
    Desk d;
    PARTHISTORYNEW(d.ctx, QString(), "1");
    PARTHISTORYNEW(d.ctx, "1", "1"); // already in front: nothing
    PARTHISTORYNEW(d.ctx, "1", "204615");
    // The newest entry comes first, with the id in a five-character field: "1" gets four leading
    // spaces and 204615 shows only its last five digits.
    QStringList h = COMBO_PARTHISTORY_FILLNEW(d.ctx);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0], QStringLiteral("04615 - Hosszú Azonosító; Pécs, Fő utca 9"));
    EXPECT_EQ(historyEntryId(h[1]), QStringLiteral("1"));
    EXPECT_EQ(h[1], QStringLiteral("    1 - Kovács Anna; Pécs, Fő utca 12"));
    Result n = SQL(d.ctx, "SELECT count(*) AS n FROM subs_searchhistories");
    EXPECT_EQ(n.row(1).integer("n"), 2);

    // The number is trimmed before the lookup; an unknown one gives nullopt and a message, and a
    // blank one gives an empty id rather than nullopt.
    EXPECT_EQ(findInvoiceSubscriber(d.ctx, " 1002 "), std::optional<QString>("2"));
    EXPECT_EQ(findInvoiceSubscriber(d.ctx, "9999"), std::nullopt);
    EXPECT_EQ(d.env.dialogs.messages().last(), QStringLiteral("Nincs ilyen bizonylatszám!"));
    EXPECT_EQ(findInvoiceSubscriber(d.ctx, "  "), std::optional<QString>(QString()));
}

TEST(DeskSearch, AlertsAndCampaignFlag)
{
    Desk d;
    EXPECT_FALSE(EVENTS_ALERT(d.ctx));
    // Unresolved events raise the alert; setting resolved and resolver on all of them clears it.
    d.env.db.exec("INSERT INTO system_events (`date`, modul, msg, `user`, sub_id, `type`) VALUES "
                  "(NOW(),'x','y','u','','default'),(NOW(),'x','y','u','','warning')");
    EXPECT_TRUE(EVENTS_ALERT(d.ctx));
    d.env.db.exec("UPDATE system_events SET resolved=NOW(), resolver='u'");
    EXPECT_FALSE(EVENTS_ALERT(d.ctx));

    d.env.db.exec("INSERT INTO campaigns (campaign_id, sub_id, processed) VALUES "
                  "('K1',1,0),('K2',1,1)");
    EXPECT_TRUE(hasCampaignRows(d.ctx, "1"));
    EXPECT_FALSE(hasCampaignRows(d.ctx, "2"));
    DeskSearch s;
    s.filter = 13;
    EXPECT_EQ(d.ids(s), QStringList{}); // no service locations yet
    // Answered yes, the call sets only the unprocessed row K1 to 2 and stores the user from
    // setUser; K2 keeps its 1.
    d.env.dialogs.queueAnswer(true);
    ONCLICK_PULT_SETPROCESSEDFLAG(d.ctx, "1");
    Result r = SQL(d.ctx, "SELECT processed, processed_user FROM campaigns ORDER BY campaign_id");
    EXPECT_EQ(r.row(1).integer("processed"), 2);
    EXPECT_EQ(r.row(1).str("processed_user"), QStringLiteral("kovacs"));
    EXPECT_EQ(r.row(2).integer("processed"), 1);
    ONCLICK_PULT_SETPROCESSEDFLAG(d.ctx, "");
    EXPECT_EQ(d.env.dialogs.messages().last(), QStringLiteral("Kérlek választ ki az ügyfelet!"));
}

TEST(DeskSearch, EventsWithoutTypeAreNoAlerts)
{
    Desk d;
    // The payment imports insert their events with their own time and no type.
    d.env.db.exec("INSERT INTO system_events (`date`, modul, msg, `user`, sub_id) VALUES "
                  "(NOW(),'csopbefiz','Befizetés','u','1')");
    EXPECT_FALSE(EVENTS_ALERT(d.ctx));
}

TEST(DeskSearch, TownAndStreetTextsMatchAnywhereInTheName)
{
    Desk d;
    d.env.db.exec("INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                  "(90,3,1,5,'2'),(91,4,2,6,'8')");
    DeskSearch s;
    // Street text matches anywhere in the name and regardless of case: "SSUTH" finds Kossuth tér,
    // so subs 5, 4 and 3 on street 6 come back ordered by name.
    s.street = "SSUTH";
    EXPECT_EQ(d.ids(s), (QStringList{"5", "4", "3"}));
    s.city = "kis";
    EXPECT_EQ(d.ids(s), (QStringList{"4", "3"}));
    s.street = "nincs ilyen";
    EXPECT_TRUE(d.ids(s).isEmpty());
    // Filter 12 looks at the location's own town and street.
    s = DeskSearch{};
    s.filter = 12;
    s.street = "fő";
    // Location 90 of sub 3 lies in Pécs, Fő utca, although sub 3 itself lives in Kisbár, Kossuth
    // tér.
    EXPECT_EQ(d.ids(s), (QStringList{"3"}));
    s.street.clear();
    s.city = "Kisbár";
    EXPECT_EQ(d.ids(s), (QStringList{"4"}));
    // The statement shown for the list still names the texts.
    EXPECT_TRUE(deskQuery(s)->contains("cities.name LIKE '%Kisbár%'"));
}

TEST(DeskSearch, LocationsWithoutASubscriberListFirst)
{
    Desk d;
    d.env.db.exec("INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                  "(90,1,1,5,'2'),(91,4,2,6,'8'),(92,777,1,6,'1'),(93,NULL,2,5,'4')");
    DeskSearch s;
    s.filter = 12;
    QStringList cities;
    // Location 92 points at sub 777, which does not exist yet, and location 93 has no sub_id.
    const DeskFill all = PULTGRID_FILL(d.ctx, s);
    for (const DeskRow &r : all.rows)
        cities << r.id + "/" + r.city;
    // Locations 92 and 93 have no subscriber (id 0): first, by town; then by name.
    EXPECT_EQ(cities, (QStringList{"0/Kisbár", "0/Pécs", "1/Pécs", "4/Kisbár"}));
    s.limit = 1;
    // The limit is applied after this ordering, so a single row gives the Kisbár location.
    EXPECT_EQ(PULTGRID_FILL(d.ctx, s).rows.value(0).city, QStringLiteral("Kisbár"));
    // A subscriber created later under that id takes the location over.
    d.env.db.exec("INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv) VALUES "
                  "(777,'Aba Ádám',1,5,'1','1','A')");
    s.limit = 300;
    // Location 92 now carries 777, and Aba Ádám sorts before Kovács Anna, so it follows the one
    // location still without a subscriber.
    EXPECT_EQ(PULTGRID_FILL(d.ctx, s).rows.value(1).id, QStringLiteral("777"));
}

// Subscribers without a name sort first. Whatever the limit, also when it falls among them,
// the name-ordered window gives the rows of the plain statement.
TEST(DeskSearch, NamelessSubscribersAtTheLimitGiveThePlainRows)
{
    Desk d;
    // Three NULL names and one empty name make ten subscribers; with the nameless ones first,
    // limits 1 to 4 end inside that group and limits 5 to 7 end past it.
    d.env.db.exec("INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv) VALUES "
                  "(20,NULL,1,6,'1','1','A'),(21,NULL,1,5,'2','2','A'),"
                  "(22,'',1,6,'3','3','A'),(23,NULL,2,6,'4','4','A')");
    DeskSearch s;
    for (int limit = 1; limit <= 7; ++limit) {
        s.limit = limit;
        // The statement from deskQuery, run directly with its Pkod column trimmed, gives the
        // expected ids for the same limit.
        Result plain = SQL(d.ctx, *deskQuery(s));
        ASSERT_FALSE(plain.error());
        QStringList expected;
        for (int i = 1; i <= plain.rowCount(); ++i)
            expected << plain.str(i, QStringLiteral("Pkod")).trimmed();
        EXPECT_EQ(d.ids(s), expected) << "limit " << limit;
    }
}
