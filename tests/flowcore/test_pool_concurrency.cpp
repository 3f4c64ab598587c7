// Many threads on shared pools: producers that wait for buffers, receivers
// whose references are dropped on other threads. Every buffer must come
// back exactly once.
#include "test_port_support.h"

#include "ports/poolWaits.h"
#include "runtime/runtimeSupport.h"

#include "threadState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

struct cOPortBaseTestAccess
{
    struct PoolState
    {
        int created;
        int used;
        int free;
        int walkedFree;
        int referenced;
        int boundedWaiters;
        int unboundedWaits;
        int waiting;
    };
    static PoolState state(cOPortBase& i_port)
    {
        std::lock_guard<cBriefMutex> lock(i_port.m_bufferMutex);
        PoolState s{i_port.m_created, i_port.m_usedCount, i_port.m_freeCount,         0, 0,
                    i_port.m_boundedWaiters, i_port.m_unboundedWaits, i_port.m_waiting.load()};
        for (cBuffer* b = i_port.m_freeHead; b; b = b->m_poolNext) {
            ++s.walkedFree;
            if (b->refCounter() != 0)
                ++s.referenced;
        }
        return s;
    }
    // Long enough that the test sees the producer in its bounded sleep, and
    // gives back what it means to give back, before the sleep can end.
    static void lengthenBoundedSleep(cOPortBase& i_port)
    {
        std::lock_guard<cBriefMutex> lock(i_port.m_bufferMutex);
        i_port.m_batchWaitUs = 1000000;
    }
    // The word a waiting producer watches and sleeps on, and who watches it.
    static int signal(cOPortBase& i_port) { return i_port.m_freeSignal.load(); }
    static int lookers(cOPortBase& i_port) { return i_port.m_lookers.load(); }
    static int sleepers(cOPortBase& i_port) { return i_port.m_sleepers.load(); }
    // A producer's next look lasts a minute: it ends only when a release
    // or a stop tells it, whatever the machine's load.
    static void lengthenLook(cOPortBase& i_port)
    {
        std::lock_guard<cBriefMutex> lock(i_port.m_bufferMutex);
        i_port.m_spinNs = 60000000000LL;
    }
};

