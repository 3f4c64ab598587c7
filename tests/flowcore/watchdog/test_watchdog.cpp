// The watchdog: station executions over their limit are reported once, a
// data flow that waits on one execution is reported at every tick, nothing
// is timed without a period, and a receiver may stop the project.

#include "runtime/runtime_support.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <ctime>
#include <memory>

using namespace runtimetest;

namespace {

qint64 threadCpuNs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Keeps the calling thread's processor busy for that much of its own time.
void spinCpu(qint64 i_ns)
{
    const qint64 start = threadCpuNs();
    volatile unsigned int turns = 0;
    while (threadCpuNs() - start < i_ns)
        turns = turns + 1;
}

// A map of the configuration, from attribute text, for one test.
class ScopedMapSetting
{
public:
    ScopedMapSetting(const QString& i_path, const char* i_text)
        : m_path(i_path)
    {
        cReg::instance().setData(new cMapObj(mapOf(i_text)), m_path);
    }
    ~ScopedMapSetting()
    {
        const int slash = m_path.lastIndexOf('/');
        cObj* parent = cReg::instance().getData(m_path.left(slash));
        if (parent && parent->isValid())
            parent->remove(m_path.mid(slash + 1));
    }

private:
    QString m_path;
};

// A current project made after the settings of a test: its runtime reads
// "watchdog/timeout" when it is made. Sources feed sinks inside graph "g";
// a sink's execution does what its hook says.
class WatchedFlow
{
public:
    WatchedFlow()
    {
        registerTestStations();
        graph = project->createGraph(nullptr, QStringLiteral("g"));
    }
    // The tree goes as the project manager takes it down, channels included.
    ~WatchedFlow()
    {
        project->setLoading(true);
        project->destroy();
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
    }

    // Source "g/<name>src" paced so slowly that it sends once per run, into
    // sink "g/<name>", in the given thread group.
    StampSink* addSink(const QString& i_name, int i_group = 0, double i_rate = 0.001)
    {
        const cMapObj sourceParams = mapOf(QStringLiteral("{dataRate = %1;}").arg(i_rate).toLatin1().constData());
        const cMapObj sinkParams = mapOf(QStringLiteral("{threadGroup = %1;}").arg(i_group).toLatin1().constData());
        cStation* source = graph->addStation(QStringLiteral("runtimeTest/source"), i_name + QStringLiteral("src"),
                                             &sourceParams);
        auto* sink = static_cast<StampSink*>(graph->addStation(QStringLiteral("runtimeTest/sink"), i_name, &sinkParams));
        EXPECT_NE(source, nullptr);
        EXPECT_NE(sink, nullptr);
        EXPECT_NE(graph->createChannel(i_name + QStringLiteral("src.o1"), i_name + QStringLiteral(".i1")), nullptr);
        return sink;
    }

    bool start()
    {
        project->startProject(0);
        return waitUntil([this] { return project->isPlaying(); });
    }
    bool stop()
    {
        project->stopProject(EStopReasons(StopReasonUser));
        return waitUntil([this] { return !project->isPlaying(); });
    }
    cProjectPrivate* runtime() const { return cProjectPrivate::of(project); }

