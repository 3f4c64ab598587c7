#pragma once
// Runs a benchmark's body and then its peer on the same data, as many times,
// and reports the peer's time per run and the ratio peer time / our time
// (above 1: we are faster).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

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

} // namespace benchpeer
