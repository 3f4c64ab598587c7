// False colour and demosaicing on 3840 x 2160 frames. The colour map
// functor with "numThreads" 1 against cv::applyColorMap with a user palette
// on one OpenCV thread, and with the ideal thread count against it on as
// many; the adaptive demosaicing functor likewise against OpenCV's VNG
// demosaicing. Then a frame through "ipp/image/intensityTransform/colormap"
// in a project (feeder, station, receiver) against the functor called
// directly (goal: at most 5 % more), with the allocations of one warm frame
// on the calling thread (goal 0). The demosaicing rows time both sides in
// alternating pairs and print the median ratio.
#include "benchPeer.h"

#include "pixcore/cColormapFunctor.h"
#include "pixcore/cDemosaicAHDFunctor.h"
#include "pixcore/cImg.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QThread>

// Last: it replaces the allocator entry points that the headers above declare.
#include "mallocCount.h"

namespace {

const unsigned kW = 3840, kH = 2160;

cImg bigFrame()
{
    cImg image(cImgType::UInt8, kW, kH, 1);
    for (unsigned y = 0; y < kH; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < kW; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13 + (x * y) % 17) % 256);
    }
    return image;
}

const cImg& frame()
{
    static const cImg f = bigFrame();
    return f;
}

// The frame's pixels for OpenCV, without a copy.
cv::Mat matOf(const cImg& i_image)
{
    return cv::Mat(int(i_image.getHeight()), int(i_image.getWidth()), CV_8UC1,
                   const_cast<unsigned char*>(i_image.getConstPixel<unsigned char>(0, 0)), i_image.getYPitch());
}

// The functor's own palette as OpenCV's user colour map (BGR entries).
cv::Mat paletteOf(cColormapFunctor& io_f)
{
    const cImg ramp = [] {
        cImg r(cImgType::UInt8, 256, 1, 1);
        for (int i = 0; i < 256; ++i)
            r.getLine<unsigned char>(0)[i] = static_cast<unsigned char>(i);
        return r;
    }();
    const cImg rgb = io_f(ramp, 0);
    cv::Mat palette(256, 1, CV_8UC3);
    for (int i = 0; i < 256; ++i) {
        const unsigned char* p = rgb.getConstPixel<unsigned char>(unsigned(i), 0);
        palette.at<cv::Vec3b>(i) = cv::Vec3b(p[2], p[1], p[0]);
    }
    return palette;
}

void colourMapAgainstOpenCv(benchmark::State& state, int i_numThreads)
{
    cColormapFunctor f;
    f.colormap = QStringLiteral("ColormapJet");
    f.numThreads = i_numThreads;
    const cv::Mat palette = paletteOf(f);
    const cv::Mat src = matOf(frame());
    cv::Mat peer;
    cv::setNumThreads(i_numThreads == 1 ? 1 : QThread::idealThreadCount());
    benchpeer::runWithPeer(
        state, "cv::applyColorMap, user palette", [&] { benchmark::DoNotOptimize(f(frame(), 0).getWidth()); },
        [&] { cv::applyColorMap(src, peer, palette); });
    cv::setNumThreads(1);
}

void BM_ColormapOneThread(benchmark::State& state) { colourMapAgainstOpenCv(state, 1); }
BENCHMARK(BM_ColormapOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColormapIdealThreads(benchmark::State& state) { colourMapAgainstOpenCv(state, -1); }
BENCHMARK(BM_ColormapIdealThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void demosaicAgainstVng(benchmark::State& state, unsigned i_numThreads)
{
    cDemosaicAHDFunctor f;
    f.numThreads = i_numThreads;
    const cv::Mat src = matOf(frame());
    cv::Mat peer;
    cv::setNumThreads(i_numThreads == 1 ? 1 : QThread::idealThreadCount());
    benchpeer::runAlternating(
        state, "cv::cvtColor BayerRG2RGB_VNG", [&] { benchmark::DoNotOptimize(f(frame()).getWidth()); },
        [&] { cv::cvtColor(src, peer, cv::COLOR_BayerRG2RGB_VNG); });
    cv::setNumThreads(1);
}

void BM_DemosaicAHDOneThread(benchmark::State& state) { demosaicAgainstVng(state, 1); }
BENCHMARK(BM_DemosaicAHDOneThread)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemosaicAHDIdealThreads(benchmark::State& state) { demosaicAgainstVng(state, 0); }
BENCHMARK(BM_DemosaicAHDIdealThreads)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColormapStation(benchmark::State& state)
{
    benchworld::StationPath chain("ipp/image/intensityTransform/colormap", false, "s.img", "{numThreads = 1;}");
    cColormapFunctor functor;
    functor.numThreads = 1;
    chain.once(frame()); // warm pools and the palette
    benchmark::DoNotOptimize(functor(frame(), 0).getWidth());
    benchpeer::runWithPeer(
        state, "the functor called directly", [&] { chain.once(frame()); },
        [&] { benchmark::DoNotOptimize(functor(frame(), 0).getWidth()); });
    orvtest::MallocCount count;
    chain.once(frame());
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(functor(frame(), 0).getWidth());
    state.counters["functor_allocs"] = double(direct.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_ColormapStation)->Unit(benchmark::kMillisecond);

} // namespace
