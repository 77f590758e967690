#include "ui/core/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

namespace ktv::ui {

QtDialogs::QtDialogs(QString defaultTitle) : title_(std::move(defaultTitle)) {}

QtDialogs::~QtDialogs()
{
    delete progress_;
    delete wait_;
}

QWidget *QtDialogs::parent() const { return QApplication::activeWindow(); }

void QtDialogs::message(const QString &text, const QString &title)
{
    QMessageBox::information(parent(), title.isEmpty() ? title_ : title, text);
}

void QtDialogs::stop(const QString &text, const QString &title)
{
    QMessageBox::critical(parent(), title.isEmpty() ? title_ : title, text);
}

bool QtDialogs::ask(const QString &text, const QString &title)
{
    return QMessageBox::question(parent(), title.isEmpty() ? title_ : title, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString &prompt, const QString &title,
                                        const QString &initial, bool password)
{
    bool ok = false;
    QString s = QInputDialog::getText(parent(), title.isEmpty() ? title_ : title, prompt,
                                      password ? QLineEdit::Password : QLineEdit::Normal,
                                      initial, &ok);
    if (!ok)
        return std::nullopt;
    return s;
}

void QtDialogs::wait(const QString &text)
{
    if (text.isEmpty()) {
        delete wait_;
        return;
    }
    if (!wait_) {
        wait_ = new QLabel(parent(), Qt::Tool | Qt::FramelessWindowHint);
        wait_->setMargin(20);
        wait_->setFrameStyle(QFrame::Box);
    }
    wait_->setText(text);
    wait_->adjustSize();
    wait_->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::progress(int percent, const QString &text)
{
    if (percent < 0) {
        delete progress_;
        return;
    }
    if (!progress_) {
        progress_ = new QProgressDialog(parent());
        progress_->setCancelButton(nullptr);
        progress_->setRange(0, 100);
        progress_->setMinimumDuration(300);
        progress_->setWindowModality(Qt::ApplicationModal);
    }
    if (!text.isEmpty())
        progress_->setLabelText(text);
    progress_->setValue(percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ktv::ui
