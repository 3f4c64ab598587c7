// Many start/stop cycles of a whole project through its own start and stop
// sequence: eight paced sources, each feeding a chain of twenty stations in
// a thread group of its own with four workers, each station working a
// random while. Runs that end by themselves after their cycles alternate
// with stops asked for mid-stream. After every stop each station has
// executed every stamp its source sent once, in the source's order, and
// every pool is full again.

#include "runtime_support.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace runtimetest;

namespace {

class ChainLink : public cStation
{
public:
    // The stamps executed since the last take, in execution order.
    std::vector<qint64> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<qint64> stamps;
        stamps.swap(m_stamps);
        return stamps;
    }

    cOPort<double> out{this, QStringLiteral("o1"), 3};
    // The end of a chain is slow, so that a stop meets executions still under way.
    bool slow = false;

private:
    void process(cBufferT<double>* i_buffer)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stamps.push_back(group.getStamp().getStamp());
        }
        static thread_local std::minstd_rand random(unsigned(std::hash<std::thread::id>()(std::this_thread::get_id())));
        const unsigned draw = unsigned(random()) % 64;
        if (draw < 16) {
            // Busy for up to 15 microseconds, so that a group's workers overlap.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(draw);
            while (std::chrono::steady_clock::now() < until) {
            }
        } else if (draw == 63) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (slow)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        out.send(i_buffer->getValue(), group.getStamp());
    }

    std::mutex m_mutex;
    std::vector<qint64> m_stamps;

public:
    cPortGroup<double> group{this, &ChainLink::process, "i1"};
};

class StartStopStress : public RuntimeFixture
{
protected:
    StartStopStress()
    {
        static const bool registered = [] {
            cStation::registercStation(QStringLiteral("runtimeTest/chainLink"), [] { return new ChainLink; });
            return true;
        }();
        (void)registered;
    }
};

TEST_F(StartStopStress, EveryStationRunsEveryStampOnceInOrderAndEveryPoolIsFullAfterEachStop)
{
    constexpr int kGroups = 8;
    constexpr int kWorkers = 4;
    constexpr int kStations = 20;
    constexpr int kCycles = 200;

    cMapObj* table = static_cast<cMapObj*>(project->getParams().getSubObject(QStringLiteral("threadGroupWorkers")));
    ASSERT_NE(table, nullptr);
    std::vector<TestSource*> sources;
    std::vector<std::vector<ChainLink*>> chains(kGroups);
    std::vector<cOPortBase*> pools;
    for (int g = 0; g < kGroups; ++g) {
        const int group = g + 1;
        (*table)[QString::number(group)].setValData<int>(kWorkers, cObj::ObjFlagNone);
        const QString source = QStringLiteral("src%1").arg(g);
        sources.push_back(static_cast<TestSource*>(add(QStringLiteral("runtimeTest/source"), source, "{dataRate = 2000.0;}")));
        ASSERT_NE(sources.back(), nullptr);
        pools.push_back(&sources.back()->out);
        const QByteArray params = QStringLiteral("{threadGroup = %1;}").arg(group).toLatin1();
        QString previous = source;
        for (int n = 0; n < kStations; ++n) {
            const QString name = QStringLiteral("g%1s%2").arg(g).arg(n);
            auto* link = static_cast<ChainLink*>(add(QStringLiteral("runtimeTest/chainLink"), name, params.constData()));
            ASSERT_NE(link, nullptr);
            join((previous + QStringLiteral(".o1")).toLatin1().constData(), (name + QStringLiteral(".i1")).toLatin1().constData());
            link->slow = n + 1 == kStations;
            chains[size_t(g)].push_back(link);
            pools.push_back(&link->out);
            previous = name;
        }
    }

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        std::vector<int> callsBefore;
        for (TestSource* source : sources)
            callsBefore.push_back(source->calls.load());
        // Even cycles run a few cycles and end by themselves; odd ones are
        // stopped by the user once every chain has begun.
        const bool ownEnd = cycle % 2 == 0;
        const int buffers = 3 + cycle % 5;
        project->startProject(ownEnd ? buffers : 0);
        if (!ownEnd) {
            ASSERT_TRUE(waitUntil([&] {
                for (size_t g = 0; g < sources.size(); ++g)
                    if (sources[g]->calls.load() - callsBefore[g] < 3)
                        return false;
                return true;
            }));
            project->stopProject(EStopReasons(StopReasonUser));
        }
        ASSERT_TRUE(waitStopped()) << "the project did not stop";
        QMap<int, int> workers;
        for (const auto* worker : runtime()->getWorkers())
            ++workers[worker->getGroup()];
        for (int g = 1; g <= kGroups; ++g)
            ASSERT_EQ(workers.value(g), kWorkers) << "group " << g;

        for (int g = 0; g < kGroups; ++g) {
            SCOPED_TRACE(testing::Message() << "group " << g + 1);
            const size_t calls = size_t(sources[size_t(g)]->calls.load() - callsBefore[size_t(g)]);
            const std::vector<qint64> first = chains[size_t(g)].front()->take();
            if (ownEnd) {
                EXPECT_EQ(calls, size_t(buffers));
                EXPECT_EQ(first.size(), calls) << "the first station lost or repeated a stamp";
            } else {
                // The cycle under way when the stop came may send nothing.
                EXPECT_LE(first.size(), calls) << "the first station repeated a stamp";
                EXPECT_GE(first.size() + 1, calls) << "the first station lost a stamp";
            }
            EXPECT_EQ(std::adjacent_find(first.begin(), first.end(), std::greater_equal<qint64>()), first.end())
                << "the first station's stamps do not rise";
            for (size_t n = 1; n < chains[size_t(g)].size(); ++n)
                EXPECT_EQ(chains[size_t(g)][n]->take(), first) << "station " << n << ": a stamp was lost, repeated or late";
        }
        for (cOPortBase* pool : pools)
            EXPECT_EQ(pool->getUsedBufferCount(), 0) << pool->getPortPath().toStdString();
        for (const std::vector<ChainLink*>& chain : chains)
            for (ChainLink* link : chain) {
                cIPortBase* in = &link->group.getPort<0>();
                EXPECT_EQ(link->group.getQueuedBufferCount(in), 0u) << link->getName().toStdString();
                EXPECT_EQ(link->group.getQueuedStampCount(in), 0u) << link->getName().toStdString();
            }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
