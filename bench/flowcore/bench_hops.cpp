// A buffer's way through the station path as users run it: a source thread,
// k pass-through stations (a port group and an output port each) on the
// thread groups' workers, and a counting sink, against GStreamer's
// fakesrc ! identity ×k ! fakesink in one thread, the same pipeline with a
// queue before each element, and a chain of bounded mutex and
// condition-variable queues with one thread per stage. One more row runs the
// same stations without workers, every execution on the sending thread, as
// GStreamer's one-thread pipeline does: its instruction count per hop is
// the same on a quiet and a busy machine (callgrind, --toggle-collect on
// StationPath::runOnCallingThread). Nothing is subtracted; the figures are
// ns per buffer per hop (k + 1 hops), medians of rounds that alternate ours
// and the peers (bench/common/benchPeer.h), and the ratios ours ÷ peer, the
// medians of the rounds' own ratios with their least and greatest. Beside
// them, how often our source and the workers fell asleep per buffer
// (voluntary context switches): on this path a hop that waits for a
// thread's wake costs far more than its own instructions.
#include "runtime/cProjectPrivate.h"

#include "flowcore/cDfpNode.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include "gstreamerPeer.h"

#include "benchPeer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Per round of a case; the rounds alternate ours and the peers.
constexpr long kBuffers = 20000;

// The pool of every output port of the path, as the stations and the source
// are made: 16 unless a row asks for its peer's depth.
constexpr unsigned kPool = 16;
unsigned g_pool = kPool;

class PassStation : public cStation
{
public:
    void process(cBufferT<double>* i_buffer) { m_out.send(i_buffer->getValue(), m_group.getStamp()); }
    cPortGroup<double> m_group{this, &PassStation::process, "i1"};
    cOPort<double> m_out{this, QStringLiteral("o1"), g_pool};
};

class CountSink : public cStation
{
public:
    void process(cBufferT<double>*) { count.fetch_add(1, std::memory_order_release); }
    std::atomic<long> count{0};
    cPortGroup<double> m_group{this, &CountSink::process, "i1"};
};

class SourceNode : public cDfpNode
{
public:
    explicit SourceNode(cGraph* i_parent) : cDfpNode(i_parent, QStringLiteral("src")) { setEnabled(true); }
    cOPort<double> out{this, QStringLiteral("o1"), g_pool};
};

// Voluntary context switches of one thread from its status file.
long voluntarySwitchesOf(const QString& i_status)
{
    QFile file(i_status);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLong();
    return 0;
}

// The calling thread's voluntary switches, and the sum over the workers'
// threads (named after their group and index).
struct Sleeps
{
    long source = 0;
    long workers = 0;
};
Sleeps sleepsNow()
{
    Sleeps sleeps;
    sleeps.source = voluntarySwitchesOf(QStringLiteral("/proc/thread-self/status"));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("MsgQueue"))
            sleeps.workers += voluntarySwitchesOf(tasks.filePath(task + QStringLiteral("/status")));
    }
    return sleeps;
}

