#pragma once
// Process and machine figures read from the kernel: processor count and
// times, working set, physical memory and the load of each processor.
// Every figure answers zero (or false) where the kernel does not tell it.

#include "os/os_export.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace orvos {

// Logical processors the system has online; at least 1.
OS_EXPORT int logicalProcessorCount();

// Wall-clock time in 100 ns units since 1601-01-01 UTC.
OS_EXPORT quint64 wallTime100ns();

// Kernel and user time the process has used so far, in 100 ns units.
OS_EXPORT bool processTimes(quint64& kernel100ns, quint64& user100ns);

// Resident set of the process in bytes; 0 when /proc is missing.
OS_EXPORT qint64 workingSetBytes();

// Available and total physical memory in bytes.
OS_EXPORT bool physicalMemory(qint64& available, qint64& total);

// Cumulative jiffies of one processor: busy and all.
struct CpuTicks
{
    quint64 busy = 0;
    quint64 total = 0;
};

// One entry per "cpuN" line of /proc/stat, in the order listed; empty when
// the file cannot be read. statPath exists for other sources of the same format.
OS_EXPORT QVector<CpuTicks> perCpuTicks(const QString& statPath = QStringLiteral("/proc/stat"));

// Load in percent between two samples of one processor, within [0, 100];
// 0 when no time passed between them.
OS_EXPORT double cpuLoadPercent(const CpuTicks& previous, const CpuTicks& current);

// Text of a system error number.
OS_EXPORT QString systemErrorText(int errorNumber);

} // namespace orvos
