/*
 * Exercises the subscriber record functions against a schema loaded into a test database: the
 * house-number composer, the ordered form checks, saving a new or an edited subscriber and what
 * the save reports back, the address readers, and a save whose connection is killed mid-write.
 * Each test builds its own Fixture, which loads the schema, sets the current user and inserts two
 * towns, one street and one bank. valid() then yields a form that passes every check, and each
 * case alters only the fields it tests.
 */
#include "core/sql.h"
#include "subscribers/subscriber_record.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::desk;
using ktv::test::TestEnv;

namespace {

// Members are initialised in declaration order, so ctx is bound to env's context before the
// constructor body loads the schema. The reference is valid only while this Fixture lives.
struct Fixture {
    TestEnv env{QStringLiteral("subs")};
    Context &ctx = *env.ctx;
    Fixture()
    {
        ktv::test::loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // Town 1 has a delivery mode and headstation 3, while town 2 has a NULL delivery mode and
        // headstation 0. The new-subscriber test relies on this contrast for the prefill and for
        // townDeliveryMode. Street 5 and bank 9 are the ids that valid() and the bank cases refer
        // to.
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz, delivery, headstation_id) VALUES "
            "(1,'Pécs','7621','Posta',3),(2,'Kisbár','7900',NULL,0);"
            "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) VALUES "
            "(5,'Fő utca','Fő','utca');"
            "INSERT INTO banks (Id, Name) VALUES (9,'OTP')"));
    }
    // Starts from newSubscriberForm so the defaults come from the context, then fills each field
    // the checks require. The apostrophe and accents in the name and the mixed-case e-mail are
    // read back by the save tests to see the stored forms.
    SubscriberForm valid() const
    {
        SubscriberForm f = newSubscriberForm(ctx);
        f.name = QStringLiteral("Kovács O'Brien");
        f.name2 = QStringLiteral("Éva");
        f.cityId = 1;
        f.cityText = QStringLiteral("7621 Pécs");
        f.streetId = 5;
        f.streetText = QStringLiteral("Fő utca");
        f.hazszam = QStringLiteral("12");
        f.epulet = QStringLiteral("A");
        f.lepcsohaz = QStringLiteral("2");
        f.szint = QStringLiteral("3");
        f.ajto = QStringLiteral("5");
        f.tipus = QStringLiteral("Magán");
        f.fizmod = QStringLiteral("Készpénz");
        f.kezbesites = QStringLiteral("Posta");
        f.korlevel = QStringLiteral("Levél");
        f.email = QStringLiteral("Eva@Example.HU");
        return f;
    }
};

} // namespace

TEST(SubscriberRecord, ComposedHouseNumber)
{
    // Outer spaces of the house number are trimmed. Building A, staircase 2, floor 3 and door 5
    // give "12 A/2 3/5", a non-empty last argument is appended after a space, and staircase 1 with
    // door 2 but no building or floor are joined to the number by slashes.
    EXPECT_EQ(composedHouseNumber(" 12 ", "A", "2", "3", "5", ""), QStringLiteral("12 A/2 3/5"));
    EXPECT_EQ(composedHouseNumber("7", "", "", "", "", "123/4"), QStringLiteral("7 123/4"));
    EXPECT_EQ(composedHouseNumber("7", "", "1", "", "2", ""), QStringLiteral("7/1/2"));
}

TEST(SubscriberRecord, ChecksInTheirOrder)
{
    Fixture fx;
    SubscriberForm f = fx.valid();
    // The untouched form must return an empty string, or the cases below would prove nothing.
    EXPECT_EQ(validateSubscriber(f), QString());
    // Each case breaks the field under test and also the next checked field, so the expected
    // message shows which check runs first. The last case meets the BANK rule and expects an empty
    // message.
    struct Case {
        std::function<void(SubscriberForm &)> change;
        const char *message;
    } cases[] = {
        {[](SubscriberForm &f) { f.name = "  "; f.cityId = 0; }, "Töltsd ki a nevet!"},
        {[](SubscriberForm &f) { f.cityId = 0; f.streetId = 0; }, "Válassz települést!"},
        {[](SubscriberForm &f) { f.streetId = 0; f.hazszam.clear(); }, "Válassz utcát!"},
        {[](SubscriberForm &f) { f.hazszam.clear(); f.kezbesites.clear(); },
         "Töltsd ki a házszámot!"},
        {[](SubscriberForm &f) { f.kezbesites.clear(); f.korlevel.clear(); },
         "Töltsd ki a kézbesítés módját!"},
        {[](SubscriberForm &f) { f.korlevel.clear(); }, "Válassz körlevél módot!"},
        // BANK needs both bank and account.
        {[](SubscriberForm &f) { f.fizmod = "BANK"; f.bankszla = "1177"; },
         "Nem adtál meg bankot vagy bankszámla számot!"},
        {[](SubscriberForm &f) { f.fizmod = "BANK"; f.bankId = 9; },
         "Nem adtál meg bankot vagy bankszámla számot!"},
        // Other modes: a bank without an account is refused, neither is fine.
        {[](SubscriberForm &f) { f.bankId = 9; }, "Hiányzó bankszámlaszám!"},
        {[](SubscriberForm &f) { f.fizmod = "BANK"; f.bankId = 9; f.bankszla = "1177"; }, ""},
    };
    // A fresh valid form for each case keeps one case's changes from leaking into the next. The
    // message is streamed so that a failure names its case.
    for (const Case &c : cases) {
        SubscriberForm g = fx.valid();
        c.change(g);
        EXPECT_EQ(validateSubscriber(g), QString::fromUtf8(c.message)) << c.message;
    }
}

