// The transform stations on a 3840 x 2160 Float32 frame: a frame through
// "ipp/image/linearTransformation/dftFwd" in a project (feeder, station,
// receiver) against cDFTFwdFunctor called directly on the same frame (goal:
// the station costs at most 5 % more), and the cosine functor against
// itself. Each row counts the allocations of one warm frame on the calling
// thread: the Fourier functor makes its specification on every call (one
// allocation and its release), the cosine functor none.

#include "pixcore/cDCTFwdFunctor.h"
#include "pixcore/cDFTFwdFunctor.h"
#include "pixcore/cImg.h"

#include "benchImagePath.h"
#include "benchStationFunctor.h"

#include <benchmark/benchmark.h>

namespace {

cImg bigFrame()
{
    cImg image(cImgType::Float32, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        float* row = image.getLine<float>(y);
        for (unsigned x = 0; x < 3840; ++x)
            row[x] = float((x * 7 + y * 13) % 251);
    }
    return image;
}

using benchworld::StationPath;

void BM_DFTFwdStation(benchmark::State& state)
{
    const cImg frame = bigFrame();
    StationPath chain("ipp/image/linearTransformation/dftFwd", false);
    cDFTFwdFunctor functor;
    benchworld::runStationAgainstFunctor(state, chain, frame, functor);
}
BENCHMARK(BM_DFTFwdStation)->Unit(benchmark::kMillisecond);

void BM_DCTFwdStation(benchmark::State& state)
{
    const cImg frame = bigFrame();
    StationPath chain("ipp/image/linearTransformation/dctFwd", false);
    cDCTFwdFunctor functor;
    benchworld::runStationAgainstFunctor(state, chain, frame, functor);
}
BENCHMARK(BM_DCTFwdStation)->Unit(benchmark::kMillisecond);

} // namespace