// The project with its stations, workers started, ports as a start leaves them.
struct StationPath
{
    // i_threadingMode as the project's "threadingMode": 1 gives every group
    // one worker, -1 gives group 0 a worker per processor.
    // i_pool: the depth of every output port's pool.
    StationPath(int i_k, bool i_ownGroups, bool i_workers = true, int i_threadingMode = 1, unsigned i_pool = kPool)
        : workers(i_workers)
    {
        g_pool = i_pool;
        static const bool registered = cStation::registercStation(QStringLiteral("bench/pass"), [] { return new PassStation; })
            && cStation::registercStation(QStringLiteral("bench/count"), [] { return new CountSink; });
        (void)registered;
        project.setEnabled(true);
        previous = cProjectManager::instance().setProject(&project);
        auto params = [&](int i_group) {
            cMapObj map;
            map[QStringLiteral("threadGroup")].setValData<unsigned int>(i_ownGroups ? unsigned(i_group) : 0u,
                                                                       cObj::ObjFlagNone);
            return map;
        };
        QString previousName;
        for (int n = 0; n < i_k; ++n) {
            const cMapObj p = params(n + 1);
            const QString name = QStringLiteral("p%1").arg(n);
            auto* station = static_cast<PassStation*>(project.addStation(QStringLiteral("bench/pass"), name, &p));
            if (n == 0)
                first = &station->m_group.getPort<0>();
            else
                project.createChannel(previousName + QStringLiteral(".o1"), name + QStringLiteral(".i1"));
            previousName = name;
        }
        const cMapObj p = params(i_k + 1);
        sink = static_cast<CountSink*>(project.addStation(QStringLiteral("bench/count"), QStringLiteral("sink"), &p));
        project.createChannel(previousName + QStringLiteral(".o1"), QStringLiteral("sink.i1"));
        source = std::make_unique<SourceNode>(&project);
        g_pool = kPool;
        source->out.connect(first);

        for (cDfpNode* node : project.getChildren(true)) {
            for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it) {
                (*it)->enableAndClearHistory(false);
                (*it)->resetReceiver();
            }
            for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it) {
                (*it)->enableAndClearHistory(false);
                (*it)->resetActiveSenders();
                (*it)->clearPendingStamps();
                if ((*it)->getPortGroup())
                    (*it)->getPortGroup()->reset();
            }
        }
        source->out.enableAndClearHistory(false);
        source->out.resetReceiver();
        runtime = cProjectPrivate::of(&project);
        // One worker per group, unless asked otherwise: the in-thread peer
        // has one thread, the queued one a thread per element.
        runtime->buildThreadGroups(i_threadingMode);
        if (workers)
            runtime->startWorkers();
    }
    ~StationPath()
    {
        if (workers)
            runtime->stopWorkers();
        source->out.removeChannels();
        source.reset();
        cProjectManager::instance().setProject(previous);
    }

    // The n-th buffer of a run, sent and finished as a source does.
    void sendOne(long n)
    {
        cBufferT<double>* buffer = source->out.getFreeBuffer(true);
        *buffer->getWritableValue() = double(n);
        const cBufferStamp stamp(stampBase + 10 * n, stampBase / 10 + n);
        buffer->setStamp(stamp);
        source->out.sendBuffer(buffer);
        source->out.sendFinish(stamp);
    }

    // ns for n buffers from the first send to the sink's last execution.
    // The sleeps are counted outside the timed span.
    double run(long i_buffers)
    {
        const long before = sink->count.load();
        const Sleeps sleepsBefore = sleepsNow();
        const auto start = Clock::now();
        for (long n = 1; n <= i_buffers; ++n) {
            sendOne(n);
        }
        stampBase += 10 * (i_buffers + 1);
        while (sink->count.load(std::memory_order_acquire) - before < i_buffers)
            std::this_thread::yield();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        const Sleeps sleepsAfter = sleepsNow();
        sourceSleeps += sleepsAfter.source - sleepsBefore.source;
        workerSleeps += sleepsAfter.workers - sleepsBefore.workers;
        buffersRun += i_buffers;
        return ns;
    }

    // ns for n buffers without workers: each buffer's executions run on this
    // thread before the next buffer is sent. Not inlined, so that callgrind
    // can count it alone.
    [[gnu::noinline]] double runOnCallingThread(long i_buffers)
    {
        const long before = sink->count.load();
        const auto start = Clock::now();
        for (long n = 1; n <= i_buffers; ++n) {
            sendOne(n);
            runtime->runPendingExecutions();
        }
        stampBase += 10 * (i_buffers + 1);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (sink->count.load() - before != i_buffers)
            return 0;
        return ns;
    }

    bool workers;
    cProject project{QStringLiteral("hops")};
    cProject* previous = nullptr;
    cProjectPrivate* runtime = nullptr;
    cIPortBase* first = nullptr;
    CountSink* sink = nullptr;
    std::unique_ptr<SourceNode> source;
    qint64 stampBase = 0;
    // Over every run(): the voluntary switches of the sending thread and of
    // the workers, and the buffers sent.
    long sourceSleeps = 0;
    long workerSleeps = 0;
    long buffersRun = 0;
};

// A bounded queue of values between two threads.
class BoundedQueue
{
public:
    void push(double i_value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_items.size() < 16; });
        m_items.push_back(i_value);
        m_notEmpty.notify_one();
    }
    double pop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_notEmpty.wait(lock, [this] { return !m_items.empty(); });
        const double value = m_items.front();
        m_items.pop_front();
        m_notFull.notify_one();
        return value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_notEmpty;
    std::deque<double> m_items;
};

