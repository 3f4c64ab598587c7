// The filter stations on 3840 x 2160 frames: a frame through
// "ipp/image/filtering/maxFilter" and "ipp/image/filtering/sobel" in a
// project (feeder, station, receiver) against the station's functor called
// directly on the same frame (goal: the station costs at most 5 % more),
// the two sides in turns (benchworld::runStationPairedWithFunctor), so
// that the load of a shared machine drifting between two blocks of runs
// does not show as overhead, and the box filter's functor with
// "numThreads" 4 against 1. Each row also counts the allocator calls of one
// warm frame (goal 0) on the calling thread. The box filter's tasks keep Qt's: each QtConcurrent::run makes its
// task, its future's state with two wait conditions and a pool queue entry,
// freed again with the future (about 12 calls a task), and the
// synchronizer's list holds each future in a node of its own (about 11).
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cFilterBoxFunctor.h"
#include "pixcore/cFilterMaxFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cSobelFunctor.h"

#include "benchImagePath.h"
#include "benchStationFunctor.h"

#include <benchmark/benchmark.h>

namespace {

cImg bigFrame()
{
    cImg image(cImgType::UInt8, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < 3840; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return image;
}

using benchworld::StationPath;

template <typename F>
void stationAgainstFunctor(benchmark::State& state, const char* i_station)
{
    const cImg frame = bigFrame();
    StationPath chain(i_station, false);
    F functor;
    benchworld::runStationPairedWithFunctor(state, chain, frame, functor);
}

void BM_MaxFilterStation(benchmark::State& state) { stationAgainstFunctor<cFilterMaxFunctor>(state, "ipp/image/filtering/maxFilter"); }
BENCHMARK(BM_MaxFilterStation)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_SobelStation(benchmark::State& state) { stationAgainstFunctor<cSobelFunctor>(state, "ipp/image/filtering/sobel"); }
BENCHMARK(BM_SobelStation)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_BoxFilterFourTasks(benchmark::State& state)
{
    const cImg frame = bigFrame();
    cFilterBoxFunctor four, one;
    four.numThreads = 4;
    benchmark::DoNotOptimize(four(frame).getWidth());
    benchmark::DoNotOptimize(one(frame).getWidth());
    benchpeer::runWithPeer(
        state, "numThreads 1", [&] { benchmark::DoNotOptimize(four(frame).getWidth()); },
        [&] { benchmark::DoNotOptimize(one(frame).getWidth()); });
    orvtest::MallocCount count;
    benchmark::DoNotOptimize(four(frame).getWidth());
    state.counters["allocs"] = double(count.stop());
}
BENCHMARK(BM_BoxFilterFourTasks)->Unit(benchmark::kMillisecond);

} // namespace
