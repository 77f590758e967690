/*
 * Builds the main window: a strip holding the alert picture, the test banner and the help button,
 * a background picture below it, a menu built from mainMenuTable, and a warning line with a login
 * button that appears once the session has ended. Operations are registered by name in ops_, some
 * here and the rest through registerSubsystemOperations and later registerOperation calls. Menu
 * items, the help button, F1 and the alert run them through runGuarded, which refuses
 * session-bound operations after a lost session and applies the admin and invoicing guards. The
 * window links itself into ctx_.onLogout to notice a lost session, and restores the previous
 * handler when it is destroyed.
 */
#include "ui/core/main_window.h"

#include "core/event_log.h"
#include "core/program_info.h"
#include "core/session.h"
#include "core/sql.h"
#include "core/sysinfo.h"
#include "ui/core/about_box.h"
#include "ui/core/company_settings_window.h"
#include "ui/core/free_space_window.h"
#include "ui/core/main_menu_table.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

namespace ktv::ui {

static const char *const kSupportAddress = "support@nuvra.example";

// Shown in the main window once a logout has ended the session on its own.
static const char *const kSessionLostText =
    "Nincs bejelentkezett felhasználó: az adatbázis-kapcsolat hibája miatt a program "
    "kijelentkeztette. A munka újbóli bejelentkezés után folytatható.";

MainWindow::MainWindow(Context &ctx, QWidget *parent) : QMainWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FoAblak"));
    setWindowTitle(ctx_.st.PROGNEV);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctx_.st.AHATTERSZIN);
    setPalette(pal);
    setAutoFillBackground(true);
    QString icon = ctx_.path(QStringLiteral("Kepek/Start.ico"));
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("FoAblakClient"));
    setCentralWidget(central);

    background_ = new QLabel(central);
    background_->setObjectName(QStringLiteral("Hatterkep"));
    background_->setScaledContents(true);
    QPixmap bg(ctx_.path(QStringLiteral("Hatter.jpg")));
    if (!bg.isNull())
        background_->setPixmap(bg);

    strip_ = new QWidget(central);
    strip_->setObjectName(QStringLiteral("GombKeret"));

    alert_ = new QLabel(strip_);
    alert_->setObjectName(QStringLiteral("image_alert"));
    alert_->setGeometry(2, 2, 170, 35);
    // Without the picture, the alert falls back to a yellow text label, so it can still be shown.
    QPixmap alertPic(ctx_.path(QStringLiteral("Kepek/alert.bmp")));
    if (!alertPic.isNull()) {
        alert_->setPixmap(alertPic);
        alert_->setScaledContents(true);
    } else {
        alert_->setText(QStringLiteral("! Esemény !"));
        alert_->setStyleSheet(QStringLiteral("background:#ffd000;color:#a00000;font-weight:bold;"
                                             "border:1px solid #a00000;"));
        alert_->setAlignment(Qt::AlignCenter);
    }
    alert_->setCursor(Qt::PointingHandCursor);
    alert_->hide();
    // The event filter turns a click on the alert into the WINEVENTSALERT operation.
    alert_->installEventFilter(this);

    devLabel_ = new QLabel(strip_);
    devLabel_->setObjectName(QStringLiteral("DevLabel1"));
    QFont f = devLabel_->font();
    f.setBold(true);
    f.setPointSize(18);
    devLabel_->setFont(f);
    devLabel_->setStyleSheet(QStringLiteral("color: rgb(160,40,40); background: transparent;"));
    devLabel_->setGeometry(200, 2, 600, 36);

    auto *help = new QToolButton(strip_);
    help->setObjectName(QStringLiteral("GombSugo"));
    help->setToolTip(QStringLiteral("Súgó"));
    help->setText(QStringLiteral("?"));
    help->setGeometry(0, 2, 36, 36);
    // HELP is on the session-free list, so help still works after the session has ended.
    connect(help, &QToolButton::clicked, this, [this] { runGuarded(QStringLiteral("HELP"), {}); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { runGuarded(QStringLiteral("HELP"), {}); });

    buildSessionLine();

    // A logout that ends the session on its own (a lost connection the clerk gave up on, a
    // failed query) is shown here; the desk chains its own handler on top of this one.
    previousLogout_ = ctx_.onLogout;
    // The new handler calls the one it replaced first, then marks the session as lost. The
    // destructor puts previousLogout_ back.
    ctx_.onLogout = [this] {
        if (previousLogout_)
            previousLogout_();
        loggedOut();
    };

    // Operations are registered before buildMenu, because each menu action is enabled only if its
    // operation is already in ops_ at that point.
    registerCoreOperations();
    registerSubsystemOperations(*this);
    buildMenu();
}

