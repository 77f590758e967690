// Placing and removing boxes and smart cards against the test middleware: nodes, the cards on
// them, the authorizations of the location's packages, and what a save displaces.
#include "digital_fixture.h"
#include "digitaltv/device_placement.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/pin_codes.h"

using namespace ktv;
using namespace ktv::digitaltv;
using namespace ktv::test;

namespace {

// The placement date defaults to 5 March 2024 when none is given, which is the date the placement
// checks below read back.
BoxForm form(const QString &location, const QString &serial, const QDate &placed = {}) {
    return BoxForm{location, serial, placed.isValid() ? placed : QDate(2024, 3, 5)};
}

} // namespace

TEST(DevicePlacement, WindowDataAndRefusedSaves) {
    DigitalFixture f;
    // With false as the last argument the window stays closed and a message is shown.
    BoxEditorData d = BOXFEL(f.ctx, "UJ", false);
    EXPECT_FALSE(d.open);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válaszd ki az ügyfelet!");

    d = BOXFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(d.open);
    EXPECT_EQ(d.locations.ids, (QStringList{"10", "11"}));
    // The unplaced boxes and cards the fixture provides, offered as serials to choose from.
    EXPECT_EQ(d.freeSerials, (QStringList{"STB0001", "STB0005", "CX00000000201", "CX00000000301",
                                          "CX00000000401"}));
    // A new placement defaults to today's date.
    EXPECT_EQ(d.form.placed, QDate::currentDate());

    struct Case {
        BoxForm form;
        QString message;
        BoxField focus;
    };
    // The checks run in order: location, then a serial that is blank after trimming, then a serial
    // missing from the register. Each refusal names its focus field and comes before any
    // middleware request.
    const Case cases[] = {
        {form("", "STB0001"), "Válassz szolgáltatási helyet!", BoxField::Location},
        {form("10", "  "), "adja meg a szériaszámot!", BoxField::Serial},
        {form("10", "STB9999"), "A szériaszám nem létezik!", BoxField::Serial},
    };
    for (const Case &c : cases) {
        const BoxSaveResult r = BOXMENT(f.ctx, "UJ", c.form);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(f.env.dialogs.messages().last(), c.message);
    }
    EXPECT_TRUE(f.sim.requests().isEmpty());

    // The edit form shows the placed device.
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("11", " STB0001 ")).saved);
    d = BOXFEL(f.ctx, "1", true);
    ASSERT_TRUE(d.open);
    EXPECT_FALSE(d.isNew);
    EXPECT_EQ(d.form.locationId, "11");
    EXPECT_EQ(d.form.serial, "STB0001");
    EXPECT_EQ(d.form.placed, QDate(2024, 3, 5));
    EXPECT_FALSE(d.freeSerials.contains("STB0001"));
}

