/*
 * Shows a small dialog that archives one month's invoices as PDF files. Year and month default to
 * the month before `today`. "PDF generálás" runs GENERATEMONTHLYPDF synchronously and feeds its
 * percent callback into the progress bar. CREATEMONTHLYPDF opens the dialog modally.
 */
#include "ui/billing/monthly_pdf_window.h"

#include "billing/billing_batches.h"
#include "billing/monthly_pdf.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

MonthlyPdfWindow::MonthlyPdfWindow(Context &ctx, QWidget *parent, const QDate &today)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("CreateMonthlyPdf"));
    setWindowTitle(QStringLiteral("Számlák archiválása PDF fileok-ba"));
    setMinimumWidth(360);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    const auto [year, month] = billing::previousMonth(today);
    year_ = new QLineEdit(QString::number(year), this);
    year_->setObjectName(QStringLiteral("ev"));
    // The validator and the length cap limit the year to four digits between 2000 and 2999.
    year_->setValidator(new QIntValidator(2000, 2999, year_));
    year_->setMaxLength(4);
    form->addRow(QStringLiteral("Év:"), year_);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("honap"));
    for (int m = 1; m <= 12; ++m)
        month_->addItem(billing::SETVIDOSZAK(m));
    month_->setCurrentIndex(month - 1);
    form->addRow(QStringLiteral("Hónap:"), month_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    lay->addWidget(bar_);
    auto *go = new QPushButton(QStringLiteral("PDF generálás"), this);
    go->setObjectName(QStringLiteral("Button_PdfGeneralas"));
    lay->addWidget(go);
    connect(go, &QPushButton::clicked, this, &MonthlyPdfWindow::generate);
}

void MonthlyPdfWindow::generate() {
    bar_->setValue(0);
    // The dialog is disabled for the whole run so no second run can start from it. processEvents
    // excludes user input, so the bar repaints without clicks getting through.
    setEnabled(false);
    // The combo's 0-based index plus one gives a month from 1 to 12.
    billing::GENERATEMONTHLYPDF(ctx_, year_->text().toInt(), month_->currentIndex() + 1,
                                [this](int percent) {
                                    bar_->setValue(percent);
                                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                });
    setEnabled(true);
}

void CREATEMONTHLYPDF(Context &ctx, QWidget *parent) {
    MonthlyPdfWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
