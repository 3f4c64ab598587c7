// Two statistics stations on 3840 x 2160 frames against their functors
// called directly on the same frames (goal: the station costs at most 5 %
// more): "ipp/image/statistics/norm", a value output, with "mask" left
// unconnected, and "ipp/image/statistics/maxEvery", two image inputs, the
// two sides in turns ("ratio": the functor's time over the station's). Each
// row also counts the allocations of one warm frame on the calling thread,
// the station's beside the functor's own (the station's goal: no more).
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgNormFunctor.h"
#include "pixcore/cMaxEveryFunctor.h"

#include "benchImagePath.h"

#include <benchmark/benchmark.h>

namespace {

cImg bigFrame(unsigned i_seed)
{
    cImg image(cImgType::UInt8, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < 3840; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13 + i_seed * 31) % 251);
    }
    return image;
}

using benchworld::ImageFeeder;
using benchworld::World;

// Takes the norms that reach it.
class NormSink : public cStation
{
public:
    NormSink()
    {
        in.setBufferListCallback([this](const QList<cBufferT<double>*>& i_buffers) {
            for (cBufferT<double>* buffer : i_buffers) {
                last = buffer->getValue();
                ++received;
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<double> in{this, QStringLiteral("norm")};
    double last = 0;
    long received = 0;
};

// Feeder "f" into the norm station "s", its value into "r".
struct NormPath
{
    NormPath()
    {
        static const bool registered = [] {
            cStation::registercStation(QStringLiteral("bench/normFeeder"), [] { return new ImageFeeder; });
            cStation::registercStation(QStringLiteral("bench/normSink"), [] { return new NormSink; });
            return true;
        }();
        (void)registered;
        feeder = static_cast<ImageFeeder*>(world.add("bench/normFeeder", "f"));
        world.add("ipp/image/statistics/norm", "s");
        sink = static_cast<NormSink*>(world.add("bench/normSink", "r"));
        world.join("f.o1", "s.img");
        world.join("s.norm", "r.norm");
        world.noHistory();
    }
    void once(const cImg& i_frame)
    {
        const cBufferStamp stamp(++stampValue, 0);
        feeder->o1.send(i_frame, stamp);
        feeder->o1.sendFinish(stamp);
        flowcoreInternal::runPendingExecutions(*world.project);
    }

    World world;
    ImageFeeder* feeder = nullptr;
    NormSink* sink = nullptr;
    qint64 stampValue = 0;
};

void BM_NormStation(benchmark::State& state)
{
    const cImg frame = bigFrame(1);
    NormPath chain;
    const cImgNormFunctor functor;
    chain.once(frame); // warm pools
    benchmark::DoNotOptimize(functor(frame));
    benchpeer::runAgainst(
        state, "vs the functor called directly, in turns", [&] { chain.once(frame); },
        [&] { benchmark::DoNotOptimize(functor(frame)); });
    orvtest::MallocCount count;
    chain.once(frame);
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(functor(frame));
    state.counters["functor_allocs"] = double(direct.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_NormStation)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MaxEveryStation(benchmark::State& state)
{
    const cImg a = bigFrame(1), b = bigFrame(2);
    benchworld::StationPath chain("ipp/image/statistics/maxEvery", true);
    const cMaxEveryFunctor functor;
    chain.once(a, b);
    benchmark::DoNotOptimize(functor(a, b).getWidth());
    benchpeer::runAgainst(
        state, "vs the functor called directly, in turns", [&] { chain.once(a, b); },
        [&] { benchmark::DoNotOptimize(functor(a, b).getWidth()); });
    orvtest::MallocCount count;
    chain.once(a, b);
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(functor(a, b).getWidth());
    state.counters["functor_allocs"] = double(direct.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}
BENCHMARK(BM_MaxEveryStation)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