namespace {

// Buffers handed from the delivering threads to the releasing threads.
template <typename Item>
class ReleaseQueueOf
{
public:
    void push(const Item& i_buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffers.push_back(i_buffer);
        if (m_idle > 0)
            m_ready.notify_one();
    }
    // A few buffers at a time; false once closed and empty.
    bool pop(std::vector<Item>& o_buffers)
    {
        o_buffers.clear();
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_idle;
        m_ready.wait(lock, [this] { return !m_buffers.empty() || m_closed; });
        --m_idle;
        while (!m_buffers.empty() && o_buffers.size() < 8) {
            o_buffers.push_back(m_buffers.front());
            m_buffers.pop_front();
        }
        return !o_buffers.empty();
    }
    void close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_buffers;
    int m_idle = 0;
    bool m_closed = false;
};
using ReleaseQueue = ReleaseQueueOf<cBuffer*>;

// The sources end first; then the releasers drain what is left and end.
template <typename Queue>
void endSourcesThenReleasers(std::vector<std::thread>& io_sources, Queue& io_queue, std::vector<std::thread>& io_releasers)
{
    for (std::thread& source : io_sources)
        source.join();
    io_queue.close();
    for (std::thread& thread : io_releasers)
        thread.join();
}

// Every buffer the pool made is back in its free list, unreferenced.
void expectEveryBufferFree(cOPortBase& i_out, unsigned int i_poolLimit)
{
    const cOPortBaseTestAccess::PoolState state = cOPortBaseTestAccess::state(i_out);
    EXPECT_EQ(state.used, 0);
    EXPECT_GT(state.created, 0);
    EXPECT_LE(state.created, int(i_poolLimit));
    EXPECT_EQ(state.free, state.created);
    EXPECT_EQ(state.walkedFree, state.created);
    EXPECT_EQ(state.referenced, 0);
}

void runProducersAndReleasers(int i_buffers)
{
    constexpr int producers = 4;
    constexpr int releasers = 8;
    constexpr unsigned int poolLimit = 64;

    PortWorld world;
    ReleaseQueue queue;
    std::vector<cOPort<double>*> outs;
    std::vector<PortTestNode*> sinks;
    std::atomic<long> received{0};
    std::atomic<long> stamps{0};
    // Two receivers per producer: every buffer carries two references that
    // are dropped on different threads.
    std::vector<cIPort<double>*> ins;
    for (int p = 0; p < producers; ++p) {
        PortTestNode& node = world.node(QStringLiteral("p%1").arg(p));
        outs.push_back(&world.out<double>(node, QStringLiteral("out"), poolLimit));
        for (int r = 0; r < 2; ++r) {
            PortTestNode& sink = world.node(QStringLiteral("sink%1_%2").arg(p).arg(r));
            cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
            in.setBufferListCallback([&](const QList<cBufferT<double>*>& list) {
                for (cBufferT<double>* buffer : list) {
                    received.fetch_add(1);
                    queue.push(buffer);
                }
            });
            in.setStampCallback([&](const cBufferStamp&, bool) { stamps.fetch_add(1); });
            ASSERT_NE(world.connect(*outs.back(), in), nullptr);
        }
    }
    world.prepare();

    std::vector<std::thread> threads;
    for (int r = 0; r < releasers; ++r)
        threads.emplace_back([&] {
            std::vector<cBuffer*> batch;
            while (queue.pop(batch))
                for (cBuffer* buffer : batch)
                    buffer->releaseAndUnrefBufferAtPort();
        });
    std::vector<std::thread> sources;
    const int perProducer = i_buffers / producers;
    for (int p = 0; p < producers; ++p)
        sources.emplace_back([&, p] {
            cOPort<double>& out = *outs[size_t(p)];
            for (int i = 0; i < perProducer; i += 2) {
                // Two buffers per stamp, so lists of more than one travel too.
                out.send(double(i), cBufferStamp(i));
                out.send(double(i + 1), cBufferStamp(i));
                out.sendFinish(cBufferStamp(i));
            }
        });
    endSourcesThenReleasers(sources, queue, threads);

    EXPECT_EQ(received.load(), long(perProducer) * producers * 2);
    EXPECT_EQ(stamps.load(), long(perProducer / 2) * producers * 2);
    for (cOPort<double>* out : outs) {
        expectEveryBufferFree(*out, poolLimit);
        EXPECT_EQ(out->getUsedBufferCount(), 0);
        EXPECT_EQ(out->getOutBuffersCount(), 0);
        EXPECT_FALSE(out->isFreeBufferCounterAcquiring());
    }
}

TEST(PoolConcurrency, FourProducersAndEightReleasersReturnEveryBufferOnce)
{
    runProducersAndReleasers(100000);
}

TEST(PoolConcurrency, AMillionBuffersThroughSharedPools)
{
    runProducersAndReleasers(1000000);
}

// Buffers with one receiver, whose drop is then the only one, and with
// two; a third of them kept once more by a receiver, which drops that
// reference on another thread too. A buffer given back while anyone still
// holds it is soon taken and written again: each holder must still find
// the value it got, and every buffer must come back once.
TEST(PoolConcurrency, EveryHolderFindsItsValueUntilItLetsGoAndEveryBufferComesBackOnce)
{
    struct Held
    {
        cBufferT<double>* buffer;
        double value;
    };
    constexpr int producers = 4;
    constexpr int releasers = 6;
    constexpr int perProducer = 50000;
    // Few buffers, so that one given back early is reused at once.
    constexpr unsigned int poolLimit = 8;

    PortWorld world;
    ReleaseQueueOf<Held> queue;
    std::atomic<long> kept{0};
    std::vector<cOPort<double>*> outs;
    long references = 0;
    for (int p = 0; p < producers; ++p) {
        PortTestNode& node = world.node(QStringLiteral("p%1").arg(p));
        outs.push_back(&world.out<double>(node, QStringLiteral("out"), poolLimit));
        const int receivers = 1 + p % 2;
        references += long(receivers) * perProducer;
        for (int r = 0; r < receivers; ++r) {
            PortTestNode& sink = world.node(QStringLiteral("sink%1_%2").arg(p).arg(r));
            cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
            in.setBufferListCallback([&queue, &kept, r](const QList<cBufferT<double>*>& list) {
                for (cBufferT<double>* buffer : list) {
                    const Held held{buffer, buffer->getValue()};
                    if (r == 0 && buffer->getStamp().getStamp() % 3 == 0) {
                        // A holder may add a reference of its own.
                        buffer->ref();
                        kept.fetch_add(1);
                        queue.push(held);
                    }
                    queue.push(held);
                }
            });
            ASSERT_NE(world.connect(*outs.back(), in), nullptr);
        }
    }
    world.prepare();

    std::atomic<long> dropped{0};
    std::atomic<long> changed{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < releasers; ++r)
        threads.emplace_back([&] {
            std::vector<Held> batch;
            while (queue.pop(batch))
                for (const Held& held : batch) {
                    if (held.buffer->getValue() != held.value)
                        changed.fetch_add(1);
                    held.buffer->releaseAndUnrefBufferAtPort();
                    dropped.fetch_add(1);
                }
        });
    std::vector<std::thread> sources;
    for (int p = 0; p < producers; ++p)
        sources.emplace_back([&, p] {
            cOPort<double>& out = *outs[size_t(p)];
            for (int i = 0; i < perProducer; ++i) {
                // Unique per send: a reused buffer never carries an old value.
                out.send(double(p) * 1e7 + double(i), cBufferStamp(i));
                out.sendFinish(cBufferStamp(i));
            }
        });
    endSourcesThenReleasers(sources, queue, threads);

    EXPECT_EQ(changed.load(), 0);
    EXPECT_GT(kept.load(), 0);
    EXPECT_EQ(dropped.load(), references + kept.load());
    for (cOPort<double>* out : outs)
        expectEveryBufferFree(*out, poolLimit);
}

TEST(PoolConcurrency, AStopWakesEveryWaitingProducer)
{
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
    cBufferT<double>* held = out.getFreeBuffer(true);
    ASSERT_NE(held, nullptr);
    std::atomic<int> nulls{0};
    std::vector<std::thread> producers;
    for (int i = 0; i < 4; ++i)
        producers.emplace_back([&] {
            if (!out.getFreeBuffer(true))
                nulls.fetch_add(1);
        });
    while (!out.isFreeBufferCounterAcquiring())
        std::this_thread::yield();
    out.interruptWaits();
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_EQ(nulls.load(), 4);
    held->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

// A producer first looks for a free buffer for a few microseconds, then
// sleeps: a buffer given back, or a stop, must reach it in either phase,
// and a long wait must not change what the next one gets.
TEST(PoolConcurrency, AWaitingProducerGetsTheReturnedBufferOrTheStopEarlyAndLate)
{
    struct Case
    {
        const char* what;
        std::chrono::microseconds after;
        bool stop;
    };
    const Case cases[] = {
        {"returned at once", std::chrono::microseconds(0), false},
        {"returned while the producer looks", std::chrono::microseconds(5), false},
        {"returned after the producer sleeps", std::chrono::microseconds(3000), false},
        {"returned at once after a long wait", std::chrono::microseconds(0), false},
        {"returned while the producer looks after a long wait", std::chrono::microseconds(5), false},
        {"stopped while the producer looks", std::chrono::microseconds(5), true},
        {"stopped after the producer sleeps", std::chrono::microseconds(3000), true},
    };
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cBufferT<double>* held = out.getFreeBuffer(true);
        ASSERT_NE(held, nullptr);
        cBufferT<double>* got = held;
        std::thread producer([&] { got = out.getFreeBuffer(true); });
        std::this_thread::sleep_for(c.after);
        if (c.stop) {
            out.interruptWaits();
            producer.join();
            EXPECT_EQ(got, nullptr);
            held->releaseAndUnrefBufferAtPort();
            // A stop leaves the pool refusing until the port is made ready
            // again, as a start does.
            out.resetReceiver();
        } else {
            held->releaseAndUnrefBufferAtPort();
            producer.join();
            EXPECT_EQ(got, held);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->refCounter(), 1);
            got->releaseAndUnrefBufferAtPort();
        }
        EXPECT_EQ(out.getUsedBufferCount(), 0);
        EXPECT_FALSE(out.isFreeBufferCounterAcquiring());
    }
}

