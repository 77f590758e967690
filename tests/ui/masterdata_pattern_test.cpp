// The common editor pattern through its window (towns), the pickers and the menu.
#include "masterdata_fixture.h"
#include "ui/core/main_window.h"
#include "ui/masterdata/master_list_window.h"
#include "ui/masterdata/pickers.h"

#include <QComboBox>

using namespace ktv;
using namespace ktv::test;

TEST(MasterDataPattern, TownsNewEditSearchDeleteAndPick)
{
    MasterUiEnv u;
    // The towns are inserted out of name order; the grid lists Baja first, so it sorts by name
    // rather than by id.
    u.exec(QStringLiteral("INSERT INTO cities (id, name, irsz, phone_area, delivery) VALUES "
                          "(1, 'Pécs', '7621', '72', 'Posta'), (2, 'Baja', '6500', '79', 'Kihordo')"));
    ui::MasterListWindow w(u.ctx(), masterdata::townsEditor());
    w.refill();
    EXPECT_EQ(w.objectName(), QStringLiteral("Falu"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Települések"));
    QTableWidget *g = w.grid();
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("Baja"), QStringLiteral("Pécs")}));
    EXPECT_EQ(g->horizontalHeaderItem(2)->text(), QStringLiteral("Irányítószám"));
    EXPECT_EQ(g->columnWidth(1), 230);

    // Új: the first check keeps the form open; with a delivery mode the town is saved and
    // selected in the refilled grid.
    QStringList formInfo;
    // The first OK without a delivery mode leaves the form open (recorded as "1") and shows the
    // message. Button_T5 then opens the delivery list, whose row 2 puts "Posta" into T5, and the
    // second OK saves.
    whenModalOpens([&](QWidget *m) {
        formInfo << m->objectName() << m->windowTitle();
        EXPECT_TRUE(child<QLineEdit>(m, "T1")->isReadOnly());
        type(m, "T2", QStringLiteral("Szekszárd"));
        type(m, "T3", QStringLiteral("7100"));
        click(m, "ButtonOk");
        formInfo << QString::number(m->isVisible());
        // This nested script must be armed before Button_T5 is clicked, because the click blocks
        // inside the list's modal loop.
        whenModalOpens([](QWidget *tv) {
            // TOMBVAL offers KEZBESITES; choose "Posta".
            auto *list = child<QTableWidget>(tv, "GridTv");
            list->selectRow(2);
            click(tv, "ButtonValaszt");
        });
        click(m, "Button_T5");
        EXPECT_EQ(child<QLineEdit>(m, "T5")->text(), QStringLiteral("Posta"));
        click(m, "ButtonOk");
    });
    click(&w, "ButtonUj");
    EXPECT_EQ(formInfo, (QStringList{QStringLiteral("Form1"), QStringLiteral("Új tétel"),
                                     QStringLiteral("1")}));
    EXPECT_EQ(u.env.dialogs.messages().value(0),
              QStringLiteral("Kérlek válassz jellemző kézbesítési módot!"));
    // Szekszárd sorts after Pécs, so the refilled grid has 3 rows, and the new town is selected at
    // row 2 with its stored id.
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(w.selectedId(), u.scalar(QStringLiteral("SELECT id FROM cities WHERE name='Szekszárd'")));

    // Szerkeszt (double-click does the same): the form shows the stored values.
    w.selectRow(0);
    // Row 0 is Baja (id 2), so the Módosít form shows id 2 in T1. Saving the edited T4 changes
    // phone_area of that town only.
    whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Módosít"));
        EXPECT_EQ(child<QLineEdit>(m, "T1")->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QLineEdit>(m, "T3")->text(), QStringLiteral("6500"));
        type(m, "T4", QStringLiteral("77"));
        click(m, "ButtonOk");
    });
    Q_EMIT g->cellDoubleClicked(0, 1);
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT phone_area FROM cities WHERE id=2")), QStringLiteral("77"));

    // Search on Enter: names starting with the text.
    auto *search = child<QLineEdit>(&w, "cKeres");
    // Typing alone keeps all 3 rows; the filter applies on returnPressed. There, lowercase "p"
    // matches Pécs as a name prefix.
    search->setText(QStringLiteral("p"));
    EXPECT_EQ(g->rowCount(), 3); // not before Enter
    Q_EMIT search->returnPressed();
    EXPECT_EQ(column(g, 1), QStringList{QStringLiteral("Pécs")});

    // Kiválaszt without a row refuses and stays; with one it returns {id, name, postcode}.
    g->clearSelection();
    // With no row selected, Kiválaszt shows a message and leaves picked() empty.
    click(&w, "ButtonKivalaszt");
    EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Válassz települést"));
    EXPECT_FALSE(w.picked());
    w.selectRow(0);
    // picked() holds id, name and postcode of the selected row, here Pécs with id 1.
    click(&w, "ButtonKivalaszt");
    ASSERT_TRUE(w.picked());
    EXPECT_EQ(*w.picked(), (QStringList{QStringLiteral("1"), QStringLiteral("Pécs"), QStringLiteral("7621")}));

    // Töröl asks with the id and the name.
    u.env.dialogs.queueAnswer(true);
    // After deletion the grid, still filtered by "p", is empty, while the other 2 towns stay in
    // the table.
    click(&w, "ButtonTorol");
    EXPECT_EQ(u.env.dialogs.questions().last(), QStringLiteral("Törlöd: 1  Pécs???"));
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT COUNT(*) FROM cities")), QStringLiteral("2"));
}

