#pragma once
// A station's whole path per frame against its functor called directly on
// the same frame, with the allocations of one warm frame on each side.

#include "benchImagePath.h"
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cImg.h"

#include <benchmark/benchmark.h>

namespace benchworld {

// The allocator calls of one warm frame on each side, and a check that the
// station's frames arrived.
template <typename F>
void countWarmFrame(benchmark::State& state, StationPath& io_chain, const cImg& i_frame, F& io_functor)
{
    orvtest::MallocCount count;
    io_chain.once(i_frame);
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(io_functor(i_frame).getWidth());
    state.counters["functor_allocs"] = double(direct.stop());
    if (io_chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

template <typename F>
void runStationAgainstFunctor(benchmark::State& state, StationPath& io_chain, const cImg& i_frame, F& io_functor)
{
    io_chain.once(i_frame); // warm pools, plans and work buffers
    benchmark::DoNotOptimize(io_functor(i_frame).getWidth());
    benchpeer::runWithPeer(
        state, "the functor called directly", [&] { io_chain.once(i_frame); },
        [&] { benchmark::DoNotOptimize(io_functor(i_frame).getWidth()); });
    countWarmFrame(state, io_chain, i_frame, io_functor);
}

// The same with station and functor alternating (benchpeer::runPairedWithPeer):
// the row needs UseManualTime() and a fixed number of iterations (pairs).
template <typename F>
void runStationPairedWithFunctor(benchmark::State& state, StationPath& io_chain, const cImg& i_frame, F& io_functor)
{
    benchpeer::runPairedWithPeer(
        state, "the functor called directly", [&] { io_chain.once(i_frame); },
        [&] { benchmark::DoNotOptimize(io_functor(i_frame).getWidth()); });
    countWarmFrame(state, io_chain, i_frame, io_functor);
}

} // namespace benchworld
