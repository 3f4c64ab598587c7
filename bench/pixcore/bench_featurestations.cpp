// The Harris station on 3840 x 2160 UInt8 frames in a project (feeder,
// station, receiver on "img") against its functor called directly on the
// same frames (goal: the station costs at most 5 % more). With an empty
// "normalizeRange" the station sends the raw response, so the row measures
// the frame alone; with the default range it also maps the response, its
// own work beyond the functor. Each row counts the allocator calls of one
// warm frame on the calling thread.
#include "benchCheckerFrame.h"
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cCornerHarrisFunctor.h"
#include "pixcore/cImg.h"

#include "basecore/cRange.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

namespace {

using benchworld::StationPath;

cStation* stationOf(StationPath& io_path)
{
    for (cDfpNode* node : io_path.world.project->getChildren(true))
        if (auto* station = dynamic_cast<cStation*>(node))
            if (station->getName() == QLatin1String("s"))
                return station;
    std::abort();
}

void harrisRow(benchmark::State& state, bool i_raw)
{
    const cImg frame = benchframes::checkerFrame();
    StationPath path("ipp/image/computerVision/harrisCorner", false);
    if (i_raw)
        *stationOf(path)->getParams().getSubObject(QStringLiteral("normalizeRange"))->getValuePtr<cRange<double>>() =
            cRange<double>(0.0, 0.0);
    cipp::cCornerHarrisFunctor functor;
    auto chain = [&] { path.once(frame); };
    auto direct = [&] { benchmark::DoNotOptimize(functor(frame).getWidth()); };
    chain(); // warm pools and work buffers
    direct();
    benchpeer::runWithPeer(state, "the functor called directly", chain, direct);
    orvtest::MallocCount count;
    chain();
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount alone;
    direct();
    state.counters["functor_allocs"] = double(alone.stop());
    if (path.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

void BM_HarrisStationRaw(benchmark::State& state) { harrisRow(state, true); }
BENCHMARK(BM_HarrisStationRaw)->Unit(benchmark::kMillisecond);

void BM_HarrisStationMapped(benchmark::State& state) { harrisRow(state, false); }
BENCHMARK(BM_HarrisStationMapped)->Unit(benchmark::kMillisecond);

} // namespace
