/*
 * Builds the three-page bank deposit dialog and runs page 1: the statement files waiting for
 * import, their channels, the import itself and a month's daily totals. Pages 2 and 3 are built in
 * their own files. The constructor builds every page first, because later steps reach widgets on
 * all of them. It then picks normal or parked mode from the trimmed subId, fills the lists, and
 * connects tab switching last. Closing passes through ONCLICK_WINDOWCLOSE, and closing_ keeps that
 * check from running twice.
 */
#include "ui/payments/bank_deposit_window.h"

#include "directdebit/ugiro_authorisations.h"
#include "payments/bank_channels.h"
#include "payments/bank_deposit_queries.h"
#include "payments/bank_import.h"
#include "payments/bank_save.h"
#include "ui/core/grid_tools.h"
#include "ui/core/window_size.h"
#include "ui/directdebit/stm_details_window.h"
#include "ui/payments/bank_deposit_model.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

QLabel *label(const QString &text, const char *name, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Default grid look; the small grids of page 2 stretch their last column instead.
QTableWidget *table(const char *name, const QStringList &headers, QWidget *parent) {
    return makeListGrid(parent, name, headers, {});
}

// Index 0 is January, so a combo index plus one is the month number, e.g. index 2 for March; the
// list is built once.
const QStringList &monthNames() {
    static const QStringList names{
        QStringLiteral("Január"),  QStringLiteral("Február"),   QStringLiteral("Március"),
        QStringLiteral("Április"), QStringLiteral("Május"),     QStringLiteral("Június"),
        QStringLiteral("Július"),  QStringLiteral("Augusztus"), QStringLiteral("Szeptember"),
        QStringLiteral("Október"), QStringLiteral("November"),  QStringLiteral("December")};
    return names;
}

} // namespace

