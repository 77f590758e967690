// Page 2 of the bank deposit window: the working list and what the operator does with its
// rows.
#include "ui/payments/bank_deposit_window.h"

#include "payments/bank_channels.h"
#include "payments/bank_deposit_queries.h"
#include "payments/bank_save.h"
#include "ui/core/date_field.h"
#include "ui/core/grid_tools.h"
#include "ui/payments/bank_deposit_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// Same list grid as page 1, with the last column stretched to the grid's width.
QTableWidget *smallTable(const char *name, const QStringList &headers, QWidget *parent) {
    GridLook look;
    look.stretchLast = true;
    return makeListGrid(parent, name, headers, {}, look);
}

QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *box(const char *name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

DateField *dateBox(Context &ctx, const char *name, const QDate &d, QWidget *parent) {
    auto *e = new DateField(ctx.dialogs(), parent, QLatin1String(name));
    e->setDate(d);
    return e;
}

} // namespace

// Builds page 2 top to bottom: the parked date frame, the hidden customer-ID box, the working
// grid, the CSV record line, then the row panel and the customer panel side by side.
// connectWorkPage runs last because it wires widgets of both panels.
QWidget *CsopBefizNew::buildWorkPage() {
    auto *page = new QWidget(this);
    auto *lay = new QVBoxLayout(page);

    parkedFrame_ = new QGroupBox(QStringLiteral("Befizetés keresése adott intervallumban"), page);
    parkedFrame_->setObjectName(QStringLiteral("Frame_Paramer"));
    auto *pf = new QHBoxLayout(parkedFrame_);
    pf->addWidget(new QLabel(QStringLiteral("Banki befizetés:"), parkedFrame_));
    // At this point the caption just added is the frame's only QLabel child, so first() names it.
    parkedFrame_->findChildren<QLabel *>().first()->setObjectName(QStringLiteral("Label_10"));
    const QDate today = QDate::currentDate();
    // In parked mode the search covers the last year up to today.
    parkedFrom_ = dateBox(ctx_, "DatePicker_ParameterFrom", today.addYears(-1), parkedFrame_);
    parkedTo_ = dateBox(ctx_, "DatePicker_ParameterTo", today, parkedFrame_);
    pf->addWidget(parkedFrom_);
    pf->addWidget(parkedTo_);
    pf->addStretch();
    lay->addWidget(parkedFrame_);
    parameterCustId_ = box("inputParameterCustId", page);
    parameterCustId_->hide();

    // Ten columns with status column 6 (1-based, "Státusz"); the cells come from each DepositRow's
    // cell() with the same 1-based column.
    workModel_ = new DepositTableModel(
        {QStringLiteral("#"), QStringLiteral("ID"), QStringLiteral("Ügyfél"),
         QStringLiteral("Összeg"), QStringLiteral("Dátum"), QStringLiteral("Státusz"),
         QStringLiteral("B#"), QStringLiteral("Bank"), QStringLiteral("Importálva"),
         QStringLiteral("CSV Rekord...")},
        6, this);
    workGrid_ = new QTableView(page);
    workGrid_->setObjectName(QStringLiteral("Grid_BankDepositsTable"));
    workGrid_->setModel(workModel_);
    workGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    workGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    workGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    workGrid_->verticalHeader()->hide();
    workGrid_->verticalHeader()->setDefaultSectionSize(20);
    const int widths[] = {60, 60, 330, 80, 85, 130, 35, 120, 135, 600};
    for (int c = 0; c < 10; ++c)
        workGrid_->setColumnWidth(c, widths[c]);
    // Stretch 3 against the bottom row's 2: the list takes three fifths of the spare height.
    lay->addWidget(workGrid_, 3);

    csvRecord_ = new QLabel(page);
    csvRecord_->setObjectName(QStringLiteral("labelCsvRecord"));
    csvRecord_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A statement line is some 900 characters: it must not widen the window.
    csvRecord_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lay->addWidget(csvRecord_);

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom, 2);

    // Equal stretch: the row panel and the customer panel share the width evenly.
    bottom->addLayout(buildRowPanel(page), 1);
    bottom->addLayout(buildCustomerPanel(page), 1);
    connectWorkPage();
    return page;
}

