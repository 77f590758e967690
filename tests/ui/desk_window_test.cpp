/*
 * Exercises the desk window on the DeskFixture data through its public steering calls and its
 * named child widgets. The tests cover how the search fields, the filter and the limit refill the
 * subscriber list, and when a single row becomes current. They also cover the status dialog, the
 * phone book, the invoice search and the history, the tabs of the current subscriber, and the
 * logout after a failed list query. Modal dialogs are handled by a callback registered with
 * whenModalOpens before the click that opens them. Message boxes go to the fixture's scripted
 * dialogs.
 */
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/core/main_window.h"
#include "ui/desk/desk_sheet_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {
// Column 1 of the list grid holds subscriber ids.
QStringList ids(ui::DeskWindow &d) { return DeskFixture::column(d.grid(), 1); }
} // namespace

TEST(DeskWindow, OpensOnRowOneAndRefillsOnEveryKeystroke)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    // With empty search fields all four subscribers are listed by name: Kovács Anna, Kovács Béla,
    // Nagy Ödön and Szabó Éva. The first row becomes current.
    EXPECT_EQ(ids(d), (QStringList{"1", "2", "4", "3"}));
    EXPECT_EQ(f.ctx.st.AKTPARTID, "1");
    EXPECT_EQ(DeskFixture::find<QLabel>(&d, "Label_Ids")->text(), "10000016");
    EXPECT_EQ(DeskFixture::find(&d, "Text_Name")->text(), "Kovács Anna");
    EXPECT_EQ(DeskFixture::find<QTableWidget>(&d, "GridPart")->columnWidth(2), 300);

    auto *name = DeskFixture::find(&d, "sName");
    // fillCount counts list refills; the four insert calls below change the text four times and
    // give four refills.
    const int before = d.fillCount();
    name->insert("K");
    EXPECT_EQ(ids(d), (QStringList{"1", "2"})); // "Kovács" (and Kisbár is a town, not a name)
    name->insert("o");
    name->insert("v");
    name->insert("ács B");
    EXPECT_EQ(d.fillCount(), before + 4);
    // One row and an empty id field: selected and current.
    EXPECT_EQ(ids(d), (QStringList{"2"}));
    EXPECT_TRUE(d.rowSelected());
    EXPECT_EQ(f.ctx.st.AKTPARTID, "2");
    // Subscriber 2 has the unprocessed campaign row K1 in the fixture, and the campaign button is
    // enabled for them.
    EXPECT_TRUE(DeskFixture::find<QPushButton>(&d, "Button_KampanyFeldolg")->isEnabled());

    // Filter 3 "Szüneteltet" with the fields cleared.
    DeskFixture::find<QPushButton>(&d, "Button_ToClearTheSearchFields")->click();
    // Only subscriber 3 has status S, and it is the one row listed.
    d.selectFilter(3);
    EXPECT_EQ(ids(d), (QStringList{"3"}));
}

TEST(DeskWindow, HouseNumberColouringAndLimitZero)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    auto *hsz = DeskFixture::find(&d, "sHsz");
    // "12/A" lists the same subscribers as "12" below, those whose house numbers begin with 12;
    // only the colour of the field tells the two inputs apart.
    hsz->setText("12/A");
    EXPECT_TRUE(hsz->styleSheet().contains("background: red"));
    EXPECT_TRUE(hsz->styleSheet().contains("color: white"));
    EXPECT_EQ(ids(d), (QStringList{"1", "2", "3"})); // 12, 120, 121
    hsz->setText("12");
    EXPECT_TRUE(hsz->styleSheet().contains("background: white"));
    EXPECT_EQ(ids(d), (QStringList{"1", "2", "3"}));

    // Limit 0: the list stays as it is whatever is typed.
    DeskFixture::find<QSpinBox>(&d, "Tb_Limit")->setValue(0);
    const int fills = d.fillCount();
    hsz->clear();
    DeskFixture::find(&d, "sName")->setText("Nagy");
    EXPECT_EQ(ids(d), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(d.fillCount(), fills);
    DeskFixture::find<QSpinBox>(&d, "Tb_Limit")->setValue(1);
    EXPECT_EQ(ids(d), (QStringList{"4"}));
}