TEST(DevicePlacement, ABoxSendsNothingAndCardsShareTheLocationsNode) {
    DigitalFixture f;
    // A box is placed in the register, but it creates no node, sends nothing and records no
    // states.
    BoxSaveResult r = BOXMENT(f.ctx, "UJ", form("10", "STB0001"));
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.smartCard);
    // In these checks placement gives "1|location|date" for a placed device and "0|0|" for an
    // unplaced one.
    EXPECT_EQ(f.placement(1), "1|10|2024.03.05");
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_TRUE(f.nodes().isEmpty());
    EXPECT_TRUE(f.states().isEmpty());

    // The first card makes the node, is added to it and gets the location's two packages.
    r = BOXMENT(f.ctx, "UJ", form("10", "CX00000000201"));
    ASSERT_TRUE(r.saved);
    EXPECT_TRUE(r.smartCard);
    ASSERT_EQ(f.nodes().size(), 1);
    const QString node = f.nodes().first().section('|', 2);
    EXPECT_EQ(f.nodes().first(), "1|10|" + node);
    EXPECT_EQ(r.node, node);
    EXPECT_EQ(f.operations(),
              (QStringList{"createNode", "addDevice", "authorizeNode", "authorizeNode"}));
    // The number sent is the stored serial without its last two characters, so CX00000000201 goes
    // as CX000000002.
    EXPECT_EQ(f.sent("addDevice", "number"), QStringList{"CX000000002"});
    EXPECT_EQ(f.sent("addDevice", "nodeId"), QStringList{node});
    EXPECT_EQ(f.sent("authorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_EQ(r.authorized, 2);
    EXPECT_EQ(f.placement(2), "1|10|2024.03.05");
    // One state row per card and package, here both for card 2 with products 16 and 17 in state 1.
    EXPECT_EQ(f.states(), (QStringList{"10|2|16|1", "10|2|17|1"}));
    EXPECT_EQ(f.sim.nodeCards(node), QStringList{"CX000000002"});

    // A second card reuses the node and gets the packages recorded for itself.
    f.sim.clearRequests();
    // The second card finds the location's node and skips createNode. Its own two states are added
    // beside the first card's.
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000301")).saved);
    EXPECT_EQ(f.nodes().size(), 1);
    EXPECT_EQ(f.operations(), (QStringList{"addDevice", "authorizeNode", "authorizeNode"}));
    EXPECT_EQ(f.sim.nodeCards(node), (QStringList{"CX000000002", "CX000000003"}));
    EXPECT_EQ(f.states(), (QStringList{"10|2|16|1", "10|2|17|1", "10|3|16|1", "10|3|17|1"}));

    // A card at a location without digital packages: its own node, nothing to authorize.
    f.sim.clearRequests();
    // Location 11 has no digital packages, so its card gets a node of its own and no
    // authorizations.
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("11", "CX00000000401")).saved);
    EXPECT_EQ(f.operations(), (QStringList{"createNode", "addDevice"}));
    EXPECT_EQ(f.nodes().size(), 2);
    // HELYNODEID looks up by subscriber and location, so subscriber 2 gets an empty string at
    // location 11.
    EXPECT_TRUE(VANNODEID(f.ctx, "11"));
    EXPECT_EQ(HELYNODEID(f.ctx, "1", "11"), f.nodes().last().section('|', 2));
    EXPECT_EQ(HELYNODEID(f.ctx, "2", "11"), "");
}

TEST(DevicePlacement, ANodeThatCannotBeMadeAbandonsTheSave) {
    DigitalFixture f;
    // createNode answers with only a message element. The save stops after that one call, leaving
    // card 2 unplaced and no node row.
    f.sim.setElements("createNode", {{"message", "OK"}});
    BoxSaveResult r = BOXMENT(f.ctx, "UJ", form("10", "CX00000000201"));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nem tudtam létrehozni a NodeId-t!");
    EXPECT_EQ(f.operations(), QStringList{"createNode"});
    EXPECT_EQ(f.placement(2), "0|0|");
    EXPECT_TRUE(f.nodes().isEmpty());

    // A dead middleware the same, within its time-out.
    f.sim.resetBehaviour();
    // After resetBehaviour clears the altered answer, silence abandons the save in the same way.
    f.sim.setSilent(true);
    r = BOXMENT(f.ctx, "UJ", form("10", "CX00000000201"));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(f.placement(2), "0|0|");
    EXPECT_TRUE(f.nodes().isEmpty());
}

TEST(DevicePlacement, ARefusedCardIsPlacedAndLeftAsAnErrorEvent) {
    DigitalFixture f;
    // Result code 1002 from addDevice: the card is still placed and its packages still sent, the
    // middleware's text is shown, and a single BoxMent error event is written.
    f.sim.setResultCode("addDevice", "1002");
    const BoxSaveResult r = BOXMENT(f.ctx, "UJ", form("10", "CX00000000201"));
    ASSERT_TRUE(r.saved);
    EXPECT_TRUE(r.addDeviceFailed);
    EXPECT_TRUE(f.env.dialogs.messages().contains(
        "Hiba: \nA smartkártya szerepel a rendszerben, és node-hoz van rendelve.\n"));
    EXPECT_EQ(f.placement(2), "1|10|2024.03.05");
    EXPECT_EQ(f.states().size(), 2); // the packages are still sent for the card
    const QStringList errors = f.events("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("error|BoxMent|1|HFC-ERROR: #HFC-AddDevice-ERROR# SubID: 1, "
                                     "Helykód: 10, NodeHASH: "));
    EXPECT_TRUE(errors[0].endsWith(", Serial: CX00000000201, Hiba: A smartkártya szerepel a "
                                   "rendszerben, és node-hoz van rendelve."));

    // An answer that never came is a failure too, though it carries no message.
    f.sim.resetBehaviour();
    // Silence makes addDevice and both authorizations fail, which adds three error events to the
    // first one. The dialog text names the failed call.
    f.sim.setSilent(true);
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000301")).saved);
    EXPECT_TRUE(f.env.dialogs.messages().last().startsWith("Az eszköz elmentve, de a digitális"));
    EXPECT_TRUE(f.env.dialogs.sawText("Hiba: \nHFC-ERROR: cPar: addDevice"));
    EXPECT_EQ(f.placement(3), "1|10|2024.03.05");
    EXPECT_EQ(f.events("error").size(), 4); // addDevice and the two packages
}

