// The digital-TV windows against the test middleware: the device window and its desk doors,
// the PIN window, the "Digi-Fész" panel with a cancellable wait, and the menu's bulk
// re-activation.
#include "digitaltv/device_placement.h"
#include "digitaltv/digital_fixture.h"
#include "digitaltv/nodes.h"
#include "modal_helper.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "ui/desk/desk_tree_tab.h"
#include "ui/digitaltv/box_window.h"
#include "ui/digitaltv/digi_panel_window.h"
#include "ui/digitaltv/pin_window.h"

#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace ktv;
using namespace ktv::test;

namespace {

// A missing child records a non-fatal failure naming it and returns null; click then does nothing
// more for that button.
template <typename T = QWidget> T *child(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void click(QWidget *w, const char *name) {
    if (auto *b = child<QPushButton>(w, name)) b->click();
}

} // namespace

TEST(DigitalWindows, DeviceWindowPlacesAPickedCard) {
    DigitalFixture f;
    // BOXFEL with "UJ" prepares the data for a new box. The picker passed to WBox returns a fixed
    // serial, which Button_Lista below puts into T_Serial.
    digitaltv::BoxEditorData data = digitaltv::BOXFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(data.open);
    ui::WBox w(f.ctx, "UJ", data, [](Context &, QWidget *) {
        return std::make_optional(QStringLiteral("CX00000000301"));
    });
    EXPECT_EQ(w.windowTitle(), "Box - új felvitel");
    auto *serial = child<QComboBox>(&w, "T_Serial");
    EXPECT_EQ(serial->count(), 5);
    // The serial combo is editable, so a serial missing from its list can still be typed, as the
    // next test does.
    EXPECT_TRUE(serial->isEditable());
    EXPECT_EQ(serial->toolTip(), "Az eszköz szériaszáma, max 40 hosszan !");
    EXPECT_EQ(child<ui::DateField>(&w, "T_Kihelyezve")->date(), QDate::currentDate());
    auto *location = child<QComboBox>(&w, "T_Cim");
    ASSERT_EQ(location->count(), 2);
    EXPECT_EQ(location->itemText(0), "Pécs, Fő utca 12");

    // Nothing chosen: the first check stops the save and the window stays.
    location->setCurrentIndex(-1);
    click(&w, "Button_Mentem");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válassz szolgáltatási helyet!");
    EXPECT_NE(w.result(), QDialog::Accepted);

    location->setCurrentIndex(0);
    click(&w, "Button_Lista");
    EXPECT_EQ(serial->currentText(), "CX00000000301");
    child<ui::DateField>(&w, "T_Kihelyezve")->setDate(QDate(2024, 5, 6));
    click(&w, "Button_Mentem");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Box 3's placement holds location 10 and the date set above. operations lists the middleware
    // calls in order: createNode, addDevice, then authorizeNode twice.
    EXPECT_EQ(f.placement(3), "1|10|2024.05.06");
    EXPECT_EQ(f.operations(),
              (QStringList{"createNode", "addDevice", "authorizeNode", "authorizeNode"}));

    // Opening "3" edits the stored box: the title changes to Módosítás and the serial and location
    // come from the saved placement.
    data = digitaltv::BOXFEL(f.ctx, "3", true);
    ui::WBox edit(f.ctx, "3", data);
    EXPECT_EQ(edit.windowTitle(), "Box - Módosítás");
    EXPECT_EQ(child<QComboBox>(&edit, "T_Serial")->currentText(), "CX00000000301");
    EXPECT_EQ(child<QComboBox>(&edit, "T_Cim")->currentData().toString(), "10");
}

TEST(DigitalWindows, OneClickOnSaveAfterTypingASerialSaves) {
    DigitalFixture f;
    digitaltv::BoxEditorData data = digitaltv::BOXFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(data.open);
    ui::WBox w(f.ctx, "UJ", data);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    child<QComboBox>(&w, "T_Cim")->setCurrentIndex(0);
    auto *serial = child<QComboBox>(&w, "T_Serial");
    // The edit text is emptied first so that the typed serial alone fills it and the completer
    // opens on it.
    serial->setCurrentText(QString());
    serial->lineEdit()->setFocus();
    QTest::keyClicks(serial->lineEdit(), "CX00000000301");
    QWidget *popup = serial->completer()->popup();
    ASSERT_TRUE(popup->isVisible()); // the completion list is open under the field

    // One press and release on "Mentem", as the mouse gives them to the window.
    auto *save = child<QPushButton>(&w, "Button_Mentem");
    // The point is mapped into window coordinates because the click goes to the window handle, not
    // to the button. The press and release then pass through the window while the completion popup
    // is still open.
    const QPoint at = save->mapTo(&w, save->rect().center());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);
    QElapsedTimer clock;
    clock.start();
    // The save may finish after mouseClick returns, so events are processed for up to two seconds
    // until the dialog is accepted.
    while (w.result() != QDialog::Accepted && clock.elapsed() < 2000)
        QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.placement(3).section('|', 0, 1), "1|10");
}