// Left of the list: the selected row, its status and date, the already-paid decision and the
// save.
QGridLayout *CsopBefizNew::buildRowPanel(QWidget *page) {
    auto *left = new QGridLayout;
    auto *l7 = new QLabel(QStringLiteral("Ügyfél:"), page);
    l7->setObjectName(QStringLiteral("Label_7"));
    l7->setContentsMargins(0, 3, 0, 0); // the accent of "Ü" is not cut off
    customer_ = new QLabel(page);
    customer_->setObjectName(QStringLiteral("labelCustomer"));
    customer_->setWordWrap(true);
    QFont bold = customer_->font();
    bold.setBold(true);
    customer_->setFont(bold);
    left->addWidget(l7, 0, 0);
    left->addWidget(customer_, 0, 1, 1, 3);
    auto *l12 = new QLabel(QStringLiteral("Státusz:"), page);
    l12->setObjectName(QStringLiteral("Label_12"));
    status_ = new QComboBox(page);
    status_->setObjectName(QStringLiteral("Combo_Status"));
    // Combo position plus one is the status entry number, in the order of depositStatuses().
    for (const payments::DepositStatus &s : payments::depositStatuses())
        status_->addItem(s.label);
    left->addWidget(l12, 1, 0);
    left->addWidget(status_, 1, 1);
    // The picked date starts at today until a row with a readable date is selected.
    picked_ = dateBox(ctx_, "DatePicker", QDate::currentDate(), page);
    auto *setDate = button(QStringLiteral("Set"), "Button_SetDateFromDatePicker", page);
    left->addWidget(picked_, 1, 2);
    left->addWidget(setDate, 1, 3);
    auto *etc = button(QStringLiteral("Egyéb"), "Button_Set_Etc", page);
    auto *pause = button(QStringLiteral("Későbbre"), "Button_Set_Pause", page);
    left->addWidget(etc, 2, 1);
    left->addWidget(pause, 2, 2);
    payinOk_ = button(QStringLiteral("Már befizetett összeg. IGEN EZT IS BE KELL FIZETNI! (zöld)"),
                      "Button_AlreadyPayedBut_OK", page);
    payinNo_ = button(QStringLiteral("Már befizetet összeg! NEM BEFIZETENDŐ! (kék)"),
                      "Button_AlreadyPayedBut_NO", page);
    payinOk_->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    payinNo_->setStyleSheet(QStringLiteral("color: darkblue; font-weight: bold;"));
    left->addWidget(payinOk_, 3, 0, 1, 4);
    left->addWidget(payinNo_, 4, 0, 1, 4);
    save_ = button(QStringLiteral("Csoportos befizetés a fenti lista alapján"),
                   "Button_SaveNewBankDeposits", page);
    refresh_ = button(QStringLiteral("Lista frissítés"), "Button_RefreshDepositsGrid", page);
    left->addWidget(save_, 5, 0, 1, 3);
    left->addWidget(refresh_, 5, 3);
    saveProgress_ = new QProgressBar(page);
    saveProgress_->setObjectName(QStringLiteral("ProgressBar_Save"));
    saveProgress_->hide();
    left->addWidget(saveProgress_, 6, 0, 1, 4);
    // The empty last row takes the spare height, keeping the controls at the top.
    left->setRowStretch(7, 1);
    // The page keeps one layout whichever row is selected: the controls shown only for some
    // rows keep their place while hidden, and the two text lines their height while empty.
    for (QWidget *w : {static_cast<QWidget *>(payinOk_), static_cast<QWidget *>(payinNo_),
                       static_cast<QWidget *>(saveProgress_)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    // One text line for the CSV record and two for the word-wrapped customer, so an empty label
    // keeps its height.
    csvRecord_->setMinimumHeight(csvRecord_->fontMetrics().height() + 4);
    customer_->setMinimumHeight(2 * customer_->fontMetrics().height() + 4);

    // Both buttons take the same path as a choice in the status combo, with entries 9 and 11 of
    // the status list.
    connect(etc, &QPushButton::clicked, this, [this] { ONCHANGE_COMBO_STATUS(9); });
    connect(pause, &QPushButton::clicked, this, [this] { ONCHANGE_COMBO_STATUS(11); });
    // Needs a current row and a date field that passes its own check. Only that row's date
    // changes, and only its cells repaint.
    connect(setDate, &QPushButton::clicked, this, [this] {
        const int r = currentDepositRow();
        if (r < 0 || !picked_->check()) return;
        payments::setRowDate(list_.rows[r], picked_->date());
        workModel_->rowChanged(r);
    });
    return left;
}

// Right of the list: the customer search and the chosen customer's invoices and payments.
QVBoxLayout *CsopBefizNew::buildCustomerPanel(QWidget *page) {
    auto *right = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    auto addBox = [&](const QString &caption, const char *name, int width) {
        search->addWidget(new QLabel(caption, page));
        QLineEdit *e = box(name, page);
        e->setMaximumWidth(width);
        search->addWidget(e);
        return e;
    };
    subIdBox_ = addBox(QStringLiteral("#ID:"), "inputSubId", 70);
    nameBox_ = addBox(QStringLiteral("Név:"), "inputName", 140);
    cityBox_ = addBox(QStringLiteral("Település:"), "inputCity", 110);
    streetBox_ = addBox(QStringLiteral("Utca"), "inputStreet", 110);
    houseBox_ = addBox(QStringLiteral("H.sz."), "inputHsz", 50);
    right->addLayout(search);
    auto *billRow = new QHBoxLayout;
    billLabel_ = new QLabel(QStringLiteral("Szla.keres:"), page);
    billLabel_->setObjectName(QStringLiteral("Label_25"));
    billBox_ = box("inputBillId", page);
    billBox_->setMaximumWidth(110);
    archive_ = new QCheckBox(QStringLiteral("Archiv"), page);
    archive_->setObjectName(QStringLiteral("cb_Archiv"));
    // Hidden until a row and a customer allow it; it keeps its width so the search boxes do not
    // move.
    overwrite_ = button(QStringLiteral("<< Átír"), "Button_OverWriteDepositGridRecord", page);
    overwrite_->hide();
    QSizePolicy keep = overwrite_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    overwrite_->setSizePolicy(keep);
    billRow->addWidget(billLabel_);
    billRow->addWidget(billBox_);
    billRow->addWidget(archive_);
    billRow->addStretch();
    billRow->addWidget(overwrite_);
    right->addLayout(billRow);
    customers_ =
        smallTable("Grid_Customers", {QStringLiteral("ID"), QStringLiteral("Név, cím")}, page);
    customers_->setColumnWidth(0, 60);
    right->addWidget(customers_, 2);
    auto *hist = new QHBoxLayout;
    auto *billsBox = new QVBoxLayout;
    billsBox->addWidget(new QLabel(QStringLiteral("Keresett ügyfél szla-k:"), page));
    bills_ = smallTable(
        "Grid_Bills",
        {QStringLiteral("Dátum"), QStringLiteral("Számlaszám"), QStringLiteral("Összeg")}, page);
    billsBox->addWidget(bills_);
    auto *payBox = new QVBoxLayout;
    payBox->addWidget(new QLabel(QStringLiteral("Kikeresett ügyfél befizetései:"), page));
    history_ = smallTable(
        "Grid_DepositHistory",
        {QStringLiteral("Dátum"), QStringLiteral("Összeg"), QStringLiteral("Megj")}, page);
    payBox->addWidget(history_);
    hist->addLayout(billsBox);
    hist->addLayout(payBox);
    right->addLayout(hist, 2);

    return right;
}

void CsopBefizNew::connectWorkPage() {
    // Every change of the current row rebuilds the left panel and the customer search for it.
    connect(workGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) { selectedRowChanged(cur.row()); });
    connect(workGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (showDetails && i.row() >= 0 && i.row() < list_.rows.size())
            showDetails(list_.rows.at(i.row()).channel(), list_.rows.at(i.row()).line);
    });
    // activated comes only from the operator; the 0-based combo index becomes a 1-based entry.
    connect(status_, &QComboBox::activated, this,
            [this](int index) { ONCHANGE_COMBO_STATUS(index + 1); });
    // The picked date reaches the list even without pressing "Set".
    connect(picked_, &DateField::dateChanged, this,
            [this](const QDate &d) { list_.pickedDate = d; });
    connect(payinOk_, &QPushButton::clicked, this, [this] {
        const int r = currentDepositRow();
        // The core answers true when it changed the row; only then are the row and its controls
        // refreshed.
        if (r >= 0 && payments::ONCLICK_ALREADYPAYEDBUT_OK(ctx_, list_.rows[r]))
            depositRowChanged();
    });
    connect(payinNo_, &QPushButton::clicked, this, [this] {
        const int r = currentDepositRow();
        if (r >= 0 && payments::ONCLICK_ALREADYPAYEDBUT_NO(ctx_, list_.rows[r]))
            depositRowChanged();
    });
    connect(overwrite_, &QPushButton::clicked, this,
            &CsopBefizNew::ONCLICK_OVERWRITEDEPOSITGRIDRECORD);
    connect(save_, &QPushButton::clicked, this, &CsopBefizNew::SAVENEWBANKDEPOSITS);
    connect(refresh_, &QPushButton::clicked, this, &CsopBefizNew::GRIDFILL_BANKDEPOSITSTABLE);
    // Every keystroke in a search box reruns the customer search.
    for (QLineEdit *e : {subIdBox_, nameBox_, cityBox_, streetBox_, houseBox_})
        connect(e, &QLineEdit::textChanged, this, &CsopBefizNew::runCustomerSearch);
    connect(billBox_, &QLineEdit::textChanged, this, &CsopBefizNew::runInvoiceSearch);
    connect(customers_, &QTableWidget::currentCellChanged, this,
            [this](int r) { selectCustomerRow(r); });
    // The Archiv box changes which invoices and payments are read, so the chosen customer's
    // history is reread.
    connect(archive_, &QCheckBox::toggled, this, [this] {
        if (hasCustomer()) fillHistory(selectedCustomerId());
    });
    for (DateField *d : {parkedFrom_, parkedTo_})
        connect(d, &DateField::dateChanged, this, [this] {
            // The date range filters only the parked list, so in normal mode a date change loads
            // nothing.
            if (list_.mode == payments::WorkListMode::Parked) GRIDFILL_BANKDEPOSITSTABLE();
        });
}

