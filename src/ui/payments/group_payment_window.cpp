/*
 * Runs the group payment entry (CsopBefiz) and its customer search (AbUgyfker) over one shared
 * payments::GroupList. CsopBefiz owns the list, shows it in a grid and has one loader button per
 * group format, each of which picks a file and hands it to the core loader. newItem and identify
 * open AbUgyfker on the stack with a reference to that same list. Entry mode appends rows and
 * selection mode rewrites one row, so refresh must run after each child dialog closes to rebuild
 * the grid and the sum label. The date and type widgets write straight into the list as they
 * change.
 */
#include "ui/payments/group_payment_window.h"

#include "core/text_conv.h"
#include "ui/core/date_field.h"
#include "ui/core/grid_tools.h"
#include "ui/print/print_preview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// Auto-default is off on every button so that Enter in a filter field only runs the search and
// does not also press a dialog button.
QPushButton *button(QWidget *parent, const QString &text, const char *name) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- AbUgyfker ----

AbUgyfker::AbUgyfker(Context &ctx, payments::GroupList &list, Mode mode, int row, QWidget *parent)
    : QDialog(parent), ctx_(ctx), list_(list), mode_(mode), row_(row) {
    setObjectName(QStringLiteral("AbUgyfker"));
    setWindowTitle(QStringLiteral("Ügyfél keresés"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *filters = new QGridLayout;
    // Each filter field sits in grid row 0 at the given column and starts the search on Enter.
    auto field = [this, filters](const char *name, int col, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(width);
        filters->addWidget(e, 0, col);
        connect(e, &QLineEdit::returnPressed, this, &AbUgyfker::search);
        return e;
    };
    filters->addWidget(new QLabel(QStringLiteral("Szűrő "), this), 0, 0);
    id_ = field("SzuroId", 1, 60);
    name_ = field("SzuroNev", 2, 160);
    town_ = field("SzuroTelepules", 3, 110);
    street_ = field("SzuroUtca", 4, 110);
    house_ = field("SzuroHazszam", 5, 50);
    auto *find = button(this, QStringLiteral("Keres"), "Keres");
    filters->addWidget(find, 0, 6);
    lay->addLayout(filters);
    grid_ = makeListGrid(this, "GridUgyfel",
                         {QStringLiteral("Ügyfélkód"), QStringLiteral("Ügyfél"),
                          QStringLiteral("Település"), QStringLiteral("Utca"),
                          QStringLiteral("Házszám")},
                         {70, 200, 120, 140, 60}, GridLook{false, true});
    lay->addWidget(grid_);
    auto *bottom = new QHBoxLayout;
    auto *amountLabel = new QLabel(QStringLiteral("Összeg:"), this);
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("Osszeg"));
    // The validator range and the max length agree on at most seven digits, and negative amounts
    // are not accepted.
    amount_->setValidator(new QIntValidator(0, 9999999, amount_));
    amount_->setMaxLength(7);
    bottom->addWidget(amountLabel);
    bottom->addWidget(amount_);
    // The label follows the mode, but the object name stays "Felvisz" in both modes.
    auto *take =
        button(this, mode == Mode::Entry ? QStringLiteral("Felvisz") : QStringLiteral("Kiválaszt"),
               "Felvisz");
    auto *quit = button(this, QStringLiteral("Kilép"), "Kilep");
    bottom->addStretch();
    bottom->addWidget(take);
    bottom->addWidget(quit);
    lay->addLayout(bottom);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setMaximumHeight(90);
    lay->addWidget(memo_);
    // Selection mode writes only the customer id and text into an existing row, so the amount and
    // the entry log are hidden.
    if (mode == Mode::Selection) {
        amountLabel->hide();
        amount_->hide();
        memo_->hide();
    }
    connect(find, &QPushButton::clicked, this, &AbUgyfker::search);
    connect(take, &QPushButton::clicked, this, &AbUgyfker::take);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &AbUgyfker::take);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
}

// A failed search (empty result) reports ctx_.lastErrorText and keeps the previous hits and grid
// as they were. A successful one replaces hits_, whose order must match the grid rows, because
// take() indexes hits_ by grid row.
void AbUgyfker::search() {
    const auto hits = payments::searchGroupCustomers(
        ctx_, {id_->text(), name_->text(), town_->text(), street_->text(), house_->text()});
    if (!hits) {
        ctx_.dialogs().stop(QStringLiteral("A keresés nem sikerült: ") + ctx_.lastErrorText,
                            QStringLiteral("Hiba"));
        return;
    }
    hits_ = *hits;
    QList<QStringList> rows;
    for (const payments::GroupCustomer &h : hits_)
        rows << QStringList{h.id, h.name, h.town, h.street, h.house};
    fillTextGrid(grid_, rows);
    // Selecting the first hit makes it the current row, so "Felvisz"/"Kiválaszt" works without
    // clicking a row first.
    if (!hits_.isEmpty()) grid_->selectRow(0);
}

