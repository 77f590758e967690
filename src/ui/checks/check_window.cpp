/*
 * A dialog that runs the ledger checks over an optional date range and shows one grid row per
 * rule, with its state coloured, plus a summary line and a progress bar. report_ is the shared
 * state: the constructor seeds it with the unrun rules, runChecks replaces it with a real run,
 * fill draws it, and exportReport writes it to .xlsx and opens the file through the Opener. Export
 * stays disabled until the first run.
 */
#include "ui/checks/check_window.h"

#include "ui/core/date_field.h"
#include "ui/core/grid_tools.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

// An empty Opener falls back to desktopOpener, so open_ is always callable.
CheckWindow::CheckWindow(Context &ctx, QWidget *parent, Opener open)
    : QDialog(parent), ctx_(ctx), open_(open ? std::move(open) : desktopOpener()) {
    setObjectName(QStringLiteral("Adatellenorzes"));
    setWindowTitle(QStringLiteral("Adatellenőrzés"));
    resize(1000, 620);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Bizonylatok kelte:"), this));
    // Both dates may stay empty; the tooltips state that an empty start means from the first
    // document and an empty end means up to the last.
    from_ =
        new DateField(ctx.dialogs(), this, QStringLiteral("TolDatum"), DateField::Empty::Allowed);
    from_->setToolTip(QStringLiteral("Üresen: a legelső bizonylattól"));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("-"), this));
    to_ = new DateField(ctx.dialogs(), this, QStringLiteral("IgDatum"), DateField::Empty::Allowed);
    to_->setToolTip(QStringLiteral("Üresen: az utolsó bizonylatig"));
    top->addWidget(to_);
    auto *go = new QPushButton(QStringLiteral("Ellenőrzés"), this);
    go->setObjectName(QStringLiteral("Button_Ellenorzes"));
    top->addWidget(go);
    top->addStretch(1);
    export_ = new QPushButton(QStringLiteral("Excel export"), this);
    export_->setObjectName(QStringLiteral("Button_Export"));
    export_->setEnabled(false);
    top->addWidget(export_);

    // The headings come from the report of an empty CheckReport, so the grid has its columns
    // before any rule runs; there are six column widths.
    const checks::CheckReport empty;
    grid_ = makeListGrid(this, "Grid_Ellenorzes", reportGrid(empty).headers,
                         {130, 170, 330, 90, 60, 240}, GridLook{false, true, 20});
    lay->addWidget(grid_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("label_Osszesites"));
    lay->addWidget(summary_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    lay->addWidget(bar_);
    connect(go, &QPushButton::clicked, this, &CheckWindow::runChecks);
    connect(export_, &QPushButton::clicked, this, &CheckWindow::exportReport);
    // The rules are listed before the first run, each still unchecked.
    report_.rules = checks::ledgerRules();
    fill();
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QTableWidgetItem *it = grid_->item(r, 3)) it->setText(QString());
    summary_->setText(QString::number(report_.rules.size()) +
                      QStringLiteral(" szabály; az ellenőrzés csak olvas, futó munka mellett is "
                                     "indítható."));
}

void CheckWindow::runChecks() {
    if (!checkDateFields(this)) return;
    checks::CheckPeriod period;
    period.from = from_->date();
    period.to = to_->date();
    bar_->setValue(0);
    // The whole window is disabled during the run. processEvents skips user input, so the bar
    // repaints while clicks are held back; for example 3 of 12 rules done shows 25, and a total of
    // 0 shows 100.
    setEnabled(false);
    ctx_.dialogs().wait(QStringLiteral("Adatellenőrzés folyamatban..."));
    report_ = checks::runLedgerChecks(ctx_, period, [this](int done, int total) {
        bar_->setValue(total > 0 ? done * 100 / total : 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ctx_.dialogs().wait(QString());
    setEnabled(true);
    fill();
    const qsizetype all = report_.rules.size();
    QString text;
    // Rules that did not run take precedence in the summary over violations; only a full run with
    // no violation reports that every rule holds.
    if (report_.notRun() > 0)
        text = QStringLiteral("Nem minden szabály futott le (régebbi adatbázis?): %1 szabály nem "
                              "futott, %2 hiba.")
                   .arg(report_.notRun())
                   .arg(report_.violations());
    else if (report_.violatedRules() > 0)
        text = QStringLiteral("%1 szabály sérül, %2 hiba (%3 szabályból).")
                   .arg(report_.violatedRules())
                   .arg(report_.violations())
                   .arg(all);
    else
        text = QStringLiteral("Mind a %1 szabály teljesül.").arg(all);
    summary_->setText(text);
    export_->setEnabled(true);
}

// Rows are matched to rules by index. Clean is green, Violated is red, and any other state is
// orange; column 4 is right-aligned.
void CheckWindow::fill() {
    const GridTable t = checks::reportGrid(report_);
    fillTextGrid(grid_, t.rows);
    for (int r = 0; r < report_.rules.size(); ++r) {
        const checks::RuleState s = report_.rules.at(r).state;
        const QColor colour = s == checks::RuleState::Clean      ? QColor(0, 110, 0)
                              : s == checks::RuleState::Violated ? QColor(Qt::red)
                                                                 : QColor(200, 110, 0);
        if (QTableWidgetItem *it = grid_->item(r, 3)) it->setForeground(colour);
        if (QTableWidgetItem *it = grid_->item(r, 4))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void CheckWindow::exportReport() {
    const QString file = gridExportFile(ctx_, QStringLiteral("adatellenorzes"));
    QString error;
    // A failed write shows the error text and opens nothing.
    if (!checks::writeReportXlsx(report_, file, &error)) {
        ctx_.dialogs().stop(QStringLiteral("Hiba történt!\n") + error, QStringLiteral("Hiba"));
        return;
    }
    const QString where = QStringLiteral("A táblázat mentve: ") + QDir::toNativeSeparators(file);
    // If no program opens the file, it is still saved, and the error message gives its path.
    if (open_(QUrl::fromLocalFile(file)))
        ctx_.dialogs().message(where, QStringLiteral("Export"));
    else
        ctx_.dialogs().stop(QStringLiteral("Nincs táblázatkezelő a fájl megnyitásához.\n") + where,
                            QStringLiteral("Hiba"));
}

// The window lives on the stack, and exec blocks until it is closed.
void ADATELLENORZES(Context &ctx, QWidget *parent) {
    CheckWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
