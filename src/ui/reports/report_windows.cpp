/*
 * Implements the common report window and its variants, and registers every report operation with
 * the main window. ReportWindow holds the context, an optional printer combo, an optional progress
 * bar and the output sinks. Each variant builds its controls; on start it checks the dates, calls
 * its report callback with runInfo(), which forwards progress percentages to the bar, and hands
 * the result to finish(). finish() writes a spreadsheet or previews on the selected printer, then
 * closes the dialog. The sinks are public function objects set to desktop behaviour in the
 * constructor, so they can be replaced after construction. Operations without a filter window ask
 * a question, pick a printer and preview directly.
 */
#include "ui/reports/report_windows.h"

#include "billing/billing_batches.h"
#include "reports/phone_lists.h"
#include "reports/stat_xlsx.h"
#include "reports/statistics.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/core/list_pickers.h"
#include "ui/core/main_window.h"
#include "ui/print/print_preview.h"
#include "ui/reports/association_windows.h"
#include "ui/reports/invoice_list_windows.h"
#include "ui/reports/payment_report_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

const QString kNoChoice = QStringLiteral("Nem történt választás");

} // namespace

ReportSinks ReportSinks::desktop(QWidget *parent) {
    ReportSinks s;
    // The preview sink captures the parent pointer, so it may be called only while that widget
    // exists.
    s.preview = [parent](const print::PageJob &job, const QString &printer) {
        previewJob(job, printer, parent);
    };
    // openSheet hands the file to the desktop's default application for its type.
    s.openSheet = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    return s;
}

ReportWindow::ReportWindow(Context &ctx, const QString &objectName, QWidget *parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Szűrőfeltétel megadása"));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    setPalette(pal);
    // autoFillBackground is needed for the palette's window colour to be painted on the dialog.
    setAutoFillBackground(true);
    // Every variant starts with the desktop sinks. finish() checks each sink before calling it, so
    // clearing one turns that output off.
    sinks = ReportSinks::desktop(this);
}

QComboBox *ReportWindow::makePrinterBox() {
    // Each call creates a new combo and overwrites printer_, and finish() reads the one made last,
    // so a window calls this once.
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("Nyomtval"));
    const PrinterList printers = NYOMTATOVAL();
    printer_->addItems(printers.names);
    // Without a default printer the combo keeps its first entry. On a machine without printers it
    // is empty and yields an empty name, which makePrinter turns into PDF output.
    if (printers.defaultIndex >= 0) printer_->setCurrentIndex(printers.defaultIndex);
    return printer_;
}

QProgressBar *ReportWindow::makeProgress() {
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    return progress_;
}

reports::RunInfo ReportWindow::runInfo() {
    return reports::runInfo(ctx_, [this](int pct) {
        // The null check covers windows that never built a progress bar.
        if (progress_) progress_->setValue(pct);
    });
}

void ReportWindow::finish(const std::optional<reports::ReportOutput> &out, bool asSheet) {
    // An empty optional ends here: nothing is shown and the window stays open.
    if (!out) return;
    if (progress_) progress_->setValue(100);
    if (asSheet) {
        // The sheet is written to the temp folder under the job name, so a job named X becomes
        // X.xlsx there and replaces an earlier file of that name.
        const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(out->job.name() + QStringLiteral(".xlsx"));
        QString err;
        // On a write error the message is shown and the function returns before accept(), so the
        // window stays open.
        if (!reports::writeStatXlsx(out->sheet, file, &err)) {
            ctx_.dialogs().message(err);
            return;
        }
        if (sinks.openSheet) sinks.openSheet(file);
    } else if (sinks.preview) {
        // A window without a printer combo passes an empty name, which makePrinter treats as the
        // default printer.
        sinks.preview(out->job, printer_ ? printer_->currentText() : QString());
    }
    // The dialog is accepted after either output, even when the matching sink is empty.
    accept();
}

// Datumbe / WSzuro -------------------------------------------------------------------------

