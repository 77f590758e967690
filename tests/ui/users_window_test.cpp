/*
 * Drives the user-administration window end to end through watchers that act on a window, found by
 * object name, once it appears. Each test registers its watcher before calling ui::USERS. The
 * callbacks record what they see into locals, and the assertions run after USERS returns. In the
 * first test the watchers are nested: the user list, then the new-item form, then the rights form.
 * Each watcher is registered inside the previous callback, before the click that opens its window.
 * Each test starts with drainModalWatchers and builds its own TestEnv and ShortDb, so windows and
 * data stay per test.
 */
#include "core/login.h"
#include "login_ui_fixture.h"
#include "modal_helper.h"
#include "ui/core/users_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;


TEST(UsersWindow, AdminCreatesAUserWhoCanLogIn)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("uw"));
    ShortDb db(env);
    // The admin is the only row before the form adds a user, so the grid grows from 1 row to 2,
    // which rowsAfter checks.
    db.addUser(QStringLiteral("admin"), QStringLiteral("Admin1234"), QStringLiteral("CURDATE()"), 0);
    env.ctx->OSERVER->selectDatabase(db.name());
    // Only this user gets a window; the ordinary-user test below shows that another name opens
    // nothing.
    env.setUser(QStringLiteral("admin"), 0);

    QStringList titles, adminRow;
    int hashWidth = -1, rowsAfter = -1;
    QString selectedName, rightsShown;
    // Registered before ui::USERS because USERS returns only once m->close() runs, so every grid
    // read has to happen inside this callback.
    whenWindowOpens(QStringLiteral("Form_Users"), [&](QWidget *m) {
        auto *grid = child<QTableWidget>(m, "Grid1");
        for (int c = 0; c < grid->columnCount(); ++c) {
            titles << grid->horizontalHeaderItem(c)->text();
            adminRow << grid->item(0, c)->text();
        }
        // Column 2 is "Jelszó"; its width is expected to be 1 pixel, so the stored hash stays all
        // but hidden.
        hashWidth = grid->columnWidth(2);
        // This watcher must exist before but_uj is clicked, since the form opens modally from that
        // click and nothing after the click runs until the form closes.
        whenWindowOpens(QStringLiteral("Form1"), [&](QWidget *f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Új tétel"));
            child<QLineEdit>(f, "T2")->setText(QStringLiteral("béla"));
            child<QLineEdit>(f, "T3")->setText(QStringLiteral("Kezdo1234"));
            child<QLineEdit>(f, "T4")->setText(QStringLiteral("Kiss Béla"));
            // The choice Jog1_3 plus Jog2_2 comes back as the text "00130022" in T8 and in the
            // stored rights, both checked later.
            whenWindowOpens(QStringLiteral("Form_Jog"), [&](QWidget *j) {
                // Nothing recorded shows as allowed.
                EXPECT_TRUE(child<QRadioButton>(j, "Jog1_1")->isChecked());
                child<QRadioButton>(j, "Jog1_3")->setChecked(true);
                child<QRadioButton>(j, "Jog2_2")->setChecked(true);
                click(j, "Mentem");
            });
            click(f, "but_jogok");
            // T8 is read after Mentem closes the rights form, so it shows what that form saved.
            rightsShown = child<QLineEdit>(f, "T8")->text();
            click(f, "but_ok");
        });
        click(m, "but_uj");
        // After but_ok the grid is reloaded with both users, and the current row is expected to be
        // the new user.
        rowsAfter = grid->rowCount();
        selectedName = grid->item(grid->currentRow(), 1)->text();
        // "admin" cannot be deleted.
        Q_EMIT grid->cellDoubleClicked(0, 5);
        m->close();
    });
    ui::USERS(*env.ctx, nullptr);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Id"), QStringLiteral("Usernév"),
                                   QStringLiteral("Jelszó"), QStringLiteral("Teljes név"),
                                   QStringLiteral("Dátum"), QStringLiteral("Töröl"),
                                   QStringLiteral(">200 napja"), QStringLiteral("admin")}));
    ASSERT_EQ(adminRow.size(), 8);
    EXPECT_EQ(adminRow[1], QStringLiteral("admin"));
    // The password column must not contain passwordHash of the real password with the context's
    // salt.
    EXPECT_FALSE(adminRow[2].contains(passwordHash(env.ctx->st.CSALT, QStringLiteral("Admin1234"))));
    EXPECT_EQ(adminRow[5], QStringLiteral("X"));
    EXPECT_EQ(adminRow[6], QStringLiteral("-"));
    EXPECT_EQ(hashWidth, 1);
    EXPECT_EQ(rightsShown, QStringLiteral("00130022"));
    EXPECT_EQ(rowsAfter, 2);
    EXPECT_EQ(selectedName, QStringLiteral("béla"));
    EXPECT_TRUE(env.dialogs.messages().contains(QStringLiteral("Admin nem törölhető!")));

    // The new user is offered at login and logs in with the initial password.
    env.ctx->st.AUSER = User();
    User bela;
    for (const User &u : LOGINUSERLIST(*env.ctx))
        if (u.name == QStringLiteral("béla"))
            bela = u;
    // bela stays default-constructed, with valid false, if the login list has no "béla".
    ASSERT_TRUE(bela.valid);
    EXPECT_EQ(bela.rights, QStringLiteral("00130022"));
    // The initial password typed into T3 must pass the login check.
    EXPECT_TRUE(LOGINCHECK(*env.ctx, bela, QStringLiteral("Kezdo1234")));
}

