#pragma once
// Runs our call and its rivals (the peer, a memcpy of the same bytes) in
// turns, one call each per round, the order reversed every other round so
// that neither side always finds the caches the other left. Each rival's
// counter is the median over the rounds of rival time / our time (above 1:
// we are faster), so a burst of load on a shared machine moves a round, not
// the row; "<counter>_spread" is the interquartile range of those ratios
// over their median. The row's own time is ours alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace benchturns {

struct Rival
{
    const char* counter;
    std::function<void()> run;
};

inline double secondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double quantile(std::vector<double> v, double q)
{
    const std::size_t k = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

inline void runInTurns(benchmark::State& state, const std::string& label, std::function<void()> ours,
                       std::initializer_list<Rival> rivalList)
{
    const std::vector<Rival> rivals(rivalList);
    std::vector<std::vector<double>> ratios(rivals.size());
    std::vector<double> peerSeconds;
    bool oursFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> rivalSeconds(rivals.size());
        if (!oursFirst)
            for (std::size_t i = 0; i < rivals.size(); ++i)
                rivalSeconds[i] = secondsOf(rivals[i].run);
        state.ResumeTiming();
        const double our = secondsOf(ours);
        state.PauseTiming();
        if (oursFirst)
            for (std::size_t i = 0; i < rivals.size(); ++i)
                rivalSeconds[i] = secondsOf(rivals[i].run);
        for (std::size_t i = 0; i < rivals.size(); ++i)
            ratios[i].push_back(rivalSeconds[i] / our);
        peerSeconds.push_back(rivalSeconds.front());
        oursFirst = !oursFirst;
        state.ResumeTiming();
    }
    state.SetLabel(label);
    if (peerSeconds.empty())
        return;
    state.counters["peer_us"] = quantile(peerSeconds, 0.5) * 1e6;
    state.counters["rounds"] = double(peerSeconds.size());
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        const double median = quantile(ratios[i], 0.5);
        state.counters[rivals[i].counter] = median;
        state.counters[std::string(rivals[i].counter) + "_spread"] =
            (quantile(ratios[i], 0.75) - quantile(ratios[i], 0.25)) / median;
    }
}

// The common case: one peer, its counter "ratio".
inline void runAgainst(benchmark::State& state, const std::string& label, std::function<void()> ours, std::function<void()> peer)
{
    runInTurns(state, label, std::move(ours), {{"ratio", std::move(peer)}});
}

} // namespace benchturns
