// The filter stations on 3840 x 2160 frames: a frame through
// "ipp/image/filtering/maxFilter" and "ipp/image/filtering/sobel" in a
// project (feeder, station, receiver) against the station's functor called
// directly on the same frame (goal: the station costs at most 5 % more),
// and the box filter's functor with "numThreads" 4 against 1. Each row also
// counts the allocations of one warm frame (goal 0) on the calling thread.
#include "benchPeer.h"
#include "mallocCount.h"

#include "pixcore/cFilterBoxFunctor.h"
#include "pixcore/cFilterMaxFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cSobelFunctor.h"

#include "flowcore/internal/projectRuntime.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

cImg bigFrame()
{
    cImg image(cImgType::UInt8, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < 3840; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 13) % 251);
    }
    return image;
}

class Feeder : public cStation
{
public:
    cOPort<cImg> out{this, QStringLiteral("img"), 5};
};

class Sink : public cStation
{
public:
    Sink()
    {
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

// feeder -> the station under test -> sink, in a current project that is
// not started: each frame's execution runs on the benchmark's thread.
class Chain
{
public:
    explicit Chain(const char* i_station) : project(new cProject(QStringLiteral("bench")))
    {
        static const bool registered = [] {
            cStation::registercStation(QStringLiteral("benchFilter/feeder"), [] { return new Feeder; });
            cStation::registercStation(QStringLiteral("benchFilter/sink"), [] { return new Sink; });
            return true;
        }();
        (void)registered;
        project->setEnabled(true);
        previous = cProjectManager::instance().setProject(project);
        const cMapObj none;
        feeder = static_cast<Feeder*>(project->addStation(QStringLiteral("benchFilter/feeder"), QStringLiteral("f"), &none));
        project->addStation(QLatin1String(i_station), QStringLiteral("s"), &none);
        sink = static_cast<Sink*>(project->addStation(QStringLiteral("benchFilter/sink"), QStringLiteral("r"), &none));
        if (!project->createChannel(QStringLiteral("f.img"), QStringLiteral("s.img"))
            || !project->createChannel(QStringLiteral("s.img"), QStringLiteral("r.img"))) {
            std::fprintf(stderr, "cannot connect %s\n", i_station);
            std::abort();
        }
    }
    ~Chain()
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance().setProject(previous);
        cProject::deleteProject(project);
    }
    void once(const cImg& i_frame)
    {
        const cBufferStamp stamp(++stampValue, 0);
        feeder->out.send(i_frame, stamp);
        feeder->out.sendFinish(stamp);
        flowcoreInternal::runPendingExecutions(*project);
    }

    cProject* project;
    cProject* previous = nullptr;
    Feeder* feeder = nullptr;
    Sink* sink = nullptr;
    qint64 stampValue = 0;
};

template <typename F>
void stationAgainstFunctor(benchmark::State& state, const char* i_station)
{
    const cImg frame = bigFrame();
    Chain chain(i_station);
    F functor;
    chain.once(frame); // warm pools and work buffers
    benchmark::DoNotOptimize(functor(frame).getWidth());
    benchpeer::runWithPeer(
        state, "the functor called directly", [&] { chain.once(frame); },
        [&] { benchmark::DoNotOptimize(functor(frame).getWidth()); });
    orvtest::MallocCount count;
    chain.once(frame);
    state.counters["station_allocs"] = double(count.stop());
    orvtest::MallocCount direct;
    benchmark::DoNotOptimize(functor(frame).getWidth());
    state.counters["functor_allocs"] = double(direct.stop());
    if (chain.sink->received == 0)
        state.SkipWithError("nothing arrived");
}

void BM_MaxFilterStation(benchmark::State& state) { stationAgainstFunctor<cFilterMaxFunctor>(state, "ipp/image/filtering/maxFilter"); }
BENCHMARK(BM_MaxFilterStation)->Unit(benchmark::kMillisecond);

void BM_SobelStation(benchmark::State& state) { stationAgainstFunctor<cSobelFunctor>(state, "ipp/image/filtering/sobel"); }
BENCHMARK(BM_SobelStation)->Unit(benchmark::kMillisecond);

void BM_BoxFilterFourTasks(benchmark::State& state)
{
    const cImg frame = bigFrame();
    cFilterBoxFunctor four, one;
    four.numThreads = 4;
    benchmark::DoNotOptimize(four(frame).getWidth());
    benchmark::DoNotOptimize(one(frame).getWidth());
    benchpeer::runWithPeer(
        state, "numThreads 1", [&] { benchmark::DoNotOptimize(four(frame).getWidth()); },
        [&] { benchmark::DoNotOptimize(one(frame).getWidth()); });
    orvtest::MallocCount count;
    benchmark::DoNotOptimize(four(frame).getWidth());
    state.counters["allocs"] = double(count.stop());
}
BENCHMARK(BM_BoxFilterFourTasks)->Unit(benchmark::kMillisecond);

} // namespace
