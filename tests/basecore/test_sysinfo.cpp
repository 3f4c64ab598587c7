// The system monitor: history lengths, the watchdog limits with known
// figures, and the figures of the running system.
#include "basecore/cSystemInfo.h"
#include "basecore/internal/cSystemInfoTestAccess.h"
#include "os/processInfo.h"
#include "setting_test_support.h"
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>
#include <vector>

namespace {

// Typed as 64 bits so that products such as 16000 * MB, about 16.8 thousand million, do not
// overflow an int.
constexpr qint64 MB = 1048576;

// Figures the test sets; each tick reads them as the system's.
struct FakeSystem
{
    int processors = 2;
    // Wall, kernel and user time are running totals in units of 100 ns; the monitor works with
    // their differences.
    quint64 wall = 1000000000;
    quint64 kernel = 0;
    quint64 user = 0;
    qint64 workingSet = 100 * MB;
    qint64 available = 8000 * MB;
    qint64 total = 16000 * MB;
    // One {busy, total} pair of running totals for each processor.
    QVector<orvos::CpuTicks> cpus = {{10, 100}, {20, 100}};
    quint32 seconds = 1700000000;

    // The functions hold a pointer to this object, not copies of its figures. Later changes to the
    // fields are therefore seen at the next reading, and the object must outlive the monitor that
    // uses them.
    cSystemInfoPlatform platform()
    {
        cSystemInfoPlatform p;
        p.processorCount = [this] { return processors; };
        p.wallTime100ns = [this] { return wall; };
        p.processTimes = [this](quint64& k, quint64& u) {
            k = kernel;
            u = user;
            return true;
        };
        p.workingSet = [this] { return workingSet; };
        p.physicalMemory = [this](qint64& a, qint64& t) {
            a = available;
            t = total;
            return true;
        };
        p.cpuTicks = [this] { return cpus; };
        p.secondsSince1970 = [this] { return seconds; };
        return p;
    }

