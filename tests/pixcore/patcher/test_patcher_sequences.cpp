// The time-stamp patcher over plain values: which value leaves with which
// stamp, which stamps are finished, what a resume keeps and a new start
// drops, and the bounded queues.

#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "pixcore/cTimeStampPatcherStation.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace pixtest;

namespace {

// Runs the time-stamp patcher on plain doubles, so that the pairing can be read from numbers. The
// first time element passes through with its own value; after that each stamp is paired with the
// oldest waiting value, whichever of the two arrives first. Unpaired stamps and values wait in
// queues of at most 100. The tests compare the recorder's values, its stamps and the stamps
// reported as finished, which can differ when a stamp is dropped.
class ValuePatcher : public cTimeStampPatcherStation<double, double>
{
};

class PatcherValues : public ::testing::Test
{
protected:
    // The registrations made here also serve tests that build a world of their own.
    PatcherValues()
    {
        registerOnce<Feeder<double>>("pixtest/feeder");
        registerOnce<Recorder<double>>("pixtest/recorder");
        registerOnce<ValuePatcher>("pixtest/valuePatcher");
        feeder = world.add<Feeder<double>>("pixtest/feeder", "f");
        patcher = world.add<ValuePatcher>("pixtest/valuePatcher", "p");
        recorder = world.add<Recorder<double>>("pixtest/recorder", "r");
        EXPECT_TRUE(world.join("f.o1", "p.time"));
        EXPECT_TRUE(world.join("f.o2", "p.value"));
        EXPECT_TRUE(world.join("p.value", "r.in"));
    }

    // Running the world after each send makes the order of the calls the order of arrival at the
    // patcher; value() does the same for the other input.
    void time(double i_value, qint64 i_stamp)
    {
        feeder->send(feeder->o1, i_value, i_stamp);
        world.run();
    }
    void value(double i_value, qint64 i_stamp)
    {
        feeder->send(feeder->o2, i_value, i_stamp);
        world.run();
    }
    QList<double> values() const
    {
        QList<double> values;
        for (const auto& item : recorder->items())
            values.append(item.value);
        return values;
    }

