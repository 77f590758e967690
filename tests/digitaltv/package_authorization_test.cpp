// ACJOGOSIT in its three modes against the test middleware, with the states it records and
// the events it leaves.
#include "core/sql.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/package_lookups.h"
#include "middleware_fixture.h"
#include "support/test_schema.h"

using namespace ktv;
using namespace ktv::digitaltv;
using namespace ktv::test;

namespace {

QString dotted(const QDate &d) {
    return d.toString("yyyy.MM.dd");
}

struct AuthFixture {
    TestEnv env{QStringLiteral("acauth")};
    Context &ctx = *env.ctx;
    MiddlewareSim sim{simOptions()};
    const QDate today = QDate::currentDate();
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);

    AuthFixture() {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        EXPECT_TRUE(sim.start());
        pointAtMiddleware(ctx, sim.port());
        // Location 10: one card and a box, two packages (one starting next month), a package
        // whose middleware id is not a number, a plain product and an ended package.
        // Location 11: a package but no card. Location 12: two cards.
        env.db.exec(
            "INSERT INTO subs (id, name, aktiv) VALUES (1,'Kovács Anna','A');"
            "INSERT INTO provlocations (id, sub_id) VALUES (10,1),(11,1),(12,1);"
            "INSERT INTO products (id, csoport, nev, ext_package, ft) VALUES "
            "(16,9,'HD alap','101',990),(17,9,'Film','102',2490),(18,9,'Régi','FILM',0),"
            "(2,1,'Családi','',3990),(19,9,'Megszűnt','103',500);"
            "INSERT INTO digit_nodes (sub_id, provlocation_id, nodehash) VALUES "
            "(1,10,'NODE10'),(1,12,'NODE12');"
            "INSERT INTO digits (id, digit_type_id, serial, provlocation_id, sub_id) VALUES "
            "(1,5,'CX000000000111',10,1),(2,1,'STB0002',10,1),(3,5,'CX0000000003',12,1),"
            "(4,5,'CX0000000004',12,1),(5,5,'CX0000000005',0,0);");
        env.db.exec(
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, kezdete, lej) "
            "VALUES (1,10,1,16,1,'2020.01.01','2050.01.02'),"
            "(2,10,1,17,1,'" +
            dotted(nextMonth) + "','" + dotted(today.addMonths(2)) +
            "'),"
            "(3,10,1,18,1,'2020.01.01','2050.01.02'),(4,10,1,2,1,'2020.01.01','2050.01.02'),"
            "(5,10,1,19,1,'2020.01.01','" +
            dotted(today.addDays(-1)) +
            "'),"
            "(6,11,1,16,1,'2020.01.01','2050.01.02'),(7,12,1,16,1,'2020.01.01','2050.01.02')");
    }
    QStringList states(const QString &location) {
        QStringList out;
        Result r = SQL(ctx, "SELECT digit_id, product_id, state FROM digit_states WHERE "
                            "provlocation_id = " +
                                location + " ORDER BY product_id, digit_id");
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.str(i, "digit_id") + "/" + r.str(i, "product_id") + "=" + r.str(i, "state");
        return out;
    }
    QStringList events() {
        QStringList out;
        Result r = SQL(ctx, "SELECT modul, msg, sub_id, `type` FROM system_events ORDER BY id");
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.str(i, "type") + "|" + r.str(i, "modul") + "|" + r.str(i, "sub_id") + "|" +
                       r.str(i, "msg");
        return out;
    }
    QStringList sent(const QString &op, const QString &field) {
        QStringList out;
        for (const auto &r : sim.accepted(op))
            out << r.values.value(field);
        return out;
    }
};

} // namespace

