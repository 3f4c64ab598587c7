// The scale station on 3840 x 2160 frames: a frame through
// "ipp/image/geometryTransforms/scale" (Linear, factor 0.5) in a project
// (feeder, station, receiver) against the functor called directly on the
// same frame (goal: the station costs at most 5 % more). The row also
// counts the allocations of one warm frame on the calling thread: the
// result and the per-call specification, nothing else.

#include "pixcore/cImg.h"
#include "pixcore/cImgScalerFunctor.h"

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

// range(0): 0 UInt8, 1 RGB32.
void BM_ScaleStation(benchmark::State& state)
{
    const cImg frame = bigFrame(state.range(0) ? cImgType::RGB32 : cImgType::UInt8);
    benchworld::StationPath chain("ipp/image/geometryTransforms/scale", false, "s.img", "{ sx = 0.5; sy = 0.5; }");
    cImgScalerFunctor functor;
    functor.sx = functor.sy = 0.5;
    benchworld::runStationAgainstFunctor(state, chain, frame, functor);
}
BENCHMARK(BM_ScaleStation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