    StationWorld world;
    Feeder<double>* feeder = nullptr;
    ValuePatcher* patcher = nullptr;
    Recorder<double>* recorder = nullptr;
};

TEST_F(PatcherValues, SequencesPairValuesWithTheNextTimeStampInArrivalOrder)
{
    enum Kind
    {
        Time,
        Value,
        Start
    };
    struct Step
    {
        Kind kind;
        qint64 stamp; // the start reason for Start
        double value;
    };
    // One sequence of steps and what the recorder must hold at its end. Here finished equals
    // stamps in each row, as no queue overflows.
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        QList<double> values;
        QList<qint64> stamps;
        QList<qint64> finished;
    };
    // In the first row time 10 passes with 1010, 0.5 waits, and time 20 sends 0.5 on with stamp
    // 20; the time value 1020 never leaves. Where stamps stay unpaired, as 20 and 30 do in the
    // third row, they are not finished either.
    const Row rows[] = {
        {"a value between two times leaves with the second",
         {{Time, 10, 1010}, {Value, 15, 0.5}, {Time, 20, 1020}},
         {1010, 0.5}, {10, 20}, {10, 20}},
        {"a value before any time waits for the second time",
         {{Value, 5, 0.5}, {Time, 10, 1010}, {Time, 20, 1020}},
         {1010, 0.5}, {10, 20}, {10, 20}},
        {"three times without a value: only the first passes",
         {{Time, 10, 1010}, {Time, 20, 1020}, {Time, 30, 1030}},
         {1010}, {10}, {10}},
        {"values are taken oldest first",
         {{Value, 1, 0.25}, {Value, 2, 0.5}, {Time, 10, 1010}, {Time, 20, 1020}, {Time, 30, 1030}},
         {1010, 0.25, 0.5}, {10, 20, 30}, {10, 20, 30}},
        {"a resume keeps a waiting stamp",
         {{Time, 10, 1010}, {Time, 20, 1020}, {Start, StartReasonResume, 0}, {Value, 25, 0.5}},
         {1010, 0.5}, {10, 20}, {10, 20}},
        {"a resume keeps a waiting value and the cleared first flag",
         {{Time, 10, 1010}, {Value, 15, 0.5}, {Start, StartReasonResume, 0}, {Time, 20, 1020}},
         {1010, 0.5}, {10, 20}, {10, 20}},
        {"a new start drops a waiting stamp and lets the next time pass",
         {{Time, 10, 1010}, {Time, 20, 1020}, {Start, StartReasonRestart, 0}, {Value, 25, 0.5}, {Time, 30, 1030}},
         {1010, 1030}, {10, 30}, {10, 30}},
        {"a new start after an error drops a waiting value",
         {{Time, 10, 1010}, {Value, 15, 0.5}, {Start, StartReasonRestart | StartReasonRestartData, 0},
          {Time, 20, 1020}, {Time, 30, 1030}},
         {1010, 1020}, {10, 20}, {10, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh world for each row, so no waiting value or stamp carries over from the row
        // before.
        StationWorld local(QStringLiteral("sequence"));
        auto* f = local.add<Feeder<double>>("pixtest/feeder", "f");
        auto* p = local.add<ValuePatcher>("pixtest/valuePatcher", "p");
        auto* r = local.add<Recorder<double>>("pixtest/recorder", "r");
        ASSERT_TRUE(local.join("f.o1", "p.time"));
        ASSERT_TRUE(local.join("f.o2", "p.value"));
        ASSERT_TRUE(local.join("p.value", "r.in"));
        for (const Step& step : row.steps) {
            if (step.kind == Start) {
                // The reason is rebuilt from an integer because a step may combine several flags.
                // The patcher is started directly and no data is sent in this step.
                p->start(QFlags<EStartReason>(int(step.stamp)));
                continue;
            }
            f->send(step.kind == Time ? f->o1 : f->o2, step.value, step.stamp);
            local.run();
        }
        QList<double> values;
        for (const auto& item : r->items())
            values.append(item.value);
        EXPECT_EQ(values, row.values);
        EXPECT_EQ(r->stamps(), row.stamps);
        EXPECT_EQ(r->finished(), row.finished);
    }
}

TEST_F(PatcherValues, TheHundredAndFirstWaitingValueDropsTheOldestWithOneWarning)
{
    TraceLines lines;
    const QString warning =
        QStringLiteral("Warning: p: more than 100 images wait for a time stamp, the oldest is dropped.");
    // Values 0 to 99 fill the queue exactly, still without a drop.
    for (int n = 0; n < 100; ++n)
        value(n, n + 1);
    EXPECT_FALSE(lines.errors().contains(warning));
    // Drops value 0, the oldest, and gives the warning.
    value(100, 101);
    EXPECT_EQ(lines.errors().filter(QStringLiteral("wait for")), QStringList{warning});
    // Another 49 drops without a further warning. Together 50 values, 0 to 49, are gone and 50 to
    // 149 remain.
    for (int n = 101; n < 150; ++n)
        value(n, n + 1);
    EXPECT_EQ(lines.errors().filter(QStringLiteral("wait for")), QStringList{warning});

    // The first time passes with its own value; the next takes the oldest
    // value still kept: the 50 oldest went.
    time(-1, 1000);
    // Takes 50, the oldest value left, and gives it the stamp 1001.
    time(-2, 1001);
    EXPECT_EQ(values(), (QList<double>{-1, 50}));
    EXPECT_EQ(recorder->finished(), (QList<qint64>{1000, 1001}));
    EXPECT_TRUE(recorder->items().size() == 2);
}

TEST_F(PatcherValues, TheHundredAndFirstWaitingStampIsDroppedAndStillFinished)
{
    TraceLines lines;
    const QString warning =
        QStringLiteral("Warning: p: more than 100 time stamps wait for an image, the oldest is dropped.");
    time(-1, 1); // passes through
    // Stamps 2 to 101 are exactly 100, so they all wait and none is finished yet.
    for (qint64 stamp = 2; stamp <= 101; ++stamp)
        time(0, stamp);
    EXPECT_TRUE(lines.errors().filter(QStringLiteral("wait for")).isEmpty());
    EXPECT_EQ(recorder->finished(), QList<qint64>{1});
    // Pushes out stamp 2, which is finished although no value was sent with it. Otherwise a
    // receiver would never learn that nothing more comes for it.
    time(0, 102);
    EXPECT_EQ(lines.errors().filter(QStringLiteral("wait for")), QStringList{warning});
    EXPECT_EQ(recorder->finished(), (QList<qint64>{1, 2}));

    // Pairs with stamp 3, the oldest one kept; its own stamp 500 is not used. Stamp 2 therefore
    // appears among the finished stamps but not among the recorded ones.
    value(0.5, 500);
    EXPECT_EQ(values(), (QList<double>{-1, 0.5}));
    EXPECT_EQ(recorder->stamps(), (QList<qint64>{1, 3}));
    EXPECT_EQ(recorder->finished(), (QList<qint64>{1, 2, 3}));
}

TEST_F(PatcherValues, EachRunWarnsAgainOnItsFirstDrop)
{
    TraceLines lines;
    for (int run = 0; run < 2; ++run) {
        // A resume keeps the queue but allows a new warning. The first run drops once, at its
        // 101st value; the second starts with 100 values waiting and drops at each of its 101
        // sends, yet warns once.
        patcher->start(QFlags<EStartReason>(StartReasonResume));
        for (int n = 0; n < 101; ++n)
            value(n, run * 1000 + n + 1);
    }
    EXPECT_EQ(lines.errors().filter(QStringLiteral("images wait for a time stamp")).size(), 2);
}

TEST_F(PatcherValues, NeitherGroupFinishesTheOutputByItself)
{
    // A value that waits announces nothing on the output.
    time(1, 10);
    // Stamps 15 and 16 belong to values, which leave with the stamp of a time element, so neither
    // may be finished on the output.
    value(2, 15);
    value(3, 16);
    EXPECT_EQ(recorder->finished(), QList<qint64>{10});
    // The time input's group has to know the output while the value input's group must list none.
    EXPECT_TRUE(patcher->getInport(QStringLiteral("time"))->getPortGroup()->hasRegisteredOutPorts());
    EXPECT_TRUE(patcher->getInport(QStringLiteral("value"))->getPortGroup()->getOutPorts().isEmpty());
}

} // namespace
