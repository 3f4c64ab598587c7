/*
 * Samples the CPU share and the working set of the process once a second, keeps both as histories
 * and emits signals when configured limits are crossed. The public object forwards to its private
 * part, whose timer drives tick(), so the thread that creates it needs a running event loop.
 * System figures come through a table of functions, which the constructor's caller can replace.
 * The timer and direct queries share one baseline of process times, so each measurement covers the
 * time since the last one by either.
 */
#include "basecore/cSystemInfo.h"

#include "basecore/cTracer.h"
#include "settings/readSetting.h"
#include "sysinfo/cSystemInfoPrivate.h"

#include <QDateTime>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr double kBytesPerMB = 1048576.0;
// A trend needs two samples at least.
constexpr qint32 kShortestHistory = 2;

} // namespace

// The monitor calls these functions without testing them for null, so a table passed to the
// constructor in place of this one must have all of them set.
cSystemInfoPlatform cSystemInfoPlatform::runningSystem()
{
    cSystemInfoPlatform platform;
    platform.processorCount = &orvos::logicalProcessorCount;
    platform.wallTime100ns = &orvos::wallTime100ns;
    platform.processTimes = &orvos::processTimes;
    platform.workingSet = &orvos::workingSetBytes;
    platform.physicalMemory = &orvos::physicalMemory;
    platform.cpuTicks = [] { return orvos::perCpuTicks(); };
    platform.secondsSince1970 = [] { return quint32(QDateTime::currentSecsSinceEpoch()); };
    return platform;
}

cSystemInfoPrivate::cSystemInfoPrivate(cSystemInfo* owner, const cSystemInfoPlatform& platform)
    : cPrivate<cSystemInfo>(owner),
      QObject(nullptr),
      m_platform(platform)
{
    m_startTime = m_platform.secondsSince1970();
    // At least 1, because processShare divides by it.
    m_processorCount = qMax(1, m_platform.processorCount());
    m_lastWall = m_platform.wallTime100ns();
    m_platform.processTimes(m_lastKernel, m_lastUser);

    // Both samples start out equal; cpuLoad has a span to measure only after a tick has replaced
    // the newer one.
    m_cpuLast = m_platform.cpuTicks();
    m_cpuPrevious = m_cpuLast;
    m_numCounters = m_cpuLast.size();

    int length = m_historyLength;
    if (readSetting(QStringLiteral("globals/GUI/CPUHistory"), length))
        m_historyLength = qMax(kShortestHistory, length);
    // The histories have their full length from the start, filled with zeros that real samples
    // push out one by one.
    for (int i = 0; i < m_historyLength; ++i) {
        m_cpuHistory.append(0.0);
        m_ramHistory.append(0);
    }
    m_timer.start(1000, this);
}

cSystemInfoPrivate::~cSystemInfoPrivate()
{
    m_timer.stop();
}

// CPU time used since the last call, as a percentage of what all processors together could give.
// Example: 20,000,000 units of 100 ns used in 10,000,000 units of wall time on 4 processors give
// 20 / 10 / 4 = 0.5, so 50. Each call moves the baseline.
double cSystemInfoPrivate::processShare()
{
    const quint64 wall = m_platform.wallTime100ns();
    // Starting from the last values makes the difference zero if the call leaves them unwritten.
    quint64 kernel = m_lastKernel;
    quint64 user = m_lastUser;
    m_platform.processTimes(kernel, user);
    const double used = double(kernel - m_lastKernel) + double(user - m_lastUser);
    const double x = used / double(wall - m_lastWall) / double(m_processorCount);
    m_lastWall = wall;
    m_lastKernel = kernel;
    m_lastUser = user;
    // Written as a negation so that NaN is caught too: two calls within the same clock step divide
    // 0 by 0. Infinity and other values outside 0 to 1 give 0 as well.
    if (!(x >= 0.0 && x <= 1.0))
        return 0.0;
    return 100.0 * x;
}

double cSystemInfoPrivate::cpuLoad(unsigned int cpu) const
{
    if (int(cpu) >= m_cpuLast.size() || int(cpu) >= m_cpuPrevious.size())
        return 0.0;
    return orvos::cpuLoadPercent(m_cpuPrevious.at(int(cpu)), m_cpuLast.at(int(cpu)));
}

void cSystemInfoPrivate::physicalMemory(qint64& available, qint64& total) const
{
    available = 0;
    total = 0;
    m_platform.physicalMemory(available, total);
}

// The result is in MB per sample, which at one tick a second is about MB per second. Samples of
// 10, 12 and 14 MB give the sums 3, 36, 40 and 5, so the slope is (3 * 40 - 3 * 36) / (3 * 5 - 3 *
// 3) = 12 / 6 = 2.
double cSystemInfoPrivate::memoryTrend() const
{
    // Least-squares slope of the samples in MB over their index.
    const double n = double(m_ramHistory.size());
    double sumX = 0.0;
    double sumY = 0.0;
    double sumXY = 0.0;
    double sumXX = 0.0;
    for (int i = 0; i < m_ramHistory.size(); ++i) {
        const double y = double(m_ramHistory.at(i)) / kBytesPerMB;
        sumX += i;
        sumY += y;
        sumXY += i * y;
        sumXX += double(i) * i;
    }
    const double denominator = n * sumXX - sumX * sumX;
    // Zero for fewer than two samples, where no slope exists.
    if (denominator == 0.0)
        return 0.0;
    return (n * sumXY - sumX * sumY) / denominator;
}

