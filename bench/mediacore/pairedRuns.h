#pragma once
// Runs our work and its peer's in pairs, one pair per benchmark iteration,
// the order swapped every pair so that neither side always runs on the
// warmer (or the more loaded) machine. On a shared machine the load drifts
// within seconds; the ratio of the two runs of one pair sees the same load,
// and the median of those per-pair ratios stays where a ratio of sums over
// two separate blocks of runs swings. The benchmark's own time is ours
// (manual time): register it with ->UseManualTime().

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace pairedruns {

inline double medianOf(std::vector<double> i_values)
{
    if (i_values.empty())
        return 0.0;
    std::sort(i_values.begin(), i_values.end());
    const size_t n = i_values.size();
    return n % 2 ? i_values[n / 2] : 0.5 * (i_values[n / 2 - 1] + i_values[n / 2]);
}

// i_ours and i_peer return the seconds of the work they timed themselves
// (setting up a flow is left out that way). Counters: "ratio" the median of
// peer / ours per pair (above 1: we are faster), "ratio_low" and
// "ratio_high" the lowest and highest pair, "peer_us" the peer's median.
template <typename Ours, typename Peer>
void runTimedPairs(benchmark::State& state, const char* i_peerName, Ours i_ours, Peer i_peer)
{
    std::vector<double> ratios, peers;
    bool peerFirst = false;
    for (auto _ : state) {
        double ours = 0, peer = 0;
        if (peerFirst) {
            peer = i_peer();
            ours = i_ours();
        } else {
            ours = i_ours();
            peer = i_peer();
        }
        peerFirst = !peerFirst;
        state.SetIterationTime(ours);
        if (ours > 0 && peer > 0)
            ratios.push_back(peer / ours);
        peers.push_back(peer);
    }
    state.SetLabel(std::string("vs ") + i_peerName + ", median of alternating pairs");
    state.counters["peer_us"] = medianOf(peers) * 1e6;
    state.counters["ratio"] = medianOf(ratios);
    state.counters["ratio_low"] = ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_high"] = ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end());
}

// The seconds one call of i_work takes.
template <typename Work>
double timed(Work&& i_work)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    i_work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// As runTimedPairs, for work that is timed whole.
template <typename Ours, typename Peer>
void runPairs(benchmark::State& state, const char* i_peerName, Ours i_ours, Peer i_peer)
{
    runTimedPairs(
        state, i_peerName, [&] { return timed(i_ours); }, [&] { return timed(i_peer); });
}

} // namespace pairedruns