MainWindow::~MainWindow()
{
    // The windows on top (the desk) hand the logout back as they go: they go first, so that
    // the handler given back last is the one this window found.
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *c : children)
        if (c->isWindow())
            delete c;
    // Restoring previousLogout_ last removes this window's link from the onLogout chain.
    ctx_.onLogout = previousLogout_;
}

void MainWindow::buildSessionLine()
{
    // The line and its button are children of the central widget and are placed by resizeEvent.
    // Both stay hidden until updateSessionItems shows them.
    sessionLine_ = new QLabel(QString::fromUtf8(kSessionLostText), centralWidget());
    sessionLine_->setObjectName(QStringLiteral("label_Session"));
    sessionLine_->setWordWrap(true);
    sessionLine_->setMargin(6);
    QFont f = sessionLine_->font();
    f.setBold(true);
    sessionLine_->setFont(f);
    sessionLine_->setStyleSheet(QStringLiteral("background:#fff3c0;color:#a00000;"
                                               "border:1px solid #a00000;"));
    sessionLine_->hide();
    auto *again = new QPushButton(QStringLiteral("Bejelentkezés"), centralWidget());
    again->setObjectName(QStringLiteral("GombBejelentkezes"));
    again->hide();
    connect(again, &QPushButton::clicked, this, [this] { runOperation(QStringLiteral("LOGIN")); });
    loginAgain_ = again;
}

bool MainWindow::needsSession(const QString &op)
{
    // The operations listed here run without a session. Every other name, including unknown ones,
    // counts as needing a session.
    static const QStringList free{
        QStringLiteral("KESZITETTE"), QStringLiteral("HELP"),      QStringLiteral("MAILTO"),
        QStringLiteral("IPINFO"),     QStringLiteral("SZABADHELY"), QStringLiteral("GMT"),
        QStringLiteral("WORKGROUP"),  QStringLiteral("SWITCHSQLDEBUG"), QStringLiteral("LOGOUT"),
        QStringLiteral("LOGIN")};
    return !free.contains(op);
}

void MainWindow::loggedOut()
{
    // While exitProgram runs, a logout is expected and does not mark the session as lost.
    if (exiting_)
        return;
    sessionLost_ = true;
    updateSessionItems();
}

void MainWindow::sessionStarted()
{
    sessionLost_ = false;
    updateSessionItems();
}

void MainWindow::updateSessionItems()
{
    // Actions are matched by objectName, which buildMenu sets to the operation name. Sub-menu
    // actions and unnamed actions, such as separators, are skipped.
    for (QAction *a : menuBar()->findChildren<QAction *>()) {
        const QString op = a->objectName();
        if (!op.isEmpty() && !a->menu())
            a->setEnabled(ops_.contains(op) && !(sessionLost_ && needsSession(op)));
    }
    sessionLine_->setVisible(sessionLost_);
    // The login button is shown only when LOGIN is registered.
    loginAgain_->setVisible(sessionLost_ && ops_.contains(QStringLiteral("LOGIN")));
    // raise keeps both on top of the other children of the central widget, including the
    // background.
    sessionLine_->raise();
    loginAgain_->raise();
}

void MainWindow::exitProgram()
{
    // exiting_ is set before LOGOUT, so loggedOut ignores the logout, and runGuarded skips
    // afterMenuItem_ for the operation that ends the program.
    exiting_ = true;
    LOGOUT(ctx_);
    // close() goes through closeEvent, which calls LOGOUT a second time.
    close();
    Q_EMIT exitRequested();
}

void MainWindow::registerOperation(const QString &name, std::function<void()> op)
{
    // insert replaces any operation already registered under the same name.
    ops_.insert(name, std::move(op));
}