// Waits up to 10 s for i_ready, looking every ms.
bool becomes(const std::function<bool()>& i_ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!i_ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The producer of a pool of one buffer, which the test holds, waits for it
// on a thread of its own (i_wait gets the buffer there); i_meanwhile(its
// thread id) runs before the test gives the buffer back, or stops the port
// (i_stop). The producer must get that buffer, or null on a stop, and the
// pool must be whole again.
void giveBackToAWaitingProducer(cOPort<double>& out, bool i_stop, const std::function<cBufferT<double>*()>& i_wait,
                                const std::function<void(long)>& i_meanwhile)
{
    cBufferT<double>* held = out.getFreeBuffer(true);
    ASSERT_NE(held, nullptr);
    std::atomic<long> tid{0};
    std::future<cBufferT<double>*> got = std::async(std::launch::async, [&] {
        tid.store(testsupport::currentThreadId());
        return i_wait();
    });
    ASSERT_TRUE(becomes([&] { return tid.load() != 0; }));
    i_meanwhile(tid.load());
    if (i_stop)
        out.interruptWaits();
    else
        held->releaseAndUnrefBufferAtPort();
    ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    cBufferT<double>* buffer = got.get();
    if (i_stop) {
        EXPECT_EQ(buffer, nullptr);
        held->releaseAndUnrefBufferAtPort();
        out.resetReceiver();
    } else {
        ASSERT_EQ(buffer, held);
        EXPECT_EQ(buffer->refCounter(), 1);
        buffer->releaseAndUnrefBufferAtPort();
    }
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    EXPECT_FALSE(out.isFreeBufferCounterAcquiring());
}

// A producer that has just been woken through the kernel looks longer for a
// free buffer before it sleeps; it must still get the
// buffer, or null on a stop, in either phase, and it must fall asleep once
// the look is over rather than go on looking.
TEST(PoolConcurrency, AProducerLookingLongerAfterAKernelWakeGetsTheBufferOrTheStopAndThenSleeps)
{
    struct Case
    {
        const char* what;
        bool untilAsleep; // else at once, while it looks
        bool stop;
    };
    const Case cases[] = {
        {"returned while the producer looks", false, false},
        {"returned once the producer sleeps", true, false},
        {"stopped while the producer looks", false, true},
        {"stopped once the producer sleeps", true, true},
    };
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto wait = [&] {
            runtimeSupport::noteWokenThroughKernel();
            return out.getFreeBuffer(true);
        };
        ASSERT_NO_FATAL_FAILURE(giveBackToAWaitingProducer(out, c.stop, wait, [&](long tid) {
            if (c.untilAsleep) {
                // Counted as waiting and asleep in the kernel: the look is over.
                EXPECT_TRUE(becomes(
                    [&] { return out.isFreeBufferCounterAcquiring() && testsupport::threadState(tid) == 'S'; }));
            }
        }));
    }
}

