#pragma once
// A stopwatch of one thread's processor time. Port groups time each execution
// with it and the watchdog reads it from its own thread. It measures only
// when "globals/GUI/showPerformance" is true; otherwise it answers 0.

#include "flowcore/flowcore_export.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>
#include <memory>

class FLOWCORE_EXPORT cThreadWatch
{
public:
    cThreadWatch();
    ~cThreadWatch();

    cThreadWatch(const cThreadWatch&) = delete;
    cThreadWatch& operator=(const cThreadWatch&) = delete;

    // Restarts the watch for the calling thread.
    void start();
    // Processor nanoseconds of the measured thread since start(), read from
    // any thread; 0 when disabled or when the measured thread has ended.
    qint64 elapsed() const;

    bool isEnabled() const { return m_enabled; }

private:
    // The measured thread's clock, its reading at start and whether that
    // thread still runs: the clock of an ended thread is gone and its id may
    // be reused. start() replaces it when another thread starts the watch;
    // other threads read it whole.
    struct Reading;

    std::shared_ptr<Reading> m_reading;
    // The thread that started the watch last; it alone writes m_reading and
    // may read it without the atomic access.
    std::atomic<const void*> m_owner{nullptr};
    QElapsedTimer m_fallback;
    bool m_enabled = false;
};
