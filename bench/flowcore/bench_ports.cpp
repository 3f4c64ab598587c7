// The cost of moving buffers: one in-thread hop of the raw ports (take,
// send, finish, receive, release; no port group, no queue), the pool
// against a mutex-guarded vector, releases from eight threads, stamp
// matching over several senders, and the allocations of a warm hop. The raw
// hop has no peer of the same work: the whole station path against
// GStreamer's pipelines is bench_hops.
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "mallocCount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

// Enables itself in the constructor, so a node is already enabled when Hop attaches a port to it.
class BenchNode : public cDfpNode
{
public:
    BenchNode(cGraph* i_parent, const QString& i_name) : cDfpNode(i_parent, i_name) { setEnabled(true); }
    ~BenchNode() override {}
};

// A project with one sender and one receiver per hop set up.
struct Hop
{
    // Builds from the receiver back to the senders: the project is made current before a node
    // exists, the callbacks are set before the first connect, and the receiver is enabled and
    // reset only after the loop has connected all i_senders.
    explicit Hop(bool i_direct, int i_senders = 1) : project(QStringLiteral("bench"))
    {
        project.setEnabled(true);
        previous = cProjectManager::instance().setProject(&project);
        sink.reset(new BenchNode(&project, QStringLiteral("sink")));
        in.reset(new cIPort<double>(sink.get(), QStringLiteral("in")));
        // The lambdas capture this, so a Hop must stay at its address while the port lives. The
        // list callback releases every buffer it is handed.
        in->setBufferListCallback([this](const QList<cBufferT<double>*>& i_list) {
            for (cBufferT<double>* buffer : i_list) {
                sum += buffer->getValue();
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
        // Set beside the list callback, not instead of it. It only reads the value and does not
        // release the buffer.
        if (i_direct)
            in->setDirectCallback([this](cBufferT<double>* i_buffer) { sum += i_buffer->getValue(); });
        in->setStampCallback([this](const cBufferStamp&, bool) { ++stamps; });
        for (int i = 0; i < i_senders; ++i) {
            nodes.emplace_back(new BenchNode(&project, QStringLiteral("src%1").arg(i)));
            outs.emplace_back(new cOPort<double>(nodes.back().get(), QStringLiteral("out"), 16));
            outs.back()->connect(in.get());
            outs.back()->enableAndClearHistory(false);
            outs.back()->resetReceiver();
        }
        in->enableAndClearHistory(false);
        in->resetActiveSenders();
    }
    ~Hop()
    {
        // The channels go first, while both ends still exist; the ports and nodes are destroyed
        // only after this body has run.
        for (auto& out : outs)
            out->removeChannels();
        cProjectManager::instance().setProject(previous);
    }

    // Sends through the first sender only, so it suits a Hop with one sender. Buffer and finish
    // carry the same stamp, and callers raise it with each call.
    void once(qint64 i_stamp)
    {
        cOPort<double>& out = *outs.front();
        cBufferT<double>* buffer = out.getFreeBuffer(true);
        *buffer->getWritableValue() = 1.0;
        buffer->setStamp(cBufferStamp(i_stamp, 0));
        // The buffer is not touched after this call, because the list callback may already have
        // released it.
        out.sendBuffer(buffer);
        out.sendFinish(cBufferStamp(i_stamp, 0));
    }

    // Members are destroyed in reverse order: senders' ports, their nodes, the receiving port, its
    // node, and the project last. So each port goes before the node it was built on; keep this
    // order.
    cProject project;
    cProject* previous = nullptr;
    std::unique_ptr<BenchNode> sink;
    std::unique_ptr<cIPort<double>> in;
    std::vector<std::unique_ptr<BenchNode>> nodes;
    std::vector<std::unique_ptr<cOPort<double>>> outs;
    double sum = 0;
    long stamps = 0;
};

void hopBenchmark(benchmark::State& state, bool i_direct)
{
    Hop hop(i_direct);
    qint64 stamp = 0;
    // Warms up outside the timing. The stamp runs on, so the first timed hop carries stamp 1000.
    for (int i = 0; i < 1000; ++i)
        hop.once(stamp++);
    const auto start = Clock::now();
    for (auto _ : state)
        hop.once(stamp++);
    // Mean over the whole loop: 2,000,000 ns for 10,000 iterations gives 200.
    const double ours =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
    benchmark::DoNotOptimize(hop.sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["ns_per_buffer"] = ours;
}

void BM_HopListCallback(benchmark::State& state)
{
    hopBenchmark(state, false);
}
BENCHMARK(BM_HopListCallback);

void BM_HopDirectCallback(benchmark::State& state)
{
    hopBenchmark(state, true);
}
BENCHMARK(BM_HopDirectCallback);

// A pool take and return against the plainest free list.
void BM_PoolTakeReturn(benchmark::State& state)
{
    cOPort<double> port;
    const auto ourStart = Clock::now();
    for (auto _ : state) {
        cBufferT<double>* buffer = port.getFreeBuffer(false);
        benchmark::DoNotOptimize(buffer);
        buffer->releaseAndUnrefBufferAtPort();
    }
    const long n = long(state.iterations());
    const double ours = std::chrono::duration<double, std::nano>(Clock::now() - ourStart).count() / double(n);
    std::mutex mutex;
    // One element is enough, since each round puts it back before the next takes it; back() never
    // meets an empty list.
    std::vector<double*> freeList{new double(0)};
    const auto start = Clock::now();
    for (long i = 0; i < n; ++i) {
        double* taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken = freeList.back();
            freeList.pop_back();
        }
        benchmark::DoNotOptimize(taken);
        // A second lock, because take and return are two separate operations in the pool as well.
        std::lock_guard<std::mutex> lock(mutex);
        freeList.push_back(taken);
    }
    const double peer = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(n);
    // The vector holds plain pointers, so its one element, back in the list by now, is deleted by
    // hand.
    delete freeList.back();
    state.SetItemsProcessed(state.iterations());
    state.counters["mutex_vector_ns"] = peer;
    // Above 1 the pool is slower: 30 ns against 20 ns gives 1.5.
    state.counters["ratio_to_mutex_vector"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_PoolTakeReturn);

// One thread takes buffers while eight threads return them.
void BM_EightThreadsReleaseIntoOnePool(benchmark::State& state)
{
    cOPort<double> port(nullptr, QString(), 64);
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<cBuffer*> handed;
    bool closed = false;
    std::vector<std::thread> releasers;
    for (int i = 0; i < 8; ++i)
        releasers.emplace_back([&] {
            for (;;) {
                cBuffer* buffer;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    ready.wait(lock, [&] { return closed || !handed.empty(); });
                    // Reached with an empty queue only once closed is set, so buffers still queued
                    // at closing are released before the threads end.
                    if (handed.empty())
                        return;
                    buffer = handed.front();
                    handed.pop_front();
                }
                // Runs outside the lock, so that releases from several threads can overlap in the
                // pool.
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    for (auto _ : state) {
        cBufferT<double>* buffer = port.getFreeBuffer(true);
        {
            std::lock_guard<std::mutex> lock(mutex);
            handed.push_back(buffer);
        }
        ready.notify_one();
    }
    {
        // Set under the mutex, so that no releaser can check the condition, miss the change and
        // then sleep through the notify.
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
    }
    ready.notify_all();
    // Joined before the port and the locals captured by reference go out of scope.
    for (std::thread& releaser : releasers)
        releaser.join();
    state.SetItemsProcessed(state.iterations());
}
// Wall time, since the CPU time of the taking thread alone would leave out its waits.
BENCHMARK(BM_EightThreadsReleaseIntoOnePool)->UseRealTime();

// ns per master stamp when every sender finishes each stamp.
void BM_MasterStamp(benchmark::State& state)
{
    const int senders = int(state.range(0));
    Hop hop(false, senders);
    qint64 stamp = 0;
    for (auto _ : state) {
        // Only finishes are sent, no buffers. The stamp rises after every sender has finished it,
        // so with four senders one iteration is four sendFinish calls.
        for (auto& out : hop.outs)
            out->sendFinish(cBufferStamp(stamp, 0));
        ++stamp;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["masters"] = double(hop.stamps);
}
BENCHMARK(BM_MasterStamp)->Arg(2)->Arg(4);

// Allocations per buffer of a warm hop, list and direct callback; must read 0.
void BM_AllocationsPerBuffer(benchmark::State& state)
{
    Hop hop(state.range(0) != 0);
    qint64 stamp = 0;
    for (int i = 0; i < 1000; ++i)
        hop.once(stamp++);
    long allocations = 0;
    for (auto _ : state) {
        // Lives for one hop only, so the loop's own work is not counted.
        orvtest::MallocCount count;
        hop.once(stamp++);
        allocations += count.stop();
    }
    // A fraction shows rare allocations: 5 in 1000 hops read 0.005.
    state.counters["allocations_per_buffer"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_AllocationsPerBuffer)->Arg(0)->Arg(1);

} // namespace
