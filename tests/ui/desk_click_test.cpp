// The desk as a clerk drives it with the mouse: a search, then one click on a result row while
// the service tree or the account is open.
#include "desk_fixture.h"
#include "modal_helper.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Clicks the centre of column 2 of the row on the viewport, the widget that takes the mouse events
// for the table's cells; mods allows modified clicks, though these tests pass none.
void clickRow(QTableWidget *g, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QRect cell = g->visualItemRect(g->item(row, 2));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, cell.center());
}

// Flattens the tree depth-first, each parent before its children, into the column-0 texts; walk is
// a std::function so that the lambda can call itself.
QStringList treeLines(QTreeWidget *t)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *i) {
        out << i->text(0);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        walk(t->topLevelItem(i));
    return out;
}

// Adds to the base fixture service location 10 of subscriber 2 and one rate for each of the three
// products on it, each running until 2050, so that subscriber's service tree has three rate lines.
struct ClickFixture : DeskFixture {
    ClickFixture()
    {
        env.db.exec("INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) "
                    "VALUES (10,2,'Kovács Béla',1,5,'120');"
                    "INSERT INTO products (id, csoport, nev, itj, ft) VALUES "
                    "(2,1,'Családi csomag','61.10.53',3990),(3,1,'Internet 30','64.20.18',4990),"
                    "(4,1,'Telefon alap','61.10.11',990);"
                    "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, "
                    "lej) VALUES (30,10,2,2,1,0,'2020.01.01','2050.01.02'),"
                    "(31,10,2,3,1,0,'2020.01.01','2050.01.02'),"
                    "(32,10,2,4,1,0,'2020.01.01','2050.01.02')");
    }
};

} // namespace

TEST(DeskClick, OneClickAfterASearchShowsTheRowsServicesAndAccount)
{
    ClickFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.resize(1300, 700);
    d.open();
    d.selectTab(2);
    DeskFixture::find(&d, "sName")->setText("Kovács");
    // Both Kovács subscribers of the base fixture match, and two rows leave the selection empty,
    // so the click below is what selects a subscriber.
    ASSERT_EQ(d.grid()->rowCount(), 2); // two rows: nothing selected by the search itself
    // The recorded dialogs are cleared so that sawText below sees only what the click raised.
    f.env.dialogs.clear();

    clickRow(d.grid(), 1);
    EXPECT_EQ(f.ctx.st.AKTPARTID, "2");
    EXPECT_TRUE(d.rowSelected());
    EXPECT_FALSE(f.env.dialogs.sawText("Válaszd ki az ügyfelet!"));
    const QStringList lines = treeLines(d.findChild<QTreeWidget *>("Tree1"));
    int rateLines = 0;
    // Rate lines start with "C "; the expected three are the three rates inserted by ClickFixture.
    for (const QString &l : lines)
        rateLines += l.startsWith("C ");
    EXPECT_EQ(rateLines, 3) << lines.join('\n').toStdString();

    // The account tab the same way, after "X" cleared the search.
    d.selectTab(3);
    DeskFixture::find<QPushButton>(&d, "Button_ToClearTheSearchFields")->click();
    DeskFixture::find(&d, "sName")->setText("Kovács");
    f.env.dialogs.clear();
    // Row 0 is subscriber 1. Its "S" invoice of 8000 less its "B" row of 1000 gives the balance of
    // 7 000.
    clickRow(d.grid(), 0);
    EXPECT_EQ(f.ctx.st.AKTPARTID, "1");
    EXPECT_FALSE(f.env.dialogs.sawText("Válaszd ki az ügyfelet!"));
    EXPECT_EQ(DeskFixture::find<QTableWidget>(&d, "Grid_Szamla")->rowCount(), 1);
    EXPECT_EQ(DeskFixture::find<QLabel>(&d, "L_Egyenleg")->text().trimmed(), "7 000");
}

TEST(DeskClick, DoubleClickAfterASearchOpensTheEditorOnTheRow)
{
    ClickFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.resize(1300, 700);
    d.open();
    d.selectTab(2);
    DeskFixture::find(&d, "sName")->setText("Kovács");
    f.env.dialogs.clear();
    QString opened;
    // The handler runs when the modal editor opens and records its object name with the T_Kod
    // text, so opened stays empty if no editor appears.
    ktv::test::whenModalOpens([&](QWidget *m) {
        opened = m->objectName() + ":" + DeskFixture::find(m, "T_Kod")->text();
    });
    const QRect cell = d.grid()->visualItemRect(d.grid()->item(1, 2));
    // A single click comes before the double click, as a real mouse sends them; the editor must
    // open on subscriber 2 of row 1 without any message.
    QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(opened, "WElofiz:2");
    EXPECT_TRUE(f.env.dialogs.messages().isEmpty())
        << f.env.dialogs.messages().join('|').toStdString();
}