// ns for n values through k + 1 queues, one thread per stage.
double mutexChain(int i_k, long i_buffers)
{
    std::vector<std::unique_ptr<BoundedQueue>> queues;
    for (int n = 0; n <= i_k; ++n)
        queues.push_back(std::make_unique<BoundedQueue>());
    std::vector<std::thread> stages;
    for (int n = 0; n < i_k; ++n)
        stages.emplace_back([&, n] {
            for (long i = 0; i < i_buffers; ++i)
                queues[size_t(n) + 1]->push(queues[size_t(n)]->pop());
        });
    double sum = 0;
    std::thread sink([&] {
        for (long i = 0; i < i_buffers; ++i)
            sum += queues[size_t(i_k)]->pop();
    });
    const auto start = Clock::now();
    for (long i = 0; i < i_buffers; ++i)
        queues[0]->push(double(i));
    sink.join();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    for (std::thread& stage : stages)
        stage.join();
    benchmark::DoNotOptimize(sum);
    return ns;
}

QByteArray repeated(const QByteArray& i_element, int i_times)
{
    QByteArray text;
    for (int n = 0; n < i_times; ++n)
        text += i_element;
    return text;
}

// Rounds of one case (the row's iterations): each round runs ours and every
// peer once on the same number of buffers, in an order that alternates.
constexpr int kRounds = 7;

struct Peer
{
    std::string name;
    std::function<double()> nsPerHop;
};

double median(std::vector<double> i_values)
{
    return benchpeer::quantileOf(std::move(i_values), 0.5);
}

// A side of the shared runner from a function that gives ns per hop; the
// times of the timed rounds (the warm-up run left out) go to io_times.
benchpeer::cSide sideOf(std::function<double()> i_nsPerHop, std::vector<double>& io_times)
{
    return benchpeer::selfTimedSide([nsPerHop = std::move(i_nsPerHop), &io_times, warm = false]() mutable {
        const double ns = nsPerHop();
        if (warm)
            io_times.push_back(ns);
        warm = true;
        return ns * 1e-9;
    });
}

// Ours against the peers in turns; the counters as ours ÷ peer: the shared
// runner's ratios (peer ÷ ours) turned over, with the least and greatest
// round.
void runAlternating(benchmark::State& state, const std::function<double()>& i_ours, const std::vector<Peer>& i_peers)
{
    std::vector<double> ours;
    std::vector<std::vector<double>> peerTimes(i_peers.size());
    std::vector<benchpeer::cRival> rivals;
    for (size_t p = 0; p < i_peers.size(); ++p)
        rivals.push_back({i_peers[p].name, sideOf(i_peers[p].nsPerHop, peerTimes[p])});
    benchpeer::cTurns how;
    how.spread = benchpeer::ESpread::range;
    benchpeer::runInTurns(state, "ours / peer, ns per hop", sideOf(i_ours, ours), std::move(rivals), how);
    const auto inverse = [](double i_value) { return i_value > 0 ? 1.0 / i_value : 0.0; };
    state.counters.erase("peer_us");
    state.counters["ns_per_hop"] = median(ours);
    for (size_t p = 0; p < i_peers.size(); ++p) {
        const std::string& name = i_peers[p].name;
        state.counters[name + "_ns_per_hop"] = median(peerTimes[p]);
        state.counters["ratio_to_" + name] = inverse(state.counters[name]);
        state.counters["ratio_min_" + name] = inverse(state.counters[name + "_high"]);
        state.counters["ratio_max_" + name] = inverse(state.counters[name + "_low"]);
        state.counters.erase(name);
        state.counters.erase(name + "_low");
        state.counters.erase(name + "_high");
    }
}

// k = 1, 4 and 16, one round per iteration, ns per hop.
void hopRows(benchmark::internal::Benchmark* io_rows)
{
    io_rows->Arg(1)->Arg(4)->Arg(16)->Iterations(kRounds)->Unit(benchmark::kNanosecond)->UseManualTime();
}

