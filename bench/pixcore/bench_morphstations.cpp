// The morphology stations on 3840 x 2160 frames: a frame through
// "ipp/image/morphology/dilate" and "ipp/image/morphology/reconstructDilate"
// in a project (feeder, station, receiver) against the station's functor
// called directly on the same frames (goal: the station costs at most 5 %
// more). Each row also counts the allocator calls of one warm frame on the
// calling thread; the dilation's state block, made and freed per call, is two
// of them (goal: nothing else). The kit's dilation runs on cv::dilate, whose
// filter engine is made and freed inside OpenCV at every call (14 calls);
// the reconstruction's result is a deep copy of the marker, whose image
// record is made and freed per frame (4 calls).
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cImg.h"
#include "pixcore/cMorphDilateFunctor.h"
#include "pixcore/cMorphReconstructDilateFunctor.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

namespace {

cImg bigFrame(int i_lower)
{
    cImg image(cImgType::UInt8, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < 3840; ++x) {
            const int v = int((x * 7 + y * 13) % 251) - i_lower;
            row[x] = static_cast<unsigned char>(v < 0 ? 0 : v);
        }
    }
    return image;
}

using benchworld::StationPath;

// Runs the chain against the direct call, then counts one warm frame of each.
template <typename Chain, typename Direct>
void compare(benchmark::State& state, StationPath& io_path, Chain i_chain, Direct i_direct)
{
    i_chain(); // warm pools and work buffers
    i_direct();
    benchpeer::runWithPeer(state, "the functor called directly", i_chain, i_direct);
    orvtest::MallocCount count;
    i_chain();
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    i_direct();
    state.counters["functor_allocs"] = double(direct.stop());
    if (io_path.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

void BM_DilateStation(benchmark::State& state)
{
    const cImg frame = bigFrame(0);
    StationPath path("ipp/image/morphology/dilate", false);
    cMorphDilateFunctor functor;
    compare(
        state, path, [&] { path.once(frame); }, [&] { benchmark::DoNotOptimize(functor(frame).getWidth()); });
}
BENCHMARK(BM_DilateStation)->Unit(benchmark::kMillisecond);

// The mask on "img1", a marker below it on "img2".
void BM_ReconstructDilateStation(benchmark::State& state)
{
    const cImg mask = bigFrame(0);
    const cImg marker = bigFrame(60);
    StationPath path("ipp/image/morphology/reconstructDilate", true);
    cMorphReconstructDilateFunctor functor;
    compare(
        state, path, [&] { path.once(mask, marker); },
        [&] { benchmark::DoNotOptimize(functor(mask, marker).getWidth()); });
}
BENCHMARK(BM_ReconstructDilateStation)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
