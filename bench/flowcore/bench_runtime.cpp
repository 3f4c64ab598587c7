// The runtime's costs: an execution through a thread-group queue against a
// plain mutex, condition-variable and priority-queue pool; a stamp through
// the demo graph against GStreamer's queue hop; start and stop of the demo
// graph.

#include "benchMain.h"

#include "runtime/cProjectPrivate.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "gstreamerPeer.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObjTypedAccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QThread>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace {

// Under ORV_BENCH_WIDGETS the program runs with a QApplication, as the
// desktop program does; otherwise as a console program.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // Being set is enough, even to an empty value. startStopWithWidgetsMs sets it for the child
    // process.
    if (qEnvironmentVariableIsSet("ORV_BENCH_WIDGETS"))
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
});

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point i_start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - i_start).count();
}

// The peer scheduler: n threads taking the lowest stamp from one queue.
class PlainPool
{
public:
    // The threads start in the constructor body, when the mutex, condition and queue they use are
    // already built.
    explicit PlainPool(int i_workers)
    {
        for (int i = 0; i < i_workers; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    // Stopping does not drop work: run() returns only when the queue is empty, so entries still
    // queued are executed before the joins finish.
    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_condition.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    void enqueue(std::function<bool()>&& i_function, qint64 i_stamp)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The sequence number is taken under the same lock as the push, so it follows the
            // order of the pushes.
            m_queue.push(Entry{i_stamp, m_sequence++, std::move(i_function)});
        }
        m_condition.notify_one();
    }

private:
    struct Entry
    {
        qint64 stamp;
        qint64 sequence;
        std::function<bool()> function;
        // priority_queue serves its largest entry, so the comparison is turned round for stamps: 5
        // counts as less than 3, and 3 comes out first. With equal stamps, sequence 7 is less than
        // 8, and 8 comes out first.
        bool operator<(const Entry& i_other) const
        {
            // Lowest stamp first, the later of equal stamps first.
            return stamp != i_other.stamp ? stamp > i_other.stamp : sequence < i_other.sequence;
        }
    };
    void run()
    {
        for (;;) {
            std::function<bool()> function;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_condition.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                // top() gives only const access, hence the cast. Moving the function out leaves
                // stamp and sequence as they were, and pop() needs just these to keep the heap in
                // order.
                function = std::move(const_cast<Entry&>(m_queue.top()).function);
                m_queue.pop();
            }
            // Called without the lock, so that the other workers can take entries meanwhile. The
            // returned bool is ignored.
            function();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::priority_queue<Entry> m_queue;
    qint64 m_sequence = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

constexpr int kExecutions = 20000;

// ns per execution: enqueue kExecutions empty callbacks and wait for all.
template <typename Enqueue>
double runExecutions(Enqueue&& i_enqueue)
{
    // The callbacks hold a reference to this local, which stays valid because the function does
    // not return before all of them have counted.
    std::atomic<int> done{0};
    const auto start = Clock::now();
    for (int i = 0; i < kExecutions; ++i)
        i_enqueue([&done] {
            done.fetch_add(1, std::memory_order_relaxed);
            return true;
        }, qint64(i));
    // The time covers enqueueing as well as execution, and the caller keeps yielding instead of
    // sleeping: 10 ms for the whole batch gives 500 ns per execution.
    while (done.load() < kExecutions)
        std::this_thread::yield();
    return nsSince(start) / kExecutions;
}

void BM_QueueExecution(benchmark::State& state)
{
    const int workers = int(state.range(0));
    cProject project(QStringLiteral("bench"));
    cProject* previous = cProjectManager::instance().setProject(&project);
    // The worker count is written to the project's parameters before the thread groups are built
    // and their workers started.
    cObj* table = project.getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
    (*static_cast<cMapObj*>(table))[QStringLiteral("0")].setValData<int>(workers, cObj::ObjFlagNone);
    cProjectPrivate* runtime = cProjectPrivate::of(&project);
    runtime->buildThreadGroups(-1);
    runtime->startWorkers();
    // Overwritten by each iteration, so the counter shows the last of the three runs, with the
    // earlier ones as warm-up.
    double ours = 0;
    for (auto _ : state)
        ours = runExecutions([runtime](std::function<bool()>&& f, qint64 s) {
            runtime->enqueueCallback(std::move(f), nullptr, s);
        });
    // The workers stop while this project is still the current one.
    runtime->stopWorkers();
    cProjectManager::instance().setProject(previous);

    double peer = 0;
    {
        // The pool starts its threads before runExecutions reads the clock and joins them at the
        // end of the block, so neither is part of the peer's time.
        PlainPool pool(workers);
        peer = runExecutions([&pool](std::function<bool()>&& f, qint64 s) { pool.enqueue(std::move(f), s); });
    }
    state.counters["ns_per_execution"] = ours;
    state.counters["plain_pool_ns"] = peer;
    state.counters["ratio_to_plain_pool"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_QueueExecution)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(14)->Iterations(3)->Unit(benchmark::kMillisecond);

// Counts what reaches the end of the demo graph.
class CountingSink : public cStation
{
public:
    // Atomic because the benchmark reads it while the station's process may run on another thread.
    std::atomic<long> count{0};

private:
    void process(cBufferT<double>*) { count.fetch_add(1, std::memory_order_relaxed); }

public:
    // Ties process to the input i1, the name under which DemoGraph connects the sink.
    cPortGroup<double> group{this, &CountingSink::process, "i1"};
};

// const (unpaced) -> add -> pow -> counting sink, in a current project.
struct DemoGraph
{
    DemoGraph()
    {
        // A static local, so the station type is registered once however many DemoGraphs are
        // built.
        static const bool registered = cStation::registercStation(QStringLiteral("bench/countingSink"),
                                                                  [] { return new CountingSink; });
        (void)registered;
        previous = cProjectManager::instance().setProject(&project);
        cMapObj constParams;
        constParams[QStringLiteral("val")].setValData<double>(7.5, cObj::ObjFlagNone);
        constParams[QStringLiteral("dataRate")].setValData<double>(0.0, cObj::ObjFlagNone);
        project.addStation(QStringLiteral("source/numbers/const"), QStringLiteral("const"), &constParams);
        project.addStation(QStringLiteral("mathematics/add"), QStringLiteral("add"));
        project.addStation(QStringLiteral("mathematics/pow"), QStringLiteral("pow"));
        // The cast holds because the factory registered above under this name creates a
        // CountingSink.
        sink = static_cast<CountingSink*>(project.addStation(QStringLiteral("bench/countingSink"), QStringLiteral("sink")));
        // Channels name their ends as station.port, so both stations must have been added under
        // these names before.
        project.createChannel(QStringLiteral("const.o1"), QStringLiteral("add.i1"));
        project.createChannel(QStringLiteral("add.o1"), QStringLiteral("pow.i1"));
        project.createChannel(QStringLiteral("pow.o1"), QStringLiteral("sink.i1"));
    }
    ~DemoGraph() { cProjectManager::instance().setProject(previous); }

    // Polls and handles events meanwhile. Each round ends with a sleep of 1 ms, which also follows
    // the round in which playing ends, so measured times include it: over 20000 stamps 1 ms adds
    // 50 ns to each.
    void waitStopped()
    {
        while (project.isPlaying()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

    cProject project{QStringLiteral("demo")};
    cProject* previous = nullptr;
    CountingSink* sink = nullptr;
};

// ns per buffer through a GStreamer queue (one thread hop), 0 without it.
double gstreamerQueueHop(long i_buffers)
{
    return orvbench::gstreamerNsPerBuffer(orvbench::gstreamerPipeline(i_buffers, " ! queue"), i_buffers);
}

void BM_DemoGraphPerStamp(benchmark::State& state)
{
    constexpr int kStamps = 20000;
    // The three channels: const to add, add to pow, pow to sink.
    constexpr int kHops = 3;
    DemoGraph demo;
    // Workers and pools are made by the first run.
    demo.project.startProject(100);
    demo.waitStopped();
    double perStamp = 0;
    for (auto _ : state) {
        // The sink's count runs on over all runs, the first one included, so only the difference
        // belongs to this run.
        const long before = demo.sink->count.load();
        const auto start = Clock::now();
        demo.project.startProject(kStamps);
        demo.waitStopped();
        perStamp = nsSince(start) / kStamps;
        if (demo.sink->count.load() - before != kStamps)
            state.SkipWithError("stamps were lost");
    }
    const double peer = gstreamerQueueHop(200000);
    state.counters["us_per_stamp"] = perStamp / 1000.0;
    // A stamp of 6000 ns reads 6 us per stamp and 2 us per hop.
    state.counters["us_per_hop"] = perStamp / kHops / 1000.0;
    state.counters["gstreamer_queue_hop_us"] = peer / 1000.0;
    state.counters["ratio_per_hop_to_gstreamer"] = peer > 0 ? (perStamp / kHops) / peer : 0;
}
BENCHMARK(BM_DemoGraphPerStamp)->Iterations(3)->Unit(benchmark::kMillisecond);

// Median ms of a start, of a stop and of both.
struct StartStopMs
{
    double start = 0;
    double stop = 0;
    // The median of the sums, which need not equal the sum of the two medians above.
    double both = 0;
};

// The start and stop in a program with widgets (a QApplication, as the
// desktop program runs it): this program again, under ORV_BENCH_WIDGETS; the
// medians it reports, or 0s when it could not run.
StartStopMs startStopWithWidgetsMs()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORV_BENCH_WIDGETS"), QStringLiteral("1"));
    // Lets the child's QApplication start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The slash in the filter matches because the fixed iteration count is appended to the
    // benchmark's name after one. The child does not start a further child, since it returns early
    // when it finds a QApplication.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^BM_DemoGraphStartStop/"), QStringLiteral("--benchmark_format=json")});
    // Also false when the child could not start. After two minutes the wait gives up, and the
    // QProcess destructor kills a child that is still running.
    if (!child.waitForFinished(120000))
        return {};
    // The libraries greet on the same output before the report.
    QByteArray output = child.readAllStandardOutput();
    // Cuts everything before the first brace. Without a brace indexOf gives -1, nothing is cut,
    // the parse yields no runs and the result is 0s.
    output.remove(0, qMax(0, output.indexOf('{')));
    const QJsonArray runs = QJsonDocument::fromJson(output).object().value("benchmarks").toArray();
    if (runs.isEmpty())
        return {};
    const QJsonObject run = runs.first().toObject();
    // The keys must match the counter names set in BM_DemoGraphStartStop; a missing one reads as
    // 0.
    return {run.value("start_ms").toDouble(), run.value("stop_ms").toDouble(), run.value("start_stop_ms").toDouble()};
}

// Takes a copy, because it sorts. Of 21 values it returns index 10, the middle one; of an even
// number, the upper of the two middle ones.
double median(std::vector<double> i_values)
{
    std::sort(i_values.begin(), i_values.end());
    return i_values.empty() ? 0 : i_values[i_values.size() / 2];
}

// Gives 0 instead of dividing by zero, so a 0 in the report means that a value was not measured.
double ratio(double i_of, double i_to)
{
    return i_to > 0 ? i_of / i_to : 0;
}

void BM_DemoGraphStartStop(benchmark::State& state)
{
    DemoGraph demo;
    // A first run outside the timing, so that one-time setup does not count as start time.
    demo.project.startProject(1);
    demo.waitStopped();
    std::vector<double> starts, stops, both;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        demo.project.startProject(0);
        // Both readings come from one timer: 2,000,000 ns at the first and 5,000,000 ns at the
        // second give a start of 2 ms, a stop of 3 ms and 5 ms for both.
        const qint64 started = timer.nsecsElapsed();
        demo.project.stopProject(EStopReasons(StopReasonUser));
        demo.waitStopped();
        const qint64 stopped = timer.nsecsElapsed();
        starts.push_back(double(started) / 1e6);
        stops.push_back(double(stopped - started) / 1e6);
        both.push_back(double(stopped) / 1e6);
    }
    const StartStopMs console{median(starts), median(stops), median(both)};
    state.counters["start_ms"] = console.start;
    state.counters["stop_ms"] = console.stop;
    state.counters["start_stop_ms"] = console.both;
    // In the child process the report ends here. This check keeps it from launching itself again.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const StartStopMs widgets = startStopWithWidgetsMs();
    state.counters["with_widgets_ms"] = widgets.both;
    state.counters["ratio_widgets_to_console"] = ratio(widgets.both, console.both);
    state.counters["start_ratio_widgets_to_console"] = ratio(widgets.start, console.start);
    state.counters["stop_ratio_widgets_to_console"] = ratio(widgets.stop, console.stop);
}
// An odd number of iterations, so the median is one of the measured values.
BENCHMARK(BM_DemoGraphStartStop)->Iterations(21)->Unit(benchmark::kMillisecond);

} // namespace