// A producer whose pool is out sleeps in a bounded wait while its receivers
// give buffers back without waking it, until a batch is free or the sleep
// ends; a pool too small for batches, and a sleep that found fewer than two
// buffers, make the next waits unbounded, woken by every return. In every
// case the producer gets a buffer, or null on a stop, and none is lost.
TEST(PoolConcurrency, AProducerAsleepForABatchGetsWhatCameBackInEveryPhase)
{
    struct Case
    {
        const char* what;
        unsigned int pool;
        int returned;         // given back while the producer sleeps
        bool stop;            // a stop instead of returns
        bool bounded;         // the producer sleeps bounded
        bool unboundedAfter;  // the next wait is an unbounded one
    };
    const Case cases[] = {
        {"one buffer back: taken when the sleep ends", 16, 1, false, true, true},
        {"a batch back: taken at once", 16, 8, false, true, false},
        {"all back", 16, 16, false, true, false},
        {"stopped in the bounded sleep", 16, 0, true, true, false},
        {"a pool of two never batches", 2, 1, false, false, false},
        {"a pool of three never batches", 3, 1, false, false, false},
    };
    using Access = cOPortBaseTestAccess;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortWorld world;
        PortTestNode& node = world.node(QStringLiteral("p"));
        cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), c.pool);
        Access::lengthenBoundedSleep(out);
        std::vector<cBufferT<double>*> held;
        for (unsigned int n = 0; n < c.pool; ++n)
            held.push_back(out.getFreeBuffer(true));
        ASSERT_EQ(Access::state(out).used, int(c.pool));
        auto waitFor = [&](auto i_condition) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!i_condition(Access::state(out)) && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            return i_condition(Access::state(out));
        };

        std::future<cBufferT<double>*> got = std::async(std::launch::async, [&] { return out.getFreeBuffer(true); });
        ASSERT_TRUE(waitFor([](const Access::PoolState& s) { return s.waiting == 1; }));
        EXPECT_EQ(Access::state(out).boundedWaiters, c.bounded ? 1 : 0);
        if (c.stop) {
            out.interruptWaits();
        } else {
            for (int n = 0; n < c.returned; ++n)
                held[size_t(n)]->releaseAndUnrefBufferAtPort();
        }
        ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        cBufferT<double>* buffer = got.get();
        // What the test still holds: the buffers not given back, and the one
        // the producer got.
        std::vector<cBufferT<double>*> outstanding(held.begin() + (c.stop ? 0 : c.returned), held.end());
        if (c.stop) {
            EXPECT_EQ(buffer, nullptr);
        } else {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->refCounter(), 1);
            EXPECT_NE(std::find(held.begin(), held.begin() + c.returned, buffer), held.begin() + c.returned);
            outstanding.push_back(buffer);
        }
        Access::PoolState state = Access::state(out);
        EXPECT_EQ(state.waiting, 0);
        EXPECT_EQ(state.boundedWaiters, 0);
        EXPECT_EQ(state.unboundedWaits > 0, c.unboundedAfter);
        EXPECT_EQ(state.free, c.stop ? 0 : c.returned - 1);

        if (c.unboundedAfter) {
            // The next wait sleeps unbounded: a single return must wake it.
            while (Access::state(out).free > 0)
                outstanding.push_back(out.getFreeBuffer(true));
            std::future<cBufferT<double>*> next =
                std::async(std::launch::async, [&] { return out.getFreeBuffer(true); });
            ASSERT_TRUE(waitFor([](const Access::PoolState& s) { return s.waiting == 1; }));
            EXPECT_EQ(Access::state(out).boundedWaiters, 0);
            outstanding.back()->releaseAndUnrefBufferAtPort();
            outstanding.pop_back();
            ASSERT_EQ(next.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            outstanding.push_back(next.get());
            EXPECT_NE(outstanding.back(), nullptr);
        }
        for (cBufferT<double>* b : outstanding)
            if (b)
                b->releaseAndUnrefBufferAtPort();
        state = Access::state(out);
        EXPECT_EQ(state.used, 0);
        EXPECT_EQ(state.free, state.created);
        EXPECT_EQ(state.walkedFree, state.created);
        EXPECT_EQ(state.referenced, 0);
    }
}