PeriodFilterWindow::PeriodFilterWindow(Context &ctx, const QString &objectName, bool byDate,
                                       bool sheet, Run run, QWidget *parent)
    : ReportWindow(ctx, objectName, parent), run_(std::move(run)) {
    auto *lay = new QVBoxLayout(this);
    // Only windows that ask for it get the performance/issue radio pair. Otherwise issue_ is not
    // created here, and start() tests it before use.
    if (byDate) {
        auto *box = new QGroupBox(QStringLiteral("Válassz"), this);
        auto *perf = new QRadioButton(QStringLiteral("Teljesítés kelte"), box);
        perf->setChecked(true);
        issue_ = new QRadioButton(QStringLiteral("Számla kelte"), box);
        issue_->setObjectName(QStringLiteral("SzamlaKelte"));
        auto *bl = new QVBoxLayout(box);
        bl->addWidget(perf);
        bl->addWidget(issue_);
        lay->addWidget(box);
    }
    from_ = new DateField(ctx.dialogs(), this, QStringLiteral("VMtol"));
    to_ = new DateField(ctx.dialogs(), this, QStringLiteral("VMig"));
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    // The form layout is kept as a member because onlyEndDate later hides and relabels its rows.
    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("Mettől"), from_);
    form_->addRow(QStringLiteral("Meddig"), to_);
    form_->addRow(QStringLiteral("Nyomtató"), makePrinterBox());
    lay->addLayout(form_);
    lay->addWidget(makeProgress());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *startButton = namedButton(this, QStringLiteral("Start"), "ButtonStart");
    buttons->addWidget(startButton);
    connect(startButton, &QPushButton::clicked, this, [this] { start(false); });
    // The spreadsheet button exists only when sheet is true; without it, start(true) is never
    // connected.
    if (sheet) {
        auto *sheetButton = namedButton(this, QStringLiteral("Táblázat"), "ButtonTablazat");
        sheetButton->setToolTip(QStringLiteral("A lista táblázatként, diagrammal"));
        buttons->addWidget(sheetButton);
        connect(sheetButton, &QPushButton::clicked, this, [this] { start(true); });
    }
    auto *cancel = namedButton(this, QStringLiteral("Mégsem"), "ButtonMegsem");
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(buttons);
}

void PeriodFilterWindow::start(bool asSheet) {
    if (!checkDateFields(this)) return;
    // Without the radio pair the flag is always false, which the callbacks map to a
    // performance-date period.
    finish(run_(runInfo(), from_->date(), to_->date(), issue_ && issue_->isChecked()), asSheet);
}

void PeriodFilterWindow::onlyEndDate(const QString &label) {
    // Hiding the row hides both the start field and its label; the field still holds today's date,
    // and the callback receives it.
    form_->setRowVisible(from_, false);
    // The label is looked up from the form rather than stored, and the cast skips a label widget
    // that is not a QLabel.
    if (auto *l = qobject_cast<QLabel *>(form_->labelForField(to_))) l->setText(label);
}

// FaluVal / ESzur --------------------------------------------------------------------------

