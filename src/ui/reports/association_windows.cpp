/*
 * Builds the postal dispatch list window and the two operations that open report windows. The
 * window defaults to the first and last day of the current month. It hands that range, together
 * with the path of the form picture in the working folder, to the report. RDIJCSFALU1 reuses the
 * shared period window with only the end date shown.
 */
#include "ui/reports/association_windows.h"

#include "reports/association.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

PostalListWindow::PostalListWindow(Context &ctx, QWidget *parent)
    : ReportWindow(ctx, QStringLiteral("Win_postaifeladojegyzek"), parent) {
    setWindowTitle(
        QStringLiteral("Postai feladójegyzék nyomtatása (E havi felszólító levelek alapján)"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nyomtató"), makePrinterBox());
    from = new DateField(ctx.dialogs(), this, QStringLiteral("DatumTol"));
    to = new DateField(ctx.dialogs(), this, QStringLiteral("DatumIg"));
    const QDate today = QDate::currentDate();
    from->setDate(QDate(today.year(), today.month(), 1));
    // daysInMonth gives the last day, for example 30 for a 30-day month, so the default covers the
    // whole current month.
    to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    form->addRow(QStringLiteral("Mettől"), from);
    form->addRow(QStringLiteral("Meddig"), to);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *printButton = namedButton(this, QStringLiteral("Nyomtat"), "ButtonNyomtat");
    auto *cancel = namedButton(this, QStringLiteral("MÉGSEM"), "ButtonMegsem");
    buttons->addWidget(printButton);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(printButton, &QPushButton::clicked, this, &PostalListWindow::print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PostalListWindow::print() {
    // When checkDateFields fails, nothing runs and the window stays open.
    if (!checkDateFields(this)) return;
    // false means the output is always a print preview, never a spreadsheet. finish closes the
    // window only when the report returned output.
    finish(reports::REP_POSTAIFELADOJEGYZEK(ctx_, runInfo(), from->date(), to->date(),
                                            ctx_.path(QStringLiteral("postai_feladojegyzek.png"))),
           false);
}

void RDIJCSFALU1(Context &ctx, QWidget *parent) {
    // Both flags are false: there is no date-type choice and no spreadsheet button.
    PeriodFilterWindow w(
        ctx, QStringLiteral("Datumbe"), false, false,
        [&ctx](const reports::RunInfo &run, const QDate &, const QDate &to, bool) {
            // The start date and the date-type flag are ignored; only the end date reaches the
            // report.
            return reports::RDIJCSFALU1(ctx, run, to);
        },
        parent);
    // Hides the start-date row and relabels the end date, because this report uses only the end
    // date.
    w.onlyEndDate(QStringLiteral("Aktuális hó"));
    w.exec();
}

void REP_POSTAIFELADOJEGYZEK(Context &ctx, QWidget *parent) {
    PostalListWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
