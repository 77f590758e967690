/*
 * Builds the print tab: year and month selectors, a read-only grid of the month's batches with
 * their counters, a status line, and the delivery-mode boxes, printer and options that make up a
 * PrintRequest. GRID_FILL_PRN_SRC reloads status_ from billing::printStatus on every year or month
 * change, and after marking, clearing or printing. The mark actions first change the marks through
 * billing calls and only then update the grid. The printer choice and the delivery boxes are
 * written to user settings. Printing itself is left to hooks_.printByDeliveryModes, and the print
 * button stays disabled when that hook is empty.
 */
#include "ui/billing/print_status_tab.h"

#include "billing/billing_batches.h"
#include "core/grid_export.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace ktv::ui {

using billing::PrintStatusRow;

namespace {

// Counter cell colours: green when printed equals invoices or when there are no errors, red
// otherwise; faint text for a zero.
const QColor kRed(255, 190, 190);
const QColor kGreen(190, 235, 190);
const QColor kFaint(170, 170, 170);

// kModeBoxes[k] labels the k-th code of deliveryModes(), so the two lists must stay in the same
// order, and this one must be no shorter.
struct ModeBox {
    const char *caption, *tooltip;
};
// The delivery modes' boxes, in the order of billing::deliveryModes().
const ModeBox kModeBoxes[] = {{"Díjbeszedő", "Borítékolatlanul"},
                              {"Kihordó", "Borítékolva"},
                              {"Posta", "Borítékolva"},
                              {"E-mail", ""},
                              {"Egyéb", ""},
                              {"Részletes számla", ""},
                              {"Plusz 1", ""},
                              {"Plusz 2", ""},
                              {"Sárga csekk", ""}};

// Every grid cell is read-only; numbers are right-aligned.
QTableWidgetItem *cell(const QString &text, bool number) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QCheckBox *option(QWidget *parent, const char *caption, const char *name, bool ticked) {
    auto *b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(ticked);
    return b;
}

} // namespace

