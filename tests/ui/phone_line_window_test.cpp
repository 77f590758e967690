// The phone-line window WInterfesz and the desk's phone buttons.
#include "desk_fixture.h"
#include "modal_helper.h"
#include "telephone/phone_line.h"
#include "ui/core/date_field.h"
#include "ui/desk/desk_tree_tab.h"
#include "ui/telephone/phone_line_window.h"
#include "ui/telephone/telephone_operations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Seeds the phone scenario: an Afa of 27, location 10 of subscriber 1 with a rated product, and
// three phones (2 active with limits, 3 inactive, 4 with sub_id 0), then makes subscriber 1
// current.
void addPhoneData(DeskFixture &f) {
    auto ini = f.ctx.ini();
    ini->setValue("Telefon/Afa", 27);
    ini->setValue("Telefon/SipDomain", "sip.example.hu");
    // Synced so the values are written before the windows read the ini.
    ini->sync();
    f.env.db.exec(
        "UPDATE cities SET phone_area = '72' WHERE id = 1;"
        "INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) "
        "VALUES (10,1,'Otthon',1,5,'12');"
        "INSERT INTO products (id, csoport, nev, ext_package, ft) VALUES "
        "(10,4,'Telefon Solo','SOLO',1290);"
        "INSERT INTO rates (provlocation_id, sub_id, product_id, db, kezdete, lej) VALUES "
        "(10,1,10,1,'2020.01.01','2050.01.02');"
        "INSERT INTO phones (id, telszam, szamhordoz, sub_id, provlocation_id, status, "
        "jelszo, ftlimit, ftlimit_fix, beszerelve, vas1, vas3, limitstatus, limitosszeg) "
        "VALUES (2,'72200002','N',1,10,'1','Ab3dE6gH',5000,10000,'2024.01.05','1','1',"
        "'1',6000),(3,'72200003','N',1,10,'','Zz9yY8xX',5000,5000,'2024.02.01',NULL,"
        "NULL,NULL,NULL),(4,'72100001','N',0,0,'',NULL,0,0,NULL,NULL,NULL,NULL,NULL)");
    f.ctx.st.AKTPARTID = "1";
}

// Walks the whole tree depth-first and returns the first item whose column 0 starts with the
// prefix, or nullptr; callers add a trailing space so 'P 2 ' cannot match a 'P 20' line.
QTreeWidgetItem *treeLine(QTreeWidget *tree, const QString &start) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(start)) return *it;
    return nullptr;
}

} // namespace

TEST(PhoneLineWindow, NewLineGetsANumberAPasswordAndIsSaved) {
    DeskFixture f;
    addPhoneData(f);
    // 'UJ' asks for a new line, and the returned data has to be open before a window is built from
    // it.
    const telephone::LineWindowData data = telephone::TELFEL(f.ctx, "UJ", {}, true);
    ASSERT_TRUE(data.open);
    // The third argument answers the number request with 72100001, the number of phone 4, which
    // has sub_id 0.
    ui::WInterfesz w(f.ctx, data,
                     [](Context &, QWidget *) { return std::optional<QString>("72100001"); });
    EXPECT_EQ(w.windowTitle(), "Telefonszámok + Interfész módosítás");
    auto *tabs = DeskFixture::find<QTabWidget>(&w, "TabInterfesz");
    // A new line opens on tab 2; saving later moves it to tab 0.
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(tabs->tabText(0), "Limit kezelés");
    // 6350 equals a net 5000 with the Afa of 27 added (5000 × 1.27), and it matches the ftlimit of
    // 5000.00 saved below.
    EXPECT_EQ(DeskFixture::find(&w, "inputHotLimit")->text(), "6350");
    EXPECT_EQ(DeskFixture::find(&w, "inputFixLimit")->text(), "6350");
    EXPECT_EQ(DeskFixture::find(&w, "Text_Afa")->text(), "27");
    EXPECT_EQ(DeskFixture::find<ui::DateField>(&w, "Date_Beszerelve")->date(),
              QDate::currentDate());
    EXPECT_TRUE(DeskFixture::find<ui::DateField>(&w, "Date_Kiszerelve")->isBlank());

    auto *location = DeskFixture::find<QComboBox>(&w, "Combo_Cim");
    // Index 0 is expected to be location 10, which is the value saved as provlocation_id.
    location->setCurrentIndex(0);
    DeskFixture::find<QPushButton>(&w, "Button_UjSzamotKerek")->click();
    EXPECT_EQ(DeskFixture::find(&w, "Text_Telszam")->text(), "72100001");
    DeskFixture::find<QPushButton>(&w, "Button_JelszoGeneralas")->click();
    // Only the length of the generated password is fixed, so the content is not compared.
    EXPECT_EQ(DeskFixture::find(&w, "Text_Jelszo")->text().size(), 8);
    DeskFixture::find<QPushButton>(&w, "Button_Mentem")->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The saved id is 4, the existing phone row with number 72100001, and that row now carries
    // subscriber 1 and location 10.
    EXPECT_EQ(w.lineId(), "4");
    EXPECT_EQ(DeskFixture::find(&w, "Text_Telefonszam")->text(), "72100001");
    EXPECT_EQ(f.scalar("SELECT CONCAT(sub_id, '|', provlocation_id, '|', ftlimit) FROM phones "
                       "WHERE id = 4"),
              "1|10|5000.00");
    // Saved: the number is fixed now, and the line can be activated.
    EXPECT_FALSE(DeskFixture::find(&w, "Text_Telszam")->isEnabled());
    EXPECT_TRUE(DeskFixture::find(&w, "Text_Jelszo")->isReadOnly());
    EXPECT_FALSE(DeskFixture::find<QPushButton>(&w, "Button_Deaktivalas")->isVisibleTo(&w));
    EXPECT_TRUE(DeskFixture::find<QPushButton>(&w, "Button_TelefonAktivalas")->isVisibleTo(&w));
    EXPECT_FALSE(DeskFixture::find<QPushButton>(&w, "Button_Valtoztat")->isVisibleTo(&w));
}