CsopBefizNew::CsopBefizNew(Context &ctx, const QString &subId, QWidget *parent)
    : QDialog(parent), ctx_(ctx), subId_(subId.trimmed()) {
    // The wait message stays up through all the loads below and is cleared near the constructor's
    // end.
    ctx_.dialogs().wait(QStringLiteral("Adatok begyűjtése folyamatban..."));
    list_.busy = true;
    setObjectName(QStringLiteral("CsopBefizNew"));
    setWindowTitle(QStringLiteral("Banki befizetések automatikus beolvasása, feldolgozása"));
    setModal(true);
    resizeWithinScreen(this, 1200, 760);
    showDetails = [this](int channel, const QString &line) {
        WIN_STMDETAILS(ctx_, channel, line, this);
    };

    // The tab order fixes the indexes used elsewhere: 0 import, 1 working list, 2 archive.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tab_1"));
    tabs_->addTab(buildImportPage(), QStringLiteral("Importálás"));
    tabs_->addTab(buildWorkPage(), QStringLiteral("Feldolgozás"));
    tabs_->addTab(buildArchivePage(), QStringLiteral("Archívum"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs_);

    // When the core reports authorisation files, directdebit::UGIROUGYFELNEW runs before any list
    // below is loaded.
    if (!payments::authorisationFiles(ctx_).isEmpty()) directdebit::UGIROUGYFELNEW(ctx_);
    // The two already-paid buttons appear only when the selected row's status calls for them
    // (showRowControls).
    payinOk_->hide();
    payinNo_->hide();

    // subId_ was trimmed, so an ID made only of spaces opens the normal mode.
    const bool parked = !subId_.isEmpty();
    list_.mode = parked ? payments::WorkListMode::Parked : payments::WorkListMode::Normal;
    list_.customerId = subId_;
    // Invoice search is left out in parked mode, and the date-range frame appears only there.
    billLabel_->setVisible(!parked);
    billBox_->setVisible(!parked);
    parkedFrame_->setVisible(parked);
    if (parked) {
        // The other pages are not for this mode: shown struck through and out of reach.
        QFont struck = tabs_->tabBar()->font();
        struck.setStrikeOut(true);
        tabs_->tabBar()->setFont(struck);
        tabs_->setTabEnabled(0, false);
        tabs_->setTabEnabled(2, false);
        // The search boxes hold the subscriber's ID and are locked; the search is run and its
        // first hit selected, so the customer grids show that subscriber.
        subIdBox_->setText(subId_);
        for (QLineEdit *box : {subIdBox_, nameBox_, cityBox_, streetBox_, houseBox_})
            box->setEnabled(false);
        runCustomerSearch();
        if (customers_->rowCount() > 0) customers_->selectRow(0);
    }
    parameterCustId_->setText(subId_);
    save_->setEnabled(false);
    // Year and month default to the current month; month 1 is combo index 0.
    year_->setText(QString::number(QDate::currentDate().year()));
    month_->setCurrentIndex(QDate::currentDate().month() - 1);
    // busy is lowered only while the working list is first filled; the other start-up loads run
    // with it raised.
    list_.busy = false;
    GRIDFILL_BANKDEPOSITSTABLE();
    list_.busy = true;
    FILLFILELISTGRID();
    GRIDFILL_CHECKBANKDEPOSITS();
    {
        const QSignalBlocker quiet(tabs_);
        // Page 1 comes first only in normal mode with files waiting; otherwise the window opens on
        // the working list.
        tabs_->setCurrentIndex(!parked && !files_.isEmpty() ? 0 : 1);
    }
    // Connected last, so choosing the start page and the loads above trigger no tabChanged reload.
    connect(tabs_, &QTabWidget::currentChanged, this, &CsopBefizNew::tabChanged);
    ctx_.dialogs().wait(QString());
    list_.busy = false;
}

CsopBefizNew::~CsopBefizNew() = default;

QWidget *CsopBefizNew::buildImportPage() {
    auto *page = new QWidget(this);
    auto *lay = new QVBoxLayout(page);
    auto *title = label(QStringLiteral("Importálandó CSV file-ok a BANK és UGIRO könyvtárból"),
                        "Label_13", page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lay->addWidget(title);
    lay->addWidget(label(QStringLiteral("Új CSV fileok listája:"), "Label_1", page));
    fileGrid_ = table(
        "Grid_FileList",
        {QStringLiteral("File neve(k)"), QStringLiteral("Bank"), QStringLiteral("Dátum")}, page);
    fileGrid_->setColumnWidth(0, 420);
    fileGrid_->setColumnWidth(1, 180);
    fileGrid_->setColumnWidth(2, 100);
    lay->addWidget(fileGrid_, 2);

    auto *row = new QHBoxLayout;
    fizTip_ = new QComboBox(page);
    fizTip_->setObjectName(QStringLiteral("Combo_FizTip"));
    // The entry's position plus one is read as a channel id (see setFileChannel and the row
    // handler below).
    fizTip_->addItems(ctx_.st.CSOPFIZ);
    auto *set = new QPushButton(QStringLiteral("Beállít"), page);
    set->setObjectName(QStringLiteral("Button_SetGridBank"));
    importButton_ = new QPushButton(
        QStringLiteral("Bankkal párosított CSV file és UGIRO file importálása"), page);
    importButton_->setObjectName(QStringLiteral("Button_StartImportCSV"));
    row->addWidget(fizTip_);
    row->addWidget(set);
    row->addStretch();
    row->addWidget(importButton_);
    lay->addLayout(row);
    importProgress_ = new QProgressBar(page);
    importProgress_->setObjectName(QStringLiteral("ProgressBar_ImportCsv"));
    importProgress_->hide();
    lay->addWidget(importProgress_);

    lay->addWidget(label(QStringLiteral("(Csak) banki befizetések havi összesítője napi bontásban"),
                         "Label_2", page));
    auto *pick = new QHBoxLayout;
    year_ = new QLineEdit(page);
    year_->setObjectName(QStringLiteral("inputCheckDeposit_Year"));
    // Four characters: a year is typed in full.
    year_->setMaxLength(4);
    year_->setFixedWidth(60);
    month_ = new QComboBox(page);
    month_->setObjectName(QStringLiteral("comboCheckDeposit_Month"));
    month_->addItems(monthNames());
    auto *list = new QPushButton(QStringLiteral("Listáz"), page);
    list->setObjectName(QStringLiteral("buttonCheckDeposit_Kerla"));
    pick->addWidget(year_);
    pick->addWidget(month_);
    pick->addWidget(list);
    pick->addStretch();
    sumMonth_ = label(QString(), "Label_SumMonth", page);
    sumMonth_->setFont(bold);
    pick->addWidget(sumMonth_);
    lay->addLayout(pick);
    totalsGrid_ =
        table("Grid_CheckBankDeposits",
              {QStringLiteral("Dátum"), QStringLiteral("Nap"), QStringLiteral("Kerla"),
               QStringLiteral("Mohács"), QStringLiteral("Mecsek"), QStringLiteral("Borota"),
               QStringLiteral("B. TKSZ Ugiro"), QStringLiteral("OTP"), QStringLiteral("OTP Ugiro")},
              page);
    lay->addWidget(totalsGrid_, 3);

    // Moving to a file row shows its channel in the combo: a channel with id 3 selects index 2,
    // and a name the core does not know leaves the combo blank.
    connect(fileGrid_, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r < 0 || r >= files_.size()) return;
        const payments::BankChannel *ch = payments::channelByName(files_.at(r).channel);
        const QSignalBlocker quiet(fizTip_);
        fizTip_->setCurrentIndex(ch ? ch->id - 1 : -1);
    });
    // activated comes only from the operator, so the programmatic index change above never
    // rewrites a file's channel.
    connect(fizTip_, &QComboBox::activated, this, &CsopBefizNew::setFileChannel);
    // "Beállít" applies the entry already shown, e.g. to give the same channel to another row.
    connect(set, &QPushButton::clicked, this, [this] { setFileChannel(fizTip_->currentIndex()); });
    connect(importButton_, &QPushButton::clicked, this, &CsopBefizNew::ACTION_IMPORTCSV);
    // Every keystroke in the year reruns the totals; a year the core cannot use leaves the grid as
    // it was.
    connect(year_, &QLineEdit::textChanged, this, &CsopBefizNew::GRIDFILL_CHECKBANKDEPOSITS);
    connect(month_, &QComboBox::currentIndexChanged, this,
            &CsopBefizNew::GRIDFILL_CHECKBANKDEPOSITS);
    connect(list, &QPushButton::clicked, this, &CsopBefizNew::GRIDFILL_CHECKBANKDEPOSITS);
    return page;
}