// A release tells a waiting producer through a word of its own, and touches
// it only while a producer looks for a buffer or sleeps for one: with
// nobody waiting the releasing thread writes nothing that a producer reads.
// A producer that looks is told without sleeping (its look lasts a minute
// here, so only the release can end it in time); one asleep is woken.
TEST(PoolConcurrency, AReleaseTellsTheProducerThatLooksOrSleepsAndTouchesNothingItWatchesOtherwise)
{
    using Access = cOPortBaseTestAccess;
    enum class Phase { Nobody, Looking, Asleep, StoppedWhileLooking };
    struct Case
    {
        const char* what;
        Phase phase;
    };
    const Case cases[] = {
        {"nobody waits", Phase::Nobody},
        {"the producer looks", Phase::Looking},
        {"the producer sleeps", Phase::Asleep},
        {"a stop while the producer looks", Phase::StoppedWhileLooking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortWorld world;
        PortTestNode& node = world.node(QStringLiteral("p"));
        // A pool of one never batches: every return is for the producer.
        cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
        cBufferT<double>* held = out.getFreeBuffer(true);
        ASSERT_NE(held, nullptr);
        const int before = Access::signal(out);
        if (c.phase == Phase::Nobody) {
            held->releaseAndUnrefBufferAtPort();
            EXPECT_EQ(Access::signal(out), before);
            cBufferT<double>* again = out.getFreeBuffer(false);
            EXPECT_EQ(again, held);
            again->releaseAndUnrefBufferAtPort();
            EXPECT_EQ(Access::signal(out), before);
            continue;
        }
        if (c.phase != Phase::Asleep)
            Access::lengthenLook(out);
        std::future<cBufferT<double>*> got = std::async(std::launch::async, [&] { return out.getFreeBuffer(true); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto until = [&](auto i_what) {
            while (!i_what() && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            return i_what();
        };
        if (c.phase == Phase::Asleep)
            ASSERT_TRUE(until([&] { return Access::sleepers(out) == 1; }));
        else
            ASSERT_TRUE(until([&] { return Access::lookers(out) == 1; }));
        if (c.phase == Phase::StoppedWhileLooking)
            out.interruptWaits();
        else
            held->releaseAndUnrefBufferAtPort();
        ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        cBufferT<double>* buffer = got.get();
        EXPECT_NE(Access::signal(out), before);
        EXPECT_EQ(Access::lookers(out), 0);
        EXPECT_EQ(Access::sleepers(out), 0);
        if (c.phase == Phase::StoppedWhileLooking) {
            EXPECT_EQ(buffer, nullptr);
            held->releaseAndUnrefBufferAtPort();
        } else {
            ASSERT_EQ(buffer, held);
            buffer->releaseAndUnrefBufferAtPort();
        }
        EXPECT_EQ(out.getUsedBufferCount(), 0);
        EXPECT_FALSE(out.isFreeBufferCounterAcquiring());
    }
}

// A producer and a releaser hand buffers back and forth, the releaser
// holding each one for a time from a cycle that lands in every phase of the
// producer's wait: at once, during its look, just around its end, while it
// falls asleep and once it sleeps; bounded batch sleeps and wake-ups held
// back until a scope ends included. A wake-up lost in any phase leaves the
// producer asleep with a buffer free: the test then stops the port, and the
// count falls short.
TEST(PoolConcurrency, EveryBufferGivenBackAtAnyMomentOfAWaitReachesTheWaitingProducer)
{
    struct Case
    {
        const char* what;
        unsigned int pool;
        bool deferred; // released inside a cDeferredWakes scope
    };
    const Case cases[] = {
        {"a pool of one", 1, false},
        {"a pool of one, wakes given when a scope ends", 1, true},
        {"a pool of sixteen, which batches", 16, false},
        {"a pool of sixteen, wakes given when a scope ends", 16, true},
    };
    const std::chrono::microseconds holds[] = {
        std::chrono::microseconds(0),  std::chrono::microseconds(1),  std::chrono::microseconds(2),
        std::chrono::microseconds(3),  std::chrono::microseconds(15), std::chrono::microseconds(21),
        std::chrono::microseconds(25), std::chrono::microseconds(45), std::chrono::microseconds(250),
    };
    constexpr int rounds = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortWorld world;
        PortTestNode& node = world.node(QStringLiteral("p"));
        cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), c.pool);
        std::mutex mutex;
        std::condition_variable handed;
        std::deque<cBufferT<double>*> taken;
        bool done = false;
        std::atomic<int> received{0};
        std::thread producer([&] {
            for (int n = 0; n < rounds; ++n) {
                cBufferT<double>* buffer = out.getFreeBuffer(true);
                if (!buffer)
                    break;
                received.fetch_add(1);
                std::lock_guard<std::mutex> lock(mutex);
                taken.push_back(buffer);
                handed.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            handed.notify_one();
        });
        std::thread releaser([&] {
            size_t next = 0;
            for (;;) {
                cBufferT<double>* buffer = nullptr;
                {
                    // The whole pool taken: the producer waits for the one
                    // given back now.
                    std::unique_lock<std::mutex> lock(mutex);
                    handed.wait(lock, [&] { return taken.size() >= c.pool || done; });
                    if (taken.empty())
                        return;
                    buffer = taken.front();
                    taken.pop_front();
                }
                const auto hold = holds[next++ % (sizeof holds / sizeof holds[0])];
                const auto until = std::chrono::steady_clock::now() + hold;
                while (std::chrono::steady_clock::now() < until)
                    flowcoreSync::relaxCpu();
                if (c.deferred) {
                    cOPortBase::cDeferredWakes scope;
                    buffer->releaseAndUnrefBufferAtPort();
                } else {
                    buffer->releaseAndUnrefBufferAtPort();
                }
            }
        });
        // A lost wake-up would leave both threads waiting for ever.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (received.load() < rounds && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(received.load(), rounds);
        if (received.load() < rounds)
            out.interruptWaits();
        producer.join();
        releaser.join();
        for (cBufferT<double>* buffer : taken)
            buffer->releaseAndUnrefBufferAtPort();
        EXPECT_EQ(out.getUsedBufferCount(), 0);
        EXPECT_FALSE(out.isFreeBufferCounterAcquiring());
    }
}

} // namespace

// Producers sharing one pool sleep on one word and are woken together, and
// go back to sleep in any order: a buffer given back while one of them
// sleeps must still reach a producer. Each round every producer takes its
// share of a pool of two; a round that cannot end has a producer asleep
// while the pool holds free buffers.
TEST(PoolConcurrency, ProducersSharingOnePoolAreWokenHoweverTheyWakeAndSleepAgain)
{
    constexpr int producers = 3;
    constexpr int perRound = 16;
    constexpr int rounds = 2000;
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 2);
    ReleaseQueue queue;
    std::thread releaser([&] {
        std::vector<cBuffer*> batch;
        while (queue.pop(batch))
            for (cBuffer* buffer : batch)
                buffer->releaseAndUnrefBufferAtPort();
    });
    std::mutex mutex;
    std::condition_variable changed;
    int round = 0;
    int done = 0;
    bool quit = false;
    std::atomic<int> nulls{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&] {
            for (int r = 0;; ++r) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return round > r || quit; });
                    if (quit)
                        return;
                }
                for (int n = 0; n < perRound; ++n) {
                    cBufferT<double>* buffer = out.getFreeBuffer(true);
                    if (!buffer) {
                        nulls.fetch_add(1);
                        break;
                    }
                    queue.push(buffer);
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++done;
                }
                changed.notify_all();
            }
        });
    int finished = 0;
    for (; finished < rounds; ++finished) {
        std::unique_lock<std::mutex> lock(mutex);
        done = 0;
        ++round;
        changed.notify_all();
        // Far longer than a round takes: a round still open then waits for a wake that was lost.
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == producers; }))
            break;
    }
    const cOPortBaseTestAccess::PoolState state = cOPortBaseTestAccess::state(out);
    EXPECT_EQ(finished, rounds) << "a round did not end: " << state.waiting << " producers waiting, " << state.free
                                << " buffers free";
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    changed.notify_all();
    out.interruptWaits();
    for (std::thread& thread : threads)
        thread.join();
    queue.close();
    releaser.join();
    if (finished == rounds) {
        EXPECT_EQ(nulls.load(), 0);
    }
}

