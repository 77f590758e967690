#pragma once
// "Adatellenőrzés" (ADATELLENORZES, administrators): the ledger checks of checks/ledger_checks.h
// in a window, one grid row per rule, with the export of the grid to .xlsx.
#include "checks/ledger_checks.h"

#include <QUrl>
#include <functional>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DateField;

class CheckWindow final : public QDialog {
    Q_OBJECT
public:
    // Opens the exported file with the desktop's program for it.
    using Opener = std::function<bool(const QUrl &)>;
    explicit CheckWindow(Context &ctx, QWidget *parent = nullptr, Opener open = {});
    // "Ellenőrzés": runs every rule for the period typed and fills the grid.
    void runChecks();
    // "Excel export": the grid with its headings into Export/adatellenorzes_*.xlsx, opened.
    void exportReport();
    const checks::CheckReport &report() const { return report_; }

private:
    void fill();

    Context &ctx_;
    Opener open_;
    DateField *from_;
    DateField *to_;
    QProgressBar *bar_;
    QTableWidget *grid_;
    QLabel *summary_;
    QPushButton *export_;
    checks::CheckReport report_;
};

// ADATELLENORZES: opens the window.
void ADATELLENORZES(Context &ctx, QWidget *parent);

} // namespace ktv::ui