TEST(SubscriberRecord, NewSubscriberSavesAndPrefillsTheLocation)
{
    Fixture fx;
    SubscriberForm f = fx.valid();
    // true marks a new subscriber, and the two empty strings stand for the previously loaded name
    // and type, which a new record lacks.
    SaveOutcome out = saveSubscriber(fx.ctx, f, true, QString(), QString());
    ASSERT_TRUE(out.saved);
    // The save makes the new id the context's current subscriber. A new record counts as a type
    // change and asks for the location editor.
    EXPECT_EQ(fx.ctx.st.AKTPARTID, out.subId);
    EXPECT_TRUE(out.typeChanged);
    EXPECT_TRUE(out.openLocationEditor);
    // The prefill joins the two name lines with a space. The bare house number goes to
    // houseNumber, and the building, staircase, floor and door, joined by spaces, go to pole.
    EXPECT_EQ(out.prefill.name, QStringLiteral("Kovács O'Brien Éva"));
    EXPECT_EQ(out.prefill.cityId, 1);
    EXPECT_EQ(out.prefill.houseNumber, QStringLiteral("12"));
    EXPECT_EQ(out.prefill.pole, QStringLiteral("A 2 3 5"));

    std::optional<SubscriberForm> back = loadSubscriber(fx.ctx, out.subId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("Kovács O'Brien"));
    // The e-mail is stored in lower case, and the name keeps its apostrophe through the write.
    EXPECT_EQ(back->email, QStringLiteral("eva@example.hu"));
    EXPECT_FALSE(back->szulido.isValid()); // empty dates are stored as NULL
    EXPECT_EQ(back->cityText, QStringLiteral("7621 Pécs"));
    // A new subscriber gets status U, and hsz holds the same composed string that
    // composedHouseNumber gives for these fields.
    Result r = SQL(fx.ctx, "SELECT aktiv, hsz FROM subs WHERE id=" + out.subId);
    EXPECT_EQ(r.row(1).str("aktiv"), QStringLiteral("U"));
    EXPECT_EQ(r.row(1).str("hsz"), QStringLiteral("12 A/2 3/5"));

    // A town without a head-end station opens the location editor empty.
    f.cityId = 2;
    // Town 2 has headstation 0, so the editor still opens but with an empty prefill. Its NULL
    // delivery mode reads back as an empty string.
    SaveOutcome second = saveSubscriber(fx.ctx, f, true, QString(), QString());
    EXPECT_TRUE(second.openLocationEditor);
    EXPECT_TRUE(second.prefill.isEmpty());
    EXPECT_EQ(townDeliveryMode(fx.ctx, 2), QString());
    EXPECT_EQ(townDeliveryMode(fx.ctx, 1), QStringLiteral("Posta"));
}

TEST(SubscriberRecord, EditWarnsOnlyWhenTheNameChanges)
{
    Fixture fx;
    SaveOutcome created = saveSubscriber(fx.ctx, fx.valid(), true, QString(), QString());
    SubscriberForm f = *loadSubscriber(fx.ctx, created.subId);
    f.name2 = QStringLiteral("Új második sor");
    // The loaded name and type are passed unchanged and only name2 differs, so neither the name
    // warning nor the type change is raised.
    SaveOutcome e1 = saveSubscriber(fx.ctx, f, false, f.name, f.tipus);
    EXPECT_TRUE(e1.saved);
    EXPECT_FALSE(e1.nameChangeWarning);
    EXPECT_FALSE(e1.typeChanged);
    const QString loadedName = f.name;
    f.name = QStringLiteral("Kovács Éva");
    f.tipus = QStringLiteral("Cég");
    // The stored name and "Magán" are passed as the before-values. Both differ from the form, so
    // both flags are set and the new name is written.
    SaveOutcome e2 = saveSubscriber(fx.ctx, f, false, loadedName, QStringLiteral("Magán"));
    EXPECT_TRUE(e2.nameChangeWarning);
    EXPECT_TRUE(e2.typeChanged);
    EXPECT_EQ(loadSubscriber(fx.ctx, created.subId)->name, QStringLiteral("Kovács Éva"));
}

