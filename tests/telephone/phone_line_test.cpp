// Phone lines: the limit arithmetic, the number choice, saving the number tab, limit changes,
// activation and deactivation with the number database, services and giving numbers back.
#include "core/event_log.h"
#include "phone_fixture.h"
#include "telephone/phone_activation.h"
#include "telephone/phone_limits.h"
#include "telephone/phone_line.h"
#include "telephone/phone_pool.h"
#include "telephone/phone_vas.h"

#include <QRegularExpression>

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::dotted;
using ktv::test::PhoneFixture;

namespace {

// Reduces each queued record to a short label: fields 1 and 2 (zero-based) joined by a space, with
// field 9 appended for VAS records, e.g. "DEL VAS CB-ALL".
QStringList types(const QStringList &records) {
    QStringList out;
    for (const QString &r : records)
        out << r.section('\t', 1, 2).replace('\t', ' ') +
                   (r.section('\t', 2, 2) == "VAS" ? " " + r.section('\t', 9, 9) : QString());
    return out;
}

} // namespace

// Gross is net times (1 + VAT/100): 5000 × 1.27 = 6350, and 3937.01 × 1.27 = 5000.0027, which
// gives 5000. The net results round to the nearest whole number.
TEST(PhoneLimits, GrossNetAndTheDivergenceRule) {
    EXPECT_EQ(defaultGrossLimit(27), 6350);
    EXPECT_EQ(grossLimit(5000, 0), 5000);
    EXPECT_EQ(grossLimit(3937.01, 27), 5000);
    EXPECT_EQ(netLimitRounded(6350, 27), 5000);
    EXPECT_EQ(netLimitRounded(5000, 27), 3937); // 3937.007...
    EXPECT_EQ(netLimitRounded(127, 27), 100);
    EXPECT_EQ(netLimitRounded(1, 27), 1);     // 0.787 rounds up
    EXPECT_EQ(netLimitRounded(5, 25), 4);     // exactly 4
    EXPECT_EQ(netLimitRounded(381, 27), 300); // 299.99...
    EXPECT_NEAR(netLimitExact(5000, 27), 3937.0078740, 1e-6);
    // The divergence cases fit the difference divided by the larger limit, diverging only above
    // 0.2. (3999, 5000) gives 1001/5000 = 0.2002, while 4000 against 5000 gives exactly 0.2 in
    // either order.
    EXPECT_TRUE(limitsDiverge(5000, 3900));  // d = 0.22
    EXPECT_FALSE(limitsDiverge(5000, 4000)); // d = 0.2 exactly
    EXPECT_FALSE(limitsDiverge(4000, 5000));
    EXPECT_TRUE(limitsDiverge(3999, 5000));
}

// A free number here has sub_id 0 or NULL and szamhordoz 'N', belongs to the location's area, and
// was removed more than 180 days ago or never. 72100004 (179 days) and 72100005 (exactly 180 days)
// are passed over, leaving 72100006.
TEST(PhoneNumbers, FreeNumberOfTheAreaAfterHalfAYear) {
    PhoneFixture f;
    const QDate today = QDate::currentDate();
    f.env.db.exec(
        QStringLiteral("INSERT INTO phones (telszam, szamhordoz, sub_id, kiszerelve) VALUES "
                       "('72100001','N',1,NULL),"    // taken
                       "('72100002','I',0,NULL),"    // ported in
                       "('73100003','N',0,NULL),"    // other area
                       "('72100004','N',0,'%1'),"    // removed 179 days ago
                       "('72100005','N',NULL,'%2')," // exactly 180 days ago
                       "('72100006','N',0,'%3')")    // 181 days ago
            .arg(dotted(today.addDays(-179)), dotted(today.addDays(-180)),
                 dotted(today.addDays(-181))));
    // Location 10 is in city 1, whose phone_area is 72.
    EXPECT_EQ(KORZETSZAM(f.ctx, "10"), "72");
    EXPECT_EQ(AUTOTELSZAM(f.ctx, "10"), "72100006");
    // A never-removed, lower number appears; the smallest eligible number wins.
    f.env.db.exec("INSERT INTO phones (telszam, szamhordoz, sub_id) VALUES ('72100000','N',0)");
    EXPECT_EQ(AUTOTELSZAM(f.ctx, "10"), "72100000");
    // Location 11 lies in city 2, area 73, whose only candidate is 73100003.
    EXPECT_EQ(AUTOTELSZAM(f.ctx, "11"), "73100003");
    // Once subscriber 2 holds 73100003, area 73 has no free number: the result is empty and a
    // message is shown.
    f.env.db.exec("UPDATE phones SET sub_id = 2 WHERE telszam = '73100003'");
    EXPECT_EQ(AUTOTELSZAM(f.ctx, "11"), "");
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Nincs már szabad telefonszám a tartományban, vagy betelt a körzet !");
    // A new line password is eight ASCII letters or digits.
    const QString pw = newLinePassword();
    EXPECT_EQ(pw.size(), 8);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{8}$").match(pw).hasMatch());
}

