/*
 * Runs the customer desk window, with search fields and a results grid, an action column and a tab
 * set of sheet, tree, account, events, faults, tickets and documents tabs. Typing feeds search()
 * into desk::PULTGRID_FILL, and selecting a row (selectRow, PULTGRID_CHANGED) writes
 * ctx_.st.AKTPARTID, which every tab reads. PULTTAB_CHANGED then refreshes the sheet and only the
 * visible tab, and the tickets tab is refreshed on each change. While alive, the window chains
 * itself into ctx_.onLogout and restores the earlier handler exactly once. A logout stops the
 * timers and closes the window once no modal window is running. Steps that may run queries are
 * followed by another alive() check.
 */
#include "ui/desk/desk_window.h"

#include "core/rights.h"
#include "documents/payer_ids.h"
#include "ui/core/main_window.h"
#include "ui/desk/desk_account_tab.h"
#include "ui/desk/desk_documents_tab.h"
#include "ui/desk/desk_log_tabs.h"
#include "ui/desk/desk_sheet_tab.h"
#include "ui/desk/desk_tickets_tab.h"
#include "ui/desk/desk_tree_tab.h"
#include "ui/desk/status_dialog.h"
#include "ui/desk/subscriber_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ktv::ui {

// Without an explicit parent the main window owns the desk. Qt::Window still makes it a separate
// top-level window.
DeskWindow::DeskWindow(Context &ctx, MainWindow *mainWindow, DeskHooks hooks, QWidget *parent)
    : QWidget(parent ? parent : static_cast<QWidget *>(mainWindow), Qt::Window), ctx_(ctx),
      main_(mainWindow), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Pult"));
    setWindowTitle(QStringLiteral("Ügyfélpult"));

    // A failed desk query (or a connection the user gave up) logs the user out; the desk then
    // closes.
    previousLogout_ = ctx_.onLogout;
    // The previous handler runs first, then this desk ends its session. It is captured by value so
    // it can be put back later.
    ctx_.onLogout = [this, prev = previousLogout_] {
        if (prev) prev();
        endSession();
    };

    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addLayout(buildTopRow(), 0, 0, 1, 2);
    outer->addLayout(buildList(), 1, 0);
    outer->addWidget(buildActionColumn(), 1, 1, 2, 1);
    outer->addWidget(buildTabs(), 2, 0);
    outer->setRowStretch(1, 1);
    outer->setColumnStretch(0, 1);
    buildTimers();
}

// Timers should act only while the desk is alive, no connection repair is running and no modal or
// popup window is open.
bool DeskWindow::timersMayRun() const {
    return alive() && !ctx_.repairingConnection && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

DeskWindow::~DeskWindow() {
    releaseLogoutHandler();
}

void DeskWindow::releaseLogoutHandler() {
    // The guard makes the restore happen once. A second restore from the destructor would
    // overwrite a handler installed by a later desk.
    if (handlerReleased_) return;
    handlerReleased_ = true;
    ctx_.onLogout = previousLogout_;
}

void DeskWindow::endSession() {
    // This flag is what lets closeEvent accept the close that follows.
    loggedOut_ = true;
    historyTimer_->stop();
    eventsTimer_->stop();
    releaseLogoutHandler();
    // The logout may come from deep inside a desk action (a statement whose connection was
    // lost, under its message boxes): the desk closes once that action has returned.
    QTimer::singleShot(0, this, &DeskWindow::closeWhenIdle);
}

void DeskWindow::closeWhenIdle() {
    // A window or message box still open runs its own event loop below a desk action; closing
    // now would delete the desk (and a box parented to it) under that action.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // Retries every 100 ms until no modal or popup widget remains.
        QTimer::singleShot(100, this, &DeskWindow::closeWhenIdle);
        return;
    }
    close();
}

void DeskWindow::open() {
    // Clears the current subscriber so nothing stale is shown before the first selection.
    ctx_.st.AKTPARTID.clear();
    if (main_) {
        main_->setWindowTitle(ctx_.st.PROGNEV + QString(10, QLatin1Char(' ')) +
                              QStringLiteral("[ ") + ctx_.st.companyName() + QStringLiteral(" ]") +
                              QStringLiteral(" Adatbázis: ") + ctx_.st.CDATABASE +
                              QStringLiteral(" Felhasználó: ") + ctx_.st.AUSER.name +
                              QStringLiteral("  - [") +
                              QDir::toNativeSeparators(QDir::currentPath()) + QStringLiteral("] "));
        if (ctx_.st.LDEV) main_->setDevLabel(QStringLiteral("* * * Teszt környezet! * * *"));
        main_->setAlertVisible(false);
    }
    // Any result of JOGOSULT other than 1 hides the account tab's billing buttons.
    if (JOGOSULT(ctx_, 1) != 1) account_->setBillingButtonsVisible(false);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        // The desk spans the available width, starting 85 px down. Example: a 1920×1040 area at
        // (0,0) gives y 85 and height 900. The height never goes below 400.
        setGeometry(desk.x(), desk.y() + 85, desk.width(), std::max(400, desk.height() - 140));
    }
    // Clearing refills the list, then row 1 is loaded. Either step may log out, hence the checks.
    ONACTION_CLEARTHESEARCHFIELDS();
    if (!alive()) return;
    selectRow(1);
    if (!alive()) return;
    COMBO_PARTHISTORY_FILLNEW();
    EVENTS_ALERT();
    // The events timer starts at open. The history timer starts only at the first row change.
    eventsTimer_->start();
    show();
    raise();
    activateWindow();
}

