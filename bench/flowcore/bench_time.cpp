// The per-thread stopwatch and the process clock against what they stand on.
//
// A cThreadWatch start and elapsed pair against two bare reads of
// CLOCK_THREAD_CPUTIME_ID (the limit: the watch reads the same kind of clock,
// through the id of the measured thread, so that another thread can read it
// too), and TimeSource::getTime against steady_clock::now(). After the runs
// the time of each benchmark relative to its peer is printed.
#include "flowcore/cDataflowTime.h"
#include "flowcore/cThreadWatch.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_Watch_StartElapsed(benchmark::State& state)
{
    cReg::instance().setData(new cDataValObj<bool>(true, 0), QStringLiteral("globals/GUI/showPerformance"));
    cThreadWatch watch;
    if (!watch.isEnabled())
        state.SkipWithError("the watch is not enabled");
    for (auto _ : state) {
        watch.start();
        benchmark::DoNotOptimize(watch.elapsed());
    }
}
BENCHMARK(BM_Watch_StartElapsed);

void BM_Peer_StartElapsed(benchmark::State& state)
{
    for (auto _ : state) {
        timespec start;
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        benchmark::DoNotOptimize((now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec));
    }
}
BENCHMARK(BM_Peer_StartElapsed);

void BM_Watch_GetTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cDataflowTime::TimeSource::getTime());
}
BENCHMARK(BM_Watch_GetTime);

void BM_Peer_GetTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_Peer_GetTime);

const bool s_ratioReporter = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nTime relative to the peer (1: as fast as the peer)\n");
    for (const auto& [name, time] : times) {
        if (name.rfind("BM_Watch_", 0) != 0)
            continue;
        const std::string peer = "BM_Peer_" + name.substr(9);
        const auto it = times.find(peer);
        if (it != times.end() && it->second > 0)
            std::printf("  %-28s vs %-26s %6.2f\n", name.c_str(), peer.c_str(), time / it->second);
    }
});

} // namespace