// TELMENT may take a pool row only if it is unowned (sub_id 0). Row 6, owned by subscriber 2, must
// never move.
TEST(PhoneNumbers, SavingTheNumberTabTakesOnlyAFreePoolNumber) {
    PhoneFixture f;
    f.env.db.exec("INSERT INTO phones (id, telszam, szamhordoz, sub_id) VALUES "
                  "(5,'72100005','N',0),(6,'72100006','N',2)");
    // Gross limits 6350 and 12700 must be stored as nets 5000 and 10000 at 27% VAT, and the true
    // flag as telkonyv 'I'.
    NumberTabForm form{"10", "72100005", "Xy12Zw34", QDate(2024, 2, 1), {}, {}, true, 6350, 12700};
    struct Refusal {
        NumberTabForm form;
        QString message;
    } refusals[] = {
        {NumberTabForm{"", "72100005", "p", {}, {}, {}, false, 1, 1},
         "Válassz szolgáltatási helyet!"},
        {NumberTabForm{"10", "7210000", "p", {}, {}, {}, false, 1, 1},
         "A telefonszám nem lehet üres!"},
        {NumberTabForm{"10", "72100005", " ", {}, {}, {}, false, 1, 1}, "Állítson be jelszót!"},
        {NumberTabForm{"10", "72100005", "Xy12\tZw34", {}, {}, {}, false, 1, 1},
         "A jelszó nem tartalmazhat tabulátort, sortörést vagy más vezérlő karaktert!"},
        {NumberTabForm{"10", "72100005", "Xy12Zw34\r\n", {}, {}, {}, false, 1, 1},
         "A jelszó nem tartalmazhat tabulátort, sortörést vagy más vezérlő karaktert!"},
        {NumberTabForm{"10", "72999999", "p", {}, {}, {}, false, 1, 1},
         "A telefonszám nincs a számkészletben: 72999999"},
        // Another subscriber's line is never taken over by typing its number.
        {NumberTabForm{"10", "72100006", "p", {}, {}, {}, false, 1, 1},
         "A telefonszám már egy másik vonalhoz tartozik: 72100006"},
    };
    // Each refusal returns saved false and leaves its own message last. Nothing is written, as the
    // unchanged sub_id of row 6 shows afterwards.
    for (const Refusal &r : refusals) {
        EXPECT_FALSE(TELMENT(f.ctx, r.form, {}).saved);
        EXPECT_EQ(f.env.dialogs.messages().last(), r.message);
    }
    // With no open line id, the free pool row 5 is taken over for subscriber 1 at location 10.
    const TelmentResult saved = TELMENT(f.ctx, form, {});
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(saved.lineId, "5");
    EXPECT_EQ(
        f.scalar("SELECT CONCAT_WS('|', sub_id, provlocation_id, jelszo, beszerelve, ftlimit, "
                 "ftlimit_fix, telkonyv, IFNULL(kiszerelve, '-')) FROM phones WHERE id = 5"),
        "1|10|Xy12Zw34|2024-02-01|5000.00|10000.00|I|-");
    EXPECT_EQ(f.scalar("SELECT sub_id FROM phones WHERE id = 6"), "2");
    // The open line may be saved again under its own number.
    form.grossHot = 5000;
    // Passing "5" as the open line's id lets its own number through the ownership check. Gross
    // 5000 is stored as 5000 / 1.27 = 3937.007, i.e. 3937.01.
    EXPECT_TRUE(TELMENT(f.ctx, form, "5").saved);
    EXPECT_EQ(f.scalar("SELECT ftlimit FROM phones WHERE id = 5"), "3937.01");
}