void AbUgyfker::take() {
    const int at = grid_->currentRow();
    // Covers the case where there is no current row (-1) and the case where the grid and hits_
    // have drifted apart.
    if (at < 0 || at >= hits_.size()) {
        ctx_.dialogs().message(QStringLiteral("Válassz ügyfelet"), QStringLiteral("Hiba"));
        return;
    }
    const payments::GroupCustomer &hit = hits_.at(at);
    if (mode_ == Mode::Selection) {
        // With an out-of-range row_, for example -1, nothing is written, but the dialog is still
        // accepted.
        if (row_ >= 0 && row_ < list_.rows.size()) {
            list_.rows[row_].subId = hit.id;
            list_.rows[row_].text = hit.text();
        }
        accept();
        return;
    }
    // Entry mode leaves the dialog open for further entries. Each entered row is logged in the
    // memo, and the amount is cleared for the next one.
    const payments::GroupRow r = payments::enteredRow(list_, hit, amount_->text());
    list_.rows << r;
    memo_->appendPlainText(r.date + QLatin1Char(' ') + r.subId + QLatin1Char(' ') + r.text +
                           QLatin1Char(' ') + r.amount);
    amount_->clear();
}

// ---- CsopBefiz ----

CsopBefiz::CsopBefiz(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("CsopBefiz"));
    setWindowTitle(QStringLiteral("Csoportos Befizetés"));
    setModal(true);
    // The list date starts as today's date and is then mirrored into the date field.
    list_.date = QDate::currentDate();
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("Befizetés dátuma, típusa:"), this);
    label1->setObjectName(QStringLiteral("Label_1"));
    top->addWidget(label1);
    date_ = new DateField(ctx.dialogs(), this, QStringLiteral("BefDat"));
    date_->setDate(list_.date);
    top->addWidget(date_);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("FizTip"));
    type_->addItems(ctx.st.CSOPFIZ);
    type_->setMinimumWidth(180);
    top->addWidget(type_);
    auto *label3 = new QLabel(QStringLiteral("Nyomtató:"), this);
    label3->setObjectName(QStringLiteral("Label_3"));
    top->addWidget(label3);
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("Nyomtval"));
    const PrinterList printers = NYOMTATOVAL();
    printer_->addItems(printers.names);
    // The printer combo starts on the default index that NYOMTATOVAL reports.
    printer_->setCurrentIndex(printers.defaultIndex);
    top->addWidget(printer_);
    top->addStretch();
    lay->addLayout(top);

    auto *middle = new QHBoxLayout;
    grid_ = makeListGrid(this, "Grid_BeFiz",
                         {QStringLiteral("Dátum"), QStringLiteral("Ügyfélkód"),
                          QStringLiteral("Ügyfél"), QStringLiteral("Összeg")},
                         {80, 70, 380, 90}, GridLook{false, false});
    middle->addWidget(grid_, 1);
    auto *loaders = new QVBoxLayout;
    // One button is created per entry in groupFormats(). The format is copied into each lambda, so
    // every button loads its own format.
    for (const payments::GroupFormatInfo &f : payments::groupFormats()) {
        auto *b = button(this, f.button, "Loader");
        // This replaces the "Loader" name the helper set, giving each button a unique name of the
        // form Load_ plus the format name.
        b->setObjectName(QStringLiteral("Load_") + f.name);
        const payments::GroupFormat format = f.format;
        connect(b, &QPushButton::clicked, this, [this, format] { load(format); });
        loaders->addWidget(b);
    }
    loaders->addStretch();
    middle->addLayout(loaders);
    lay->addLayout(middle, 1);

    sum_ = new QLabel(this);
    sum_->setObjectName(QStringLiteral("Label_Sum"));
    lay->addWidget(sum_, 0, Qt::AlignRight);
    auto *buttons = new QHBoxLayout;
    auto *b1 = button(this, QStringLiteral("Új tétel"), "Button_1");
    auto *b2 = button(this, QStringLiteral("Sor törlése"), "Button_2");
    auto *b7 = button(this, QStringLiteral("Azonosít"), "Button_7");
    auto *b8 = button(this, QStringLiteral("Lista"), "Button_8");
    auto *post = button(this, QStringLiteral("FELVISZ"), "FELVISZ");
    for (QPushButton *b : {b1, b2, b7, b8})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(post);
    lay->addLayout(buttons);

    connect(b1, &QPushButton::clicked, this, &CsopBefiz::newItem);
    connect(b2, &QPushButton::clicked, this, &CsopBefiz::deleteRow);
    connect(b7, &QPushButton::clicked, this, &CsopBefiz::identify);
    connect(b8, &QPushButton::clicked, this, &CsopBefiz::printList);
    connect(post, &QPushButton::clicked, this, &CsopBefiz::FELVISZ);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &CsopBefiz::identify);
    // From here on, header edits go straight into list_. list_.type is set once by hand because
    // addItems changed the combo's text before this connection existed.
    connect(date_, &DateField::dateChanged, this, [this](const QDate &d) { list_.date = d; });
    connect(type_, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { list_.type = t; });
    list_.type = type_->currentText();
    refresh();
    resize(980, 600);
}

