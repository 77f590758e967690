#include "ui/core/completion_click.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace ktv::ui {

namespace {

// Installed on the completion list after the completer's own filter, so it sees the press
// first: a press outside the list closes it and is handed to the widget under the pointer.
class ClickThrough final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        auto *popup = static_cast<QWidget *>(o);
        const QPoint global = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false;
        popup->hide();
        QPointer<QWidget> target = QApplication::widgetAt(global);
        if (!target || !target->isEnabled())
            return true;
        if (auto *button = qobject_cast<QAbstractButton *>(target.data())) {
            // After the press has been dealt with, as a click of its own.
            QTimer::singleShot(0, button, [button] { button->click(); });
        } else if (target->focusPolicy() & Qt::ClickFocus) {
            target->setFocus(Qt::MouseFocusReason);
        }
        return true;
    }
};

} // namespace

void passClicksThroughCompletion(QCompleter *completer)
{
    QAbstractItemView *popup = completer->popup(); // created now, with the completer's filter
    popup->installEventFilter(new ClickThrough(popup));
}

} // namespace ktv::ui
