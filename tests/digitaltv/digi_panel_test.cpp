// The "Digi-Fész" panel and the PIN codes against the test middleware: the node audit, the
// full query with its polling, switching a subscriber's packages off and on, and the PINs.
#include "digital_fixture.h"
#include "digitaltv/device_placement.h"
#include "digitaltv/digi_panel.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/pin_codes.h"

#include <QFile>

using namespace ktv;
using namespace ktv::digitaltv;
using namespace ktv::test;

namespace {

// Subscriber 1 with cards 2 and 3 at location 10 and card 4 at location 11.
struct PanelFixture : DigitalFixture {
    // node10 and node11 hold the node ids looked up for locations 10 and 11 once their cards are
    // placed; the panel, audit, query and PIN tests compare their output against these two values.
    QString node10, node11;
    PanelFixture() {
        // Each placement through BOXMENT in "UJ" mode must report saved. Cards 2 and 3 go to
        // location 10 and card 4 to location 11, which is how the audit below expects them grouped
        // under the two nodes.
        for (const auto &[location, serial] :
             {std::pair{"10", "CX00000000201"}, {"10", "CX00000000301"}, {"11", "CX00000000401"}})
            EXPECT_TRUE(BOXMENT(ctx, "UJ", BoxForm{location, serial, QDate(2024, 3, 5)}).saved);
        // Both lookups name subscriber "1", so a node found here belongs to that subscriber's
        // location.
        node10 = HELYNODEID(ctx, "1", "10");
        node11 = HELYNODEID(ctx, "1", "11");
        // Clearing the recorded requests and dialogs here means each test sees only its own
        // middleware calls and messages. Checks such as "requests().isEmpty()" or a full message
        // list would otherwise also count what the placements caused.
        sim.clearRequests();
        env.dialogs.clear();
    }
};

} // namespace

// Opening is refused twice: first when the call's flag is false, even though the fixture selected
// subscriber "1", and then for subscriber 2. Subscriber 2 has a location and a package but no
// placed card, so it has no node id. The full query refuses that subscriber too; after switching
// back to subscriber 1 the panel opens.
TEST(DigiPanel, OpeningNeedsASubscriberWithANode) {
    PanelFixture f;
    EXPECT_FALSE(DIGIPANEL(f.ctx, false).open);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válaszd ki az ügyfelet!");
    f.ctx.st.AKTPARTID = "2";
    EXPECT_FALSE(DIGIPANEL(f.ctx, true).open);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Az ügyfélnek nincs még nodeId-ja!");
    // The dialog list is emptied so the next check can require that the query showed exactly one
    // message.
    f.env.dialogs.clear();
    RecordingRunControl rc;
    EXPECT_TRUE(LEKERDEZES(f.ctx, rc).isEmpty());
    EXPECT_EQ(f.env.dialogs.messages(), QStringList{"Nincs az ügyfélnek Node Id-je!"});
    f.ctx.st.AKTPARTID = "1";
    const DigiPanelData d = DIGIPANEL(f.ctx, true);
    EXPECT_TRUE(d.open);
    // The panel lists the subscriber's nodes in location order: 10 first, then 11.
    EXPECT_EQ(d.nodes, (QStringList{f.node10, f.node11}));
}

TEST(DigiPanel, AuditListsTheCardsOfEachNode) {
    PanelFixture f;
    // Each node gets a "Node id:" line followed by one "Smart Card:" line per card. The shown
    // number is the serial minus its last two characters, e.g. CX00000000201 becomes CX000000002.
    const QString text = UGYF_AUDITNODE(f.ctx, {f.node10, f.node11});
    EXPECT_EQ(text, "Node id: " + f.node10 +
                        "\nSmart Card: CX000000002\nSmart Card: CX000000003\n"
                        "Node id: " +
                        f.node11 + "\nSmart Card: CX000000004\n");
    // The audit text is both returned and shown to the clerk as a message.
    EXPECT_EQ(f.env.dialogs.messages().last(), text);
    // A node the middleware does not answer for says so instead of listing no cards.
    f.sim.setResultCode("auditNode", "401");
    EXPECT_EQ(UGYF_AUDITNODE(f.ctx, {f.node11}),
              "Node id: " + f.node11 + "\nHiba: 401 A megadott node nem található\n");
}