TEST(DevicePlacement, ChangingTheSerialReleasesTheDevicePlacedBefore) {
    DigitalFixture f;
    // Card 2 at location 10, with its node and two states, is the starting point.
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000201")).saved);
    const QString node = HELYNODEID(f.ctx, "1", "10");
    f.sim.clearRequests();

    // The window of card 2 now names card 3: card 2 leaves the node and the register.
    ASSERT_TRUE(BOXMENT(f.ctx, "2", form("10", "CX00000000301", QDate(2024, 4, 1))).saved);
    EXPECT_EQ(f.operations(),
              (QStringList{"removeDevice", "addDevice", "authorizeNode", "authorizeNode"}));
    EXPECT_EQ(f.sent("removeDevice", "number"), QStringList{"CX000000002"});
    EXPECT_EQ(f.placement(2), "0|0|");
    EXPECT_EQ(f.placement(3), "1|10|2024.04.01");
    EXPECT_EQ(f.sim.nodeCards(node), QStringList{"CX000000003"});
    EXPECT_EQ(f.states(), (QStringList{"10|3|16|1", "10|3|17|1"}));

    // Editing the card's date only keeps it where it is.
    f.sim.clearRequests();
    // Only the date changed, so the card is added to its node again, no authorizations are
    // repeated and its states are kept.
    ASSERT_TRUE(BOXMENT(f.ctx, "3", form("10", "CX00000000301", QDate(2024, 4, 2))).saved);
    EXPECT_EQ(f.operations(), QStringList{"addDevice"});
    EXPECT_EQ(f.placement(3), "1|10|2024.04.02");
    EXPECT_EQ(f.states().size(), 2);

    // Moving the card to the other location takes it off the first node.
    f.sim.clearRequests();
    // Location 11's node is created first, then the card leaves node 10 and joins it. Location 11
    // has no packages, so the states are cleared, and the default form date replaces the April
    // date.
    ASSERT_TRUE(BOXMENT(f.ctx, "3", form("11", "CX00000000301")).saved);
    EXPECT_EQ(f.operations(), (QStringList{"createNode", "removeDevice", "addDevice"}));
    EXPECT_TRUE(f.sim.nodeCards(node).isEmpty());
    EXPECT_EQ(f.placement(3), "1|11|2024.03.05");
    EXPECT_TRUE(f.states().isEmpty());

    // A box replaced by another box: nothing to tell the middleware.
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "STB0001")).saved);
    f.sim.clearRequests();
    // Box for box: no request is sent, the old box is released and the new one placed.
    ASSERT_TRUE(BOXMENT(f.ctx, "1", form("10", "STB0005")).saved);
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_EQ(f.placement(1), "0|0|");
    EXPECT_EQ(f.placement(5), "1|10|2024.03.05");
}

TEST(DevicePlacement, RemovalTakesTheCardOffItsNodeAndClearsItsStates) {
    DigitalFixture f;
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000201")).saved);
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "STB0001")).saved);
    const QString node = HELYNODEID(f.ctx, "1", "10");
    f.sim.clearRequests();

    // Only lines starting with B name a device, followed by its id. Other lines get a message, and
    // an empty line just returns false.
    EXPECT_FALSE(BOXTOROL(f.ctx, "C 7          Családi"));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válassszon boxot!");
    EXPECT_FALSE(BOXTOROL(f.ctx, ""));
    // Answered no: nothing happens.
    const QString cardLine = "B 2          Conax (Kártya) :CX00000000201";
    EXPECT_FALSE(BOXTOROL(f.ctx, cardLine));
    EXPECT_EQ(f.env.dialogs.questions().last(),
              "Biztosan törli a [" + cardLine + "] boxot ? Csak a hozzárendelés törlődik!");
    EXPECT_TRUE(f.sim.requests().isEmpty());

    // Confirmed: the card leaves its node under its short number, becomes unplaced, its ch_date is
    // zeroed and its states cleared, while the node row stays.
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(BOXTOROL(f.ctx, cardLine));
    EXPECT_EQ(f.operations(), QStringList{"removeDevice"});
    EXPECT_EQ(f.sent("removeDevice", "nodeId"), QStringList{node});
    EXPECT_EQ(f.sent("removeDevice", "number"), QStringList{"CX000000002"});
    EXPECT_EQ(f.placement(2), "0|0|");
    EXPECT_EQ(f.scalar("SELECT CAST(ch_date AS CHAR) FROM digits WHERE id = 2"),
              "0000-00-00 00:00:00");
    EXPECT_TRUE(f.states().isEmpty());
    EXPECT_TRUE(f.sim.nodeCards(node).isEmpty());
    EXPECT_EQ(f.nodes().size(), 1); // nodes are kept

    // A box goes without a request; a refused removal is released all the same and alerted.
    f.sim.clearRequests();
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(BOXTOROL(f.ctx, "B 1          Humax (STB) :STB0001"));
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_EQ(f.placement(1), "0|0|");

    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000301")).saved);
    // removeDevice answers 404, yet card 3 is still unplaced and one BoxTorol error event is
    // written. "B 3" shows that the id alone is enough.
    f.sim.setResultCode("removeDevice", "404");
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(BOXTOROL(f.ctx, "B 3"));
    EXPECT_EQ(f.placement(3), "0|0|");
    ASSERT_EQ(f.events("error").size(), 1);
    EXPECT_TRUE(f.events("error")[0].startsWith(
        "error|BoxTorol|1|HFC-ERROR: #HFC-RemoveDevice-ERROR# SubID: 1, Helykód: 10"));
}

