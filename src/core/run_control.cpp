/*
 * Implements the sleeping run control. Progress goes to the optional report callback. Cancellation
 * is only the optional stop callback's answer, which is asked before and during every pause.
 */
#include "core/run_control.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace ktv::digitaltv {

SleepingRunControl::SleepingRunControl(Report report, std::function<bool()> stop)
    : report_(std::move(report)), stop_(std::move(stop)) {}

bool SleepingRunControl::progress(int percent, const QString &text) {
    if (report_) report_(percent, text);
    return !cancelled();
}

bool SleepingRunControl::pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    // Each sleep is the time still left, limited to 1..100 ms. With 250 ms left it sleeps 100, so
    // a raised stop flag ends the wait within about 100 ms.
    while (!cancelled() && clock.elapsed() < ms)
        QThread::msleep(ulong(std::clamp<qint64>(qint64(ms) - clock.elapsed(), 1, 100)));
    return !cancelled();
}

bool SleepingRunControl::cancelled() const {
    return stop_ && stop_();
}

void SleepingRunControl::done() {
    if (report_) report_(-1, {});
}

} // namespace ktv::digitaltv