void CsopBefiz::syncHeader() {
    // Blocking signals stops setDate and setCurrentIndex from firing the lambdas that write back
    // into list_. If list_.type is not among the combo items, the combo is left unchanged.
    const QSignalBlocker b1(date_), b2(type_);
    date_->setDate(list_.date);
    const int at = type_->findText(list_.type);
    if (at >= 0) type_->setCurrentIndex(at);
}

QString CsopBefiz::sumText() const {
    return sum_->text();
}

void CsopBefiz::refresh() {
    QList<QStringList> rows;
    for (const payments::GroupRow &r : list_.rows)
        rows << QStringList{r.date, r.subId, r.text, r.amount};
    fillTextGrid(grid_, rows);
    // Column 3 is the amount, so it is right-aligned after every rebuild. The null check covers
    // cells that fillTextGrid left empty.
    for (int i = 0; i < grid_->rowCount(); ++i)
        if (QTableWidgetItem *it = grid_->item(i, 3))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum_->setText(payments::groupSumLabel(list_));
}

int CsopBefiz::selectedRow() const {
    const int r = grid_->currentRow();
    // currentRow can stay set when nothing is selected, so the method returns -1 unless the
    // selection model has a selection.
    return grid_->selectionModel() && grid_->selectionModel()->hasSelection() ? r : -1;
}

void CsopBefiz::load(payments::GroupFormat format) {
    const payments::GroupFormatInfo &info = payments::groupFormatInfo(format);
    QString dir = ctx_.path(QStringLiteral("Import"));
    QString filter = QStringLiteral("Minden állomány (*)");
    // The file filter depends on the format. Borota gets *.STM, Mecsekv gets m*.csv, OtpUgiro and
    // TkszUgiro get all files, and every other format gets *.csv.
    if (format == payments::GroupFormat::Borota)
        filter = QStringLiteral("STM (*.STM *.stm)");
    else if (format == payments::GroupFormat::Mecsekv)
        filter = QStringLiteral("Tksz csv táblák (m*.csv m*.CSV)");
    else if (format != payments::GroupFormat::OtpUgiro &&
             format != payments::GroupFormat::TkszUgiro)
        filter = QStringLiteral("Tksz csv táblák (*.csv *.CSV)");
    const QString path = QFileDialog::getOpenFileName(this, info.button, dir, filter);
    // Cancelling the file dialog returns an empty path, so nothing is loaded.
    if (!path.isEmpty()) loadFile(format, path);
}

void CsopBefiz::loadFile(payments::GroupFormat format, const QString &path) {
    // The date is set before the loader runs because the loader receives list_. An invalid field
    // date falls back to today.
    list_.date = date_->date().isValid() ? date_->date() : QDate::currentDate();
    const payments::GroupLoad l = payments::loadGroupFile(ctx_, format, path, list_);
    // Even on an error, the header and grid are refreshed below, so the window shows whatever
    // list_ holds after the load.
    if (!l.ok) ctx_.dialogs().stop(l.error, QStringLiteral("Hiba"));
    // Brings the date field and type combo back in line with any date or type the loader left in
    // list_.
    syncHeader();
    refresh();
}

void CsopBefiz::newItem() {
    // Entry mode with row -1 appends rows to list_ while the search is open, and refresh shows
    // them once it closes.
    AbUgyfker search(ctx_, list_, AbUgyfker::Mode::Entry, -1, this);
    search.exec();
    refresh();
}

void CsopBefiz::deleteRow() {
    const int r = selectedRow();
    // The row is removed only when a grid row is selected and it indexes list_.rows.
    if (r < 0 || r >= list_.rows.size()) {
        ctx_.dialogs().message(QStringLiteral("Válassz tételt"), QStringLiteral("HIBA"));
        return;
    }
    list_.rows.removeAt(r);
    refresh();
}

void CsopBefiz::identify() {
    const int r = selectedRow();
    if (r < 0 || r >= list_.rows.size()) {
        ctx_.dialogs().message(QStringLiteral("Válassz ügyfelet"), QStringLiteral("Hiba"));
        return;
    }
    // The selected row index is passed so that selection mode can overwrite that row's customer id
    // and text.
    AbUgyfker search(ctx_, list_, AbUgyfker::Mode::Selection, r, this);
    search.exec();
    refresh();
}

void CsopBefiz::printList() {
    // The print job uses today's date and the printer currently chosen in the combo.
    previewJob(payments::groupListJob(ctx_.st.PROGNEV, list_, QDate::currentDate()),
               printer_->currentText(), this);
}

void CsopBefiz::FELVISZ() {
    // The type is read from the combo again right before the list goes to payments::FELVISZ.
    list_.type = type_->currentText();
    payments::FELVISZ(ctx_, list_);
    refresh();
}

void CSOPBEFIZ(Context &ctx, QWidget *parent, const std::function<void()> &changed) {
    CsopBefiz w(ctx, parent);
    w.exec();
    // `changed` runs after the window closes whenever it is given, whatever the operator did.
    if (changed) changed();
}

} // namespace ktv::ui
