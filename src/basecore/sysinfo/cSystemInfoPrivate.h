/*
 * Keeps the histories, counter samples and timer behind cSystemInfo, and receives its ticks as
 * QObject timer events. A tick can thus be driven by sending this object an event that carries
 * m_timer's id.
 */
#pragma once
// State of the system monitor and its sampling tick.

#include "basecore/cPrivate.h"
#include "basecore/cSystemInfo.h"
#include "basecore/internal/cSystemInfoPlatform.h"

#include "os/processInfo.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <QVector>


// QObject is the second base, so its address can differ from the object's own; convert with
// static_cast.
class cSystemInfoPrivate : public cPrivate<cSystemInfo>, public QObject
{
public:
    cSystemInfoPrivate(cSystemInfo* owner, const cSystemInfoPlatform& platform);
    ~cSystemInfoPrivate() override;

    double processShare();
    void tick();
    double cpuLoad(unsigned int cpu) const;
    // Asks the platform on every call, independent of m_ramHistory.
    qint64 workingSet() const { return m_platform.workingSet(); }
    void physicalMemory(qint64& available, qint64& total) const;

    quint32 m_startTime = 0;
    qint32 m_numCounters = 0;
    QList<double> m_cpuHistory;
    QList<qint64> m_ramHistory;
    qint32 m_historyLength = 120;
    // QBasicTimer reports id 0 while stopped.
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

    // Held by value, so the constructor's argument itself need not outlive this object.
    cSystemInfoPlatform m_platform;
};
