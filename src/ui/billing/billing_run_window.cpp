/*
 * Runs group invoicing in a modal window. Towns are picked into pending batches for a year and
 * month, and the pending batches are billed with the form's dates. The same window shows the
 * finished batches, the print tab, and the correction and credit runs. The period fields drive the
 * grid refreshes and the period text through periodChanged; building_ holds those refreshes back
 * during construction and inside setPeriod, and busy_ blocks picking, running and closing while a
 * run works.
 */
#include "ui/billing/billing_run_window.h"

#include "billing/billing_batches.h"
#include "billing/mass_credit.h"
#include "billing/print_status.h"
#include "ui/billing/print_status_tab.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/core/grid_tools.h"
#include "ui/core/window_size.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &headers,
                   const QList<int> &widths) {
    QTableWidget *g = makeListGrid(parent, name, headers, widths);
    g->setTextElideMode(Qt::ElideNone); // the "=====" rows are cut, not dotted
    return g;
}

// numbers flags the right-aligned columns. A missing entry counts as false, so a short or empty
// list leaves the remaining columns left-aligned.
void setRow(QTableWidget *g, int row, const QStringList &cells, const QList<bool> &numbers = {}) {
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        if (numbers.value(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

// The "=====" and "Össz.:" rows under a list; sums by column (-1 for none).
void addTotals(QTableWidget *g, int labelColumn, const QList<qint64> &sums) {
    // Appends two rows after the data. For the pending grid, sums {-1,-1,-1,-1,subs} leaves
    // columns 0-3 blank, puts the subscriber total in column 4 and writes "Össz.:" into column 2.
    const int row = g->rowCount();
    g->setRowCount(row + 2);
    QStringList sep, total;
    for (int c = 0; c < g->columnCount(); ++c) {
        sep << QStringLiteral("=====");
        // Columns beyond the sums list count as having no sum.
        total << (sums.value(c, -1) >= 0 ? QString::number(sums.value(c)) : QString());
    }
    // The label overwrites whatever total that column had, so labelColumn should be one without a
    // sum.
    total[labelColumn] = QStringLiteral("Össz.:");
    setRow(g, row, sep);
    QList<bool> numbers;
    for (qint64 s : sums)
        numbers << (s >= 0);
    setRow(g, row + 1, total, numbers);
}

DateField *dateField(Context &ctx, QWidget *parent, const char *name) {
    auto *d = new DateField(ctx.dialogs(), parent, QLatin1String(name));
    // Every date field of the run starts at today.
    d->setDate(QDate::currentDate());
    return d;
}

} // namespace

BillingRunWindow::BillingRunWindow(Context &ctx, BillingWindowHooks hooks, QWidget *parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("CsopSzlaKesz"));
    setWindowTitle(QStringLiteral("Csoportos számlakészítés és nyomtatás"));
    setModal(true);
    // Wide enough for the town list and the print-status grid without scrolling sideways.
    resizeWithinScreen(this, 1340, 720);
    auto *lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    lay->addWidget(tabs_, 1);
    tabs_->addTab(buildBillingTab(), QStringLiteral(" Számla készítés "));
    // The hooks are handed on to the print tab, which is the only part of the window that uses
    // them.
    print_ = new PrintStatusTab(ctx_, std::move(hooks), tabs_);
    tabs_->addTab(print_, QStringLiteral(" Nyomtatás "));
    tabs_->addTab(buildCorrectionTab(), QStringLiteral("Csoportos javítás"));
    lay->addLayout(buildProgressRow());
    // Connected only after every widget exists, since the connections reach the grids, the buttons
    // and print_.
    connectControls();

    // Billing starts at the current month; the print tab at the month billed last, whose
    // invoices are the ones waiting for print. The lists are filled once, at the end.
    const QDate today = QDate::currentDate();
    // setPeriod raises building_ while it writes the fields, so the year and month signals do not
    // each trigger a reload.
    setPeriod(today.year(), today.month());
    showLastBilledOnPrintTab();
    // Cleared before the explicit fills, because every fill method returns early while building_
    // is set.
    building_ = false;
    GRID_FILL_CITIESSRC();
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESFINISH();
    SETVIDOSZAK();
}

// " Számla készítés ": the towns to bill, the pending and the finished batches, the run's form.
QWidget *BillingRunWindow::buildBillingTab() {
    auto *billing = new QWidget(tabs_);
    billing->setObjectName(QStringLiteral("Tab_SzamlaKeszites"));
    auto *bl = new QHBoxLayout(billing);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Számlázandó települések listája:"), billing));
    search_ = new QLineEdit(billing);
    search_->setObjectName(QStringLiteral("cSearchCityName"));
    search_->setPlaceholderText(QStringLiteral("Település kezdete"));
    left->addWidget(search_);
    // Widths follow the header order. The id column mirrors townIds_, which maps a double-clicked
    // row back to its town.
    towns_ = grid(billing, "Grid_CitiesSRC",
                  {QStringLiteral("id"), QStringLiteral("Település"), QStringLiteral("Irsz."),
                   QStringLiteral("Aktív"), QStringLiteral("Aktiv"), QStringLiteral("megszűnt"),
                   QStringLiteral("Szüneteltet"), QStringLiteral("Letiltott")},
                  {36, 120, 40, 45, 45, 62, 74, 60});
    left->addWidget(towns_, 1);
    bl->addLayout(left, 6);

    auto *right = new QVBoxLayout;
    auto *lists = new QHBoxLayout;
    auto *mid = new QVBoxLayout;
    mid->addWidget(new QLabel(QStringLiteral("Aktuális (számlázandó)"), billing));
    pending_ = grid(billing, "Grid_CitiesCurrent",
                    {QStringLiteral("id"), QStringLiteral("CityId"), QStringLiteral("Település"),
                     QStringLiteral("Irsz."), QStringLiteral("Előfiz.")},
                    {44, 50, 120, 44, 55});
    mid->addWidget(pending_, 1);
    lists->addLayout(mid, 4);
    auto *fin = new QVBoxLayout;
    fin->addWidget(new QLabel(QStringLiteral("Elkészült számlák:"), billing));
    finished_ =
        grid(billing, "Grid_CitiesFinish",
             {QStringLiteral("id"), QStringLiteral("Település"), QStringLiteral("Irsz."),
              QStringLiteral("Előfiz."), QStringLiteral("Szla."), QStringLiteral("Hibás szla.")},
             {44, 120, 44, 55, 50, 72});
    fin->addWidget(finished_, 1);
    lists->addLayout(fin, 5);
    right->addLayout(lists, 1);

    right->addLayout(buildRunForm(billing));
    bl->addLayout(right, 8);
    return billing;
}

// The billing period, the invoice dates, the number of months, the period text and the two
// buttons of the run.
QGridLayout *BillingRunWindow::buildRunForm(QWidget *billing) {
    auto *form = new QGridLayout;
    year_ = new QLineEdit(billing);
    year_->setObjectName(QStringLiteral("input_Year"));
    year_->setMaxLength(4);
    // The validator alone lets through 1 to 3 digit years; periodValid also demands four
    // characters and a positive value.
    year_->setValidator(new QIntValidator(0, 9999, year_));
    year_->setFixedWidth(60);
    month_ = new QComboBox(billing);
    month_->setObjectName(QStringLiteral("Combo_CurrentMonth"));
    // Index 0 is January: month() adds 1 and setPeriod subtracts 1.
    month_->addItems(billing::monthNames());
    auto *period = new QHBoxLayout;
    period->addWidget(year_);
    period->addWidget(month_);
    period->addStretch();
    form->addWidget(new QLabel(QStringLiteral("Számlázási év, hónap:"), billing), 0, 0);
    form->addLayout(period, 0, 1);
    telj_ = dateField(ctx_, billing, "VTelj");
    kelt_ = dateField(ctx_, billing, "VSzlaKelt");
    fizhat_ = dateField(ctx_, billing, "VFizHat");
    form->addWidget(new QLabel(QStringLiteral("Teljesítés:"), billing), 1, 0);
    form->addWidget(telj_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Kelt:"), billing), 2, 0);
    form->addWidget(kelt_, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Fiz.hat.:"), billing), 3, 0);
    form->addWidget(fizhat_, 3, 1);
    months_ = new QSpinBox(billing);
    months_->setObjectName(QStringLiteral("VHo"));
    // 1 to 999 months are accepted, starting at 1.
    months_->setRange(1, 999);
    months_->setValue(1);
    months_->setFixedWidth(70);
    form->addWidget(new QLabel(QStringLiteral("Hónapok száma:"), billing), 1, 2);
    form->addWidget(months_, 1, 3);
    period_ = new QLineEdit(billing);
    period_->setObjectName(QStringLiteral("Vidoszak"));
    period_->setMaxLength(40);
    period_->setToolTip(QStringLiteral("Megjegyzés 40 karakter hosszan"));
    form->addWidget(new QLabel(QStringLiteral("Időszak:"), billing), 2, 2);
    form->addWidget(period_, 2, 3);
    allTowns_ =
        namedButton(billing, QStringLiteral("Összes település..."), "Button_OsszesTelepules");
    run_ = namedButton(billing, QStringLiteral("Számlák készítése"), "Button_SzamlakKeszitese");
    QFont bold = run_->font();
    bold.setBold(true);
    run_->setFont(bold);
    form->addWidget(allTowns_, 4, 0, 1, 2);
    form->addWidget(run_, 4, 2, 1, 2);
    form->setColumnStretch(3, 1);
    return form;
}

// "Csoportos javítás": correction invoices for typed subscriber ids, credit notes for typed
// invoice numbers.
QWidget *BillingRunWindow::buildCorrectionTab() {
    auto *fix = new QWidget(tabs_);
    fix->setObjectName(QStringLiteral("Tab_CsoportosJavitas"));
    auto *fl = new QVBoxLayout(fix);
    fl->addWidget(new QLabel(QStringLiteral("Csoportos számla készítésnél: Ügyfél ID (vesszovel "
                                            "elválasztva, egybe írva. A végére nem kell vesszo!)"),
                             fix));
    fl->addWidget(new QLabel(QStringLiteral("Csoportos sztornónál vagy jóváírásnál: Számlaszámok "
                                            "(vesszovel elválasztva, egybe írva. A végére nem kell "
                                            "vesszo!)"),
                             fix));
    // One text box feeds both buttons: the correction run reads it as subscriber ids, the credit
    // run as invoice numbers.
    text_ = new QPlainTextEdit(fix);
    text_->setObjectName(QStringLiteral("TextBox"));
    fl->addWidget(text_, 1);
    auto *fb = new QHBoxLayout;
    correction_ =
        namedButton(fix, QStringLiteral("Csoportos számlák készítése ügyfél számok alaján"),
                    "Button_CsopJavSzamlak");
    credit_ =
        namedButton(fix, QStringLiteral("Csoportos jóváírások készítése számlaszámok alapján"),
                    "Button_JavCsopJovair");
    fb->addWidget(correction_);
    fb->addWidget(credit_);
    fb->addStretch();
    fl->addLayout(fb);
    return fix;
}

// The progress along the bottom: the towns of the run and the current town's subscribers.
QHBoxLayout *BillingRunWindow::buildProgressRow() {
    auto *bottom = new QHBoxLayout;
    progressText_ = new QLabel(this);
    progressText_->setObjectName(QStringLiteral("Label_Progress"));
    progressText_->setMinimumWidth(320);
    townBar_ = new QProgressBar(this);
    townBar_->setObjectName(QStringLiteral("ProgressBar_Towns"));
    // Shows finished batches out of all batches. The range stays 0..1 until a run reports, so an
    // idle bar reads 0 / 1.
    townBar_->setFormat(QStringLiteral("%v / %m település"));
    townBar_->setRange(0, 1);
    townBar_->setValue(0);
    townBar_->setMaximumWidth(220);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bottom->addWidget(progressText_);
    bottom->addWidget(townBar_);
    bottom->addWidget(bar_, 1);
    return bottom;
}

void BillingRunWindow::connectControls() {
    // Each keystroke in the search box queries the town list again.
    connect(search_, &QLineEdit::textChanged, this, [this] { GRID_FILL_CITIESSRC(); });
    // Year and month both lead to periodChanged, which reloads all three grids and the period
    // text.
    connect(year_, &QLineEdit::textChanged, this, &BillingRunWindow::periodChanged);
    connect(month_, &QComboBox::currentIndexChanged, this, &BillingRunWindow::periodChanged);
    connect(towns_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { pickTown(r); });
    connect(pending_, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { unpickBatch(r); });
    connect(allTowns_, &QPushButton::clicked, this, &BillingRunWindow::pickAllTowns);
    connect(run_, &QPushButton::clicked, this, [this] { DO_CREATEINVOICES(); });
    // The same run method, given this mode string, takes the correction branch instead of billing
    // the pending batches.
    connect(correction_, &QPushButton::clicked, this,
            [this] { DO_CREATEINVOICES(QStringLiteral("CsoportosJavitoSzamlak")); });
    connect(credit_, &QPushButton::clicked, this, &BillingRunWindow::ONCLICK_BUTTON_JAVCSOPJOVAIR);
    connect(tabs_, &QTabWidget::currentChanged, this, &BillingRunWindow::tabChanged);
    // The shortcuts belong to the window, so Alt+A and Alt+B reach the print tab from any tab.
    auto *altA = new QShortcut(QKeySequence(QStringLiteral("Alt+A")), this);
    connect(altA, &QShortcut::activated, print_, &PrintStatusTab::toggleDot);
    auto *altB = new QShortcut(QKeySequence(QStringLiteral("Alt+B")), this);
    connect(altB, &QShortcut::activated, print_, &PrintStatusTab::toggleNoIncrement);
}

void BillingRunWindow::showLastBilledOnPrintTab() {
    const QDate today = QDate::currentDate();
    // With nothing billed yet, the print tab falls back to the current month.
    const auto [year, month] =
        billing::lastBilledPeriod(ctx_).value_or(std::pair{today.year(), today.month()});
    print_->setPeriod(year, month);
}

int BillingRunWindow::year() const {
    return year_->text().toInt();
}
int BillingRunWindow::month() const {
    return month_->currentIndex() + 1;
}

bool BillingRunWindow::periodValid() const {
    // "999" fails the length test even though year() would read 999; the month index is -1 only
    // when the combo is empty.
    return year_->text().size() == 4 && year() > 0 && month_->currentIndex() >= 0;
}

void BillingRunWindow::setPeriod(int year, int month) {
    // The previous value is restored rather than cleared, so a call made while building_ is
    // already set keeps it set. The trailing periodChanged then does nothing.
    const bool was = building_;
    building_ = true;
    year_->setText(QString::number(year));
    month_->setCurrentIndex(month - 1);
    building_ = was;
    periodChanged();
}

void BillingRunWindow::periodChanged() {
    if (building_) return;
    GRID_FILL_CITIESSRC();
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESFINISH();
    SETVIDOSZAK();
}

void BillingRunWindow::SETVIDOSZAK() {
    // Only the month number goes into the text; the year does not.
    period_->setText(billing::SETVIDOSZAK(month()));
}

billing::RunParams BillingRunWindow::runParams() const {
    billing::RunParams p;
    p.performance = telj_->date();
    p.issue = kelt_->date();
    p.due = fizhat_->date();
    p.months = months_->value();
    // Cut to 40 characters, the length the form allows.
    p.periodText = period_->text().left(40);
    return p;
}

void BillingRunWindow::GRID_FILL_CITIESSRC() {
    if (building_) return;
    ctx_.dialogs().wait(QStringLiteral("Adatok beltöltése..."));
    const auto towns = billing::townsToBill(ctx_, year(), month(), search_->text());
    // The wait text is cleared right after the query, before the grid is rebuilt.
    ctx_.dialogs().wait(QString());
    towns_->setRowCount(0);
    townIds_.clear();
    // When the query fails the grid and townIds_ stay empty, so double-clicks do nothing.
    if (!towns) return;
    towns_->setRowCount(int(towns->size()));
    for (int r = 0; r < towns->size(); ++r) {
        const billing::TownToBill &t = towns->at(r);
        townIds_ << t.cityId;
        setRow(towns_, r,
               {QString::number(t.cityId), t.name, t.irsz, QString::number(t.active),
                QString::number(t.statusA), QString::number(t.statusM), QString::number(t.statusS),
                QString::number(t.statusL)},
               {true, false, false, true, true, true, true, true});
    }
}

void BillingRunWindow::GRID_FILL_CITIESSELECTED() {
    if (building_) return;
    // Unlike the finished list, no periodValid check guards this query.
    const auto rows = billing::pendingBatches(ctx_, year(), month());
    pending_->setRowCount(0);
    pendingIds_.clear();
    if (!rows) return;
    pending_->setRowCount(int(rows->size()));
    qint64 subs = 0;
    for (int r = 0; r < rows->size(); ++r) {
        const billing::BatchRow &b = rows->at(r);
        pendingIds_ << b.id;
        subs += b.subscribers;
        setRow(pending_, r,
               {QString::number(b.id), QString::number(b.cityId), b.town, b.irsz,
                QString::number(b.subscribers)},
               {true, true, false, false, true});
    }
    // Only the subscriber column has a sum; the total rows never enter pendingIds_.
    addTotals(pending_, 2, {-1, -1, -1, -1, subs});
    pending_->resizeColumnsToContents();
}

void BillingRunWindow::GRID_FILL_CITIESFINISH() {
    if (building_) return;
    finished_->setRowCount(0);
    // An incomplete year leaves the finished list empty without a query.
    if (!periodValid()) return;
    const auto rows = billing::finishedBatches(ctx_, year(), month());
    if (!rows) return;
    finished_->setRowCount(int(rows->size()));
    qint64 subs = 0, invoices = 0, errors = 0;
    for (int r = 0; r < rows->size(); ++r) {
        const billing::BatchRow &b = rows->at(r);
        subs += b.subscribers;
        invoices += b.invoices;
        errors += b.errors;
        setRow(finished_, r,
               {QString::number(b.id), b.town, b.irsz, QString::number(b.subscribers),
                QString::number(b.invoices), QString::number(b.errors)},
               {true, false, false, true, true, true});
        // Every cell exists because setRow filled each column, so a batch with errors is tinted
        // across the whole row.
        if (b.errors != 0)
            for (int c = 0; c < finished_->columnCount(); ++c)
                finished_->item(r, c)->setBackground(QColor(255, 190, 190));
    }
    addTotals(finished_, 1, {-1, -1, -1, subs, invoices, errors});
    finished_->resizeColumnsToContents();
}

void BillingRunWindow::pickTown(int row) {
    // Ignored during a run and for rows outside the loaded towns.
    if (busy_ || row < 0 || row >= townIds_.size()) return;
    const billing::PickOutcome r = billing::pickTown(ctx_, townIds_.at(row), year(), month());
    if (r == billing::PickOutcome::Failed)
        ctx_.dialogs().stop(QStringLiteral("A település nem vehető fel a számlázandók közé."));
    // Both lists are reloaded whatever the outcome.
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESSRC();
}

void BillingRunWindow::unpickBatch(int row) {
    if (busy_ || row < 0 || row >= pendingIds_.size()) return; // the "=====" and "Össz.:" rows
    const billing::UnpickOutcome r =
        billing::unpickBatch(ctx_, pendingIds_.at(row), billing::RunOptions().leaseSeconds);
    // A deleted batch is silent; any other outcome shows its own message.
    if (r != billing::UnpickOutcome::Deleted) ctx_.dialogs().message(billing::unpickMessage(r));
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESSRC();
}

void BillingRunWindow::pickAllTowns() {
    if (busy_ || !ctx_.dialogs().ask(QStringLiteral("Az összes településnek szeretnél számlázni?"),
                                     QStringLiteral("Kérdés")))
        return;
    // A negative count means the picking failed.
    if (billing::pickAllTowns(ctx_, year(), month(), search_->text()) < 0)
        ctx_.dialogs().stop(QStringLiteral("A települések nem vehetők fel a számlázandók közé."));
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESSRC();
}

void BillingRunWindow::setBusy(bool busy) {
    busy_ = busy;
    // Only the buttons are disabled; the double-click handlers check busy_ themselves.
    for (QPushButton *b : {allTowns_, run_, correction_, credit_})
        b->setEnabled(!busy);
    if (busy) { // a new run starts from zero; a finished one keeps its bars
        progressText_->clear();
        townBar_->setValue(0);
        bar_->setValue(0);
    }
}

void BillingRunWindow::showProgress(const billing::RunProgress &p) {
    // The row of the batch being run is selected, as its wait text names it.
    const qsizetype row = pendingIds_.indexOf(p.batchId);
    if (row >= 0) pending_->selectRow(int(row));
    const QString text = QStringLiteral("Település: ") + p.town + QStringLiteral(" (") +
                         QString::number(p.townSubscribers) + QLatin1Char(')');
    progressText_->setText(text);
    townBar_->setRange(0, std::max(1, p.batches));
    // Example: batch 3 of 5 with 40 of 80 done shows 2 / 5 and 50%. Once done equals total, the
    // current batch counts and the bar shows 3 / 5.
    townBar_->setValue(p.total > 0 && p.done == p.total ? p.batch : p.batch - 1);
    // The product is taken in 64 bits so large counts do not overflow; with a total of 0 the bar
    // shows 0.
    bar_->setValue(p.total > 0 ? int(qint64(p.done) * 100 / p.total) : 0);
    // Repaint between two groups; the window takes no input while the run works.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BillingRunWindow::DO_CREATEINVOICES(const QString &mode) {
    // Invalid date fields stop the run before any question is asked.
    if (busy_ || !checkDateFields(this)) return;
    billing::RunOptions o;
    o.progress = [this](const billing::RunProgress &p) { showProgress(p); };
    if (mode == QLatin1String("CsoportosJavitoSzamlak")) {
        if (!ctx_.dialogs().ask(QStringLiteral("Figyelem! Csak az AKTÍV ügyfeleknek készül "
                                               "számla! Ha olyan ügyfél számot adtál meg ami nem "
                                               "létezik vagy nem AKTÍV a státusza, akkor nem "
                                               "készül számla."),
                                QStringLiteral("Indulhat a számlák készítése?")))
            return;
        setBusy(true);
        ctx_.dialogs().wait(QStringLiteral("Csoportos javító számlák készítése..."));
        const billing::CorrectionResult r = billing::runCorrectionInvoices(
            ctx_, text_->toPlainText(), runParams(), QDate::currentDate(), o);
        ctx_.dialogs().wait(QString());
        setBusy(false);
        // lastCount_ keeps the invoice count of the latest run, whichever kind it was.
        lastCount_ = r.invoices;
        // periodChanged reloads all three grids and the period text in one call.
        periodChanged();
        showLastBilledOnPrintTab();
        if (!r.ok)
            ctx_.dialogs().stop(QStringLiteral("A javító számlák készítése megszakadt: ") +
                                r.error);
        else if (r.failures > 0)
            ctx_.dialogs().message(QString::number(r.failures) +
                                   QStringLiteral(" előfizetőnek nem készült számla (lásd az "
                                                  "eseménynaplót)."));
        // The count message follows in every case, after any stop or failure note.
        ctx_.dialogs().message(billing::doneMessage(r.invoices));
        return;
    }
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat a számlák készítése?"),
                            QStringLiteral("Kérdés:")))
        return;
    setBusy(true);
    // Bills the pending batches as they were last loaded into the grid; the grid is not reloaded
    // first.
    const billing::RunResult r = billing::runTownBatches(ctx_, pendingIds_, runParams(), o);
    setBusy(false);
    lastCount_ = r.invoices;
    GRID_FILL_CITIESSRC();
    GRID_FILL_CITIESSELECTED();
    GRID_FILL_CITIESFINISH();
    showLastBilledOnPrintTab();
    const QStringList notes = r.notes();
    if (!notes.isEmpty()) ctx_.dialogs().message(notes.join(QStringLiteral("\n\n")));
    ctx_.dialogs().message(billing::doneMessage(r.invoices));
}

void BillingRunWindow::ONCLICK_BUTTON_JAVCSOPJOVAIR() {
    if (busy_ || !ctx_.dialogs().ask(QStringLiteral("Indulhat a jóváíró számlák készítése?")))
        return;
    setBusy(true);
    const billing::MassCreditResult r =
        billing::massCredit(ctx_, text_->toPlainText(), QDate::currentDate(), [this](int percent) {
            bar_->setValue(percent);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    setBusy(false);
    lastCount_ = r.made;
    // After a failure the print list is not reloaded.
    if (!r.ok) {
        ctx_.dialogs().stop(r.error);
        return;
    }
    // Reloaded so that the new credit notes show up for printing.
    print_->GRID_FILL_PRN_SRC();
    if (r.failed.isEmpty())
        ctx_.dialogs().message(billing::massCreditMessage(r));
    else
        ctx_.dialogs().stop(billing::massCreditMessage(r), QStringLiteral("Hiba"));
}

void BillingRunWindow::tabChanged(int index) {
    // Only a switch to the print tab reloads it, and not during construction.
    if (building_ || tabs_->widget(index) != print_) return;
    ctx_.dialogs().wait(QStringLiteral("Nyomtatásra váró települések beltöltése..."));
    print_->GRID_FILL_PRN_SRC();
    ctx_.dialogs().wait(QString());
    if (auto *g = print_->findChild<QTableWidget *>(QStringLiteral("Grid_prn_src")))
        g->selectRow(0);
}

void BillingRunWindow::done(int result) {
    if (busy_) return; // the run is not left half-way from the window
    // The print list is reloaded first so the unprinted warning reflects the latest runs; the
    // window closes after the warning in any case.
    print_->GRID_FILL_PRN_SRC();
    const QString warning = billing::unprintedWarning(print_->status());
    if (!warning.isEmpty()) ctx_.dialogs().message(warning, QStringLiteral("Figyelem!!!"));
    QDialog::done(result);
}

bool CSOPSZLAKESZ(Context &ctx, QWidget *parent, const std::function<void(int)> &showOnDesk,
                  const BillingWindowHooks &hooks) {
    // A failed check stops here. Missing rates send the desk to filter 15 without opening the
    // window. New subscribers bring a question: yes sends the desk to filter 16, no opens the
    // window.
    const billing::OpeningCheck c = billing::billingOpeningCheck(ctx);
    if (c.failed) {
        ctx.dialogs().stop(QStringLiteral("Az előfizetők ellenőrzése nem sikerült."));
        return false;
    }
    if (c.missingRates) {
        ctx.dialogs().message(billing::missingRatesMessage());
        if (showOnDesk) showOnDesk(15); // "Díjtétel nélküliek"
        return false;
    }
    if (c.newSubscribers > 0 &&
        ctx.dialogs().ask(billing::newSubscribersQuestion(c.newSubscribers))) {
        if (showOnDesk) showOnDesk(16); // "Új (még nem aktív)"
        return false;
    }
    // The window lives on the stack and exec blocks until it closes; true means the window was
    // shown.
    BillingRunWindow w(ctx, hooks, parent);
    w.exec();
    return true;
}

} // namespace ktv::ui