TEST(SubscriberRecord, AddressReads)
{
    Fixture fx;
    SaveOutcome s = saveSubscriber(fx.ctx, fx.valid(), true, QString(), QString());
    // Two locations for the new subscriber, which HELYKOD is expected to count.
    fx.env.db.exec("INSERT INTO provlocations (sub_id, city_id, street_id, hsz) VALUES (" +
                   s.subId + ",1,5,'12'),(" + s.subId + ",1,5,'14')");
    // ELOFIZETOCIM returns fifteen strings. The checked slots are the id, the postcode, the street
    // name and type, and the composed house number.
    QStringList cim = ELOFIZETOCIM(fx.ctx, s.subId);
    ASSERT_EQ(cim.size(), 15);
    EXPECT_EQ(cim[0], s.subId);
    EXPECT_EQ(cim[3], QStringLiteral("7621"));
    EXPECT_EQ(cim[6], QStringLiteral("Fő"));
    EXPECT_EQ(cim[7], QStringLiteral("utca"));
    EXPECT_EQ(cim[8], QStringLiteral("12 A/2 3/5"));

    // UGYFELADAT returns fourteen values, starting with the postcode and town, then the street
    // with the composed house number, then the id.
    QList<Value> u = UGYFELADAT(fx.ctx, s.subId);
    ASSERT_EQ(u.size(), 14);
    EXPECT_EQ(u[0].text(), QStringLiteral("7621 Pécs"));
    EXPECT_EQ(u[1].text(), QStringLiteral("Fő utca 12 A/2 3/5"));
    EXPECT_EQ(u[2].text(), s.subId);
    EXPECT_EQ(HELYKOD(fx.ctx, s.subId).size(), 2);

    // Not numeric or empty: fourteen empty values and no query at all.
    fx.ctx.OSERVER.reset();
    for (const QString &bad : {QStringLiteral("12a"), QString()}) {
        QList<Value> none = UGYFELADAT(fx.ctx, bad);
        ASSERT_EQ(none.size(), 14);
        for (const Value &v : none)
            EXPECT_TRUE(v.isNone());
    }
    EXPECT_TRUE(fx.env.dialogs.shown().isEmpty());
}

// A save whose connection is lost while the row is written is a failed save the clerk is told
// about; nothing is written again on a new connection behind their back.
TEST(SubscriberRecord, SaveCutOffByALostConnectionIsReported)
{
    Fixture fx;
    SaveOutcome first = saveSubscriber(fx.ctx, fx.valid(), true, {}, {});
    ASSERT_TRUE(first.saved);
    // The trigger makes every UPDATE on subs sleep two seconds. This holds the edit save inside
    // its write long enough for the killer thread to act.
    fx.env.db.exec("CREATE TRIGGER subs_slow BEFORE UPDATE ON subs FOR EACH ROW DO SLEEP(2)");
    // This is the id of the session the context uses, so the kill hits the save's connection and
    // not the fixture's own db.
    const QString session = SQL(fx.ctx, "SELECT CONNECTION_ID()").row(1).value(1).toString();
    // After half a second, well inside the two-second sleep, a separate admin connection kills the
    // session. If it cannot open, nothing is killed and the expectations below fail.
    std::thread killer([session] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Connection admin;
        if (admin.open(ktv::test::serverSettings()))
            admin.query("KILL CONNECTION " + session);
    });
    SubscriberForm f = fx.valid();
    f.id = first.subId;
    f.name = QStringLiteral("Új Név");
    // Dialogs from the first save are cleared so that only those of the cut save are counted.
    fx.env.dialogs.clear();
    // Edits the existing id, with the fixture's original name and type as the before-values.
    const SaveOutcome cut = saveSubscriber(fx.ctx, f, false, fx.valid().name, fx.valid().tipus);
    // Joined before the checks, so the kill has finished whatever the save returned.
    killer.join();
    EXPECT_FALSE(cut.saved);
    // Exactly one message carries the failure prefix, and no question is asked.
    ASSERT_EQ(fx.env.dialogs.messages().size(), 1);
    EXPECT_TRUE(fx.env.dialogs.messages().first().startsWith(
        QStringLiteral("Az előfizető mentése nem sikerült: ")));
    EXPECT_TRUE(fx.env.dialogs.questions().isEmpty());
    // The trigger is dropped before reading back. The stored name is still the original, so
    // nothing was rewritten on another connection.
    fx.env.db.exec("DROP TRIGGER subs_slow");
    EXPECT_EQ(
        SQL(fx.ctx, "SELECT name FROM subs WHERE id=" + first.subId).row(1).str("name").trimmed(),
        QStringLiteral("Kovács O'Brien"));
}
