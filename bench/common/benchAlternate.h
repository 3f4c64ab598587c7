#pragma once
// Runs a benchmark's body and its peer in pairs on the same data, the order
// swapped every pair, and reports the median of the pairs' ratios peer time
// / our time (above 1: we are faster) and the peer's median time. On a
// shared machine the load changes within seconds; a pair sees the same
// load, so its ratio holds where the times of two separate runs do not.
// Register the benchmark with ->UseManualTime(): its time is ours alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace benchpeer {

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    return values[middle];
}

template <typename Ours, typename Peer>
void runAlternating(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [](auto&& body) {
        const Clock::time_point start = Clock::now();
        body();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Once each first: pages touched, tables made, caches warm.
    ours();
    peer();
    std::vector<double> ratios, peerTimes;
    bool oursFirst = true;
    for (auto _ : state) {
        double ourTime = 0.0, peerTime = 0.0;
        if (oursFirst) {
            ourTime = seconds(ours);
            peerTime = seconds(peer);
        } else {
            peerTime = seconds(peer);
            ourTime = seconds(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(ourTime);
        ratios.push_back(peerTime / ourTime);
        peerTimes.push_back(peerTime);
    }
    state.SetLabel(std::string("vs ") + peerName + ", median of pairs");
    state.counters["peer_us"] = medianOf(peerTimes) * 1e6;
    state.counters["ratio"] = medianOf(ratios);
}

} // namespace benchpeer
