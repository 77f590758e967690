/*
 * Builds the payment filter window from the entries that reports::paymentTypeBoxes supplies. Each
 * entry gets one check box, ticked at start and named after the entry's box, so filter() can pass
 * the ticked names to the report. A master check box sets every type box and both summary options
 * together. The spreadsheet button is enabled only while the daily summary is ticked. start()
 * reads the filter and passes it, with the sheet request, to RBEFIZNEW through the shared finish
 * step.
 */
#include "ui/reports/payment_report_window.h"

#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

PaymentFilterWindow::PaymentFilterWindow(Context &ctx, QWidget *parent)
    : ReportWindow(ctx, QStringLiteral("BefSzurNew"), parent) {
    setWindowTitle(QStringLiteral("Befizetés szűrőfeltételeinek megadása - ver:2.0"));
    auto *lay = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Válassz"), this);
    frame->setObjectName(QStringLiteral("Frame_2"));
    auto *grid = new QGridLayout(frame);
    const QList<reports::PaymentTypeBox> &boxes = reports::paymentTypeBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto *c = new QCheckBox(boxes.at(i).caption, frame);
        c->setObjectName(boxes.at(i).box);
        c->setChecked(true);
        // An entry with an empty type gets a tooltip saying that it collects the payments no box
        // marks.
        if (boxes.at(i).tipus.isEmpty())
            c->setToolTip(QStringLiteral("Befizetések, amelyek típusát egyik doboz sem jelöli "
                                         "(pl. banki befizetés a pénztárban)"));
        // The boxes fill columns of ten. Entries 0 to 9 go into column 0, and entry 12 lands at
        // row 2, column 1.
        grid->addWidget(c, i % 10, i / 10);
        // The boxes are kept in list order, which is the order filter() walks.
        typeBoxes << c;
    }
    lay->addWidget(frame);
    changeAll = new QCheckBox(QStringLiteral("Összes ki/be jelölése"), this);
    changeAll->setObjectName(QStringLiteral("Check_ChangeAll"));
    changeAll->setChecked(true);
    lay->addWidget(changeAll);

    auto *dates = new QGridLayout;
    auto *labFrom = new QLabel(QStringLiteral("Mettől"), this);
    labFrom->setObjectName(QStringLiteral("LabMtol"));
    auto *labTo = new QLabel(QStringLiteral("Meddig"), this);
    labTo->setObjectName(QStringLiteral("Labig"));
    from = new DateField(ctx.dialogs(), this, QStringLiteral("VMtol"));
    to = new DateField(ctx.dialogs(), this, QStringLiteral("VMig"));
    // Both dates default to today, so a plain OK reports a single day.
    from->setDate(QDate::currentDate());
    to->setDate(QDate::currentDate());
    dates->addWidget(labFrom, 0, 0);
    dates->addWidget(from, 0, 1);
    dates->addWidget(labTo, 1, 0);
    dates->addWidget(to, 1, 1);
    summary = new QCheckBox(QStringLiteral("Napi összesítés"), this);
    summary->setObjectName(QStringLiteral("cResz"));
    summary->setChecked(true);
    monthly = new QCheckBox(QStringLiteral("Havi összesítés"), this);
    monthly->setObjectName(QStringLiteral("cbGroupByMonthly"));
    dates->addWidget(summary, 2, 0);
    dates->addWidget(monthly, 2, 1);
    auto *labPrinter = new QLabel(QStringLiteral("Nyomtató"), this);
    labPrinter->setObjectName(QStringLiteral("Label_3"));
    dates->addWidget(labPrinter, 3, 0);
    dates->addWidget(makePrinterBox(), 3, 1);
    lay->addLayout(dates);
    lay->addWidget(makeProgress());
    progress_->setObjectName(QStringLiteral("ProgressBar1"));

    // This also sets summary and monthly, so turning everything off clears them too. Ticking
    // single boxes does not update this master check.
    connect(changeAll, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *c : typeBoxes)
            c->setChecked(on);
        summary->setChecked(on);
        monthly->setChecked(on);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = namedButton(this, QStringLiteral("OK"), "Button_1");
    auto *sheet = namedButton(this, QStringLiteral("Táblázat"), "ButtonTablazat");
    sheet->setToolTip(QStringLiteral("Az összesítés táblázatként, diagrammal"));
    auto *cancel = namedButton(this, QStringLiteral("Mégsem"), "Button_2");
    buttons->addWidget(ok);
    buttons->addWidget(sheet);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    // The sheet button follows the daily summary box. start() applies the same rule again, so a
    // sheet request without a summary still gives a preview.
    connect(summary, &QCheckBox::toggled, sheet, &QWidget::setEnabled);
    connect(ok, &QPushButton::clicked, this, [this] { start(false); });
    connect(sheet, &QPushButton::clicked, this, [this] { start(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

reports::PaymentFilter PaymentFilterWindow::filter() const {
    reports::PaymentFilter f;
    f.from = from->date();
    f.to = to->date();
    for (QCheckBox *c : typeBoxes)
        if (c->isChecked()) f.boxes << c->objectName();
    f.summary = summary->isChecked();
    f.monthly = monthly->isChecked();
    return f;
}

void PaymentFilterWindow::start(bool asSheet) {
    if (!checkDateFields(this)) return;
    const reports::PaymentFilter f = filter();
    // asSheet && f.summary makes a sheet request fall back to the print preview when the daily
    // summary is off. For example, start(true) with the summary unticked previews.
    finish(reports::RBEFIZNEW(ctx_, runInfo(), f), asSheet && f.summary);
}

void RBEFIZNEW(Context &ctx, QWidget *parent) {
    PaymentFilterWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