SubscriberFilterWindow::SubscriberFilterWindow(Context &ctx, const QString &objectName,
                                               BalanceFrame balance, bool sheet, Run run,
                                               QWidget *parent)
    : ReportWindow(ctx, objectName, parent), run_(std::move(run)), typeNames_(ctx.st.TIPUSTOMB) {
    auto *lay = new QVBoxLayout(this);
    auto *typeBox = new QGroupBox(QStringLiteral("Válassz"), this);
    typeBox->setObjectName(QStringLiteral("Radio1"));
    auto *tl = new QVBoxLayout(typeBox);
    for (const QString &t : typeNames_) {
        auto *r = new QRadioButton(t, typeBox);
        tl->addWidget(r);
        types << r;
    }
    // The first type is checked by default. filter() skips index 0, so that entry leaves the type
    // unrestricted.
    if (!types.isEmpty()) types.first()->setChecked(true);
    lay->addWidget(typeBox);

    auto *townBox = new QGroupBox(QStringLiteral("Válassz települést"), this);
    auto *all = new QRadioButton(QStringLiteral("Minden település"), townBox);
    all->setChecked(true);
    chooseTown = new QRadioButton(QStringLiteral("Választok"), townBox);
    town = new QComboBox(townBox);
    town->setObjectName(QStringLiteral("Faluval"));
    // The combo is editable, so currentText can be a typed town that is not in the list.
    town->setEditable(true);
    town->addItems(billing::FALUGYUJT(ctx));
    town->setEnabled(false);
    connect(chooseTown, &QRadioButton::toggled, town, &QWidget::setEnabled);
    auto *twl = new QHBoxLayout(townBox);
    twl->addWidget(all);
    twl->addWidget(chooseTown);
    twl->addWidget(town);
    lay->addWidget(townBox);

    auto *stateBox = new QGroupBox(QStringLiteral("Ügyfél"), this);
    auto *sl = new QHBoxLayout(stateBox);
    const char *stateNames[] = {"Aktív", "Szüneteltet", "Törölt", "Letiltott"};
    for (int i = 0; i < 4; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(stateNames[i]), stateBox);
        // The first three states start ticked and Letiltott does not. This order must match the
        // codes in filter().
        c->setChecked(i < 3);
        sl->addWidget(c);
        states << c;
    }
    lay->addWidget(stateBox);

    // Only Debts and Dunning get the balance controls and the order combo. With NoBalance,
    // onlyDebtors, over, byMonths and order are not created here, and debtors() returns defaults.
    if (balance != NoBalance) {
        auto *balanceBox = new QGroupBox(QStringLiteral("Egyenleg"), this);
        auto *bl = new QHBoxLayout(balanceBox);
        onlyDebtors = new QCheckBox(QStringLiteral("Csak hátralékos"), balanceBox);
        over = new QSpinBox(balanceBox);
        over->setObjectName(QStringLiteral("VTartFt"));
        // The debt limit is entered as a non-negative number, in forints or months depending on
        // the radio below.
        over->setRange(0, 99999999);
        over->setToolTip(QStringLiteral("A tartozás összgét pozitv számként kell megadni"));
        auto *ft = new QRadioButton(QStringLiteral("Ft"), balanceBox);
        ft->setChecked(true);
        byMonths = new QRadioButton(QStringLiteral("Hónap"), balanceBox);
        byMonths->setObjectName(QStringLiteral("Radio2"));
        bl->addWidget(onlyDebtors);
        bl->addWidget(new QLabel(QStringLiteral("Tartozás nagyobb mint:"), balanceBox));
        bl->addWidget(over);
        bl->addWidget(ft);
        bl->addWidget(byMonths);
        lay->addWidget(balanceBox);
        order = new QComboBox(this);
        order->addItems({QStringLiteral("Név"), QStringLiteral("Cím")});
        auto *ol = new QFormLayout;
        // Dunning adds an archive box to the client-state frame and a cut-off date above the order
        // row.
        if (balance == Dunning) {
            archive = new QCheckBox(QStringLiteral("Archiv"), stateBox);
            archive->setObjectName(QStringLiteral("Archiv"));
            sl->addWidget(archive);
            cutOff = new DateField(ctx.dialogs(), this, QStringLiteral("VMig"));
            cutOff->setDate(QDate::currentDate());
            ol->addRow(QStringLiteral("Meddig vegyem figyelembe a dátumot ?"), cutOff);
        }
        ol->addRow(QStringLiteral("Sorrend:"), order);
        lay->addLayout(ol);
    }
    auto *pl = new QFormLayout;
    pl->addRow(QStringLiteral("Nyomtató"), makePrinterBox());
    lay->addLayout(pl);
    lay->addWidget(makeProgress());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *startButton = namedButton(this, QStringLiteral("START"), "ButtonStart");
    buttons->addWidget(startButton);
    connect(startButton, &QPushButton::clicked, this, [this] { start(false); });
    if (sheet) {
        auto *sheetButton = namedButton(this, QStringLiteral("Táblázat"), "ButtonTablazat");
        buttons->addWidget(sheetButton);
        connect(sheetButton, &QPushButton::clicked, this, [this] { start(true); });
    }
    auto *cancel = namedButton(this, QStringLiteral("MÉGSEM"), "ButtonMegsem");
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(buttons);
}