TEST(DeskWindow, StatusDialogOpensOnStoredStatusAndWritesTheNewOne)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.showSubscriber("3");
    ASSERT_TRUE(d.rowSelected());
    EXPECT_EQ(d.selectedStatus(), "S");
    bool sawS = false;
    QString title, frame;
    // The handler records the title, the frame title and whether Radio_S was checked. It then
    // picks M and saves, so the change can be seen both in the database and in selectedStatus.
    ktv::test::whenModalOpens([&](QWidget *m) {
        title = m->windowTitle();
        sawS = DeskFixture::find<QRadioButton>(m, "Radio_S")->isChecked();
        frame = m->findChild<QWidget *>("Frame_Status")->property("title").toString();
        DeskFixture::find<QRadioButton>(m, "Radio_M")->setChecked(true);
        DeskFixture::find<QPushButton>(m, "Button_Valtoztat")->click();
    });
    DeskFixture::find<QPushButton>(&d, "Button_StatuszValtoztat")->click();
    EXPECT_EQ(title, "Ügyfél státusz csere");
    EXPECT_EQ(frame, "Szabó Éva");
    EXPECT_TRUE(sawS);
    EXPECT_EQ(f.scalar("SELECT aktiv FROM subs WHERE id=3"), "M");
    EXPECT_EQ(d.selectedStatus(), "M");

    // "Mégsem" writes nothing.
    ktv::test::whenModalOpens([&](QWidget *m) {
        DeskFixture::find<QRadioButton>(m, "Radio_A")->setChecked(true);
        DeskFixture::find<QPushButton>(m, "Button_Megsem")->click();
    });
    DeskFixture::find<QPushButton>(&d, "Button_StatuszValtoztat")->click();
    EXPECT_EQ(f.scalar("SELECT aktiv FROM subs WHERE id=3"), "M");
}

TEST(DeskWindow, PhoneBookRefusesShortNumbersAndSavesValidOnes)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    ui::DeskSheetTab *sheet = d.sheetTab();
    auto *insert = DeskFixture::find<QPushButton>(sheet, "Button_InsertPhone");
    // While a new entry is open the insert button is hidden, and the country field comes filled
    // with 36.
    insert->click();
    EXPECT_TRUE(insert->isHidden());
    EXPECT_EQ(DeskFixture::find(sheet, "phoneCountry")->text(), "36");
    DeskFixture::find(sheet, "phoneArea")->setText("30");
    DeskFixture::find(sheet, "phoneNumber")->setText("123");
    DeskFixture::find(sheet, "phoneName")->setText("Rövid");
    // The three-digit number is refused with a "NINCS MENTVE!!" dialog, and no row reaches the
    // phonebooks table of the ticketing database.
    DeskFixture::find<QPushButton>(sheet, "Button_SavePhone")->click();
    ASSERT_FALSE(f.env.dialogs.shown().isEmpty());
    EXPECT_EQ(f.env.dialogs.shown().last().title, "NINCS MENTVE!!");
    EXPECT_TRUE(f.env.dialogs.shown().last().text.startsWith("NINCS MENTVE!\n"));
    // The table lives in the ticketing database, so its name is qualified with ticketName in
    // backquotes.
    const QString count = "SELECT COUNT(*) FROM `" + f.env.db.ticketName() + "`.phonebooks";
    EXPECT_EQ(f.scalar(count), "0");

    DeskFixture::find(sheet, "phoneNumber")->setText("1234567");
    DeskFixture::find<QPushButton>(sheet, "Button_SavePhone")->click();
    EXPECT_EQ(f.scalar(count), "1");
    EXPECT_FALSE(insert->isHidden());
    ASSERT_EQ(sheet->phoneRows().size(), 1);
    // For 36, 30 and 1234567 the full form is "+" followed by 36, 30 and the number. The display
    // form puts 30 right-aligned in four places and groups the number as 123-45-67.
    EXPECT_EQ(sheet->phoneRows().first().full, "+36301234567");
    EXPECT_EQ(sheet->phoneRows().first().display, "  30/123-45-67");
}