TEST(DigitalWindows, DeskButtonsAndTheDevicesTreeLines) {
    DigitalFixture f;
    // The tree tab is built on its own with the default hooks, and TREETOLT(true) fills its tree
    // before the buttons are used.
    const ui::DeskHooks hooks = ui::defaultDeskHooks();
    ui::DeskTreeTab tab(f.ctx, hooks);
    for (const char *name : {"Button_UjDigitalis", "Button_DigitalisTorles", "Button_DigiFesz"})
        EXPECT_TRUE(child<QPushButton>(&tab, name)->isEnabled()) << name;
    tab.TREETOLT(true);

    // "Új Digitális" opens the device window; a box is placed through it.
    QString title;
    // The handler picks location index 1 and types STB0005, so box 5's placement then shows
    // location 11.
    whenModalOpens([&](QWidget *m) {
        title = m->windowTitle();
        child<QComboBox>(m, "T_Cim")->setCurrentIndex(1);
        child<QComboBox>(m, "T_Serial")->setCurrentText("STB0005");
        click(m, "Button_Mentem");
    });
    click(&tab, "Button_UjDigitalis");
    EXPECT_EQ(title, "Box - új felvitel");
    EXPECT_EQ(f.placement(5).section('|', 0, 1), "1|11");

    // The tree shows it as a "B" line; a double click opens it for editing.
    QTreeWidgetItem *line = nullptr;
    // The loop keeps the last "B " line found anywhere in the tree.
    for (QTreeWidgetItem *i : tab.tree()->findItems("B ", Qt::MatchStartsWith | Qt::MatchRecursive))
        line = i;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text(0).contains("Humax (STB) :STB0005"));
    whenModalOpens([&](QWidget *m) { title = m->windowTitle(); });
    // TREEVISSZA is called directly with the line instead of a mouse double click.
    tab.TREEVISSZA(line);
    EXPECT_EQ(title, "Box - Módosítás");

    // "Digitális törlés" on the selected line frees the box.
    tab.tree()->setCurrentItem(line);
    // The queued answer confirms the deletion; box 5's placement becomes "0|0|" and no "B " line
    // is left.
    f.env.dialogs.queueAnswer(true);
    click(&tab, "Button_DigitalisTorles");
    EXPECT_EQ(f.placement(5), "0|0|");
    EXPECT_TRUE(tab.tree()->findItems("B ", Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty());

    // "Digi-Fész" of a subscriber without a node only tells so.
    click(&tab, "Button_DigiFesz");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Az ügyfélnek nincs még nodeId-ja!");
}

TEST(DigitalWindows, PinWindowChangesTheLinesPin) {
    DigitalFixture f;
    // Two cards are saved on location 10, and the recorded requests are cleared so that sent()
    // below sees only the PIN change.
    for (const char *serial : {"CX00000000201", "CX00000000301"})
        ASSERT_TRUE(digitaltv::BOXMENT(f.ctx, "UJ", {"10", serial, QDate(2024, 3, 5)}).saved);
    f.sim.clearRequests();
    ui::WPin w(f.ctx, digitaltv::PINKOD(f.ctx, "1"));
    EXPECT_EQ(w.windowTitle(), "Pin kód");
    // The window shows the card saved last, CX00000000301, with the PIN field at 0000 and limited
    // to four characters.
    EXPECT_EQ(child<QLabel>(&w, "lbl2")->text(), "Pécs Fő utca 12 CX00000000301");
    EXPECT_EQ(child<QLineEdit>(&w, "pin2")->text(), "0000");
    EXPECT_EQ(child<QLineEdit>(&w, "pin2")->maxLength(), 4);
    child<QLineEdit>(&w, "pin2")->setText("2468");
    click(&w, "but2");
    // The query prints '-' for a null PIN. "-/2468" means record 2 kept no PIN and only record 3
    // took the new one.
    EXPECT_EQ(f.scalar("SELECT CONCAT(IFNULL(pin,'-'), '/', (SELECT pin FROM digits WHERE id=3)) "
                       "FROM digits WHERE id = 2"),
              "-/2468");
    // The number sent for the PIN is the card serial without its last two characters.
    EXPECT_EQ(f.sent("setPINForNode", "number"), QStringList{"CX000000003"});
    EXPECT_EQ(f.env.dialogs.messages().last(), "Kész");
}

