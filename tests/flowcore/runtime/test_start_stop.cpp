// Start and stop reasons, the checks before a start, the notifications, the
// project clock and freezing.

#include "runtime_support.h"

#include <QSignalSpy>

#include <limits>

using namespace runtimetest;

namespace {

// Shared base of the tests below. They drive the project through start() and stop(), which return
// only after the state has changed, and call startProject() or stopProject() directly where a
// start must be refused or the project is already stopped.
class StartStopTest : public RuntimeFixture
{
protected:
    // Starts and waits until the start has run.
    void start(int i_cycles = 0)
    {
        project->startProject(i_cycles);
        // A failed ASSERT leaves only this helper, not the calling test, so the test's later
        // checks still run and may fail as a consequence.
        ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    }
    void stop(EStopReasons i_reason)
    {
        project->stopProject(i_reason);
        ASSERT_TRUE(waitStopped());
    }

    // A member, so that it lives as long as the fixture object, from before the first start of a
    // test to after its last stop.
    ScopedStartStopTrace startStop;
};

// A first start has reason 13. After that the preceding stop decides: a user stop gives 8, the end
// of the data 12 and a pause 2. Each pass of the loop begins and ends with a running project, so
// the rows do not influence each other.
TEST_F(StartStopTest, TheStopReasonDecidesTheNextStartReason)
{
    struct Row
    {
        const char* name;
        EStopReason stop;
        int nextStart;
    };
    const Row rows[] = {
        {"user stop restarts", StopReasonUser, 8},
        {"error or end of data restarts the data", StopReasonEndOfData, 12},
        {"pause resumes", StopReasonPause, 2},
    };
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    start();
    EXPECT_EQ(runtime()->getStartReason(), 13);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stop(EStopReasons(row.stop));
        // Created after the stop, so that the first start/stop line it holds is the one of the
        // start and not "Project stopped with reason ...".
        TraceLines lines;
        start();
        EXPECT_EQ(runtime()->getStartReason(), row.nextStart);
        EXPECT_EQ(lines.textsOf(startStopTracer()).value(0), QStringLiteral("started %1").arg(row.nextStart));
        // Back to a state the next row can stop from with its own reason.
        stop(EStopReasons(StopReasonUser));
        start();
    }
}

// A pause followed by a user stop gives 2 + 8 = 10. The next start then has reason 8, a restart,
// and not the 2 of a resume: the user stop outweighs the pause.
TEST_F(StartStopTest, ReasonsGivenWhileStoppedAddUp)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    start();
    stop(EStopReasons(StopReasonPause));
    TraceLines lines;
    project->stopProject(EStopReasons(StopReasonUser));
    QCoreApplication::processEvents();
    EXPECT_EQ(runtime()->getStopReasons(), 10);
    // The first 32 characters end with the "a" of "after". That leaves out the elapsed time, which
    // differs from run to run, but still proves that the number is exactly 10 and not the
    // beginning of a longer one.
    EXPECT_EQ(lines.textsOf(startStopTracer()).value(0).left(32), QStringLiteral("Project stopped with reason 10 a"));
    start();
    EXPECT_EQ(runtime()->getStartReason(), 8);
}

TEST_F(StartStopTest, AStopBeforeAnyStartTracesNoElapsedTime)
{
    TraceLines lines;
    project->stopProject(EStopReasons(StopReasonUser));
    QCoreApplication::processEvents();
    EXPECT_EQ(lines.textsOf(startStopTracer()),
              QStringList{QStringLiteral("Project stopped with reason 8 after 0ms.")});
}

TEST_F(StartStopTest, AStationThatCannotStartKeepsTheProjectStopped)
{
    struct Refusing : cStation
    {
        bool canStart() override { return false; }
    };
    // The registration is not undone here, so the factory must not depend on this test's locals;
    // it captures nothing.
    cStation::registercStation(QStringLiteral("runtimeTest/refusing"), [] { return new Refusing; });
    add(QStringLiteral("runtimeTest/refusing"), QStringLiteral("refusing"));
    TraceLines lines;
    QSignalSpy started(project, &cProject::started);
    // Not start(), which would fail because it waits for a project that plays.
    project->startProject(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lines.errors().contains(QStringLiteral("Not all stations are ready to start.")));
    EXPECT_FALSE(project->isPlaying());
    EXPECT_EQ(started.count(), 0);
    // A refused start does not count: the next one is still the first.
    EXPECT_TRUE(runtime()->isFirstStart());
}