TEST(PhoneLimits, ChangeAsksChecksAndReleasesABarredLine) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1", "limitstatus = '1', limitosszeg = 6123.5");
    f.env.db.exec("INSERT INTO " + f.netphone("hotlimit") +
                  " (phone_num) VALUES ('3672200002'),"
                  "('3672200009')");
    auto &d = f.env.dialogs;
    // A zero limit is refused with a message before any question is asked.
    EXPECT_FALSE(LIMITVALT(f.ctx, "2", 0, 100));
    EXPECT_EQ(d.messages().last(), "Az ESETI limit összegét 0 Ft-ra állítottad!");
    EXPECT_FALSE(LIMITVALT(f.ctx, "2", 100, 0));
    EXPECT_EQ(d.messages().last(), "A FIX limit összegét 0 Ft-ra állítottad!");
    d.queueAnswer(true);
    // 6350/1.27 = 5000 and 4953/1.27 = 3900 give d = 1100/5000 = 0.22, so a second question
    // follows the first. Its "no" cancels the change, and nothing is queued.
    d.queueAnswer(false); // 6350 / 4953 gross: nets 5000 / 3900 diverge
    EXPECT_FALSE(LIMITVALT(f.ctx, "2", 6350, 4953));
    EXPECT_EQ(d.questions().last(), "Valóban megváltoztatod a LIMIT értékeket a megadottra?");
    EXPECT_TRUE(f.queued().isEmpty());

    // Clearing the dialogs leaves questions() holding only this call's questions.
    d.clear();
    d.queueAnswer(true); // 6350 / 5080: nets 5000 / 4000, no second question
    // Here 5080/1.27 = 4000 gives d = 0.2, which does not diverge, so one question is enough.
    ASSERT_TRUE(LIMITVALT(f.ctx, "2", 6350, 5080));
    EXPECT_EQ(d.questions(), QStringList{"Biztosan változtatsz a limiten ?"});
    EXPECT_EQ(d.messages().last(), "Limit változtatás végrehajtva");
    // The bar on the barred line is lifted with DEL VAS CB-ALL before UPD SER, which carries the
    // 5000 net hot limit in field 14. The line's flags are then cleared, and only its own hotlimit
    // row is removed.
    EXPECT_EQ(types(f.queued()), (QStringList{"DEL VAS CB-ALL", "UPD SER"}));
    EXPECT_EQ(f.queued().at(1).section('\t', 14, 14), "5000");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', ftlimit, ftlimit_fix, limitstatus, "
                       "IFNULL(limitosszeg, 'NULL')) FROM phones WHERE id = 2"),
              "5000.00|4000.00|0|NULL");
    EXPECT_EQ(f.column("SELECT phone_num FROM " + f.netphone("hotlimit")),
              QStringList{"3672200009"});

    // An inactive line keeps its limits.
    f.addLine(3, "72200003");
    d.queueAnswer(true);
    // A line with an empty status is refused even after a yes, with the "!" dialog title.
    EXPECT_FALSE(LIMITVALT(f.ctx, "3", 6350, 6350));
    EXPECT_EQ(d.messages().last(), "A telefonszám még nincs aktiválva");
    EXPECT_EQ(d.shown().last().title, "!");
}