TEST(UsersWindow, OrdinaryUserDoesNotGetIn)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("uwn"));
    ShortDb db(env);
    env.ctx->OSERVER->selectDatabase(db.name());
    // kata is not added to the database; with this user USERS must return without opening any
    // modal window.
    env.setUser(QStringLiteral("kata"), 0);
    bool opened = false;
    // The 300 ms limit bounds how long the watcher waits for a window.
    whenModalOpens([&](QWidget *) { opened = true; }, 300);
    ui::USERS(*env.ctx, nullptr);
    // Let the watcher run out so it cannot act on a later test's window.
    QElapsedTimer t;
    t.start();
    // Waiting 400 ms, longer than the watcher's 300 ms, lets it expire here and not inside a later
    // test.
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(opened);
}

TEST(UsersWindow, EnterInTheNameSearchFiltersWithoutOpeningTheNewUserForm)
{
    drainModalWatchers();
    TestEnv env(QStringLiteral("uwe"));
    ShortDb db(env);
    db.addUser(QStringLiteral("admin"), QStringLiteral("Admin1234"), QStringLiteral("CURDATE()"),
               0);
    db.addUser(QStringLiteral("béla"), QStringLiteral("Kezdo1234"), QStringLiteral("CURDATE()"), 0);
    env.ctx->OSERVER->selectDatabase(db.name());
    env.setUser(QStringLiteral("admin"), 0);

    bool formOpened = false;
    QStringList shown;
    whenWindowOpens(QStringLiteral("Form_Users"), [&](QWidget *m) {
        // Closes the new-user form should Enter open it, so the test ends either way.
        QTimer guard;
        // Every 20 ms the guard closes Form1 if it is the active modal, so a wrongly opened form
        // cannot block the event loop and hang the test.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            QWidget *top = QApplication::activeModalWidget();
            if (top && top->objectName() == QStringLiteral("Form1")) {
                formOpened = true;
                top->close();
            }
        });
        guard.start(20);
        auto *search = child<QLineEdit>(m, "cSearch");
        search->setFocus();
        search->setText(QStringLiteral("bél"));
        // Return in the search box must filter the grid, not act as a click on the button that
        // opens the new-user form.
        QTest::keyClick(search, Qt::Key_Return);
        QElapsedTimer t;
        t.start();
        // Pumping events for 300 ms lets the filter run and gives the guard about 15 chances to
        // catch a form.
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        guard.stop();
        auto *grid = child<QTableWidget>(m, "Grid1");
        for (int r = 0; r < grid->rowCount(); ++r)
            shown << grid->item(r, 1)->text();
        m->close();
    });
    ui::USERS(*env.ctx, nullptr);
    EXPECT_FALSE(formOpened);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("béla")}));
}
