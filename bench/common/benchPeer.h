#pragma once
// Runs a benchmark's body and its peer on the same data, as many times, and
// reports the peer's time per run and the ratio peer time / our time (above
// 1: we are faster): all of ours and then all of the peer's, or alternating.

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

// Our body and the peer alternate on the same data, one sample of each per
// benchmark iteration (which goes first alternates too, so that a change of
// the machine's load between the two halves of a pair cancels over pairs).
// A sample is as many runs as take about i_sampleSeconds, so that a short
// body is not measured at the clock's and the scheduler's grain. Reported:
// the median of the per-pair ratios (peer / ours, above 1: we are faster)
// and its quartiles, which show how steady the row is. The iteration time
// is ours per run; register the row with UseManualTime() and a fixed
// Iterations(number of pairs). i_beforeOurs and i_beforePeer run untimed
// before each sample of their side, for a side that needs the process set
// its own way (such as OpenCV's thread count).
template <typename Ours, typename Peer, typename BeforeOurs, typename BeforePeer>
void runPairedWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, BeforeOurs i_beforeOurs,
                       BeforePeer i_beforePeer, double i_sampleSeconds = 0.02)
{
    using Clock = std::chrono::steady_clock;
    const auto timeRuns = [](auto& body, long i_runs) {
        const Clock::time_point start = Clock::now();
        for (long k = 0; k < i_runs; ++k)
            body();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    i_beforeOurs();
    ours();
    i_beforePeer();
    peer();
    i_beforeOurs();
    const double once = std::max(timeRuns(ours, 1), 1e-9);
    const long runs = std::max(1L, long(i_sampleSeconds / once + 0.5));

    std::vector<double> ratios;
    double peerTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double ourSeconds, peerSeconds;
        if (oursFirst) {
            i_beforeOurs();
            ourSeconds = timeRuns(ours, runs);
            i_beforePeer();
            peerSeconds = timeRuns(peer, runs);
        } else {
            i_beforePeer();
            peerSeconds = timeRuns(peer, runs);
            i_beforeOurs();
            ourSeconds = timeRuns(ours, runs);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(ourSeconds / double(runs));
        ratios.push_back(peerSeconds / ourSeconds);
        peerTotal += peerSeconds;
    }
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const auto quantile = [&](double i_q) { return ratios[size_t(i_q * double(ratios.size() - 1) + 0.5)]; };
    state.SetLabel(std::string("vs ") + peerName);
    state.counters["peer_us"] = peerTotal / double(ratios.size() * size_t(runs)) * 1e6;
    state.counters["runs_per_sample"] = double(runs);
    state.counters["ratio"] = quantile(0.5);
    state.counters["ratio_q1"] = quantile(0.25);
    state.counters["ratio_q3"] = quantile(0.75);
}

template <typename Ours, typename Peer>
void runPairedWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, double i_sampleSeconds = 0.02)
{
    const auto nothing = [] {};
    runPairedWithPeer(state, peerName, ours, peer, nothing, nothing, i_sampleSeconds);
}

} // namespace benchpeer