void cSystemInfoPrivate::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        tick();
}

void cSystemInfoPrivate::tick()
{
    cSystemInfo* owner = getPublic();

    // Limits are read anew on each tick, so a changed configuration takes effect at the next one.
    // A missing setting leaves the 0, which switches its check off.
    double maxCpu = 0.0;
    readSetting(QStringLiteral("watchdog/maxAllowedCPUUsage"), maxCpu);
    const double usage = processShare();
    if (maxCpu > 0.0 && usage > maxCpu) {
        cTracer::cerr << "CPU utilization exceeds the defined limit: " << usage;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        emit owner->cpuExceedsAllowedLimit(usage);
    }
    m_cpuHistory.append(usage);
    while (m_cpuHistory.size() > m_historyLength)
        m_cpuHistory.removeFirst();

    // The units differ: maxRam is compared with bytes, minRamPercent with a percentage of the
    // physical memory, startupTime with seconds and maxVariation with MB per sample.
    qint64 maxRam = 0;
    double minRamPercent = 0.0;
    int startupTime = 0;
    double maxVariation = 0.0;
    readSetting(QStringLiteral("watchdog/RAM/maxAllowedRAMUsage"), maxRam);
    readSetting(QStringLiteral("watchdog/RAM/minAllowedRAMAmount"), minRamPercent);
    readSetting(QStringLiteral("watchdog/RAM/startupTime"), startupTime);
    readSetting(QStringLiteral("watchdog/RAM/maxVariation"), maxVariation);

    const qint32 elapsed = qint32(m_platform.secondsSince1970() - m_startTime);
    const qint64 working = m_platform.workingSet();
    m_ramHistory.append(working);

    // The zeros from the start count as samples until they are pushed out and look like growth;
    // startupTime holds the check back for that first phase.
    if (startupTime > 0 && maxVariation > 0.0 && elapsed > startupTime) {
        const double trend = memoryTrend();
        if (trend > maxVariation) {
            cTracer::cerr << "RAM variation exceeds the defined limit: " << trend << "MB";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            emit owner->ramExceedsVariation(trend);
        }
    }

    if (maxRam > 0 && working > maxRam) {
        cTracer::cerr << "RAM usage exceeds the defined limit: " << double(working) / kBytesPerMB << "MB";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        emit owner->ramExceedsAllowedLimit(working);
    }

    qint64 available = 0;
    qint64 total = 0;
    physicalMemory(available, total);
    if (total > 0) {
        // With 2 GB of 8 GB available this is 25, so a limit of 30 raises the signal.
        const double availablePercent = double(available) / double(total) * 100.0;
        if (minRamPercent > 0.0 && minRamPercent > availablePercent) {
            cTracer::cerr << "Available RAM usage is below the defined limit: " << availablePercent << "%";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            emit owner->ramIsBelowAllowedLimit(availablePercent);
        }
    }

    // Trimmed only after the trend was taken, which therefore covers one sample more than the
    // history keeps.
    while (m_ramHistory.size() > m_historyLength)
        m_ramHistory.removeFirst();

    const QVector<orvos::CpuTicks> sample = m_platform.cpuTicks();
    // A sample with another number of processors is dropped, so that an index means the same
    // processor in both samples and m_numCounters stays right.
    if (sample.size() == m_cpuLast.size()) {
        m_cpuPrevious = m_cpuLast;
        m_cpuLast = sample;
    }
}

cSystemInfo& cSystemInfo::instance()
{
    static cSystemInfo info;
    return info;
}

cSystemInfo::cSystemInfo(const cSystemInfoPlatform* platform)
    : QObject(nullptr),
      d(std::make_unique<cSystemInfoPrivate>(this, platform ? *platform : cSystemInfoPlatform::runningSystem()))
{
    registerNumberTypeNames();
}

cSystemInfo::~cSystemInfo() = default;

qint32 cSystemInfo::getNumCPUs() const
{
    return d->m_numCounters;
}

double cSystemInfo::getCurrentCPUUsage(unsigned int cpu) const
{
    return d->cpuLoad(cpu);
}

// Unlike the overload with an index, which only reads stored samples, this one moves the shared
// baseline: the next tick then measures only the time since this call.
double cSystemInfo::getCurrentCPUUsage()
{
    return d->processShare();
}

qint64 cSystemInfo::getCurrentRAMUsage() const
{
    return d->workingSet();
}

void cSystemInfo::getCurrentSystemRAMInfo(qint64& available, qint64& total) const
{
    d->physicalMemory(available, total);
}

// The moment this monitor was created, in seconds since 1970, not the start of the process.
quint32 cSystemInfo::getStartupTime() const
{
    return d->m_startTime;
}

qint32 cSystemInfo::getPerformanceHistoryMaxSize() const
{
    return d->m_historyLength;
}

// The reference is to the live list, which the next tick changes; copy it to keep a fixed state.
// The newest sample is last.
const QList<double>& cSystemInfo::getPerformanceHistory() const
{
    return d->m_cpuHistory;
}

const QList<qint64>& cSystemInfo::getRAMHistory() const
{
    return d->m_ramHistory;
}