TEST(DigitalWindows, PanelWaitsKeepPaintingAndCanBeCancelled) {
    DigitalFixture f;
    ASSERT_TRUE(digitaltv::BOXMENT(f.ctx, "UJ", {"10", "CX00000000201", QDate(2024, 3, 5)}).saved);
    f.sim.clearRequests();
    const QStringList nodes = digitaltv::subscriberNodes(f.ctx, "1");
    ui::DigiPanel panel(f.ctx, nodes);
    EXPECT_EQ(panel.windowTitle(), "HFC Interfész");
    EXPECT_TRUE(child<QLabel>(&panel, "Magyarazat")->text().startsWith("Az aktuális előfizetőhöz"));

    // The middleware poll interval key is set to 20 ms before the query runs.
    f.ctx.ini()->setValue("Middleware/PollIntervalMs", 20);
    click(&panel, "Button_Lekerdezes");
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "NodeId: " + nodes.first() + "\nKártya: CX000000002\nAC kulcs: 101\nAC kulcs: 102\n");

    // A long pause after the first withdrawal: "Mégsem" on the progress dialog ends it at once.
    f.ctx.ini()->setValue("Middleware/DeactivatePauseMs", 60000);
    QString label;
    whenModalOpens([&](QWidget *m) {
        auto *progress = qobject_cast<QProgressDialog *>(m);
        ASSERT_NE(progress, nullptr);
        label = progress->labelText();
        click(m, "Button_Megsem");
    });
    QElapsedTimer clock;
    clock.start();
    f.env.dialogs.queueAnswer(true);
    click(&panel, "Button_DeActivateAll");
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(label, "DeAktiválás 1 / 2");
    EXPECT_EQ(f.sent("deauthorizeNode", "smsProductId"), QStringList{"101"});
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Megszakítva: 1 / 2 szolgáltatási hely került sorra.");

    f.env.dialogs.queueAnswer(true);
    click(&panel, "Button_ActivateAll");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Aktiválás Kész");
    // 101 was withdrawn and then granted again, so it now comes after 102 in the node's package
    // list.
    EXPECT_EQ(f.sim.nodePackages(nodes.first()), (QStringList{"102", "101"}));
}

TEST(DigitalWindows, MenuReactivatesEverySubscriber) {
    DigitalFixture f;
    ASSERT_TRUE(digitaltv::BOXMENT(f.ctx, "UJ", {"10", "CX00000000201", QDate(2024, 3, 5)}).saved);
    // BOXMENT saves for the current subscriber, so changing AKTPARTID puts the second card on
    // subscriber 2's location 20.
    f.ctx.st.AKTPARTID = "2";
    ASSERT_TRUE(digitaltv::BOXMENT(f.ctx, "UJ", {"20", "CX00000000301", QDate(2024, 3, 5)}).saved);
    f.sim.clearRequests();
    ui::MainWindow w(f.ctx);
    // The menu item refuses kovacs with the administrator-only message and runs for admin once the
    // queued answer confirms it. The middleware then accepts three deauthorizations and three
    // authorizations.
    f.env.setUser("kovacs", 0);
    EXPECT_TRUE(w.triggerMenuItem("Digitális reaktiválás"));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Ezt a funkciót csak a rendszergazda használhatja!");
    f.env.setUser("admin", 0);
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(w.triggerMenuItem("Digitális reaktiválás"));
    EXPECT_EQ(f.env.dialogs.messages().last(), "Re-Aktiválás kész");
    EXPECT_EQ(f.sim.accepted("deauthorizeNode").size(), 3);
    EXPECT_EQ(f.sim.accepted("authorizeNode").size(), 3);
}
