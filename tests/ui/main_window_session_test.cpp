// The main window around the session: a connection the clerk gave up on ends the session
// visibly, the desk comes back on top after the menu, and "VÉGE" ends the program.
#include "desk_fixture.h"
#include "ui/core/main_window.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QAction *menuItem(ui::MainWindow &w, const char *op)
{
    QAction *a = w.findChild<QAction *>(QLatin1String(op));
    EXPECT_NE(a, nullptr) << op;
    return a;
}

// The main window with its desk open, as after a login.
struct Session {
    DeskFixture f;
    ui::MainWindow w{f.ctx};
    QPointer<ui::DeskWindow> desk;
    Session()
    {
        w.resize(1000, 700);
        w.show();
        EXPECT_TRUE(w.runOperation(QStringLiteral("PULT")));
        desk = ui::deskOf(w);
        EXPECT_FALSE(desk.isNull());
        settle();
    }
};

} // namespace

TEST(MainWindowSession, DeclinedReconnectEndsTheSessionVisibly)
{
    Session s;
    QAction *bank = menuItem(s.w, "CSOPBEFIZNEW");
    ASSERT_TRUE(bank->isEnabled());
    EXPECT_FALSE(s.w.findChild<QLabel *>(QStringLiteral("label_Session"))->isVisible());

    // The server goes away under the open desk; the clerk says "Nem" to trying again.
    Connection admin;
    ASSERT_TRUE(admin.open(test::serverSettings()));
    admin.query(QStringLiteral("KILL CONNECTION ") + QString::number(s.f.ctx.OSERVER->threadId()));
    const int port = s.f.ctx.st.CPORT;
    s.f.ctx.st.CPORT = 1;
    s.f.env.dialogs.queueAnswer(false);
    DeskFixture::find(s.desk, "sName")->setText(QStringLiteral("K"));
    settle();

    EXPECT_TRUE(s.desk.isNull()); // the desk has closed with the session
    EXPECT_TRUE(s.w.sessionLost());
    auto *line = s.w.findChild<QLabel *>(QStringLiteral("label_Session"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains(QStringLiteral("kijelentkeztette")));
    EXPECT_TRUE(s.w.findChild<QPushButton *>(QStringLiteral("GombBejelentkezes"))->isVisible());
    // The items that need the database are greyed; the info items and "VÉGE" still work.
    EXPECT_FALSE(bank->isEnabled());
    EXPECT_FALSE(menuItem(s.w, "PULTMUTAT")->isEnabled());
    EXPECT_TRUE(menuItem(s.w, "KESZITETTE")->isEnabled());
    EXPECT_TRUE(menuItem(s.w, "LOGOUT")->isEnabled());

    // Even when run anyway (a shortcut), the window does not open on the dead connection.
    s.f.ctx.st.CPORT = port;
    s.f.env.dialogs.clear();
    EXPECT_TRUE(s.w.triggerMenuItem(QStringLiteral("Csoportos befizetések ÚJ!")));
    EXPECT_EQ(s.f.env.dialogs.messages(), QStringList{line->text()});
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible() && t->objectName() == QLatin1String("CsopBefizNew"));

    // A new login gives the items back.
    s.w.sessionStarted();
    EXPECT_TRUE(bank->isEnabled());
    EXPECT_FALSE(line->isVisible());
}

TEST(MainWindowSession, TheDeskComesBackOnTopAfterTheMenu)
{
    Session s;
    ASSERT_TRUE(s.desk->isVisible());
    s.w.activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), &s.w);
    // "Ügyfélkezelés" brings it up.
    EXPECT_TRUE(s.w.triggerMenuItem(QStringLiteral("Ügyfélkezelés")));
    settle();
    EXPECT_EQ(QApplication::activeWindow(), s.desk.data());

    // A menu item run from the main window hands the keyboard back to the desk when done.
    s.w.activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), &s.w);
    EXPECT_TRUE(s.w.triggerMenuItem(QStringLiteral("Ip cím")));
    settle();
    EXPECT_EQ(QApplication::activeWindow(), s.desk.data());

    // Without a desk "Ügyfélkezelés" opens one.
    s.desk->hide();
    EXPECT_EQ(ui::deskOf(s.w), nullptr);
    EXPECT_TRUE(s.w.triggerMenuItem(QStringLiteral("Ügyfélkezelés")));
    settle();
    ASSERT_NE(ui::deskOf(s.w), nullptr);
    EXPECT_TRUE(ui::deskOf(s.w)->isVisible());
}

TEST(MainWindowSession, ExitItemLogsOutAndEndsTheProgram)
{
    Session s;
    QSignalSpy exit(&s.w, &ui::MainWindow::exitRequested);
    EXPECT_TRUE(s.w.triggerMenuItem(QStringLiteral("Kilépés a programból :) Bye Bye")));
    settle();
    EXPECT_EQ(exit.count(), 1);
    EXPECT_FALSE(s.w.isVisible());
    EXPECT_TRUE(s.desk.isNull());
    EXPECT_TRUE(s.f.ctx.st.AUSER.isEmpty());
    EXPECT_FALSE(s.f.ctx.OSERVER);
    EXPECT_FALSE(s.w.sessionLost()); // an ordinary end, not a lost session
}
