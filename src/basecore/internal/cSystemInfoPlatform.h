#pragma once
// The figures the system monitor reads, part of basecore's internal
// interface: tests of the panels that show them drive a monitor with known
// figures through it.

#include "os/processInfo.h"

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
