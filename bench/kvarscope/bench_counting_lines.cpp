// The counting-line visualizer's pass over a recording (the count table of
// every frame) against reading the same recording message by message and
// converting its id-32 messages alone: the difference is the table copies.

#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/visualizers/MultilineCountingVisualizerStation.h"

#include "recordingFixture.h"
#include "resultPayloads.h"

#include "benchPeer.h"

#include "basecore/cMapObj.h"
#include "basecore/cMsgFileIO.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Scales the recording, which is built in memory before it is written, so this also sets the
// memory the setup needs.
constexpr int kFrames = 10000;

// Every frame one id-32 message with two lines of three counters.
bool writeCountRecording(const QString& i_path)
{
    QList<cMsg> messages;
    // Two messages per frame, the counts and the end marker.
    messages.reserve(2 * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        messages.append(kvartest::longLines(f, 2,
                                            {{quint32(f % 10), 3, {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}}},
                                             {quint32((f + 3) % 10), 3, {{3, 1, 0}, {4, 0, 1}, {5, 2, 2}}}})
                            .msg(32));
        messages.append(kvartest::frameEnd(f));
    }
    return kvartest::writeRecording(i_path, messages);
}

void BM_CountRecording(benchmark::State& state)
{
    // Removes the recording when the function returns, so it has to stay in scope for the whole
    // run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counts.rec"));
    if (!writeCountRecording(path)) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    // Called once per pass on a fresh cMsgFileIO, so opening the file and parsing its header count
    // on both sides. The header itself is dropped.
    const auto open = [&](cMsgFileIO& io_file) {
        cMapObj header;
        return io_file.readRecFile(path, path, header);
    };
    benchpeer::runWithPeer(
        state, "readMessage + id-32 conversions",
        [&] {
            cMsgFileIO file;
            if (!open(file))
                return;
            // New vectors for each pass, so their growth belongs to the measured table copies.
            QVector<MultilineCountingVisualizerStation::CountTable> tables;
            QVector<unsigned int> countFrames;
            MultilineCountingVisualizerStation::readCounts(file, tables, countFrames);
            benchmark::DoNotOptimize(tables.data());
            benchmark::DoNotOptimize(countFrames.data());
        },
        [&] {
            cMsgFileIO file;
            if (!open(file))
                return;
            MultilineCountingResultsConverter converter;
            // The inner loop consumes the frame marker that stops it, so the next outer step
            // starts with the following frame's first message. An Invalid message ends the inner
            // loop too, which keeps a short file from looping forever.
            for (quint32 frame = 0; frame < file.getNumFrames(); ++frame)
                for (cMsg message = file.readMessage();
                     message.getType() != cMsg::Invalid && message.getType() != cMsg::Frame;
                     message = file.readMessage()) {
                    // Constructed for each message, before the id test; in this recording the only
                    // messages that reach it are id-32 ones.
                    PolyLineCountResultList list;
                    if (message.getID() == 32)
                        converter.convert(message, list);
                    benchmark::DoNotOptimize(list);
                }
        });
}

BENCHMARK(BM_CountRecording)->Unit(benchmark::kMillisecond);

} // namespace