// Gives -1 when nothing is current or the current row lies past the list, which can happen after
// the core reloads the list.
int CsopBefizNew::currentDepositRow() const {
    const QModelIndex i = workGrid_->currentIndex();
    return i.isValid() && i.row() < list_.rows.size() ? i.row() : -1;
}

void CsopBefizNew::fillWorkGrid() {
    // The core may reload the list (a save) before the view is told: rows past its end read
    // as empty until then.
    workModel_->reset(
        int(list_.rows.size()),
        [this](int r, int c) {
            return r < list_.rows.size() ? list_.rows.at(r).cell(c) : QString();
        },
        [this](int r) { return r < list_.rows.size() ? list_.rows.at(r).status : QString(); });
    // The refresh button depends on the statuses of the whole list, so it is rechecked on each
    // fill.
    updateRefreshButton();
}

// Stops when any date field of the window fails its check. The grid is locked while the core
// reloads list_ with the picked and parked dates.
void CsopBefizNew::GRIDFILL_BANKDEPOSITSTABLE() {
    if (!checkDateFields(this)) return;
    workGrid_->setEnabled(false);
    list_.pickedDate = picked_->date();
    list_.parkedFrom = parkedFrom_->date();
    list_.parkedTo = parkedTo_->date();
    payments::GRIDFILL_BANKDEPOSITSTABLE(ctx_, list_);
    fillWorkGrid();
    QFont f = save_->font();
    f.setBold(true);
    save_->setFont(f);
    // An empty list has nothing to save.
    save_->setEnabled(!list_.rows.isEmpty());
    if (!list_.rows.isEmpty())
        selectDepositRow(0);
    else
        selectedRowChanged(-1);
    workGrid_->setEnabled(true);
}

