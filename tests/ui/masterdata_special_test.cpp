// The editors with their own layout or form: public-space types, device types and devices,
// and the service-location form.
#include "masterdata_fixture.h"
#include "ui/masterdata/location_window.h"
#include "ui/masterdata/master_list_window.h"
#include "ui/masterdata/public_space_types_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace ktv;
using namespace ktv::test;

TEST(MasterDataSpecial, PublicSpaceTypesActByColumn)
{
    // Each test builds its own MasterUiEnv, so the rows inserted next are what the window lists
    // when it is constructed.
    MasterUiEnv u;
    // Of the three names, only 'köz' contains a z, which the search step relies on.
    u.exec(QStringLiteral("INSERT INTO koztertip (ktid, ktnev) VALUES (1,'utca'),(2,'tér'),(3,'köz')"));
    ui::PublicSpaceTypesWindow w(u.ctx());
    QTableWidget *g = w.grid();
    EXPECT_EQ(w.objectName(), QStringLiteral("Form_TCsop"));
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QStringLiteral("Választ"));
    // Column 0 is the pick column, and its text is expected in the context's SZIN_PIROS colour
    // rather than in a literal colour.
    EXPECT_EQ(g->item(0, 0)->foreground().color(), u.ctx().st.SZIN_PIROS);
    // An upper-case Z still finds 'köz', so the filter ignores case; 'utca' and 'tér' drop out.
    type(&w, "cKeres", QStringLiteral("Z")); // refills on every change, names containing it
    EXPECT_EQ(column(g, 2), QStringList{QStringLiteral("köz")});
    // Clearing the search brings all three rows back, so row 2 is 'köz' again for the delete step.
    type(&w, "cKeres", QString());

    // "Töröl" column: asks with the name, deletes, selects the previous row.
    u.env.dialogs.queueAnswer(true);
    // The yes answer is queued before the double-click because the window asks while handling it;
    // column 3 of row 2 deletes 'köz'.
    w.cellDoubleClicked(2, 3);
    EXPECT_EQ(u.env.dialogs.questions().last(), QStringLiteral("Törlöd: köz"));
    EXPECT_EQ(g->rowCount(), 2);
    // With row 2 of three removed, the previous row, index 1, becomes current.
    EXPECT_EQ(g->currentRow(), 1);

    // Other columns edit; an empty name is refused.
    whenModalOpens([](QWidget *m) {
        EXPECT_EQ(child<QLineEdit>(m, "T2")->text(), QStringLiteral("utca"));
        type(m, "T2", QString());
        click(m, "ButtonOk");
        type(m, "T2", QStringLiteral("utcája"));
        click(m, "ButtonOk");
    });
    // The script above runs inside the editor's own loop: the refused empty name leaves the editor
    // open, so the same script types a valid name and confirms again before this call returns.
    w.cellDoubleClicked(0, 2);
    EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("A név nem lehet üres!"));
    // The edited name replaces the cell in place, in the same row.
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("utcája"));

    // "Új tétel" selects the last row afterwards.
    whenModalOpens([](QWidget *m) {
        type(m, "T2", QStringLiteral("sor"));
        click(m, "ButtonOk");
    });
    click(&w, "ButtonUj");
    EXPECT_EQ(g->rowCount(), 3);
    // Two rows plus the new one gives 3, and the new row, index 2, is current.
    EXPECT_EQ(g->currentRow(), 2);

    // "Választ" returns {id, name} and closes.
    w.cellDoubleClicked(1, 0);
    // Row 1 is 'tér', id 2, which neither the delete nor the edit touched; picked() must be set
    // before it is dereferenced.
    ASSERT_TRUE(w.picked());
    EXPECT_EQ(*w.picked(), (QStringList{QStringLiteral("2"), QStringLiteral("tér")}));
}

