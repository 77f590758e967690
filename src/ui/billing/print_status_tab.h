#pragma once
// The " Nyomtatás " tab of CsopSzlaKesz: the month's processed batches with their invoice and
// printed counters (Grid_prn_src), the "X" marks that choose what to print, the status line,
// the spreadsheet export, and the print options whose printing runs through the window's
// hooks.
#include "billing/print_status.h"
#include "core/context.h"
#include "ui/billing/billing_window_hooks.h"
#include "ui/core/grid_tools.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class PrintStatusTab final : public QWidget {
    Q_OBJECT
public:
    PrintStatusTab(Context &ctx, BillingWindowHooks hooks, QWidget *parent = nullptr);

    void setPeriod(int year, int month);
    // GRID_FILL_PRN_SRC: refills the grid and the status line.
    void GRID_FILL_PRN_SRC();
    // Double-click on a batch row (0-based grid row): toggles its mark.
    void toggleMark(int row);
    // "+" and "--".
    void markAll();
    void clearMarks();
    // EXPORT_TO_EXCEL_SZLAPRINT: writes the list to Export/ and opens it.
    void EXPORT_TO_EXCEL_SZLAPRINT();
    // "Nyomtatás": hands the options to the printing hook, then refills the grid.
    void print();
    PrintRequest request() const;

    // Alt+A: the green dot; hiding it also unticks and hides "Nem növeli a számlálót".
    void toggleDot();
    // Alt+B: with the dot shown, shows or hides that option (hiding unticks it); otherwise only
    // unticks it.
    void toggleNoIncrement();

    const billing::PrintStatus &status() const { return status_; }
    void setOpener(FileOpener open) { open_ = std::move(open); }
    // The export file last written ("" when none).
    const QString &lastExport() const { return lastExport_; }

private:
    void storeDeliveryBoxes();
    void deliveryBoxChanged();
    int year() const;
    int month() const;

    Context &ctx_;
    BillingWindowHooks hooks_;
    FileOpener open_ = desktopOpener();
    billing::PrintStatus status_;
    QString lastExport_;
    bool loading_ = false;
    QLineEdit *year_;
    QComboBox *month_;
    QTableWidget *grid_;
    QLabel *status_label_;
    QLabel *dot_;
    QLabel *moreModes_;
    QComboBox *printer_;
    QList<QCheckBox *> modes_;
    QCheckBox *balance_, *chequeBalance_, *cheque_, *preview_, *noIncrement_;
    QPushButton *print_;
};

} // namespace ktv::ui
