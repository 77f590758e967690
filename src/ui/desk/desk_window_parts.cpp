// The parts of the desk window: the top row, the subscriber list with its search fields, the
// action column, the tab set and the two timers.
#include "ui/desk/desk_window.h"

#include "ui/contracts/contract_dialog.h"
#include "ui/core/grid_tools.h"
#include "ui/core/text_width.h"
#include "ui/desk/desk_account_tab.h"
#include "ui/desk/desk_documents_tab.h"
#include "ui/desk/desk_log_tabs.h"
#include "ui/desk/desk_sheet_tab.h"
#include "ui/desk/desk_tickets_tab.h"
#include "ui/desk/desk_tree_tab.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Widths of the seven list columns in order. mkSearch also reads this table by column number, so
// each search field starts exactly as wide as the column above it.
const int kColumnWidths[] = {80, 70, 300, 200, 200, 100, 140};
// Width reserved for the action column. The column widget itself is made 10 pixels narrower (200).
const int kRightColumn = 210;
} // namespace

// Filter, invoice-number search, history and limit.
QHBoxLayout *DeskWindow::buildTopRow() {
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
    // The history entries are shown in a fixed-pitch font so their parts line up in columns. The
    // families are tried in order, ending with the system fixed font's own family.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies(
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), fixed.family()});
    history_->setFont(fixed);
    // The box asks for at least 60 characters of width, and its stretch factor 1 gives it the
    // spare width of the row.
    history_->setMinimumContentsLength(60);
    history_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    top->addWidget(history_, 1);
    top->addWidget(new QLabel(QStringLiteral("Limit:"), this));
    limit_ = new QSpinBox(this);
    limit_->setObjectName(QStringLiteral("Tb_Limit"));
    // The limit runs from 0 to 999999 with a default of 300 and has no arrow buttons. With
    // keyboard tracking on, each typed digit changes the value, so typing 1000 refills the list
    // four times (1, 10, 100, 1000).
    limit_->setRange(0, 999999);
    limit_->setValue(300);
    limit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    limit_->setMinimumWidth(70);
    top->addWidget(limit_);

    // Changing the filter or the limit refills the list. The history box uses activated, which
    // fires only when the clerk picks an entry, so refilling the box from code never jumps to a
    // subscriber.
    connect(filter_, &QComboBox::currentIndexChanged, this, &DeskWindow::PULTGRID_FILL);
    connect(limit_, &QSpinBox::valueChanged, this, &DeskWindow::PULTGRID_FILL);
    connect(invoiceSearch, &QPushButton::clicked, this, &DeskWindow::SZLASZAMKER);
    connect(history_, &QComboBox::activated, this, &DeskWindow::ONCHANGE_COMBO_HISTORY);
    return top;
}

// The subscriber list GridPart and the row of search fields under its columns.
QVBoxLayout *DeskWindow::buildList() {
    auto *listBox = new QVBoxLayout;
    // The list starts with no rows; PULTGRID_FILL supplies them.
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
    // The list is read-only and selects whole rows, one at a time, so there is at most one
    // selected subscriber.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    // Row height comes from the 11 point font's line height plus 4 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gf).height() + 4);
    grid_->setWordWrap(false);
    listBox->addWidget(grid_);

    auto *searchRow = new QHBoxLayout;
    // Zero spacing lets the fields sit edge to edge, each directly under its column.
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

    // When the clerk drags a column edge, the field under that column takes the new width.
    // Sections outside 0..6 are ignored.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                QLineEdit *fields[] = {sState_, sId_, sName_, sVaros_, sUtca_, sHsz_, sKieg_};
                if (column >= 0 && column < 7) fields[column]->setFixedWidth(size);
            });
    // The composed house number of a flat (105 B/1 10/12) shows whole; its search field
    // follows the column. (Wider would push the list past a 1366 pixels wide screen.)
    fitColumn(grid_, 5, 13, CharKind::Digits);
    connect(clear, &QPushButton::clicked, this, &DeskWindow::ONACTION_CLEARTHESEARCHFIELDS);
    // Refills move the current cell, so they are ignored while filling_ is set. So are "no row"
    // (-1) and moves to another column in the same row (row equals the previous row).
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev) {
        if (filling_ || row < 0 || row == prev) return;
        // A mouse press makes the row current before it selects it: the row is selected here
        // first, so the tabs refill for the subscriber just published, not for "no row".
        if (!grid_->selectionModel()->isRowSelected(row, QModelIndex())) grid_->selectRow(row);
        PULTGRID_CHANGED();
    });
    // A double click opens the editor for the selected subscriber. The tabs refresh afterwards
    // only if the session was not logged out while the editor was open.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        ELOFIZETO(QString());
        if (alive()) PULTGRID_CHANGED();
    });
    return listBox;
}

