#pragma once
// The top graph of the running data flow: its project time and its changed
// mark.

#include "flowcore/cGraph.h"
#include "flowcore/flowcore_export.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>

class FLOWCORE_EXPORT cProject : public cGraph
{
    Q_OBJECT

public:
    explicit cProject(const QString& i_name);
    ~cProject() override;

    bool isProject() const override { return true; }

    // Project time in ns: 0 while the project does not run; otherwise the
    // run's elapsed nanoseconds times "globals/dataflow/timeScale" (default
    // 1.0), or the largest qint64 when the scale is not positive.
    qint64 getStamp() const;
    // The process clock (cDataflowTime::TimeSource::getTime).
    static qint64 getAbsoluteStamp();

    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // Starts and ends the run's clock; the runtime's start and stop call them.
    void startClock();
    void stopClock();

    bool isChanged() const { return m_changed; }
    void setChanged();
    void resetChanged() { m_changed = false; }

signals:
    void stopped();
    void started(int i_cycles);
    void changedSignal(bool i_changed);
    void callbackFreezed(const QString& i_stationName, qint64 i_time);
    void projectFreezed(qint64 i_time);
    void recordingStarted();
    void recordingStopped();

private:
    QElapsedTimer m_runClock;
    std::atomic<bool> m_running{false};
    double m_timeScale = 1.0;
    bool m_changed = false;
};
