#pragma once
// Runs a benchmark's body and its peer on the same data and reports the
// peer's time per run and the ratio peer time / our time (above 1: we are
// faster): all of ours and then all of the peer's, or in turns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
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

// One side: the seconds that i_runs runs of it take, and what runs untimed
// before each of its samples (for a side that needs the process set its
// own way, such as OpenCV's thread count).
struct cSide
{
    std::function<double(long)> sample;
    std::function<void()> before = [] {};
};

// A plain body, timed by the core.
template <typename Body>
cSide timedSide(Body i_body, std::function<void()> i_before = [] {})
{
    return {[body = std::move(i_body)](long i_runs) mutable {
                const auto start = std::chrono::steady_clock::now();
                for (long k = 0; k < i_runs; ++k)
                    body();
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            std::move(i_before)};
}

// A body that returns the seconds it timed itself, so that its set-up (a
// flow's, say) stays untimed.
template <typename Body>
cSide selfTimedSide(Body i_body)
{
    return {[body = std::move(i_body)](long i_runs) mutable {
        double seconds = 0;
        for (long k = 0; k < i_runs; ++k)
            seconds += body();
        return seconds;
    }};
}

struct cRival
{
    std::string counter; // "ratio" for the peer
    cSide side;
};

// How a row shows the steadiness of its ratios, beside the median: none;
// "<counter>_q1" and "_q3", the quartiles; "<counter>_spread", the
// interquartile range over the median; "<counter>_low" and "_high", the
// lowest and the highest round.
enum class ESpread { none, quartiles, relative, range };

struct cTurns
{
    double sampleSeconds = 0; // a sample is as many runs as take about this; 0: one run
    long runs = 0;            // a fixed number of runs per sample instead
    bool warmUp = true;       // one untimed run of each side first: pages touched, tables made
    ESpread spread = ESpread::none;
    bool showOursTime = false;      // "ours_us"
    bool showRunsPerSample = false; // "runs_per_sample"
    bool showRounds = false;        // "rounds"
};

// The value at quantile i_q (0.5: the median; an even count takes the upper
// middle).
inline double quantileOf(std::vector<double> i_values, double i_q)
{
    if (i_values.empty())
        return 0.0;
    const std::size_t k = std::min(i_values.size() - 1, std::size_t(i_q * double(i_values.size() - 1) + 0.5));
    std::nth_element(i_values.begin(), i_values.begin() + std::ptrdiff_t(k), i_values.end());
    return i_values[k];
}

// Runs ours and its rivals (the peer, a memcpy of the same bytes, ...) in
// turns on the same data, one sample of each side per round and benchmark
// iteration, the order reversed every round so that a change of the
// machine's load, or the caches one side leaves the next, cancels over the
// rounds. On a shared machine the load drifts within seconds; a round sees
// the same load, so its ratios hold where the times of two separate blocks
// of runs do not. Each rival's counter is the median over the rounds of
// rival time / our time (above 1: we are faster); "peer_us" is the first
// rival's median time per run. The row's own time is ours per run (manual
// time): register it with UseManualTime(), and with a fixed Iterations(
// rounds) where a sample is many runs.
inline void runInTurns(benchmark::State& state, const std::string& i_label, cSide i_ours, std::vector<cRival> i_rivals,
                       const cTurns& i_how = cTurns())
{
    const auto sampleOf = [](cSide& io_side, long i_runs) {
        io_side.before();
        return io_side.sample(i_runs);
    };
    if (i_how.warmUp) {
        sampleOf(i_ours, 1);
        for (cRival& rival : i_rivals)
            sampleOf(rival.side, 1);
    }
    long runs = std::max(1L, i_how.runs);
    if (i_how.runs <= 0 && i_how.sampleSeconds > 0) {
        const double once = std::max(sampleOf(i_ours, 1), 1e-9);
        runs = std::max(1L, long(i_how.sampleSeconds / once + 0.5));
    }

    std::vector<std::vector<double>> ratios(i_rivals.size());
    std::vector<std::vector<double>> rivalTimes(i_rivals.size());
    std::vector<double> ourTimes;
    bool oursFirst = true;
    for (auto _ : state) {
        std::vector<double> rivalSeconds(i_rivals.size());
        const auto runRivals = [&] {
            for (std::size_t i = 0; i < i_rivals.size(); ++i)
                rivalSeconds[i] = sampleOf(i_rivals[i].side, runs);
        };
        if (!oursFirst)
            runRivals();
        const double ourSeconds = sampleOf(i_ours, runs);
        if (oursFirst)
            runRivals();
        oursFirst = !oursFirst;
        state.SetIterationTime(ourSeconds / double(runs));
        ourTimes.push_back(ourSeconds / double(runs));
        for (std::size_t i = 0; i < i_rivals.size(); ++i) {
            rivalTimes[i].push_back(rivalSeconds[i] / double(runs));
            if (ourSeconds > 0 && rivalSeconds[i] > 0)
                ratios[i].push_back(rivalSeconds[i] / ourSeconds);
        }
    }
    state.SetLabel(i_label);
    if (ourTimes.empty() || i_rivals.empty())
        return;
    state.counters["peer_us"] = quantileOf(rivalTimes.front(), 0.5) * 1e6;
    if (i_how.showOursTime)
        state.counters["ours_us"] = quantileOf(ourTimes, 0.5) * 1e6;
    if (i_how.showRunsPerSample)
        state.counters["runs_per_sample"] = double(runs);
    if (i_how.showRounds)
        state.counters["rounds"] = double(ourTimes.size());
    for (std::size_t i = 0; i < i_rivals.size(); ++i) {
        const std::vector<double>& r = ratios[i];
        const std::string& name = i_rivals[i].counter;
        const double median = quantileOf(r, 0.5);
        state.counters[name] = median;
        if (r.empty())
            continue;
        switch (i_how.spread) {
        case ESpread::none:
            break;
        case ESpread::quartiles:
            state.counters[name + "_q1"] = quantileOf(r, 0.25);
            state.counters[name + "_q3"] = quantileOf(r, 0.75);
            break;
        case ESpread::relative:
            state.counters[name + "_spread"] = (quantileOf(r, 0.75) - quantileOf(r, 0.25)) / median;
            break;
        case ESpread::range:
            state.counters[name + "_low"] = *std::min_element(r.begin(), r.end());
            state.counters[name + "_high"] = *std::max_element(r.begin(), r.end());
            break;
        }
    }
}

// One run of each side per round; "<counter>_spread" and "rounds" show how
// steady the row is.
inline cTurns roundsWithSpread()
{
    cTurns how;
    how.spread = ESpread::relative;
    how.showRounds = true;
    return how;
}

// The common case of that: one peer, its counter "ratio".
inline void runAgainst(benchmark::State& state, const std::string& i_label, cSide i_ours, cSide i_peer)
{
    runInTurns(state, i_label, std::move(i_ours), {{"ratio", std::move(i_peer)}}, roundsWithSpread());
}

template <typename Ours, typename Peer>
void runAgainst(benchmark::State& state, const std::string& i_label, Ours ours, Peer peer)
{
    runAgainst(state, i_label, timedSide(std::move(ours)), timedSide(std::move(peer)));
}

// One run of ours and one of the peer per round, nothing beside the median.
template <typename Ours, typename Peer>
void runAlternating(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    runInTurns(state, std::string("vs ") + peerName + ", median of pairs", timedSide(std::move(ours)),
               {{"ratio", timedSide(std::move(peer))}});
}

// Samples of i_block runs of each side; "ours_us" is our median per run.
// Register the row with a fixed Iterations(rounds).
template <typename Ours, typename Peer>
void runAlternatingWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, int i_block = 16)
{
    cTurns how;
    how.runs = i_block;
    how.showOursTime = true;
    runInTurns(state, std::string("vs ") + peerName + " (alternating, median of blocks)", timedSide(std::move(ours)),
               {{"ratio", timedSide(std::move(peer))}}, how);
}

