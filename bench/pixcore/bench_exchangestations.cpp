// The data-exchange stations on 3840 x 2160 frames: "border" and "copy" in a
// project (feeder, station, receiver) against their functors called
// directly on the same frame (goal: the station costs at most 5 % more; copy
// also on a 1920 x 1080 frame, whose region and source fit the cache),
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

cImg bigFrame(cImgType::ImageTypes i_type = cImgType::UInt8, unsigned i_width = 3840, unsigned i_height = 2160)
{
    cImg image(i_type, i_width, i_height, 1);
    const std::size_t row = std::size_t(i_width) * image.getXPitch();
    for (unsigned y = 0; y < i_height; ++y) {
        unsigned char* line = image.getLine<unsigned char>(y);
        for (std::size_t x = 0; x < row; ++x)
            line[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return image;
}

using benchworld::StationPath;

// How a row differs from the plain one.
struct RowSetUp
{
    cImg frame;               // invalid: the 4K RGB24 frame
    double sampleSeconds = 0; // 0: one run of each side per round
};

template <typename F>
void stationAgainstFunctor(benchmark::State& state, const char* i_path, const char* i_params, const F& i_functor,
                           const RowSetUp& i_row = RowSetUp())
{
    const cImg frame = i_row.frame.isValid() ? i_row.frame : bigFrame(cImgType::RGB24);
    StationPath chain(i_path, false, "s.img", i_params);
    // Both sides must do the same work: the station's result is the functor's.
    QSize sent;
    benchworld::ImageSink& sink = *chain.sink;
    sink.in.setBufferListCallback([&](const QList<cBufferT<cImg>*>& i_buffers) {
        for (cBufferT<cImg>* buffer : i_buffers) {
            sent = buffer->getValue().getSize();
            ++sink.received;
            buffer->releaseAndUnrefBufferAtPort();
        }
    });
    chain.once(frame); // warm pools
    if (sent != i_functor(frame).getSize()) {
        state.SkipWithError("the station's result differs in size from the functor's");
        return;
    }
    const auto station = [&] { chain.once(frame); };
    const auto direct = [&] { benchmark::DoNotOptimize(i_functor(frame).getWidth()); };
    if (i_row.sampleSeconds > 0)
        benchpeer::runPairedWithPeer(state, "the functor called directly", station, direct, i_row.sampleSeconds);
    else
        benchpeer::runAgainst(state, "vs the functor called directly", station, direct);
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
    stationAgainstFunctor(state, "ipp/image/dataExchange/copy", "{roi = cIntRect(100, 100, 3000, 2000);}", f);
}
BENCHMARK(BM_CopyStation)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame whose result fits the last-level cache with its source: how many
// results' pixels the station's pool keeps in turn decides whether it writes
// pixels still in cache. Samples of many frames, so that each side works on
// its own pixels for a while.
void BM_CopyStationHD(benchmark::State& state)
{
    cImgCopyFunctor f;
    f.roi = cRect<int>(50, 50, 1500, 1000);
    RowSetUp row;
    row.frame = bigFrame(cImgType::RGB24, 1920, 1080);
    row.sampleSeconds = 0.02;
    stationAgainstFunctor(state, "ipp/image/dataExchange/copy", "{roi = cIntRect(50, 50, 1500, 1000);}", f, row);
}
BENCHMARK(BM_CopyStationHD)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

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
