// The scale station on 3840 x 2160 frames: a frame through
// "ipp/image/geometryTransforms/scale" (factor 0.5; Linear, Cubic and
// Nearest) in a project (feeder, station, receiver) against the functor
// called directly on the same frame (goal: the station costs at most 5 %
// more). The row also counts the allocator calls of one warm frame on the
// calling thread (each allocation and its release): the per-call
// specification, and for Linear OpenCV's line buffer inside cv::resize;
// and the pixel buffers made anew over the warm frames (the results come
// from the image pool, so 0).

#include "pixcore/cImg.h"
#include "pixcore/cImgScalerFunctor.h"
#include "pixcore/internal/bufferPool.h"

#include "benchImagePath.h"
#include "benchStationFunctor.h"

#include <benchmark/benchmark.h>

namespace {

cImg bigFrame(cImgType::ImageTypes i_type)
{
    cImg image(i_type, 3840, 2160, 1);
    const unsigned bytes = 3840 * image.getImgType()->getPixelSize();
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < bytes; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return image;
}

// range(0): 0 UInt8, 1 RGB32; range(1): 0 Linear, 1 Cubic, 2 Nearest.
void BM_ScaleStation(benchmark::State& state)
{
    static const char* methods[] = {"Linear", "Cubic", "Nearest"};
    const char* method = methods[state.range(1)];
    const cImg frame = bigFrame(state.range(0) ? cImgType::RGB32 : cImgType::UInt8);
    const QByteArray params = QByteArray("{ sx = 0.5; sy = 0.5; interpolation = \"") + method + "\"; }";
    benchworld::StationPath chain("ipp/image/geometryTransforms/scale", false, "s.img", params.constData());
    cImgScalerFunctor functor;
    functor.sx = functor.sy = 0.5;
    functor.interpolation = QLatin1String(method);
    // Warm first, so that the pool's count covers warm frames only.
    chain.once(frame);
    benchmark::DoNotOptimize(functor(frame).getWidth());
    const quint64 buffers = pixcoreInternal::bufferAllocations();
    benchworld::runStationPairedWithFunctor(state, chain, frame, functor);
    state.counters["new_pixel_buffers"] = double(pixcoreInternal::bufferAllocations() - buffers);
}
BENCHMARK(BM_ScaleStation)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(41)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
