// The product editor: its filters, sorting and saved settings, the picker's group code, and the
// bundle composition window.
#include "masterdata_fixture.h"
#include "ui/masterdata/bundle_window.h"
#include "ui/masterdata/pickers.h"
#include "ui/masterdata/products_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSettings>

using namespace ktv;
using namespace ktv::test;

namespace {
void addProducts(MasterUiEnv &u)
{
    // Five products in groups 1, 2 and 8. Id 4 has status 0, and id 5 sits in group 8, the group
    // the bundle picker and bundle window treat specially.
    u.exec(QStringLiteral(
        "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, status) VALUES "
        "(1, 1, 'Alapcsomag', '61.10', 27, 'hó', 3500, 1),"
        "(2, 2, 'Internet mini', '61.10', 27, 'hó', 4000, 1),"
        "(3, 2, 'Internet maxi', '61.10', 27, 'hó', 7000, 1),"
        "(4, 2, 'Internet régi', '61.10', 27, 'hó', 2000, 0),"
        "(5, 8, 'Duo akció', '61.10', 27, 'hó', 9000, 1)"));
}
} // namespace

TEST(MasterDataProducts, ReopeningRestoresFilterSearchAndSort)
{
    MasterUiEnv u;
    addProducts(u);
    {
        ui::ProductsWindow w(u.ctx());
        w.refill();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Termékek - Növekvő rendezés: Csoport+Név szerint"));
        EXPECT_TRUE(child<QCheckBox>(&w, "checkBox_Status")->isChecked());
        // With checkBox_Status checked, the status-0 product is hidden, leaving 4 rows.
        EXPECT_EQ(w.grid()->rowCount(), 4);
        EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("Kábeltelevízió"));
        child<QComboBox>(&w, "List_SelectGroupFilter")->setCurrentIndex(2); // Internet
        EXPECT_EQ(w.grid()->rowCount(), 2);
        // Each text change refills the grid. "ma" leaves only Internet maxi within the Internet
        // group.
        type(&w, "cKeres", QStringLiteral("ma")); // refills on every change
        EXPECT_EQ(column(w.grid(), 2), QStringList{QStringLiteral("Internet maxi")});
        type(&w, "cKeres", QStringLiteral("internet"));
        // Sorting by price puts mini (4000) before maxi (7000). After reopening, the restored sort
        // is reported as column 7.
        Q_EMIT w.grid()->horizontalHeader()->sectionClicked(6); // "B Ft"
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Termékek - Növekvő rendezés: Ft szerint"));
        EXPECT_EQ(column(w.grid(), 2),
                  (QStringList{QStringLiteral("Internet mini"), QStringLiteral("Internet maxi")}));
    }
    ui::ProductsWindow again(u.ctx());
    again.refill();
    EXPECT_EQ(child<QComboBox>(&again, "List_SelectGroupFilter")->currentIndex(), 2);
    EXPECT_EQ(child<QLineEdit>(&again, "cKeres")->text(), QStringLiteral("internet"));
    EXPECT_EQ(again.sortColumn(), 7);
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Termékek - Növekvő rendezés: Ft szerint"));

    // "X" resets the three filters and saves them.
    child<QCheckBox>(&again, "checkBox_Status")->setChecked(false);
    // Unchecking shows the withdrawn product as a third Internet row. Bt_Reset brings back all 4
    // active rows and saves group setting 1 and an empty search.
    EXPECT_EQ(again.grid()->rowCount(), 3);
    click(&again, "Bt_Reset");
    EXPECT_EQ(again.grid()->rowCount(), 4);
    EXPECT_TRUE(child<QCheckBox>(&again, "checkBox_Status")->isChecked());
    EXPECT_EQ(u.ctx().userSettings()->value(QStringLiteral("Cikk_List_SelectGroupFilter")).toInt(), 1);
    EXPECT_EQ(u.ctx().userSettings()->value(QStringLiteral("Cikk_cSearch")).toString(), QString());
}