TEST(DeskWindow, InvoiceSearchAndHistoryPutTheIdIntoTheIdField)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    // The queued input answers the invoice-number prompt. Invoice 1003 belongs to subscriber 3, so
    // SZLASZAMKER writes 3 into sId and the list shows that row alone.
    f.env.dialogs.queueInput("1003");
    d.SZLASZAMKER();
    EXPECT_EQ(DeskFixture::find(&d, "sId")->text(), "3");
    EXPECT_EQ(ids(d), (QStringList{"3"}));
    EXPECT_FALSE(d.rowSelected()); // the id field is not empty: no auto-selection
    f.env.dialogs.queueInput("999999");
    d.SZLASZAMKER();
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nincs ilyen bizonylatszám!");

    // The history: the current subscriber enters when the timer fires.
    d.showSubscriber("4");
    // PARTHISTORYNEW adds the current subscriber 4 to Combo_history. The entry has the id
    // right-aligned in five places, then the name, town, street and house number.
    d.PARTHISTORYNEW();
    auto *history = DeskFixture::find<QComboBox>(&d, "Combo_history");
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(history->itemText(0), "    4 - Nagy Ödön; Kisbár, Kossuth tér 7");
    DeskFixture::find(&d, "sName")->setText("Kov");
    // Picking the history entry clears the name typed before, lists only that subscriber and makes
    // them current.
    d.ONCHANGE_COMBO_HISTORY();
    EXPECT_TRUE(DeskFixture::find(&d, "sName")->text().isEmpty());
    EXPECT_EQ(ids(d), (QStringList{"4"}));
    EXPECT_EQ(f.ctx.st.AKTPARTID, "4");
}