    TraceLines heldBack{orvtest::TraceCapture::DropHeldBack};
    ScopedProject current{QStringLiteral("watchdogProject")};
    cProject* project = current.project;
    cGraph* graph = nullptr;
};

QStringList containing(const QStringList& i_lines, const QString& i_part)
{
    QStringList found;
    for (const QString& line : i_lines)
        if (line.contains(i_part))
            found.append(line);
    return found;
}

// Digits of a number's text without sign, point, exponent and leading zeros.
int significantDigits(QString i_text)
{
    const int exponent = i_text.indexOf(QLatin1Char('e'));
    if (exponent >= 0)
        i_text.truncate(exponent);
    i_text.remove(QLatin1Char('.'));
    while (i_text.startsWith(QLatin1Char('0')))
        i_text.remove(0, 1);
    return i_text.size();
}

TEST(WatchdogTest, AStationOverItsLimitIsReportedOnceWhileItsWatchMeasures)
{
    struct Row
    {
        const char* name;
        bool showPerformance;
        int reports;
    };
    const Row rows[] = {
        {"a measuring watch reports the execution once", true, 1},
        {"a watch switched off reads 0 and never reports", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedSetting period(QStringLiteral("watchdog/timeout"), 200);
        ScopedMapSetting limits(QStringLiteral("watchdog/stationTimeouts"), "{g = {s = 500;};}");
        ScopedSetting performance(QStringLiteral("globals/GUI/showPerformance"), row.showPerformance);
        WatchedFlow flow;
        StampSink* sink = flow.addSink(QStringLiteral("s"));
        sink->hook = [] { spinCpu(2000000000); };
        QSignalSpy stationFreezed(flow.project, &cProject::callbackFreezed);
        QSignalSpy projectFreezed(flow.project, &cProject::projectFreezed);
        TraceLines lines;

        ASSERT_TRUE(flow.runtime()->isWatchdogRunning());
        ASSERT_TRUE(flow.start());
        ASSERT_TRUE(waitUntil([sink] { return sink->seen().size() == 1; }));
        ASSERT_TRUE(flow.stop());

        const QStringList reports = containing(lines.errors(), QStringLiteral(" processes since more than "));
        ASSERT_EQ(reports.size(), row.reports) << reports.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(stationFreezed.count(), row.reports);
        EXPECT_EQ(projectFreezed.count(), 0);
        if (row.reports == 0)
            continue;
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^g/s processes since more than ([0-9.e+]+)ms\\.$")).match(reports.first());
        ASSERT_TRUE(match.hasMatch()) << reports.first().toStdString();
        const double traced = match.captured(1).toDouble();
        EXPECT_LE(significantDigits(match.captured(1)), 6) << match.captured(1).toStdString();
        EXPECT_GT(traced, 500.0);
        EXPECT_EQ(stationFreezed.first().at(0).toString(), QStringLiteral("g/s"));
        // The signal carries the elapsed time cut to whole milliseconds, so
        // a report just past the limit (500.07 ms) signals 500.
        const qint64 signalled = stationFreezed.first().at(1).toLongLong();
        EXPECT_GE(signalled, 500);
        EXPECT_LT(std::abs(double(signalled) - traced), 1.0);
    }
}

TEST(WatchdogTest, ADataFlowWaitingOnOneExecutionIsReportedAtEveryTickUntilItEnds)
{
    ScopedSetting period(QStringLiteral("watchdog/timeout"), 200);
    ScopedSetting projectLimit(QStringLiteral("watchdog/projectTimeout"), 1000);
    WatchedFlow flow;
    flow.project->initialize(mapOf("{threadingMode = 0;}"));
    StampSink* sink = flow.addSink(QStringLiteral("blocked"));
    sink->hook = [] { QThread::msleep(3000); };
    QSignalSpy projectFreezed(flow.project, &cProject::projectFreezed);
    TraceLines lines;

    // Idle: the execution timer has not been started.
    flow.runtime()->watchdogTimeout();
    EXPECT_EQ(projectFreezed.count(), 0);

    ASSERT_TRUE(flow.start());
    ASSERT_TRUE(waitUntil(
        [&] { return sink->seen().size() == 1 && flow.runtime()->runningExecutions() == 0; }));
    const int whileBlocked = projectFreezed.count();
    // The execution has ended: the data flow no longer waits.
    flow.runtime()->watchdogTimeout();
    EXPECT_EQ(projectFreezed.count(), whileBlocked);
    ASSERT_TRUE(flow.stop());

    const QStringList reports = containing(lines.errors(), QStringLiteral("Data flow waits since more than "));
    ASSERT_GE(whileBlocked, 2);
    ASSERT_EQ(reports.size(), projectFreezed.count());
    qint64 previous = 1000;
    for (int i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(reports.at(i).toStdString());
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^Data flow waits since more than ([0-9]+)ms\\.$")).match(reports.at(i));
        ASSERT_TRUE(match.hasMatch());
        const qint64 elapsed = match.captured(1).toLongLong();
        EXPECT_EQ(projectFreezed.at(i).at(0).toLongLong(), elapsed);
        // Over the limit, and later at every tick of the same wait.
        EXPECT_GT(elapsed, previous);
        previous = elapsed;
    }
    EXPECT_TRUE(containing(lines.errors(), QStringLiteral(" processes since more than ")).isEmpty());
}

TEST(WatchdogTest, ExecutionsThatComeAndGoKeepTheDataFlowCheckQuiet)
{
    ScopedSetting period(QStringLiteral("watchdog/timeout"), 200);
    ScopedSetting projectLimit(QStringLiteral("watchdog/projectTimeout"), 1000);
    ScopedSetting performance(QStringLiteral("globals/GUI/showPerformance"), true);
    WatchedFlow flow;
    // One worker per group: the long execution holds group 0's only one.
    flow.project->initialize(mapOf("{threadingMode = 0;}"));
    StampSink* slow = flow.addSink(QStringLiteral("slow"), 0);
    StampSink* fast = flow.addSink(QStringLiteral("fast"), 1, 200.0);
    std::atomic<bool> release{false};
    std::atomic<int> fastDuringSlow{0};
    std::atomic<bool> slowRuns{false};
    slow->hook = [&] {
        slowRuns.store(true);
        while (!release.load())
            QThread::msleep(5);
        slowRuns.store(false);
    };
    fast->hook = [&] {
        if (slowRuns.load())
            fastDuringSlow.fetch_add(1);
    };
    QSignalSpy stationFreezed(flow.project, &cProject::callbackFreezed);
    QSignalSpy projectFreezed(flow.project, &cProject::projectFreezed);
    TraceLines lines;

    ASSERT_TRUE(flow.start());
    ASSERT_TRUE(waitUntil([&] { return slowRuns.load(); }));
    QElapsedTimer held;
    held.start();
    // Well past the limit, and past it in processor time too, while the
    // other group's executions keep starting and ending.
    ASSERT_TRUE(waitUntil([&] { return held.elapsed() > 1600 && fastDuringSlow.load() > 10; }));
    release.store(true);
    ASSERT_TRUE(waitUntil([slow] { return slow->seen().size() == 1; }));
    ASSERT_TRUE(flow.stop());

    EXPECT_EQ(projectFreezed.count(), 0);
    // Neither sink has a limit of its own.
    EXPECT_EQ(stationFreezed.count(), 0);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join(QLatin1Char('\n')).toStdString();
}

TEST(WatchdogTest, WithoutAPeriodNoExecutionIsTimed)
{
    struct Row
    {
        const char* name;
        bool set;
        int period;
        bool running;
    };
    const Row rows[] = {
        {"no setting", false, 0, false},
        {"period 0", true, 0, false},
        {"a negative period", true, -200, false},
        {"a period longer than the test", true, 600000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ScopedSetting> period;
        if (row.set)
            period.reset(new ScopedSetting(QStringLiteral("watchdog/timeout"), row.period));
        ScopedSetting projectLimit(QStringLiteral("watchdog/projectTimeout"), 1);
        ScopedMapSetting limits(QStringLiteral("watchdog/stationTimeouts"), "{g = {held = 1;};}");
        ScopedSetting performance(QStringLiteral("globals/GUI/showPerformance"), true);
        WatchedFlow flow;
        StampSink* sink = flow.addSink(QStringLiteral("held"));
        std::atomic<qint64> used{0};
        std::atomic<bool> release{false};
        sink->hook = [&] {
            const qint64 start = threadCpuNs();
            while (!release.load()) {
                spinCpu(1000000);
                used.store(threadCpuNs() - start);
            }
        };
        QSignalSpy stationFreezed(flow.project, &cProject::callbackFreezed);
        QSignalSpy projectFreezed(flow.project, &cProject::projectFreezed);

        EXPECT_EQ(flow.runtime()->isWatchdogRunning(), row.running);
        ASSERT_TRUE(flow.start());
        // Past both limits of 1 ms: in processor time, and so in wall time.
        ASSERT_TRUE(waitUntil([&] { return used.load() > 5000000; }));
        EXPECT_EQ(flow.runtime()->watchedStations(), row.running ? 1 : 0);
        flow.runtime()->watchdogTimeout();
        EXPECT_EQ(stationFreezed.count(), row.running ? 1 : 0);
        EXPECT_EQ(projectFreezed.count(), row.running ? 1 : 0);
        // The reported station has left the table, the waiting flow has not.
        EXPECT_EQ(flow.runtime()->watchedStations(), 0);
        flow.runtime()->watchdogTimeout();
        EXPECT_EQ(stationFreezed.count(), row.running ? 1 : 0);
        EXPECT_EQ(projectFreezed.count(), row.running ? 2 : 0);
        release.store(true);
        ASSERT_TRUE(waitUntil([sink] { return sink->seen().size() == 1; }));
        ASSERT_TRUE(flow.stop());
        EXPECT_EQ(flow.runtime()->watchedStations(), 0);
    }
}

TEST(WatchdogTest, LimitsAreReadAtEveryTickAndMalformedOnesSwitchTheirCheckOff)
{
    ScopedSetting period(QStringLiteral("watchdog/timeout"), 600000);
    ScopedSetting performance(QStringLiteral("globals/GUI/showPerformance"), true);
    WatchedFlow flow;
    StampSink* sink = flow.addSink(QStringLiteral("held"));
    std::atomic<qint64> used{0};
    std::atomic<bool> release{false};
    sink->hook = [&] {
        const qint64 start = threadCpuNs();
        while (!release.load()) {
            spinCpu(1000000);
            used.store(threadCpuNs() - start);
        }
    };
    QSignalSpy stationFreezed(flow.project, &cProject::callbackFreezed);
    QSignalSpy projectFreezed(flow.project, &cProject::projectFreezed);
    ASSERT_TRUE(flow.start());
    // Past every limit of the rows below, in processor and in wall time.
    ASSERT_TRUE(waitUntil([&] { return used.load() > 5000000; }));

    struct Row
    {
        const char* name;
        const char* stationLimits; // null: no map
        const char* projectLimit;  // null: no setting; a digit: a number, else text
        int stationReports;
        int projectReports;
    };
    // One running execution for all rows: a reported station leaves the
    // table, so the row that reports it comes last.
    const Row rows[] = {
        {"no limits at all", nullptr, nullptr, 0, 0},
        {"the graph's entry is no station's", "{g = 1;}", nullptr, 0, 0},
        {"a limit of 0", "{g = {held = 0;};}", "0", 0, 0},
        {"a limit that is text", "{g = {held = \"soon\";};}", "soon", 0, 0},
        {"a limit that is a map", "{g = {held = {ms = 1;};};}", nullptr, 0, 0},
        {"another station's limit", "{g = {heldsrc = 1;}; held = 1;}", nullptr, 0, 0},
        {"the data-flow limit alone", "{}", "1", 0, 1},
        {"the station's limit through nested maps", "{g = {held = 1;};}", "1", 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ScopedMapSetting> limits;
        if (row.stationLimits)
            limits.reset(new ScopedMapSetting(QStringLiteral("watchdog/stationTimeouts"), row.stationLimits));
        std::unique_ptr<ScopedSetting> projectLimit;
        if (row.projectLimit && QChar::fromLatin1(row.projectLimit[0]).isDigit())
            projectLimit.reset(new ScopedSetting(QStringLiteral("watchdog/projectTimeout"),
                                                 QString::fromLatin1(row.projectLimit).toInt()));
        else if (row.projectLimit)
            projectLimit.reset(new ScopedSetting(QStringLiteral("watchdog/projectTimeout"),
                                                 QString::fromLatin1(row.projectLimit)));
        flow.runtime()->watchdogTimeout();
        EXPECT_EQ(stationFreezed.count(), row.stationReports);
        EXPECT_EQ(projectFreezed.count(), row.projectReports);
    }
    release.store(true);
    ASSERT_TRUE(waitUntil([sink] { return sink->seen().size() == 1; }));
    ASSERT_TRUE(flow.stop());
}

TEST(WatchdogTest, AReceiverThatStopsTheProjectDoesNotHoldUpTheWorkers)
{
    ScopedSetting period(QStringLiteral("watchdog/timeout"), 200);
    ScopedMapSetting limits(QStringLiteral("watchdog/stationTimeouts"), "{g = {s = 500;};}");
    ScopedSetting performance(QStringLiteral("globals/GUI/showPerformance"), true);
    WatchedFlow flow;
    StampSink* sink = flow.addSink(QStringLiteral("s"));
    sink->hook = [] { spinCpu(2000000000); };
    QStringList stopped;
    QObject::connect(flow.project, &cProject::callbackFreezed, flow.project,
                     [&](const QString& i_station, qint64) {
                         stopped.append(i_station);
                         // The stop waits here until the execution has ended.
                         flow.project->stopProject(EStopReasons(StopReasonUser));
                     });

    ASSERT_TRUE(flow.start());
    ASSERT_TRUE(waitUntil([&] { return !flow.project->isPlaying(); }));
    EXPECT_EQ(stopped, QStringList{QStringLiteral("g/s")});
    EXPECT_EQ(sink->seen().size(), 1u);
    EXPECT_EQ(flow.runtime()->watchedStations(), 0);
    EXPECT_EQ(flow.runtime()->runningExecutions(), 0);
}

} // namespace
