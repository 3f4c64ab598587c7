// How long an idle worker takes to start an execution queued for it: the
// time from the enqueue on a producer thread to the first instruction of
// the execution on the worker, against a std::condition_variable hand-over
// between two threads, the same gap between hand-overs on both sides. With
// a gap of a few ms both sleepers are deep asleep (the worker in its
// thread's event loop); with no gap the hand-overs follow each other and a
// sleeper may still be looking before it sleeps. Each sample is the median
// of its hand-overs; the rounds alternate ours and the peer
// (bench/common/benchPeer.h) and the ratio is peer ÷ ours (above 1: we wake
// faster). "ours_p99_us" and "peer_p99_us" are the 99th percentiles over
// every hand-over of the row.
#include "runtime/cProjectPrivate.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include "benchPeer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHandOvers = 100;

// A station of thread group 0, so that a threading mode of one makes one
// worker there.
class IdleStation : public cStation
{
};

double nsSince(Clock::time_point i_from, Clock::time_point i_to)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(i_to - i_from).count());
}

// The producer waits for the execution's end looking without sleeping, so
// that its own wake-up never counts, and then lets the gap pass.
void pause(std::chrono::microseconds i_gap)
{
    if (i_gap.count() > 0)
        std::this_thread::sleep_for(i_gap);
}

struct WorkerSide
{
    WorkerSide()
    {
        static const bool registered =
            cStation::registercStation(QStringLiteral("bench/idle"), [] { return new IdleStation; });
        (void)registered;
        previous = cProjectManager::instance().setProject(&project);
        const cMapObj none;
        project.addStation(QStringLiteral("bench/idle"), QStringLiteral("idle"), &none);
        runtime = cProjectPrivate::of(&project);
        runtime->buildThreadGroups(1);
        runtime->startWorkers();
    }
    ~WorkerSide()
    {
        runtime->stopWorkers();
        cProjectManager::instance().setProject(previous);
    }

    // The median latency of the sample's hand-overs in seconds.
    double sample(std::chrono::microseconds i_gap, std::vector<double>& io_all)
    {
        std::vector<double> latencies;
        for (int k = 0; k < kHandOvers; ++k) {
            pause(i_gap);
            std::atomic<bool> done{false};
            Clock::time_point started;
            const Clock::time_point queued = Clock::now();
            runtime->enqueueCallback(
                [&] {
                    started = Clock::now();
                    done.store(true, std::memory_order_release);
                    return true;
                },
                nullptr, ++stamp);
            while (!done.load(std::memory_order_acquire))
                std::this_thread::yield();
            latencies.push_back(nsSince(queued, started));
        }
        io_all.insert(io_all.end(), latencies.begin(), latencies.end());
        return benchpeer::quantileOf(latencies, 0.5) * 1e-9;
    }

    cProject project{QStringLiteral("wake")};
    cProject* previous = nullptr;
    cProjectPrivate* runtime = nullptr;
    qint64 stamp = 0;
};

// A thread that sleeps on a condition variable until it is handed a task.
struct ConditionSide
{
    ConditionSide()
        : thread([this] {
              std::unique_lock<std::mutex> lock(mutex);
              for (;;) {
                  changed.wait(lock, [this] { return queued || stop; });
                  if (stop)
                      return;
                  queued = false;
                  started = Clock::now();
                  done.store(true, std::memory_order_release);
              }
          })
    {
    }
    ~ConditionSide()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_one();
        thread.join();
    }

    double sample(std::chrono::microseconds i_gap, std::vector<double>& io_all)
    {
        std::vector<double> latencies;
        for (int k = 0; k < kHandOvers; ++k) {
            pause(i_gap);
            done.store(false);
            const Clock::time_point handed = Clock::now();
            {
                std::lock_guard<std::mutex> lock(mutex);
                queued = true;
            }
            changed.notify_one();
            while (!done.load(std::memory_order_acquire))
                std::this_thread::yield();
            std::lock_guard<std::mutex> lock(mutex);
            latencies.push_back(nsSince(handed, started));
        }
        io_all.insert(io_all.end(), latencies.begin(), latencies.end());
        return benchpeer::quantileOf(latencies, 0.5) * 1e-9;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool queued = false;
    bool stop = false;
    Clock::time_point started;
    std::atomic<bool> done{false};
    std::thread thread;
};

// state.range(0): the gap between hand-overs in µs.
void BM_IdleWorkerWake(benchmark::State& state)
{
    const std::chrono::microseconds gap(state.range(0));
    WorkerSide ours;
    ConditionSide peer;
    std::vector<double> ourAll, peerAll;
    benchpeer::cTurns how;
    how.spread = benchpeer::ESpread::quartiles;
    how.showOursTime = true;
    benchpeer::runInTurns(state, "vs a condition_variable hand-over, enqueue to execution start, median of rounds",
                          benchpeer::selfTimedSide([&] { return ours.sample(gap, ourAll); }),
                          {{"ratio", benchpeer::selfTimedSide([&] { return peer.sample(gap, peerAll); })}}, how);
    state.counters["ours_p99_us"] = benchpeer::quantileOf(ourAll, 0.99) * 1e-3;
    state.counters["peer_p99_us"] = benchpeer::quantileOf(peerAll, 0.99) * 1e-3;
}
BENCHMARK(BM_IdleWorkerWake)->Arg(0)->Arg(2000)->Iterations(21)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
