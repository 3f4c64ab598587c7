// Finishes reaching one port group from several threads at once: an input
// with a single sender, whose stamps pass as they come, and an input with
// two senders, whose stamps are merged; every finish hands its buffers and
// its stamp to the group in one call. Each stamp must run once, in order,
// with every buffer sent for it and nothing else, while another thread
// reads the group's queue figures.
#include "stress/stress_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace stresstest;

namespace {

// What one execution held.
struct Held
{
    qint64 stamp;
    int first;
    int second;
    bool matching;
};

class MergingStation : public GroupTestStation
{
public:
    MergingStation() : group(this, &MergingStation::process, cIPortSpec("single"), cIPortSpec("merged")) {}
    void process()
    {
        const qint64 stamp = group.getStamp().getStamp();
        const auto first = group.getBuffers<0>();
        const auto second = group.getBuffers<1>();
        bool matching = valuesMatch(first) && valuesMatch(second);
        for (const auto* buffer : first)
            matching = matching && buffer->getStamp().getStamp() == stamp;
        for (const auto* buffer : second)
            matching = matching && buffer->getStamp().getStamp() == stamp;
        std::lock_guard<std::mutex> lock(mutex);
        held.push_back({stamp, first.size(), second.size(), matching});
    }
    std::vector<Held> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Held> copy;
        copy.swap(held);
        return copy;
    }

    cPortGroup<double, double> group;
    std::mutex mutex;
    std::vector<Held> held;
};

TEST(DeliveryStress, SingleAndMergedSendersFromThreeThreadsRunEveryStampOnceWithAllItsBuffers)
{
    constexpr int kWorkers = 4;
    constexpr int kCycles = 40;

    GroupWorld world;
    cProject& project = world.world.project;
    cMapObj workers;
    workers[QStringLiteral("0")].setValData(kWorkers, cObj::ObjFlagNone);
    project.getParams().setSubObject(workers.clone(), QStringLiteral("threadGroupWorkers"), true);

    MergingStation& station = childStation<MergingStation>(project, QStringLiteral("merge"));
    std::vector<cOPort<double>*> pools;
    const QString names[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int s = 0; s < 3; ++s) {
        PortTestNode& node = world.world.node(QStringLiteral("source_") + names[s]);
        cOPort<double>& out = world.world.out<double>(node, QStringLiteral("out"), s == 0 ? 64 : 4);
        if (s == 0)
            ASSERT_NE(world.connect(out, station.group.getPort<0>()), nullptr);
        else
            ASSERT_NE(world.connect(out, station.group.getPort<1>()), nullptr);
        pools.push_back(&out);
    }
    // Stamps 10, 20, ... with the stamp as value. The single sender runs
    // ahead; the second of the merged senders pauses now and then, so that
    // the first one's stamps arrive long before it has sent its buffers.
    const auto send = [](cOPort<double>& io_out, int i_buffers, bool i_pausing) {
        std::minstd_rand draw{unsigned(i_buffers)};
        for (qint64 k = 1; k <= i_buffers; ++k) {
            if (i_pausing && draw() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(draw() % 40));
            cBufferT<double>* buffer = io_out.getFreeBuffer(true);
            if (!buffer)
                return;
            const cBufferStamp stamp(10 * k, k);
            *buffer->getWritableValue() = double(10 * k);
            buffer->setStamp(stamp);
            io_out.sendBuffer(buffer);
            io_out.sendFinish(stamp);
        }
    };
    const std::vector<cStation*> stations{&station};

    cProjectPrivate* runtime = world.runtime();
    runtime->buildThreadGroups(1);
    ASSERT_EQ(runtime->getWorkers().size(), kWorkers);
    runtime->startWorkers();

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        for (cOPort<double>* pool : pools) {
            pool->enableAndClearHistory(false);
            pool->resetReceiver();
            pool->clearSentHistory();
        }
        prepareInputs(stations);
        ASSERT_EQ(station.group.getPort<0>().getEnabledChannelCount(), 1u);
        ASSERT_EQ(station.group.getPort<1>().getEnabledChannelCount(), 2u);
        std::atomic<bool> reading{true};
        std::thread reader([&] {
            cIPortBase* ports[] = {&station.group.getPort<0>(), &station.group.getPort<1>()};
            while (reading.load()) {
                for (cIPortBase* port : ports) {
                    (void)station.group.getQueuedBufferCount(port);
                    (void)station.group.getNewestStamp(port);
                    (void)station.group.serializeQueue(port);
                }
                std::this_thread::yield();
            }
        });
        const int buffers = 50 + cycle % 9;
        std::vector<std::thread> senders;
        for (int s = 0; s < 3; ++s)
            senders.emplace_back(send, std::ref(*pools[size_t(s)]), buffers, s == 2);
        for (std::thread& sender : senders)
            sender.join();
        const bool drained = waitUntilIdle(runtime);
        reading.store(false);
        reader.join();
        ASSERT_TRUE(drained) << "the queues did not drain";

        const std::vector<Held> held = station.take();
        ASSERT_EQ(held.size(), size_t(buffers)) << "a stamp was lost or ran twice";
        for (size_t n = 0; n < held.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(held[n].stamp, qint64(10 * (n + 1)));
            EXPECT_EQ(held[n].first, 1);
            EXPECT_EQ(held[n].second, 2) << "the merged input ran without both senders' buffers";
            EXPECT_TRUE(held[n].matching);
        }
        for (cOPort<double>* pool : pools)
            EXPECT_EQ(pool->getUsedBufferCount(), 0) << pool->getPortPath().toStdString();
        expectGroupsEmpty(stations);
        if (::testing::Test::HasFailure())
            break;
    }
    runtime->stopWorkers();
    project.removeChild(&station);
}

} // namespace
