// Tariff items: the editor's data and checks, saving with the "U" question, and deleting,
// with the middleware calls of digital packages going to the test middleware.
#include "core/sql.h"
#include "desk/tariff_items.h"
#include "digitaltv/middleware_fixture.h"
#include "support/test_schema.h"

using namespace ktv;
using namespace ktv::desk;
using namespace ktv::test;

namespace {

// Each test gets its own schema and a running middleware simulator whose port the context points
// at, so digital-package calls reach the simulator. Subscriber 1 has location 10, with node NODE10
// and card 1, and location 11, with neither. Rate 30 is a package with a loyalty period, and rates
// 31 and 32 are product 16, whose external package id is 101. Subscriber 1 is made current, and
// subscriber 2 in status U exists for the status question.
struct Tariffs {
    TestEnv env{QStringLiteral("tariff")};
    Context &ctx = *env.ctx;
    digitaltv::MiddlewareSim sim{simOptions()};
    Tariffs() {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // A failed simulator start is recorded as a test failure, but setup carries on.
        EXPECT_TRUE(sim.start());
        pointAtMiddleware(ctx, sim.port());
        // Subscriber 1 (active): location 10 with a node and a smart card, 11 without either.
        // Subscriber 2 is new ("U").
        env.db.exec(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
            "INSERT INTO subs (id, name, aktiv) VALUES (1,'Kovács Anna','A'),(2,'Új Ödön','U');"
            "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
            "(10,1,1,5,'12'),(11,1,1,5,'14'),(20,2,1,5,'3');"
            "INSERT INTO products (id, csoport, nev, ext_package, ft) VALUES "
            "(2,1,'Családi csomag','',3990),(16,9,'HD alapcsomag','101',990);"
            "INSERT INTO digit_nodes (sub_id, provlocation_id, nodehash) VALUES (1,10,'NODE10');"
            "INSERT INTO digits (id, digit_type_id, serial, provlocation_id, sub_id) VALUES "
            "(1,5,'CX0000000001',10,1);"
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
            "huseg, huseg_lej, comment) VALUES "
            "(30,10,1,2,1,0,'2020.01.01','2050.01.02',12,'2021.01.01','régi'),"
            "(31,10,1,16,1,0,'2020.01.01','2050.01.02',0,NULL,NULL),"
            "(32,11,1,16,1,0,'2020.01.01','2050.01.02',0,NULL,NULL)");
        ctx.st.AKTPARTID = "1";
    }
    // Reads the first column of the first row as text. Rows and columns are counted from 1 here.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
    // Builds a new form dated 5 March 2024 for the given location and product and keeps the other
    // defaults of newTariffForm.
    TariffForm form(const QString &location, const QString &product) {
        TariffForm f = newTariffForm(QDate(2024, 3, 5));
        f.locationId = location;
        f.productId = product;
        return f;
    }
    // Joins the kind, title and text of the last dialog with "|" so one string comparison checks
    // all three. Returns empty when no dialog was shown.
    QString lastShown() const {
        const auto &s = env.dialogs.shown();
        return s.isEmpty() ? QString() : s.last().kind + "|" + s.last().title + "|" + s.last().text;
    }
};

} // namespace

