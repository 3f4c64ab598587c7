// The arithmetic stations on 3840 x 2160 frames against their functors
// called directly on the same images: "subtractConstant" (one image) and
// "add" (two images), each frame sent, executed from the project's queue
// and received. Also what a warm frame allocates, and whether
// "addConstant", as the only holder of its input, copies pixels.
#include "pixcore/cAddImagesFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cSubtractConstantFromImageFunctor.h"

#include "benchImagePath.h"
#include "mallocCount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using benchworld::StationPath;
using Clock = std::chrono::steady_clock;

// Values climb from i_value to i_value + 6 and repeat along the row, so frameOf(3.0f) holds 3 to
// 9, and pixel 8 is 3 + 8 % 7 = 4.
cImg frameOf(float i_value)
{
    cImg image(cImgType::Float32, 3840, 2160, 1);
    for (unsigned y = 0; y < image.getHeight(); ++y) {
        float* row = image.getLine<float>(y);
        for (unsigned x = 0; x < image.getWidth(); ++x)
            row[x] = i_value + float(x % 7);
    }
    return image;
}

// Station and functor times in microseconds, keyed by name. stationAgainstFunctor fills the map
// and main reads it after the run. When the library calls a benchmark function again with another
// iteration count, the later figures replace the earlier ones.
std::map<std::string, std::pair<double, double>>& results()
{
    static std::map<std::string, std::pair<double, double>> figures;
    return figures;
}

// Times the station inside the state loop and the functor in a plain loop of the same length, then
// counts allocations in separate rounds so that counting stays out of both times. Direct must
// accept two images even if it uses only one.
template <typename Direct>
void stationAgainstFunctor(benchmark::State& state, const char* i_name, StationPath& path, Direct direct)
{
    const cImg first = frameOf(3.0f), second = frameOf(5.0f);
    // Three untimed rounds on both sides keep first-call costs out of the figures.
    for (int i = 0; i < 3; ++i) {
        path.once(first, second);
        benchmark::DoNotOptimize(direct(first, second));
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        path.once(first, second);
    const double iterations = double(state.iterations());
    const double ours = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations;
    // The state loop has ended, so the library's timer has stopped and the functor's time does not
    // enter the reported one.
    const Clock::time_point peerStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        cImg result = direct(first, second);
        benchmark::DoNotOptimize(result);
    }
    const double peer = std::chrono::duration<double, std::micro>(Clock::now() - peerStart).count() / iterations;
    long allocations = 0;
    for (int i = 0; i < 10; ++i) {
        orvtest::MallocCount count;
        path.once(first, second);
        allocations += count.stop();
    }
    long directAllocations = 0;
    for (int i = 0; i < 10; ++i) {
        orvtest::MallocCount count;
        // The result is still alive when the count stops, so its release falls outside the count.
        cImg result = direct(first, second);
        benchmark::DoNotOptimize(result);
        directAllocations += count.stop();
    }
    state.counters["functor_allocations_per_frame"] = double(directAllocations) / 10.0;
    // Without a delivered frame the times mean nothing. Returning here also keeps them out of
    // results().
    if (path.sink->received == 0) {
        state.SkipWithError("nothing arrived");
        return;
    }
    state.SetLabel("vs the functor called directly");
    state.counters["station_us"] = ours;
    state.counters["functor_us"] = peer;
    // A fraction, not a percentage: 1050 us against 1000 us gives 0.05, which main prints as 5.0
    // %.
    state.counters["overhead"] = ours / peer - 1.0;
    state.counters["allocations_per_frame"] = double(allocations) / 10.0;
    results()[i_name] = std::make_pair(ours, peer);
}

void BM_SubtractConstantStation(benchmark::State& state)
{
    StationPath path("ipp/image/arithmetic/subtractConstant", false, "s.img");
    cSubtractConstantFromImageFunctor functor;
    // The direct side also copies the input's attributes, so that step is part of the functor's
    // time and allocations. The second image is ignored.
    stationAgainstFunctor(state, "subtractConstant", path, [&functor](const cImg& a, const cImg&) {
        cImg result = functor(a);
        result.copyImgAttr(a);
        return result;
    });
}
BENCHMARK(BM_SubtractConstantStation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddStation(benchmark::State& state)
{
    StationPath path("ipp/image/arithmetic/add", true, nullptr);
    const cAddImagesFunctor functor;
    stationAgainstFunctor(state, "add", path, [&functor](const cImg& a, const cImg& b) { return functor(a, b); });
}
BENCHMARK(BM_AddStation)->Unit(benchmark::kMillisecond)->UseRealTime();

// addConstant as the only holder of its input: the frame it sends is the
// frame it got, pixels and all.
void BM_AddConstantAsSoleHolder(benchmark::State& state)
{
    StationPath path("ipp/image/arithmetic/addConstant", false, "s.img");
    long copies = 0, frames = 0;
    for (auto _ : state) {
        // Kept only as an address to compare after the image has left its scope; it is not read
        // through.
        const unsigned char* pixels = nullptr;
        {
            // The scope ends before the executions run. If this image were still alive then, it
            // would be a second holder of the pixels and the case would no longer be the one
            // measured.
            cImg image(cImgType::Float32, 3840, 2160, 1);
            pixels = image.getConstPixel<unsigned char>(0, 0);
            const cBufferStamp stamp(++path.stampValue, 0);
            path.feeder->o1.send(image, stamp);
            path.feeder->o1.sendFinish(stamp);
        }
        flowcoreInternal::runPendingExecutions(*path.world.project);
        // Adds 1 when the address seen by the sink differs from the one sent, so the counter is 0
        // if each frame kept its buffer and 1 if none did.
        copies += path.sink->last != pixels;
        ++frames;
    }
    state.counters["pixel_copies_per_frame"] = double(copies) / double(frames);
}
BENCHMARK(BM_AddConstantAsSoleHolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Initialize removes the flags it knows from argv, so what remains for the next check is
    // unrecognised and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Only comparisons that ran and delivered frames have an entry, so a filtered run prints fewer
    // lines. The map's order puts "add" before "subtractConstant".
    for (const auto& entry : results())
        std::printf("%s: station %.0f us per frame, functor %.0f us, overhead %.1f %%\n", entry.first.c_str(),
                    entry.second.first, entry.second.second, 100.0 * (entry.second.first / entry.second.second - 1.0));
    benchmark::Shutdown();
    return 0;
}
