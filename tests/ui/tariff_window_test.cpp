// The tariff-item editor WDij and its doors on the desk's service tree.
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/core/date_field.h"
#include "ui/desk/desk_tree_tab.h"
#include "ui/desk/tariff_window.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Two provision locations for subscriber 1 (ids 10 and 11), product 2, and rate 30 on location 11,
// ending 2050.01.02, with a loyalty end of 2021.01.01 and the comment "kábel".
void addServices(DeskFixture &f) {
    f.env.db.exec("INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) "
                  "VALUES (10,1,'Kovács Anna',1,5,'12'),(11,1,'Nyaraló',2,6,'3');"
                  "INSERT INTO products (id, csoport, nev, itj, ft) VALUES "
                  "(2,1,'Családi csomag','61.10.53',3990);"
                  "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, "
                  "lej, huseg_lej, comment) VALUES "
                  "(30,11,1,2,1,0,'2020.01.01','2050.01.02','2021.01.01','kábel')");
}

// Lists each enabled product button by its name minus the seven-character "Button_" prefix, so
// "Button_Mind" becomes "Mind".
QStringList productButtonsEnabled(QWidget *w) {
    QStringList out;
    for (const char *name : {"Button_Dijtetelek", "Button_Ktv", "Button_Int", "Button_Tel",
                             "Button_Akc", "Button_Digi", "Button_Mind"})
        if (DeskFixture::find<QPushButton>(w, name)->isEnabled())
            out << QString::fromLatin1(name).mid(7);
    return out;
}

} // namespace

TEST(TariffWindow, NewItemWithDefaultsAndAProductFromAShortcut) {
    DeskFixture f;
    addServices(f);
    f.ctx.st.AKTPARTID = "1";
    // DIJFEL with "UJ" prepares the data for a new item; open must be true before the window is
    // built.
    const desk::TariffEditorData data = desk::DIJFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(data.open);
    QStringList codes;
    // The product picker records each code it is called with and always answers product 2.
    ui::WDij w(f.ctx, "UJ", data, [&codes](Context &, QWidget *, const QString &code) {
        codes << code;
        return std::make_optional(std::make_pair(QString("2"), QString("Családi csomag")));
    });
    EXPECT_EQ(w.windowTitle(), "Díjtételek");
    EXPECT_EQ(DeskFixture::find<QStatusBar>(&w, "StatusBar")->currentMessage(), "     Új felvitel");
    auto *location = DeskFixture::find<QComboBox>(&w, "T_Hely");
    // One entry per location; index 1 is location 11, shown with its town, street and house
    // number.
    ASSERT_EQ(location->count(), 2);
    EXPECT_EQ(location->itemText(1), "Kisbár, Kossuth tér 3");
    EXPECT_EQ(DeskFixture::find(&w, "T_DijDb")->text(), "1");
    EXPECT_EQ(DeskFixture::find(&w, "T_DijFt")->text(), "0");
    // New-item defaults: count 1, fee 0, start today and end 2050-01-02.
    EXPECT_EQ(DeskFixture::find<ui::DateField>(&w, "T_DijLejar")->date(), QDate(2050, 1, 2));
    EXPECT_EQ(DeskFixture::find<ui::DateField>(&w, "T_DijKezd")->date(), QDate::currentDate());
    EXPECT_EQ(productButtonsEnabled(&w).size(), 7);

    // Nothing chosen yet: the first check stops the save.
    DeskFixture::find<QPushButton>(&w, "Button_Mentem")->click();
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válassz szolgáltatási helyet!");
    EXPECT_FALSE(w.result() == QDialog::Accepted);

    location->setCurrentIndex(0);
    // Button_Ktv calls the picker with "KTV" and Button_Dijtetelek with an empty code, as codes
    // shows afterwards.
    DeskFixture::find<QPushButton>(&w, "Button_Ktv")->click();
    DeskFixture::find<QPushButton>(&w, "Button_Dijtetelek")->click();
    EXPECT_EQ(codes, (QStringList{"KTV", ""}));
    EXPECT_EQ(DeskFixture::find(&w, "T_Dij")->text(), "Családi csomag");
    DeskFixture::find(&w, "T_DijDb")->setText("2");
    DeskFixture::find(&w, "T_DijMegjegyzes")->setText("második tévé");
    DeskFixture::find<QPushButton>(&w, "Button_Mentem")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Excluding id 30 leaves only the row just inserted.
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', provlocation_id, product_id, db, comment) FROM "
                       "rates WHERE id <> 30"),
              "10|2|2|második tévé");
}

