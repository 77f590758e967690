/*
 * Runs the login dialog. The server combo lists the registered servers; choosing one connects to
 * it and fills the user grid, and "Belépek" or Enter checks the password of the selected user.
 * LOGIN runs the dialog, then passes the typed password to LOGINCOMPLETE together with a callback
 * that opens the password change window. registerLoginOperations wires LOGIN, JELSZOCSERE and
 * USERS into the main window. The LOGIN operation also installs the SuDo password prompt, closes
 * the main window when the start-up login is refused, and after a successful login refreshes the
 * main window and opens the desk.
 */
#include "ui/core/login_window.h"

#include "core/login.h"
#include "core/rights.h"
#include "core/server_registry.h"
#include "ui/core/main_window.h"
#include "ui/core/password_change_window.h"
#include "ui/core/server_registry_window.h"
#include "ui/core/sudo_dialog.h"
#include "ui/core/users_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace ktv::ui {

namespace {

// Modal dialog that keeps the server list in servers_ and the user list in users_. Row r of
// Grid_Login is users_[r], and LOGINSTART relies on that match.
class LoginDialog final : public QDialog {
public:
    LoginDialog(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
    {
        setObjectName(QStringLiteral("Login"));
        setWindowTitle(QStringLiteral("Bejelentkezés a programba"));
        // No close box: the way out is "Mégsem".
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ctx.st.CHATTER);
        pal.setColor(QPalette::WindowText, ctx.st.SZIN_FEHER);
        setPalette(pal);
        setAutoFillBackground(true);

        auto *lay = new QVBoxLayout(this);
        auto *heading = new QLabel(QStringLiteral("Bejelentkezés"), this);
        heading->setObjectName(QStringLiteral("Label_1"));
        QFont hf = heading->font();
        hf.setPointSize(16);
        hf.setBold(true);
        heading->setFont(hf);
        heading->setAlignment(Qt::AlignCenter);
        lay->addWidget(heading);

        auto *serverRow = new QHBoxLayout;
        auto *l4 = new QLabel(QStringLiteral("Szerver:"), this);
        l4->setObjectName(QStringLiteral("Label_4"));
        serverRow->addWidget(l4);
        combo_ = new QComboBox(this);
        combo_->setObjectName(QStringLiteral("Server_Combo"));
        combo_->setMinimumWidth(180);
        serverRow->addWidget(combo_, 1);
        auto *servers = new QPushButton(QStringLiteral("+/- Szerver"), this);
        servers->setObjectName(QStringLiteral("Button_4"));
        serverRow->addWidget(servers);
        lay->addLayout(serverRow);

        auto *body = new QHBoxLayout;
        auto *usersFrame = new QGroupBox(QStringLiteral("Felhasználók"), this);
        usersFrame->setObjectName(QStringLiteral("Frame_2"));
        auto *ul = new QVBoxLayout(usersFrame);
        grid_ = new QTableWidget(usersFrame);
        grid_->setObjectName(QStringLiteral("Grid_Login"));
        grid_->setColumnCount(1);
        grid_->setHorizontalHeaderLabels({QStringLiteral("Név")});
        grid_->setColumnWidth(0, 200);
        grid_->verticalHeader()->hide();
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setToolTip(QStringLiteral("Dupla kattintással válasza ki a nevét"));
        grid_->setMinimumSize(220, 220);
        ul->addWidget(grid_);
        body->addWidget(usersFrame);

        auto *you = new QGroupBox(QStringLiteral("Az Ön adatai:"), this);
        you->setObjectName(QStringLiteral("Frame_1"));
        auto *yl = new QGridLayout(you);
        auto *l2 = new QLabel(QStringLiteral("Neve:"), you);
        l2->setObjectName(QStringLiteral("Label_2"));
        name_ = new QLineEdit(you);
        name_->setObjectName(QStringLiteral("Text_Nev"));
        name_->setMaxLength(20);
        // The name field is read-only; it is filled only by a double click on the user grid.
        name_->setReadOnly(true);
        auto *l3 = new QLabel(QStringLiteral("Jelszava:"), you);
        l3->setObjectName(QStringLiteral("Label_3"));
        pw_ = new QLineEdit(you);
        pw_->setObjectName(QStringLiteral("Text_Pw"));
        pw_->setMaxLength(20);
        pw_->setEchoMode(QLineEdit::Password);
        pw_->setToolTip(QStringLiteral("Adja meg a jelszavát! (Max: 20 karakter)"));
        yl->addWidget(l2, 0, 0);
        yl->addWidget(name_, 0, 1);
        yl->addWidget(l3, 1, 0);
        yl->addWidget(pw_, 1, 1);
        auto *enter = new QPushButton(QStringLiteral("Belépek"), you);
        enter->setObjectName(QStringLiteral("Button_1"));
        auto *show = new QPushButton(QStringLiteral("Mutasd a jelszót"), you);
        show->setObjectName(QStringLiteral("Button_3"));
        show->setCheckable(true);
        auto *cancel = new QPushButton(QStringLiteral("Mégsem"), you);
        cancel->setObjectName(QStringLiteral("Button_2"));
        yl->addWidget(enter, 2, 0, 1, 2);
        yl->addWidget(show, 3, 0, 1, 2);
        yl->addWidget(cancel, 4, 0, 1, 2);
        yl->setRowStretch(5, 1);
        body->addWidget(you);
        lay->addLayout(body);

        // activated fires only when the user picks a server. The programmatic setCurrentIndex in
        // reloadServers does not fire it, which is why reloadServers calls SZERVERINFO itself.
        connect(combo_, &QComboBox::activated, this, [this](int i) { SZERVERINFO(i); });
        connect(servers, &QPushButton::clicked, this, [this] {
            // The server list is reread only when SZERVEREK returns true.
            if (SZERVEREK(ctx_, this))
                reloadServers();
        });
        connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            // value(row) gives a default User, with an empty name, for a row outside users_.
            name_->setText(users_.value(row).name);
            pw_->setFocus();
        });
        connect(pw_, &QLineEdit::returnPressed, this, [this] { LOGINSTART(); });
        connect(enter, &QPushButton::clicked, this, [this] { LOGINSTART(); });
        // The typed password is revealed in its own field, not copied into a message box.
        connect(show, &QPushButton::toggled, this, [this](bool on) {
            pw_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

        // The server table must exist before reloadServers reads it. If it cannot be created, stop
        // is shown with the table's path.
        if (!ensureServerTable(ctx_))
            ctx_.dialogs().stop(QStringLiteral("A szerver tábla nem hozható létre: ") +
                                ctx_.path(ctx_.st.CSERVERTABLE));
        reloadServers();
    }

    QString typedPassword() const { return pw_->text(); }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        // The start-up benchmark: once the window is on the screen, the moment is written to
        // stdout (milliseconds since the epoch) and the program ends.
        if (qEnvironmentVariableIsSet("KTV_STARTUP_PROBE"))
            QTimer::singleShot(0, this, [] {
                std::printf("startup-probe: %lld\n",
                            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                std::fflush(stdout);
                std::_Exit(0);
            });
    }

private:
    void reloadServers()
    {
        // Rereads the server list and starts again from the first entry, connecting to it through
        // SZERVERINFO(0). With no servers the combo stays empty and SZERVERINFO reports the empty
        // table.
        servers_ = SZERVERLISTAFRISSIT(ctx_);
        combo_->clear();
        combo_->addItems(serverNames(servers_));
        combo_->setCurrentIndex(servers_.isEmpty() ? -1 : 0);
        SZERVERINFO(0);
    }

    void SZERVERINFO(int pos)
    {
        if (servers_.isEmpty()) {
            ctx_.dialogs().message(QStringLiteral("Üres az adatbázis szerverek tábla!"));
            return;
        }
        // An index outside the list or a failed connection leaves the previous user list and grid
        // in place.
        if (pos < 0 || pos >= servers_.size() || !connectToServer(ctx_, servers_[pos]))
            return;
        // The grid and the list are emptied, then rebuilt row for row from LOGINUSERLIST, so that
        // row r stays equal to users_[r].
        users_.clear();
        grid_->setRowCount(0);
        users_ = LOGINUSERLIST(ctx_);
        grid_->setRowCount(int(users_.size()));
        for (int r = 0; r < users_.size(); ++r)
            grid_->setItem(r, 0, new QTableWidgetItem(users_[r].name));
        if (users_.isEmpty()) {
            ctx_.dialogs().message(QStringLiteral("Üres a szerveren a felhasználó lista!"));
            return;
        }
        // Preselects the first user so that LOGINSTART finds a selection; the name field stays
        // empty until a double click.
        grid_->selectRow(0);
        grid_->setFocus();
    }

    void LOGINSTART()
    {
        const int row = grid_->currentRow();
        // currentRow can stay set while no row is selected, so both conditions are checked. An
        // empty user list fails the range test.
        if (row < 0 || row >= users_.size() || !grid_->selectionModel()->hasSelection()) {
            ctx_.dialogs().message(QStringLiteral("Válassz felhasználót!"));
            return;
        }
        // The selected row decides, not the name shown in Text_Nev.
        if (LOGINCHECK(ctx_, users_[row], pw_->text()))
            accept();
    }

    // A reference, so the Context must outlive the dialog.
    Context &ctx_;
    QComboBox *combo_;
    QTableWidget *grid_;
    QLineEdit *name_;
    QLineEdit *pw_;
    QList<ServerEntry> servers_;
    QList<User> users_;
};

} // namespace

