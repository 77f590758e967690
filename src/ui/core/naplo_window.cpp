/*
 * Builds the modal filter dialog for the printed event log and turns its choices into a print job.
 * The constructor lays out two date fields that start on today, a user combo filled from the users
 * table in name order, a printer combo preset to the list's default, and a progress bar. start
 * reads the events for the range and user, lays out the pages while feeding the bar, and hands the
 * job to the preview callback before closing. NAPLO only runs the dialog and waits for it to
 * close.
 */
#include "ui/core/naplo_window.h"

#include "reports/event_log_print.h"
#include "core/sql.h"
#include "ui/core/date_field.h"
#include "ui/print/print_preview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

DatumbeNaplo::DatumbeNaplo(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("DatumbeNaplo"));
    setWindowTitle(QStringLiteral("Szűrőfeltétel megadása"));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    setPalette(pal);
    setAutoFillBackground(true);

    auto dateEdit = [this](const char *name) {
        auto *d = new DateField(ctx_.dialogs(), this, QLatin1String(name));
        d->setDate(QDate::currentDate());
        return d;
    };
    from_ = dateEdit("VMtol");
    to_ = dateEdit("VMig");

    user_ = new QComboBox(this);
    user_->setObjectName(QStringLiteral("Combo_UserSelect"));
    Result users = SQL(ctx_, QStringLiteral("SELECT usernev FROM users ORDER BY usernev ASC"));
    // The result's rows are read from 1 to rowCount inclusive, so row numbers here are 1-based.
    for (int i = 1; i <= users.rowCount(); ++i)
        user_->addItem(users.str(i, QStringLiteral("usernev")));
    if (user_->count() > 0)
        user_->setCurrentIndex(0);

    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("Nyomtval"));
    const PrinterList printers = NYOMTATOVAL();
    printer_->addItems(printers.names);
    // A negative defaultIndex leaves the combo on its first entry, or empty when the list has no
    // printers.
    if (printers.defaultIndex >= 0)
        printer_->setCurrentIndex(printers.defaultIndex);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Mettől"), from_);
    form->addRow(QStringLiteral("Meddig"), to_);
    form->addRow(QStringLiteral("Felhasználó:"), user_);
    form->addRow(QStringLiteral("Nyomtató"), printer_);

    auto *start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("ButtonStart"));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("ButtonMegsem"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(progress_);
    lay->addLayout(buttons);

    // The default shows the job with this dialog as parent. A caller may replace the member before
    // start runs; an empty callback skips the preview, but the dialog still closes with accept.
    preview = [this](const print::PageJob &job, const QString &printer) {
        previewJob(job, printer, this);
    };
    connect(start, &QPushButton::clicked, this, &DatumbeNaplo::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DatumbeNaplo::start()
{
    if (!checkDateFields(this))
        return;
    const QDate from = from_->date(), to = to_->date();
    auto lines = eventLogLines(ctx_, from, to, user_->currentText());
    // Returning here keeps the dialog open, so the clerk can change the filter and press Start
    // again.
    if (!lines)
        return; // the statement's failure has been reported
    const print::PageJob job =
        eventLogJob(ctx_.st.PROGNEV, from, to, *lines, QDateTime::currentDateTime(),
                    [this](int pct) { progress_->setValue(pct); });
    // The bar is set to 100 after the layout, whatever value the callback last reported.
    progress_->setValue(100);
    if (preview)
        preview(job, printer_->currentText());
    accept();
}

void NAPLO(Context &ctx, QWidget *parent)
{
    DatumbeNaplo w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