TEST(TariffItems, EditorOpensOnlyForASelectedSubscriberWithItsLocations) {
    Tariffs f;
    // With false as the last argument the editor stays closed and shows a message, even though
    // AKTPARTID is set.
    TariffEditorData d = DIJFEL(f.ctx, "UJ", false);
    EXPECT_FALSE(d.open);
    EXPECT_EQ(f.lastShown(), "message|!|Válaszd ki az ügyfelet!");

    d = DIJFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(d.open);
    // Only subscriber 1's locations appear, with addresses in the form town, street and house
    // number.
    EXPECT_EQ(d.locations.ids, (QStringList{"10", "11"}));
    EXPECT_EQ(d.locations.addresses, (QStringList{"Pécs, Fő utca 12", "Pécs, Fő utca 14"}));
    // A new item defaults to quantity 1, amount 0, start and loyalty end today, and an end date of
    // 2 January 2050.
    EXPECT_EQ(d.form.db, "1");
    EXPECT_EQ(d.form.eft, "0");
    EXPECT_EQ(d.form.kezdete, QDate::currentDate());
    EXPECT_EQ(d.form.husegLej, QDate::currentDate());
    EXPECT_EQ(d.form.lej, QDate(2050, 1, 2));

    // A rate id instead of "UJ" loads that row for editing. The product name is looked up from
    // products.
    d = DIJFEL(f.ctx, "30", true);
    ASSERT_TRUE(d.open);
    EXPECT_FALSE(d.isNew);
    EXPECT_EQ(d.form.locationId, "10");
    EXPECT_EQ(d.form.productId, "2");
    EXPECT_EQ(d.form.productName, "Családi csomag");
    EXPECT_EQ(d.form.husegLej, QDate(2021, 1, 1));
    EXPECT_EQ(d.form.comment, "régi");
}

TEST(TariffItems, SaveChecksLocationProductAndQuantityInThisOrder) {
    Tariffs f;
    // Each case passes the checks before the one it names, so the expected message fixes the order
    // location, product, quantity. An empty quantity is refused like zero.
    const struct {
        const char *location, *product, *db, *message;
        TariffField focus;
    } cases[] = {
        {"", "", "0", "Válassz szolgáltatási helyet!", TariffField::Location},
        {"10", "", "0", "Válassz szolgáltatást!", TariffField::Product},
        {"10", "2", "0", "A mennyiség nem lehet 0!", TariffField::Quantity},
        {"10", "2", "", "A mennyiség nem lehet 0!", TariffField::Quantity},
    };
    for (const auto &c : cases) {
        TariffForm form = f.form(c.location, c.product);
        form.db = c.db;
        const TariffSaveResult r = DIJMENT(f.ctx, "UJ", form);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.focus, c.focus) << c.message;
        // Refusals appear as "stop" dialogs titled "!", and the result names the field to focus.
        EXPECT_EQ(f.lastShown(), QString("stop|!|") + QString::fromUtf8(c.message));
    }
    // Still only the three fixture rows, so no refused case wrote anything.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates"), "3");
}

TEST(TariffItems, AnItemEndingBeforeItStartsIsRefused) {
    // Such an item is never billed; the end date may be the start date or later.
    Tariffs f;
    // End-date offsets from a start of 10 May 2024. One day or 400 days earlier are refused, while
    // the same day or a later one is saved.
    const struct {
        int endOffset;
        bool saved;
    } cases[] = {{-1, false}, {-400, false}, {0, true}, {1, true}};
    for (const auto &c : cases) {
        TariffForm form = f.form("10", "2");
        form.kezdete = QDate(2024, 5, 10);
        form.lej = form.kezdete.addDays(c.endOffset);
        // Dialogs are cleared each round so the check sees only this save's message.
        f.env.dialogs.clear();
        const TariffSaveResult r = DIJMENT(f.ctx, "UJ", form);
        EXPECT_EQ(r.saved, c.saved) << c.endOffset;
        if (!c.saved) {
            EXPECT_EQ(r.focus, TariffField::End);
            EXPECT_EQ(f.lastShown(),
                      "stop|!|A lejárat dátuma nem lehet korábbi a kezdés dátumánál!");
        }
    }
    // The two accepted cases wrote rows, and none of the rows ends before it starts.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates WHERE lej < kezdete"), "0");
}