PrintStatusTab::PrintStatusTab(Context &ctx, BillingWindowHooks hooks, QWidget *parent)
    : QWidget(parent), ctx_(ctx), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Tab_Nyomtatas"));
    auto *lay = new QVBoxLayout(this);
    // Narrow margins: the print-status grid takes the whole width of the tab.
    lay->setContentsMargins(2, 4, 2, 4);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Év:"), this));
    year_ = new QLineEdit(this);
    year_->setObjectName(QStringLiteral("input_prn_year"));
    year_->setMaxLength(4);
    // year() uses toInt, so an empty field reads as year 0.
    year_->setValidator(new QIntValidator(0, 9999, year_));
    year_->setFixedWidth(60);
    top->addWidget(year_);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("Combo_prn_Month"));
    month_->addItems(billing::monthNames());
    top->addWidget(month_);
    auto *plus = new QPushButton(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("Button_PrnMarkAll"));
    plus->setToolTip(QStringLiteral("Összes nyomtatandó beállítása nyomtatásra. (X-ek beírása)"));
    plus->setFixedWidth(36);
    auto *minus = new QPushButton(QStringLiteral("--"), this);
    minus->setObjectName(QStringLiteral("Button_PrnClearAll"));
    minus->setToolTip(QStringLiteral("Összes nyomtatandó törlése. (X-ek törlése)"));
    minus->setFixedWidth(36);
    top->addWidget(plus);
    top->addWidget(minus);
    auto *note = new QLabel(
        QStringLiteral("Javító és jóváíró számláknál csak a sor jelölő X ami alapján nyomtat."),
        this);
    note->setObjectName(QStringLiteral("Label_JavJovNote"));
    top->addWidget(note);
    top->addStretch();
    auto *excel = new QPushButton(QStringLiteral("Excel export"), this);
    excel->setObjectName(QStringLiteral("Button_ExcelExport"));
    top->addWidget(excel);
    dot_ = new QLabel(this);
    dot_->setObjectName(QStringLiteral("Label_Dot"));
    dot_->setFixedSize(10, 10);
    dot_->setStyleSheet(QStringLiteral("background: #1aa31a; border-radius: 5px;"));
    dot_->hide();
    top->addWidget(dot_, 0, Qt::AlignTop);
    lay->addLayout(top);

    // The column count comes from the header list: five identifying columns, then one column per
    // counter from column 5 onwards.
    grid_ = new QTableWidget(0, int(billing::printStatusHeaders().size()), this);
    grid_->setObjectName(QStringLiteral("Grid_prn_src"));
    grid_->setHorizontalHeaderLabels(billing::printStatusHeaders());
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->verticalHeader()->hide();
    grid_->setTextElideMode(Qt::ElideNone);
    // Smaller than the window's text, so that the 29 columns fit a 1366 pixels wide screen
    // side by side.
    QFont small = grid_->font();
    // The reduction of 1.5 points is applied to both the cells and the header.
    small.setPointSizeF(small.pointSizeF() - 1.5);
    grid_->setFont(small);
    grid_->horizontalHeader()->setFont(small);
    grid_->horizontalHeader()->setMinimumSectionSize(20);
    grid_->horizontalHeader()->setDefaultSectionSize(46);
    // These widths apply only until the first refill, which resizes every column to its contents.
    grid_->setColumnWidth(0, 44);
    grid_->setColumnWidth(1, 50);
    grid_->setColumnWidth(2, 30);
    grid_->setColumnWidth(3, 130);
    grid_->setColumnWidth(4, 44);
    lay->addWidget(grid_, 1);

    status_label_ = new QLabel(this);
    status_label_->setObjectName(QStringLiteral("label_Job_Status"));
    QFont sf = status_label_->font();
    sf.setBold(true);
    status_label_->setFont(sf);
    lay->addWidget(status_label_);

    // Printing: delivery modes, printer, options.
    auto *opts = new QGridLayout;
    const QStringList codes = billing::deliveryModes();
    // Boxes fill rows of five (row k / 5, column k % 5). With the nine captions above they take
    // row 0, columns 0 to 4, and row 1, columns 0 to 3, which leaves row 1, column 4 for the
    // warning label spanning two columns.
    for (int k = 0; k < codes.size(); ++k) {
        auto *b = new QCheckBox(QString::fromUtf8(kModeBoxes[k].caption), this);
        b->setObjectName(QStringLiteral("CheckBox_Delivery_") + codes.at(k));
        b->setToolTip(QString::fromUtf8(kModeBoxes[k].tooltip));
        connect(b, &QCheckBox::toggled, this, &PrintStatusTab::deliveryBoxChanged);
        modes_ << b;
        opts->addWidget(b, k / 5, k % 5);
    }
    moreModes_ = new QLabel(this);
    moreModes_->setObjectName(QStringLiteral("Label_DeliveryNote"));
    moreModes_->setStyleSheet(QStringLiteral("color: red;"));
    opts->addWidget(moreModes_, 1, 4, 1, 2);
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("Nyomtval"));
    QStringList printers = QPrinterInfo::availablePrinterNames();
    std::sort(printers.begin(), printers.end(),
              [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
    printer_->addItems(printers);
    {
        // The setting holds a 1-based index with a default of 1, the first printer in sorted
        // order. A stored value outside the current list, for example after a printer was removed,
        // leaves the combo at its default.
        auto reg = ctx_.userSettings();
        const int pos = reg->value(QStringLiteral("CsopSzlaKesz_PrinterSelect"), 1).toInt();
        if (pos >= 1 && pos <= printer_->count()) printer_->setCurrentIndex(pos - 1);
    }
    // Stored as index + 1, matching the 1-based reading above.
    connect(printer_, &QComboBox::currentIndexChanged, this, [this](int index) {
        ctx_.userSettings()->setValue(QStringLiteral("CsopSzlaKesz_PrinterSelect"), index + 1);
    });
    opts->addWidget(new QLabel(QStringLiteral("Nyomtató:"), this), 2, 0);
    opts->addWidget(printer_, 2, 1, 1, 2);
    balance_ = option(this, "Egyenlegközlő a számlán", "CheckBox_Egyenlegkozlo", true);
    chequeBalance_ = option(this, "A csekken az egyenleg legyen, nem a számla végösszege",
                            "CheckBox_CsekkEgyenleg", true);
    cheque_ = option(this, "Csekk a számlán", "CheckBox_Csekk", true);
    preview_ = option(this, "Próba nyomtatás, nyomtatási előnézettel", "CheckBox_Proba", false);
    noIncrement_ = option(this, "Nem növeli a számlálót", "CheckBox_NemNovel", false);
    // Stays hidden until the green dot is shown and toggleNoIncrement reveals it.
    noIncrement_->hide();
    opts->addWidget(balance_, 3, 0, 1, 2);
    opts->addWidget(chequeBalance_, 3, 2, 1, 3);
    opts->addWidget(cheque_, 4, 0, 1, 2);
    opts->addWidget(preview_, 4, 2, 1, 2);
    opts->addWidget(noIncrement_, 4, 4);
    print_ = new QPushButton(QStringLiteral("Nyomtatás"), this);
    print_->setObjectName(QStringLiteral("Button_Nyomtatas"));
    print_->setToolTip(QStringLiteral("Kérlek válassz kihordási módot a nyomtatáshoz"));
    print_->setEnabled(bool(hooks_.printByDeliveryModes));
    opts->addWidget(print_, 2, 4, 1, 2);
    lay->addLayout(opts);

    // Each keystroke in the year and each month change reloads the grid, unless setPeriod is
    // running.
    connect(year_, &QLineEdit::textChanged, this, [this] { GRID_FILL_PRN_SRC(); });
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { GRID_FILL_PRN_SRC(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { toggleMark(row); });
    connect(plus, &QPushButton::clicked, this, &PrintStatusTab::markAll);
    connect(minus, &QPushButton::clicked, this, &PrintStatusTab::clearMarks);
    connect(excel, &QPushButton::clicked, this, &PrintStatusTab::EXPORT_TO_EXCEL_SZLAPRINT);
    connect(print_, &QPushButton::clicked, this, &PrintStatusTab::print);
}

int PrintStatusTab::year() const {
    return year_->text().toInt();
}
int PrintStatusTab::month() const {
    return month_->currentIndex() + 1;
}

// Takes a 1-based month. loading_ suppresses the two reloads these changes would cause, so
// setPeriod itself does not refill the grid.
void PrintStatusTab::setPeriod(int year, int month) {
    loading_ = true;
    year_->setText(QString::number(year));
    month_->setCurrentIndex(month - 1);
    loading_ = false;
}

// A failed read yields an empty PrintStatus, so only the separator and totals rows appear. Layout:
// one row per batch, a "=====" row, then the totals with "Össz.:" in the town column.
void PrintStatusTab::GRID_FILL_PRN_SRC() {
    if (loading_) return;
    const auto s = billing::printStatus(ctx_, year(), month());
    status_ = s ? *s : billing::PrintStatus();
    const int cols = grid_->columnCount();
    grid_->setRowCount(int(status_.rows.size()) + 2);
    // Counter k goes to column 5 + k. Printed is green only when it equals the invoice count (for
    // example 118 of 120 printed shows red), and errors are green only at zero.
    auto fillNumbers = [&](int r, const std::array<qint64, billing::PsCount> &n) {
        for (int k = 0; k < billing::PsCount; ++k) {
            QTableWidgetItem *item = cell(QString::number(n[size_t(k)]), true);
            if (n[size_t(k)] == 0) item->setForeground(kFaint);
            if (k == billing::PsPrinted)
                item->setBackground(n[billing::PsPrinted] == n[billing::PsInvoices] ? kGreen
                                                                                    : kRed);
            if (k == billing::PsErrors)
                item->setBackground(n[billing::PsErrors] == 0 ? kGreen : kRed);
            grid_->setItem(r, 5 + k, item);
        }
    };
    for (int r = 0; r < status_.rows.size(); ++r) {
        const PrintStatusRow &row = status_.rows.at(r);
        grid_->setItem(r, 0, cell(QString::number(row.id), true));
        grid_->setItem(r, 1, cell(QString::number(row.cityId), true));
        grid_->setItem(r, 2, cell(row.marked ? QStringLiteral("X") : QString(), false));
        grid_->setItem(r, 3, cell(row.town, false));
        grid_->setItem(r, 4, cell(row.irsz, false));
        fillNumbers(r, row.n);
    }
    // The separator and totals rows sit just below the batch rows, which is why toggleMark rejects
    // any row index at or past the row count.
    const int sep = int(status_.rows.size());
    for (int c = 0; c < cols; ++c) {
        grid_->setItem(sep, c, cell(QStringLiteral("====="), false));
        grid_->setItem(sep + 1, c, cell(QString(), false));
    }
    grid_->setItem(sep + 1, 3, cell(QStringLiteral("Össz.:"), false));
    fillNumbers(sep + 1, status_.totals);
    grid_->resizeColumnsToContents();
    status_label_->setText(status_.statusText());
    status_label_->setStyleSheet(status_.statusIsWarning() ? QStringLiteral("color: #8b0000;")
                                                           : QStringLiteral("color: #006400;"));
}

void PrintStatusTab::toggleMark(int row) {
    if (row < 0 || row >= status_.rows.size()) return; // the separator and the totals row
    PrintStatusRow &r = status_.rows[row];
    // The mark is changed in the database first; if that fails, neither status_ nor the grid
    // changes.
    if (!billing::setPrintMark(ctx_, r.id, !r.marked)) return;
    r.marked = !r.marked;
    grid_->item(row, 2)->setText(r.marked ? QStringLiteral("X") : QString());
}

// After a confirmation, marks every batch currently in status_, then reloads and selects the first
// row.
void PrintStatusTab::markAll() {
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat az összes nyomtatandó jel \"X\" beállítása?")))
        return;
    QList<qint64> ids;
    for (const PrintStatusRow &r : status_.rows)
        ids << r.id;
    billing::markForPrint(ctx_, ids);
    GRID_FILL_PRN_SRC();
    grid_->selectRow(0);
}

