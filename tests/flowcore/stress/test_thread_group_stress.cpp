// Many thread groups with several workers each, a chain of stations in every
// group and processing times drawn at random, over many start/stop cycles:
// each station sees every stamp its source sent once, in order, and every
// pool is full again after each cycle.
#include "stress/stress_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

using namespace stresstest;

namespace {

// A link of a chain: records the stamp, works for a random while, passes
// the value on.
class ChainLink : public GroupTestStation
{
public:
    ChainLink() : group(this, &ChainLink::process, cIPortSpec("in")) {}
    // The stamp is recorded before the random delay and the send, so the record shows the order in
    // which calls began, however long each one takes.
    void process()
    {
        record.add(group.getStamp().getStamp(), true);
        // Each worker has its own generator, seeded from its thread id, so drawing needs no lock
        // that would itself bring the workers into step.
        static thread_local std::minstd_rand random(std::hash<std::thread::id>()(std::this_thread::get_id()));
        // The draw lies in 0 to 63. Values 0 to 15 spin for that many microseconds, 63 sleeps, and
        // the 47 values between go on at once.
        const unsigned int draw = unsigned(random()) % 64;
        if (draw < 16) {
            // Busy for up to 15 microseconds, so that workers overlap.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(draw);
            while (std::chrono::steady_clock::now() < until) {
            }
        } else if (draw == 63) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // The last link of a chain has no output and ends the flow.
        if (out)
            out->send(group.getValue<0>(), group.getStamp());
    }
    cPortGroup<double> group;
    Record record;
    cOPort<double>* out = nullptr;
};

TEST(ThreadGroupStress, EveryGroupRunsEveryStampOnceInOrderAndEveryPoolIsFullAfterEachCycle)
{
    constexpr int kGroups = 8;
    constexpr int kWorkers = 4;
    constexpr int kStations = 20;
    constexpr int kCycles = 200;

    GroupWorld world;
    cProject& project = world.world.project;
    cMapObj workers;
    for (int g = 0; g < kGroups; ++g)
        workers[QString::number(g)].setValData(kWorkers, cObj::ObjFlagNone);
    // Set before buildThreadGroups, which makes the workers; the count checked there shows that
    // the parameter arrived.
    project.getParams().setSubObject(workers.clone(), QStringLiteral("threadGroupWorkers"), true);

    std::vector<cOPortBase*> pools;
    std::vector<cStation*> links;
    std::vector<std::vector<ChainLink*>> chains(kGroups);
    std::vector<std::unique_ptr<SourceThread<double>>> sources;
    for (int g = 0; g < kGroups; ++g) {
        PortTestNode& node = world.world.node(QStringLiteral("source%1").arg(g));
        // The pools are small, 4 buffers here and 3 at the links, against a chain of 20 stations,
        // so buffers have to return while the run goes on.
        cOPort<double>& head = world.world.out<double>(node, QStringLiteral("out"), 4);
        pools.push_back(&head);
        sources.push_back(std::make_unique<SourceThread<double>>(head));
        // The port the next link is connected to; it moves down the chain with each link that has
        // an output.
        cOPort<double>* previous = &head;
        for (int n = 0; n < kStations; ++n) {
            ChainLink& link = childStation<ChainLink>(project, QStringLiteral("g%1s%2").arg(g).arg(n));
            setThreadGroup(link, unsigned(g));
            ASSERT_NE(world.connect(*previous, link.group.getPort<0>()), nullptr);
            // Link 19 gets no output, so each group adds 1 + 19 = 20 pools.
            if (n + 1 < kStations) {
                link.out = &world.outOf<double>(link, QStringLiteral("out"), 3);
                link.group.registerOutPort(*link.out);
                pools.push_back(link.out);
                previous = link.out;
            }
            links.push_back(&link);
            chains[size_t(g)].push_back(&link);
        }
    }

    cProjectPrivate* runtime = world.runtime();
    runtime->buildThreadGroups(1);
    // 8 groups of 4 workers make 32.
    ASSERT_EQ(runtime->getWorkers().size(), kGroups * kWorkers);
    runtime->startWorkers();

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        world.prepare();
        for (cOPortBase* pool : pools) {
            pool->enableAndClearHistory(false);
            pool->resetReceiver();
            pool->clearSentHistory();
        }
        prepareInputs(links);
        // 6 to 12 buffers, for example 6 + 13 % 7 = 12 in cycle 13, and thus always more than a
        // pool holds.
        const int buffers = 6 + cycle % 7;
        for (auto& source : sources)
            source->start(buffers);
        // All sources are started before the first join, so that the groups run side by side.
        for (auto& source : sources)
            source->join();
        // A stamp still queued would look lost in the comparison below.
        ASSERT_TRUE(waitUntilIdle(runtime)) << "the queues did not drain";

        for (int g = 0; g < kGroups; ++g) {
            const std::vector<qint64>& sent = sources[size_t(g)]->sent;
            ASSERT_EQ(sent.size(), size_t(buffers));
            for (ChainLink* link : chains[size_t(g)])
                EXPECT_EQ(link->record.take(), sent) << "group " << g << ": a stamp was lost, repeated or late";
        }
        // Nothing is reset or released by hand before this count: the run itself must have brought
        // each buffer back.
        for (cOPortBase* pool : pools)
            EXPECT_EQ(pool->getUsedBufferCount(), 0) << pool->getPortPath().toStdString();
        expectGroupsEmpty(links);
        if (::testing::Test::HasFailure())
            break;
    }
    // No worker may still be running when the stations are removed.
    runtime->stopWorkers();
    for (cStation* link : links)
        project.removeChild(link);
}

} // namespace