TEST(TariffWindow, TheFeeTakesSixDigitsAndTheEndMayNotPrecedeTheStart) {
    DeskFixture f;
    addServices(f);
    f.ctx.st.AKTPARTID = "1";
    const desk::TariffEditorData data = desk::DIJFEL(f.ctx, "UJ", true);
    ASSERT_TRUE(data.open);
    ui::WDij w(f.ctx, "UJ", data, [](Context &, QWidget *, const QString &) {
        return std::make_optional(std::make_pair(QString("2"), QString("Családi csomag")));
    });
    // "Egyedi díj": whole forints of at most six digits, whatever is typed.
    auto *fee = DeskFixture::find(&w, "T_DijFt");
    // Only digits are kept, six at most: "1234567" loses the 7, "1500,50" loses the comma and
    // becomes 150050, and "-5" loses its sign.
    const struct {
        const char *typed, *shown;
    } fees[] = {{"1234567", "123456"}, {"1500,50", "150050"}, {"99.9", "999"}, {"-5", "5"}};
    for (const auto &c : fees) {
        fee->clear();
        // keyClicks types one character at a time, so each key goes through the field's input
        // rule.
        QTest::keyClicks(fee, QString::fromUtf8(c.typed));
        EXPECT_EQ(fee->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    // An end date before the start date is refused with a message, and nothing is saved.
    DeskFixture::find<QComboBox>(&w, "T_Hely")->setCurrentIndex(0);
    DeskFixture::find<QPushButton>(&w, "Button_Ktv")->click();
    DeskFixture::find<ui::DateField>(&w, "T_DijKezd")->setDate(QDate(2024, 5, 10));
    DeskFixture::find<ui::DateField>(&w, "T_DijLejar")->setDate(QDate(2024, 5, 9));
    // Cleared so the messages list holds only what this save shows.
    f.env.dialogs.clear();
    DeskFixture::find<QPushButton>(&w, "Button_Mentem")->click();
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"A lejárat dátuma nem lehet korábbi a kezdés dátumánál!"}));
    EXPECT_NE(w.result(), QDialog::Accepted);
    // Only rate 30 remains in the table.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates"), "1");
}

TEST(TariffWindow, EditingLocksTheLocationAndAllProductButtonsButMind) {
    DeskFixture f;
    addServices(f);
    f.ctx.st.AKTPARTID = "1";
    // DIJFEL with "30" loads the existing rate; this window is built without a product picker.
    const desk::TariffEditorData data = desk::DIJFEL(f.ctx, "30", true);
    ui::WDij w(f.ctx, "30", data);
    EXPECT_EQ(DeskFixture::find<QStatusBar>(&w, "StatusBar")->currentMessage(), "     Módosítás");
    auto *location = DeskFixture::find<QComboBox>(&w, "T_Hely");
    // When editing, the location is locked and only Mind of the product buttons is enabled.
    EXPECT_FALSE(location->isEnabled());
    EXPECT_EQ(location->currentText(), "Kisbár, Kossuth tér 3");
    EXPECT_EQ(productButtonsEnabled(&w), QStringList{"Mind"});
    EXPECT_EQ(DeskFixture::find(&w, "T_Dij")->text(), "Családi csomag");
    EXPECT_EQ(DeskFixture::find<ui::DateField>(&w, "T_DijHuseg")->date(), QDate(2021, 1, 1));
    EXPECT_EQ(DeskFixture::find(&w, "T_DijMegjegyzes")->text(), "kábel");
}

TEST(TariffWindow, TheDeskOpensEditsAndDeletesTariffItemsFromTheServiceTree) {
    DeskFixture f;
    addServices(f);
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    // Tab 2 holds the service tree and its tariff buttons.
    d.selectTab(2);
    for (const char *name : {"Button_UjDijcsomag", "Button_DijtetelTorles"})
        EXPECT_TRUE(DeskFixture::find<QPushButton>(&d, name)->isEnabled()) << name;
    auto *tree = d.findChild<QTreeWidget *>("Tree1");
    QTreeWidgetItem *item = nullptr;
    // Finds rate 30's tree line by its "C 30 " prefix; if several match, the last one wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith("C 30 ")) item = *it;
    ASSERT_NE(item, nullptr);

    // Double click on a "C" line: the editor of that item; the saved change shows in the tree.
    QString opened;
    ktv::test::whenModalOpens([&](QWidget *m) {
        opened = m->objectName() + "|" + DeskFixture::find(m, "T_Dij")->text();
        DeskFixture::find(m, "T_DijDb")->setText("4");
        DeskFixture::find<QPushButton>(m, "Button_Mentem")->click();
    });
    // TREEVISSZA is called with the item directly; the modal callback above sets the count to 4
    // and saves.
    d.treeTab()->TREEVISSZA(item);
    EXPECT_EQ(opened, "WDij|Családi csomag");
    EXPECT_EQ(f.scalar("SELECT db FROM rates WHERE id = 30"), "4");
    bool four = false;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        four = four || ((*it)->text(0).startsWith("C 30 ") && (*it)->text(0).contains("  4x"));
    EXPECT_TRUE(four);

    // "Díjtétel törlés" on the selected line asks and deletes.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith("C 30 ")) tree->setCurrentItem(*it);
    // The next question is answered yes, so the deletion goes ahead.
    f.env.dialogs.queueAnswer(true);
    DeskFixture::find<QPushButton>(&d, "Button_DijtetelTorles")->click();
    EXPECT_TRUE(f.env.dialogs.questions().last().startsWith("Biztosan törli a [C 30 "));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates"), "0");
    // No "C " line is left in the tree.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        EXPECT_FALSE((*it)->text(0).startsWith("C "));

    // "Új díjcsomag" opens an empty editor.
    ktv::test::whenModalOpens([&](QWidget *m) {
        // This callback only reads the status bar and saves nothing.
        opened = DeskFixture::find<QStatusBar>(m, "StatusBar")->currentMessage();
    });
    DeskFixture::find<QPushButton>(&d, "Button_UjDijcsomag")->click();
    EXPECT_EQ(opened, "     Új felvitel");
}
