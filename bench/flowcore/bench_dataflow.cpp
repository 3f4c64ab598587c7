// The data flow end to end: a source thread sends doubles through a chain
// of four one-input stations, each in a thread group of its own with one
// worker, against GStreamer's fakesrc ! queue ! identity ! ... ! fakesink
// with as many queued hops and against a chain of plain mutex and
// condition-variable queues on as many threads (the lower bound); the cost
// of a matched stamp of a two-input group fed by two sources; throughput of
// one thread group with 1, 4 and 8 workers; allocations of a warm hop, on
// the calling thread and across the chain's workers.
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "gstreamerPeer.h"
#include "flowcore/cStation.h"

#include "runtime/cProjectPrivate.h"

#include "mallocCount.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>


// The graph's own door for placing children (the tests use the same one).
struct cGraphTestAccess
{
    static void insert(cGraph* i_graph, cDfpNode* i_node, int i_position = -1)
    {
        i_graph->insertChild(i_node, i_position);
    }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr long ChainBuffers = 200000;
constexpr int ChainHops = 4;

class BenchNode : public cDfpNode
{
public:
    BenchNode(cGraph* i_parent, const QString& i_name) : cDfpNode(i_parent, i_name) { setEnabled(true); }
    ~BenchNode() override {}
};

class BenchStation : public cStation
{
public:
    void place(cProject& i_project, const QString& i_name, unsigned int i_threadGroup)
    {
        setName(i_name);
        setParentGraph(&i_project);
        setEnabled(true);
        cMapObj params;
        params["threadGroup"].setValData(i_threadGroup, cObj::ObjFlagNone);
        getParams().merge(params, ObjMergeDefault);
        cGraphTestAccess::insert(&i_project, this);
    }
    QList<cIPortBase*> inPorts() const { return getInports().values(); }
    QList<cOPortBase*> outPorts() const { return getOutports().values(); }
};

// Passes each buffer on; counts what it processed.
class HopStation : public BenchStation
{
public:
    HopStation() : group(this, &HopStation::process, "in"), out(this, QStringLiteral("out"), 64)
    {
        group.registerOutPort(out);
    }
    void process(cBufferT<double>* i_buffer)
    {
        if (forward)
            out.send(i_buffer->getValue(), i_buffer->getStamp());
        for (int n = 0; n < work; ++n)
            benchmark::DoNotOptimize(sink += double(n));
        processed.fetch_add(1, std::memory_order_release);
    }
    cPortGroup<double> group;
    cOPort<double> out;
    std::atomic<long> processed{0};
    bool forward = true;
    int work = 0;
    double sink = 0;
};

class PairStation : public BenchStation
{
public:
    PairStation() : group(this, &PairStation::process, "a", "b") {}
    void process()
    {
        sum += group.getValue<0>() + group.getValue<1>();
        processed.fetch_add(1, std::memory_order_release);
    }
    cPortGroup<double, double> group;
    std::atomic<long> processed{0};
    double sum = 0;
};

// A current project whose runtime gets workers as configured.
class Flow
{
public:
    Flow() : project(QStringLiteral("bench"))
    {
        project.setEnabled(true);
        m_previous = cProjectManager::instance().setProject(&project);
    }
    ~Flow()
    {
        runtime()->stopWorkers();
        for (auto& out : sources)
            out->removeChannels();
        for (BenchStation* station : stations)
            for (cIPortBase* in : station->inPorts())
                in->getPortGroup()->reset();
        for (BenchStation* station : stations)
            project.removeChild(station);
        sources.clear();
        nodes.clear();
        cProjectManager::instance().setProject(m_previous);
    }
    template <typename S>
    S& station(const QString& i_name, unsigned int i_threadGroup)
    {
        S* made = new S;
        made->place(project, i_name, i_threadGroup);
        stations.push_back(made);
        return *made;
    }
    cOPort<double>& source(const QString& i_name, unsigned int i_pool)
    {
        nodes.emplace_back(new BenchNode(&project, i_name));
        sources.emplace_back(new cOPort<double>(nodes.back().get(), QStringLiteral("out"), i_pool));
        return *sources.back();
    }
    // Workers per thread group, then every port ready as a start makes it.
    void start(const std::vector<std::pair<int, int>>& i_workers)
    {
        cMapObj table;
        for (const auto& entry : i_workers)
            table[QString::number(entry.first)].setValData(entry.second, cObj::ObjFlagNone);
        project.getParams().setSubObject(table.clone(), QStringLiteral("threadGroupWorkers"), true);
        for (auto& out : sources) {
            out->enableAndClearHistory(false);
            out->resetReceiver();
        }
        for (BenchStation* station : stations) {
            for (cOPortBase* out : station->outPorts()) {
                out->enableAndClearHistory(false);
                out->resetReceiver();
            }
            for (cIPortBase* in : station->inPorts()) {
                in->enableAndClearHistory(false);
                in->resetActiveSenders();
                in->clearPendingStamps();
                in->getPortGroup()->reset();
            }
        }
        runtime()->buildThreadGroups(1);
        runtime()->startWorkers();
    }
    cProjectPrivate* runtime() { return cProjectPrivate::of(&project); }

