// The desk when its database connection drops and cannot be opened again, with real message
// boxes (their event loops run the desk's timers meanwhile).
#include "desk_fixture.h"
#include "ui/core/qt_dialogs.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Answers each message box as it opens ("No" to a question, OK to the others), and records
// its text and the most boxes open at one time.
struct BoxAnswerer {
    QTimer timer;
    QStringList texts;
    int mostOpen = 0;
    BoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            int open = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
            mostOpen = std::max(mostOpen, open);
            texts << box->text();
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
        });
        // Slower than the desk's timers below, so that they get their chance to stack boxes.
        timer.start(150);
    }
};

} // namespace

TEST(DeskDroppedConnection, OneMessageTheQuestionAndACleanLogout)
{
    DeskFixture f;
    ui::QtDialogs boxes(QStringLiteral("KTV"));
    f.ctx.setDialogs(boxes);
    QPointer<ui::DeskWindow> desk = new ui::DeskWindow(f.ctx, nullptr);
    desk->setAttribute(Qt::WA_DeleteOnClose);
    desk->open();
    for (const char *name : {"history", "events"}) {
        auto *t = desk->findChild<QTimer *>(QLatin1String(name));
        ASSERT_NE(t, nullptr) << name;
        t->setInterval(30);
        t->start();
    }
    // The session is killed and the server cannot be reached any more.
    Connection admin;
    ASSERT_TRUE(admin.open(test::serverSettings()));
    admin.query(QStringLiteral("KILL CONNECTION ") + QString::number(f.ctx.OSERVER->threadId()));
    f.ctx.st.CPORT = 1;

    BoxAnswerer answer;
    DeskFixture::find(desk, "sName")->insert(QStringLiteral("K"));
    QElapsedTimer clock;
    clock.start();
    while (desk && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    answer.timer.stop();
    f.ctx.setDialogs(f.env.dialogs);

    EXPECT_TRUE(desk.isNull()); // logged out: the desk has closed
    ASSERT_EQ(answer.texts.size(), 2) << answer.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(
        answer.texts[0].startsWith(QStringLiteral("Nem tudok kapcsolódni az SQL szerverhez: ")));
    EXPECT_EQ(answer.texts[1],
              QStringLiteral(" Próbáljam újra? (Újrapróbálkozás előtt, kérem várjon egy percet.)"));
    EXPECT_EQ(answer.mostOpen, 1);
    EXPECT_TRUE(f.ctx.st.AUSER.isEmpty());
    EXPECT_TRUE(f.ctx.st.CPASSWORD.isEmpty());
    EXPECT_FALSE(f.ctx.OSERVER);
    EXPECT_FALSE(f.ctx.onLogout);
}