// After a tight stream's waits a producer with a processor to spare looks
// long for a free buffer, to ride out a receiver put off its processor. In
// that look or after it it gets the buffer, or null on a stop; the look ends
// in a sleep rather than going on, and a wait that long no longer counts as
// tight. With the last two waits not tight, or no room, it looks briefly as
// before: asleep the same way. With the look stretched, a buffer or a stop
// that comes a while after the look began still finds the producer looking,
// not asleep.
TEST(PoolConcurrency, AProducerOfATightStreamLooksLongThenSleepsAndGetsTheBufferOrTheStopEitherWay)
{
    using Access = cOPortBaseTestAccess;
    enum When
    {
        AtOnce,
        InAStretchedLook,
        OnceAsleep
    };
    struct Case
    {
        const char* what;
        int tightWaits;
        bool room;
        When when;
        bool stop;
    };
    const Case cases[] = {
        {"tight, returned while the producer looks", 3, true, AtOnce, false},
        {"tight, returned once the producer sleeps", 3, true, OnceAsleep, false},
        {"tight, stopped while the producer looks", 3, true, AtOnce, true},
        {"tight, stopped once the producer sleeps", 3, true, OnceAsleep, true},
        {"tight, returned late in a stretched look", 3, true, InAStretchedLook, false},
        {"the wait before last tight, stopped late in a stretched look", 2, true, InAStretchedLook, true},
        {"the wait before last tight, returned once it sleeps", 2, true, OnceAsleep, false},
        {"not tight, returned once it sleeps", 0, true, OnceAsleep, false},
        {"tight without room, returned once it sleeps", 3, false, OnceAsleep, false},
    };
    // The room and the stretch go back to their defaults however the test
    // ends, so that no later test's producer looks for minutes.
    struct Restore
    {
        ~Restore()
        {
            flowcorePool::setLongLookTime(std::chrono::nanoseconds::zero());
            runtimeSupport::setRoomForLongLooks(false);
        }
    } restore;
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtimeSupport::setRoomForLongLooks(c.room);
        flowcorePool::setLongLookTime(c.when == InAStretchedLook ? std::chrono::minutes(10)
                                                                : std::chrono::nanoseconds::zero());
        std::atomic<int> tightAfter{-1};
        const auto wait = [&] {
            flowcorePool::setTightWaits(c.tightWaits);
            cBufferT<double>* buffer = out.getFreeBuffer(true);
            tightAfter.store(flowcorePool::tightWaits());
            return buffer;
        };
        ASSERT_NO_FATAL_FAILURE(giveBackToAWaitingProducer(out, c.stop, wait, [&](long tid) {
            const auto asleep = [&] { return Access::sleepers(out) == 1 && testsupport::threadState(tid) == 'S'; };
            if (c.when == OnceAsleep) {
                EXPECT_TRUE(becomes(asleep));
            } else if (c.when == InAStretchedLook) {
                // Looking, and for the next 20 ms neither counted as waiting
                // nor asleep: a brief look would be over within microseconds.
                EXPECT_TRUE(becomes([&] { return Access::lookers(out) == 1 || out.isFreeBufferCounterAcquiring(); }));
                bool slept = false;
                for (int ms = 0; ms < 20 && !slept; ++ms) {
                    slept = out.isFreeBufferCounterAcquiring() || Access::sleepers(out) != 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                EXPECT_FALSE(slept) << "the producer of a tight stream slept instead of looking long";
                EXPECT_EQ(Access::lookers(out), 1);
            }
        }));
        if (c.when == OnceAsleep && !c.stop) {
            EXPECT_EQ(tightAfter.load(), (c.tightWaits << 1) & 3) << "a wait past the look counted as tight";
        }
        EXPECT_EQ(Access::lookers(out), 0);
        EXPECT_EQ(Access::sleepers(out), 0);
    }
}

