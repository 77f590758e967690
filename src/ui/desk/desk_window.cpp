#include "ui/desk/desk_window.h"

#include "core/rights.h"
#include "payments/payer_ids.h"
#include "ui/core/event_alerts_window.h"
#include "ui/core/grid_tools.h"
#include "ui/core/main_window.h"
#include "ui/core/text_width.h"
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
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
const int kColumnWidths[] = {80, 70, 300, 200, 200, 100, 140};
const int kRightColumn = 210;
} // namespace

DeskWindow::DeskWindow(Context &ctx, MainWindow *mainWindow, DeskHooks hooks, QWidget *parent)
    : QWidget(parent ? parent : static_cast<QWidget *>(mainWindow), Qt::Window), ctx_(ctx),
      main_(mainWindow), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("Pult"));
    setWindowTitle(QStringLiteral("Ügyfélpult"));

    // A failed desk query (or a connection the user gave up) logs the user out; the desk then
    // closes.
    previousLogout_ = ctx_.onLogout;
    ctx_.onLogout = [this, prev = previousLogout_] {
        if (prev)
            prev();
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

// Filter, invoice-number search, history and limit.
QHBoxLayout *DeskWindow::buildTopRow()
{
    auto *top = new QHBoxLayout;
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("combo_szur"));
    filter_->addItems(desk::deskFilterCaptions());
    filter_->setMaxVisibleItems(16);
    top->addWidget(filter_);
    auto *invoiceSearch = new QPushButton(QStringLiteral("Számlaszámot keres"), this);
    invoiceSearch->setObjectName(QStringLiteral("Button_27"));
    top->addWidget(invoiceSearch);
    history_ = new QComboBox(this);
    history_->setObjectName(QStringLiteral("Combo_history"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                       fixed.family()});
    history_->setFont(fixed);
    history_->setMinimumContentsLength(60);
    history_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    top->addWidget(history_, 1);
    top->addWidget(new QLabel(QStringLiteral("Limit:"), this));
    limit_ = new QSpinBox(this);
    limit_->setObjectName(QStringLiteral("Tb_Limit"));
    limit_->setRange(0, 999999);
    limit_->setValue(300);
    limit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    limit_->setMinimumWidth(70);
    top->addWidget(limit_);

    connect(filter_, &QComboBox::currentIndexChanged, this, &DeskWindow::PULTGRID_FILL);
    connect(limit_, &QSpinBox::valueChanged, this, &DeskWindow::PULTGRID_FILL);
    connect(invoiceSearch, &QPushButton::clicked, this, &DeskWindow::SZLASZAMKER);
    connect(history_, &QComboBox::activated, this, &DeskWindow::ONCHANGE_COMBO_HISTORY);
    return top;
}

// The subscriber list GridPart and the row of search fields under its columns.
QVBoxLayout *DeskWindow::buildList()
{
    auto *listBox = new QVBoxLayout;
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(QStringLiteral("GridPart"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Kód"),
                                      QStringLiteral("Név"), QStringLiteral("Település"),
                                      QStringLiteral("Utca"), QStringLiteral("Házszám"),
                                      QStringLiteral("Valami")});
    for (int i = 0; i < 7; ++i)
        grid_->setColumnWidth(i, kColumnWidths[i]);
    QFont gf = grid_->font();
    gf.setPointSize(11);
    grid_->setFont(gf);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gf).height() + 4);
    grid_->setWordWrap(false);
    listBox->addWidget(grid_);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(0);
    auto mkSearch = [this, searchRow](const char *name, int column) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(kColumnWidths[column]);
        searchRow->addWidget(e);
        // Every change of a search field refills the list.
        connect(e, &QLineEdit::textChanged, this, &DeskWindow::PULTGRID_FILL);
        return e;
    };
    sState_ = mkSearch("sState", 0);
    sId_ = mkSearch("sId", 1);
    sName_ = mkSearch("sName", 2);
    sVaros_ = mkSearch("sVaros", 3);
    sUtca_ = mkSearch("sUtca", 4);
    sHsz_ = mkSearch("sHsz", 5);
    sKieg_ = mkSearch("sKieg", 6);
    auto *clear = new QPushButton(QStringLiteral("X"), this);
    clear->setObjectName(QStringLiteral("Button_ToClearTheSearchFields"));
    clear->setToolTip(QStringLiteral("Kereső mezők törlése"));
    clear->setFixedWidth(28);
    searchRow->addWidget(clear);
    searchRow->addStretch();
    listBox->addLayout(searchRow);

    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                QLineEdit *fields[] = {sState_, sId_, sName_, sVaros_, sUtca_, sHsz_, sKieg_};
                if (column >= 0 && column < 7)
                    fields[column]->setFixedWidth(size);
            });
    // The composed house number of a flat (105 B/1 10/12) shows whole; its search field
    // follows the column. (Wider would push the list past a 1366 pixels wide screen.)
    fitColumn(grid_, 5, 13, CharKind::Digits);
    connect(clear, &QPushButton::clicked, this, &DeskWindow::ONACTION_CLEARTHESEARCHFIELDS);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev) {
        if (filling_ || row < 0 || row == prev)
            return;
        // A mouse press makes the row current before it selects it: the row is selected here
        // first, so the tabs refill for the subscriber just published, not for "no row".
        if (!grid_->selectionModel()->isRowSelected(row, QModelIndex()))
            grid_->selectRow(row);
        PULTGRID_CHANGED();
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        ELOFIZETO(QString());
        if (alive())
            PULTGRID_CHANGED();
    });
    return listBox;
}

