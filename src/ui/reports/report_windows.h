#pragma once
// The filter windows of the printed lists and the menu operations that open them. Every window
// runs its list through the reports floor, shows the preview on the chosen printer and closes;
// the statistics can also be opened as a spreadsheet with a chart.
#include "reports/report_common.h"
#include "reports/tariff_lists.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;

namespace ktv::ui {

class DateField;
class MainWindow;

// Where a finished list goes: the preview on the named printer, or the spreadsheet to open.
struct ReportSinks {
    std::function<void(const print::PageJob &, const QString &printer)> preview;
    std::function<void(const QString &file)> openSheet;
    static ReportSinks desktop(QWidget *parent);
};

// Shared by the filter windows: printer drop-down, progress bar, the run and its outcome.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportSinks sinks;

protected:
    ReportWindow(Context &ctx, const QString &objectName, QWidget *parent);
    // "Nyomtató" with the installed printers, the default selected.
    QComboBox *makePrinterBox();
    QProgressBar *makeProgress();
    reports::RunInfo runInfo();
    // Previews the list (or writes and opens its spreadsheet) and closes the window; nothing
    // happens when the statement failed (its failure has been reported).
    void finish(const std::optional<reports::ReportOutput> &out, bool asSheet);

    Context &ctx_;
    QComboBox *printer_ = nullptr;
    QProgressBar *progress_ = nullptr;
};

// "Datumbe" (date range) and "WSzuro" (date range by performance or issue date).
class PeriodFilterWindow final : public ReportWindow {
    Q_OBJECT
public:
    using Run = std::function<std::optional<reports::ReportOutput>(
        const reports::RunInfo &, const QDate &from, const QDate &to, bool byIssueDate)>;
    // byDate: the "Válassz" radio group of WSzuro; sheet: the statistic also as a spreadsheet.
    PeriodFilterWindow(Context &ctx, const QString &objectName, bool byDate, bool sheet, Run run,
                       QWidget *parent = nullptr);
    DateField *from() const { return from_; }
    DateField *to() const { return to_; }
    QRadioButton *issueDate() const { return issue_; }
    // "Start" (asSheet false) and "Táblázat" (asSheet true).
    void start(bool asSheet = false);
    // Only the end date is asked, under the label `label` ("Mettől" and its label hidden).
    void onlyEndDate(const QString &label);

private:
    Run run_;
    QFormLayout *form_ = nullptr;
    DateField *from_, *to_;
    QRadioButton *issue_ = nullptr;
};

// The subscriber filter: "FaluVal" for the packages, "ESzur" with the balance frame and order;
// the balance notices and reminders add the balance cut-off date and the "Archiv" box.
class SubscriberFilterWindow final : public ReportWindow {
    Q_OBJECT
public:
    using Run = std::function<std::optional<reports::ReportOutput>(
        const reports::RunInfo &, const reports::SubscriberFilter &,
        const reports::DebtorFilter &)>;
    enum BalanceFrame { NoBalance, Debts, Dunning };
    SubscriberFilterWindow(Context &ctx, const QString &objectName, BalanceFrame balance,
                           bool sheet, Run run, QWidget *parent = nullptr);
    // The reminder of one subscriber: every filter off but the printer, cut-off and archive.
    void singleSubscriber();
    reports::SubscriberFilter filter() const;
    reports::DebtorFilter debtors() const;
    void start(bool asSheet = false);

    QList<QRadioButton *> types;
    QRadioButton *chooseTown = nullptr;
    QComboBox *town = nullptr;
    QList<QCheckBox *> states; // A, S, M, L
    QCheckBox *onlyDebtors = nullptr;
    QSpinBox *over = nullptr;
    QRadioButton *byMonths = nullptr;
    QComboBox *order = nullptr;
    DateField *cutOff = nullptr; // VMig
    QCheckBox *archive = nullptr;

private:
    Run run_;
    QStringList typeNames_;
};

// "PhoneCdr": the itemised calls of one number or of every number of a product.
class PhoneCdrWindow final : public ReportWindow {
    Q_OBJECT
public:
    explicit PhoneCdrWindow(Context &ctx, QWidget *parent = nullptr);
    // "Mehet": asks the printer (choosePrinter by default), prints every number in one job.
    void go();
    std::function<std::optional<QString>()> pickPrinter;

    DateField *start_, *end_;
    QLineEdit *number_, *productCode_;
    QRadioButton *group_;
};

void RSZLAKSZAMA(Context &ctx, QWidget *parent);
void RDIJCSOM(Context &ctx, QWidget *parent);
void RDIJLEJAR(Context &ctx, QWidget *parent);
void RDIJCSFALU(Context &ctx, QWidget *parent);
void RFOGYSTAT(Context &ctx, QWidget *parent);
void RPROGCSOM(Context &ctx, QWidget *parent);
void RUGYFDIJCSOM(Context &ctx, QWidget *parent);
void RTELLIMIT(Context &ctx, QWidget *parent);
void RTELSZLARESZLETES(Context &ctx, QWidget *parent);
void RSZOLGVAL(Context &ctx, QWidget *parent);

void registerReportOperations(MainWindow &w);

} // namespace ktv::ui
