#pragma once
// One image station between a feeder and a sink in a project that is not
// started: each frame's execution runs on the benchmark's thread.

#include "benchStationWorld.h"

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "flowcore/internal/projectRuntime.h"

#include "basecore/cMapObj.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace benchworld {

class ImageFeeder : public cStation
{
public:
    cOPort<cImg> o1{this, QStringLiteral("o1"), 5};
    cOPort<cImg> o2{this, QStringLiteral("o2"), 5};
};

class ImageSink : public cStation
{
public:
    ImageSink()
    {
        in.setBufferListCallback([this](const QList<cBufferT<cImg>*>& i_buffers) {
            for (cBufferT<cImg>* buffer : i_buffers) {
                last = buffer->getValue().getConstPixel<unsigned char>(0, 0);
                ++received;
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<cImg> in{this, QStringLiteral("img")};
    const unsigned char* last = nullptr;
    // Read by the benchmark while workers run the sink.
    std::atomic<long> received{0};
};

// "bench/feeder" and "bench/sink", once.
inline void registerPathStations()
{
    static const bool registered = [] {
        cStation::registercStation(QStringLiteral("bench/feeder"), [] { return new ImageFeeder; });
        cStation::registercStation(QStringLiteral("bench/sink"), [] { return new ImageSink; });
        return true;
    }();
    (void)registered;
}

// Feeder "f", station "s" with the parameters given, sink "r"; one image
// input (named i_input) or two ("img1", "img2").
struct StationPath
{
    StationPath(const char* i_path, bool i_twoInputs, const char* i_input = "s.img", const char* i_params = "{}")
        : twoInputs(i_twoInputs)
    {
        registerPathStations();
        cMapObj params;
        if (!params.readString(QString::fromLatin1(i_params))) {
            std::fprintf(stderr, "bad parameters %s\n", i_params);
            std::abort();
        }
        feeder = static_cast<ImageFeeder*>(world.add("bench/feeder", "f"));
        if (!world.project->addStation(QString::fromLatin1(i_path), QStringLiteral("s"), &params)) {
            std::fprintf(stderr, "no station %s\n", i_path);
            std::abort();
        }
        sink = static_cast<ImageSink*>(world.add("bench/sink", "r"));
        world.join("f.o1", i_twoInputs ? "s.img1" : i_input);
        if (i_twoInputs)
            world.join("f.o2", "s.img2");
        world.join("s.img", "r.img");
        world.noHistory();
    }
    void once(const cImg& i_first, const cImg& i_second)
    {
        const cBufferStamp stamp(++stampValue, 0);
        feeder->o1.send(i_first, stamp);
        feeder->o1.sendFinish(stamp);
        if (twoInputs) {
            feeder->o2.send(i_second, stamp);
            feeder->o2.sendFinish(stamp);
        }
        flowcoreInternal::runPendingExecutions(*world.project);
    }
    void once(const cImg& i_frame) { once(i_frame, i_frame); }

    World world;
    ImageFeeder* feeder = nullptr;
    ImageSink* sink = nullptr;
    bool twoInputs = false;
    qint64 stampValue = 0;
};

} // namespace benchworld
