// The strip-parallel colour stations on 3840 x 2160 RGB24 frames:
// - "ipp/image/colorConversion/RGBToHSV" and ".../RGBToCMYK" with
//   "numThreads" 2, 4 and the ideal count against the same station at 1
//   (ratio = speed-up), and HSV at the ideal count against cv::cvtColor with
//   OpenCV at as many threads (put back to 1 afterwards);
// - the HSV station against its functor called directly (goal: at most 5 %
//   more per frame) and the allocator calls of one warm frame;
// - oversubscription: 1, 2 and P HSV stations in parallel on the workers of
//   threading mode -1, each fed by a thread of its own, with "numThreads" 0
//   against the same graphs at 1: aggregate frames per second (goal: ratio
//   >= 0.95) and the process's thread count during the run against the
//   workers plus the pool's maximum plus the threads there before;
// - the packed 4:2:2 split and pack stations against their functors.
#include "benchPeer.h"

#include "pixcore/cConvertRGBToHSVFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cYUV422PixelToPlanarFunctor.h"
#include "pixcore/cYUV422PlanarToPixelFunctor.h"

#include "benchImagePath.h"
#include "benchStationFunctor.h"
#include "cvtColorPeer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchworld::StationPath;

const char* const kHSV = "ipp/image/colorConversion/RGBToHSV";
const char* const kCMYK = "ipp/image/colorConversion/RGBToCMYK";