TEST(PackageAuthorization, PlainCallAuthorizesEachValidPackageOnceOnTheLocationsNode) {
    AuthFixture f;
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10"), 2);
    EXPECT_EQ(f.sent("authorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_EQ(f.sent("authorizeNode", "nodeId"), (QStringList{"NODE10", "NODE10"}));
    // The subscription starts with the current month even for an item starting next month.
    const QString first = QDate(f.today.year(), f.today.month(), 1).toString("yyyy-MM-dd");
    EXPECT_EQ(f.sent("authorizeNode", "subscriptionStart"),
              (QStringList{first + "T00:00:00Z", first + "T00:00:00Z"}));
    const QDate end2 = f.today.addMonths(2);
    EXPECT_EQ(
        f.sent("authorizeNode", "subscriptionEnd"),
        (QStringList{"2050-01-31T12:00:00Z",
                     QDate(end2.year(), end2.month(), end2.daysInMonth()).toString("yyyy-MM-dd") +
                         "T12:00:00Z"}));
    EXPECT_EQ(f.states("10"), (QStringList{"1/16=1", "1/17=1"}));
    EXPECT_EQ(f.events(),
              (QStringList{"hidden|AcJogosit(Fg)|1|#HFC-Authorize-OK# SubID: 1, Helykód: 10, "
                           "NodeHASH: NODE10, Serial: CX000000000111, DigitID: 1, ACID: 101, "
                           "CikKód: 16, Kezdete: 2020.01.01, Lej.: 2050.01.02",
                           "hidden|AcJogosit(Fg)|1|#HFC-Authorize-OK# SubID: 1, Helykód: 10, "
                           "NodeHASH: NODE10, Serial: CX000000000111, DigitID: 1, ACID: 102, "
                           "CikKód: 17, Kezdete: " +
                               dotted(f.nextMonth) + ", Lej.: " + dotted(end2)}));
    // Authorized packages are not sent again by a plain call.
    f.sim.clearRequests();
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10"), 0);
    EXPECT_TRUE(f.sim.requests().isEmpty());
}

TEST(PackageAuthorization, CardsDecideWhatIsSent) {
    AuthFixture f;
    // No smart card at the location: nothing is sent or recorded.
    EXPECT_EQ(ACJOGOSIT(f.ctx, "11"), 0);
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_TRUE(f.states("11").isEmpty());
    // Two cards, one package: one request, the state names one card.
    EXPECT_EQ(ACJOGOSIT(f.ctx, "12"), 1);
    EXPECT_EQ(f.sent("authorizeNode", "nodeId"), QStringList{"NODE12"});
    EXPECT_EQ(f.states("12"), QStringList{"3/16=1"});
    // A new card (serial given) gets the location's packages recorded for it.
    EXPECT_EQ(ACJOGOSIT(f.ctx, "12", "CX0000000004"), 1);
    EXPECT_EQ(f.states("12"), (QStringList{"3/16=1", "4/16=1"}));
    EXPECT_EQ(DIGIT_CSOPORT(f.ctx, "CX0000000004"), 5);
    EXPECT_EQ(DIGIT_CSOPORT(f.ctx, "CX00000000"), 0);
    EXPECT_TRUE(DIGICSOMAG(f.ctx, "17"));
    EXPECT_FALSE(DIGICSOMAG(f.ctx, "2"));
}

TEST(PackageAuthorization, AFailedAuthorizationIsRecordedAndTriedAgainLater) {
    AuthFixture f;
    f.sim.setResultCode("authorizeNode", "408");
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10"), 2);
    EXPECT_EQ(f.states("10"), (QStringList{"1/16=3", "1/17=3"}));
    const QStringList ev = f.events();
    ASSERT_EQ(ev.size(), 2);
    EXPECT_TRUE(ev[0].startsWith("error|AcJogosit(Fg)|1|HFC-AUTH-ERROR: #HFC-Authorize-ERROR# "
                                 "SubID: 1, Helykód: 10, NodeHASH: NODE10"));
    EXPECT_TRUE(ev[0].endsWith(", Hiba: 408 A megadott AC kulcs ismeretlen."));

    // The next plain call tries again; the row of each package is brought up to date.
    f.sim.resetBehaviour();
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10"), 2);
    EXPECT_EQ(f.states("10"), (QStringList{"1/16=1", "1/17=1"}));

    // A dead middleware costs the time-out; the scheduled retry authorizes afterwards.
    f.sim.setSilent(true);
    EXPECT_EQ(ACJOGOSIT(f.ctx, "12"), 1);
    EXPECT_EQ(f.states("12"), QStringList{"3/16=3"});
    EXPECT_TRUE(f.events().last().contains(", Hiba: HFC-ERROR: cPar: authorizeNode, cParNodeId: "
                                           "NODE12"));
    f.sim.resetBehaviour();
    const RetryOutcome retry = retryFailedAuthorizations(f.ctx);
    EXPECT_EQ(retry.locations, 1);
    EXPECT_EQ(retry.packages, 1);
    EXPECT_EQ(retry.stillFailing, 0);
    EXPECT_EQ(f.states("12"), QStringList{"3/16=1"});

    // An HTTP error of the service is a failure too.
    f.sim.setHttpStatus(500);
    EXPECT_EQ(ACJOGOSIT(f.ctx, "12", "CX0000000004"), 1);
    EXPECT_EQ(f.states("12"), (QStringList{"3/16=1", "4/16=3"}));
}

TEST(PackageAuthorization, AnAnswerWithoutASuccessCodeIsAFailure) {
    using Form = MiddlewareSim::AnswerForm;
    const struct {
        Form form;
        const char *name;
        const char *state;
        bool onNode;
    } cases[] = {{Form::HtmlPage, "HTML page", "3", false},
                 {Form::EmptyBody, "empty body", "3", false},
                 {Form::SoapFault, "SOAP Fault", "3", false},
                 {Form::PrefixedResult, "ns2:resultCode 200", "1", true}};
    for (const auto &c : cases) {
        AuthFixture f;
        f.sim.setAnswerForm("authorizeNode", c.form);
        EXPECT_EQ(ACJOGOSIT(f.ctx, "12"), 1) << c.name;
        EXPECT_EQ(f.states("12"), QStringList{QString("3/16=") + c.state}) << c.name;
        EXPECT_EQ(f.sim.nodePackages("NODE12").contains("101"), c.onNode) << c.name;
        EXPECT_EQ(f.events().value(0).startsWith("error|"), !c.onNode) << c.name;
        if (c.onNode) continue;
        // A failed package is sent again by the next plain call once the service answers.
        f.sim.resetBehaviour();
        EXPECT_EQ(ACJOGOSIT(f.ctx, "12"), 1) << c.name;
        EXPECT_EQ(f.states("12"), QStringList{"3/16=1"}) << c.name;
        EXPECT_TRUE(f.sim.nodePackages("NODE12").contains("101")) << c.name;
    }
}

TEST(PackageAuthorization, ForcedDeactivationAndActivation) {
    AuthFixture f;
    ASSERT_EQ(ACJOGOSIT(f.ctx, "10"), 2);
    // Forced activation sends every package again, keeping one state row each.
    f.sim.clearRequests();
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10", "", "force", "Activate"), 2);
    EXPECT_EQ(f.sent("authorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_EQ(f.states("10"), (QStringList{"1/16=1", "1/17=1"}));

    // A failed deactivation keeps the package's row at "3".
    f.sim.setResultCode("deauthorizeNode", "401");
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10", "", "force", "DeActivate"), 2);
    EXPECT_EQ(f.states("10"), (QStringList{"1/16=3", "1/17=3"}));
    EXPECT_TRUE(f.events().last().startsWith(
        "error|AcJogosit(Fg)|1|HFC-ERROR: #HFC-DeAuthorize-ERROR# SubID: 1"));

    // A successful one withdraws them and leaves no state behind.
    f.sim.resetBehaviour();
    f.sim.clearRequests();
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10", "", "force", "DeActivate"), 2);
    EXPECT_EQ(f.sent("deauthorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_TRUE(f.states("10").isEmpty());
    EXPECT_TRUE(f.events().last().startsWith("hidden|AcJogosit(Fg)|1|#HFC-DeAuthorize-OK# "));
    EXPECT_TRUE(f.sim.nodePackages("NODE10").isEmpty());
}