    // One second passes in which the process keeps `share` of the machine busy.
    void advance(double share)
    {
        const quint64 second = 10000000;
        wall += second;
        // The share refers to the whole machine. With 0.25 and two processors, 5,000,000 units are
        // added to the 10,000,000 of wall time, which the monitor reports as 5,000,000 / (2 *
        // 10,000,000) = 25 percent.
        user += quint64(share * double(second) * processors);
        ++seconds;
    }
};

class SystemInfoTest : public ::testing::Test
{
protected:
    // Every setting the monitor reads, absent unless a test gives it.
    void applySettings()
    {
        // Drops the previous row's settings first, so that each is put back before a new one takes
        // its place.
        m_scoped.clear();
        for (auto it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
            m_scoped.push_back(std::make_unique<ScopedSetting>(it.key(), it.value()));
    }

    // The settings are applied before the monitor is built, because the history length is taken at
    // construction. A test therefore fills m_settings first and then calls this.
    cSystemInfoTestAccess::Handle create()
    {
        applySettings();
        const cSystemInfoPlatform platform = m_system.platform();
        return cSystemInfoTestAccess::create(&platform);
    }

    QMap<QString, QVariant> m_settings;
    std::vector<std::unique_ptr<ScopedSetting>> m_scoped;
    FakeSystem m_system;
};

} // namespace

TEST_F(SystemInfoTest, HistoryLengthComesFromTheSettingAtConstruction)
{
    struct Row
    {
        const char* name;
        QVariant setting;
        int length;
    };
    // An absent or unreadable setting gives 120. Numbers below 2 are raised to 2, because a trend
    // needs two points.
    const Row rows[] = {
        {"absent", QVariant(), 120},
        {"five", 5, 5},
        {"notANumber", "many", 120},
        {"oneIsTooShortForATrend", 1, 2},
        {"negative", -4, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_settings.clear();
        // An invalid QVariant stands for the absent setting, so the key is left out.
        if (row.setting.isValid())
            m_settings["globals/GUI/CPUHistory"] = row.setting;
        auto info = create();
        EXPECT_EQ(info->getPerformanceHistoryMaxSize(), row.length);
        // The histories have their full length from the start, filled with zeros.
        EXPECT_EQ(info->getPerformanceHistory(), QList<double>().toVector().fill(0.0, row.length).toList());
        EXPECT_EQ(info->getRAMHistory().size(), row.length);
    }
}

TEST_F(SystemInfoTest, BothHistoriesKeepExactlyTheirLength)
{
    m_settings["globals/GUI/CPUHistory"] = 5;
    auto info = create();
    EXPECT_EQ(info->getRAMHistory(), (QList<qint64>{0, 0, 0, 0, 0}));
    // Seven samples go into five places: 1 and 2 MB drop out at the front and 3 to 7 MB remain,
    // oldest first.
    for (int i = 1; i <= 7; ++i) {
        m_system.advance(0.25);
        m_system.workingSet = i * MB;
        cSystemInfoTestAccess::tick(*info);
        EXPECT_EQ(info->getPerformanceHistory().size(), 5);
        EXPECT_EQ(info->getRAMHistory().size(), 5);
    }
    EXPECT_EQ(info->getRAMHistory(), (QList<qint64>{3 * MB, 4 * MB, 5 * MB, 6 * MB, 7 * MB}));
    EXPECT_DOUBLE_EQ(info->getPerformanceHistory().last(), 25.0);
}

TEST_F(SystemInfoTest, CrossedLimitsAreTracedAndSignalled)
{
    struct Row
    {
        const char* name;
        QMap<QString, QVariant> settings;
        double share;
        qint64 workingSet;
        qint64 available;
        QString message; // empty: nothing reported
        const char* signal;
        QVariant value;
    };
    const qint64 w = 300 * MB;
    // The limits are strict: a working set equal to its limit is not reported, one byte more is.
    // The memory limit is in bytes, the minimum of available memory in percent: 800 of 16000 MB is
    // 5, below 10, while 3200 is 20. The last row has extreme load and memory figures but no
    // limits, so it must stay silent.
    const Row rows[] = {
        {"ramOneByteBelowTheWorkingSet", {{"watchdog/RAM/maxAllowedRAMUsage", double(w - 1)}}, 0.1, w, 8000 * MB,
         "RAM usage exceeds the defined limit: 300MB", SIGNAL(ramExceedsAllowedLimit(sint64)), w},
        {"ramEqualToTheWorkingSet", {{"watchdog/RAM/maxAllowedRAMUsage", double(w)}}, 0.1, w, 8000 * MB, "", nullptr, {}},
        {"cpuAboveItsLimit", {{"watchdog/maxAllowedCPUUsage", 50.0}}, 0.8, w, 8000 * MB,
         "CPU utilization exceeds the defined limit: 80", SIGNAL(cpuExceedsAllowedLimit(float64)), 80.0},
        {"cpuBelowItsLimit", {{"watchdog/maxAllowedCPUUsage", 90.0}}, 0.8, w, 8000 * MB, "", nullptr, {}},
        {"availableBelowItsLimit", {{"watchdog/RAM/minAllowedRAMAmount", 10.0}}, 0.1, w, 800 * MB,
         "Available RAM usage is below the defined limit: 5%", SIGNAL(ramIsBelowAllowedLimit(float64)), 5.0},
        {"availableAboveItsLimit", {{"watchdog/RAM/minAllowedRAMAmount", 10.0}}, 0.1, w, 3200 * MB, "", nullptr, {}},
        {"limitsOff", {}, 1.0, w, 1, "", nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_settings = row.settings;
        // A new monitor for each row, built after the row's settings are in place.
        auto info = create();
        QSignalSpy cpu(info.get(), &cSystemInfo::cpuExceedsAllowedLimit);
        QSignalSpy ram(info.get(), &cSystemInfo::ramExceedsAllowedLimit);
        QSignalSpy variation(info.get(), &cSystemInfo::ramExceedsVariation);
        QSignalSpy below(info.get(), &cSystemInfo::ramIsBelowAllowedLimit);
        m_system.advance(row.share);
        m_system.workingSet = row.workingSet;
        m_system.available = row.available;
        TraceLines lines;
        cSystemInfoTestAccess::tick(*info);

        const QStringList errors = lines.textsOf("Orvellane/cerr");
        // All four signals are added up, so a wrong signal next to the right one is noticed as
        // well.
        const int reported = cpu.size() + ram.size() + variation.size() + below.size();
        if (row.message.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
            EXPECT_EQ(reported, 0);
            continue;
        }
        EXPECT_EQ(errors, QStringList{row.message});
        ASSERT_EQ(reported, 1);
        QSignalSpy* spies[] = {&cpu, &ram, &variation, &below};
        for (QSignalSpy* spy : spies)
            if (spy->size() == 1) {
                // The SIGNAL() macro puts a code digit in front of the signature, which
                // QSignalSpy::signal() does not have; mid(1) removes it.
                EXPECT_EQ(spy->signal(), QByteArray(row.signal).mid(1));
                EXPECT_EQ(spy->at(0).at(0), row.value);
            }
    }
}

TEST_F(SystemInfoTest, TrendIsTestedOnlyAfterTheStartupTime)
{
    m_settings["globals/GUI/CPUHistory"] = 5;
    m_settings["watchdog/RAM/startupTime"] = 200;
    m_settings["watchdog/RAM/maxVariation"] = 1.0;
    auto info = create();
    QSignalSpy variation(info.get(), &cSystemInfo::ramExceedsVariation);
    // Five ticks, one second apart, replace the five starting zeros with 102 to 110 MB. The growth
    // is over the limit of 1 MB, but just 5 of the 200 seconds have passed, so nothing is
    // signalled.
    for (int i = 1; i <= 5; ++i) {
        m_system.advance(0.1);
        m_system.workingSet = 100 * MB + 2 * MB * i;
        cSystemInfoTestAccess::tick(*info);
    }
    EXPECT_EQ(variation.size(), 0);

    // The starting zeros are gone: six samples 2 MB apart.
    m_system.seconds += 200;
    // The new sample is 112 MB. From 102 to 112 MB over five steps is 2 MB per step, above the
    // limit of 1.
    m_system.workingSet += 2 * MB;
    TraceLines lines;
    cSystemInfoTestAccess::tick(*info);
    ASSERT_EQ(variation.size(), 1);
    EXPECT_DOUBLE_EQ(variation.at(0).at(0).toDouble(), 2.0);
    EXPECT_EQ(lines.textsOf("Orvellane/cerr"), QStringList{"RAM variation exceeds the defined limit: 2MB"});
}

TEST_F(SystemInfoTest, TrendOfTheShortestHistoryIsFinite)
{
    // A length of 0 is raised to 2, the shortest history there is.
    m_settings["globals/GUI/CPUHistory"] = 0;
    m_settings["watchdog/RAM/startupTime"] = 1;
    m_settings["watchdog/RAM/maxVariation"] = 0.5;
    auto info = create();
    QSignalSpy variation(info.get(), &cSystemInfo::ramExceedsVariation);
    // Moves the clock past the startup time of 1 second, so the trend is tested from the first
    // tick on.
    m_system.seconds += 10;
    m_system.workingSet = 10 * MB;
    cSystemInfoTestAccess::tick(*info);
    m_system.workingSet = 11 * MB;
    cSystemInfoTestAccess::tick(*info);
    // Two kept samples and the new one: (0, 10, 11) MB.
    ASSERT_EQ(variation.size(), 2);
    EXPECT_DOUBLE_EQ(variation.at(1).at(0).toDouble(), 5.5);
}

TEST_F(SystemInfoTest, ProcessShareOutsideItsRangeCountsAsZero)
{
    struct Row
    {
        const char* name;
        quint64 wallStep;
        quint64 busyStep;
        double share;
    };
    // 10,000,000 busy units in the same wall time on two processors are 50 percent. Without wall
    // time there is nothing to divide by, and 1000 units in 10 would be 5000 percent; both give 0
    // and are not cut to 100.
    const Row rows[] = {
        {"halfOfTwoProcessors", 10000000, 10000000, 50.0},
        {"noWallTimePassed", 0, 10, 0.0},
        {"moreThanTheMachine", 10, 1000, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto info = create();
        m_system.wall += row.wallStep;
        // Kernel time is raised here, where advance() raises user time, so both are shown to
        // count.
        m_system.kernel += row.busyStep;
        EXPECT_DOUBLE_EQ(info->getCurrentCPUUsage(), row.share);
    }
}

TEST_F(SystemInfoTest, PerProcessorLoadFromTheLastTwoSamples)
{
    auto info = create();
    ASSERT_EQ(info->getNumCPUs(), 2);
    // Processor 0 goes from {10, 100} to {60, 200}: 50 of 100 ticks busy. Processor 1 has no new
    // busy ticks, and the index 2, past the end, gives 0.
    m_system.cpus = {{60, 200}, {20, 200}};
    cSystemInfoTestAccess::tick(*info);
    EXPECT_DOUBLE_EQ(info->getCurrentCPUUsage(0u), 50.0);
    EXPECT_DOUBLE_EQ(info->getCurrentCPUUsage(1u), 0.0);
    EXPECT_DOUBLE_EQ(info->getCurrentCPUUsage(2u), 0.0);
}

TEST_F(SystemInfoTest, WithoutProcessorCountersEverythingElseWorks)
{
    // Must happen before create(), since the number of processors is expected to be 0 right after
    // construction.
    m_system.cpus.clear();
    m_settings["globals/GUI/CPUHistory"] = 3;
    auto info = create();
    EXPECT_EQ(info->getNumCPUs(), 0);
    m_system.advance(0.5);
    m_system.workingSet = 42 * MB;
    cSystemInfoTestAccess::tick(*info);
    EXPECT_EQ(info->getRAMHistory().last(), 42 * MB);
    // The process share still works, because it divides by processorCount(), which stays 2, and
    // not by the per-processor counters.
    EXPECT_DOUBLE_EQ(info->getPerformanceHistory().last(), 50.0);
    EXPECT_EQ(info->getCurrentRAMUsage(), 42 * MB);
}

TEST(SystemInfoRunning, FiguresOfThisProcessAndMachine)
{
    cSystemInfo& info = cSystemInfo::instance();
    EXPECT_GT(info.getCurrentRAMUsage(), 0);
    // Starts at -1, so that figures left unset would fail the checks below.
    qint64 available = -1;
    qint64 total = -1;
    info.getCurrentSystemRAMInfo(available, total);
    EXPECT_GT(total, 0);
    EXPECT_GE(available, 0);
    EXPECT_LE(available, total);
    EXPECT_GT(info.getStartupTime(), 1600000000u);
    EXPECT_GT(info.getNumCPUs(), 0);

    // The load of a processor is the difference between two samples, so one more is taken before
    // reading it.
    cSystemInfoTestAccess::tick(info);
    for (int cpu = 0; cpu < info.getNumCPUs(); ++cpu) {
        const double load = info.getCurrentCPUUsage(unsigned(cpu));
        EXPECT_GE(load, 0.0);
        EXPECT_LE(load, 100.0);
    }
    const double share = info.getCurrentCPUUsage();
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 100.0);
}

TEST(SystemInfoRunning, SamplingTickRunsOnTheEventLoop)
{
    // A null platform makes the monitor read the real system.
    auto info = cSystemInfoTestAccess::create(nullptr);
    ASSERT_EQ(info->getRAMHistory().last(), 0);
    // No tick is called by hand: the wait runs the event loop, and the monitor's own timer must
    // bring the first real sample.
    EXPECT_TRUE(QTest::qWaitFor([&] { return info->getRAMHistory().last() > 0; }, 5000));
    EXPECT_EQ(info->getRAMHistory().size(), info->getPerformanceHistoryMaxSize());
}

TEST(ProcessFigures, ProcessorLinesOfAStatFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The sum line "cpu", "intr" and "cpufreq" must be passed over, although two of them start
    // like a processor line. Idle and I/O wait, the fourth and fifth numbers, do not count as
    // busy: cpu0 has 100 in total and 100 - 85 = 15 busy, cpu1 has 105 and 105 - 75 = 30.
    file.write("cpu  30 0 10 150 10 0 0 0 0 0\n"
               "cpu0 10 0 5 80 5 0 0 0 0 0\n"
               "cpu1 20 2 5 70 5 1 1 1 0 0\n"
               "intr 12345\n"
               "cpufreq 1\n");
    file.close();
    const QVector<orvos::CpuTicks> cpus = orvos::perCpuTicks(path);
    ASSERT_EQ(cpus.size(), 2);
    EXPECT_EQ(cpus[0].busy, 15u);
    EXPECT_EQ(cpus[0].total, 100u);
    EXPECT_EQ(cpus[1].busy, 30u);
    EXPECT_EQ(cpus[1].total, 105u);
    EXPECT_TRUE(orvos::perCpuTicks(dir.filePath("missing")).isEmpty());

    // (40 - 15) / (150 - 100) is 50 percent. If no ticks have passed, or the busy count has gone
    // backwards, the load is 0.
    EXPECT_DOUBLE_EQ(orvos::cpuLoadPercent({15, 100}, {40, 150}), 50.0);
    EXPECT_DOUBLE_EQ(orvos::cpuLoadPercent({15, 100}, {15, 100}), 0.0);
    EXPECT_DOUBLE_EQ(orvos::cpuLoadPercent({15, 100}, {10, 150}), 0.0);
}