    cProject project;
    std::vector<std::unique_ptr<BenchNode>> nodes;
    std::vector<std::unique_ptr<cOPort<double>>> sources;
    std::vector<BenchStation*> stations;

private:
    cProject* m_previous = nullptr;
};

// Sends i_count buffers stamped from i_first on; false when the pool ran dry.
bool sendAll(cOPort<double>& i_out, long i_count, long i_first = 1)
{
    for (long n = i_first; n < i_first + i_count; ++n) {
        cBufferT<double>* buffer = i_out.getFreeBuffer(true);
        if (!buffer)
            return false;
        *buffer->getWritableValue() = double(n);
        const cBufferStamp stamp(n, n);
        buffer->setStamp(stamp);
        i_out.sendBuffer(buffer);
        i_out.sendFinish(stamp);
    }
    return true;
}

void waitFor(const std::atomic<long>& i_count, long i_target)
{
    while (i_count.load(std::memory_order_acquire) < i_target)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// The chain of four stations fed by i_source, each in a thread group of its
// own with one worker, started.
std::vector<HopStation*> startChain(Flow& i_flow, cOPort<double>& i_source)
{
    std::vector<HopStation*> chain;
    for (int hop = 0; hop < ChainHops; ++hop)
        chain.push_back(&i_flow.station<HopStation>(QStringLiteral("hop%1").arg(hop), unsigned(hop + 1)));
    chain.back()->forward = false;
    i_source.connect(&chain.front()->group.getPort<0>());
    for (int hop = 1; hop < ChainHops; ++hop)
        chain[size_t(hop - 1)]->out.connect(&chain[size_t(hop)]->group.getPort<0>());
    i_flow.start({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    return chain;
}

// ns per buffer per hop of our chain of four stations on four workers.
double ourChain(long i_buffers)
{
    Flow flow;
    cOPort<double>& source = flow.source(QStringLiteral("src"), 64);
    const std::vector<HopStation*> chain = startChain(flow, source);
    const auto start = Clock::now();
    sendAll(source, i_buffers);
    waitFor(chain.back()->processed, i_buffers);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return ns / double(i_buffers) / ChainHops;
}

// The same number of hops as plain queues, one thread each.
double mutexChain(long i_buffers)
{
    struct Queue
    {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<double> values;
        void push(double v)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                values.push_back(v);
            }
            ready.notify_one();
        }
        double pop()
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [this] { return !values.empty(); });
            const double v = values.front();
            values.pop_front();
            return v;
        }
    };
    Queue queues[ChainHops];
    std::atomic<long> done{0};
    std::vector<std::thread> threads;
    for (int hop = 0; hop < ChainHops; ++hop)
        threads.emplace_back([&, hop] {
            for (long n = 0; n < i_buffers; ++n) {
                const double v = queues[hop].pop();
                if (hop + 1 < ChainHops)
                    queues[hop + 1].push(v);
                else
                    done.fetch_add(1, std::memory_order_release);
            }
        });
    const auto start = Clock::now();
    for (long n = 1; n <= i_buffers; ++n)
        queues[0].push(double(n));
    waitFor(done, i_buffers);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    for (std::thread& t : threads)
        t.join();
    return ns / double(i_buffers) / ChainHops;
}

// GStreamer with as many queued hops; 0 without GStreamer.
double gstreamerChain(long i_buffers)
{
    QByteArray elements;
    for (int hop = 0; hop < ChainHops; ++hop)
        elements += " ! queue ! identity";
    return orvbench::gstreamerNsPerBuffer(orvbench::gstreamerPipeline(i_buffers, elements), i_buffers) / ChainHops;
}

