#pragma once
// Runs a benchmark's body and then its peer on the same data, as many times,
// and reports the peer's time per run and the ratio peer time / our time
// (above 1: we are faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace benchpeer {

template <typename Ours, typename Peer>
void runWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        ours();
    const double iterations = double(state.iterations());
    const double ourSeconds = std::chrono::duration<double>(Clock::now() - start).count() / iterations;

    const Clock::time_point peerStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        peer();
    const double peerSeconds = std::chrono::duration<double>(Clock::now() - peerStart).count() / iterations;

    // Printed in the benchmark's row: the peer's time and the ratio.
    state.SetLabel(std::string("vs ") + peerName);
    state.counters["peer_us"] = peerSeconds * 1e6;
    state.counters["ratio"] = peerSeconds / ourSeconds;
}

// Runs ours and the peer in turn, a pair per iteration (which goes first
// alternates), and reports the median of the pairs' ratios peer / ours: a
// load on the machine that changes during the run moves both halves of a
// pair alike. The benchmark's own time is ours alone.
template <typename Ours, typename Peer>
void runAlternating(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    std::vector<double> ratios, peerTimes;
    bool peerFirst = false;
    for (auto _ : state) {
        double ourSeconds = 0, peerSeconds = 0;
        if (peerFirst) {
            state.PauseTiming();
            const Clock::time_point p0 = Clock::now();
            peer();
            peerSeconds = seconds(p0, Clock::now());
            state.ResumeTiming();
        }
        const Clock::time_point o0 = Clock::now();
        ours();
        ourSeconds = seconds(o0, Clock::now());
        if (!peerFirst) {
            state.PauseTiming();
            const Clock::time_point p0 = Clock::now();
            peer();
            peerSeconds = seconds(p0, Clock::now());
            state.ResumeTiming();
        }
        peerFirst = !peerFirst;
        ratios.push_back(peerSeconds / ourSeconds);
        peerTimes.push_back(peerSeconds);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.SetLabel(std::string("vs ") + peerName + ", alternating");
    state.counters["peer_us"] = median(peerTimes) * 1e6;
    state.counters["ratio"] = median(ratios);
}

} // namespace benchpeer
