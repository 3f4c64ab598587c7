// The data-exchange stations on 3840 x 2160 frames: "border" and "copy" in a
// project (feeder, station, receiver) against their functors called
// directly on the same frame (goal: the station costs at most 5 % more),
// and "img/union" against two copyTo on a setTo canvas, in turns on the
// same frames (the ratio is the median over the rounds). Each row also
// counts the allocations of one warm frame (goal 0) on the calling thread.
#include "benchPeer.h"

#include "pixcore/cBorderFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgCopyFunctor.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

// Last: it replaces the allocator entry points that the headers above declare.
#include "mallocCount.h"

namespace {

cImg bigFrame(cImgType::ImageTypes i_type = cImgType::UInt8)
{
    cImg image(i_type, 3840, 2160, 1);
    const std::size_t row = std::size_t(3840) * image.getXPitch();
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* line = image.getLine<unsigned char>(y);
        for (std::size_t x = 0; x < row; ++x)
            line[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return image;
}

using benchworld::StationPath;

template <typename F>
void stationAgainstFunctor(benchmark::State& state, const char* i_path, const char* i_params, const F& i_functor)
{
    const cImg frame = bigFrame(cImgType::RGB24);
    StationPath chain(i_path, false, "s.img", i_params);
    chain.once(frame); // warm pools
    benchmark::DoNotOptimize(i_functor(frame).getWidth());
    benchpeer::runAgainst(
        state, "vs the functor called directly", [&] { chain.once(frame); },
        [&] { benchmark::DoNotOptimize(i_functor(frame).getWidth()); });
    orvtest::MallocCount count;
    chain.once(frame);
    state.counters["station_allocs"] = double(count.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

void BM_BorderStation(benchmark::State& state)
{
    cBorderFunctor f;
    f.left = f.top = f.right = f.bottom = 8;
    f.borderMode = QStringLiteral("ReplicateBorder");
    stationAgainstFunctor(state, "ipp/image/dataExchange/border",
                          "{left = 8; top = 8; right = 8; bottom = 8; borderMode = \"ReplicateBorder\";}", f);
}
BENCHMARK(BM_BorderStation)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyStation(benchmark::State& state)
{
    cImgCopyFunctor f;
    f.roi = cRect<int>(100, 100, 3000, 2000);
    stationAgainstFunctor(state, "ipp/image/dataExchange/copy", "{roi = \"100, 100, 3000, 2000\";}", f);
}
BENCHMARK(BM_CopyStation)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnionStation(benchmark::State& state)
{
    const cImg first = bigFrame(), second = bigFrame();
    StationPath chain("img/union", true);
    chain.once(first, second);
    const cv::Mat a(2160, 3840, CV_8UC1, const_cast<unsigned char*>(first.getConstPixelPrivate(0, 0)), first.getYPitch());
    const cv::Mat b(2160, 3840, CV_8UC1, const_cast<unsigned char*>(second.getConstPixelPrivate(0, 0)), second.getYPitch());
    cv::setNumThreads(1);
    benchpeer::runAgainst(state, "vs two copyTo on a setTo canvas", [&] { chain.once(first, second); },
                           [&] {
                               cv::Mat canvas(2160, 7680, CV_8UC1);
                               canvas.setTo(0);
                               a.copyTo(canvas(cv::Rect(0, 0, 3840, 2160)));
                               b.copyTo(canvas(cv::Rect(3840, 0, 3840, 2160)));
                               benchmark::DoNotOptimize(canvas.data);
                           });
    orvtest::MallocCount count;
    chain.once(first, second);
    state.counters["station_allocs"] = double(count.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_UnionStation)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