// The right-hand column of subscriber actions.
QWidget *DeskWindow::buildActionColumn() {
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
    // The campaign button starts disabled.
    campaign_->setEnabled(false);
    auto *status = mk(QStringLiteral("Státuszt változtat"), "Button_StatuszValtoztat");
    auto *contractRow = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), rightColumn_);
    help->setObjectName(QStringLiteral("Button_SzerzSugo"));
    help->setToolTip(QStringLiteral("Súgó a szerződéshez"));
    help->setFixedWidth(28);
    auto *contract = new QPushButton(QStringLiteral("Szerződés nyomt."), rightColumn_);
    contract->setObjectName(QStringLiteral("Button_SzerzodesNyomtat"));
    contractRow->addWidget(help);
    contractRow->addWidget(contract);
    right->addLayout(contractRow);
    auto *office = mk(QStringLiteral("Office-ba exportál"), "Button_OfficeExport");
    right->addStretch();

    // "UJ" opens the editor on a new record; an empty mode edits the selected subscriber.
    connect(newSub, &QPushButton::clicked, this, [this] { ELOFIZETO(QStringLiteral("UJ")); });
    connect(edit, &QPushButton::clicked, this, [this] { ELOFIZETO(QString()); });
    // Marks the current subscriber AKTPARTID as processed, then returns focus to the list.
    connect(campaign_, &QPushButton::clicked, this, [this] {
        desk::ONCLICK_PULT_SETPROCESSEDFLAG(ctx_, ctx_.st.AKTPARTID);
        grid_->setFocus();
    });
    connect(status, &QPushButton::clicked, this, &DeskWindow::STATUSZCSERE);
    connect(help, &QPushButton::clicked, this, [this] { contracts::SZERZSUGO(ctx_); });
    connect(contract, &QPushButton::clicked, this,
            [this] { SZERZODESTNYOMTAT(ctx_, this, rowSelected()); });
    connect(office, &QPushButton::clicked, this, [this] { GRID_TOOPENOFFICE(ctx_, this, grid_); });
    return rightColumn_;
}

// Tab_2: the current subscriber from seven angles.
QTabWidget *DeskWindow::buildTabs() {
    // The tabs are added in a fixed order, so Adatlap is index 0 and Dokumentumok index 6.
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
    // A tab switch refreshes only while the session lives and a row is selected; otherwise the tab
    // keeps showing nobody's data.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (alive() && rowSelected()) PULTTAB_CHANGED();
    });
    return tabs_;
}

// "history" refreshes the recently viewed subscribers, "events" the alert picture. They run
// between the clerk's actions: never while a window or message box is open over the desk, so
// that a failing connection cannot stack their messages on one already shown.
void DeskWindow::buildTimers() {
    // The history timer ticks every 7.5 s and the events timer every 10 s. Neither is started
    // here.
    historyTimer_ = new QTimer(this);
    historyTimer_->setObjectName(QStringLiteral("history"));
    historyTimer_->setInterval(7500);
    eventsTimer_ = new QTimer(this);
    eventsTimer_->setObjectName(QStringLiteral("events"));
    eventsTimer_->setInterval(10000);
    // Each tick first checks timersMayRun. A skipped tick is not made up later; the timer simply
    // tries again at its next timeout.
    connect(historyTimer_, &QTimer::timeout, this, [this] {
        if (timersMayRun()) PARTHISTORYNEW();
    });
    connect(eventsTimer_, &QTimer::timeout, this, [this] {
        if (timersMayRun()) EVENTS_ALERT();
    });
}

} // namespace ktv::ui
