/*
 * Gives a long run its progress, pause and cancel through one progress dialog created on first
 * use. progress and pause both show the dialog and report whether the run may go on. Once Mégsem
 * sets cancelled_, the flag is never cleared, so every later call returns false. done only hides
 * the dialog; the destructor deletes it.
 */
#include "ui/core/qt_run_control.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace ktv::ui {

QtRunControl::QtRunControl(QWidget *parent, QString title)
    : parent_(parent), title_(std::move(title)) {}

QtRunControl::~QtRunControl() {
    delete dialog_;
}

QProgressDialog *QtRunControl::dialog() {
    if (!dialog_) {
        dialog_ = new QProgressDialog(parent_);
        dialog_->setObjectName(QStringLiteral("RunProgress"));
        dialog_->setWindowTitle(title_);
        dialog_->setRange(0, 100);
        // With auto close and auto reset off, reaching 100 neither hides nor resets the dialog;
        // only done hides it.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(420);
        dialog_->setWindowModality(Qt::ApplicationModal);
        auto *cancel = new QPushButton(QStringLiteral("Mégsem"), dialog_);
        cancel->setObjectName(QStringLiteral("Button_Megsem"));
        dialog_->setCancelButton(cancel);
        QObject::connect(dialog_, &QProgressDialog::canceled, dialog_,
                         [this] { cancelled_ = true; });
    }
    return dialog_;
}

bool QtRunControl::progress(int percent, const QString &text) {
    QProgressDialog *d = dialog();
    if (!text.isEmpty()) d->setLabelText(text);
    // Out-of-range values are clamped; for example, 130 shows as 100 and -5 shows as 0.
    d->setValue(qBound(0, percent, 100));
    if (!d->isVisible()) d->show();
    QApplication::processEvents();
    return !cancelled_;
}

bool QtRunControl::pause(int ms) {
    // After a cancel, pause returns at once without waiting or showing anything.
    if (cancelled_) return false;
    QProgressDialog *d = dialog();
    if (!d->isVisible()) d->show();
    if (ms > 0) {
        // The event loop keeps the windows painting; "Mégsem" ends the wait at once.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QObject::connect(d, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        QApplication::processEvents();
    }
    return !cancelled_;
}

void QtRunControl::done() {
    if (dialog_) dialog_->hide();
}

} // namespace ktv::ui