reports::SubscriberFilter SubscriberFilterWindow::filter() const {
    reports::SubscriberFilter f;
    // The loop starts at 1, so with the first radio checked f.type keeps its default. For example,
    // with types {X, Y, Z} and Y checked, f.type becomes Y.
    for (int i = 1; i < types.size(); ++i)
        if (types.at(i)->isChecked()) f.type = typeNames_.at(i);
    if (chooseTown->isChecked()) f.town = town->currentText();
    // The list is cleared first, so the filter holds exactly the ticked states; with none ticked
    // it is empty.
    f.states.clear();
    // The codes pair by position with the check boxes: Aktív gives A, Szüneteltet S, Törölt M and
    // Letiltott L.
    const char *codes[] = {"A", "S", "M", "L"};
    for (int i = 0; i < 4; ++i)
        if (states.at(i)->isChecked()) f.states << QLatin1String(codes[i]);
    return f;
}

reports::DebtorFilter SubscriberFilterWindow::debtors() const {
    reports::DebtorFilter d;
    // onlyDebtors exists only with a balance frame, so its absence means default debtor settings.
    if (!onlyDebtors) return d;
    d.onlyDebtors = onlyDebtors->isChecked();
    d.over = over->value();
    d.byMonths = byMonths->isChecked();
    // Index 1 is "Cím", so this selects address order; index 0, "Név", keeps name order.
    d.orderByAddress = order->currentIndex() == 1;
    return d;
}

void SubscriberFilterWindow::singleSubscriber() {
    // Disables the order combo, the type and town frames, each state box and the balance frame
    // through their parents. order and onlyDebtors can be null without a balance frame, so nulls
    // are skipped below.
    QList<QWidget *> off{order};
    if (!types.isEmpty()) off << types.first()->parentWidget();
    off << chooseTown->parentWidget();
    for (QCheckBox *c : states)
        off << c;
    if (onlyDebtors) off << onlyDebtors->parentWidget();
    for (QWidget *w : off)
        if (w) w->setEnabled(false);
}

void SubscriberFilterWindow::start(bool asSheet) {
    if (!checkDateFields(this)) return;
    finish(run_(runInfo(), filter(), debtors()), asSheet);
}

// PhoneCdr ---------------------------------------------------------------------------------

