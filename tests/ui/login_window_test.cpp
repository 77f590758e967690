/*
 * Drives the login-related windows through modal watchers: the login window started from the main
 * window, the forced password change of a new administrator, a wrong password and a missing user
 * selection, a missing server registry, the registry window with its access code, and the sudo
 * confirmation. Each test first drains watchers left by earlier tests, then builds a TestEnv and,
 * where needed, a ShortDb entered in the server registry. Every watcher is armed before the call
 * that opens its window, because that call blocks in the modal loop until the window closes.
 */
#include "core/login.h"
#include "core/password_hash.h"
#include "login_ui_fixture.h"
#include "ui/core/login_window.h"
#include "ui/core/main_window.h"
#include "ui/core/server_registry_window.h"
#include "ui/core/sudo_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;


TEST(LoginWindow, NewAdministratorMustChangeThePasswordThenReachesTheMainWindow)
{
    // Lets watchers left by earlier tests expire so that they cannot act on this test's windows.
    drainModalWatchers();
    TestEnv env(QStringLiteral("lw"));
    ShortDb db(env);
    // pwUpdate is spliced into the SQL unquoted. NULL marks the administrator for the forced
    // change, and kata gets CURDATE().
    db.addUser(QStringLiteral("admin"), QStringLiteral("Demo1234"), QStringLiteral("NULL"), 1);
    db.addUser(QStringLiteral("kata"), QStringLiteral("Kata12345"), QStringLiteral("CURDATE()"));
    db.register_(*env.ctx);
    // With no open server connection and no database name, the login has to take its server from
    // the registry entry made just above, which is why one server is expected.
    env.ctx->OSERVER.reset();
    env.ctx->st.CDATABASE.clear();

    ui::MainWindow w(*env.ctx);
    int rows = -1, servers = -1;
    QString title;
    // The password-form watcher is armed inside this one, before Button_1 is clicked, because the
    // click opens that form modally.
    whenWindowOpens(QStringLiteral("Login"), [&](QWidget *m) {
        title = m->windowTitle();
        auto *grid = child<QTableWidget>(m, "Grid_Login");
        rows = grid->rowCount();
        servers = child<QComboBox>(m, "Server_Combo")->count();
        // Double-click shows the name; the selection decides who logs in.
        Q_EMIT grid->cellDoubleClicked(0, 0);
        EXPECT_EQ(child<QLineEdit>(m, "Text_Nev")->text(), QStringLiteral("admin"));
        // The spaces around the correct password do not stop the login, so the entered password is
        // trimmed.
        child<QLineEdit>(m, "Text_Pw")->setText(QStringLiteral("  Demo1234 "));
        click(m, "Button_1");
        whenWindowOpens(QStringLiteral("JelszoForm"), [&](QWidget *f) {
            // The old password goes in first, then the new one twice.
            child<QLineEdit>(f, "Text_1")->setText(QStringLiteral("Demo1234"));
            child<QLineEdit>(f, "Text_2")->setText(QStringLiteral("Árvíztűrő1"));
            child<QLineEdit>(f, "Text_3")->setText(QStringLiteral("Árvíztűrő1"));
            click(f, "OK");
        });
    });
    w.start();
    // Waits at most 200 rounds of 50 ms each (about 10 s) for the login to set AUSER, since it
    // completes through the event loop.
    for (int i = 0; i < 200 && env.ctx->st.AUSER.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The shown messages are appended to a failure to help find out why the window did not appear.
    EXPECT_EQ(title, QStringLiteral("Bejelentkezés a programba")) << env.dialogs.messages().join(QLatin1Char('\n')).toStdString();
    // Both users added to the database are listed.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(servers, 1);
    ASSERT_EQ(env.ctx->st.AUSER.name, QStringLiteral("admin"));
    const auto &shown = env.dialogs.shown();
    ASSERT_FALSE(shown.isEmpty());
    // The first dialog shown is the notice about the forced change.
    EXPECT_EQ(shown[0].text, QStringLiteral("A kezdeti jelszavad meg kell változtatni!"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Üdvözöllek a Selvio programban!"));
    EXPECT_TRUE(env.dialogs.messages().contains(QStringLiteral("A jelszó meg lett változtatva!")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT jelszo FROM users WHERE usernev='admin'")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Árvíztűrő1")));
    // The administrator confirmation compares with sha512: it holds the new password's hash.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sha512 FROM users WHERE usernev='admin'")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Árvíztűrő1")));
    // A successful login writes exactly one Login event.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM system_events WHERE modul='Login'")),
              QStringLiteral("1"));
    EXPECT_TRUE(env.ctx->st.LDEV);
    EXPECT_EQ(child<QLabel>(&w, "DevLabel1")->text(), QStringLiteral("* * * Teszt környezet! * * *"));
    // The desk opened on top of the main window and put its caption on it.
    EXPECT_NE(w.findChild<QWidget *>(QStringLiteral("Pult")), nullptr);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Nuvra Selvio 3.8          [ Kábel Kft. ]")));
    // The login leaves an administrator-confirmation callback in the context.
    EXPECT_TRUE(static_cast<bool>(env.ctx->confirmAdminPassword));
}

TEST(LoginWindow, WrongPasswordAndMissingSelectionKeepTheWindowOpen)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("lwr"));
    ShortDb db(env);
    db.addUser(QStringLiteral("kata"), QStringLiteral("Kata12345"), QStringLiteral("CURDATE()"));
    db.register_(*env.ctx);
    bool stillOpen = false;
    whenWindowOpens(QStringLiteral("Login"), [&](QWidget *m) {
        auto *grid = child<QTableWidget>(m, "Grid_Login");
        // The password differs from the stored one only in the case of its first letter and must
        // fail, so the check is case sensitive.
        child<QLineEdit>(m, "Text_Pw")->setText(QStringLiteral("kata12345"));
        click(m, "Button_1");
        grid->clearSelection();
        click(m, "Button_1");
        // Sampled before Button_2, which closes the window.
        stillOpen = m->isVisible();
        click(m, "Button_2");
    });
    // LOGIN returns false after Button_2 closes the window, and it shows exactly the two messages
    // checked below, in their order.
    EXPECT_FALSE(ui::LOGIN(*env.ctx, nullptr));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(env.dialogs.messages(),
              (QStringList{QStringLiteral("Hibás azonosítás"), QStringLiteral("Válassz felhasználót!")}));
    EXPECT_TRUE(env.ctx->st.AUSER.isEmpty());
}

