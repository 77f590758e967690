#pragma once
// Drives modal windows from a test: the action runs once the next modal window is shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ktv::test {

// Calls action(modal) as soon as a modal window is active, then closes it unless the action
// already did. Gives up after timeoutMs.
inline void whenModalOpens(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, action, timeoutMs] {
        *waited += 20;
        QWidget *m = QApplication::activeModalWidget();
        if (!m && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (m) {
            action(m);
            if (QApplication::activeModalWidget() == m)
                m->close();
        }
    });
    timer->start(20);
}

} // namespace ktv::test