// With the queue table gone no order can be queued. The row keeps ftlimit 5000 and limitstatus 1,
// so a failed queue changes nothing in phones.
TEST(PhoneLimits, LimitsStayWhenTheOrderCannotBeQueued) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1", "limitstatus = '1'");
    f.env.db.exec("DROP TABLE " + f.netphone("sgnf"));
    f.env.dialogs.queueAnswer(true);
    EXPECT_FALSE(LIMITVALT(f.ctx, "2", 7000, 7000));
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', ftlimit, limitstatus) FROM phones WHERE id = 2"),
              "5000.00|1");
}

TEST(PhoneActivation, OrdersStatusNumberDatabaseAndEvent) {
    PhoneFixture f;
    f.startKsa();
    f.addLine(2, "72200002");
    // Activation queues SER, NUM and the two default services CLIP and CB-PREM, and sets status,
    // vas1 and vas3 to 1.
    ASSERT_EQ(TELAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    EXPECT_EQ(types(f.queued()),
              (QStringList{"INS SER", "INS NUM", "INS VAS CLIP", "INS VAS CB-PREM"}));
    // From field 15, the NUM record holds the SIP URI built from +36, the number and the SipDomain
    // setting, then the line password.
    EXPECT_EQ(f.queued().at(1).section('\t', 15), "+3672200002@sip.example.hu\tAb3dE6gH");
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, vas1, vas3) FROM phones WHERE id = 2"), "111");
    // Endpoint 2 registers the address of the line's location 10: city, street name, street type,
    // house number, an empty field and the postal code.
    EXPECT_EQ(f.ksa2->registered().value("3672200002"), "Pécs|Fő|utca|12||7621");
    EXPECT_EQ(f.env.dialogs.messages().last(), "KSA adatbázisba is feltöltve!");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', modul, msg, sub_id, type) FROM system_events"),
              "TelAktival()|72200002 telefonszám a KSA szerver-re feltöltve. Szerver válasza: 00 "
              "- OK|1|default");
    // The log comment is the subscriber's name and name2 joined by a space.
    EXPECT_EQ(f.scalar("SELECT comment FROM ksa_logs LIMIT 1"), "Kovács Anna Mária");
}

