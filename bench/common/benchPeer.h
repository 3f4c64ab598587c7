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

// For a shared, noisy machine: blocks of i_block runs of ours, then as many
// of the peer on the same data, alternating for the benchmark's iterations,
// so that both meet the same load. The ratio (peer time / our time) is the
// median of the blocks' ratios; the times are the medians per run. The
// benchmark's own time column counts our blocks only.
template <typename Ours, typename Peer>
void runAlternatingWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, int i_block = 16)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ourTimes, peerTimes, ratios;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < i_block; ++i)
            ours();
        const Clock::time_point middle = Clock::now();
        state.PauseTiming();
        const Clock::time_point peerStart = Clock::now();
        for (int i = 0; i < i_block; ++i)
            peer();
        const Clock::time_point end = Clock::now();
        state.ResumeTiming();
        const double ourSeconds = std::chrono::duration<double>(middle - start).count() / i_block;
        const double peerSeconds = std::chrono::duration<double>(end - peerStart).count() / i_block;
        ourTimes.push_back(ourSeconds);
        peerTimes.push_back(peerSeconds);
        ratios.push_back(peerSeconds / ourSeconds);
    }
    const auto median = [](std::vector<double>& io_values) {
        if (io_values.empty())
            return 0.0;
        std::nth_element(io_values.begin(), io_values.begin() + std::ptrdiff_t(io_values.size() / 2), io_values.end());
        return io_values[io_values.size() / 2];
    };
    state.SetLabel(std::string("vs ") + peerName + " (alternating, median of blocks)");
    state.counters["ours_us"] = median(ourTimes) * 1e6;
    state.counters["peer_us"] = median(peerTimes) * 1e6;
    state.counters["ratio"] = median(ratios);
}

} // namespace benchpeer