// The right-hand column of subscriber actions.
QWidget *DeskWindow::buildActionColumn()
{
    rightColumn_ = new QWidget(this);
    rightColumn_->setFixedWidth(kRightColumn - 10);
    auto *right = new QVBoxLayout(rightColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    auto mk = [this, right](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, rightColumn_);
        b->setObjectName(QLatin1String(name));
        right->addWidget(b);
        return b;
    };
    auto *newSub = mk(QStringLiteral("Új előfizető"), "Button_UjElofizeto");
    auto *edit = mk(QStringLiteral("Szerkesztés"), "Button_Szerkesztes");
    campaign_ = mk(QStringLiteral("Kampány feldolg!"), "Button_KampanyFeldolg");
    campaign_->setEnabled(false);
    auto *status = mk(QStringLiteral("Státuszt változtat"), "Button_StatuszValtoztat");
    auto *contractRow = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), rightColumn_);
    help->setObjectName(QStringLiteral("Button_SzerzSugo"));
    help->setToolTip(QStringLiteral("Súgó a szerződéshez"));
    help->setFixedWidth(28);
    auto *contract = new QPushButton(QStringLiteral("Szerződés nyomt."), rightColumn_);
    contract->setObjectName(QStringLiteral("Button_SzerzodesNyomtat"));
    // Contract printing joins with its subsystem.
    help->setEnabled(false);
    contract->setEnabled(false);
    contractRow->addWidget(help);
    contractRow->addWidget(contract);
    right->addLayout(contractRow);
    auto *office = mk(QStringLiteral("Office-ba exportál"), "Button_OfficeExport");
    right->addStretch();

    connect(newSub, &QPushButton::clicked, this, [this] { ELOFIZETO(QStringLiteral("UJ")); });
    connect(edit, &QPushButton::clicked, this, [this] { ELOFIZETO(QString()); });
    connect(campaign_, &QPushButton::clicked, this, [this] {
        desk::ONCLICK_PULT_SETPROCESSEDFLAG(ctx_, ctx_.st.AKTPARTID);
        grid_->setFocus();
    });
    connect(status, &QPushButton::clicked, this, &DeskWindow::STATUSZCSERE);
    connect(office, &QPushButton::clicked, this, [this] { GRID_TOOPENOFFICE(ctx_, this, grid_); });
    return rightColumn_;
}

// Tab_2: the current subscriber from seven angles.
QTabWidget *DeskWindow::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tab_2"));
    sheet_ = new DeskSheetTab(ctx_, tabs_);
    tree_ = new DeskTreeTab(ctx_, hooks_, tabs_);
    account_ = new DeskAccountTab(ctx_, hooks_, tabs_);
    events_ = new DeskEventsTab(ctx_, tabs_);
    faults_ = new DeskFaultsTab(ctx_, tabs_);
    tickets_ = new DeskTicketsTab(ctx_, tabs_);
    documents_ = new DeskDocumentsTab(ctx_, tabs_);
    tabs_->addTab(sheet_, QStringLiteral("Adatlap"));
    tabs_->addTab(tree_, QStringLiteral("Szolgáltatások díjtételek"));
    tabs_->addTab(account_, QStringLiteral("Folyószámla"));
    tabs_->addTab(events_, QStringLiteral("Eseménynapló"));
    tabs_->addTab(faults_, QStringLiteral("Hibajegyek"));
    tabs_->addTab(tickets_, QStringLiteral("ÚJ hibajegyek"));
    tabs_->addTab(documents_, QStringLiteral("Dokumentumok"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (alive() && rowSelected())
            PULTTAB_CHANGED();
    });
    return tabs_;
}