void BM_ChainOfFourStations(benchmark::State& state)
{
    double ours = 0;
    for (auto _ : state)
        ours = ourChain(ChainBuffers);
    const double gstreamer = gstreamerChain(ChainBuffers);
    const double plain = mutexChain(ChainBuffers);
    state.counters["ns_per_hop"] = ours;
    state.counters["gstreamer_ns_per_hop"] = gstreamer;
    state.counters["ratio_to_gstreamer"] = gstreamer > 0 ? ours / gstreamer : 0;
    state.counters["mutex_queue_ns_per_hop"] = plain;
    state.counters["ratio_to_mutex_queues"] = plain > 0 ? ours / plain : 0;
    std::printf("chain: %.1f ns per hop, GStreamer %.1f (ratio %.2f), mutex queues %.1f (ratio %.2f)\n", ours,
                gstreamer, gstreamer > 0 ? ours / gstreamer : 0.0, plain, plain > 0 ? ours / plain : 0.0);
}
BENCHMARK(BM_ChainOfFourStations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ns per matched stamp of a two-input group fed by two source threads.
void BM_MatchedStamps(benchmark::State& state)
{
    const long stamps = 100000;
    double ns = 0;
    for (auto _ : state) {
        Flow flow;
        cOPort<double>& a = flow.source(QStringLiteral("a"), 32);
        cOPort<double>& b = flow.source(QStringLiteral("b"), 32);
        PairStation& pair = flow.station<PairStation>(QStringLiteral("pair"), 1);
        a.connect(&pair.group.getPort<0>());
        b.connect(&pair.group.getPort<1>());
        flow.start({{1, 1}});
        const auto start = Clock::now();
        std::thread other([&] { sendAll(b, stamps); });
        sendAll(a, stamps);
        other.join();
        waitFor(pair.processed, stamps);
        ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(stamps);
    }
    state.counters["ns_per_matched_stamp"] = ns;
}
BENCHMARK(BM_MatchedStamps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Executions per second of eight stations in one thread group.
void BM_WorkersInOneGroup(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const long buffers = 20000;
    const int stationCount = 8;
    double perSecond = 0;
    for (auto _ : state) {
        Flow flow;
        cOPort<double>& source = flow.source(QStringLiteral("src"), 64);
        std::vector<HopStation*> fan;
        for (int n = 0; n < stationCount; ++n) {
            HopStation& station = flow.station<HopStation>(QStringLiteral("s%1").arg(n), 0);
            station.forward = false;
            station.work = 2000;
            source.connect(&station.group.getPort<0>());
            fan.push_back(&station);
        }
        flow.start({{0, workers}});
        const auto start = Clock::now();
        sendAll(source, buffers);
        for (HopStation* station : fan)
            waitFor(station->processed, buffers);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        perSecond = double(buffers * stationCount) / seconds;
    }
    state.counters["executions_per_s"] = perSecond;
}
BENCHMARK(BM_WorkersInOneGroup)->Arg(1)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every allocation of a warm hop through a one-input group, the thread
// group's queue entry included; nothing is subtracted.
void BM_AllocationsPerBuffer(benchmark::State& state)
{
    Flow flow;
    cOPort<double>& source = flow.source(QStringLiteral("src"), 16);
    HopStation& station = flow.station<HopStation>(QStringLiteral("s"), 0);
    station.forward = false;
    source.connect(&station.group.getPort<0>());
    // No workers: this thread runs the executions.
    for (auto& out : flow.sources)
        out->resetReceiver();
    station.group.getPort<0>().resetActiveSenders();
    station.group.getPort<0>().enableAndClearHistory(false);
    station.out.enableAndClearHistory(false);
    source.enableAndClearHistory(false);
    cProjectPrivate* runtime = flow.runtime();
    qint64 stamp = 0;
    auto hop = [&] {
        ++stamp;
        source.send(1.0, cBufferStamp(stamp, 0));
        source.sendFinish(cBufferStamp(stamp, 0));
        runtime->runPendingExecutions();
    };
    for (int n = 0; n < 1000; ++n)
        hop();
    long hopAllocations = 0;
    for (auto _ : state) {
        orvtest::MallocCount count;
        hop();
        hopAllocations += count.stop();
    }
    state.counters["allocations_per_buffer"] = double(hopAllocations) / double(state.iterations());
}
BENCHMARK(BM_AllocationsPerBuffer);

// Every allocation of every thread while warm buffers cross the chain of
// four stations on their own workers: the sends, the hand-overs, the wakes
// and the executions; nothing is set apart or subtracted.
void BM_AllocationsPerBufferAcrossWorkers(benchmark::State& state)
{
    constexpr long kWarm = 2000;
    constexpr long kCounted = 20000;
    Flow flow;
    cOPort<double>& source = flow.source(QStringLiteral("src"), 64);
    const std::vector<HopStation*> chain = startChain(flow, source);
    long sent = 0;
    auto send = [&](long i_count) {
        if (!sendAll(source, i_count, sent + 1))
            return false;
        sent += i_count;
        waitFor(chain.back()->processed, sent);
        return true;
    };
    if (!send(kWarm)) {
        state.SkipWithError("no free buffer");
        return;
    }
    orvtest::AllThreadsCount count({});
    long allocations = 0;
    for (auto _ : state) {
        count.start();
        const bool sentAll = send(kCounted);
        count.stop();
        if (!sentAll) {
            state.SkipWithError("no free buffer");
            return;
        }
        allocations = count.counted() + count.excluded() + count.apart();
    }
    state.counters["allocations_per_buffer"] = double(allocations) / double(kCounted);
    state.counters["allocations_per_buffer_per_hop"] = double(allocations) / double(kCounted) / ChainHops;
}
BENCHMARK(BM_AllocationsPerBufferAcrossWorkers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
