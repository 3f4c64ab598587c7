// The process clock, its replaceable source, the unit factors and the
// project's time.

#include "test_node_support.h"

#include "flowcore/cDataflowTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace cDataflowTime;

// Answers the same number at every call, so a test can tell this source's time from the built-in
// clock's. It leaves the pulse length to the base class, which makes the two parts of a source
// testable apart.
class FixedSource : public TimeSource
{
public:
    explicit FixedSource(qint64 i_time) : m_time(i_time) {}
    qint64 getTimeImpl() override { return m_time; }

private:
    qint64 m_time;
};

class PulsingSource : public FixedSource
{
public:
    PulsingSource() : FixedSource(0) {}

private:
    // 40 per pulse, so a count of 3 gives 120, a result that cannot be mistaken for the 0 read
    // without such a source. The count is widened before multiplying, so the product is not cut to
    // the range of unsigned int.
    qint64 getPulseLengthImpl(unsigned int i_n) const override { return qint64(i_n) * 40; }
};

// Every test leaves the built-in clock in place.
class TimeSourceTest : public ::testing::Test
{
protected:
    // The registered source is state of the whole process. Resetting it here also covers a test
    // body that returned early on a failed ASSERT.
    ~TimeSourceTest() override { TimeSource::registerTimeSource(nullptr); }
};

TEST(DurationUnits, FactorsTurnACountIntoTheNamedUnit)
{
    struct Case
    {
        const char* name;
        double factor;
        double expected;
    };
    const Case cases[] = {
        {"Seconds::toSeconds", Seconds::toSeconds, 1.0},
        {"Seconds::toMilli", Seconds::toMilli, 1000.0},
        {"Seconds::toMicro", Seconds::toMicro, 1000000.0},
        {"Seconds::toNano", Seconds::toNano, 1000000000.0},
        {"MilliSeconds::toSeconds", MilliSeconds::toSeconds, 0.001},
        {"MilliSeconds::toMilli", MilliSeconds::toMilli, 1.0},
        {"MilliSeconds::toMicro", MilliSeconds::toMicro, 1000.0},
        {"MilliSeconds::toNano", MilliSeconds::toNano, 1000000.0},
        {"MicroSeconds::toSeconds", MicroSeconds::toSeconds, 1e-06},
        {"MicroSeconds::toMilli", MicroSeconds::toMilli, 0.001},
        {"MicroSeconds::toMicro", MicroSeconds::toMicro, 1.0},
        {"MicroSeconds::toNano", MicroSeconds::toNano, 1000.0},
        {"NanoSeconds::toSeconds", NanoSeconds::toSeconds, 1e-09},
        {"NanoSeconds::toMilli", NanoSeconds::toMilli, 1e-06},
        {"NanoSeconds::toMicro", NanoSeconds::toMicro, 0.001},
        {"NanoSeconds::toNano", NanoSeconds::toNano, 1.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Compares exactly: a factor that differs from the literal in its last bit already fails.
        EXPECT_EQ(row.factor, row.expected);
    }
    EXPECT_EQ(1.5 * Seconds::toMilli, 1500.0);
    // 1e-06 has no exact binary form, so the product may miss 2.5 by a rounding step; this
    // comparison allows a few of them.
    EXPECT_DOUBLE_EQ(2500000 * NanoSeconds::toMilli, 2.5);
    // Factors are usable where a constant is needed.
    static_assert(MilliSeconds::toNano == 1000000.0, "milliseconds to nanoseconds");
}

TEST_F(TimeSourceTest, WithoutASourceTheClockNeverGoesBack)
{
    qint64 previous = TimeSource::getTime();
    for (int i = 0; i < 1000; ++i) {
        const qint64 now = TimeSource::getTime();
        // Equal readings are accepted, since two quick calls may fall on the same tick.
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_EQ(TimeSource::getPulseLength(1), 0);
}

TEST_F(TimeSourceTest, ARegisteredSourceAnswersUntilNullIsRegistered)
{
    const qint64 before = TimeSource::getTime();
    FixedSource fixed(5);
    TimeSource::registerTimeSource(&fixed);
    EXPECT_EQ(TimeSource::getTime(), 5);
    // The project's absolute stamp comes from the same replaceable clock, so it has to show the 5
    // as well.
    EXPECT_EQ(cProject::getAbsoluteStamp(), 5);
    EXPECT_EQ(TimeSource::getPulseLength(1), 0);

    PulsingSource pulsing;
    // Replaces the earlier source directly, without registering null in between.
    TimeSource::registerTimeSource(&pulsing);
    EXPECT_EQ(TimeSource::getPulseLength(3), 120);

    TimeSource::registerTimeSource(nullptr);
    const qint64 after = TimeSource::getTime();
    EXPECT_GE(after, before);
    // The stamp is taken after the reading it is compared with, so it may be equal or later, but
    // not smaller.
    EXPECT_GE(cProject::getAbsoluteStamp(), after);
    EXPECT_EQ(TimeSource::getPulseLength(3), 0);
}

TEST_F(TimeSourceTest, ThreadsReadWhileTheSourceIsReplaced)
{
    FixedSource fixed(5);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const qint64 now = TimeSource::getTime();
                // A reader may meet either clock: the fixed source says 5, and the built-in one is
                // taken to be at 1000 or more by now. Other values count as wrong. The atomic
                // counter carries the result to the main thread, which checks it after the joins.
                if (now != 5 && now < 1000)
                    wrong.fetch_add(1);
            }
        });
    }
    // Even rounds register the fixed source, odd ones null. The last round, 1999, is odd, so
    // nothing points to the local source when it goes out of scope.
    for (int i = 0; i < 2000; ++i)
        TimeSource::registerTimeSource(i % 2 ? nullptr : &fixed);
    // Must come before the joins, because the readers loop until they see it.
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ProjectStamp, RunsOnlyWhileTheProjectRuns)
{
    struct Case
    {
        const char* name;
        double scale; // <= -100: no setting
        bool maximal;
    };
    const Case cases[] = {
        {"no time scale", -100.0, false},
        {"time scale 2", 2.0, false},
        {"time scale 0 gives the largest stamp", 0.0, true},
        {"negative time scale gives the largest stamp", -1.0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Declared before the project, so the setting is there when the project is made and is
        // destroyed after it. For the row with -100 the pointer stays null and no setting is
        // placed; -1 is still a real setting.
        std::unique_ptr<ScopedSetting> scale;
        if (row.scale > -100.0)
            scale.reset(new ScopedSetting(QStringLiteral("globals/dataflow/timeScale"), row.scale));
        cProject project(QStringLiteral("p"));
        // The stamp reads 0 before the start and again after the stop, whatever the scale.
        EXPECT_EQ(project.getStamp(), 0);
        project.startProject(0);
        ASSERT_TRUE(project.isPlaying());
        const qint64 first = project.getStamp();
        const qint64 second = project.getStamp();
        if (row.maximal) {
            EXPECT_EQ(first, std::numeric_limits<qint64>::max());
        } else {
            EXPECT_GE(first, 0);
            // Staying below the maximum separates a running stamp from the one that scales of 0
            // and less produce.
            EXPECT_LT(first, std::numeric_limits<qint64>::max());
            EXPECT_GE(second, first);
        }
        project.stopProject(EStopReasons(StopReasonUser));
        EXPECT_EQ(project.getStamp(), 0);
    }
}

} // namespace