// A release calls the kernel only while a producer may sleep there without
// a wake that covers it: one counted itself, for a signal no earlier than
// the one the last wake was given for. The releases between a wake and the
// woken producer's running would otherwise each cost their thread a system
// call for nobody.
TEST(PoolConcurrency, AReleaseWakesOnlyWhileAProducerMaySleepWithoutAWakeThatCoversIt)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    struct Case
    {
        const char* what;
        int sleepers;
        int sleptOn;
        int wokenUpTo;
        bool wakes;
    };
    const Case cases[] = {
        {"nobody counted", 0, 5, 5, false},
        {"counted, not yet for any signal (it then sees the change)", 1, -1, 0, false},
        {"the first sleeper, for the first signal", 1, 0, 0, true},
        {"asleep for the signal the last wake was given for", 1, 5, 5, true},
        {"asleep for a later signal", 2, 9, 5, true},
        {"every sleeper counted before the last wake's signal", 1, 4, 5, false},
        {"the last wake given long after the last sleep", 1, 4, 40000, false},
        {"asleep for a signal past the wrap, the wake's before it", 1, least, most, true},
        {"asleep before the wrap, the wake's past it", 1, most, least, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flowcorePool::wakeMayReachSleeper(c.sleepers, c.sleptOn, c.wokenUpTo), c.wakes);
    }
}

