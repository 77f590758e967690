/*
 * Sets up the invoice list windows. Two lists use the shared period window with a callback that
 * forwards the dates to the report. The missing-invoice list uses its own window, which combines
 * optional subscriber type and town choices with an issue-date period. Each choice frame starts on
 * its "all" button with the drop-down disabled. filter() reads a drop-down only while its
 * "Választok" button is checked; otherwise that field of the filter keeps its default.
 */
#include "ui/reports/invoice_list_windows.h"

#include "billing/billing_batches.h"
#include "reports/invoice_lists.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// A frame with "all" / "Választok" and a drop-down enabled only with "Választok".
QGroupBox *choiceFrame(QWidget *parent, const QString &caption, const QString &all,
                       QRadioButton *&choose, QComboBox *&combo, const QString &comboName,
                       const QStringList &items) {
    auto *box = new QGroupBox(caption, parent);
    auto *allButton = new QRadioButton(all, box);
    // Starting on "all" means a fresh frame restricts nothing until the user chooses.
    allButton->setChecked(true);
    choose = new QRadioButton(QStringLiteral("Választok"), box);
    combo = new QComboBox(box);
    combo->setObjectName(comboName);
    combo->addItems(items);
    combo->setEnabled(false);
    // The combo follows the toggled state of the choose button, so it is enabled exactly while
    // "Választok" is selected. Radio buttons sharing the group box are exclusive, so picking "all"
    // unchecks it.
    QObject::connect(choose, &QRadioButton::toggled, combo, &QWidget::setEnabled);
    auto *l = new QHBoxLayout(box);
    l->addWidget(allButton);
    l->addWidget(choose);
    l->addWidget(combo);
    return box;
}

} // namespace

GroupFilterWindow::GroupFilterWindow(Context &ctx, QWidget *parent)
    : ReportWindow(ctx, QStringLiteral("CsopSzur"), parent) {
    auto *lay = new QVBoxLayout(this);
    auto *outer = new QGroupBox(QStringLiteral("Csoportos szűrő készítés"), this);
    auto *ol = new QVBoxLayout(outer);
    // chooseType, type, chooseTown and town are filled in through the reference parameters of
    // choiceFrame, so they are set before filter() can run.
    ol->addWidget(choiceFrame(outer, QStringLiteral("Csoport"), QStringLiteral("Mindenki"),
                              chooseType, type, QStringLiteral("CsopVal"), ctx.st.TIPUSTOMB));
    ol->addWidget(choiceFrame(outer, QStringLiteral("Település"),
                              QStringLiteral("Minden település"), chooseTown, town,
                              QStringLiteral("Faluval"), billing::FALUGYUJT(ctx)));
    auto *period = new QGroupBox(QStringLiteral("Számla kelte szerint"), outer);
    from = new DateField(ctx.dialogs(), period, QStringLiteral("VMtol"));
    to = new DateField(ctx.dialogs(), period, QStringLiteral("VMig"));
    const QDate today = QDate::currentDate();
    from->setDate(QDate(today.year(), today.month(), 1));
    // The default period runs from the first to the last day of the current month.
    to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    auto *pl = new QFormLayout(period);
    pl->addRow(QStringLiteral("Időszak kezdete"), from);
    pl->addRow(QStringLiteral("Időszak vége"), to);
    ol->addWidget(period);
    lay->addWidget(outer);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nyomtató"), makePrinterBox());
    lay->addLayout(form);
    lay->addWidget(makeProgress());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *startButton = namedButton(this, QStringLiteral("START"), "ButtonStart");
    auto *sheet = namedButton(this, QStringLiteral("Táblázat"), "ButtonTablazat");
    auto *cancel = namedButton(this, QStringLiteral("MÉGSEM"), "ButtonMegsem");
    buttons->addWidget(startButton);
    buttons->addWidget(sheet);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    // START and Táblázat run the same report; only the output form differs.
    connect(startButton, &QPushButton::clicked, this, [this] { start(false); });
    connect(sheet, &QPushButton::clicked, this, [this] { start(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

reports::SubscriberFilter GroupFilterWindow::filter() const {
    reports::SubscriberFilter f;
    // The drop-down text is passed as shown; an unchosen frame leaves the field at its default.
    if (chooseType->isChecked()) f.type = type->currentText();
    if (chooseTown->isChecked()) f.town = town->currentText();
    // Only subscribers in state A are included, whatever the frames say.
    f.states = {QStringLiteral("A")};
    return f;
}

void GroupFilterWindow::start(bool asSheet) {
    if (!checkDateFields(this)) return;
    // The dates are read only after checkDateFields has passed.
    finish(reports::RNINCSSZLA(ctx_, runInfo(), filter(), from->date(), to->date()), asSheet);
}

void RSZLALISTA(Context &ctx, QWidget *parent) {
    // byDate and sheet are both true, so the window shows the performance/issue radio pair and the
    // spreadsheet button.
    PeriodFilterWindow w(
        ctx, QStringLiteral("WSzuro"), true, true,
        [&ctx](const reports::RunInfo &run, const QDate &from, const QDate &to, bool issue) {
            // The issue flag selects an issue-date period; otherwise the period counts by
            // performance date.
            return reports::RSZLALISTA(
                ctx, run, issue ? reports::PeriodBy::Issue : reports::PeriodBy::Performance, from,
                to);
        },
        parent);
    w.exec();
}

void RSZLANONYOMTATVA(Context &ctx, QWidget *parent) {
    // No date-type choice, but the spreadsheet button is shown.
    PeriodFilterWindow w(
        ctx, QStringLiteral("Datumbe"), false, true,
        [&ctx](const reports::RunInfo &run, const QDate &from, const QDate &to, bool) {
            return reports::RSZLANONYOMTATVA(ctx, run, from, to);
        },
        parent);
    w.exec();
}

void RNINCSSZLA(Context &ctx, QWidget *parent) {
    GroupFilterWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