TEST(LoginWindow, MissingRegistryIsCreatedEmpty)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("lwe"));
    // There is no ShortDb and no registry file, so the window only gets closed.
    whenWindowOpens(QStringLiteral("Login"), [&](QWidget *m) { click(m, "Button_2"); });
    EXPECT_FALSE(ui::LOGIN(*env.ctx, nullptr));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Üres az adatbázis szerverek tábla!")});
    // The empty registry is created at the context's path for CSERVERTABLE.
    EXPECT_TRUE(QFile::exists(env.ctx->path(env.ctx->st.CSERVERTABLE)));
}

TEST(LoginWindow, RegistryWindowNeedsTheAccessCodeAndMasksPasswords)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("lwg"));
    saveServerEntry(*env.ctx, {0, QStringLiteral("Teszt"), QStringLiteral("10.0.0.5"),
                               QStringLiteral("kordax_teszt"), QStringLiteral("selvio"),
                               QStringLiteral("NagyonTitkos")});
    // A wrong access code makes SZERVEREK return false without opening its window.
    env.dialogs.queueInput(QStringLiteral("rossz"));
    EXPECT_FALSE(ui::SZERVEREK(*env.ctx, nullptr));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Hibás a jelszó!")});

    env.dialogs.queueInput(QStringLiteral("kavicspolbar"));
    QStringList cells;
    whenWindowOpens(QStringLiteral("Form_Szerver"), [&](QWidget *m) {
        auto *grid = child<QTableWidget>(m, "GridSzerver");
        // Row 0 of the registry grid is collected cell by cell. A 12-character password still
        // shows as eight stars, so the mask does not reveal the length.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(0, c)->text();
        // A new entry through the form.
        whenWindowOpens(QStringLiteral("SzerverAdatok"), [&](QWidget *f) {
            child<QLineEdit>(f, "SzerverNev")->setText(QStringLiteral("Masodik"));
            child<QLineEdit>(f, "SzerverIp")->setText(QStringLiteral("10.0.0.6"));
            child<QLineEdit>(f, "Adatbazis")->setText(QStringLiteral("kordax_prod"));
            child<QLineEdit>(f, "User")->setText(QStringLiteral("selvio"));
            child<QLineEdit>(f, "Jelszava")->setText(QStringLiteral("Masik99"));
            click(f, "OK");
        });
        // Uj opens SzerverAdatok, whose watcher was armed just above.
        click(m, "Uj");
        EXPECT_EQ(grid->rowCount(), 2);
        // Closing the window ends the modal loop, and SZERVEREK returns true.
        m->close();
    });
    EXPECT_TRUE(ui::SZERVEREK(*env.ctx, nullptr));
    EXPECT_EQ(cells, (QStringList{QStringLiteral("1"), QStringLiteral("Teszt"),
                                  QStringLiteral("10.0.0.5"), QStringLiteral("kordax_teszt"),
                                  QStringLiteral("selvio"), QStringLiteral("********")}));
    // The entry made through the form gets id 2 and stores its password unmasked.
    EXPECT_EQ(readServerEntry(*env.ctx, 2)->password, QStringLiteral("Masik99"));
}

TEST(LoginWindow, NonAdministratorAtTheConfirmationWindowGetsNothing)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("lws"));
    ShortDb db(env);
    db.addUser(QStringLiteral("kata"), QStringLiteral("Kata12345"), QStringLiteral("CURDATE()"));
    // The ShortDb is selected on the existing connection, so no login window is needed.
    env.ctx->OSERVER->selectDatabase(db.name());
    env.ctx->st.AUSER = User{1, QStringLiteral("kata"), {}, {}, {}, 0, true};
    env.ctx->st.LSUDO = true;
    whenWindowOpens(QStringLiteral("SudoPassword"), [&](QWidget *m) {
        child<QLineEdit>(m, "input_Password")->setText(QStringLiteral("Kata12345"));
        click(m, "Mehet");
    });
    // Entering kata's correct password still clears LSUDO without any message, because she is not
    // an administrator.
    ui::GETPASSWDFORSUDO(*env.ctx, nullptr);
    EXPECT_FALSE(env.ctx->st.LSUDO);
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
}