// ns per hop of the station path with k stations, after a warm-up, against
// the peers, round by round.
void stationPathAgainst(benchmark::State& state, int i_k, bool i_ownGroups, const std::vector<Peer>& i_peers,
                        int i_threadingMode = 1, unsigned i_pool = kPool)
{
    StationPath path(i_k, i_ownGroups, true, i_threadingMode, i_pool);
    path.run(1000);
    const auto ours = [&] { return path.run(kBuffers) / (double(kBuffers) * (i_k + 1)); };
    runAlternating(state, ours, i_peers);
    state.counters["source_sleeps_per_buffer"] = double(path.sourceSleeps) / double(path.buffersRun);
    state.counters["worker_sleeps_per_buffer"] = double(path.workerSleeps) / double(path.buffersRun);
}

// GStreamer's ns per hop for the same buffers through the given elements.
double gstreamerNsPerHop(int i_k, const QByteArray& i_elements)
{
    return orvbench::gstreamerNsPerBuffer(orvbench::gstreamerPipeline(kBuffers, i_elements), kBuffers) / (i_k + 1);
}

void BM_StationPathOneGroup(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray elements = repeated(" ! identity", k);
    stationPathAgainst(state, k, false, {{"gstreamer", [=] { return gstreamerNsPerHop(k, elements); }}});
}
BENCHMARK(BM_StationPathOneGroup)
    ->Apply(hopRows);

// The row above as a project runs it when its "threadingMode" is left as it
// is: group 0 with a worker per processor, which may hand the chain's
// executions from worker to worker. Printed beside it.
void BM_StationPathOneGroupEveryWorker(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray elements = repeated(" ! identity", k);
    stationPathAgainst(state, k, false, {{"gstreamer", [=] { return gstreamerNsPerHop(k, elements); }}}, -1);
}
BENCHMARK(BM_StationPathOneGroupEveryWorker)
    ->Apply(hopRows);

void BM_StationPathOwnGroups(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray elements = repeated(" ! queue ! identity", k) + " ! queue";
    stationPathAgainst(state, k, true,
                       {{"gstreamer_queued", [=] { return gstreamerNsPerHop(k, elements); }},
                        {"mutex_chain", [=] { return mutexChain(k, kBuffers) / (double(kBuffers) * (k + 1)); }}});
}
BENCHMARK(BM_StationPathOwnGroups)
    ->Apply(hopRows);

// The row above with GStreamer's queues holding at most as many buffers as
// the stations' pools (16; a queue holds up to 200 by default), printed
// beside it: how much of the gap is the deeper buffering.
void BM_StationPathOwnGroupsSameBuffering(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray queue = " ! queue max-size-buffers=16 max-size-bytes=0 max-size-time=0";
    const QByteArray elements = repeated(queue + " ! identity", k) + queue;
    stationPathAgainst(state, k, true, {{"gstreamer_queued16", [=] { return gstreamerNsPerHop(k, elements); }}});
}
BENCHMARK(BM_StationPathOwnGroupsSameBuffering)
    ->Apply(hopRows);

// The goal row's peer against stations whose pools are as deep as its
// queues (200 buffers, a queue's default), printed beside it: both sides
// then buffer alike.
void BM_StationPathOwnGroupsDeepPools(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray elements = repeated(" ! queue ! identity", k) + " ! queue";
    stationPathAgainst(state, k, true, {{"gstreamer_queued", [=] { return gstreamerNsPerHop(k, elements); }}}, 1,
                       200);
}
BENCHMARK(BM_StationPathOwnGroupsDeepPools)
    ->Apply(hopRows);

// The same stations with every execution on the sending thread, against
// GStreamer's pipeline in one thread.
void BM_StationPathCallingThread(benchmark::State& state)
{
    const int k = int(state.range(0));
    const QByteArray elements = repeated(" ! identity", k);
    StationPath path(k, false, false);
    path.runOnCallingThread(1000);
    const auto ours = [&] { return path.runOnCallingThread(kBuffers) / (double(kBuffers) * (k + 1)); };
    runAlternating(state, ours, {{"gstreamer", [=] { return gstreamerNsPerHop(k, elements); }}});
}
BENCHMARK(BM_StationPathCallingThread)
    ->Apply(hopRows);

} // namespace