// Samples of about i_sampleSeconds, so that a short body is not measured
// at the clock's and the scheduler's grain; the quartiles of the ratios
// show how steady the row is. Register the row with a fixed Iterations(
// rounds). i_beforeOurs and i_beforePeer run untimed before each sample of
// their side.
template <typename Ours, typename Peer, typename BeforeOurs, typename BeforePeer>
void runPairedWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, BeforeOurs i_beforeOurs,
                       BeforePeer i_beforePeer, double i_sampleSeconds = 0.02)
{
    cTurns how;
    how.sampleSeconds = i_sampleSeconds;
    how.spread = ESpread::quartiles;
    how.showRunsPerSample = true;
    runInTurns(state, std::string("vs ") + peerName, timedSide(std::move(ours), std::move(i_beforeOurs)),
               {{"ratio", timedSide(std::move(peer), std::move(i_beforePeer))}}, how);
}

template <typename Ours, typename Peer>
void runPairedWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer, double i_sampleSeconds = 0.02)
{
    const auto nothing = [] {};
    runPairedWithPeer(state, peerName, ours, peer, nothing, nothing, i_sampleSeconds);
}

// Sides that return the seconds they timed themselves, one run each per
// round, no warm-up run (a run can be a whole flow); "ratio_low" and
// "ratio_high" are the lowest and the highest round.
inline void runTimedPairs(benchmark::State& state, const char* peerName, cSide i_ours, cSide i_peer)
{
    cTurns how;
    how.warmUp = false;
    how.spread = ESpread::range;
    runInTurns(state, std::string("vs ") + peerName + ", median of alternating pairs", std::move(i_ours),
               {{"ratio", std::move(i_peer)}}, how);
}

template <typename Ours, typename Peer>
void runTimedPairs(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    runTimedPairs(state, peerName, selfTimedSide(std::move(ours)), selfTimedSide(std::move(peer)));
}

// As runTimedPairs, for work that is timed whole.
template <typename Ours, typename Peer>
void runPairs(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    runTimedPairs(state, peerName, timedSide(std::move(ours)), timedSide(std::move(peer)));
}

} // namespace benchpeer
