// Three mask stations on 3840 x 2160 UInt8 frames, each frame's whole way
// through the data flow (feeder, station, receiver; executions run from the
// project's queue on this thread) against its functor called directly on
// the same images: "ipp/image/logical/and",
// "ipp/image/thresholdCompare/compareConstant" and
// "img/threshold/hysteresisThreshold". Also counted: the operator new calls
// per frame once the pools are warm.
#include "pixcore/cAndImagesFunctor.h"
#include "pixcore/cCompareConstantFunctor.h"
#include "pixcore/cHystThresholdFunctor.h"
#include "pixcore/cImg.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace {
// Counts allocations by replacing the global operator new, then times a station's flow and its
// bare functor on the same images. stationAgainstFunctor warms both, reads the clock and this
// counter around each of the two loops and stores per-frame figures in results(), from which main
// prints a table. The three benchmarks differ in the station path, its parameters and the functor.
// The counter is initialised at compile time, so it is ready for allocations made while other
// statics are being constructed.
std::atomic<long> g_news{0};
}

void* operator new(std::size_t i_size)
{
    // Relaxed order is enough, as just the total matters. Allocations of all threads are counted,
    // and so is the default new[], which calls this operator; direct malloc calls and over-aligned
    // new are not.
    g_news.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(i_size ? i_size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc and so must go back through free; both forms of
// delete are replaced to match.
void operator delete(void* i_p) noexcept { std::free(i_p); }
void operator delete(void* i_p, std::size_t) noexcept { std::free(i_p); }

namespace {

using Clock = std::chrono::steady_clock;
const unsigned kW = 3840, kH = 2160;

using benchworld::StationPath;

cImg frame(unsigned i_seed)
{
    cImg image(cImgType::UInt8, kW, kH, 1);
    for (unsigned y = 0; y < kH; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        // As 7 is odd, any 256 neighbouring pixels of a row hold every byte value once, so
        // thresholds such as 100 split the frame. The seed shifts the pattern: the first pixel is
        // 31 for seed 1 and 62 for seed 2.
        for (unsigned x = 0; x < kW; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13 + i_seed * 31) % 256);
    }
    return image;
}

struct Figures
{
    double stationMs, functorMs, newsPerFrame, functorNews;
};

std::map<std::string, Figures>& results()
{
    static std::map<std::string, Figures> r;
    return r;
}

void stationAgainstFunctor(benchmark::State& state, const char* i_path, const char* i_params, bool i_twoInputs,
                           const std::function<cImg(const cImg&, const cImg&)>& i_functor)
{
    const cImg a = frame(1), b = frame(2);
    StationPath flow(i_path, i_twoInputs, "s.img", i_params);
    // The counter is read after these rounds, so allocations that merely fill the pools stay out
    // of the per-frame figure.
    for (int i = 0; i < 10; ++i) {
        flow.once(a, b);
        benchmark::DoNotOptimize(i_functor(a, b));
    }
    const long newsBefore = g_news.load();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        flow.once(a, b);
    const double n = double(state.iterations());
    const double station = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / n;
    const double news = double(g_news.load() - newsBefore) / n;
    const long functorNewsBefore = g_news.load();
    const Clock::time_point peerStart = Clock::now();
    // Repeats the count of the timed loop, so that n divides both sides. For one-input stations
    // the lambda ignores b.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        benchmark::DoNotOptimize(i_functor(a, b));
    const double functor = std::chrono::duration<double, std::milli>(Clock::now() - peerStart).count() / n;
    const double functorNews = double(g_news.load() - functorNewsBefore) / n;
    if (flow.sink->received == 0) {
        state.SkipWithError("nothing arrived");
        return;
    }
    state.SetLabel("vs the functor called directly");
    state.counters["functor_ms"] = functor;
    // A fraction: 5.25 ms against 5.00 ms gives 0.05, which main prints as 5.0%.
    state.counters["overhead"] = station / functor - 1.0;
    state.counters["news_per_frame"] = news;
    state.counters["functor_news"] = functorNews;
    results()[i_path] = {station, functor, news, functorNews};
}

void BM_AndStation(benchmark::State& state)
{
    const cAndImagesFunctor f;
    stationAgainstFunctor(state, "ipp/image/logical/and", "{}", true, [&f](const cImg& a, const cImg& b) { return f(a, b); });
}
BENCHMARK(BM_AndStation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareConstantStation(benchmark::State& state)
{
    cCompareConstantFunctor f;
    f.constant = 100;
    f.compareMode = QStringLiteral("cmpGreater");
    // The parameter text has to say the same as the functor's fields set above, or the two sides
    // would do different work and the overhead would mean nothing.
    stationAgainstFunctor(state, "ipp/image/thresholdCompare/compareConstant",
                          "{constant = 100.0; compareMode = \"cmpGreater\";}", false,
                          [&f](const cImg& a, const cImg&) { return f(a); });
}
BENCHMARK(BM_CompareConstantStation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HysteresisStation(benchmark::State& state)
{
    cHystThresholdFunctor f;
    f.lower = 100;
    f.upper = 200;
    f.hysteresis = 20;
    stationAgainstFunctor(state, "img/threshold/hysteresisThreshold", "{lower = 100.0; upper = 200.0; hysteresis = 20.0;}",
                          false, [&f](const cImg& a, const cImg&) { return f(a); });
}
// Wall time, to agree with the steady_clock figures taken inside stationAgainstFunctor.
BENCHMARK(BM_HysteresisStation)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-46s %11s %11s %9s %10s %12s\n", "station", "station ms", "functor ms", "overhead", "news/frame",
                "functor news");
    // Rows are ordered by station path. A run in which nothing arrived returns before it stores
    // its figures.
    for (const auto& entry : results())
        std::printf("%-46s %11.3f %11.3f %8.1f%% %10.2f %12.2f\n", entry.first.c_str(), entry.second.stationMs,
                    entry.second.functorMs, 100.0 * (entry.second.stationMs / entry.second.functorMs - 1.0),
                    entry.second.newsPerFrame, entry.second.functorNews);
    benchmark::Shutdown();
    return 0;
}