TEST(PhoneLineWindow, ExistingLineShowsLimitsServicesAndRefusesZeroLimits) {
    DeskFixture f;
    addPhoneData(f);
    // Built without a number callback; phone 2 has status '1', limitstatus '1', ftlimit 5000 and
    // ftlimit_fix 10000.
    ui::WInterfesz w(f.ctx, telephone::TELFEL(f.ctx, "2", {}, true));
    EXPECT_EQ(DeskFixture::find(&w, "Text_TelefonId")->text(), "2");
    EXPECT_EQ(DeskFixture::find<QLabel>(&w, "Label_LimitStatusz")->text(), "1");
    // 7620 Ft is the limitosszeg of 6000 × 1.27.
    EXPECT_EQ(DeskFixture::find<QLabel>(&w, "Label_LimitaltForgalom")->text(), "7620 Ft");
    EXPECT_EQ(DeskFixture::find(&w, "inputHotLimit")->text(), "6350");
    // 12700 is ftlimit_fix 10000 × 1.27, while the hot limit 6350 comes from ftlimit 5000.
    EXPECT_EQ(DeskFixture::find(&w, "inputFixLimit")->text(), "12700");
    // vas1 and vas3 are stored as '1', and vas2 is not set.
    EXPECT_TRUE(DeskFixture::find<QCheckBox>(&w, "CheckBox_Vas1")->isChecked());
    EXPECT_TRUE(DeskFixture::find<QCheckBox>(&w, "CheckBox_Vas3")->isChecked());
    EXPECT_FALSE(DeskFixture::find<QCheckBox>(&w, "CheckBox_Vas2")->isChecked());
    EXPECT_EQ(DeskFixture::find<QCheckBox>(&w, "CheckBox_Vas17")->text(), "Céges");
    // An existing line's location is locked and shows its stored id 10.
    EXPECT_FALSE(DeskFixture::find<QComboBox>(&w, "Combo_Cim")->isEnabled());
    EXPECT_EQ(DeskFixture::find<QComboBox>(&w, "Combo_Cim")->currentData().toString(), "10");
    EXPECT_TRUE(DeskFixture::find<QPushButton>(&w, "Button_Deaktivalas")->isVisibleTo(&w));
    EXPECT_FALSE(DeskFixture::find<QPushButton>(&w, "Button_TelefonAktivalas")->isVisibleTo(&w));
    // Forwarding boxes only with a target number.
    auto *busy = DeskFixture::find<QCheckBox>(&w, "CheckBox_Vas12");
    // The busy-forward box stays disabled while no target number has been entered.
    EXPECT_FALSE(busy->isEnabled());
    DeskFixture::find(&w, "Text_Atiranyit")->setText("301234567");
    EXPECT_TRUE(busy->isEnabled());
    busy->setChecked(true);
    // The change is confirmed with 'O.k.!' and writes a row to sgnf_log in the netphone database.
    DeskFixture::find<QPushButton>(&w, "Button_Valtoztat")->click();
    EXPECT_EQ(f.env.dialogs.messages().last(), "O.k.!");
    // section('\t', 9) keeps the tenth tab-separated field and everything after it, which here is
    // the forward code and its target.
    EXPECT_EQ(f.scalar("SELECT msg FROM `" + f.ctx.netphoneDb + "`.sgnf_log").section('\t', 9),
              "CFWD_B\t301234567");

    // A limit of 0 keeps the window open on the limit tab.
    auto *tabs = DeskFixture::find<QTabWidget>(&w, "TabInterfesz");
    // Tab 1 is chosen first so that the move back to tab 0 can be seen as the window's own doing.
    tabs->setCurrentIndex(1);
    DeskFixture::find(&w, "inputFixLimit")->setText("0");
    // The window is shown so that reject() acts on a visible window and its staying open can be
    // checked.
    w.show();
    // Rejecting runs the limit check: a fix limit of 0 cancels the close, switches to tab 0 and
    // reports.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(f.env.dialogs.messages().last(), "A Fix limit nem lehet 0!");
    // With the fix limit restored, the next reject passes the check and hides the window.
    DeskFixture::find(&w, "inputFixLimit")->setText("12700");
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

TEST(PhoneLineWindow, TheDeskOpensGivesBackAndBillsPhoneLines) {
    DeskFixture f;
    addPhoneData(f);
    f.env.db.exec("INSERT INTO `" + f.ctx.netphoneDb +
                  "`.nfsg (file_type, datum, file_content) "
                  "VALUES (5,'2024-05-31 23:00:00','1;72200002;301234567;20240512;101500;65;12.50;"
                  "HUF;Belföldi mobil hívás')");
    ui::DeskHooks hooks = ui::defaultDeskHooks();
    QString opened;
    // The hook still builds the bill through TELSZLARESZLETEZ but keeps the file path instead of
    // opening the file.
    hooks.itemisedBill = [&opened](Context &ctx, QWidget *parent, const QString &line) {
        ui::TELSZLARESZLETEZ(ctx, parent, line, [&opened](const QString &file) { opened = file; });
    };
    ui::DeskWindow d(f.ctx, nullptr, hooks);
    d.open();
    d.selectTab(2);
    // The button name is streamed into each failure so a disabled button can be identified.
    for (const char *name :
         {"Button_UjTelefon", "Button_TelefonTorles", "Button_Interfesz", "Button_ReszletesSzamla"})
        EXPECT_TRUE(DeskFixture::find<QPushButton>(&d, name)->isEnabled()) << name;
    auto *tree = d.findChild<QTreeWidget *>("Tree1");
    // Phone lines in the tree start with 'P' and the phone id, so 'P 2 ' is the active phone 2.
    QTreeWidgetItem *active = treeLine(tree, "P 2 ");
    ASSERT_NE(active, nullptr);

    // "Interfész" on a "P" line opens that line; on another line it asks for a phone.
    QString shown;
    tree->setCurrentItem(active);
    // Queued before the click, because the click blocks until the phone-line window closes.
    ktv::test::whenModalOpens([&](QWidget *m) {
        shown = m->objectName() + "|" + DeskFixture::find(m, "Text_Telefonszam")->text();
    });
    DeskFixture::find<QPushButton>(&d, "Button_Interfesz")->click();
    EXPECT_EQ(shown, "WInterfesz|72200002");
    // The first top-level item is not a phone line, so the button asks for a phone instead.
    tree->setCurrentItem(tree->topLevelItem(0));
    DeskFixture::find<QPushButton>(&d, "Button_Interfesz")->click();
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válasszon Telefont!");

    // Double click on the inactive line opens it too.
    shown.clear();
    ktv::test::whenModalOpens(
        [&](QWidget *m) { shown = DeskFixture::find(m, "Text_Telefonszam")->text(); });
    // TREEVISSZA handles the double-click; the inactive phone 3 opens just as the active one does.
    d.treeTab()->TREEVISSZA(treeLine(tree, "P 3 "));
    EXPECT_EQ(shown, "72200003");

    // "Részletes számla" writes the month's calls and opens the file.
    tree->setCurrentItem(treeLine(tree, "P 2 "));
    // Answers the month prompt; May 2024 holds the one call inserted above.
    f.env.dialogs.queueInput("2024-05");
    DeskFixture::find<QPushButton>(&d, "Button_ReszletesSzamla")->click();
    EXPECT_TRUE(opened.endsWith(".xlsx")) << opened.toStdString();
    EXPECT_TRUE(QFile::exists(opened));

    // "Telefon törlés" gives the inactive number back and the tree loses it.
    tree->setCurrentItem(treeLine(tree, "P 3 "));
    // The queued yes confirms the delete; phone 3 gets sub_id 0, like the unassigned phone 4, and
    // its tree line disappears while phone 2's stays.
    f.env.dialogs.queueAnswer(true);
    DeskFixture::find<QPushButton>(&d, "Button_TelefonTorles")->click();
    EXPECT_EQ(f.scalar("SELECT sub_id FROM phones WHERE id = 3"), "0");
    EXPECT_EQ(treeLine(tree, "P 3 "), nullptr);
    EXPECT_NE(treeLine(tree, "P 2 "), nullptr);
}