TEST(DeskWindow, TabsFillForTheCurrentSubscriber)
{
    DeskFixture f;
    // Gives subscriber 1, the one made current on open, a service location, so the tree has one
    // child line.
    f.env.db.exec("INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) "
                  "VALUES (10,1,'Kovács Anna',1,5,'12')");
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(2);
    auto *tree = d.findChild<QTreeWidget *>("Tree1");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Szolgáltatási helyek");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->text(0).startsWith("H 10         Cím: "));

    // On tab 3 subscriber 1's invoice of 8000 less the 1000 paid leaves 7 000, shown under a red
    // arrears label.
    d.selectTab(3);
    EXPECT_EQ(DeskFixture::find<QLabel>(&d, "L_Ir")->text(), "Hátralék:");
    EXPECT_TRUE(DeskFixture::find<QLabel>(&d, "L_Ir")->styleSheet().contains("red"));
    EXPECT_EQ(DeskFixture::find<QLabel>(&d, "L_Egyenleg")->text().trimmed(), "7 000");
    EXPECT_EQ(DeskFixture::find<QTableWidget>(&d, "Grid_Szamla")->rowCount(), 1);
    EXPECT_EQ(DeskFixture::find<QTableWidget>(&d, "Grid_Befiz")->rowCount(), 1);

    // A spoiled invoice is drawn red.
    d.showSubscriber("3");
    auto *inv = DeskFixture::find<QTableWidget>(&d, "Grid_Szamla");
    ASSERT_EQ(inv->rowCount(), 1);
    EXPECT_EQ(inv->item(0, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(inv->item(0, 4)->checkState(), Qt::Checked);
    EXPECT_EQ(DeskFixture::find<QLabel>(&d, "L_Ir")->text(), "Hátralék:");
}

TEST(DeskWindow, ListWithoutSelectionShowsNobody)
{
    DeskFixture f;
    f.env.db.exec("INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) "
                  "VALUES (10,1,'Kovács Anna',1,5,'12')");
    ui::DeskWindow d(f.ctx, nullptr);
    // The tree and the payments grid are looked up before open(), and the checks below use the
    // same widgets after open() and every refill.
    auto *tree = d.findChild<QTreeWidget *>("Tree1");
    auto *payments = DeskFixture::find<QTableWidget>(&d, "Grid_Befiz");
    d.open();
    ASSERT_EQ(f.ctx.st.AKTPARTID, "1");
    d.selectTab(3);
    ASSERT_EQ(payments->rowCount(), 1);
    d.selectTab(2);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(DeskFixture::find(&d, "Text_Name")->text(), "Kovács Anna");

    // Several rows, none selected; then no rows at all: the tabs show nobody.
    for (const char *typed : {"Kov", "Kovzz"}) {
        DeskFixture::find(&d, "sName")->setText(typed);
        EXPECT_FALSE(d.rowSelected()) << typed;
        EXPECT_EQ(f.ctx.st.AKTPARTID, "") << typed;
        EXPECT_EQ(DeskFixture::find(&d, "Text_Name")->text(), "") << typed;
        EXPECT_EQ(DeskFixture::find(&d, "Text_Id")->text(), "") << typed;
        EXPECT_EQ(DeskFixture::find<QLabel>(&d, "Label_Ids")->text(), "") << typed;
        EXPECT_EQ(tree->topLevelItemCount(), 0) << typed;
        EXPECT_EQ(payments->rowCount(), 0) << typed;
        EXPECT_EQ(DeskFixture::find<QLabel>(&d, "L_Egyenleg")->text(), "") << typed;
    }
    EXPECT_EQ(d.grid()->rowCount(), 0);

    // Selecting a row shows that subscriber again (the tab in front is filled).
    DeskFixture::find(&d, "sName")->setText("Kov");
    // selectRow counts from 1: row 1 is Kovács Anna, which is row 0 of the grid.
    ASSERT_TRUE(d.selectRow(1));
    EXPECT_EQ(DeskFixture::find(&d, "Text_Name")->text(), "Kovács Anna");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST(DeskWindow, FailedListQueryLogsOutAndClosesTheDesk)
{
    DeskFixture f;
    auto *d = new ui::DeskWindow(f.ctx, nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ui::DeskWindow> alive(d);
    d->open();
    // With streets renamed, the next refill fails, and the message shown begins with
    // "PultGrid_fill SQL SELECT hiba: ".
    f.env.db.exec("RENAME TABLE streets TO streets_gone");
    DeskFixture::find(d, "sName")->setText("x");
    EXPECT_TRUE(f.env.dialogs.messages().last().startsWith("PultGrid_fill SQL SELECT hiba: "));
    QApplication::processEvents();
    // processEvents alone does not deliver the deferred deletion, so it is sent explicitly. The
    // WA_DeleteOnClose desk is then deleted and the QPointer becomes null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(f.ctx.onLogout); // the desk's handler is gone with it
    // The session has ended as any logout ends it: nothing reconnects with stored credentials.
    EXPECT_TRUE(f.ctx.st.AUSER.isEmpty());
    EXPECT_TRUE(f.ctx.st.CPASSWORD.isEmpty());
    // After logout any statement on ctx fails, since the server handle is gone.
    EXPECT_TRUE(SQL(f.ctx, QStringLiteral("SELECT 1")).error());
    EXPECT_FALSE(f.ctx.OSERVER);
}

TEST(DeskWindow, OpensOnTopOfTheMainWindowAndShowsItsCaption)
{
    DeskFixture f;
    // Setting CDATABASE lets the caption show the test database's name.
    f.ctx.st.CDATABASE = f.env.db.name();
    // An error-type system event for kovacs makes the main window show its alert.
    f.env.db.exec("INSERT INTO system_events (`date`, modul, msg, `user`, sub_id, `type`) "
                  "VALUES (NOW(), 'Bank', 'Hiba', 'kovacs', '4', 'error')");
    ui::MainWindow w(f.ctx);
    ASSERT_TRUE(w.hasOperation("PULT"));
    ui::DeskWindow *d = ui::openDesk(w);
    ASSERT_EQ(ui::deskOf(w), d);
    EXPECT_TRUE(w.windowTitle().contains(" Adatbázis: " + f.env.db.name() + " Felhasználó: kovacs"));
    EXPECT_TRUE(w.alertVisible()); // an open error event
    // Steering as the other windows do it.
    d->showSubscriber("4");
    EXPECT_EQ(f.ctx.st.AKTPARTID, "4");
    d->selectFilter(16);
    EXPECT_TRUE(ids(*d).isEmpty()); // subscriber 4 is active, not new
    d->close();
}