void MainWindow::registerCoreOperations()
{
    registerOperation(QStringLiteral("KESZITETTE"), [this] { showAboutBox(ctx_, this); });
    registerOperation(QStringLiteral("HELP"), [this] { HELP(ctx_); });
    registerOperation(QStringLiteral("MAILTO"), [this] {
        // Builds a mailto link with empty cc and bcc, the program name as the subject and a short
        // body prompt, and hands it to the desktop mail program.
        QUrl url(QStringLiteral("mailto:") + QLatin1String(kSupportAddress));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("cc"), QString());
        q.addQueryItem(QStringLiteral("bcc"), QString());
        q.addQueryItem(QStringLiteral("subject"), ctx_.st.PROGNEV);
        q.addQueryItem(QStringLiteral("body"), QStringLiteral("Üzenet:"));
        url.setQuery(q);
        QDesktopServices::openUrl(url);
    });
    registerOperation(QStringLiteral("IPINFO"), [this] {
        ctx_.dialogs().message(QStringLiteral("IP cim: ") + IPINFO());
    });
    registerOperation(QStringLiteral("SZABADHELY"), [this] { showFreeSpace(ctx_, this); });
    registerOperation(QStringLiteral("GMT"), [this] { ctx_.dialogs().message(gmtText()); });
    registerOperation(QStringLiteral("WORKGROUP"),
                      [this] { ctx_.dialogs().message(workgroupInfoText()); });
    registerOperation(QStringLiteral("SWITCHSQLDEBUG"), [this] { SWITCHSQLDEBUG(ctx_); });
    registerOperation(QStringLiteral("RENDSZERADATOKSUDO"), [this] {
        RENDSZERADATOKSUDO(ctx_, this);
        // updateCaption rereads the company name once the system-data window returns.
        updateCaption();
    });
    // "VÉGE": logs out and ends the program.
    registerOperation(QStringLiteral("LOGOUT"), [this] { exitProgram(); });
}

void MainWindow::buildMenu()
{
    menuBar()->clear();
    QPalette pal = menuBar()->palette();
    pal.setColor(QPalette::Window, ctx_.st.AHATTERSZIN);
    pal.setColor(QPalette::Base, ctx_.st.AHATTERSZIN);
    pal.setColor(QPalette::Button, ctx_.st.AHATTERSZIN);
    menuBar()->setPalette(pal);
    menuBar()->setAutoFillBackground(true);

    // Maps each top-level caption to its QMenu, so rows of the same menu are added to it in table
    // order.
    QHash<QString, QMenu *> menus;
    QMenu *sub = nullptr;
    for (const MenuEntry &e : mainMenuTable()) {
        const QString menuName = QString::fromUtf8(e.menu);
        QMenu *m = menus.value(menuName);
        if (!m) {
            m = menuBar()->addMenu(menuName);
            m->setPalette(pal);
            menus.insert(menuName, m);
            // A newly created top-level menu starts with no open sub-menu.
            sub = nullptr;
        }
        const QString caption = QString::fromUtf8(e.caption);
        // A depth-1 row goes into the open sub-menu, or into the top menu when none is open. A
        // depth-0 row closes the sub-menu, so later depth-1 rows need a new ':' row first.
        QMenu *target = (e.depth > 0 && sub) ? sub : m;
        if (e.depth == 0)
            sub = nullptr;
        if (caption == QLatin1String("---")) {
            target->addSeparator();
            continue;
        }
        // A caption ending in ':' with no operation opens a sub-menu named without the colon, so
        // "Listák:" becomes "Listák". With an operation, such a caption stays an ordinary item.
        if (caption.endsWith(QLatin1Char(':')) && !*e.operation) {
            sub = m->addMenu(caption.chopped(1));
            sub->setPalette(pal);
            continue;
        }
        QAction *a = target->addAction(caption);
        const QString op = QString::fromUtf8(e.operation);
        const QString guard = QString::fromUtf8(e.guard);
        // The objectName carries the operation name for updateSessionItems. An item whose
        // operation is not registered starts disabled.
        a->setObjectName(op);
        a->setEnabled(ops_.contains(op) && !(sessionLost_ && needsSession(op)));
        connect(a, &QAction::triggered, this, [this, op, guard] { runGuarded(op, guard); });
    }
}

bool MainWindow::runOperation(const QString &name)
{
    // Runs a named operation with no session or guard check; returns false when the name is not
    // registered.
    auto it = ops_.constFind(name);
    if (it == ops_.constEnd())
        return false;
    (*it)();
    return true;
}

