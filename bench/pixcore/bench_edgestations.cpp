// The Canny station on 3840 x 2160 UInt8 frames in a project (feeder,
// station, receiver on "img") against its functor called directly on the
// same frames (goal: the station costs at most 5 % more), at one strip and
// at four, and the functor on one and eight strips against cv::Canny on as
// many OpenCV threads; each row alternates the two sides and gives the
// median of the per-pair ratios (the functor rows with their quartiles
// and the machine's load). The station rows count the allocator calls of one
// warm frame on the calling thread for the station, the functor, and the kit's call alone
// (OpenCV's own scratch inside cv::Canny, which neither side can avoid).
// OpenCV and malloc.h before the allocation counter, which declares the
// allocator functions they declare again.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <malloc.h>

#include "benchCheckerFrame.h"
#include "benchPeer.h"
#include "benchStationFunctor.h"
#include "mallocCount.h"

#include "pixcore/cCannyFunctor.h"
#include "pixcore/cImg.h"

#include <ipp/ipp.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void cannyRow(benchmark::State& state, const char* i_params, unsigned i_threads)
{
    const cImg frame = benchframes::checkerFrame();
    benchworld::StationPath path("ipp/image/computerVision/canny", false, "s.img", i_params);
    cCannyFunctor functor;
    functor.low = 60.0f;
    functor.high = 180.0f;
    functor.numThreads = i_threads;
    benchworld::runStationPairedWithFunctor(state, path, frame, functor);

    const IppiSize roi{3840, 2160};
    int size = 0;
    ippiCannyBorderGetSize(roi, ippFilterSobel, ippMskSize3x3, ipp8u, &size);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    cImg edges(cImgType::UInt8, 3840, 2160, 1);
    auto kit = [&] {
        ippiCannyBorder_8u_C1R(const_cast<cImg&>(frame).getLine<unsigned char>(0), int(frame.getYPitch()), edges.getLine<unsigned char>(0),
                               int(edges.getYPitch()), roi, ippFilterSobel, ippMskSize3x3, ippBorderRepl, 0, 60.0f, 180.0f,
                               ippNormL1, buffer.data());
    };
    kit();
    orvtest::MallocCount count;
    kit();
    state.counters["kit_allocs"] = double(count.stop());
}

void BM_CannyStation(benchmark::State& state) { cannyRow(state, "{low = 60.0; high = 180.0;}", 1); }
BENCHMARK(BM_CannyStation)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CannyStationFourStrips(benchmark::State& state) { cannyRow(state, "{low = 60.0; high = 180.0; numThreads = 4;}", 4); }
BENCHMARK(BM_CannyStationFourStrips)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

// The functor on one and on eight strips against cv::Canny on as many
// OpenCV threads, same thresholds, L1 norm, 3 x 3 Sobel.
void cannyAgainstOpenCV(benchmark::State& state, unsigned i_threads)
{
    const cImg frame = benchframes::checkerFrame();
    cCannyFunctor functor;
    functor.low = 60.0f;
    functor.high = 180.0f;
    functor.numThreads = i_threads;
    const cv::Mat source(2160, 3840, CV_8UC1, const_cast<cImg&>(frame).getLine<unsigned char>(0), frame.getYPitch());
    cv::Mat edges;
    // cv::Canny allocates its derivatives (33 MB at one thread) on every
    // call. Whether glibc maps them anew, faulting every page in, or hands
    // back the heap of the call before depends on the largest block freed
    // earlier in the program, so the ratio changed with the rows run
    // before this one. Fixed thresholds keep the freed memory in the heap:
    // the peer at its best, whatever ran before.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // The kit keeps OpenCV at one thread inside the strips (the image
    // library's thread rule); the peer has its threads. Each side's count is
    // set before its sample, outside the timing.
    const int before = cv::getNumThreads();
    benchpeer::runPairedWithPeer(
        state, "cv::Canny", [&] { benchmark::DoNotOptimize(functor(frame).getWidth()); },
        [&] { cv::Canny(source, edges, 60, 180); }, [] { cv::setNumThreads(1); },
        [&] {
            // Its pool started before the sample, not inside it.
            cv::setNumThreads(int(i_threads));
            cv::parallel_for_(cv::Range(0, int(i_threads)), [](const cv::Range&) {});
        },
        // Samples of a few frames: on a shared machine a single frame on
        // eight threads waits for cores now and then.
        0.1);
    cv::setNumThreads(before);
    // Eight threads compete with whatever else runs: the machine's load
    // over the last minute, beside the ratio.
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

void BM_CannyAgainstOpenCV(benchmark::State& state) { cannyAgainstOpenCV(state, 1); }
BENCHMARK(BM_CannyAgainstOpenCV)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CannyAgainstOpenCVEightStrips(benchmark::State& state) { cannyAgainstOpenCV(state, 8); }
BENCHMARK(BM_CannyAgainstOpenCVEightStrips)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