// Replaces files_ from the core and rebuilds the grid with an item in all three columns, which
// setFileChannel relies on. Selecting row 0 updates the channel combo through the row handler.
void CsopBefizNew::FILLFILELISTGRID() {
    files_ = payments::FILLFILELISTGRID(ctx_);
    fileGrid_->clearContents();
    fileGrid_->setRowCount(int(files_.size()));
    for (int r = 0; r < files_.size(); ++r) {
        const payments::BankFile &f = files_.at(r);
        const QStringList cells{f.name, f.channel, f.date};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (f.channel == QLatin1String("UGIRO KERLA"))
                item->setBackground(QColor(204, 229, 255));
            fileGrid_->setItem(r, c, item);
        }
    }
    if (!files_.isEmpty()) fileGrid_->setCurrentCell(0, 0);
}

void CsopBefizNew::setFileChannel(int comboIndex) {
    const int r = fileGrid_->currentRow();
    if (r < 0 || r >= files_.size()) return;
    // The entry's position is the channel id; entries that are no import channel clear it.
    const payments::BankChannel *ch = payments::channelById(comboIndex + 1);
    files_[r].channel = ch ? ch->name : QString();
    // The grid's channel column is kept equal to files_, the list the import reads.
    fileGrid_->item(r, 1)->setText(files_.at(r).channel);
}