desk::DeskSearch DeskWindow::search() const {
    desk::DeskSearch s;
    // The filter is 1-based: combo index 0 means filter 1.
    s.filter = filter_->currentIndex() + 1;
    s.state = sState_->text();
    s.id = sId_->text();
    s.name = sName_->text();
    s.city = sVaros_->text();
    s.street = sUtca_->text();
    s.hsz = sHsz_->text();
    s.kieg = sKieg_->text();
    s.limit = limit_->value();
    return s;
}

void DeskWindow::colourHsz() {
    // A house number the search cannot use as typed (12/A) is shown red.
    if (desk::hszIsRed(sHsz_->text()) && !sHsz_->text().isEmpty())
        sHsz_->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; }"));
    else
        sHsz_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
}

void DeskWindow::PULTGRID_FILL() {
    // A limit of 0 leaves the grid untouched, old rows included.
    if (!alive() || limit_->value() == 0) return;
    colourHsz();
    const desk::DeskFill f = desk::PULTGRID_FILL(ctx_, search());
    // On failure, or when the desk layer reports no refill, the grid and its selection stay as
    // they were.
    if (f.failed || !f.refilled) return;
    ++fills_;
    // filling_ marks the rebuild, and the blocker keeps the grid from emitting signals for the
    // intermediate rows and selection changes.
    filling_ = true;
    {
        QSignalBlocker block(grid_);
        grid_->setUpdatesEnabled(false);
        grid_->clearSelection();
        grid_->setCurrentItem(nullptr);
        // Shrinking to 0 first deletes all old items before the new row count is set.
        grid_->setRowCount(0);
        grid_->setRowCount(int(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r) {
            const desk::DeskRow &d = f.rows.at(r);
            // Column order is status, id, name, city, street, house number and supplement.
            // PULTGRID_CHANGED reads the id from column 1 and STATUSZCSERE the name from column 2.
            const QString cells[] = {d.status, d.id, d.name, d.city, d.street, d.hsz, d.kieg};
            for (int c = 0; c < 7; ++c)
                grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        grid_->setUpdatesEnabled(true);
    }
    filling_ = false;
    // A single match is loaded at once. Otherwise no subscriber is current and every tab is
    // emptied.
    if (f.selectSingle)
        selectRow(1);
    else
        clearSubscriber();
}

void DeskWindow::clearSubscriber() {
    ctx_.st.AKTPARTID.clear();
    campaign_->setEnabled(false);
    sheet_->clearSheet();
    tree_->clearTree();
    account_->clearAccount();
    // The other tabs' lists belong to the subscriber that was shown.
    for (QWidget *tab : {static_cast<QWidget *>(events_), static_cast<QWidget *>(faults_),
                         static_cast<QWidget *>(tickets_), static_cast<QWidget *>(documents_)})
        for (QTableWidget *g : tab->findChildren<QTableWidget *>())
            g->setRowCount(0);
}

bool DeskWindow::selectRow(int row) {
    // Rows are 1-based here, so row 1 is grid row 0. Out-of-range rows return false without
    // touching anything.
    if (!alive() || row < 1 || row > grid_->rowCount()) return false;
    {
        // Signals are blocked so the selection change fires nothing. PULTGRID_CHANGED is then
        // called exactly once by hand.
        QSignalBlocker block(grid_);
        grid_->setCurrentCell(row - 1, 0);
        grid_->selectRow(row - 1);
    }
    PULTGRID_CHANGED();
    grid_->setFocus();
    return true;
}

bool DeskWindow::rowSelected() const {
    // Both a current row and a non-empty row selection are needed, since the current row can
    // outlive a cleared selection.
    return grid_->currentRow() >= 0 && !grid_->selectionModel()->selectedRows().isEmpty();
}

QString DeskWindow::selectedStatus() const {
    const int r = grid_->currentRow();
    return r >= 0 && grid_->item(r, 0) ? grid_->item(r, 0)->text() : QString();
}

void DeskWindow::setSelectedStatus(const QString &code) {
    const int r = grid_->currentRow();
    if (r >= 0 && grid_->item(r, 0)) grid_->item(r, 0)->setText(code);
    // Repaints the grid, even when no row was current.
    grid_->viewport()->update();
}

void DeskWindow::PULTGRID_CHANGED() {
    const int r = grid_->currentRow();
    if (!alive() || r < 0 || !grid_->item(r, 1)) return;
    // The id comes trimmed from column 1 and becomes the current subscriber for every tab.
    ctx_.st.AKTPARTID = grid_->item(r, 1)->text().trimmed();
    // Started only when idle, so switching rows does not restart a running interval.
    if (!historyTimer_->isActive()) historyTimer_->start();
    sheet_->setPayerId(payments::SUBID2LUHN(ctx_.st.AKTPARTID));
    campaign_->setEnabled(desk::hasCampaignRows(ctx_, ctx_.st.AKTPARTID));
    // After the tab refresh the desk may have logged out. The tickets tab is refreshed on every
    // subscriber change, whichever tab is shown.
    PULTTAB_CHANGED();
    if (!alive()) return;
    tickets_->GRIDFILL_TICKETS();
    tickets_->COMBOFILL_OPENTONETADMIN();
}

void DeskWindow::PULTTAB_CHANGED() {
    // The sheet is filled on every change whatever the tab. A false result means the user was
    // logged out, so nothing further runs.
    if (!alive() || !sheet_->ADATLAP_FILL() || !alive()) return;
    // Tab numbers are 1-based. Tab 1 is covered by ADATLAP_FILL and tab 6 by PULTGRID_CHANGED, so
    // only 2, 3, 4, 5 and 7 appear.
    switch (tabs_->currentIndex() + 1) {
    case 2:
        tree_->TREETOLT(rowSelected());
        break;
    case 3:
        account_->FOLYOSZLA(rowSelected());
        break;
    case 4:
        events_->SYSTEMEVENTS();
        break;
    case 5:
        faults_->USEREVENTS();
        break;
    case 7:
        documents_->GRIDFILL_SCANNEDPAGES();
        break;
    default:
        break;
    }
}

void DeskWindow::ONACTION_CLEARTHESEARCHFIELDS() {
    for (QLineEdit *e : {sState_, sId_, sName_, sVaros_, sUtca_, sHsz_, sKieg_}) {
        // Blocked so each clear emits nothing. The single refill below replaces the per-field
        // reactions.
        QSignalBlocker block(e);
        e->clear();
    }
    // One refill for the seven cleared fields gives the same list as seven.
    PULTGRID_FILL();
    sId_->setFocus();
}

void DeskWindow::showSubscriber(const QString &subId) {
    // The same id would not change the field's text, so the list is refilled directly. A new id
    // goes through the field instead, and row 1 is selected afterwards in both cases.
    if (sId_->text() == subId.trimmed())
        PULTGRID_FILL();
    else
        sId_->setText(subId.trimmed());
    selectRow(1);
}

void DeskWindow::selectFilter(int filter) {
    // Filters are 1-based, and out-of-range numbers are ignored. The same holds for selectTab.
    if (filter >= 1 && filter <= filter_->count()) filter_->setCurrentIndex(filter - 1);
}

void DeskWindow::selectTab(int tab) {
    if (tab >= 1 && tab <= tabs_->count()) tabs_->setCurrentIndex(tab - 1);
}

void DeskWindow::STATUSZCSERE() {
    if (!rowSelected()) {
        ctx_.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return;
    }
    const int r = grid_->currentRow();
    const QString name = grid_->item(r, 2) ? grid_->item(r, 2)->text() : QString();
    StatusDialog d(ctx_, name, selectedStatus(), this);
    // Only an accepted dialog changes the status cell, and no reload follows.
    if (d.exec() == QDialog::Accepted) setSelectedStatus(d.chosen());
}

void DeskWindow::ELOFIZETO(const QString &mode) {
    // Hands this desk and its hooks to the shared subscriber editor.
    ui::ELOFIZETO(ctx_, this, mode, hooks_, this);
}

void DeskWindow::closeEvent(QCloseEvent *e) {
    // The desk stays until logout: the window's own close box does not take it away (the
    // main window's "VÉGE" or closing the main window logs out, which closes the desk).
    if (e->spontaneous() && !loggedOut_) {
        e->ignore();
        return;
    }
    historyTimer_->stop();
    eventsTimer_->stop();
    // A desk opened after this one takes the logout over from now on.
    releaseLogoutHandler();
    e->accept();
}

void DeskWindow::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    layoutProportions();
}

void DeskWindow::layoutProportions() {
    // The tab set takes the window height minus 310 pixels; the list gets the rest.
    tabs_->setFixedHeight(std::max(220, height() - 310));
}
} // namespace ktv::ui