// Clears the marks, then unticks every delivery box with its signals blocked. A single
// deliveryBoxChanged call afterwards stores all the boxes and clears the warning, instead of one
// call per box.
void PrintStatusTab::clearMarks() {
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat az összes nyomtatandó jel \"X\" törlése?")))
        return;
    billing::clearPrintMarks(ctx_);
    for (QCheckBox *b : modes_) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    deliveryBoxChanged();
    GRID_FILL_PRN_SRC();
    grid_->selectRow(0);
}

void PrintStatusTab::EXPORT_TO_EXCEL_SZLAPRINT() {
    // The exported data is status_ as last loaded; the grid is not reloaded first.
    const QString file = gridExportFile(ctx_, QStringLiteral("szamla_nyomtatas"));
    QString error;
    // lastExport_ changes only when both writing and opening succeed.
    if (!billing::exportPrintStatus(status_, file, &error) || !open_(QUrl::fromLocalFile(file))) {
        // Nothing reached the spreadsheet program: said on the console, as before.
        std::fprintf(stderr, "Error. OpenOffice not available. %s\n", error.toUtf8().constData());
        return;
    }
    lastExport_ = file;
}

// Collects the ticked modes in deliveryModes() order, together with the period, printer and
// options as currently shown.
PrintRequest PrintStatusTab::request() const {
    PrintRequest r;
    r.year = year();
    r.month = month();
    for (int k = 0; k < modes_.size(); ++k)
        if (modes_.at(k)->isChecked()) r.modes << billing::deliveryModes().at(k);
    r.printer = printer_->currentText();
    r.balanceNotice = balance_->isChecked();
    r.chequeShowsBalance = chequeBalance_->isChecked();
    r.cheque = cheque_->isChecked();
    r.preview = preview_->isChecked();
    r.noIncrement = noIncrement_->isChecked();
    return r;
}