TEST(MasterDataSpecial, DeviceTypeEditKeepsKindAndDevicesFormStaysOpenForNext)
{
    MasterUiEnv u;
    // Row 1 stores scart '1' and sets no hdmi value, so ticking C_hdmi is the one change the edit
    // makes.
    u.exec(QStringLiteral("INSERT INTO digit_types (id, name, `type`, scart) VALUES "
                          "(1, 'Régi', 'Analóg dekóder', '1'), (2, 'HD box', 'Set-top box', '0')"));
    ui::MasterListWindow box(u.ctx(), masterdata::deviceTypesEditor());
    box.refill();
    // The edit button acts on the selected row, so row 0 ('Régi') is selected first.
    box.selectRow(0);
    whenModalOpens([](QWidget *m) {
        EXPECT_EQ(child<QComboBox>(m, "T3")->currentText(), QStringLiteral("Analóg dekóder"));
        EXPECT_TRUE(child<QCheckBox>(m, "C_scart")->isChecked());
        child<QCheckBox>(m, "C_hdmi")->setChecked(true);
        click(m, "ButtonOk");
    });
    click(&box, "ButtonSzerkeszt");
    // The expected '/11' is hdmi 1 followed by scart 1: the new tick was stored while the kind and
    // scart were kept.
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT CONCAT(`type`, '/', hdmi, scart) FROM digit_types WHERE id=1")),
              QStringLiteral("Analóg dekóder/11"));
    QString caption;
    // Only the title is captured; whenModalOpens then closes the form because the action left it
    // open.
    whenModalOpens([&](QWidget *m) { caption = m->windowTitle(); });
    click(&box, "ButtonUj");
    EXPECT_EQ(caption, QStringLiteral("Új téBox"));

    ui::MasterListWindow devices(u.ctx(), masterdata::devicesEditor());
    devices.refill();
    // Nothing is in digits yet, so the count reads 0.
    EXPECT_EQ(child<QLabel>(&devices, "LabelTalalat")->text(), QStringLiteral("Találat: 0"));
    // No row is selected, so the edit button reports instead of opening a form.
    click(&devices, "ButtonSzerkeszt");
    EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Válassz sort"));

    // Incremented by m->isVisible() after the first successful save, so it ends at 1 only if the
    // device form stayed open.
    int stillOpen = 0;
    whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("Form2"));
        type(m, "T4", QStringLiteral("SN-1"));
        click(m, "ButtonOk");
        EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Adjál meg típust!"));
        // Queued before Button_T3 is clicked, because that click blocks in the picker's own loop
        // and this script has to fire inside it.
        whenModalOpens([](QWidget *picker) {
            EXPECT_EQ(picker->objectName(), QStringLiteral("Box"));
            // Row 1 of the type list is 'HD box', id 2, the id the count query below expects.
            child<QTableWidget>(picker, "Grid1")->selectRow(1);
            click(picker, "ButtonKivalaszt");
        });
        click(m, "Button_T3");
        EXPECT_EQ(child<QLineEdit>(m, "T3")->text(), QStringLiteral("HD box"));
        type(m, "T5", QStringLiteral("00:11"));
        click(m, "ButtonOk");
        // Saved; serial and MAC emptied, type and purchase date kept for the next device.
        stillOpen += m->isVisible();
        EXPECT_EQ(child<QLineEdit>(m, "T4")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(m, "T5")->text(), QString());
        EXPECT_FALSE(child<QLineEdit>(m, "T8")->text().isEmpty());
        type(m, "T4", QStringLiteral("SN-2"));
        // The second save reuses the kept type, so both devices end up with digit_type_id 2.
        click(m, "ButtonOk");
        // Cancel closes the form, which lets the outer click on ButtonUj return.
        click(m, "ButtonMegsem");
    });
    click(&devices, "ButtonUj");
    EXPECT_EQ(stillOpen, 1);
    // The list refilled after the saves, so the grid and the count label both show two devices.
    EXPECT_EQ(devices.grid()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(&devices, "LabelTalalat")->text(), QStringLiteral("Találat: 2"));
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT COUNT(*) FROM digits WHERE digit_type_id=2")),
              QStringLiteral("2"));
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT l_mac FROM digits WHERE serial='SN-1'")),
              QStringLiteral("00:11"));

    // Placing a device takes it out of the "Szabad" list.
    u.exec(QStringLiteral("UPDATE digits SET provlocation_id = 4 WHERE serial='SN-1'"));
    // Typing refills the list; with the Szabad box ticked, only SN-2, which is still unplaced,
    // matches 'SN'.
    type(&devices, "cKeres", QStringLiteral("SN"));
    EXPECT_EQ(devices.grid()->rowCount(), 1);
    // Unticking removes that filter, and SN-1 comes back.
    child<QCheckBox>(&devices, "checkBox_Szabad")->setChecked(false);
    EXPECT_EQ(devices.grid()->rowCount(), 2);
}

