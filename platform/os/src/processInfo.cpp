/*
 * Gathers processor, memory and time figures for the process and the machine from system calls and
 * /proc. Times are in units of 100 ns and memory sizes in bytes. Processor load takes two steps:
 * perCpuTicks samples running counters, and cpuLoadPercent compares two samples of the same
 * processor. When a source can't be read, the answer is false, 0 or an empty list, and the
 * processor count falls back to 1.
 */
#include "os/processInfo.h"

#include <QFile>
#include <QList>

#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace orvos {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr quint64 kEpochDifference = 11644473600ull;

// 1 s and 500000 us become 10000000 + 5000000 = 15000000 units.
quint64 toHundredNs(const timeval& tv)
{
    return quint64(tv.tv_sec) * 10000000ull + quint64(tv.tv_usec) * 10ull;
}

// The value of a "Key:   1234 kB" line of /proc/meminfo, in bytes.
bool meminfoValue(const QList<QByteArray>& lines, const QByteArray& key, qint64& bytes)
{
    for (const QByteArray& line : lines) {
        if (!line.startsWith(key))
            continue;
        // simplified() folds the padding, so "MemTotal:   1000 kB" leaves "1000" and "kB" and
        // gives 1024000. Without a unit the number is taken as bytes.
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(0).toLongLong(&ok);
        if (!ok)
            return false;
        bytes = fields.value(1) == "kB" ? value * 1024 : value;
        return true;
    }
    return false;
}

} // namespace

int logicalProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

quint64 wallTime100ns()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The seconds are moved to the 1601 epoch before scaling, so 1970-01-01 itself gives
    // 116444736000000000.
    return (quint64(now.tv_sec) + kEpochDifference) * 10000000ull + quint64(now.tv_nsec) / 100ull;
}

bool processTimes(quint64& kernel100ns, quint64& user100ns)
{
    rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return false;
    kernel100ns = toHundredNs(usage.ru_stime);
    user100ns = toHundredNs(usage.ru_utime);
    return true;
}

qint64 workingSetBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    // The second field of statm is the resident set in pages; 1000 pages of 4096 bytes give
    // 4096000.
    const qint64 pages = fields.at(1).toLongLong(&ok);
    return ok ? pages * qint64(sysconf(_SC_PAGESIZE)) : 0;
}

bool physicalMemory(qint64& available, qint64& total)
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> content = meminfo.readAll().split('\n');
        // Filled first in locals, so the caller's values change only when both keys were found.
        qint64 avail = 0;
        qint64 all = 0;
        if (meminfoValue(content, "MemTotal:", all) && meminfoValue(content, "MemAvailable:", avail)) {
            available = avail;
            total = all;
            return true;
        }
    }
    // Kernels without MemAvailable: free and buffer memory is what is at hand.
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return false;
    // sysinfo counts in blocks of mem_unit bytes; each factor is widened first so that the product
    // is formed in 64 bits.
    available = (qint64(info.freeram) + qint64(info.bufferram)) * qint64(info.mem_unit);
    total = qint64(info.totalram) * qint64(info.mem_unit);
    return true;
}

QVector<CpuTicks> perCpuTicks(const QString& statPath)
{
    QVector<CpuTicks> cpus;
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return cpus;
    const QList<QByteArray> lines = stat.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // "cpu" alone is the sum over all processors.
        if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9')
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        CpuTicks ticks;
        // user nice system idle iowait irq softirq steal (guest time is in user)
        for (int i = 1; i < fields.size() && i <= 8; ++i) {
            const quint64 value = fields.at(i).toULongLong();
            ticks.total += value;
            if (i != 4 && i != 5)
                ticks.busy += value;
        }
        // The processor's number is not kept; an entry's index is just its place among the "cpuN"
        // lines.
        cpus.append(ticks);
    }
    return cpus;
}

double cpuLoadPercent(const CpuTicks& previous, const CpuTicks& current)
{
    // Counters that stood still or ran backwards give 0, which also rules out a division by zero
    // and an unsigned wrap. From busy 15 of 100 to 65 of 300, the load is 50 / 200, or 25 percent.
    if (current.total <= previous.total || current.busy < previous.busy)
        return 0.0;
    const double load = 100.0 * double(current.busy - previous.busy) / double(current.total - previous.total);
    return qBound(0.0, load, 100.0);
}

QString systemErrorText(int errorNumber)
{
    char buffer[256];
    // GNU strerror_r answers a pointer that need not be the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace orvos