// "history" refreshes the recently viewed subscribers, "events" the alert picture. They run
// between the clerk's actions: never while a window or message box is open over the desk, so
// that a failing connection cannot stack their messages on one already shown.
void DeskWindow::buildTimers()
{
    historyTimer_ = new QTimer(this);
    historyTimer_->setObjectName(QStringLiteral("history"));
    historyTimer_->setInterval(7500);
    eventsTimer_ = new QTimer(this);
    eventsTimer_->setObjectName(QStringLiteral("events"));
    eventsTimer_->setInterval(10000);
    connect(historyTimer_, &QTimer::timeout, this, [this] {
        if (timersMayRun())
            PARTHISTORYNEW();
    });
    connect(eventsTimer_, &QTimer::timeout, this, [this] {
        if (timersMayRun())
            EVENTS_ALERT();
    });
}

bool DeskWindow::timersMayRun() const
{
    return alive() && !ctx_.repairingConnection && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

DeskWindow::~DeskWindow() { releaseLogoutHandler(); }

void DeskWindow::releaseLogoutHandler()
{
    if (handlerReleased_)
        return;
    handlerReleased_ = true;
    ctx_.onLogout = previousLogout_;
}

void DeskWindow::endSession()
{
    loggedOut_ = true;
    historyTimer_->stop();
    eventsTimer_->stop();
    releaseLogoutHandler();
    // The logout may come from deep inside a desk action (a statement whose connection was
    // lost, under its message boxes): the desk closes once that action has returned.
    QTimer::singleShot(0, this, &DeskWindow::closeWhenIdle);
}

void DeskWindow::closeWhenIdle()
{
    // A window or message box still open runs its own event loop below a desk action; closing
    // now would delete the desk (and a box parented to it) under that action.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(100, this, &DeskWindow::closeWhenIdle);
        return;
    }
    close();
}

void DeskWindow::open()
{
    ctx_.st.AKTPARTID.clear();
    if (main_) {
        main_->setWindowTitle(ctx_.st.PROGNEV + QString(10, QLatin1Char(' ')) +
                              QStringLiteral("[ ") + ctx_.st.companyName() + QStringLiteral(" ]") +
                              QStringLiteral(" Adatbázis: ") + ctx_.st.CDATABASE +
                              QStringLiteral(" Felhasználó: ") + ctx_.st.AUSER.name +
                              QStringLiteral("  - [") + QDir::toNativeSeparators(QDir::currentPath()) +
                              QStringLiteral("] "));
        if (ctx_.st.LDEV)
            main_->setDevLabel(QStringLiteral("* * * Teszt környezet! * * *"));
        main_->setAlertVisible(false);
    }
    if (JOGOSULT(ctx_, 1) != 1)
        account_->setBillingButtonsVisible(false);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect desk = s->availableGeometry();
        setGeometry(desk.x(), desk.y() + 85, desk.width(), std::max(400, desk.height() - 140));
    }
    ONACTION_CLEARTHESEARCHFIELDS();
    if (!alive())
        return;
    selectRow(1);
    if (!alive())
        return;
    COMBO_PARTHISTORY_FILLNEW();
    EVENTS_ALERT();
    eventsTimer_->start();
    show();
    raise();
    activateWindow();
}

desk::DeskSearch DeskWindow::search() const
{
    desk::DeskSearch s;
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

void DeskWindow::colourHsz()
{
    // A house number the search cannot use as typed (12/A) is shown red.
    if (desk::hszIsRed(sHsz_->text()) && !sHsz_->text().isEmpty())
        sHsz_->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; }"));
    else
        sHsz_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
}

