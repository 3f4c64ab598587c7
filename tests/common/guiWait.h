#pragma once
// Waiting on the GUI thread for something that a worker, a timer or the
// event loop does.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace orvtest {

// Processes GUI events until the condition holds; false after the limit,
// which only guards against a hang.
inline bool waitUntil(const std::function<bool()>& i_condition, int i_limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!i_condition()) {
        if (timer.elapsed() > i_limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Lets GUI timers run for a while, for checks that something did not happen.
inline void spinEvents(int i_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < i_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace orvtest