TEST(PhoneActivation, PackageRulesAndTheFirstFailedOrderStops) {
    PhoneFixture f;
    f.startKsa();
    f.addLine(2, "72200002");
    // No telephone tariff item at the location: nothing happens.
    f.env.db.exec("UPDATE rates SET lej = '2021.01.01' WHERE id = 1");
    EXPECT_EQ(TELAKTIVAL(f.ctx, "2"), SwitchOutcome::Refused);
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Aktiválás előtt rendeljen hozzá TELEFONOS DÍJCSOMAGOT!");
    // Another package with a suitable code at the location: the line is activated without SER.
    f.env.db.exec("INSERT INTO rates (provlocation_id, sub_id, product_id, kezdete, lej) VALUES "
                  "(10,1,16,'2020.01.01','2050.01.02')");
    // The line is activated without SER because product 16's package code qualifies; the missing
    // telephone package is only reported in a notice.
    ASSERT_EQ(TELAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    EXPECT_TRUE(f.env.dialogs.sawText("AZ ügyfélnél nincs beállítva a telefonos csomag!"));
    EXPECT_EQ(types(f.queued()), (QStringList{"INS NUM", "INS VAS CLIP", "INS VAS CB-PREM"}));

    // A queue that refuses orders: the line stays inactive and is not registered.
    f.addLine(3, "72200003");
    // Renaming the queue table makes queuing fail. The status stays empty and the number is not
    // registered, so registration comes only after the orders are queued.
    f.env.db.exec("ALTER TABLE " + f.netphone("sgnf") + " RENAME TO " + f.netphone("sgnf_gone"));
    EXPECT_EQ(TELAKTIVAL(f.ctx, "3"), SwitchOutcome::OrderFailed);
    EXPECT_EQ(f.scalar("SELECT IFNULL(status, '') FROM phones WHERE id = 3"), "");
    EXPECT_FALSE(f.ksa2->registered().contains("3672200003"));
}

// A non-OK registration answer yields an error dialog and an error event. The outcome is still
// Done and status stays 1, because the exchange orders went through.
TEST(PhoneActivation, FailedRegistrationIsAnErrorEvent) {
    PhoneFixture f;
    f.startKsa();
    f.ksa2->setAnswer("17 - Hibás cím");
    f.addLine(2, "72200002");
    ASSERT_EQ(TELAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    EXPECT_EQ(f.env.dialogs.shown().last().title, "HIBAÜZENET:");
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Nem sikerült a KSA szerverével kommunikálni! Szerver válasza: 17 - Hibás cím");
    EXPECT_EQ(f.scalar("SELECT type FROM system_events"), "error");
    EXPECT_EQ(f.scalar("SELECT status FROM phones WHERE id = 2"), "1");
}

TEST(PhoneDeactivation, WithdrawsAndSendsTheSubscriberRecordWithTheLastLine) {
    PhoneFixture f;
    f.startKsa();
    f.addLine(2, "72200002", "1");
    f.addLine(3, "72200003", "1");
    // Deactivation asks first; a "no" refuses it with nothing queued.
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(DEAKTIVAL(f.ctx, "2"), SwitchOutcome::Refused);
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(DEAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    // While subscriber 1 still has an active line, only DEL NUM is queued. Deactivating the last
    // active line adds DEL SER after its DEL NUM.
    EXPECT_EQ(types(f.queued()), QStringList{"DEL NUM"});
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(DEAKTIVAL(f.ctx, "3"), SwitchOutcome::Done);
    EXPECT_EQ(types(f.queued()), (QStringList{"DEL NUM", "DEL NUM", "DEL SER"}));
    // Deactivated lines get status hex 20, a single space, and each number is deleted from
    // endpoint 2.
    EXPECT_EQ(f.column("SELECT HEX(status) FROM phones ORDER BY id"), (QStringList{"20", "20"}));
    EXPECT_EQ(f.ksa2->accepted("DeleteRecord").size(), 2);
    EXPECT_EQ(f.env.dialogs.messages().last(), "KSA adatbázisból is törölve!");
    // These events carry an empty sub_id, unlike the activation event, which names subscriber 1.
    EXPECT_EQ(f.column("SELECT CONCAT_WS('|', modul, msg, sub_id, type) FROM system_events"),
              (QStringList{"Deaktival()|72200002 telefonszám a KSA szerveren törölve. Szerver "
                           "válasza: 00 - OK||default",
                           "Deaktival()|72200003 telefonszám a KSA szerveren törölve. Szerver "
                           "válasza: 00 - OK||default"}));
}

// With endpoint 2 stopped, the exchange side still completes and the status change stands. The
// failed withdrawal is logged as an error event for subscriber 1 with an empty or missing resolved
// field, marking it for repetition.
TEST(PhoneDeactivation, UnreachableNumberDatabaseLeavesAnOpenAlert) {
    PhoneFixture f;
    f.startKsa();
    f.ksa2->stop();
    f.addLine(2, "72200002", "1");
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(DEAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    EXPECT_TRUE(f.env.dialogs.messages().last().startsWith(
        "Nem sikerült a KSA szerverével kommunikálni! Szólj a rendszergazdának! Szerver válasza: "
        "Hiba a küldésben. Szerver: 2 #1:0"));
    const Row e = SQL(f.ctx, "SELECT * FROM system_events").row(1);
    EXPECT_EQ(e.str("type"), "error");
    EXPECT_EQ(e.str("sub_id"), "1");
    EXPECT_TRUE(e.str("msg").startsWith("72200002 telefonszám a KSA szerveren NINCS törölve, a "
                                        "törlést meg kell ismételni! Szerver válasza: KSA szerver "
                                        "válasza: Hiba a küldésben."))
        << e.str("msg").toStdString();
    EXPECT_TRUE(e.value("resolved").isNone() || e.str("resolved").isEmpty());
    // The exchange orders and the status change stand.
    EXPECT_EQ(f.scalar("SELECT HEX(status) FROM phones WHERE id = 2"), "20");

    // A queue that refuses the NUM order: the line stays active, nothing is withdrawn.
    f.addLine(3, "72200003", "1");
    // With the queue table dropped, the NUM order fails: the outcome is OrderFailed and status
    // stays 1. Endpoint 1's DeleteRecord count stays at one, so this call sent no withdrawal.
    f.env.db.exec("DROP TABLE " + f.netphone("sgnf"));
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(DEAKTIVAL(f.ctx, "3"), SwitchOutcome::OrderFailed);
    EXPECT_EQ(f.scalar("SELECT status FROM phones WHERE id = 3"), "1");
    EXPECT_EQ(f.ksa1->accepted("DeleteRecord").size(), 1);
}

TEST(PhoneServices, ChangedServicesAndForwardingAreSent) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1", "vas1 = '1', vas3 = '1'");
    // serviceState reads the line's service flags. The ticked copy starts equal to them, so only
    // the edited indexes count as changes.
    ServiceState s = serviceState(*loadPhoneLine(f.ctx, "2"));
    std::array<bool, kServiceCount> ticked = s.flags;
    // Unchanged ticks and a blank target return false with a "no change" message.
    EXPECT_FALSE(VASKODVALT(f.ctx, s, ticked, " "));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nem történt változás");

    ticked[2] = false; // CB-PREM off
    ticked[11] = true; // forwarding when busy on
    // A service turned off queues DEL and one turned on queues INS, with the forwarding target in
    // field 10. atiranyit and vas12 are updated, and vas3 becomes a single space (hex 20).
    ASSERT_TRUE(VASKODVALT(f.ctx, s, ticked, "301234567"));
    EXPECT_EQ(
        f.env.dialogs.messages(),
        (QStringList{"Nem történt változás", "Átirányítás telefonszáma megváltoztatva!", "O.k.!"}));
    EXPECT_EQ(types(f.queued()), (QStringList{"DEL VAS CB-PREM", "INS VAS CFWD_B"}));
    EXPECT_EQ(f.queued().at(1).section('\t', 10), "301234567");
    EXPECT_EQ(
        f.scalar("SELECT CONCAT(atiranyit, '|', vas12, '|', HEX(vas3)) FROM phones WHERE id = 2"),
        "301234567|1|20");

    // Only the target changes: the ticked forwarding service is sent again with it.
    ASSERT_TRUE(VASKODVALT(f.ctx, s, ticked, "201111111"));
    EXPECT_EQ(types(f.queued()).last(), "INS VAS CFWD_B");
    EXPECT_EQ(f.queued().last().section('\t', 10), "201111111");
    EXPECT_EQ(f.queued().size(), 3);
}

// forwardingNumber drops blanks and hyphens and allows a + only as the first character. It needs 3
// to 15 digits, so 12 and 16 digits are refused. Empty or blank input gives an empty string, which
// is accepted, not refused.
TEST(PhoneServices, ForwardingTakesPhoneNumbersOnly) {
    const struct {
        const char *typed;
        const char *taken; // nullptr: refused
    } cases[] = {{"301234567", "301234567"},
                 {" 06 30 123-4567 ", "06301234567"},
                 {"+36301234567", "+36301234567"},
                 {"", ""},
                 {"   ", ""},
                 {"abc'%", nullptr},
                 {"30123456a", nullptr},
                 {"12", nullptr},
                 {"+", nullptr},
                 {"1234567890123456", nullptr},
                 {"30\t1234567", nullptr},
                 {"36+301234567", nullptr}};
    // The value is compared only when both the result and the expectation exist, so a wrong
    // refusal is reported once.
    for (const auto &c : cases) {
        const std::optional<QString> n = forwardingNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(n.has_value(), c.taken != nullptr) << c.typed;
        if (n && c.taken) {
            EXPECT_EQ(*n, QString::fromUtf8(c.taken)) << c.typed;
        }
    }

    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    ServiceState s = serviceState(*loadPhoneLine(f.ctx, "2"));
    std::array<bool, kServiceCount> ticked = s.flags;
    ticked[13] = true; // forward every call
    // An invalid target with forwarding ticked is refused before anything is queued or stored.
    EXPECT_FALSE(VASKODVALT(f.ctx, s, ticked, "abc'%"));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Az átirányítás telefonszáma csak telefonszám lehet: számjegyek (3-15), elöl + "
              "jellel is!");
    EXPECT_TRUE(f.queued().isEmpty());
    EXPECT_EQ(f.scalar("SELECT IFNULL(atiranyit, '') FROM phones WHERE id = 2"), "");
    // The typed target is stored and sent in its normalised form, without blanks.
    ASSERT_TRUE(VASKODVALT(f.ctx, s, ticked, "06 30 123 4567"));
    EXPECT_EQ(f.queued().last().section('\t', 10), "06301234567");
    EXPECT_EQ(f.scalar("SELECT atiranyit FROM phones WHERE id = 2"), "06301234567");
}

TEST(PhonePool, GivingTheNumberBack) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    f.addLine(3, "72200003");
    const QString active = "P 2          72200002      Kezdet: ...";
    const QString idle = "P 3          72200003      Kezdet: ...";
    // The tree text's prefix chooses the item: "H" marks a location and is refused, while "P"
    // followed by an id marks a phone.
    EXPECT_FALSE(TELTOROL(f.ctx, "H 10         Cím: ..."));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válassszon telefont!");
    // An active line cannot be given back.
    EXPECT_FALSE(TELTOROL(f.ctx, active));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "A telefonszám aktiválva van. A törlés előtt deaktiváld az interfészben!");
    f.env.dialogs.queueAnswer(true);
    // After a yes, the idle line's sub_id and provlocation_id are set to 0 and the row is kept.
    // That returns the number to the pool, since sub_id 0 makes it eligible for AUTOTELSZAM again.
    EXPECT_TRUE(TELTOROL(f.ctx, idle));
    EXPECT_EQ(f.env.dialogs.questions().last(),
              "Biztosan törli a [" + idle + "] telefont?? A telefon adatbázisban nem törlődik!");
    EXPECT_EQ(f.scalar("SELECT CONCAT(sub_id, provlocation_id) FROM phones WHERE id = 3"), "00");
}

