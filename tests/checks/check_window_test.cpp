// The "Adatellenőrzés" window: one grid row per rule, the result of a run, the export.
#include "checks_fixture.h"

#include "ui/checks/check_window.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;
using namespace ktv::test;

// Lowering the SzamlaSzam counter by 3 is the grid's only break. The test expects it as one
// violation of szamlaszam.szamlalo and every other rule as Rendben.
TEST(CheckWindow, RunsTheRulesShowsThemAndExportsTheGrid) {
    CheckDemo d(QStringLiteral("chkwin"), 40, 1);
    d.env.db.exec(QStringLiteral("UPDATE rendszer SET Ertek = Ertek - 3 WHERE Azonositonev = "
                                 "'SzamlaSzam'"));
    QStringList opened;
    // The third argument receives the URL the window opens after an export. The lambda records its
    // local path and returns true, so the test can inspect the exported file.
    ui::CheckWindow w(d.ctx, nullptr, [&opened](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("Grid_Ellenorzes"));
    ASSERT_NE(grid, nullptr);
    const qsizetype rules = checks::ledgerRules().size();
    // The grid has one row per rule before any run, and export stays disabled until a run has
    // produced a result.
    EXPECT_EQ(grid->rowCount(), rules);
    EXPECT_FALSE(w.findChild<QPushButton *>(QStringLiteral("Button_Export"))->isEnabled());

    w.findChild<QPushButton *>(QStringLiteral("Button_Ellenorzes"))->click();
    ASSERT_EQ(grid->rowCount(), rules);
    int bad = -1;
    // Column 1 holds the rule code, column 3 the state text, column 4 the violation count and
    // column 5 the first label.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1)->text() == QLatin1String("szamlaszam.szamlalo")) {
            bad = r;
            continue;
        }
        EXPECT_EQ(grid->item(r, 3)->text(), QStringLiteral("Rendben")) << r;
    }
    ASSERT_GE(bad, 0);
    EXPECT_EQ(grid->item(bad, 3)->text(), QStringLiteral("HIBA"));
    EXPECT_EQ(grid->item(bad, 4)->text(), QStringLiteral("1"));
    EXPECT_TRUE(grid->item(bad, 5)->text().startsWith(QStringLiteral("SzamlaSzam=")));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("label_Osszesites"))->text(),
              QStringLiteral("1 szabály sérül, 1 hiba (%1 szabályból).").arg(rules));

    // The export writes a file under Export/ named adatellenorzes_…, passes it to the opener once,
    // and shows a dialog text starting "A táblázat mentve: ".
    w.findChild<QPushButton *>(QStringLiteral("Button_Export"))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFile::exists(opened.first()));
    EXPECT_TRUE(opened.first().contains(QStringLiteral("Export/adatellenorzes_")));
    EXPECT_TRUE(d.env.dialogs.sawText(QStringLiteral("A táblázat mentve: ")));
}