void DeskWindow::PULTGRID_FILL()
{
    if (!alive() || limit_->value() == 0)
        return;
    colourHsz();
    const desk::DeskFill f = desk::PULTGRID_FILL(ctx_, search());
    if (f.failed || !f.refilled)
        return;
    ++fills_;
    filling_ = true;
    {
        QSignalBlocker block(grid_);
        grid_->setUpdatesEnabled(false);
        grid_->clearSelection();
        grid_->setCurrentItem(nullptr);
        grid_->setRowCount(0);
        grid_->setRowCount(int(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r) {
            const desk::DeskRow &d = f.rows.at(r);
            const QString cells[] = {d.status, d.id, d.name, d.city, d.street, d.hsz, d.kieg};
            for (int c = 0; c < 7; ++c)
                grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        grid_->setUpdatesEnabled(true);
    }
    filling_ = false;
    if (f.selectSingle)
        selectRow(1);
    else
        clearSubscriber();
}

void DeskWindow::clearSubscriber()
{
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

bool DeskWindow::selectRow(int row)
{
    if (!alive() || row < 1 || row > grid_->rowCount())
        return false;
    {
        QSignalBlocker block(grid_);
        grid_->setCurrentCell(row - 1, 0);
        grid_->selectRow(row - 1);
    }
    PULTGRID_CHANGED();
    grid_->setFocus();
    return true;
}

bool DeskWindow::rowSelected() const
{
    return grid_->currentRow() >= 0 && !grid_->selectionModel()->selectedRows().isEmpty();
}

QString DeskWindow::selectedStatus() const
{
    const int r = grid_->currentRow();
    return r >= 0 && grid_->item(r, 0) ? grid_->item(r, 0)->text() : QString();
}

void DeskWindow::setSelectedStatus(const QString &code)
{
    const int r = grid_->currentRow();
    if (r >= 0 && grid_->item(r, 0))
        grid_->item(r, 0)->setText(code);
    grid_->viewport()->update();
}

void DeskWindow::PULTGRID_CHANGED()
{
    const int r = grid_->currentRow();
    if (!alive() || r < 0 || !grid_->item(r, 1))
        return;
    ctx_.st.AKTPARTID = grid_->item(r, 1)->text().trimmed();
    if (!historyTimer_->isActive())
        historyTimer_->start();
    sheet_->setPayerId(payments::SUBID2LUHN(ctx_.st.AKTPARTID));
    campaign_->setEnabled(desk::hasCampaignRows(ctx_, ctx_.st.AKTPARTID));
    PULTTAB_CHANGED();
    if (!alive())
        return;
    tickets_->GRIDFILL_TICKETS();
    tickets_->COMBOFILL_OPENTONETADMIN();
}

void DeskWindow::PULTTAB_CHANGED()
{
    if (!alive() || !sheet_->ADATLAP_FILL() || !alive())
        return;
    switch (tabs_->currentIndex() + 1) {
    case 2: tree_->TREETOLT(rowSelected()); break;
    case 3: account_->FOLYOSZLA(rowSelected()); break;
    case 4: events_->SYSTEMEVENTS(); break;
    case 5: faults_->USEREVENTS(); break;
    case 7: documents_->GRIDFILL_SCANNEDPAGES(); break;
    default: break;
    }
}

void DeskWindow::ONACTION_CLEARTHESEARCHFIELDS()
{
    for (QLineEdit *e : {sState_, sId_, sName_, sVaros_, sUtca_, sHsz_, sKieg_}) {
        QSignalBlocker block(e);
        e->clear();
    }
    // One refill for the seven cleared fields gives the same list as seven.
    PULTGRID_FILL();
    sId_->setFocus();
}

void DeskWindow::showSubscriber(const QString &subId)
{
    if (sId_->text() == subId.trimmed())
        PULTGRID_FILL();
    else
        sId_->setText(subId.trimmed());
    selectRow(1);
}

void DeskWindow::selectFilter(int filter)
{
    if (filter >= 1 && filter <= filter_->count())
        filter_->setCurrentIndex(filter - 1);
}

void DeskWindow::selectTab(int tab)
{
    if (tab >= 1 && tab <= tabs_->count())
        tabs_->setCurrentIndex(tab - 1);
}

void DeskWindow::SZLASZAMKER()
{
    std::optional<QString> answer = ctx_.dialogs().input(QStringLiteral("Kérem a számlaszámot:"),
                                                         QStringLiteral("Számlaszám kereső"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    std::optional<QString> subId = desk::findInvoiceSubscriber(ctx_, *answer);
    if (subId && !subId->isEmpty())
        sId_->setText(*subId);
}

void DeskWindow::PARTHISTORYNEW()
{
    if (!alive())
        return;
    const QString front = desk::historyEntryId(history_->itemText(0));
    if (ctx_.st.AKTPARTID.trimmed().isEmpty() || front == ctx_.st.AKTPARTID.trimmed())
        return;
    desk::PARTHISTORYNEW(ctx_, front, ctx_.st.AKTPARTID);
    COMBO_PARTHISTORY_FILLNEW();
}

void DeskWindow::COMBO_PARTHISTORY_FILLNEW()
{
    const QStringList entries = desk::COMBO_PARTHISTORY_FILLNEW(ctx_);
    QSignalBlocker block(history_);
    history_->clear();
    history_->addItems(entries);
    history_->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void DeskWindow::ONCHANGE_COMBO_HISTORY()
{
    const QString id = desk::historyEntryId(history_->currentText());
    if (id.isEmpty())
        return;
    for (QLineEdit *e : {sState_, sName_, sVaros_, sUtca_, sHsz_, sKieg_}) {
        QSignalBlocker block(e);
        e->clear();
    }
    {
        QSignalBlocker block(sId_);
        sId_->setText(id);
    }
    PULTGRID_FILL();
    selectRow(1);
    grid_->setFocus();
}

void DeskWindow::EVENTS_ALERT()
{
    if (!alive())
        return;
    const bool open = desk::EVENTS_ALERT(ctx_);
    if (main_)
        main_->setAlertVisible(open);
}

void DeskWindow::STATUSZCSERE()
{
    if (!rowSelected()) {
        ctx_.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return;
    }
    const int r = grid_->currentRow();
    const QString name = grid_->item(r, 2) ? grid_->item(r, 2)->text() : QString();
    StatusDialog d(ctx_, name, selectedStatus(), this);
    if (d.exec() == QDialog::Accepted)
        setSelectedStatus(d.chosen());
}

void DeskWindow::ELOFIZETO(const QString &mode)
{
    ui::ELOFIZETO(ctx_, this, mode, hooks_, this);
}

void DeskWindow::closeEvent(QCloseEvent *e)
{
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

void DeskWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutProportions();
}

void DeskWindow::layoutProportions()
{
    // The tab set takes the window height minus 310 pixels; the list gets the rest.
    tabs_->setFixedHeight(std::max(220, height() - 310));
}

DeskWindow *PULT(Context &ctx, MainWindow *mainWindow, const DeskHooks &hooks)
{
    auto *d = new DeskWindow(ctx, mainWindow, hooks);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
    return d;
}

DeskWindow *openDesk(MainWindow &w)
{
    // One desk per main window: it is the main window's child, so it is found again there.
    if (DeskWindow *old = deskOf(w))
        old->close();
    return PULT(w.context(), &w);
}

DeskWindow *deskOf(MainWindow &w)
{
    for (DeskWindow *d : w.findChildren<DeskWindow *>(QString(), Qt::FindDirectChildrenOnly))
        if (d->isVisible())
            return d;
    return nullptr;
}

// Brings the desk on top of the main window and gives it the keyboard.
static void bringDeskUp(DeskWindow *d)
{
    d->showNormal();
    d->raise();
    d->activateWindow();
}

// True while a window other than the main window and the desk is open (a window a menu item
// opened and left open, a message box): the desk does not cover it.
static bool otherWindowOpen(MainWindow &w, DeskWindow *d)
{
    for (QWidget *t : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = t->windowType();
        if (t != &w && t != d && t->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            return true;
    }
    return false;
}

void registerDeskOperations(MainWindow &w)
{
    w.registerOperation(QStringLiteral("PULT"), [&w] { openDesk(w); });
    // "Ügyfélkezelés": the desk again, on top (opened anew when it is not open).
    w.registerOperation(QStringLiteral("PULTMUTAT"), [&w] {
        if (DeskWindow *d = deskOf(w))
            bringDeskUp(d);
        else
            openDesk(w);
    });
    // A window opened from the menu comes back to the desk when it closes.
    w.setAfterMenuItem([&w] {
        DeskWindow *d = deskOf(w);
        if (d && !otherWindowOpen(w, d))
            bringDeskUp(d);
    });
    // The alert window steers the desk: a double-clicked event shows its subscriber.
    w.registerOperation(QStringLiteral("WINEVENTSALERT"), [&w] {
        WINEVENTSALERT(w.context(), &w, [&w](const QString &subId) {
            if (DeskWindow *d = deskOf(w))
                d->showSubscriber(subId);
        });
    });
}

} // namespace ktv::ui
