// What the functor-station frame adds to a frame's way through the data
// flow: one image sent to a one-input frame station with a pass-through
// functor, its execution taken from the project's queue and the result sent
// on to a receiver, against flowcore's bare hop of a double from an output
// port to an input port (take, send, finish, receive, release). Then the
// same with eight accepted kinds at the station's input, the image matching
// the last of them, so that each frame walks the whole list.
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cOPortImg.h"

#include "benchStationWorld.h"

#include "flowcore/internal/projectRuntime.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <string>

namespace {

using benchworld::World;
using Clock = std::chrono::steady_clock;

// Times two chains that live in one project. FrameHop sends an image from a feeder through a pass
// station to a sink; DoubleHop sends a double straight from a sender to a receiver.
// frameAgainstBareHop registers the station types before it builds either chain, warms both and
// then times them one after the other. The receivers add up what reaches them, and a sum of zero
// marks the run as failed. Good figures go into results(), which main prints after the benchmarks
// have finished.
class PassFunctor : public cImgFunctor
{
public:
    cImg operator()(const cImg& image) const { return image; }
};

// The same with eight accepted kinds.
class CheckedPassFunctor : public PassFunctor
{
public:
    // UInt8 with 1 has to stay the last entry, because FrameHop sends an image of that kind; moved
    // forward, it would be found before the list is walked to its end.
    CheckedPassFunctor()
    {
        addSupportedInput(cImgType::UInt16, 1);
        addSupportedInput(cImgType::SInt16, 1);
        addSupportedInput(cImgType::UInt32, 1);
        addSupportedInput(cImgType::SInt32, 1);
        addSupportedInput(cImgType::Float32, 1);
        addSupportedInput(cImgType::Float64, 1);
        addSupportedInput(cImgType::RGB24, 0);
        addSupportedInput(cImgType::UInt8, 1);
    }
};

template <typename F>
class PassStation : public cFunctorStationT<F, cImg, cImg, void>
{
public:
    // The base is spelled with its arguments because it depends on F. FrameHop's joins to and from
    // "pass.img" rely on both names being "img".
    PassStation() : cFunctorStationT<F, cImg, cImg, void>(QStringLiteral("img"), QStringLiteral("img"), QString()) {}
};

class ImageFeeder : public cStation
{
public:
    cOPort<cImg> out{this, QStringLiteral("img"), 5};
};

class ImageSink : public cStation
{
public:
    ImageSink()
    {
        // Set in the constructor's body, when both in and received exist, since the callback
        // reaches them through this. It adds widths rather than counting frames: each 64 pixel
        // wide image raises received by 64.
        in.setBufferListCallback([this](const QList<cBufferT<cImg>*>& i_buffers) {
            for (cBufferT<cImg>* buffer : i_buffers) {
                received += buffer->getValue().getWidth();
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<cImg> in{this, QStringLiteral("img")};
    unsigned long received = 0;
};

class DoubleSender : public cStation
{
public:
    cOPort<double> out{this, QStringLiteral("out"), 16};
};

class DoubleReceiver : public cStation
{
public:
    DoubleReceiver()
    {
        in.setBufferListCallback([this](const QList<cBufferT<double>*>& i_buffers) {
            for (cBufferT<double>* buffer : i_buffers) {
                // Each hop sends 1.0, so the sum equals the number of values delivered. The value
                // is read before the release, which gives up this station's hold on the buffer.
                sum += buffer->getValue();
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<double> in{this, QStringLiteral("in")};
    double sum = 0;
};

void registerStations()
{
    // The static's initialiser runs once per process, so the stations are registered a single time
    // although the benchmark library calls a benchmark function repeatedly while it looks for an
    // iteration count.
    static const bool done = [] {
        cStation::registercStation(QStringLiteral("bench/feeder"), [] { return new ImageFeeder; });
        cStation::registercStation(QStringLiteral("bench/sink"), [] { return new ImageSink; });
        cStation::registercStation(QStringLiteral("bench/pass"), [] { return new PassStation<PassFunctor>; });
        cStation::registercStation(QStringLiteral("bench/checkedPass"),
                                   [] { return new PassStation<CheckedPassFunctor>; });
        cStation::registercStation(QStringLiteral("bench/doubleSender"), [] { return new DoubleSender; });
        cStation::registercStation(QStringLiteral("bench/doubleReceiver"), [] { return new DoubleReceiver; });
        return true;
    }();
    (void)done;
}

// The figures of the last run of each benchmark, printed after all runs.
std::map<std::string, std::pair<double, double>>& results()
{
    static std::map<std::string, std::pair<double, double>> figures;
    return figures;
}

// The bare hop of flowcore, beside the frame in the same project (station
// executions go to the current project's queue).
struct DoubleHop
{
    explicit DoubleHop(World& i_world) : world(i_world)
    {
        // The unchecked casts hold as long as registerStations keeps these names tied to these
        // classes; a change there has to be made here too.
        sender = static_cast<DoubleSender*>(world.add("bench/doubleSender", "sender"));
        receiver = static_cast<DoubleReceiver*>(world.add("bench/doubleReceiver", "receiver"));
        world.join("sender.out", "receiver.in");
    }
    void once()
    {
        // The counter is raised first, so stamps run 1, 2, 3 and no two hops of this chain share
        // one. send and sendFinish must get the same stamp. Unlike FrameHop::once, nothing is run
        // from the project's queue here.
        const cBufferStamp stamp(++stampValue, 0);
        sender->out.send(1.0, stamp);
        sender->out.sendFinish(stamp);
    }

    World& world;
    DoubleSender* sender = nullptr;
    DoubleReceiver* receiver = nullptr;
    qint64 stampValue = 0;
};

struct FrameHop
{
    FrameHop(World& i_world, const char* i_station) : world(i_world)
    {
        feeder = static_cast<ImageFeeder*>(world.add("bench/feeder", "feeder"));
        world.add(i_station, "pass");
        sink = static_cast<ImageSink*>(world.add("bench/sink", "sink"));
        world.join("feeder.img", "pass.img");
        world.join("pass.img", "sink.img");
    }
    void once()
    {
        const cBufferStamp stamp(++stampValue, 0);
        feeder->out.send(image, stamp);
        feeder->out.sendFinish(stamp);
        // Runs the execution that the image has caused at the pass station, so that the station's
        // work and the delivery to the sink fall inside the timed step.
        flowcoreInternal::runPendingExecutions(*world.project);
    }

    World& world;
    ImageFeeder* feeder = nullptr;
    ImageSink* sink = nullptr;
    // Made once and sent again for every frame, which keeps the cost of making an image out of the
    // measurement.
    cImg image{cImgType::UInt8, 64, 48, 1};
    qint64 stampValue = 0;
};

void frameAgainstBareHop(benchmark::State& state, const char* i_name, const char* i_station)
{
    registerStations();
    World world;
    FrameHop frame(world, i_station);
    DoubleHop hop(world);
    world.noHistory();
    // Both chains are warmed equally, so that first-use costs such as filling pools do not count
    // against one side.
    for (int i = 0; i < 1000; ++i) {
        frame.once();
        hop.once();
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        frame.once();
    const double iterations = double(state.iterations());
    const double ours = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
    const Clock::time_point peerStart = Clock::now();
    // The library's loop is over, so state.iterations() is final; the hop repeats exactly that
    // number and both times are divided by it.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        hop.once();
    const double peer = std::chrono::duration<double, std::nano>(Clock::now() - peerStart).count() / iterations;
    // A chain that delivers nothing would look very fast. The return comes before the figures are
    // stored, so such a run adds no line to the printout.
    if (frame.sink->received == 0 || hop.receiver->sum == 0) {
        state.SkipWithError("nothing arrived");
        return;
    }
    benchmark::DoNotOptimize(hop.receiver->sum);
    state.SetLabel("vs bare cOPort<double> hop");
    state.counters["ns_per_frame"] = ours;
    state.counters["hop_ns"] = peer;
    // Below 1 the frame costs more than the hop: 250 ns for the hop and 1000 ns for the frame give
    // 0.25.
    state.counters["ratio"] = peer / ours;
    results()[i_name] = std::make_pair(ours, peer);
}

void BM_FrameStationPassThrough(benchmark::State& state)
{
    frameAgainstBareHop(state, "BM_FrameStationPassThrough", "bench/pass");
}
BENCHMARK(BM_FrameStationPassThrough);

void BM_FrameStationPassThroughEightKinds(benchmark::State& state)
{
    frameAgainstBareHop(state, "BM_FrameStationPassThroughEightKinds", "bench/checkedPass");
}
BENCHMARK(BM_FrameStationPassThroughEightKinds);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The map is ordered by benchmark name, so the lines come out in that order and not in the
    // order of the runs. A benchmark left out by a filter has no entry.
    for (const auto& entry : results())
        std::printf("%s: %.0f ns per frame, bare cOPort<double> hop %.0f ns, ratio hop time / frame time %.3f\n",
                    entry.first.c_str(), entry.second.first, entry.second.second,
                    entry.second.second / entry.second.first);
    benchmark::Shutdown();
    return 0;
}
