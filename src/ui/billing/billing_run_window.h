#pragma once
// CsopSzlaKesz: "Csoportos számlakészítés és nyomtatás". Tab " Számla készítés " picks the
// towns of a billing month and runs the billing (DO_CREATEINVOICES); tab " Nyomtatás " shows
// the processed batches for printing; tab "Csoportos javítás" makes correction invoices and
// credit notes for typed lists.
#include "billing/billing_run.h"
#include "core/context.h"
#include "ui/billing/billing_window_hooks.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace ktv::ui {

class DateField;

class PrintStatusTab;

class BillingRunWindow final : public QDialog {
    Q_OBJECT
public:
    BillingRunWindow(Context &ctx, BillingWindowHooks hooks = defaultBillingWindowHooks(),
                     QWidget *parent = nullptr);

    // The three town grids.
    void GRID_FILL_CITIESSRC();
    void GRID_FILL_CITIESSELECTED();
    void GRID_FILL_CITIESFINISH();
    // Presets the period text to the chosen month's name.
    void SETVIDOSZAK();
    // No mode: the billing run over the pending batches; "CsoportosJavitoSzamlak": the
    // correction invoices of the typed subscriber ids.
    void DO_CREATEINVOICES(const QString &mode = {});
    void ONCLICK_BUTTON_JAVCSOPJOVAIR();

    // Double-clicks: a town of the list (0-based row) becomes a pending batch; a pending
    // batch is given back.
    void pickTown(int row);
    void unpickBatch(int row);
    // "Összes település..."
    void pickAllTowns();

    void setPeriod(int year, int month);
    billing::RunParams runParams() const;
    PrintStatusTab *printTab() const { return print_; }
    // Invoices made by the last run of any kind.
    qint64 lastCount() const { return lastCount_; }

protected:
    void done(int result) override;

private:
    QWidget *buildBillingTab();
    QGridLayout *buildRunForm(QWidget *billing);
    QWidget *buildCorrectionTab();
    QHBoxLayout *buildProgressRow();
    void connectControls();
    void periodChanged();
    // The print tab shows the month billed last (the current month before the first run).
    void showLastBilledOnPrintTab();
    void tabChanged(int index);
    void showProgress(const billing::RunProgress &p);
    void setBusy(bool busy);
    int year() const;
    int month() const;
    bool periodValid() const;

    Context &ctx_;
    bool building_ = true;
    bool busy_ = false;
    qint64 lastCount_ = 0;
    QList<qint64> townIds_;    // Grid_CitiesSRC rows
    QList<qint64> pendingIds_; // Grid_CitiesCurrent rows
    QTabWidget *tabs_;
    QLineEdit *search_;
    QTableWidget *towns_, *pending_, *finished_;
    QLineEdit *year_;
    QComboBox *month_;
    DateField *telj_, *kelt_, *fizhat_;
    QSpinBox *months_;
    QLineEdit *period_;
    QPushButton *allTowns_, *run_, *correction_, *credit_;
    QPlainTextEdit *text_;
    PrintStatusTab *print_;
    QLabel *progressText_;
    QProgressBar *townBar_, *bar_;
};

// CSOPSZLAKESZ: the checks before the window (subscribers without a valid rate, new
// subscribers), which may steer the desk to its filter (15 "Díjtétel nélküliek", 16 "Új (még
// nem aktív)") instead; then the window, modal. False when the window was not opened.
bool CSOPSZLAKESZ(Context &ctx, QWidget *parent, const std::function<void(int filter)> &showOnDesk,
                  const BillingWindowHooks &hooks = defaultBillingWindowHooks());

} // namespace ktv::ui