TEST(PhoneWindowData, OpeningAndClosingChecks) {
    PhoneFixture f;
    // With an empty mode, the tree item must be a "P" phone entry; a "C" item is refused with a
    // message.
    EXPECT_FALSE(TELFEL(f.ctx, "", "C 1          Telefon Solo", true).open);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válasszon Telefont!");
    EXPECT_FALSE(TELFEL(f.ctx, "UJ", "", false).open);
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Hiba");
    // The line id comes from the tree text, even though phone 7 has no row. The locations are
    // those of subscriber 1 (AKTPARTID), and the VAT comes from the ini.
    const LineWindowData fromTree = TELFEL(f.ctx, "", "P 7          72200007", true);
    EXPECT_TRUE(fromTree.open);
    EXPECT_EQ(fromTree.lineId, "7");
    EXPECT_EQ(fromTree.locations.ids, (QStringList{"10", "11"}));
    EXPECT_EQ(fromTree.vat, 27);
    EXPECT_TRUE(TELFEL(f.ctx, "UJ", "", true).isNew);
    EXPECT_FALSE(TELFELSETUP(f.ctx, "77"));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nem találom a telefonszámot az ID alapján! ID=77");
    // The closing check names the zero limit field, checking the hot limit before the fixed one,
    // and gives None when both are non-zero.
    EXPECT_EQ(ONCLOSEWINDOW(f.ctx, 0, 5), LimitField::Hot);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Az Eseti limit nem lehet 0!");
    EXPECT_EQ(ONCLOSEWINDOW(f.ctx, 5, 0), LimitField::Fix);
    EXPECT_EQ(f.env.dialogs.messages().last(), "A Fix limit nem lehet 0!");
    EXPECT_EQ(ONCLOSEWINDOW(f.ctx, 5, 5), LimitField::None);
}