TEST(TariffItems, NewItemForANewSubscriberAsksAboutTheStatus) {
    Tariffs f;
    // Subscriber 2 is in status U, which makes a new item ask whether to activate the subscriber.
    f.ctx.st.AKTPARTID = "2";
    TariffForm form = f.form("20", "2");
    form.db = "2";
    form.eft = "1500";
    form.lej = QDate(2025, 12, 31);
    form.husegLej = QDate(2025, 3, 5);
    // A comment of spaces alone is stored as NULL, as the read-back below shows.
    form.comment = "   ";
    // Answered no: the item is still saved and the status stays U.
    f.env.dialogs.queueAnswer(false);
    ASSERT_TRUE(DIJMENT(f.ctx, "UJ", form).saved);
    EXPECT_EQ(f.env.dialogs.questions(),
              QStringList{"Az előfizető most UJ státuszban van!\nSzeretné most átállítani a "
                          "státuszát Újról -> AKTÍV-ra?"});
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Kérdés");
    EXPECT_EQ(f.scalar("SELECT aktiv FROM subs WHERE id = 2"), "U");
    // The dates come back in the database's year-month-day form and the amount with two decimals,
    // although the form held QDates and "1500".
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', provlocation_id, sub_id, product_id, db, eft, "
                       "kezdete, huseg_lej, lej, IFNULL(comment, 'NULL')) FROM rates WHERE "
                       "provlocation_id = 20"),
              "20|2|2|2|1500.00|2024-03-05|2025-03-05|2025-12-31|NULL");

    // The same form saved with a yes answer adds a second row at location 20 and switches the
    // subscriber to A.
    f.env.dialogs.queueAnswer(true);
    ASSERT_TRUE(DIJMENT(f.ctx, "UJ", form).saved);
    EXPECT_EQ(f.scalar("SELECT aktiv FROM subs WHERE id = 2"), "A");
    // An active subscriber is not asked.
    f.env.dialogs.clear();
    ASSERT_TRUE(DIJMENT(f.ctx, "UJ", form).saved);
    EXPECT_TRUE(f.env.dialogs.questions().isEmpty());
}

TEST(TariffItems, EditingRewritesTheItemAndSendsNothing) {
    Tariffs f;
    // Passing the rate id as mode rewrites row 31 in place. The comment is trimmed and the loyalty
    // months stay 0. No middleware request is made, although rate 31 is the digital package at
    // location 10, which has a node.
    TariffForm form = loadTariff(f.ctx, "31");
    form.db = "3";
    form.lej = QDate(2030, 6, 30);
    form.comment = "  két doboz ";
    ASSERT_TRUE(DIJMENT(f.ctx, "31", form).saved);
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', db, lej, comment, huseg) FROM rates WHERE id = 31"),
              "3|2030-06-30|két doboz|0");
    EXPECT_TRUE(f.sim.requests().isEmpty());
}

TEST(TariffItems, ANewDigitalPackageIsAuthorizedWhereThereIsACard) {
    Tariffs f;
    // Rates 31 and 32 are removed so that product 16 is new at both locations.
    f.env.db.exec("DELETE FROM rates WHERE product_id = 16");
    const TariffSaveResult r = DIJMENT(f.ctx, "UJ", f.form("10", "16"));
    ASSERT_TRUE(r.saved);
    // One authorization is sent for the one card at location 10, to node NODE10, and the card's
    // state row reads state 1.
    EXPECT_EQ(r.authorized, 1);
    ASSERT_EQ(f.sim.accepted("authorizeNode").size(), 1); // digest checked by the service
    EXPECT_EQ(f.sim.accepted("authorizeNode")[0].values.value("nodeId"), "NODE10");
    EXPECT_EQ(f.scalar("SELECT CONCAT(digit_id, '/', state) FROM digit_states"), "1/1");

    // No smart card at location 11: nothing sent, nothing recorded.
    f.sim.clearRequests();
    // Location 11 has neither node nor card, so authorized is 0 and nothing is sent or recorded.
    EXPECT_EQ(DIJMENT(f.ctx, "UJ", f.form("11", "16")).authorized, 0);
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM digit_states WHERE provlocation_id = 11"), "0");

    // The middleware does not answer: the item is kept, the clerk is told, the state says "3".
    f.env.db.exec("DELETE FROM rates WHERE provlocation_id = 10 AND product_id = 16;"
                  "DELETE FROM digit_states");
    // A silent simulator never answers. The rate is still saved, the failure is counted, the clerk
    // gets an "HFC" stop dialog, and the card's state is recorded as 3.
    f.sim.setSilent(true);
    const TariffSaveResult down = DIJMENT(f.ctx, "UJ", f.form("10", "16"));
    EXPECT_TRUE(down.saved);
    EXPECT_EQ(down.authorizationFailed, 1);
    EXPECT_TRUE(f.lastShown().startsWith("stop|HFC|A díjtétel mentve, de a digitális csomag "
                                         "jogosítása nem sikerült"));
    EXPECT_EQ(f.scalar("SELECT CONCAT(digit_id, '/', state) FROM digit_states"), "1/3");
}

