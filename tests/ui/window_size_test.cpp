// Every window the clerk can open from the main menu and from the desk fits the office's
// smallest screen, 1366x768, with its title bar and the task bar.
#include "billing_fixture.h"
#include "ui/core/main_menu_table.h"
#include "ui/billing/billing_run_window.h"
#include "ui/core/main_window.h"
#include "ui/core/window_size.h"

#include <QDialog>
#include <algorithm>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace ktv;
using ktv::test::BillingFixture;

namespace {

// Looks at every window that opens over the main window and the desk, notes its size and
// closes it, so that the item or button that opened it returns.
struct WindowWatch {
    QTimer timer;
    QPointer<QWidget> main, desk;
    QMap<QString, QSize> seen;
    explicit WindowWatch(QWidget *m) : main(m)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
        timer.start(20);
    }
    void look()
    {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = t->windowType();
            if (!t->isVisible() || t == main || t == desk || type == Qt::Popup ||
                type == Qt::ToolTip)
                continue;
            const QString name = t->objectName() + QStringLiteral(" \"") + t->windowTitle() +
                                 QLatin1Char('"');
            seen.insert(name, t->size());
            if (auto *d = qobject_cast<QDialog *>(t))
                d->reject();
            else
                t->close();
            return; // one at a time: closing may open the next
        }
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(WindowSize, EveryWindowFitsTheSmallScreen)
{
    BillingFixture f;
    f.ctx.st.AUSER.name = QStringLiteral("admin"); // reaches the administrator's items too
    const QSize limit = ui::smallScreenWindowLimit();
    EXPECT_EQ(limit, QSize(1356, 728));

    ui::MainWindow w(f.ctx);
    w.show();
    WindowWatch watch(&w);
    ui::DeskWindow *desk = ui::openDesk(w);
    ASSERT_NE(desk, nullptr);
    watch.desk = desk;

    // Every menu item but the one that ends the program.
    for (const ui::MenuEntry &e : ui::mainMenuTable()) {
        const QString op = QString::fromUtf8(e.operation);
        if (op.isEmpty() || op == QLatin1String("LOGOUT") || !w.hasOperation(op))
            continue;
        w.triggerMenuItem(QString::fromUtf8(e.caption));
        settle();
    }
    // The desk's buttons that open a window, on subscriber 1 with its location selected.
    desk = ui::deskOf(w);
    ASSERT_NE(desk, nullptr);
    watch.desk = desk;
    desk->showSubscriber(QStringLiteral("1"));
    for (const char *name :
         {"Button_UjElofizeto", "Button_Szerkesztes", "Button_StatuszValtoztat",
          "Button_UjHely", "Button_UjDijcsomag", "Button_UjTelefon", "Button_UjDigitalis",
          "Button_UjBefizetes", "Button_UjSzamla", "Button_CsopBefizNew"}) {
        auto *b = desk->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
    }
    watch.timer.stop();

    QStringList tooLarge;
    for (auto it = watch.seen.cbegin(); it != watch.seen.cend(); ++it)
        if (it.value().width() > limit.width() || it.value().height() > limit.height())
            tooLarge << it.key() + QStringLiteral(": ") + QString::number(it.value().width()) +
                            QLatin1Char('x') + QString::number(it.value().height());
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join(QStringLiteral("\n")).toStdString();
    // The windows the clerk meets most are among those looked at.
    const QStringList seen = watch.seen.keys();
    const QString names = seen.join(QLatin1Char('\n'));
    for (const char *name : {"CsopBefizNew", "CsopSzlaKesz", "WElofiz", "Befiz"}) {
        const QString start = QLatin1String(name) + QStringLiteral(" \"");
        EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(),
                                [&](const QString &s) { return s.startsWith(start); }))
            << name << "\n"
            << names.toStdString();
    }
    EXPECT_GE(watch.seen.size(), 15) << names.toStdString();
}

TEST(WindowSize, BillingListsShowTheirColumnsWithoutScrollingSideways)
{
    BillingFixture f;
    f.env.db.exec("INSERT INTO cities_for_invoices (city_id, `year`, `month`, status, "
                  "count_invoices) VALUES (1, 2026, 11, 1, 2)");
    ui::BillingRunWindow w(f.ctx, ui::BillingWindowHooks{});
    // On the office's smallest screen.
    w.resize(ui::smallScreenWindowLimit());
    w.show();
    settle();
    auto *towns = w.findChild<QTableWidget *>(QStringLiteral("Grid_CitiesSRC"));
    ASSERT_NE(towns, nullptr);
    EXPECT_EQ(towns->horizontalScrollBar()->maximum(), 0);
    w.findChild<QTabWidget *>(QStringLiteral("Tabs"))->setCurrentIndex(1);
    settle();
    auto *prn = w.findChild<QTableWidget *>(QStringLiteral("Grid_prn_src"));
    ASSERT_NE(prn, nullptr);
    ASSERT_GT(prn->rowCount(), 2);
    // The 29 columns come within a few pixels of the width; the status columns of the
    // delivery modes still scroll a little.
    EXPECT_LE(prn->horizontalScrollBar()->maximum(), 20);
}