TEST(DigiPanel, FullQueryPollsUntilTheCardsArrive) {
    PanelFixture f;
    // A short poll interval keeps the test quick, and the recorded pauses prove the setting is
    // read.
    f.ctx.ini()->setValue("Middleware/PollIntervalMs", 7);
    // The call returns 0 because nothing new is sent; the keys 101 and 102 then show up under
    // node10 only.
    ASSERT_TRUE(ACJOGOSIT(f.ctx, "10") == 0); // the packages were authorized with the cards
    RecordingRunControl rc;
    // Per node there is a "NodeId:" line, then a "Kártya:" line per card and an "AC kulcs:" line
    // per authorized package. Location 11 has only a plain product, so node11 lists its card and
    // no keys.
    const QString text = LEKERDEZES(f.ctx, rc);
    EXPECT_EQ(text, "NodeId: " + f.node10 +
                        "\nKártya: CX000000002\nKártya: CX000000003\n"
                        "AC kulcs: 101\nAC kulcs: 102\nNodeId: " +
                        f.node11 + "\nKártya: CX000000004\n");
    EXPECT_EQ(f.env.dialogs.messages().last(), text);
    // Each node gets one check request and one result read. The simulator answers at the first
    // read, so there is exactly one pause per node.
    EXPECT_EQ(f.operations(),
              (QStringList{"checkAuthorizationForNode", "readCheckAuthorizationResult",
                           "checkAuthorizationForNode", "readCheckAuthorizationResult"}));
    EXPECT_EQ(rc.pauses, (QList<int>{7, 7}));
    // The progress text counts seconds of polling against the 60-second limit.
    EXPECT_EQ(rc.texts.first(), "Lekérdezés: 1mp. (max.: 60mp)");
}

TEST(DigiPanel, FullQueryGivesUpAfterSixtyPollsOrWithoutATransaction) {
    PanelFixture f;
    // Removing location 11's node leaves only node10 to query, so the counts below are one node's
    // polls.
    f.env.db.exec("DELETE FROM digit_nodes WHERE provlocation_id = 11");
    // The result never arrives: 60 polls, then the node without cards.
    f.sim.setElements("readCheckAuthorizationResult", {{"message", "OK"}});
    RecordingRunControl rc;
    EXPECT_EQ(LEKERDEZES(f.ctx, rc), "NodeId: " + f.node10 + "\n");
    EXPECT_EQ(f.sim.accepted("readCheckAuthorizationResult").size(), 60);
    EXPECT_EQ(rc.pauses.size(), 60);
    // With no Middleware/PollIntervalMs set, each pause lasts 1000 ms.
    EXPECT_EQ(rc.pauses.first(), 1000); // the default interval
    EXPECT_EQ(rc.texts.last(), "Lekérdezés: 60mp. (max.: 60mp)");

    // An error answer to one poll is ignored and polling goes on.
    f.sim.resetBehaviour();
    f.sim.clearRequests();
    // Every read returns result code 205. Polling still continues until the clerk cancels.
    f.sim.setResultCode("readCheckAuthorizationResult", "205");
    f.sim.setElements("readCheckAuthorizationResult", {{"message", "folyamatban"}});
    RecordingRunControl cancelling;
    // The third pause returns false. Only the reads after pauses 1 and 2 happen, the query returns
    // empty text and done() is still called once.
    cancelling.cancelAtPause = 3; // the clerk stops waiting
    EXPECT_EQ(LEKERDEZES(f.ctx, cancelling), "");
    EXPECT_EQ(f.sim.accepted("readCheckAuthorizationResult").size(), 2);
    EXPECT_EQ(cancelling.doneCalls, 1);

    // No transaction id: the device did not answer.
    f.sim.resetBehaviour();
    // The check request answers without a transaction id. The clerk gets one message and no
    // polling starts.
    f.sim.setElements("checkAuthorizationForNode", {{"message", "OK"}});
    f.env.dialogs.clear();
    RecordingRunControl rc2;
    EXPECT_EQ(LEKERDEZES(f.ctx, rc2), "");
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList{"Az ügyfél eszköze nem adott választ. lehetséges, hogy nincs az "
                          "ügyfélnél eszköz!"});
    EXPECT_TRUE(rc2.pauses.isEmpty());
}

// The same message appears whether nothing listens on the port or the service answers HTTP 500. In
// both cases there is no polling and done() is called once.
TEST(DigiPanel, FullQueryWithTheMiddlewareDownSaysSo) {
    PanelFixture f;
    // Nobody listens where the middleware should be; then it answers with an HTTP error.
    for (const bool down : {true, false}) {
        // Port 1 is expected to have no listener; the second pass restores the simulator's port
        // before setting the HTTP error.
        if (down)
            f.ctx.ini()->setValue("Middleware/Port", 1);
        else {
            f.ctx.ini()->setValue("Middleware/Port", f.sim.port());
            f.sim.setHttpStatus(500);
        }
        f.env.dialogs.clear();
        RecordingRunControl rc;
        EXPECT_EQ(LEKERDEZES(f.ctx, rc), "");
        EXPECT_EQ(f.env.dialogs.messages(),
                  QStringList{"A middleware (HFC szerver) nem válaszolt, az ügyfél eszközét nem "
                              "lehetett lekérdezni. Kérem, próbálja meg később!"})
            << down;
        EXPECT_TRUE(rc.pauses.isEmpty());
        EXPECT_EQ(rc.doneCalls, 1);
    }
}