TEST(MasterDataProducts, PickerGroupCodeAndNewProductForm)
{
    MasterUiEnv u;
    addProducts(u);
    whenModalOpens([](QWidget *m) {
        // The "AKC" code opens the picker with the group filter at index 8, which shows only the
        // bundle. The picked row has 13 fields, starting with id, group name and product name.
        EXPECT_EQ(child<QComboBox>(m, "List_SelectGroupFilter")->currentIndex(), 8);
        auto *g = child<QTableWidget>(m, "Grid1");
        EXPECT_EQ(g->rowCount(), 1);
        click(m, "ButtonKivalaszt");
    });
    auto picked = ui::pickProduct(u.ctx(), nullptr, QStringLiteral("AKC"));
    ASSERT_TRUE(picked);
    ASSERT_EQ(picked->size(), 13);
    EXPECT_EQ(picked->value(0), QStringLiteral("5"));
    EXPECT_EQ(picked->value(1), QStringLiteral("Akciós csomagok"));
    EXPECT_EQ(picked->value(2), QStringLiteral("Duo akció"));

    ui::ProductsWindow w(u.ctx(), QStringLiteral("ALL"));
    w.refill();
    w.selectRow(2);
    whenModalOpens([](QWidget *m) {
        EXPECT_EQ(child<QLineEdit>(m, "T11")->text(), QStringLiteral("1"));
        child<QComboBox>(m, "T2")->setCurrentIndex(3); // Telefon
        type(m, "T3", QStringLiteral("Telefon alap"));
        // The first OK is refused for the missing ITJ and the form stays open. Choosing group
        // index 3 stores csoport 4, the index plus one.
        click(m, "ButtonOk"); // no ITJ yet
        type(m, "T4", QStringLiteral("61.10"));
        type(m, "T7", QStringLiteral("1500"));
        click(m, "ButtonOk");
    });
    click(&w, "ButtonUj");
    EXPECT_EQ(u.env.dialogs.messages().value(0), QStringLiteral("Adjon meg ITJ/Szj számot!"));
    EXPECT_EQ(u.scalar(QStringLiteral("SELECT csoport FROM products WHERE nev='Telefon alap'")),
              QStringLiteral("4"));
    // After saving, the new product is the selected row, at index 0.
    EXPECT_EQ(w.selectedRow(), 0); // row 1 after a new product
}

TEST(MasterDataProducts, BundleWindowAddsEditsAndSaves)
{
    MasterUiEnv u;
    addProducts(u);
    // The bundle already has one line: component 1 with discount 300.
    u.exec(QStringLiteral("INSERT INTO akcios (focikk, cikk, akcios_kedv) VALUES (5, 1, 300)"));
    ui::BundleWindow w(u.ctx(), QStringLiteral("5"), QStringLiteral("Duo akció"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Duo akció Receptje"));
    ASSERT_EQ(w.recipe()->rowCount(), 1);
    EXPECT_EQ(w.recipe()->item(0, 3)->text(), QStringLiteral("300"));
    // Candidates: no bundles and nothing withdrawn, by name.
    EXPECT_EQ(column(w.products(), 1),
              (QStringList{QStringLiteral("Alapcsomag"), QStringLiteral("Internet maxi"),
                           QStringLiteral("Internet mini")}));
    type(&w, "Szuro", QStringLiteral("MINI"));
    // The filter applies on Enter and matches "MINI" regardless of case. Double-clicking the one
    // hit adds it as a second recipe line.
    Q_EMIT child<QLineEdit>(&w, "Szuro")->returnPressed();
    ASSERT_EQ(w.products()->rowCount(), 1);
    Q_EMIT w.products()->cellDoubleClicked(0, 1);
    ASSERT_EQ(w.recipe()->rowCount(), 2);
    // Column 5 of the new line is the value saved as trio_kedv.
    w.recipe()->item(1, 5)->setText(QStringLiteral("700"));

    // Töröl asks; "no" keeps the line.
    w.recipe()->selectRow(0);
    // No answer is queued, so the delete question gets "no" and both lines stay.
    click(&w, "ButtonTorol");
    EXPECT_EQ(u.env.dialogs.shown().last().text,
              QStringLiteral("Biztosan törlöd?\nNév : Alapcsomag"));
    EXPECT_EQ(u.env.dialogs.shown().last().title, QStringLiteral("TÖRLÉS !"));
    EXPECT_EQ(w.recipe()->rowCount(), 2);

    // The close box asks before closing.
    w.show();
    // Closing also asks; with nothing queued the window stays visible.
    w.close();
    EXPECT_EQ(u.env.dialogs.questions().last(), QStringLiteral("Biztosan bezárod?"));
    EXPECT_TRUE(w.isVisible());

    click(&w, "ButtonMent");
    EXPECT_FALSE(w.isVisible());
    Result r = SQL(u.ctx(), QStringLiteral("SELECT cikk, akcios_kedv, trio_kedv FROM akcios "
                                           "WHERE focikk=5 ORDER BY cikk"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.str(1, QStringLiteral("akcios_kedv")), QStringLiteral("300"));
    EXPECT_EQ(r.str(2, QStringLiteral("cikk")), QStringLiteral("2"));
    EXPECT_EQ(r.str(2, QStringLiteral("trio_kedv")), QStringLiteral("700"));
}