bool LOGIN(Context &ctx, QWidget *parent)
{
    // The dialog lives in its own block, so its window is destroyed before LOGINCOMPLETE and any
    // password change window it opens. Only the typed text is kept.
    QString typed;
    {
        LoginDialog d(ctx, parent);
        if (d.exec() != QDialog::Accepted)
            return false;
        typed = d.typedPassword();
    }
    // LOGIN's result is LOGINCOMPLETE's. The callback captures ctx and parent so that
    // LOGINCOMPLETE can open the password change window when it is needed.
    return LOGINCOMPLETE(ctx, typed, [&ctx, parent] { JELSZOCSERE(ctx, parent); });
}

void openDeskAfterLogin(MainWindow &w)
{
    // The customer desk works on top of the main window until logout; without it the clerk
    // works from the main window's menu.
    w.runOperation(QStringLiteral("PULT"));
}

void registerLoginOperations(MainWindow &w)
{
    Context &ctx = w.context();
    // LOGIN is the operation the main window runs at start-up and from the "Bejelentkezés" button
    // of its session line.
    w.registerOperation(QStringLiteral("LOGIN"), [&w, &ctx] {
        // Administrators confirm their password through the SuDo window from now on.
        ctx.confirmAdminPassword = [&ctx, &w] { GETPASSWDFORSUDO(ctx, &w); };
        if (!LOGIN(ctx, &w)) {
            // At start-up no login ends the program; after a lost session the clerk may try
            // again later.
            if (!w.sessionLost())
                w.close();
            return;
        }
        // The session flag is cleared first, so the menu items are enabled again before the desk
        // opens.
        w.sessionStarted();
        w.updateCaption();
        // LDEV shows the test-environment banner. Otherwise the label is cleared, so a banner from
        // an earlier login does not stay.
        w.setDevLabel(ctx.st.LDEV ? QStringLiteral("* * * Teszt környezet! * * *") : QString());
        openDeskAfterLogin(w);
    });
    w.registerOperation(QStringLiteral("JELSZOCSERE"), [&w, &ctx] { JELSZOCSERE(ctx, &w); });
    w.registerOperation(QStringLiteral("USERS"), [&w, &ctx] { USERS(ctx, &w); });
    // runGuarded calls this check for invoicing items with area 1 and mode "T", and proceeds only
    // when it returns 1.
    w.setRightsCheck([&ctx](int area, const QString &mode) { return JOGOSULT(ctx, area, mode); });
}

} // namespace ktv::ui
