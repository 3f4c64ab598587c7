// The first data flow: a constant, an addition, a power and a printer, built
// through the graph and run for a few cycles, then resumed.

#include "runtime_support.h"

#include <QSignalSpy>

using namespace runtimetest;

namespace {

// Both tests run the same graph and judge it by the printer's trace lines and by the stamps a
// second sink keeps beside it. build() has to come first, because sink is null until then.
class FirstDataflowTest : public RuntimeFixture
{
protected:
    void build()
    {
        // Each cycle gives 7.5 + 5.0 = 12.5 and, with pow left at its default parameters, 12.5
        // squared = 156.25, the value both tests look for.
        add(QStringLiteral("source/numbers/const"), QStringLiteral("const"), "{val = 7.5; dataRate = 0.0;}");
        add(QStringLiteral("mathematics/add"), QStringLiteral("add"), "{constant = 5.0;}");
        add(QStringLiteral("mathematics/pow"), QStringLiteral("pow"));
        add(QStringLiteral("sink/print"), QStringLiteral("printer"));
        // The cast is unchecked, so this type name must stay the one registered for StampSink.
        sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("stamps")));
        join("const.o1", "add.i1");
        join("add.o1", "pow.i1");
        join("pow.o1", "printer.i1");
        join("pow.o1", "stamps.i1");
    }

    QList<qint64> stampsSeen() const
    {
        QList<qint64> stamps;
        for (const StampSink::Seen& seen : sink->seen())
            stamps.append(seen.stamp);
        return stamps;
    }

    // As a member of the derived class it switches the channel on after the fixture's project
    // exists and off before that project goes.
    ScopedStartStopTrace startStop;
    StampSink* sink = nullptr;
};

TEST_F(FirstDataflowTest, ThreeCyclesPrintThreeResultsAndStopWithPause)
{
    build();
    TraceLines lines;
    QSignalSpy stopped(project, &cProject::stopped);
    QSignalSpy started(project, &cProject::started);

    project->startProject(3);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));

    EXPECT_EQ(lines.general().filter(QStringLiteral("printer --> ")),
              (QStringList{QStringLiteral("printer --> 156.25"), QStringLiteral("printer --> 156.25"),
                           QStringLiteral("printer --> 156.25")}));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toInt(), 3);
    const QStringList trace = lines.textsOf(startStopTracer());
    ASSERT_EQ(trace.size(), 2) << trace.join('\n').toStdString();
    EXPECT_EQ(trace.at(0), QStringLiteral("started 13"));
    // The duration differs from run to run, so only the text around it is compared.
    EXPECT_TRUE(trace.at(1).startsWith(QStringLiteral("Project stopped with reason 2 after ")));
    EXPECT_TRUE(trace.at(1).endsWith(QStringLiteral("ms.")));
    EXPECT_EQ(stampsSeen(), (QList<qint64>{0, 1, 2}));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(FirstDataflowTest, ARunAfterThePauseResumesWithTheNextStamps)
{
    build();
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(3);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));

    // A new capture leaves out the first run, so index 0 is the resumed run's start line and three
    // results are expected. The sink and the stopped spy carry on instead: six stamps, and a count
    // of 2.
    TraceLines lines;
    project->startProject(3);
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 2; }));

    EXPECT_EQ(lines.textsOf(startStopTracer()).value(0), QStringLiteral("started 2"));
    EXPECT_EQ(stampsSeen(), (QList<qint64>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(lines.general().filter(QStringLiteral("printer --> 156.25")).size(), 3);
}

} // namespace
