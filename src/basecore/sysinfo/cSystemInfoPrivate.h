#pragma once
// State of the system monitor and its sampling tick.

#include "basecore/cPrivate.h"
#include "basecore/cSystemInfo.h"

#include "os/processInfo.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

// The figures the monitor reads of the system; the running system's by
// default, replaceable so that the checks can be driven with known figures.
struct cSystemInfoPlatform
{
    std::function<int()> processorCount;
    std::function<quint64()> wallTime100ns;
    std::function<bool(quint64& kernel, quint64& user)> processTimes;
    std::function<qint64()> workingSet;
    std::function<bool(qint64& available, qint64& total)> physicalMemory;
    std::function<QVector<orvos::CpuTicks>()> cpuTicks;
    std::function<quint32()> secondsSince1970;

    static cSystemInfoPlatform runningSystem();
};

class cSystemInfoPrivate : public cPrivate<cSystemInfo>, public QObject
{
public:
    cSystemInfoPrivate(cSystemInfo* owner, const cSystemInfoPlatform& platform);
    ~cSystemInfoPrivate() override;

    double processShare();
    void tick();
    double cpuLoad(unsigned int cpu) const;
    qint64 workingSet() const { return m_platform.workingSet(); }
    void physicalMemory(qint64& available, qint64& total) const;

    quint32 m_startTime = 0;
    qint32 m_numCounters = 0;
    QList<double> m_cpuHistory;
    QList<qint64> m_ramHistory;
    qint32 m_historyLength = 120;
    QBasicTimer m_timer;
    int m_processorCount = 1;
    // Previous and last sample of each processor counter.
    QVector<orvos::CpuTicks> m_cpuPrevious;
    QVector<orvos::CpuTicks> m_cpuLast;
    quint64 m_lastWall = 0;
    quint64 m_lastKernel = 0;
    quint64 m_lastUser = 0;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    double memoryTrend() const;

    cSystemInfoPlatform m_platform;
};