TEST_F(StartStopTest, AMissingRequiredInputRefusesTheStartAndKeepsItAFirstStart)
{
    add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"));
    add(QStringLiteral("mathematics/add"), QStringLiteral("add"));
    add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink"));
    // "i1" is required; only the optional "i2" is connected.
    join("src.o1", "add.i2");
    join("add.o1", "sink.i1");

    TraceLines lines;
    QSignalSpy managerStopped(&cProjectManager::instance(), &cProjectManager::projectStopped);
    QSignalSpy stopped(project, &cProject::stopped);
    // One list for both senders, because two separate spies could count the signals but not tell
    // which came first.
    QList<QString> order;
    // Declared after the list its lambdas write to, so it is destroyed first and cuts the
    // connections while the list still exists. The manager is a shared instance, and a connection
    // left on it would write to a dead list.
    QObject context;
    QObject::connect(&cProjectManager::instance(), &cProjectManager::projectStopped, &context,
                     [&] { order.append(QStringLiteral("manager")); });
    QObject::connect(project, &cProject::stopped, &context, [&] { order.append(QStringLiteral("project")); });
    project->startProject(0);
    QCoreApplication::processEvents();

    EXPECT_EQ(lines.errors().filter(QStringLiteral("required")),
              QStringList{QStringLiteral("add.i1 is required but not connected! Data flow cannot be started.")});
    // Even a start that was refused reports a stop, once from each sender and the manager first.
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("manager"), QStringLiteral("project")}));
    EXPECT_FALSE(project->isPlaying());
    EXPECT_TRUE(runtime()->isFirstStart());
    EXPECT_TRUE(runtime()->getWorkers().isEmpty());

    join("src.o1", "add.i1");
    TraceLines second;
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    // Reason 13 again shows that the refused attempt did not use up the first start.
    EXPECT_EQ(second.textsOf(startStopTracer()).value(0), QStringLiteral("started 13"));
    stop(EStopReasons(StopReasonUser));
}

// The order is mirrored: a start is reported by the project and then the manager, a stop by the
// manager and then the project. The 7 cycles asked for arrive as the argument of both start
// signals.
TEST_F(StartStopTest, NotificationsComeInTheirOrder)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    QList<QString> order;
    QObject context;
    QObject::connect(project, &cProject::started, &context, [&](int n) { order.append(QStringLiteral("started %1").arg(n)); });
    QObject::connect(&cProjectManager::instance(), &cProjectManager::projectStarted, &context,
                     [&](int n) { order.append(QStringLiteral("projectStarted %1").arg(n)); });
    QObject::connect(&cProjectManager::instance(), &cProjectManager::projectStopped, &context,
                     [&] { order.append(QStringLiteral("projectStopped")); });
    QObject::connect(project, &cProject::stopped, &context, [&] { order.append(QStringLiteral("stopped")); });
    start(7);
    stop(EStopReasons(StopReasonUser));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("started 7"), QStringLiteral("projectStarted 7"),
                                     QStringLiteral("projectStopped"), QStringLiteral("stopped")}));
}

TEST_F(StartStopTest, StampsAreZeroWhileStoppedAndTheLargestAtScaleZero)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    EXPECT_EQ(project->getStamp(), 0);
    project->setTimeScale(0.0);
    start();
    EXPECT_EQ(project->getStamp(), std::numeric_limits<qint64>::max());
    // A negative scale is treated like zero and yields the largest stamp, not one that runs
    // backwards.
    project->setTimeScale(-1.0);
    EXPECT_EQ(project->getStamp(), std::numeric_limits<qint64>::max());
    project->setTimeScale(1.0);
    // The stamp now depends on the time that has passed, so only its range can be checked.
    EXPECT_GE(project->getStamp(), 0);
    EXPECT_LT(project->getStamp(), std::numeric_limits<qint64>::max());
    stop(EStopReasons(StopReasonUser));
    EXPECT_EQ(project->getStamp(), 0);
}

TEST_F(StartStopTest, APauseKeepsThePortGroupsAndAUserStopEmptiesThem)
{
    struct Row
    {
        const char* name;
        EStopReason reason;
        bool keeps;
    };
    const Row rows[] = {{"pause keeps", StopReasonPause, true}, {"user stop empties", StopReasonUser, false}};
    add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), "{dataRate = 0.0;}");
    add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink"));
    join("src.o1", "sink.i1");
    cOPortBase* out = project->findOutPort(QStringLiteral("src"), QStringLiteral("o1"));
    ASSERT_NE(out, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Five cycles, after which the source ends the run by itself; no stop() is needed.
        start(5);
        ASSERT_TRUE(waitStopped());
        // The source's end stopped the run with a pause; now the row's reason.
        if (row.reason != StopReasonPause) {
            start(5);
            ASSERT_TRUE(waitStopped());
            // The project is already stopped by the pause, so this adds the user's reason to it.
            // That alone must empty the port groups and set the last finished stamp back to
            // NoStamp.
            project->stopProject(EStopReasons(row.reason));
            QCoreApplication::processEvents();
        }
        // After a pause the last finished stamp stays for the resume.
        EXPECT_EQ(out->getLastSentFinishStamp() != cOPortBase::NoStamp, row.keeps);
        // Holds for both rows: a pause keeps the stamp, but no buffer stays in use.
        EXPECT_EQ(out->getUsedBufferCount(), 0);
    }
}

TEST_F(StartStopTest, FreezingHoldsTheWorkersAndIsIgnoredWhileStopping)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    start();
    project->freezeProject(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(runtime()->isFrozen());
    // The project is still frozen here. The stop has to finish all the same and clear the frozen
    // state, so that the next start runs unfrozen.
    stop(EStopReasons(StopReasonUser));
    EXPECT_FALSE(runtime()->isFrozen());
    start();
    EXPECT_FALSE(runtime()->isFrozen());
    stop(EStopReasons(StopReasonUser));
}

} // namespace