// Raises busy and locks the tabs and the button while the core imports. The progress callback
// turns counts into a percentage, e.g. 3 of 8 files gives 37, and no files gives 100. It repaints
// through processEvents without taking user input. UGIROUGYFELNEW is handed to the core as a
// callback.
void CsopBefizNew::ACTION_IMPORTCSV() {
    list_.busy = true;
    importProgress_->setValue(0);
    importProgress_->show();
    auto progress = [this](int done, int total, const payments::BankFile &,
                           const payments::FileImport &) {
        importProgress_->setValue(total > 0 ? done * 100 / total : 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    tabs_->setEnabled(false);
    importButton_->setEnabled(false);
    const payments::ImportRun run = payments::ACTION_IMPORTCSV(
        ctx_, files_, [this] { directdebit::UGIROUGYFELNEW(ctx_); }, progress);
    tabs_->setEnabled(true);
    importProgress_->hide();
    list_.busy = false;
    // When nothing was started the button is enabled again so the operator can retry.
    if (!run.started) {
        importButton_->setEnabled(true);
        return;
    }
    // The import button stays disabled until the window is opened again.
    FILLFILELISTGRID();
    // The imported items now belong on the working list, so it is reloaded before the switch to
    // page 1.
    GRIDFILL_BANKDEPOSITSTABLE();
    tabs_->setCurrentIndex(1);
}

void CsopBefizNew::GRIDFILL_CHECKBANKDEPOSITS() {
    const payments::MonthTotals t =
        payments::GRIDFILL_CHECKBANKDEPOSITS(ctx_, year_->text(), month_->currentIndex() + 1);
    if (!t.filled) return;
    totalsGrid_->clearContents();
    totalsGrid_->setRowCount(int(t.rows.size()));
    for (int r = 0; r < t.rows.size(); ++r) {
        const payments::DayTotals &d = t.rows.at(r);
        // Date and weekday, then one sum per channel column, right-aligned from column 2 on.
        const QStringList cells = QStringList{d.date, d.weekday} + d.sums;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Saturday is tested first: grey for Saturday, pink for Sunday.
            if (d.saturday)
                item->setBackground(QColor(220, 220, 220));
            else if (d.sunday)
                item->setBackground(QColor(255, 200, 200));
            totalsGrid_->setItem(r, c, item);
        }
    }
    sumMonth_->setText(t.grandTotal);
}

// Entering page 0 reloads the file list and the totals; entering page 2 reruns the archive query.
// The working list is not reloaded on entry.
void CsopBefizNew::tabChanged(int index) {
    if (index == 0) {
        FILLFILELISTGRID();
        GRIDFILL_CHECKBANKDEPOSITS();
    } else if (index == 2) {
        GRID_FILLARCHIVDEPOSITS();
    }
}

void CsopBefizNew::closeEvent(QCloseEvent *e) {
    if (!closing_) {
        // The core decides whether the window may close and gets the save as a callback; a false
        // answer leaves the window open.
        if (!payments::ONCLICK_WINDOWCLOSE(ctx_, list_, [this] { SAVENEWBANKDEPOSITS(); })) {
            e->ignore();
            return;
        }
        // Set before the base call: QDialog::closeEvent calls reject(), which with closing_ set
        // goes straight to QDialog::reject instead of back into close().
        closing_ = true;
    }
    QDialog::closeEvent(e);
}

// Esc and the window's own close both go through the close routine.
void CsopBefizNew::reject() {
    if (closing_)
        QDialog::reject();
    else
        close();
}

// Runs the dialog modally on the stack until it closes. refreshDesk is set after construction and
// is read only after a save.
void CSOPBEFIZNEW(Context &ctx, QWidget *parent, const QString &subId,
                  const std::function<void()> &refreshDesk) {
    CsopBefizNew w(ctx, subId, parent);
    w.refreshDesk = refreshDesk;
    w.exec();
}

} // namespace ktv::ui