void CsopBefizNew::selectDepositRow(int row) {
    workGrid_->setCurrentIndex(workModel_->index(row, 0));
    workGrid_->selectRow(row);
}

// A row outside the list clears the left panel and hides every row-dependent button.
void CsopBefizNew::selectedRowChanged(int row) {
    if (row < 0 || row >= list_.rows.size()) {
        csvRecord_->clear();
        customer_->clear();
        payinOk_->hide();
        payinNo_->hide();
        overwrite_->hide();
        return;
    }
    const payments::DepositRow &r = list_.rows.at(row);
    csvRecord_->setText(r.line);
    customer_->setText(r.subText);
    // A date the core cannot read leaves the picked date as it was.
    const QDate d = payments::rowDate(r.date);
    if (d.isValid()) {
        const QSignalBlocker quiet(picked_);
        picked_->setDate(d);
        list_.pickedDate = d;
    }
    {
        // Signals are blocked so that showing the row's status is not taken as a new choice; entry
        // 0 gives index -1, an empty combo.
        const QSignalBlocker quiet(status_);
        status_->setCurrentIndex(payments::depositStatusEntry(r.status) - 1);
    }
    {
        // The name, address and invoice boxes start empty for each row, while the #ID box keeps
        // its text. Blocking their signals leaves a single search, run below.
        const QList<QLineEdit *> cleared{nameBox_, cityBox_, streetBox_, houseBox_, billBox_};
        for (QLineEdit *e : cleared) {
            const QSignalBlocker quiet(e);
            e->clear();
        }
    }
    // In parked mode the ID box is put back to the subscriber, and the first hit is selected so
    // his history shows.
    if (list_.mode == payments::WorkListMode::Parked) {
        const QSignalBlocker quiet(subIdBox_);
        subIdBox_->setText(subId_);
    }
    runCustomerSearch();
    if (list_.mode == payments::WorkListMode::Parked && customers_->rowCount() > 0)
        customers_->selectRow(0);
    showRowControls();
}