// A producer of a pool of one gets its buffer back and at once waits for it
// again, over and over: each wait sleeps for the signal that the wake
// before was given for, and each release must still reach it. A wake lost
// there leaves the producer asleep for good.
TEST(PoolConcurrency, AProducerAsleepAgainForTheSignalItWasWokenForIsWokenAgain)
{
    constexpr int rounds = 300;
    PortWorld world;
    PortTestNode& node = world.node(QStringLiteral("p"));
    cOPort<double>& out = world.out<double>(node, QStringLiteral("out"), 1);
    cBufferT<double>* held = out.getFreeBuffer(true);
    ASSERT_NE(held, nullptr);
    std::atomic<cBufferT<double>*> got{nullptr};
    std::atomic<long> tid{0};
    std::atomic<bool> quit{false};
    std::thread producer([&] {
        tid.store(testsupport::currentThreadId());
        while (!quit.load()) {
            cBufferT<double>* buffer = out.getFreeBuffer(true);
            if (!buffer)
                return;
            got.store(buffer);
            // Handed over: the test takes it and gives it back later.
            while (got.load() != nullptr && !quit.load())
                std::this_thread::yield();
        }
    });
    // However the test ends, the producer is stopped and joined.
    struct Join
    {
        std::atomic<bool>& quit;
        cOPort<double>& out;
        std::thread& producer;
        ~Join()
        {
            quit.store(true);
            out.interruptWaits();
            if (producer.joinable())
                producer.join();
        }
    } join{quit, out, producer};
    ASSERT_TRUE(becomes([&] { return tid.load() != 0; }));
    int reached = 0;
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE(r);
        // Asleep in the kernel, past its look, before the buffer comes back.
        const bool asleep = becomes([&] {
            return cOPortBaseTestAccess::sleepers(out) == 1 && testsupport::threadState(tid.load()) == 'S';
        });
        ASSERT_TRUE(asleep);
        held->releaseAndUnrefBufferAtPort();
        const bool woken = becomes([&] { return got.load() != nullptr; });
        ASSERT_TRUE(woken) << "the release did not reach the sleeping producer";
        held = got.load();
        got.store(nullptr);
        ++reached;
    }
    EXPECT_EQ(reached, rounds);
    quit.store(true);
    out.interruptWaits();
    producer.join();
    producer = std::thread();
    held->releaseAndUnrefBufferAtPort();
    out.resetReceiver();
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}