TEST(TariffItems, DeletingWithdrawsADigitalPackageFromTheNode) {
    Tariffs f;
    // A line starting with H is refused with a message, and an empty line only returns false. A
    // deletable line starts with C followed by the rate id.
    EXPECT_FALSE(DIJTOROL(f.ctx, "H 10         Cím: ..."));
    EXPECT_EQ(f.lastShown(), "message||Válassszon díjcsomagot!");
    EXPECT_FALSE(DIJTOROL(f.ctx, ""));

    const QString line = "C 31         HD alapcsomag";
    // The confirmation quotes the whole line, and when it is answered no, rate 31 stays.
    f.env.dialogs.queueAnswer(false);
    EXPECT_FALSE(DIJTOROL(f.ctx, line));
    EXPECT_EQ(f.env.dialogs.questions().last(), "Biztosan törli a [" + line + "] díjtételt ?");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates WHERE id = 31"), "1");

    // A state row in state 1 for card 1 and product 16 at location 10. Deleting rate 31 withdraws
    // the package from the node with external id 101 and sets this state to 0.
    f.env.db.exec("INSERT INTO digit_states (provlocation_id, digit_id, product_id, state) "
                  "VALUES (10,1,16,'1')");
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(DIJTOROL(f.ctx, line));
    ASSERT_EQ(f.sim.accepted("deauthorizeNode").size(), 1);
    EXPECT_EQ(f.sim.accepted("deauthorizeNode")[0].values.value("smsProductId"), "101");
    EXPECT_EQ(f.scalar("SELECT state FROM digit_states"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates WHERE id = 31"), "0");

    // No node at location 11: deleted without a middleware call.
    f.sim.clearRequests();
    f.env.dialogs.queueAnswer(true);
    // Rate 32 is at location 11, which has no node, so it is deleted without any request.
    EXPECT_TRUE(DIJTOROL(f.ctx, "C 32         HD alapcsomag"));
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates WHERE id = 32"), "0");
}

TEST(TariffItems, DeletingWhileTheMiddlewareIsDownStillDeletesAndRaisesAnAlert) {
    Tariffs f;
    f.env.db.exec("INSERT INTO digit_states (provlocation_id, digit_id, product_id, state) "
                  "VALUES (10,1,16,'1')");
    // With no answer from the middleware, the deletion still happens. The state becomes 3 and an
    // error system event from module DijTorol records the subscriber, location, node hash,
    // external id and product id.
    f.sim.setSilent(true);
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(DIJTOROL(f.ctx, "C 31         HD alapcsomag"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates WHERE id = 31"), "0");
    EXPECT_EQ(f.scalar("SELECT state FROM digit_states"), "3");
    EXPECT_EQ(f.scalar("SELECT CONCAT(`type`, '|', modul, '|', sub_id) FROM system_events"),
              "error|DijTorol|1");
    EXPECT_TRUE(f.scalar("SELECT msg FROM system_events")
                    .startsWith("HFC-ERROR: #HFC-DeAuthorize-ERROR# SubID: 1, Helykód: 10, "
                                "NodeHASH: NODE10, ACID: 101, CikKód: 16, Hiba: HFC-ERROR: "));
}