TEST(DevicePlacement, ALocationWithTwoNodeRowsUsesOneNodeEverywhere) {
    DigitalFixture f;
    // Two node rows of the subscriber's location, and a later one of another subscriber.
    f.env.db.exec("INSERT INTO digit_nodes (sub_id, provlocation_id, nodehash) VALUES "
                  "(1,10,'NODE_OLD'),(1,10,'NODE_NEW'),(2,10,'NODE_OTHER')");
    // Of the two node rows of subscriber 1 at location 10, NODE_NEW is chosen over NODE_OLD and
    // over the other subscriber's row. Placing, the PIN change, deactivation and removal all send
    // it.
    ASSERT_EQ(HELYNODEID(f.ctx, "1", "10"), "NODE_NEW");
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "CX00000000201")).saved);
    EXPECT_EQ(f.sent("addDevice", "nodeId"), QStringList{"NODE_NEW"});
    EXPECT_EQ(f.sent("authorizeNode", "nodeId"), (QStringList{"NODE_NEW", "NODE_NEW"}));
    const QList<PinCard> cards = PINKOD(f.ctx, "1");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].node, "NODE_NEW");
    ASSERT_TRUE(PINCSERE(f.ctx, cards[0], "2468"));
    EXPECT_EQ(f.sent("setPINForNode", "nodeId"), QStringList{"NODE_NEW"});
    // Forced deactivation returns 2, one for each digital package at location 10.
    EXPECT_EQ(ACJOGOSIT(f.ctx, "10", {}, "force", "DeActivate"), 2);
    EXPECT_EQ(f.sent("deauthorizeNode", "nodeId"), (QStringList{"NODE_NEW", "NODE_NEW"}));
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(BOXTOROL(f.ctx, "B 2          Conax (Kártya) :CX00000000201"));
    EXPECT_EQ(f.sent("removeDevice", "nodeId"), QStringList{"NODE_NEW"});
}

TEST(DevicePlacement, AnUnreadableRegisterStopsTheSaveWithItsOwnMessage) {
    DigitalFixture f;
    ASSERT_TRUE(BOXMENT(f.ctx, "UJ", form("10", "STB0001")).saved);
    f.sim.clearRequests();
    // With digits renamed the register cannot be read. Both a new and an edit save must stop with
    // the register message, leave the placements unchanged and send nothing.
    f.env.db.exec("RENAME TABLE digits TO digits_away");
    for (const char *mode : {"UJ", "1"}) {
        const BoxSaveResult r = BOXMENT(f.ctx, mode, form("11", "STB0005"));
        EXPECT_FALSE(r.saved) << mode;
        EXPECT_TRUE(
            f.env.dialogs.messages().last().startsWith("Az eszköz adatai nem olvashatók be: "))
            << mode << ": " << f.env.dialogs.messages().last().toStdString();
    }
    f.env.db.exec("RENAME TABLE digits_away TO digits");
    EXPECT_EQ(f.placement(1), "1|10|2024.03.05");
    EXPECT_EQ(f.placement(5), "0|0|");
    EXPECT_TRUE(f.sim.requests().isEmpty());
}