// Bytes in a fixed pattern.
cImg patterned(cImgType::ImageTypes i_type, unsigned i_width, unsigned i_height, unsigned i_channels)
{
    cImg made(i_type, i_width, i_height, i_channels);
    for (unsigned y = 0; y < i_height; ++y) {
        unsigned char* row = made.getLine<unsigned char>(y);
        for (unsigned x = 0; x < i_width * i_channels; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return made;
}

const cImg& bigFrame()
{
    static const cImg image = patterned(cImgType::RGB24, 3840, 2160, 3);
    return image;
}

// 0 stands for the ideal thread count, as the parameter takes it.
int threadsOf(int i_arg) { return i_arg == 0 ? QThread::idealThreadCount() : i_arg; }

std::string paramsFor(int i_numThreads) { return "{numThreads = " + std::to_string(i_numThreads) + ";}"; }

// The station at range(0) threads against the same station at 1.
void stationAgainstOneThread(benchmark::State& state, const char* i_path)
{
    const int threads = threadsOf(int(state.range(0)));
    const cImg& frame = bigFrame();
    StationPath parallel(i_path, false, "s.img", paramsFor(threads).c_str());
    StationPath single(i_path, false, "s.img", paramsFor(1).c_str());
    parallel.once(frame);
    single.once(frame);
    benchpeer::runWithPeer(
        state, "numThreads 1", [&] { parallel.once(frame); }, [&] { single.once(frame); });
    state.counters["numThreads"] = threads;
    if (parallel.sink->received == 0 || single.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

void BM_HSVStationThreads(benchmark::State& state) { stationAgainstOneThread(state, kHSV); }
BENCHMARK(BM_HSVStationThreads)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CMYKStationThreads(benchmark::State& state) { stationAgainstOneThread(state, kCMYK); }
BENCHMARK(BM_CMYKStationThreads)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV's full-byte hue is the kit's HSV.
void BM_HSVStationAgainstCvtColor(benchmark::State& state)
{
    const int ideal = QThread::idealThreadCount();
    const cImg& frame = bigFrame();
    StationPath path(kHSV, false, "s.img", paramsFor(ideal).c_str());
    const unsigned char* rgb = frame.getConstPixelPrivate(0, 0);
    const int step = int(frame.getYPitch());
    path.once(frame);
    cvpeer::setThreads(ideal);
    cvpeer::rgbToHsvFull(rgb, step, 3840, 2160);
    benchpeer::runWithPeer(
        state, "cv::cvtColor at the ideal thread count", [&] { path.once(frame); },
        [&] { cvpeer::rgbToHsvFull(rgb, step, 3840, 2160); });
    cvpeer::setThreads(1);
    state.counters["numThreads"] = ideal;
}
BENCHMARK(BM_HSVStationAgainstCvtColor)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) threads, station and functor in turns; the allocations of one
// warm frame of each side.
void BM_HSVStationAgainstFunctor(benchmark::State& state)
{
    const int threads = threadsOf(int(state.range(0)));
    StationPath path(kHSV, false, "s.img", paramsFor(threads).c_str());
    cConvertRGBToHSVFunctor functor;
    functor.numThreads = threads;
    benchworld::runStationPairedWithFunctor(state, path, bigFrame(), functor);
    state.counters["numThreads"] = threads;
}
BENCHMARK(BM_HSVStationAgainstFunctor)->Arg(1)->Arg(0)->Iterations(41)->Unit(benchmark::kMillisecond)->UseManualTime();

// The packed 4:2:2 stations on a 3840 x 2160 frame (an 8-bit image of twice
// the height): the split into planes and the packing of those planes, each
// through feeders and sinks of its own, in turns with its functor.
struct Yuv422Chain
{
    Yuv422Chain(const char* i_path, const QStringList& i_inputs, const QStringList& i_outputs)
    {
        benchworld::registerPathStations();
        if (!world.project->addStation(QString::fromLatin1(i_path), QStringLiteral("s"), &params)) {
            std::fprintf(stderr, "no station %s\n", i_path);
            std::abort();
        }
        for (const QString& in : i_inputs) {
            const QByteArray feeder = "f" + in.toLatin1();
            feeders.push_back(static_cast<benchworld::ImageFeeder*>(world.add("bench/feeder", feeder.constData())));
            world.join((feeder + ".o1").constData(), ("s." + in.toLatin1()).constData());
        }
        for (const QString& out : i_outputs) {
            const QByteArray sink = "r" + out.toLatin1();
            sinks.push_back(static_cast<benchworld::ImageSink*>(world.add("bench/sink", sink.constData())));
            world.join(("s." + out.toLatin1()).constData(), (sink + ".img").constData());
        }
        world.noHistory();
    }
    void once(const std::vector<cImg>& i_inputs)
    {
        const cBufferStamp stamp(++stampValue, 0);
        for (std::size_t i = 0; i < feeders.size(); ++i) {
            feeders[i]->o1.send(i_inputs[i], stamp);
            feeders[i]->o1.sendFinish(stamp);
        }
        flowcoreInternal::runPendingExecutions(*world.project);
    }

    cMapObj params;
    benchworld::World world;
    std::vector<benchworld::ImageFeeder*> feeders;
    std::vector<benchworld::ImageSink*> sinks;
    qint64 stampValue = 0;
};

const cImg& packedFrame()
{
    static const cImg image = patterned(cImgType::UInt8, 3840, 4320, 1);
    return image;
}

void BM_YUV422SplitStationAgainstFunctor(benchmark::State& state)
{
    Yuv422Chain chain("ipp/image/colorConversion/YUV422PixelToPlanar", {QStringLiteral("img")},
                      {QStringLiteral("Y"), QStringLiteral("U"), QStringLiteral("V")});
    const std::vector<cImg> inputs{packedFrame()};
    cYUV422PixelToPlanarFunctor functor;
    benchpeer::runPairedWithPeer(
        state, "the functor called directly", [&] { chain.once(inputs); },
        [&] {
            cImg y, u, v;
            functor(inputs[0], y, u, v);
            benchmark::DoNotOptimize(v.getWidth());
        });
    if (chain.sinks[2]->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_YUV422SplitStationAgainstFunctor)->Iterations(41)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_YUV422PackStationAgainstFunctor(benchmark::State& state)
{
    Yuv422Chain chain("ipp/image/colorConversion/YUV422PlanarToPixel",
                      {QStringLiteral("Y"), QStringLiteral("U"), QStringLiteral("V")}, {QStringLiteral("YUV422")});
    std::vector<cImg> planes(3);
    cYUV422PixelToPlanarFunctor()(packedFrame(), planes[0], planes[1], planes[2]);
    cYUV422PlanarToPixelFunctor functor;
    benchpeer::runPairedWithPeer(
        state, "the functor called directly", [&] { chain.once(planes); },
        [&] { benchmark::DoNotOptimize(functor(planes[0], planes[1], planes[2]).getWidth()); });
    if (chain.sinks[0]->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_YUV422PackStationAgainstFunctor)->Iterations(41)->Unit(benchmark::kMillisecond)->UseManualTime();

int processThreads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// k chains feeder -> HSV station -> sink in one project on the workers of
// threading mode -1, each fed by a thread of its own.
struct ParallelRun
{
    double framesPerSecond = 0;
    int peakThreads = 0;
    int workers = 0;
};

ParallelRun runInParallel(int i_stations, int i_numThreads, int i_frames)
{
    benchworld::World world;
    std::vector<benchworld::ImageFeeder*> feeders;
    std::vector<benchworld::ImageSink*> sinks;
    cMapObj params;
    params.readString(QString::fromStdString(paramsFor(i_numThreads)));
    for (int i = 0; i < i_stations; ++i) {
        const std::string n = std::to_string(i);
        feeders.push_back(static_cast<benchworld::ImageFeeder*>(world.add("bench/feeder", ("f" + n).c_str())));
        world.project->addStation(QString::fromLatin1(kHSV), QString::fromStdString("s" + n), &params);
        sinks.push_back(static_cast<benchworld::ImageSink*>(world.add("bench/sink", ("r" + n).c_str())));
        world.join(("f" + n + ".o1").c_str(), ("s" + n + ".img").c_str());
        world.join(("s" + n + ".img").c_str(), ("r" + n + ".img").c_str());
    }
    world.noHistory();
    ParallelRun run;
    run.workers = flowcoreInternal::startWorkers(*world.project, -1);
    const cImg& frame = bigFrame();
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> feeding;
    for (benchworld::ImageFeeder* feeder : feeders)
        feeding.emplace_back([feeder, &frame, i_frames] {
            for (int k = 1; k <= i_frames; ++k) {
                const cBufferStamp stamp(k, 0);
                feeder->o1.send(frame, stamp);
                feeder->o1.sendFinish(stamp);
            }
        });
    run.peakThreads = processThreads();
    for (benchworld::ImageSink* sink : sinks)
        while (sink->received.load() < i_frames) {
            run.peakThreads = std::max(run.peakThreads, processThreads());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread& t : feeding)
        t.join();
    flowcoreInternal::stopWorkers(*world.project);
    // The feeding threads are the benchmark's, not the graph's.
    run.peakThreads -= i_stations;
    run.framesPerSecond = double(i_stations) * i_frames / seconds;
    return run;
}

// range(0) stations (0: the ideal thread count P).
void BM_HSVStationsInParallel(benchmark::State& state)
{
    const int stations = threadsOf(int(state.range(0)));
    const int frames = 24;
    // The pool has started its threads once, as a long-running program has.
    runInParallel(1, 0, 2);
    const int before = processThreads();
    ParallelRun strips, single;
    for (auto _ : state) {
        strips = runInParallel(stations, 0, frames);
        single = runInParallel(stations, 1, frames);
    }
    const int bound = strips.workers + QThreadPool::globalInstance()->maxThreadCount() + before;
    state.counters["stations"] = stations;
    state.counters["fps_numThreads0"] = strips.framesPerSecond;
    state.counters["fps_numThreads1"] = single.framesPerSecond;
    state.counters["ratio"] = strips.framesPerSecond / single.framesPerSecond;
    state.counters["threads_before"] = before;
    state.counters["threads_peak"] = std::max(strips.peakThreads, single.peakThreads);
    state.counters["threads_bound"] = bound;
    if (std::max(strips.peakThreads, single.peakThreads) > bound)
        state.SkipWithError("more threads than the workers, the pool and those there before");
}
BENCHMARK(BM_HSVStationsInParallel)->Arg(1)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
