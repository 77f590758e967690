#pragma once
// Drives modal windows from a test: the action runs once the next modal window is shown.
#include <QApplication>
#include <QInputDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ktv::test {

inline const char *modalScriptName() { return "ktvModalScript"; }

// Calls action(modal) as soon as a modal window is active, then closes it unless the action
// already did. Gives up after timeoutMs of real time. Scripts still pending when a test ends
// are cancelled by the suite's main (cancelModalScripts), so they never touch the next test.
inline void whenModalOpens(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    timer->setObjectName(QLatin1String(modalScriptName()));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m && clock->elapsed() < timeoutMs)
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

// The name of the window a print opens, once it opens: the printer choice of a machine with
// printers is answered first, then the preview's name is written to `opened` (and it closes).
inline void whenPreviewOpens(QString &opened)
{
    auto capture = [&opened](QWidget *m) { opened = m->objectName(); };
    whenModalOpens([capture](QWidget *m) {
        if (auto *pick = qobject_cast<QInputDialog *>(m)) {
            whenModalOpens(capture);
            pick->accept();
            return;
        }
        capture(m);
    });
}

inline void cancelModalScripts()
{
    if (!qApp)
        return;
    const auto timers = qApp->findChildren<QTimer *>(QLatin1String(modalScriptName()),
                                                     Qt::FindDirectChildrenOnly);
    for (QTimer *t : timers) {
        t->stop();
        delete t;
    }
}

} // namespace ktv::test