PhoneCdrWindow::PhoneCdrWindow(Context &ctx, QWidget *parent)
    : ReportWindow(ctx, QStringLiteral("PhoneCdr"), parent) {
    setWindowTitle(QString());
    start_ = new DateField(ctx.dialogs(), this, QStringLiteral("start"));
    end_ = new DateField(ctx.dialogs(), this, QStringLiteral("end"));
    start_->setDate(QDate::currentDate());
    end_->setDate(QDate::currentDate());
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("telszam"));
    productCode_ = new QLineEdit(this);
    productCode_->setObjectName(QStringLiteral("csopkod"));
    auto *single = new QRadioButton(QStringLiteral("Egyedi számra"), this);
    single->setChecked(true);
    group_ = new QRadioButton(QStringLiteral("Csoportos(274)"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Időszak kezdete"), start_);
    form->addRow(QStringLiteral("Időszak vége"), end_);
    form->addRow(QStringLiteral("Telefonszám"), number_);
    form->addRow(single, group_);
    form->addRow(QStringLiteral("Csop. termékkód"), productCode_);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(makeProgress());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *goButton = namedButton(this, QStringLiteral("Mehet"), "ButtonMehet");
    auto *quit = namedButton(this, QStringLiteral("Kilép"), "ButtonKilep");
    buttons->addWidget(goButton);
    buttons->addWidget(quit);
    lay->addLayout(buttons);
    // The printer choice is a replaceable function object, set here to the system printer picker;
    // go() calls it before anything else runs.
    pickPrinter = [this] { return choosePrinter(this); };
    connect(goButton, &QPushButton::clicked, this, &PhoneCdrWindow::go);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void PhoneCdrWindow::go() {
    if (!checkDateFields(this)) return;
    // nullopt means the choice was cancelled and nothing runs. An empty name from a machine
    // without printers still goes on to PDF.
    const std::optional<QString> printer = pickPrinter();
    if (!printer) return;
    QStringList numbers;
    if (group_->isChecked()) {
        // Group mode fetches the numbers for the trimmed product code; an empty optional from that
        // lookup stops here with no further message.
        const auto got = reports::F_CSOPORTOSPHONECDR(ctx_, productCode_->text().trimmed());
        if (!got) return;
        numbers = *got;
    } else {
        // Single mode passes the one trimmed number, even when it is empty.
        numbers << number_->text().trimmed();
    }
    const auto out =
        reports::RTELSZLARESZLETES(ctx_, runInfo(), numbers, start_->date(), end_->date());
    if (!out) return;
    // Unlike finish(), this does not accept the dialog, so the window stays open after the
    // preview.
    if (sinks.preview) sinks.preview(out->job, *printer);
}

// The operations ---------------------------------------------------------------------------

namespace {

using reports::RunInfo;

void periodList(Context &ctx, QWidget *parent, const QString &name, bool byDate, bool sheet,
                PeriodFilterWindow::Run run) {
    // The window lives on the stack for the modal exec, so the callback's captured references only
    // need to last until it returns.
    PeriodFilterWindow w(ctx, name, byDate, sheet, std::move(run), parent);
    w.exec();
}

// The printer chosen in the system's printer dialog after a yes to the start question.
std::optional<QString> askAndPickPrinter(Context &ctx, QWidget *parent, const QString &question) {
    // A no to the question returns nullopt, the same as cancelling the printer choice, so callers
    // treat both as an abort.
    if (!ctx.dialogs().ask(question, QStringLiteral("?"))) return std::nullopt;
    return choosePrinter(parent);
}

} // namespace

void RSZLAKSZAMA(Context &ctx, QWidget *parent) {
    periodList(ctx, parent, QStringLiteral("Datumbe"), false, true,
               [&ctx](const RunInfo &run, const QDate &from, const QDate &to, bool) {
                   return reports::RSZLAKSZAMA(ctx, run, from, to);
               });
}

void RDIJCSOM(Context &ctx, QWidget *parent) {
    periodList(ctx, parent, QStringLiteral("Datumbe"), false, true,
               [&ctx](const RunInfo &run, const QDate &from, const QDate &to, bool) {
                   return reports::RDIJCSOM(ctx, run, from, to);
               });
}

void RDIJLEJAR(Context &ctx, QWidget *parent) {
    periodList(ctx, parent, QStringLiteral("Datumbe"), false, false,
               [&ctx](const RunInfo &run, const QDate &from, const QDate &to, bool) {
                   return reports::RDIJLEJAR(ctx, run, from, to);
               });
}

void RDIJCSFALU(Context &ctx, QWidget *parent) {
    const QStringList picked = FTOMBVAL(ctx, ctx.st.CIKKCSOP, parent);
    // An empty pick shows the no-choice message and opens no window.
    if (picked.isEmpty()) {
        ctx.dialogs().message(kNoChoice);
        return;
    }
    QList<int> groups;
    for (const QString &g : picked)
        groups << int(ctx.st.CIKKCSOP.indexOf(g)) + 1;
    periodList(ctx, parent, QStringLiteral("Datumbe"), false, true,
               [&ctx, groups](const RunInfo &run, const QDate &from, const QDate &to, bool) {
                   return reports::RDIJCSFALU(ctx, run, groups, from, to);
               });
}

void RFOGYSTAT(Context &ctx, QWidget *parent) {
    periodList(ctx, parent, QStringLiteral("WSzuro"), true, true,
               [&ctx](const RunInfo &run, const QDate &from, const QDate &to, bool issue) {
                   return reports::RFOGYSTAT(
                       ctx, run, issue ? reports::PeriodBy::Issue : reports::PeriodBy::Performance,
                       from, to);
               });
}

void RPROGCSOM(Context &ctx, QWidget *parent) {
    // NoBalance with a spreadsheet button: only the type, town and state frames are shown.
    SubscriberFilterWindow w(
        ctx, QStringLiteral("FaluVal"), SubscriberFilterWindow::NoBalance, true,
        [&ctx](const RunInfo &run, const reports::SubscriberFilter &f,
               const reports::DebtorFilter &) { return reports::RPROGCSOM(ctx, run, f); },
        parent);
    w.exec();
}

void RUGYFDIJCSOM(Context &ctx, QWidget *parent) {
    // Debts adds the balance frame and the order choice; no spreadsheet button.
    SubscriberFilterWindow w(
        ctx, QStringLiteral("ESzur"), SubscriberFilterWindow::Debts, false,
        [&ctx](const RunInfo &run, const reports::SubscriberFilter &f,
               const reports::DebtorFilter &d) { return reports::RUGYFDIJCSOM(ctx, run, f, d); },
        parent);
    w.exec();
}

void RTELLIMIT(Context &ctx, QWidget *parent) {
    const auto printer =
        askAndPickPrinter(ctx, parent, QStringLiteral("Telefon limit túllépés riport indulhat ?"));
    if (!printer) return;
    // This runInfo has no progress callback, since no window with a bar is open.
    const auto out = reports::RTELLIMIT(ctx, reports::runInfo(ctx));
    // Previews directly; nothing is shown when the report returns an empty optional.
    if (out) previewJob(out->job, *printer, parent);
}

void RTELSZLARESZLETES(Context &ctx, QWidget *parent) {
    PhoneCdrWindow w(ctx, parent);
    w.exec();
}

void RSZOLGVAL(Context &ctx, QWidget *parent) {
    const auto names = reports::CIKKGYUJT(ctx);
    // An empty optional from CIKKGYUJT ends the operation silently.
    if (!names) return;
    const QStringList picked = FTOMBVAL(ctx, *names, parent);
    if (picked.isEmpty()) {
        ctx.dialogs().message(kNoChoice);
        return;
    }
    const auto printer = askAndPickPrinter(
        ctx, parent, QStringLiteral("Adott szolgáltatást kik vesznek igénybe listája indulhat ?"));
    if (!printer) return;
    const auto out = reports::RSZOLGVAL(ctx, reports::runInfo(ctx), picked);
    if (out) previewJob(out->job, *printer, parent);
}

void registerReportOperations(MainWindow &w) {
    // Each name is the key the main window dispatches on, paired with the function that opens that
    // report.
    const std::pair<const char *, void (*)(Context &, QWidget *)> ops[] = {
        {"RSZLAKSZAMA", RSZLAKSZAMA},
        {"RDIJCSOM", RDIJCSOM},
        {"RDIJLEJAR", RDIJLEJAR},
        {"RDIJCSFALU", RDIJCSFALU},
        {"RFOGYSTAT", RFOGYSTAT},
        {"RPROGCSOM", RPROGCSOM},
        {"RUGYFDIJCSOM", RUGYFDIJCSOM},
        {"RTELLIMIT", RTELLIMIT},
        {"RTELSZLARESZLETES", RTELSZLARESZLETES},
        {"RSZOLGVAL", RSZOLGVAL},
        {"RBEFIZNEW", RBEFIZNEW},
        {"RSZLALISTA", RSZLALISTA},
        {"RSZLANONYOMTATVA", RSZLANONYOMTATVA},
        {"RNINCSSZLA", RNINCSSZLA},
        {"RDIJCSFALU1", RDIJCSFALU1},
        {"REP_POSTAIFELADOJEGYZEK", REP_POSTAIFELADOJEGYZEK}};
    for (const auto &[name, op] : ops)
        w.registerOperation(QLatin1String(name), [&w, op] { op(w.context(), &w); });
}

} // namespace ktv::ui
