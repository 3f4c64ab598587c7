// The transform station per 640 x 480 frame of 16 bits against the table's
// remap called directly on the same frame, with the allocations of one warm
// frame on each side.

#include "kvarscope/TransformByLutStation.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

#include "benchImagePath.h"
#include "benchStationFunctor.h"
#include "rectificationTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Has no input and no processing of its own: the benchmark sends the table through o1 by hand.
class LutFeeder : public cStation
{
public:
    cOPort<LookUpTableVGA> o1{this, QStringLiteral("o1"), 5};
};

void BM_TransformByLutStation_640x480_u16(benchmark::State& state)
{
    // The benchmark library may call this function several times to settle the iteration count;
    // the static limits registration to the first call.
    static const bool registered = [] {
        cStation::registercStation(QStringLiteral("bench/lutFeeder"), [] { return new LutFeeder; });
        return true;
    }();
    (void)registered;
    constexpr int W = LookUpTableVGA::kWidth, H = LookUpTableVGA::kHeight;
    LookUpTableVGA table;
    // Map 0 takes the X coordinates and map 1 the Y coordinates, at the target pixel (c, r).
    benchlut::fillRectificationTable(W, H, [&](int c, int r, uint16_t X, uint16_t Y) {
        *table.mapForWriting(0).getPixel<uint16_t>(unsigned(c), unsigned(r)) = X;
        *table.mapForWriting(1).getPixel<uint16_t>(unsigned(c), unsigned(r)) = Y;
    });

    benchworld::StationPath path("KVAR/Calib/TransformByLut", false);
    auto* feeder = static_cast<LutFeeder*>(path.world.add("bench/lutFeeder", "lf"));
    path.world.join("lf.o1", "s.lut");
    path.world.noHistory();
    // Drawn from the path's own counter, so the table's stamp advances the same sequence that
    // path.stampValue keeps.
    const cBufferStamp stamp(++path.stampValue, 0);
    // The table is sent, finished and its pending executions run before the measurement starts, so
    // this delivery stays outside the timing.
    feeder->o1.send(table, stamp);
    feeder->o1.sendFinish(stamp);
    flowcoreInternal::runPendingExecutions(*path.world.project);

    cImg frame(cImgType::UInt16, W, H, 1);
    // A 12-bit pattern that wraps: at c = 600, r = 100 the sum is 5500, and 5500 - 4096 = 1404 is
    // stored.
    for (unsigned r = 0; r < H; ++r)
        for (unsigned c = 0; c < W; ++c)
            *frame.getPixel<uint16_t>(c, r) = uint16_t((c * 7 + r * 13) & 0xFFF);
    // Allocated once and reused, so the direct side does not pay for a new output image per frame.
    cImg direct(cImgType::UInt16, W, H, 1);
    auto remapDirectly = [&](const cImg& i_frame) -> const cImg& {
        table.remap(i_frame, direct);
        return direct;
    };
    benchworld::runStationAgainstFunctor(state, path, frame, remapDirectly);
}
BENCHMARK(BM_TransformByLutStation_640x480_u16)->Unit(benchmark::kMicrosecond);

} // namespace
