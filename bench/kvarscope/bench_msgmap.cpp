// The message map station on a 10,000-frame recording (feeder, station,
// receiver on "msgmap", each list's execution run on the benchmark's
// thread) against reading the same file with the message reader alone:
// open, then readMessage until the end (goal: at most 2x the reader).

#include "kvarscope/MsgMap.h"
#include "kvarscope/kvarscopeLibrary.h"

#include "recordingFixture.h"

#include "benchKvarStations.h"
#include "benchPeer.h"
#include "benchStationWorld.h"

#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/internal/projectRuntime.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFrames = 10000;

using ListFeeder = kvarbench::ValueFeeder<cVectorObj>;

class MapSink : public cStation
{
public:
    MapSink()
    {
        in.setBufferListCallback([this](const QList<cBufferT<MsgMap>*>& i_buffers) {
            for (cBufferT<MsgMap>* buffer : i_buffers) {
                ids = buffer->getValue().size();
                ++received;
                buffer->releaseAndUnrefBufferAtPort();
            }
        });
    }
    cIPort<MsgMap> in{this, QStringLiteral("msgmap")};
    int ids = 0;
    std::atomic<long> received{0};
};

// Per frame a tracked-object list (id 31, 100 bytes), a counting result
// (id 32, 8 bytes) and a GPIO state (id 36, 8 bytes), then the marker.
bool writeBenchRecording(const QString& i_path)
{
    QList<cMsg> messages;
    messages.reserve(kFrames * 4);
    const QByteArray objects(100, '\x11');
    for (int frame = 0; frame < kFrames; ++frame) {
        messages.append(cMsg(cMsg::Msg, 31, unsigned(objects.size()),
                             reinterpret_cast<const unsigned char*>(objects.constData()), 0.0));
        messages.append(kvartest::twoWordMsg(cMsg::Msg, 32, quint32(frame), 1));
        messages.append(kvartest::twoWordMsg(cMsg::Msg, 36, 3u, 0));
        messages.append(kvartest::frameEnd(frame));
    }
    return kvartest::writeRecording(i_path, messages);
}

void BM_MsgMapStation(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString rec = dir.filePath(QStringLiteral("bench.rec"));
    if (!writeBenchRecording(rec)) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    static const bool registered = [] {
        kvarbench::registerStation<ListFeeder>("bench/listFeeder");
        kvarbench::registerStation<MapSink>("bench/mapSink");
        return true;
    }();
    (void)registered;
    // A call into the library keeps it linked, and its start-up registers
    // the station.
    kvarscope::tracer(kvarscope::ETrace::MsgMapError);
    benchworld::World world;
    auto* feeder = static_cast<ListFeeder*>(world.add("bench/listFeeder", "f"));
    if (!world.add("KVAR/MsgMap", "s")) {
        state.SkipWithError("KVAR/MsgMap is not registered");
        return;
    }
    auto* sink = static_cast<MapSink*>(world.add("bench/mapSink", "r"));
    world.join("f.o1", "s.filenames");
    world.join("s.msgmap", "r.msgmap");
    world.noHistory();

    const cVectorObj list = kvartest::fileList({rec});
    qint64 stampValue = 0;
    auto station = [&] {
        feeder->send(list, ++stampValue);
        flowcoreInternal::runPendingExecutions(*world.project);
    };
    auto reader = [&] {
        cMsgFileIO file;
        cMapObj header;
        if (!file.readRecFile(rec, rec, header))
            std::abort();
        long count = 0;
        for (cMsg message = file.readMessage(); message.getType() != cMsg::Invalid; message = file.readMessage())
            ++count;
        benchmark::DoNotOptimize(count);
    };
    station();
    reader();
    benchpeer::runWithPeer(state, "cMsgFileIO::readMessage alone", station, reader);
    state.counters["ratio_ours_over_reader"] = 1.0 / state.counters["ratio"];
    if (sink->received == 0 || sink->ids != 3)
        state.SkipWithError("no map of three ids arrived");
}
BENCHMARK(BM_MsgMapStation)->Unit(benchmark::kMillisecond);

} // namespace