TEST(MasterDataSpecial, ServiceLocationFormWithPickers)
{
    MasterUiEnv u;
    // Only one city and one street exist, so confirming either picker without choosing a row still
    // lands on them.
    u.exec(QStringLiteral("INSERT INTO cities (id, name, irsz) VALUES (1, 'Pécs', '7621');"
                          "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) VALUES "
                          "(2, 'Fő utca', 'Fő', 'utca')"));
    // No subscriber at the desk and nothing prefilled.
    ui::HELYFEL(u.ctx(), QStringLiteral("UJ"), {}, nullptr); // refuses before any window
    // No modal script is queued here, so the refusal message is the only outcome.
    EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Válaszd ki az ügyfelet!"));

    // The current subscriber id is what lets the form open; it is stored as sub_id of the saved
    // row.
    u.ctx().st.AKTPARTID = QStringLiteral("42");
    int refreshed = 0;
    whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("WHely"));
        EXPECT_EQ(child<QLabel>(m, "StatusText")->text(), QStringLiteral("Új felvitel"));
        // The first entry of the list argument prefills T_Name.
        EXPECT_EQ(child<QLineEdit>(m, "T_Name")->text(), QStringLiteral("Nyaraló"));
        whenModalOpens([](QWidget *p) { click(p, "ButtonKivalaszt"); });
        click(m, "ButtonTelepulesek");
        // The city field shows irsz and then the name: '7621' followed by 'Pécs'.
        EXPECT_EQ(child<QLineEdit>(m, "T_Varos")->text(), QStringLiteral("7621 Pécs"));
        // Saving with a city but no street is refused, and the form stays open for the steps that
        // follow.
        click(m, "ButtonMentem");
        EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Válassz utcát!"));
        whenModalOpens([](QWidget *p) { click(p, "ButtonKivalaszt"); });
        click(m, "ButtonUtcak");
        type(m, "T_Hsz", QStringLiteral("3"));
        click(m, "ButtonMentem");
    });
    // The fifth argument is a refresh callback; counting its calls shows that one save triggers it
    // once.
    ui::HELYFEL(u.ctx(), QStringLiteral("UJ"), {QStringLiteral("Nyaraló")}, nullptr,
                [&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);
    const QString id = u.scalar(QStringLiteral("SELECT id FROM provlocations"));
    // CONCAT_WS joins the stored columns with '/', giving subscriber 42, the name, city 1, street
    // 2 and house number 3.
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT CONCAT_WS('/', sub_id, provname, city_id, street_id, "
                                      "hsz) FROM provlocations")),
              QStringLiteral("42/Nyaraló/1/2/3"));

    // Opening with an existing id instead of 'UJ' loads that row for modification and shows its
    // street name.
    whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(child<QLabel>(m, "StatusText")->text(), QStringLiteral("Módosítás"));
        EXPECT_EQ(child<QLineEdit>(m, "T_Utca")->text(), QStringLiteral("Fő utca"));
        click(m, "ButtonMegsem");
    });
    ui::HELYFEL(u.ctx(), id, {}, nullptr, [&] { ++refreshed; });
    // Cancelling leaves refreshed at 1, so the callback did not run for the cancelled form.
    EXPECT_EQ(refreshed, 1);

    u.env.dialogs.queueAnswer(true);
    // The first argument has the shape of a listing line: 'H ', the id padded to ten characters,
    // then the city; an id of 7 would read 'H 7' plus nine spaces before 'Pécs'.
    ui::HELYTOROL(u.ctx(), QStringLiteral("H ") + id.leftJustified(10) + QStringLiteral("Pécs"),
                  [&] { ++refreshed; });
    // The queued yes confirms the delete, after which the callback raises refreshed to 2 and the
    // table is empty.
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT COUNT(*) FROM provlocations")), QStringLiteral("0"));
}
