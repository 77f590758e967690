/*
 * Checks the main window's menu against the menu table, the administrator guard on the
 * company-settings item, and the two ways past that guard. Each test builds its own TestEnv
 * database. The guard tests first create the tables the settings window reads and logs to, set the
 * current user with setUser, and trigger items by caption through triggerMenuItem. whenModalOpens
 * lets a test look inside a modal window while it is open, because triggering the item blocks
 * until that window closes.
 */
#include "core/sql.h"
#include "support/test_db.h"
#include "ui/core/main_menu_table.h"
#include "ui/core/main_window.h"
#include "modal_helper.h"

#include <QAction>
#include <QMenuBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ktv;
using ktv::test::TestEnv;

namespace {
// Creates the settings table and the system event log used by the company-settings window. IF NOT
// EXISTS lets it run on a database that already has them.
void createTables(TestEnv &env)
{
    env.db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS rendszer (id INT AUTO_INCREMENT PRIMARY KEY, Csoport INT, "
        "Azonositonev VARCHAR(20), Ertek VARCHAR(50), Leiras VARCHAR(30));"
        "CREATE TABLE IF NOT EXISTS system_events (id INT AUTO_INCREMENT PRIMARY KEY, "
        "`date` DATETIME, modul VARCHAR(50), msg TEXT, `user` VARCHAR(30), sub_id VARCHAR(10), "
        "`type` VARCHAR(20), resolved DATETIME NULL, resolver VARCHAR(30) NULL)"));
}
} // namespace

TEST(MainWindow, MenuHasEveryItemOfTheTable)
{
    TestEnv env(QStringLiteral("menu"));
    ui::MainWindow w(*env.ctx);
    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&NAPI MUNKA"), QStringLiteral("&TÖRZSEK"),
                                  QStringLiteral("&RIPORTOK"), QStringLiteral("&BANKI KAPCSOLATOK"),
                                  QStringLiteral("&INFO"),
                                  QStringLiteral("Adóhatósági ellenőrzési adatszolgáltatás"),
                                  QStringLiteral("Kampány"), QStringLiteral("&ADMIN"),
                                  QStringLiteral("VÉGE")}));
    int items = 0;
    // Counts only real items: "---" separators and captions ending with ':' are skipped, and
    // exactly 61 entries must remain.
    for (const auto &e : ui::mainMenuTable())
        if (QString::fromUtf8(e.caption) != QLatin1String("---") &&
            !QString::fromUtf8(e.caption).endsWith(QLatin1Char(':')))
            ++items;
    EXPECT_EQ(items, 61);
    // Info items work from the start.
    QAction *about = w.findChild<QAction *>(QStringLiteral("KESZITETTE"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isEnabled());
    // The SQL debug item turns LGLOBALSQLDEBUG on. The IP item reports through the message dialog,
    // which the test reads back.
    EXPECT_TRUE(w.triggerMenuItem(QStringLiteral("SQL debug ki-,bekapcsolása")));
    EXPECT_TRUE(env.ctx->st.LGLOBALSQLDEBUG);
    EXPECT_TRUE(w.triggerMenuItem(QStringLiteral("Ip cím")));
    EXPECT_TRUE(env.dialogs.messages().last().startsWith(QStringLiteral("IP cim: ")));
}

TEST(MainWindow, AdminMenuRefusesOrdinaryUsers)
{
    TestEnv env(QStringLiteral("guard"));
    createTables(env);
    ui::MainWindow w(*env.ctx);
    // A user whose flag argument is 0 is refused with the administrator-only message.
    env.setUser(QStringLiteral("kovacs"), 0);
    EXPECT_TRUE(w.triggerMenuItem(QStringLiteral("Cégadatok, paraméterek")));
    EXPECT_EQ(env.dialogs.messages().value(0),
              QStringLiteral("Ezt a funkciót csak a rendszergazda használhatja!"));
}

TEST(MainWindow, AdminNameReachesCompanySettingsEvenWithoutFlag)
{
    TestEnv env(QStringLiteral("cegadat"));
    createTables(env);
    ui::MainWindow w(*env.ctx);
    // The name "admin" gets through even with flag 0. The Rendszer window shows 8 company rows for
    // an empty table, and exactly one event with modul Rendszer is logged.
    env.setUser(QStringLiteral("admin"), 0);
    int rows = -1;
    QString name;
    ktv::test::whenModalOpens([&](QWidget *m) {
        name = m->objectName();
        if (auto *g = m->findChild<QTableWidget *>(QStringLiteral("Grid1")))
            rows = g->rowCount();
    });
    EXPECT_TRUE(w.triggerMenuItem(QStringLiteral("Cégadatok, paraméterek")));
    EXPECT_EQ(name, QStringLiteral("Rendszer"));
    EXPECT_EQ(rows, 8); // the company rows of an empty settings table
    Result ev = SQL(*env.ctx, QStringLiteral("SELECT msg FROM system_events WHERE modul='Rendszer'"));
    EXPECT_EQ(ev.rowCount(), 1);
}

TEST(MainWindow, AdministratorFlagNeedsPasswordConfirmation)
{
    TestEnv env(QStringLiteral("sudo"));
    createTables(env);
    ui::MainWindow w(*env.ctx);
    env.setUser(QStringLiteral("fonok"), 1);
    // An LSUDO left true from before must be cleared. With no confirmation hook set, the window
    // must not open.
    env.ctx->st.LSUDO = true; // a confirmation of earlier does not count
    bool opened = false;
    ktv::test::whenModalOpens([&](QWidget *) { opened = true; }, 300);
    EXPECT_TRUE(w.triggerMenuItem(QStringLiteral("Cégadatok, paraméterek")));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(env.ctx->st.LSUDO);

    // The hook sets LSUDO as a confirmed password would. The inserted CegNev row then becomes
    // companyName and appears in the window title.
    env.ctx->confirmAdminPassword = [&] { env.ctx->st.LSUDO = true; };
    SQL(*env.ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES "
                                 "(1,'CegNev','Kábel Kft')"));
    ktv::test::whenModalOpens([&](QWidget *) { opened = true; });
    w.triggerMenuItem(QStringLiteral("Cégadatok, paraméterek"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(env.ctx->st.companyName(), QStringLiteral("Kábel Kft"));
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Nuvra Selvio 3.8          [ Kábel Kft ]"));
}