void PrintStatusTab::print() {
    if (!hooks_.printByDeliveryModes) return;
    hooks_.printByDeliveryModes(ctx_, this, request());
    // The reload shows the counters as they stand after the hook has printed.
    GRID_FILL_PRN_SRC();
}

// Flips the dot's visibility; on hiding, it also unticks and hides the no-increment option, so it
// cannot stay ticked unseen.
void PrintStatusTab::toggleDot() {
    dot_->setVisible(dot_->isHidden());
    if (dot_->isHidden()) {
        noIncrement_->setChecked(false);
        noIncrement_->hide();
    }
}

// With the dot shown and the option hidden, shows the option. Otherwise it unticks the option, and
// hides it only while the dot is shown.
void PrintStatusTab::toggleNoIncrement() {
    if (!dot_->isHidden() && noIncrement_->isHidden()) {
        noIncrement_->show();
        return;
    }
    noIncrement_->setChecked(false);
    if (!dot_->isHidden()) noIncrement_->hide();
}

// Writes one setting per mode code, 1 when ticked and 0 otherwise.
void PrintStatusTab::storeDeliveryBoxes() {
    auto reg = ctx_.userSettings();
    const QStringList codes = billing::deliveryModes();
    for (int k = 0; k < modes_.size(); ++k)
        reg->setValue(QStringLiteral("CsopSzlaKesz_CheckBox_Delivery_") + codes.at(k),
                      modes_.at(k)->isChecked() ? 1 : 0);
}

// Shows the red warning when more than one mode is ticked, then stores all the boxes.
void PrintStatusTab::deliveryBoxChanged() {
    int ticked = 0;
    for (QCheckBox *b : modes_)
        ticked += b->isChecked() ? 1 : 0;
    moreModes_->setText(ticked > 1 ? QStringLiteral("Egynél több bejelölve! A nyomtatás több "
                                                    "odafigyelést igényel!")
                                   : QString());
    storeDeliveryBoxes();
}

} // namespace ktv::ui
