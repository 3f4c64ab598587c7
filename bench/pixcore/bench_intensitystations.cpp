// Equalisation, stretch and conversion on 3840 x 2160 frames against their
// OpenCV peers, one thread both sides: cv::equalizeHist, cv::normalize with
// NORM_MINMAX, and convertTo with a scale for UInt16 to UInt8. Then a frame
// through "img/converter" in a project (feeder, station, receiver) against
// the converter called directly (goal: the station costs at most 5 % more),
// with the allocations of one warm frame (goal 0) on the calling thread.
// Each row prints the peer's time and the ratio peer / ours (above 1: we
// are faster); the stretch rows time both in alternating pairs and print
// the median ratio.
#include "benchPeer.h"

#include "pixcore/cEqualizeHistFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgConvertFunctor.h"
#include "pixcore/cStretchFunctor.h"

#include "basecore/cRange.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// After OpenCV, whose headers declare the allocator functions it replaces.
#include "mallocCount.h"

namespace {

const int kW = 3840, kH = 2160;

// A frame with values from lo to hi and the OpenCV view of it.
template <typename T>
cImg frame(cImgType::ImageTypes i_type, unsigned i_lo, unsigned i_hi)
{
    cImg image(i_type, kW, kH, 1);
    const unsigned span = i_hi - i_lo + 1;
    for (unsigned y = 0; y < unsigned(kH); ++y) {
        T* row = image.getLine<T>(y);
        for (unsigned x = 0; x < unsigned(kW); ++x)
            row[x] = T(i_lo + (x * 7 + y * 13 + (x >> 3) * (y >> 4)) % span);
    }
    return image;
}

cv::Mat viewOf(const cImg& i_image, int i_depth)
{
    return cv::Mat(int(i_image.getHeight()), int(i_image.getWidth()), i_depth,
                   const_cast<unsigned char*>(i_image.getConstPixel<unsigned char>(0, 0)), i_image.getYPitch());
}

void BM_EqualizeHist8u(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cImg in = frame<unsigned char>(cImgType::UInt8, 40, 200);
    const cv::Mat src = viewOf(in, CV_8UC1);
    cv::Mat peer;
    cipp::cEqualizeHistFunctor f;
    benchpeer::runWithPeer(
        state, "cv::equalizeHist", [&] { benchmark::DoNotOptimize(f(in).getWidth()); },
        [&] { cv::equalizeHist(src, peer); });
}
BENCHMARK(BM_EqualizeHist8u)->Unit(benchmark::kMillisecond);

template <typename T>
void stretchAgainstNormalize(benchmark::State& state, cImgType::ImageTypes i_type, int i_depth, unsigned i_lo, unsigned i_hi,
                             double i_top)
{
    cv::setNumThreads(1);
    const cImg in = frame<T>(i_type, i_lo, i_hi);
    const cv::Mat src = viewOf(in, i_depth);
    cv::Mat peer;
    const cStretchFunctor f;
    benchpeer::runAlternating(
        state, "cv::normalize NORM_MINMAX", [&] { benchmark::DoNotOptimize(f(in).getWidth()); },
        [&] { cv::normalize(src, peer, 0, i_top, cv::NORM_MINMAX); });
}

void BM_Stretch8u(benchmark::State& state) { stretchAgainstNormalize<unsigned char>(state, cImgType::UInt8, CV_8UC1, 50, 150, 255); }
BENCHMARK(BM_Stretch8u)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Stretch16u(benchmark::State& state)
{
    stretchAgainstNormalize<unsigned short>(state, cImgType::UInt16, CV_16UC1, 100, 4000, 65535);
}
BENCHMARK(BM_Stretch16u)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 12-bit camera frame onto bytes.
void BM_Convert16uTo8u(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cImg in = frame<unsigned short>(cImgType::UInt16, 0, 4095);
    const cv::Mat src = viewOf(in, CV_16UC1);
    cv::Mat peer;
    cImgConvertFunctor f;
    f.inputRange = cRange<double>(0, 4095);
    benchpeer::runAlternating(
        state, "convertTo with scale", [&] { benchmark::DoNotOptimize(f(in).getWidth()); },
        [&] { src.convertTo(peer, CV_8U, 255.0 / 4095.0); });
}
BENCHMARK(BM_Convert16uTo8u)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConverterStation(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cImg in = frame<unsigned short>(cImgType::UInt16, 0, 4095);
    // Both with the default ranges: the source type's range onto bytes.
    benchworld::StationPath chain("img/converter", false);
    cImgConvertFunctor f;
    chain.once(in); // warm pools and the cached target type
    benchmark::DoNotOptimize(f(in).getWidth());
    benchpeer::runWithPeer(
        state, "the functor called directly", [&] { chain.once(in); }, [&] { benchmark::DoNotOptimize(f(in).getWidth()); });
    orvtest::MallocCount count;
    chain.once(in);
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(f(in).getWidth());
    state.counters["functor_allocs"] = double(direct.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_ConverterStation)->Unit(benchmark::kMillisecond);

} // namespace