// The simulator falls silent during the third wait. The following read times out, and the node
// gets a "Hiba:" line instead of polling on to 60.
TEST(DigiPanel, ADeadMiddlewareEndsThePollingWithinItsTimeOut) {
    PanelFixture f;
    f.env.db.exec("DELETE FROM digit_nodes WHERE provlocation_id = 11");
    f.sim.setElements("readCheckAuthorizationResult", {{"message", "OK"}});
    // The middleware stops answering during the third wait.
    struct Control final : RunControl {
        MiddlewareSim *sim = nullptr;
        int pauses = 0;
        bool progress(int, const QString &) override { return true; }
        bool pause(int) override {
            if (++pauses == 3) sim->setSilent(true);
            return true;
        }
        bool cancelled() const override { return false; }
    } control;
    control.sim = &f.sim;
    EXPECT_EQ(LEKERDEZES(f.ctx, control),
              "NodeId: " + f.node10 + "\nHiba: a HFC szerver nem válaszol.\n");
    EXPECT_EQ(control.pauses, 3);
}

TEST(DigiPanel, DeactivateAndActivateAllOfTheSubscriber) {
    PanelFixture f;
    // A 40 ms pause is configured so the recorded pauses can be tied to this setting.
    f.ctx.ini()->setValue("Middleware/DeactivatePauseMs", 40);
    RecordingRunControl rc;
    // With no answer queued, the confirmation is not given. Nothing runs and no request reaches
    // the middleware.
    EXPECT_FALSE(DEACTIVATEALL(f.ctx, rc).ran); // not confirmed
    EXPECT_EQ(f.env.dialogs.questions().last(), "Indulhat a DEAKTIVÁLÁS?");
    EXPECT_TRUE(f.sim.requests().isEmpty());

    // Queuing true answers the next question with yes, letting the run start.
    f.env.dialogs.queueAnswer(true);
    PackageRunOutcome o = DEACTIVATEALL(f.ctx, rc);
    EXPECT_EQ(o.packages, 2);
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(f.sent("deauthorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_EQ(rc.pauses, (QList<int>{40, 40})); // after each withdrawn package
    EXPECT_EQ(f.env.dialogs.messages().last(), "DeAktiválás Kész");
    // The node's packages are withdrawn; the rows of the card the requests named are gone.
    EXPECT_EQ(f.states(), (QStringList{"10|3|16|1", "10|3|17|1"}));
    EXPECT_TRUE(f.sim.nodePackages(f.node10).isEmpty());

    f.env.dialogs.queueAnswer(true);
    o = ACTIVATEALL(f.ctx, rc);
    // The confirmation is the next-to-last dialog, because the "Aktiválás Kész" message follows
    // it.
    EXPECT_EQ(f.env.dialogs.shown().at(f.env.dialogs.shown().size() - 2).title,
              "Indulhat az AKTIVÁLÁS?");
    EXPECT_EQ(o.packages, 2);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Aktiválás Kész");
    EXPECT_EQ(f.sim.nodePackages(f.node10), (QStringList{"101", "102"}));
    // Activation brings the rows back for both cards: four rows.
    EXPECT_EQ(f.states().size(), 4);

    // Cancelled during the first pause: the second package stays on, the clerk is told.
    f.sim.clearRequests();
    RecordingRunControl cancelling;
    // Cancelling at the first pause, which comes after the first package, leaves 102 unsent. The
    // message counts 1 of 2.
    cancelling.cancelAtPause = 1;
    f.env.dialogs.queueAnswer(true);
    o = DEACTIVATEALL(f.ctx, cancelling);
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(f.sent("deauthorizeNode", "smsProductId"), QStringList{"101"});
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Megszakítva: 1 / 2 szolgáltatási hely került sorra.");

    // A failed withdrawal is not followed by a pause and is reported.
    f.sim.setResultCode("deauthorizeNode", "401");
    RecordingRunControl rc3;
    f.env.dialogs.queueAnswer(true);
    o = DEACTIVATEALL(f.ctx, rc3);
    EXPECT_EQ(o.failed, 2);
    EXPECT_TRUE(rc3.pauses.isEmpty());
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "DeAktiválás Kész\n2 csomagnál hiba történt (részletek az Eseménynaplóban).");
}

TEST(PinCodes, ListChangeAndTheDefaultPin) {
    PanelFixture f;
    // Card id 3 gets a stored PIN, while card id 2 keeps none, so both the default and a stored
    // value can be checked.
    f.env.db.exec("UPDATE digits SET pin = '4321' WHERE id = 3");
    QList<PinCard> cards = PINKOD(f.ctx, "1");
    ASSERT_EQ(cards.size(), 3);
    // A line shows the city, street and house number, then the card's full serial.
    EXPECT_EQ(pinLineText(cards[0]), "Pécs Fő utca 12 CX00000000201");
    EXPECT_EQ(cards[0].node, f.node10);
    EXPECT_EQ(cards[0].pin, "0000");
    EXPECT_EQ(cards[1].pin, "4321");
    EXPECT_EQ(cards[2].node, f.node11);
    // Middleware/DefaultPin replaces "0000" for cards with no stored PIN.
    f.ctx.ini()->setValue("Middleware/DefaultPin", "1357");
    EXPECT_EQ(PINKOD(f.ctx, "1")[0].pin, "1357");
    // Subscriber 2 has no placed device, so the list is empty and the clerk is told.
    EXPECT_TRUE(PINKOD(f.ctx, "2").isEmpty());
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nincs eszköz, amin pin kódot lehetne állítani");

    // The number after "but" is the line index; a name without it, like "Cserel", gives 0, the
    // same as "but0".
    EXPECT_EQ(pinButtonLine("but3"), 3);
    EXPECT_EQ(pinButtonLine("but0"), 0);
    EXPECT_EQ(pinButtonLine("Cserel"), 0);

    for (const char *bad : {"123", "12a4", "12345", ""}) {
        EXPECT_FALSE(PINCSERE(f.ctx, cards[0], bad)) << bad;
        EXPECT_EQ(f.env.dialogs.messages().last(), "A pin kód négy számjegyből áll!");
    }
    EXPECT_TRUE(f.sim.requests().isEmpty());
    // With SQL debugging on, statements go to sql.log. The check below requires the PIN there to
    // be masked as '***'.
    f.ctx.st.LGLOBALSQLDEBUG = true; // the statement log never holds the PIN
    EXPECT_TRUE(PINCSERE(f.ctx, cards[0], "9876"));
    f.ctx.st.LGLOBALSQLDEBUG = false;
    // The new PIN is stored on card id 2, the card in the first line.
    EXPECT_EQ(f.scalar("SELECT pin FROM digits WHERE id = 2"), "9876");
    {
        QFile log(f.ctx.path("sql.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains("pin = '***'")) << text.toStdString();
        EXPECT_FALSE(text.contains("9876")) << text.toStdString();
    }
    EXPECT_EQ(f.sent("setPINForNode", "nodeId"), QStringList{f.node10});
    // The request carries the serial shortened by two characters, as in the audit.
    EXPECT_EQ(f.sent("setPINForNode", "number"), QStringList{"CX000000002"});
    EXPECT_EQ(f.env.dialogs.messages().last(), "Kész");

    // A middleware that refuses, fails or cannot be reached: the PIN is not stored, the clerk
    // reads what failed in plain words, and the alert keeps the detail.
    f.env.db.exec("UPDATE digits SET pin = '5555' WHERE id = 4");
    // Each case pairs a failure setup with the phrase expected in the middle of the clerk's
    // message.
    const struct {
        const char *setup;
        const char *shown;
    } failures[] = {
        {"404", "elutasította a kérést: Ismeretlen smartkártya, vagy a parancsban "
                "megfogalmazott kártya nem a kérésnek megfelelő node-hoz tartozik (kód: 404)."},
        {"html", "értelmezhetetlen választ adott."},
        {"http", "hibával válaszolt (HTTP 503)."},
        {"silent", "nem érhető el, a kérés nem jutott el hozzá."},
    };
    int errors = 0;
    for (const auto &c : failures) {
        // Behaviour is reset before each case so exactly one failure is in effect.
        f.sim.resetBehaviour();
        const QString setup = c.setup;
        if (setup == "404") f.sim.setResultCode("setPINForNode", "404");
        if (setup == "html")
            f.sim.setAnswerForm("setPINForNode", MiddlewareSim::AnswerForm::HtmlPage);
        if (setup == "http") f.sim.setHttpStatus(503);
        if (setup == "silent") f.sim.setSilent(true);
        EXPECT_FALSE(PINCSERE(f.ctx, cards[2], "1111")) << c.setup;
        EXPECT_EQ(f.scalar("SELECT pin FROM digits WHERE id = 4"), "5555") << c.setup;
        const QString shown = f.env.dialogs.messages().last();
        EXPECT_EQ(shown, QString("A PIN kód nem változott.\nA digitális TV központi rendszere "
                                 "(HFC middleware) ") +
                             QString::fromUtf8(c.shown) +
                             "\nAz ügyfél eszközével nincs teendő; próbálja újra később, vagy "
                             "szóljon a rendszergazdának.")
            << c.setup;
        // The clerk's message leaves out the internal HFC-ERROR detail. Each failure still adds
        // exactly one error event.
        EXPECT_FALSE(shown.contains("HFC-ERROR")) << c.setup;
        EXPECT_EQ(f.events("error").size(), ++errors) << c.setup;
    }
}
