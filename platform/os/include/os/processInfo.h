#pragma once
// Process and machine figures read from the kernel: processor count and
// times, working set, physical memory and the load of each processor.
// Every figure answers zero (or false) where the kernel does not tell it.

#include <QString>
#include <QVector>
#include <QtGlobal>

// Part of basecore's interface: the program and the tests reach it there.
#pragma GCC visibility push(default)
namespace orvos {

// Logical processors the system has online; at least 1.
int logicalProcessorCount();

// Wall-clock time in 100 ns units since 1601-01-01 UTC.
quint64 wallTime100ns();

// Kernel and user time the process has used so far, in 100 ns units.
bool processTimes(quint64& kernel100ns, quint64& user100ns);

// Resident set of the process in bytes; 0 when /proc is missing.
qint64 workingSetBytes();

// Available and total physical memory in bytes.
bool physicalMemory(qint64& available, qint64& total);

// Cumulative jiffies of one processor: busy and all.
struct CpuTicks
{
    quint64 busy = 0;
    quint64 total = 0;
};

// One entry per "cpuN" line of /proc/stat, in the order listed; empty when
// the file cannot be read. statPath exists for other sources of the same format.
QVector<CpuTicks> perCpuTicks(const QString& statPath = QStringLiteral("/proc/stat"));

// Load in percent between two samples of one processor, within [0, 100];
// 0 when no time passed between them.
double cpuLoadPercent(const CpuTicks& previous, const CpuTicks& current);

// Text of a system error number.
QString systemErrorText(int errorNumber);

} // namespace orvos
#pragma GCC visibility pop
