// What the watchdog costs an execution: the same empty executions through a
// thread-group queue of a project made with "watchdog/timeout" 0 (off, the
// peer) and 100 (on: every execution restarts the execution timer and
// enters and leaves the running-station table under the watch mutex, while
// the check ticks). With "globals/GUI/showPerformance" the station's watch
// reads the thread's processor clock as well. Prints ns per execution of
// both and their ratio.

#include "benchMain.h"

#include "runtime/cProjectPrivate.h"

#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExecutions = 20000;

class WatchedSink : public cStation
{
    void process(cBufferT<double>*) {}

public:
    cPortGroup<double> group{this, &WatchedSink::process, "i1"};
};

void setSetting(const QString& i_path, cObj* i_value)
{
    cReg::instance().setData(i_value, i_path);
}

void removeSetting(const QString& i_path)
{
    const int slash = i_path.lastIndexOf('/');
    cObj* parent = cReg::instance().getData(i_path.left(slash));
    if (parent && parent->isValid())
        parent->remove(i_path.mid(slash + 1));
}

// ns per execution of kExecutions empty executions of one station, through
// a project whose watchdog ticks every period ms (0: off).
double nsPerExecution(int i_period, int i_workers)
{
    static const bool registered = cStation::registercStation(QStringLiteral("bench/watchedSink"),
                                                              [] { return new WatchedSink; });
    (void)registered;
    setSetting(QStringLiteral("watchdog/timeout"), new cDataValObj<int>(i_period, 0));
    double ns = 0;
    {
        cProject project(QStringLiteral("watched"));
        cProject* previous = cProjectManager::instance().setProject(&project);
        auto* sink = static_cast<WatchedSink*>(project.addStation(QStringLiteral("bench/watchedSink"),
                                                                  QStringLiteral("sink")));
        cObj* table = project.getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
        (*static_cast<cMapObj*>(table))[QStringLiteral("0")].setValData<int>(i_workers, cObj::ObjFlagNone);
        cProjectPrivate* runtime = cProjectPrivate::of(&project);
        runtime->buildThreadGroups(-1);
        runtime->startWorkers();

        std::atomic<int> done{0};
        const auto start = Clock::now();
        for (int i = 0; i < kExecutions; ++i)
            runtime->enqueueCallback(
                [&done] {
                    done.fetch_add(1, std::memory_order_relaxed);
                    return true;
                },
                &sink->group, qint64(i));
        // The GUI thread serves its events meanwhile, so the check ticks.
        while (done.load() < kExecutions) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kExecutions;
        runtime->stopWorkers();
        cProjectManager::instance().setProject(previous);
    }
    removeSetting(QStringLiteral("watchdog/timeout"));
    return ns;
}

void BM_WatchdogOverhead(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const bool performance = state.range(1) != 0;
    setSetting(QStringLiteral("globals/GUI/showPerformance"), new cDataValObj<bool>(performance, 0));
    double on = 0;
    double off = 0;
    for (auto _ : state) {
        on = nsPerExecution(100, workers);
        off = nsPerExecution(0, workers);
    }
    removeSetting(QStringLiteral("globals/GUI/showPerformance"));
    state.counters["ns_watchdog_on"] = on;
    state.counters["ns_watchdog_off"] = off;
    state.counters["ratio_on_to_off"] = off > 0 ? on / off : 0;
    std::printf("watchdog: %d worker(s), showPerformance %d: on %.0f ns, off %.0f ns per execution, ratio %.2f\n",
                workers, int(performance), on, off, off > 0 ? on / off : 0.0);
}
BENCHMARK(BM_WatchdogOverhead)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"workers", "showPerformance"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