void CsopBefizNew::depositRowChanged() {
    const int r = currentDepositRow();
    if (r < 0) return;
    workModel_->rowChanged(r);
    customer_->setText(list_.rows.at(r).subText);
    {
        const QSignalBlocker quiet(status_);
        status_->setCurrentIndex(payments::depositStatusEntry(list_.rows.at(r).status) - 1);
    }
    showRowControls();
    updateRefreshButton();
}

// The already-paid pair depends only on the status. Overwrite needs a row, a selected customer and
// a status that allows it.
void CsopBefizNew::showRowControls() {
    const int r = currentDepositRow();
    const QString status = r >= 0 ? list_.rows.at(r).status : QString();
    const bool paid = payments::alreadyPaidButtonsShown(status);
    payinOk_->setVisible(paid);
    payinNo_->setVisible(paid);
    overwrite_->setVisible(r >= 0 && hasCustomer() && payments::overwriteShownForRow(status));
}

// Any row with the status "manual" hides the refresh button: one such row among a thousand is
// enough.
void CsopBefizNew::updateRefreshButton() {
    bool manual = false;
    for (const payments::DepositRow &r : list_.rows)
        manual = manual || r.status == QLatin1String("manual");
    refresh_->setVisible(!manual);
}

void CsopBefizNew::ONCHANGE_COMBO_STATUS(int entry) {
    const int r = currentDepositRow();
    if (r < 0) return;
    payments::ONCHANGE_COMBO_STATUS(list_.rows[r], entry);
    depositRowChanged();
}

// A current row alone is not enough: it must also be selected, so a grid left without a selection
// counts as no customer.
bool CsopBefizNew::hasCustomer() const {
    const int r = customers_->currentRow();
    return r >= 0 && customers_->selectionModel()->isRowSelected(r, QModelIndex());
}

// An empty grid or no current row gives an empty ID.
QString CsopBefizNew::selectedCustomerId() const {
    const QTableWidgetItem *i = customers_->item(customers_->currentRow(), 0);
    return i ? i->text() : QString();
}

QString CsopBefizNew::selectedCustomerText() const {
    const QTableWidgetItem *i = customers_->item(customers_->currentRow(), 1);
    return i ? i->text() : QString();
}

void CsopBefizNew::clearCustomerGrids() {
    for (QTableWidget *g : {customers_, bills_, history_}) {
        g->clearContents();
        g->setRowCount(0);
    }
    showRowControls();
}

// With all five boxes empty the grids are cleared instead of searched.
void CsopBefizNew::runCustomerSearch() {
    payments::CustomerSearch s;
    s.id = subIdBox_->text();
    s.name = nameBox_->text();
    s.city = cityBox_->text();
    s.street = streetBox_->text();
    s.house = houseBox_->text();
    if (s.isEmpty()) {
        clearCustomerGrids();
        return;
    }
    QList<QStringList> rows;
    for (const payments::CustomerHit &h : payments::searchCustomers(ctx_, s))
        rows.append({h.id, h.text});
    // Filled with signals blocked, so no customer is selected and no history is read until the
    // operator picks a row. The invoice and payment grids are emptied to match.
    const QSignalBlocker quiet(customers_);
    fillTextGrid(customers_, rows);
    bills_->setRowCount(0);
    history_->setRowCount(0);
    showRowControls();
}