bool MainWindow::triggerMenuItem(const QString &caption)
{
    // Only the first table row with this exact caption is used. If its operation is not
    // registered, the result is false and later rows are not tried.
    for (const MenuEntry &e : mainMenuTable()) {
        if (QString::fromUtf8(e.caption) != caption)
            continue;
        const QString op = QString::fromUtf8(e.operation);
        if (!ops_.contains(op))
            return false;
        runGuarded(op, QString::fromUtf8(e.guard));
        return true;
    }
    return false;
}

void MainWindow::runGuarded(const QString &op, const QString &guard)
{
    // Nothing that needs the database opens on a session that has ended: it would show empty
    // lists as if they were real.
    if (sessionLost_ && needsSession(op)) {
        ctx_.dialogs().message(QString::fromUtf8(kSessionLostText));
        return;
    }
    // An admin item is refused with a message unless AUSER is an administrator.
    if (guard == QLatin1String("admin") && !isAdminUser(ctx_.st.AUSER)) {
        ctx_.dialogs().message(QStringLiteral("Ezt a funkciót csak a rendszergazda használhatja!"));
        return;
    }
    if (guard == QLatin1String("invoicing")) {
        // Area 1, mode "T"; the check shows its own refusal message.
        if (!rightsCheck_ || rightsCheck_(1, QStringLiteral("T")) != 1)
            return;
    }
    // A name that is not registered does nothing, with no message.
    auto it = ops_.constFind(op);
    if (it == ops_.constEnd())
        return;
    (*it)();
    // afterMenuItem_ runs after each operation except one that started the program's exit.
    if (afterMenuItem_ && !exiting_)
        afterMenuItem_();
}

void MainWindow::start()
{
    // Opening the main window runs the login (which then opens the desk).
    QTimer::singleShot(0, this, [this] { runOperation(QStringLiteral("LOGIN")); });
}

void MainWindow::setAlertVisible(bool visible) { alert_->setVisible(visible); }

// Reads the alert's own hidden flag, so the result can be true while the main window itself is
// hidden.
bool MainWindow::alertVisible() const { return !alert_->isHidden(); }

void MainWindow::setDevLabel(const QString &text) { devLabel_->setText(text); }

void MainWindow::updateCaption()
{
    // With a company name, the title is the program name, ten spaces and the company name in
    // brackets, for example "PROGNEV          [ Cég ]".
    if (ctx_.st.companyName().isEmpty())
        setWindowTitle(ctx_.st.PROGNEV);
    else
        setWindowTitle(ctx_.st.PROGNEV + QString(10, QLatin1Char(' ')) + QStringLiteral("[ ") +
                       ctx_.st.companyName() + QStringLiteral(" ]"));
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Every close, whether from the title bar or from exitProgram, logs out first.
    LOGOUT(ctx_);
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    QWidget *c = centralWidget();
    // Widgets are placed by hand: a 40-pixel strip on top, the background below it, and the
    // session line with its button 50 pixels from the top. A central widget of 800x600 gives a
    // strip of 800x40 and a background of 800x560.
    strip_->setGeometry(0, 0, c->width(), 40);
    background_->setGeometry(0, 40, c->width(), std::max(0, c->height() - 40));
    const int buttonWidth = loginAgain_->sizeHint().width() + 20;
    sessionLine_->setGeometry(10, 50, std::max(100, c->width() - buttonWidth - 30), 52);
    loginAgain_->setGeometry(c->width() - buttonWidth - 10, 50, buttonWidth, 52);
    // The help button is kept 40 pixels from the right edge of the strip.
    if (auto *help = strip_->findChild<QToolButton *>(QStringLiteral("GombSugo")))
        help->move(c->width() - 40, 2);
}

bool MainWindow::eventFilter(QObject *o, QEvent *ev)
{
    // A click on the alert is consumed here and runs WINEVENTSALERT through the guards; all other
    // events go on to the base class.
    if (o == alert_ && ev->type() == QEvent::MouseButtonRelease) {
        runGuarded(QStringLiteral("WINEVENTSALERT"), {});
        return true;
    }
    return QMainWindow::eventFilter(o, ev);
}

} // namespace ktv::ui
