/*
 * Implements the program's dialog interface with Qt widgets parented to whichever window is active
 * at the time of the call. message, stop and ask all go through one helper that widens the box to
 * fit its title, and each uses the default title from construction when its own title is empty.
 * wait and progress each keep one widget, created lazily and reused across calls. They pump events
 * without user input so that the text paints during a long task.
 */
#include "ui/core/qt_dialogs.h"

#include <QApplication>
#include <QGridLayout>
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

int titleFittingWidth(const QString &title)
{
    // The title bar's font is about the application's bold font; its buttons and margins take
    // some 130 pixels besides the text.
    QFont f = QApplication::font();
    f.setBold(true);
    // Example: a title 300 pixels wide gives 430. The cap of 900 stops a very long title from
    // making the box wider than that.
    return std::min(QFontMetrics(f).horizontalAdvance(title) + 130, 900);
}

// A message box at least as wide as its title needs, so that the window manager does not cut
// a long title over a short text.
static QMessageBox::StandardButton showBox(QMessageBox::Icon icon, QWidget *parent,
                                           const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // The spacer goes into a new bottom row that spans every column, so it only sets a minimum
    // width. If the box's layout is not a grid, no spacer is added and the box keeps its own size.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleFittingWidth(title), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return QMessageBox::StandardButton(box.exec());
}

void QtDialogs::message(const QString &text, const QString &title)
{
    showBox(QMessageBox::Information, parent(), title.isEmpty() ? title_ : title, text,
            QMessageBox::Ok);
}

void QtDialogs::stop(const QString &text, const QString &title)
{
    showBox(QMessageBox::Critical, parent(), title.isEmpty() ? title_ : title, text,
            QMessageBox::Ok);
}

bool QtDialogs::ask(const QString &text, const QString &title)
{
    return showBox(QMessageBox::Question, parent(), title.isEmpty() ? title_ : title, text,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString &prompt, const QString &title,
                                        const QString &initial, bool password)
{
    bool ok = false;
    QString s = QInputDialog::getText(parent(), title.isEmpty() ? title_ : title, prompt,
                                      password ? QLineEdit::Password : QLineEdit::Normal,
                                      initial, &ok);
    // Cancel gives an empty optional, which differs from an accepted empty string.
    if (!ok)
        return std::nullopt;
    return s;
}

void QtDialogs::wait(const QString &text)
{
    // An empty text closes the wait window. The QPointer then reads null, so the next call creates
    // a new label.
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
    // A negative percent closes the progress dialog in the same way; the next call with a percent
    // of 0 or more creates a new one.
    if (percent < 0) {
        delete progress_;
        return;
    }
    if (!progress_) {
        progress_ = new QProgressDialog(parent());
        // With no cancel button the user cannot stop the task. The 300 ms minimum duration means a
        // short task may finish before the dialog ever appears.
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
