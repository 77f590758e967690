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
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

namespace ktv::ui {

static const char *const kSupportAddress = "support@nuvra.example";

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
    connect(help, &QToolButton::clicked, this, [this] { runGuarded(QStringLiteral("HELP"), {}); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { runGuarded(QStringLiteral("HELP"), {}); });

    registerCoreOperations();
    registerSubsystemOperations(*this);
    buildMenu();
}

MainWindow::~MainWindow() = default;

void MainWindow::registerOperation(const QString &name, std::function<void()> op)
{
    ops_.insert(name, std::move(op));
}

void MainWindow::registerCoreOperations()
{
    registerOperation(QStringLiteral("KESZITETTE"), [this] { showAboutBox(ctx_, this); });
    registerOperation(QStringLiteral("HELP"), [this] { HELP(ctx_); });
    registerOperation(QStringLiteral("MAILTO"), [this] {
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
        updateCaption();
    });
    registerOperation(QStringLiteral("LOGOUT"), [this] { LOGOUT(ctx_); });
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

    QHash<QString, QMenu *> menus;
    QMenu *sub = nullptr;
    for (const MenuEntry &e : mainMenuTable()) {
        const QString menuName = QString::fromUtf8(e.menu);
        QMenu *m = menus.value(menuName);
        if (!m) {
            m = menuBar()->addMenu(menuName);
            m->setPalette(pal);
            menus.insert(menuName, m);
            sub = nullptr;
        }
        const QString caption = QString::fromUtf8(e.caption);
        QMenu *target = (e.depth > 0 && sub) ? sub : m;
        if (e.depth == 0)
            sub = nullptr;
        if (caption == QLatin1String("---")) {
            target->addSeparator();
            continue;
        }
        if (caption.endsWith(QLatin1Char(':')) && !*e.operation) {
            sub = m->addMenu(caption.chopped(1));
            sub->setPalette(pal);
            continue;
        }
        QAction *a = target->addAction(caption);
        const QString op = QString::fromUtf8(e.operation);
        const QString guard = QString::fromUtf8(e.guard);
        a->setObjectName(op);
        a->setEnabled(ops_.contains(op));
        connect(a, &QAction::triggered, this, [this, op, guard] { runGuarded(op, guard); });
    }
}

bool MainWindow::runOperation(const QString &name)
{
    auto it = ops_.constFind(name);
    if (it == ops_.constEnd())
        return false;
    (*it)();
    return true;
}

bool MainWindow::triggerMenuItem(const QString &caption)
{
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
    if (guard == QLatin1String("admin") && !isAdminUser(ctx_.st.AUSER)) {
        ctx_.dialogs().message(QStringLiteral("Ezt a funkciót csak a rendszergazda használhatja!"));
        return;
    }
    if (guard == QLatin1String("invoicing")) {
        // Area 1, mode "T"; the check shows its own refusal message.
        if (!rightsCheck_ || rightsCheck_(1, QStringLiteral("T")) != 1)
            return;
    }
    auto it = ops_.constFind(op);
    if (it != ops_.constEnd())
        (*it)();
}

void MainWindow::start()
{
    // Opening the main window runs the login (which then opens the desk).
    QTimer::singleShot(0, this, [this] { runOperation(QStringLiteral("LOGIN")); });
}

void MainWindow::setAlertVisible(bool visible) { alert_->setVisible(visible); }

bool MainWindow::alertVisible() const { return !alert_->isHidden(); }

void MainWindow::setDevLabel(const QString &text) { devLabel_->setText(text); }

void MainWindow::updateCaption()
{
    if (ctx_.st.companyName().isEmpty())
        setWindowTitle(ctx_.st.PROGNEV);
    else
        setWindowTitle(ctx_.st.PROGNEV + QString(10, QLatin1Char(' ')) + QStringLiteral("[ ") +
                       ctx_.st.companyName() + QStringLiteral(" ]"));
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    LOGOUT(ctx_);
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    QWidget *c = centralWidget();
    strip_->setGeometry(0, 0, c->width(), 40);
    background_->setGeometry(0, 40, c->width(), std::max(0, c->height() - 40));
    if (auto *help = strip_->findChild<QToolButton *>(QStringLiteral("GombSugo")))
        help->move(c->width() - 40, 2);
}

bool MainWindow::eventFilter(QObject *o, QEvent *ev)
{
    if (o == alert_ && ev->type() == QEvent::MouseButtonRelease) {
        runGuarded(QStringLiteral("WINEVENTSALERT"), {});
        return true;
    }
    return QMainWindow::eventFilter(o, ev);
}

} // namespace ktv::ui
