// Kampany: a campaign collected, stored, marked, exported and set processed from the window,
// and the menu item that opens it.
#include "campaigns/campaign_fixture.h"
#include "modal_helper.h"
#include "ui/campaigns/campaign_window.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace ktv;
using ktv::test::CampaignFixture;

namespace {

// Looks a child up by object name; a missing one fails the expectation, reporting the name, and
// null is returned.
template <class T> T *child(QWidget &w, const char *name) {
    T *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Clicks a named push button, the way the window's actions are triggered in these tests.
void click(QWidget &w, const char *name) {
    child<QPushButton>(w, name)->click();
}

} // namespace

// Walks a campaign through both tabs: collection with its filters, storing, marking for CSV, CSV
// and .xlsx export, setting processed and clearing marks.
TEST(CampaignWindow, CollectStoreMarkAndExport) {
    CampaignFixture f(QStringLiteral("cmpwin"));
    // The stored promotion list is read when the window opens, which the first check relies on.
    f.ctx.userSettings()->setValue(QStringLiteral("Kampany_Akcios_Cikkszamok"),
                                   QStringLiteral("406"));
    ui::KampanyWindow w(f.ctx);
    auto *promotions = child<QLineEdit>(w, "input_AkcioIdLista");
    EXPECT_EQ(promotions->text(), QStringLiteral("406")); // the user's list of last time
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kampány - Új hűség szerződésekhez adatok "
                                              "legyűjtése - Szűrt kampány tábla rekordok: 1"));
    EXPECT_EQ(child<QComboBox>(w, "combo_Kampanyok")->itemText(0), QStringLiteral("2030-H"));
    EXPECT_EQ(child<ui::DateField>(w, "dateFrom")->date(), QDate::currentDate());
    // The default range runs from today to the last day of next month.
    const QDate next = QDate::currentDate().addMonths(1);
    EXPECT_EQ(child<ui::DateField>(w, "dateTo")->date(),
              QDate(next.year(), next.month(), next.daysInMonth()));

    // A list that is not made of ids is refused; the corrected one is kept for the user.
    promotions->setText(QStringLiteral("390 OR 1"));
    // Button_2 runs the selection; a list holding anything but comma-separated ids is refused and
    // the grid stays empty.
    click(w, "Button_2");
    EXPECT_TRUE(f.env.dialogs.sawText(QStringLiteral("csak vesszővel elválasztott")));
    EXPECT_EQ(child<QTableWidget>(w, "QueryGrid")->rowCount(), 0);
    promotions->setText(QStringLiteral("390"));
    // The setting is updated as soon as the text changes, without running the selection.
    EXPECT_EQ(f.ctx.userSettings()->value(QStringLiteral("Kampany_Akcios_Cikkszamok")).toString(),
              QStringLiteral("390"));

    child<ui::DateField>(w, "dateTo")->setDate(f.to); // runs the selection
    auto *query = child<QTableWidget>(w, "QueryGrid");
    EXPECT_EQ(query->rowCount(), 9);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kampány - Új hűség szerződésekhez adatok "
                                              "legyűjtése - Lekért rekordok: 9"));
    EXPECT_EQ(query->item(0, 1)->text(), QStringLiteral("13"));
    EXPECT_EQ(query->item(3, 13)->text(), QStringLiteral("Duó akció (KTV,NET,TEL)"));
    child<QCheckBox>(w, "checkBox_SubTipus")->setChecked(true); // reruns: Lakossági only
    EXPECT_EQ(query->rowCount(), 8);
    child<QCheckBox>(w, "checkBox_SubTipus")->setChecked(false);
    // One subscriber by id: the filters that do not apply are switched off.
    child<QLineEdit>(w, "input_SubId")->setText(QStringLiteral("4"));
    // Typing a subscriber id disables the end-date and campaign filters, which do not apply to one
    // subscriber.
    EXPECT_FALSE(child<ui::DateField>(w, "dateTo")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(w, "combo_Kampanyok")->isEnabled());
    click(w, "Button_2");
    EXPECT_EQ(query->rowCount(), 1);
    child<QLineEdit>(w, "input_SubId")->clear();

    // A new campaign needs a name.
    child<QCheckBox>(w, "combo_NewCampaign")->setChecked(true);
    // With the new-campaign box ticked and no name given, the selection is refused.
    click(w, "Button_2");
    EXPECT_EQ(f.env.dialogs.messages().last(), QStringLiteral("Nem adtál meg kampány nevet!"));
    child<QLineEdit>(w, "input_NewCampaignName")->setText(QStringLiteral("2030-U"));
    click(w, "Button_2");
    EXPECT_EQ(query->rowCount(), 10); // 9 of 2030-H is not a member of this one
    test::shot(&w, "kampany1");
    f.env.dialogs.queueAnswer(true);
    // Button_1 stores the rows after a confirmation; the grid is emptied, all 10 rows are saved
    // and the new campaign heads the combo.
    click(w, "Button_1");
    EXPECT_EQ(query->rowCount(), 0);
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-U'")), 10);
    EXPECT_EQ(child<QComboBox>(w, "combo_Kampanyok")->itemText(0), QStringLiteral("2030-U"));

    // Page 2 shows the stored campaign.
    child<QTabWidget>(w, "Tabs")->setCurrentIndex(1);
    auto *campaigns2 = child<QComboBox>(w, "combo_2_Kampanyok");
    EXPECT_EQ(campaigns2->currentText(), QStringLiteral("2030-U"));
    auto *grid = child<QTableWidget>(w, "Grid_CampaignTable");
    ASSERT_EQ(grid->rowCount(), 10);
    auto *exportCsv = child<QPushButton>(w, "Button_3");
    EXPECT_EQ(exportCsv->text(), QStringLiteral("Export CSV-be (0)"));
    // Double-clicking column 0 marks the row with "x" and the export button's count follows it.
    Q_EMIT grid->cellDoubleClicked(2, 0);
    EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("x"));
    EXPECT_EQ(exportCsv->text(), QStringLiteral("Export CSV-be (1)"));
    child<QLineEdit>(w, "input_2_SubName")->setText(QStringLiteral("Kovács"));
    // Button_5 filters by subscriber name; Button_4, after its question, marks every shown row,
    // raising the count to 2.
    click(w, "Button_5");
    ASSERT_EQ(grid->rowCount(), 1);
    f.env.dialogs.queueAnswer(true);
    click(w, "Button_4");
    EXPECT_EQ(exportCsv->text(), QStringLiteral("Export CSV-be (2)"));
    child<QLineEdit>(w, "input_2_SubName")->clear();
    // This box shows only rows marked for export, the two marked so far.
    child<QCheckBox>(w, "checkbox_2_CsvExportraJeloltekMutatasa")->setChecked(true);
    EXPECT_EQ(grid->rowCount(), 2);
    test::shot(&w, "kampany2");

    const QString csv = f.env.dir.filePath(QStringLiteral("korlevel"));
    // The chooser returns a name without extension; the window appends ".csv" to it.
    w.chooseCsvFile = [&] { return csv; };
    click(w, "Button_3");
    EXPECT_TRUE(QFile::exists(csv + QStringLiteral(".csv")));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              QStringLiteral("2 rekord exportálva ") + csv + QStringLiteral(".csv file-ba."));
    // An exported row shows 1 in column 16.
    EXPECT_EQ(grid->item(0, 16)->text(), QStringLiteral("1"));

    QUrl opened;
    w.open = [&](const QUrl &u) {
        opened = u;
        return true;
    };
    f.env.dialogs.queueAnswer(true);
    // Button_8 writes an .xlsx file and hands it to the open hook.
    click(w, "Button_8");
    EXPECT_TRUE(QFile::exists(opened.toLocalFile()));
    EXPECT_TRUE(opened.toLocalFile().endsWith(QLatin1String(".xlsx")));

    grid->selectRow(1);
    f.env.dialogs.queueAnswer(true);
    // Button_9 sets the selected row processed: the grid shows "OK" and the stored processed value
    // is 2.
    click(w, "Button_9");
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-U' AND processed = 2")), 1);

    f.env.dialogs.queueAnswer(true);
    // Button_6 clears every export mark, bringing the count back to 0.
    click(w, "Button_6");
    EXPECT_EQ(f.count(QStringLiteral("to_export_csv = 1")), 0);
    EXPECT_EQ(exportCsv->text(), QStringLiteral("Export CSV-be (0)"));
}

TEST(CampaignWindow, OpensFromTheMenu) {
    CampaignFixture f(QStringLiteral("cmpmenu"));
    ui::MainWindow main(f.ctx);
    QString name;
    int tabs = 0;
    // The hook records the modal's object name and how many tabs it holds.
    test::whenModalOpens([&](QWidget *m) {
        name = m->objectName();
        if (auto *t = m->findChild<QTabWidget *>()) tabs = t->count();
    });
    EXPECT_TRUE(main.triggerMenuItem(QStringLiteral("Hűség kampány legyűjtése")));
    EXPECT_EQ(name, QStringLiteral("Kampany"));
    EXPECT_EQ(tabs, 2);
}
