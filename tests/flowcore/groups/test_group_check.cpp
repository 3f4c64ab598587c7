// The input check: which stamp a group executes, skips or waits for, what
// it takes, drops and forwards.
#include "group_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One step of a case, carried out in list order. Input 0 stands for src0 and any other number for
// src1. With direct set only the stamp counts: it is announced on input 0, whatever input and
// buffers say.
struct Send
{
    int input;
    qint64 stamp;
    int buffers;      // sent before the finish; 0: a finish without data
    bool direct = false; // announced on the group itself, no sender
};

// One execution as the station recorded it: the group's stamp and the stamps of the buffers each
// input handed over. With a one-input group set1 stays empty.
struct Exec
{
    qint64 stamp;
    QList<qint64> set0;
    QList<qint64> set1;
    bool operator==(const Exec& o) const { return stamp == o.stamp && set0 == o.set0 && set1 == o.set1; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Exec;
// without it a failed comparison would print the raw bytes of each entry.
void PrintTo(const Exec& e, std::ostream* os)
{
    *os << "(" << e.stamp << ": [";
    for (qint64 s : e.set0)
        *os << s << " ";
    *os << "] [";
    for (qint64 s : e.set1)
        *os << s << " ";
    *os << "])";
}

cIPortSpec spec(const char* i_name, std::function<void(cIPortSpec&)> i_change = nullptr)
{
    cIPortSpec made(i_name);
    // Calling an empty std::function throws, and the default argument is one, so a plain
    // spec("i0") must skip the change.
    if (i_change)
        i_change(made);
    return made;
}

struct CheckCase
{
    const char* name;
    int inputs;
    cIPortSpec spec0;
    cIPortSpec spec1;
    bool feed1;       // input 1 has a sender
    bool asyncSource; // input 0's sender sends without time
    QList<Send> sends;
    // Counted before anything runs. A group queues one execution at a time, so stamps 10 and 20 on
    // one input give 1 here and not 2.
    int pendingAfterSends;
    // Stamps still waiting in input 0. Those taken for the pending execution no longer count:
    // after 10 and 20 on one input only 20 is left.
    int stampsQueued0AfterSends;
    QList<Exec> executed;
    // What the sink behind the group saw. A skipped stamp appears here too, although executed has
    // no entry for it.
    QList<qint64> forwarded;
    QStringList dropped;
    int keptOn0 = 0; // buffers input 0 still holds at the end
    bool connect0 = true; // input 0 has a sender when there are sends
};

const auto optional = [](cIPortSpec& s) { s.required = false; };
const auto leading = [](cIPortSpec& s) { s.leading = true; };
const auto silent = [](cIPortSpec& s) { s.warnOnDrop = false; };

TEST(PortGroupCheck, ExecutesSkipsOrWaitsPerStamp)
{
    const QString dropped10 = QStringLiteral("g/recv has dropped data (10) got from station: g/src1.out");
    // The second case, traced: input 0 holds 10 and 20, input 1 holds 20. The oldest stamps are 10
    // and 20, and the later of them, 20, is the one to execute. Input 0 hands over everything up
    // to it, so one execution gets {10, 20} and {20}, and 10 is never executed by itself.
    const CheckCase cases[] = {
        {"one input: 10 executes, 20 waits while it is pending, then executes", 1, spec("i0"), spec("i1"), false,
         false, {{0, 10, 1}, {0, 20, 1}}, 1, 1, {{10, {10}, {}}, {20, {20}, {}}}, {10, 20}, {}},
        {"two inputs take all up to the latest oldest stamp", 2, spec("i0"), spec("i1"), true, false,
         {{0, 10, 1}, {0, 20, 1}, {1, 20, 1}}, 1, 0, {{20, {10, 20}, {20}}}, {20}, {}},
        {"a leading input 1 gives the same", 2, spec("i0"), spec("i1", leading), true, false,
         {{0, 10, 1}, {0, 20, 1}, {1, 20, 1}}, 1, 0, {{20, {10, 20}, {20}}}, {20}, {}},
        {"a leading input 0 waits for an empty input 1", 2, spec("i0", leading), spec("i1"), true, false,
         {{0, 10, 1}, {0, 20, 1}}, 0, 2, {}, {}, {}, 2},
        {"a finish without data on a required input skips the stamp", 2, spec("i0"), spec("i1"), true, false,
         {{0, 10, 0}, {1, 10, 1}}, 0, 0, {}, {10}, {dropped10}},
        {"the same input optional executes with an empty set", 2, spec("i0", optional), spec("i1"), true, false,
         {{0, 10, 0}, {1, 10, 1}}, 1, 0, {{10, {}, {10}}}, {10}, {}},
        {"an input without warnOnDrop drops silently", 2, spec("i0"), spec("i1", silent), true, false,
         {{0, 10, 0}, {1, 10, 1}}, 0, 0, {}, {10}, {}},
        {"an asynchronous sender executes at once without time", 1, spec("i0"), spec("i1"), false, true,
         {{0, 10, 1}}, 1, 0, {{-1, {-1}, {}}}, {-1}, {}},
        {"an idle group of optional inputs executes once and not again", 2, spec("i0", optional),
         spec("i1", optional), false, false, {{0, 10, 0, true}}, 1, 0, {{10, {}, {}}}, {10}, {}},
        {"an optional input 0 without a sender: input 1 alone drives the stamps", 2, spec("i0", optional),
         spec("i1"), true, false, {{1, 10, 1}, {1, 20, 1}}, 1, 0, {{10, {}, {10}}, {20, {}, {20}}}, {10, 20}, {},
         0, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        PortTraceLines lines;
        // Exactly one of single and pair is set, and the code below branches on which. in1 stays
        // null for a one-input group, so a case with inputs 1 must leave feed1 false or the
        // connect would dereference null.
        PerSetStation* single = nullptr;
        PairStation* pair = nullptr;
        cPortGroupBase* group = nullptr;
        cIPortBase* in0 = nullptr;
        cIPortBase* in1 = nullptr;
        cStation* station = nullptr;
        if (c.inputs == 1) {
            single = &world.station<PerSetStation>(QStringLiteral("recv"), c.spec0);
            group = &single->group;
            in0 = &single->group.getPort<0>();
            station = single;
        } else {
            pair = &world.station<PairStation>(QStringLiteral("recv"), c.spec0, c.spec1);
            group = &pair->group;
            in0 = &pair->group.getPort<0>();
            in1 = &pair->group.getPort<1>();
            station = pair;
        }
        cOPort<double>& src0 = world.source(QStringLiteral("src0"));
        cOPort<double>& src1 = world.source(QStringLiteral("src1"));
        // The asynchronous sender is still handed stamp 10 below; the case expects -1 in the
        // execution and at the sink, since the time is not passed on.
        if (c.asyncSource) {
            cMapObj params;
            params["async"].setValData(true, cObj::ObjFlagNone);
            src0.setParams(params);
        }
        cOPort<double>& out = world.outOf<double>(*station, QStringLiteral("out"));
        // The group finishes its registered ports for each stamp it passes on. The collector
        // behind this one therefore shows executed and skipped stamps alike.
        group->registerOutPort(out);
        PortTestNode& sinkNode = world.world.node(QStringLiteral("sink"), &world.graph());
        cIPort<double>& sink = world.world.in<double>(sinkNode, QStringLiteral("in"));
        PortCollector<double> downstream;
        downstream.attach(sink);
        world.connect(out, sink);
        // The first send decides for the whole case: if it is direct, input 0 gets no sender at
        // all, so direct and ordinary sends to input 0 cannot be mixed in one case.
        if (c.connect0 && !c.sends.isEmpty() && !c.sends.first().direct)
            world.connect(src0, *in0);
        if (c.feed1)
            world.connect(src1, *in1);
        world.prepare();
        sink.resetActiveSenders();

        for (const Send& s : c.sends) {
            if (s.direct) {
                if (pair)
                    pair->group.onStamp<0>(cBufferStamp(s.stamp), false);
                else
                    single->group.onStamp<0>(cBufferStamp(s.stamp), false);
                continue;
            }
            GroupWorld::send(s.input == 0 ? src0 : src1, s.stamp, s.buffers);
        }
        EXPECT_EQ(world.pending(), c.pendingAfterSends);
        EXPECT_EQ(group->getQueuedStampCount(in0), unsigned(c.stampsQueued0AfterSends));
        // A run also carries out what the executions queue on their way out: the first case has
        // one pending here and ends with two executed.
        world.run();
        EXPECT_EQ(world.pending(), 0);

        // The station keeps parallel lists, joined here by index: entry n of each belongs to the
        // same execution.
        QList<Exec> executed;
        if (single)
            for (int n = 0; n < single->sets.size(); ++n)
                executed.append(Exec{single->groupStamps.at(n), single->sets.at(n), {}});
        else
            for (int n = 0; n < pair->firstSets.size(); ++n)
                executed.append(Exec{pair->groupStamps.at(n), pair->firstSets.at(n), pair->secondSets.at(n)});
        EXPECT_EQ(executed, c.executed);
        EXPECT_EQ(downstream.stampValues(), c.forwarded);
        QStringList dropped;
        for (const QString& line : lines.errors())
            dropped.append(line.trimmed());
        EXPECT_EQ(dropped, c.dropped);
        // The position is checked as well as the text, so a drop reported from another place in
        // the code fails even when its wording matches.
        for (const auto& position : lines.of(cTracer::cerr.getName()))
            EXPECT_TRUE(position.position.endsWith(QStringLiteral("(770)"))) << position.position.toStdString();
        // Nothing is kept once the data has passed.
        EXPECT_EQ(group->getQueuedBufferCount(in0), unsigned(c.keptOn0));
        // The sender's count has to agree with the queue: 2 and 2 in the case that waits, 0
        // otherwise. A buffer dropped from the queue but not given back would show up here.
        EXPECT_EQ(src0.getUsedBufferCount(), c.keptOn0);
        EXPECT_EQ(src1.getUsedBufferCount(), 0);
        EXPECT_TRUE(group->isReady());
    }
}

// Executions queue ordered by the group's buffer stamp: the project stamp
// plays no part, and a timeless one comes first.
TEST(PortGroupCheck, AnExecutionIsQueuedWithTheCurrentBufferStamp)
{
    GroupWorld world;
    PerSetStation& late = world.station<PerSetStation>(QStringLiteral("late"));
    PerSetStation& early = world.station<PerSetStation>(QStringLiteral("early"));
    PerSetStation& timeless = world.station<PerSetStation>(QStringLiteral("timeless"));
    QStringList order;
    late.onProcess = [&] { order.append(QStringLiteral("late")); };
    early.onProcess = [&] { order.append(QStringLiteral("early")); };
    timeless.onProcess = [&] { order.append(QStringLiteral("timeless")); };
    cOPort<double>& a = world.source(QStringLiteral("a"));
    cOPort<double>& b = world.source(QStringLiteral("b"));
    cOPort<double>& c = world.source(QStringLiteral("c"));
    cMapObj params;
    params["async"].setValData(true, cObj::ObjFlagNone);
    c.setParams(params);
    world.connect(a, late.group.getPort<0>());
    world.connect(b, early.group.getPort<0>());
    world.connect(c, timeless.group.getPort<0>());
    world.prepare();

    // The sends are arranged so that no other order fits: arrival would give late, early,
    // timeless, and the project stamps 1, 900 and 5 would give late, timeless, early.
    GroupWorld::send(a, 30, 1, 1);
    GroupWorld::send(b, 20, 1, 900);
    GroupWorld::send(c, 50, 1, 5);
    // The stamp is already the group's own before the run, because it is set when the execution is
    // queued.
    EXPECT_EQ(late.group.getStamp().getStamp(), 30);
    EXPECT_EQ(early.group.getStamp().getStamp(), 20);
    EXPECT_EQ(timeless.group.getStamp().getStamp(), -1);
    EXPECT_EQ(timeless.group.getStamp().getProjectStamp(), -1);
    EXPECT_EQ(world.pending(), 3);
    world.run();
    EXPECT_EQ(order, QStringList({"timeless", "early", "late"}));
}

// A group whose input names a reset port processes one stamp and drops all
// that comes after it until the reset port finishes.
TEST(PortGroupCheck, AResetPortDropsEverythingUntilItsNextFinish)
{
    GroupWorld world;
    // The reset port's station is found by path in the project.
    PortTestNode* resetNode = new PortTestNode(&world.world.project, QStringLiteral("r"));
    PortGraphAccess::insert(world.world.project, resetNode);
    cOPort<double>& resetOut = world.world.out<double>(*resetNode, QStringLiteral("out"));
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("recv"));
    cIPort<double>& in = station.group.getPort<0>();
    cMapObj params;
    params["resetPort"].setValData(QStringLiteral("r.out"), cObj::ObjFlagNone);
    in.setParams(params);
    // Resolves the path set just above, so node r and its port out have to be in the project by
    // now.
    in.initResetPorts();
    cOPort<double>& source = world.source(QStringLiteral("src1"));
    world.connect(source, in);
    world.prepare();
    PortTraceLines lines;

    GroupWorld::send(source, 10);
    EXPECT_EQ(world.pending(), 1);
    // Dropping starts when 10 is taken, not when it is executed: the execution is still pending
    // here.
    EXPECT_TRUE(station.group.isDropping());
    for (qint64 stamp : {20, 30, 40})
        GroupWorld::send(source, stamp);
    // One line for each dropped stamp, so index 2 below is the line for 40.
    EXPECT_EQ(lines.errors().size(), 3);
    EXPECT_TRUE(lines.errors().value(2).startsWith(
        QStringLiteral("g/recv has dropped data (40) got from station: g/src1.out")));
    world.run();
    // Still dropping after the execution: 50 goes too.
    GroupWorld::send(source, 50);
    EXPECT_EQ(world.pending(), 0);
    EXPECT_EQ(lines.errors().size(), 4);

    // No channel joins this port to the group; the name in the parameter is the only link. Its
    // finish alone ends the dropping, and 60 is the next stamp to get through.
    resetOut.sendFinish(cBufferStamp(55));
    EXPECT_FALSE(station.group.isDropping());
    GroupWorld::send(source, 60);
    world.run();
    EXPECT_EQ(station.groupStamps, QList<qint64>({10, 60}));
    EXPECT_EQ(station.group.getStamp().getStamp(), 60);
    // Dropped buffers return to the pool just like processed ones: of the six sent, none is left
    // in use.
    EXPECT_EQ(source.getUsedBufferCount(), 0);
}

} // namespace
