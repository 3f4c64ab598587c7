#pragma once
// The camera library's millisecond timer on a nanosecond performance
// counter. The counter can be replaced, so that time can be stepped in tests.

#include "kvarscope/kvarscope_export.h"

class KVARSCOPE_EXPORT zuvoTimer
{
public:
    using CounterFunction = long long (*)();

    // Counts of the performance counter, and counts per second.
    static long long counter();
    static long long frequency() { return 1000000000LL; }
    // nullptr restores the steady clock.
    static void setCounter(CounterFunction i_counter);

    void reset();
    bool start();
    // Adds the interval since start to the total.
    void stop();

    bool isRunning() const { return m_running; }
    double lastMs() const { return m_lastMs; }
    double totalMs() const { return m_totalMs; }
    double intervalCount() const { return double(m_intervals); }
    // The running interval while running, else the total.
    double elapsedMs() const;

private:
    double msSinceStart() const;

    bool m_running = false;
    long long m_frequency = 0;
    long long m_startCount = 0;
    double m_lastMs = 0;
    double m_totalMs = 0;
    int m_intervals = 0;
};

// Resets and starts the timer; stops it when the scope ends, adding the
// scope's duration to the total.
class KVARSCOPE_EXPORT zuvoTimerCtrl
{
public:
    explicit zuvoTimerCtrl(zuvoTimer* i_timer);
    virtual ~zuvoTimerCtrl();
    zuvoTimerCtrl(const zuvoTimerCtrl&) = delete;
    zuvoTimerCtrl& operator=(const zuvoTimerCtrl&) = delete;

private:
    zuvoTimer* m_timer;
};