void CsopBefizNew::runInvoiceSearch() {
    const QString number = billBox_->text();
    // Fewer than six characters other than surrounding spaces clear the grids: "12345" clears,
    // "123456" searches.
    if (number.trimmed().size() < 6) {
        clearCustomerGrids();
        return;
    }
    QList<QStringList> rows;
    for (const payments::CustomerHit &h :
         payments::searchByInvoiceNumber(ctx_, number, archive_->isChecked()))
        rows.append({h.id, h.text});
    const QSignalBlocker quiet(customers_);
    fillTextGrid(customers_, rows);
    showRowControls();
}

// Selects the row when the call did not come from the grid itself, and reads that customer's
// history. Overwrite is then judged by overwriteShownForCustomer, not by the row check in
// showRowControls.
void CsopBefizNew::selectCustomerRow(int row) {
    if (row < 0 || row >= customers_->rowCount()) return;
    if (customers_->currentRow() != row) customers_->selectRow(row);
    fillHistory(selectedCustomerId());
    const int r = currentDepositRow();
    overwrite_->setVisible(r >= 0 && payments::overwriteShownForCustomer(list_.rows.at(r).status));
}

// The Archiv box applies to the invoices and the payments alike.
void CsopBefizNew::fillHistory(const QString &subId) {
    QList<QStringList> bills, pays;
    for (const payments::HistoryLine &l :
         payments::customerInvoices(ctx_, subId, archive_->isChecked()))
        bills.append({l.date, l.number, l.amount});
    for (const payments::HistoryLine &l :
         payments::customerPayments(ctx_, subId, archive_->isChecked()))
        pays.append({l.date, l.amount, l.note});
    fillTextGrid(bills_, bills);
    fillTextGrid(history_, pays);
}

void CsopBefizNew::ONCLICK_OVERWRITEDEPOSITGRIDRECORD() {
    const int r = currentDepositRow();
    if (r < 0 || !hasCustomer()) return;
    // The core assigns the selected customer to the row; the row is refreshed only when it reports
    // Done.
    if (payments::ONCLICK_OVERWRITEDEPOSITGRIDRECORD(ctx_, list_.rows[r], selectedCustomerId(),
                                                     selectedCustomerText()) ==
        payments::AssignResult::Done)
        depositRowChanged();
}

// Checks the dates, then locks the save button and the grid while the core saves list_ with the
// picked date. The progress percentage is taken as for the import, e.g. 45 of 90 rows gives 50. A
// run that never started enables the button again.
void CsopBefizNew::SAVENEWBANKDEPOSITS() {
    if (!checkDateFields(this)) return;
    save_->setEnabled(false);
    workGrid_->setEnabled(false);
    saveProgress_->setValue(0);
    saveProgress_->show();
    list_.pickedDate = picked_->date();
    const payments::SaveRun run =
        payments::SAVENEWBANKDEPOSITS(ctx_, list_, [this](int done, int total) {
            saveProgress_->setValue(total > 0 ? done * 100 / total : 100);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    saveProgress_->hide();
    workGrid_->setEnabled(true);
    if (!run.started) {
        save_->setEnabled(true);
        return;
    }
    // Read before the refill, because selectedRowChanged below reruns the customer search and
    // replaces the customer grid.
    const QString customer = hasCustomer() ? selectedCustomerId() : QString();
    fillWorkGrid();
    if (!list_.rows.isEmpty()) selectDepositRow(0);
    // The row shown on the left may be gone or changed even when row 1 stays current.
    selectedRowChanged(currentDepositRow());
    // The customer looked at before the save: his history now holds the new payments.
    for (int r = 0; r < customers_->rowCount() && !customer.isEmpty(); ++r) {
        // The search is refilled with signals blocked, so the match is made current by hand and
        // its history read directly.
        if (customers_->item(r, 0) && customers_->item(r, 0)->text() == customer) {
            const QSignalBlocker quiet(customers_);
            customers_->setCurrentCell(r, 0);
            customers_->selectRow(r);
            fillHistory(customer);
            break;
        }
    }
    // The saved payments change the daily totals of page 1 as well as the desk.
    GRIDFILL_CHECKBANKDEPOSITS();
    if (refreshDesk) refreshDesk();
    // Saved once: the next save comes after a fresh look at the list ("Lista frissítés").
    save_->setEnabled(false);
}

} // namespace ktv::ui