TEST(MasterDataPattern, PickersReturnTheChosenRowOrNothing)
{
    MasterUiEnv u;
    u.exec(QStringLiteral("INSERT INTO banks (Id, Name) VALUES (3, 'OTP'), (4, 'K&H');"
                          "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) "
                          "VALUES (5, 'Fő utca', 'Fő', 'utca');"
                          "INSERT INTO subs (id, name) VALUES (9, 'Kiss');"
                          "INSERT INTO phones (telszam, sub_id) VALUES ('72000001', 9), ('72000002', 0)"));
    // Closing with ButtonBezar makes the picker return an empty optional.
    whenModalOpens([](QWidget *m) { click(m, "ButtonBezar"); });
    EXPECT_FALSE(ui::pickBank(u.ctx(), nullptr));

    whenModalOpens([](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("Bank"));
        // Row 1 holds id 3 because the name of id 4 sorts first.
        child<QTableWidget>(m, "Grid1")->selectRow(1);
        click(m, "ButtonKivalaszt");
    });
    auto bank = ui::pickBank(u.ctx(), nullptr);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->id, QStringLiteral("3"));
    EXPECT_EQ(bank->name, QStringLiteral("OTP"));

    // Kiválaszt picks the only street without an explicit selection. Its name comes from
    // kozterulet_neve, not from the name column.
    whenModalOpens([](QWidget *m) { click(m, "ButtonKivalaszt"); });
    auto street = ui::pickStreet(u.ctx(), nullptr);
    ASSERT_TRUE(street);
    EXPECT_EQ(street->id, QStringLiteral("5"));
    EXPECT_EQ(street->name, QStringLiteral("Fő"));

    // The number picker refuses a number in use and stays open for another choice.
    whenModalOpens([&](QWidget *m) {
        auto *g = child<QTableWidget>(m, "Grid1");
        g->selectRow(0);
        // Number 72000001 belongs to sub 9, so the picker refuses it and stays visible. The free
        // number in row 1 (sub_id 0) is then accepted.
        click(m, "ButtonKivalaszt");
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(u.env.dialogs.messages().last(),
                  QStringLiteral("Válassz mást, ez a szám nem szabad!"));
        g->selectRow(1);
        click(m, "ButtonKivalaszt");
    });
    // value_or turns a cancelled pick into an empty string, so a failure shows as a plain
    // mismatch.
    EXPECT_EQ(ui::pickPhoneNumber(u.ctx(), nullptr).value_or(QString()), QStringLiteral("72000002"));
}

TEST(MasterDataPattern, PhoneRangeAndStreetFormThroughWindows)
{
    MasterUiEnv u;
    u.exec(QStringLiteral("INSERT INTO koztertip (ktnev) VALUES ('utca'), ('tér');"
                          "INSERT INTO phones (telszam) VALUES ('72300002')"));
    ui::MasterListWindow tel(u.ctx(), masterdata::phonesEditor());
    tel.refill();
    whenModalOpens([](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("AbTel"));
        type(m, "T_Kezdet", QStringLiteral("72300001"));
        type(m, "T_Veg", QStringLiteral("72300004"));
        // The range 72300001–72300004 is inclusive, and 72300002 already exists. A result of 4
        // rows shows the existing number is not added twice.
        click(m, "ButtonStart");
    });
    click(&tel, "ButtonTartomany");
    EXPECT_EQ(tel.grid()->rowCount(), 4);
    EXPECT_EQ(u.env.dialogs.messages().last(), QStringLiteral("Feladat végrehajtva!"));

    ui::MasterListWindow streets(u.ctx(), masterdata::streetsEditor());
    streets.refill();
    whenModalOpens([](QWidget *m) {
        auto *types = child<QComboBox>(m, "c_Ktip");
        // A new street starts on the first street type. Index 1 chooses the second type, which the
        // saved row shows.
        EXPECT_EQ(types->currentText(), QStringLiteral("utca")); // first entry for a new street
        type(m, "p_Utcanev", QStringLiteral("Kossuth"));
        types->setCurrentIndex(1);
        click(m, "ButtonOk");
    });
    click(&streets, "ButtonUj");
    // After saving, the search box holds the new name's first letter and the grid shows only that
    // street. The stored name joins street name and type.
    EXPECT_EQ(child<QLineEdit>(&streets, "cKeres")->text(), QStringLiteral("K"));
    ASSERT_EQ(streets.grid()->rowCount(), 1);
    EXPECT_EQ(streets.grid()->item(0, 2)->text(), QStringLiteral("tér"));
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT name FROM streets")), QStringLiteral("Kossuth tér"));
}

TEST(MasterDataPattern, MenuOpensTheEditors)
{
    MasterUiEnv u;
    ui::MainWindow w(u.ctx());
    const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("Települések"), QStringLiteral("Falu")},
        {QStringLiteral("Közterület típusok"), QStringLiteral("Form_TCsop")},
        {QStringLiteral("Utcák"), QStringLiteral("Utca")},
        {QStringLiteral("Pénzintézetek"), QStringLiteral("Bank")},
        {QStringLiteral("Termékek"), QStringLiteral("Cikk")},
        {QStringLiteral("Telefonszámok"), QStringLiteral("Tel")},
        {QStringLiteral("Boxok, kártyák típusa"), QStringLiteral("Box")},
        {QStringLiteral("Digitális eszközök"), QStringLiteral("WForm")}};
    for (const auto &[caption, window] : items) {
        QString opened;
        // opened is reset for every caption, so a window that never opens leaves an empty string
        // and fails the comparison.
        whenModalOpens([&](QWidget *m) { opened = m->objectName(); });
        EXPECT_TRUE(w.triggerMenuItem(caption)) << caption.toStdString();
        EXPECT_EQ(opened, window);
    }
}
