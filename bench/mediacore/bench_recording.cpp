// Recording, each against its peer on the same work:
// - raw recording of 100,000 records of 1 KiB with the raw writer against
//   QFile::write of the same record bytes;
// - playing them back with the raw player against a QDataStream loop over
//   the same file;
// - the image recorder station's cost per frame (1280 x 720 RGB24, mpeg4,
//   delivered with direct recording) against cFFMpegWriter::writeFrame
//   called directly on the same frames, in wall-clock and in CPU time.
#include "benchMain.h"
#include "benchStationWorld.h"
#include "benchPeer.h"

#include "cFFMpegWriter.h"
#include "cRawFileWriter.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cRawPlayer.h"
#include "mediacore/cRecorderStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "pixcore/cOPortImg.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The player station asks the main window for its actions.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // Has to be set before the QApplication is built, which is when Qt picks its platform plugin.
    // With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

const int kRecords = 100000;
const int kRecordBytes = 1024;

QTemporaryDir& folder()
{
    // One folder for the whole process, made on first use and removed at exit, so a recording made
    // by one benchmark is still there for the next.
    static QTemporaryDir s_dir;
    return s_dir;
}

QString rawFile()
{
    return folder().filePath(QStringLiteral("records.bin"));
}

const QByteArray& payload()
{
    // Built once and shared by both writers. The pattern wraps at a byte: index 37 gives 259,
    // stored as 3.
    static const QByteArray s_payload = [] {
        QByteArray bytes(kRecordBytes, 0);
        for (int i = 0; i < kRecordBytes; ++i)
            bytes[i] = char(i * 7);
        return bytes;
    }();
    return s_payload;
}

bool recordOurs()
{
    cRawFileWriter writer;
    if (!writer.open(rawFile()) || !writer.writeHeader(nullptr, QStringLiteral("Default")))
        return false;
    bool ok = true;
    // The write stands before "&& ok", so it is made even after an earlier failure and the run
    // does its full work. Stamps rise by 1,000,000 per record.
    for (int i = 0; i < kRecords; ++i)
        ok = writer.writeRecord(qint64(i) * 1000000, payload()) && ok;
    // close() comes first in the expression so that the file is closed even when a record failed.
    return writer.close() && ok;
}

// The bytes of each record as the writer lays them down: stamp, length and
// payload, big-endian, one write per record.
bool recordPeer()
{
    QFile file(folder().filePath(QStringLiteral("peer.bin")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // 12 bytes come before the payload: 8 for the stamp and 4 for the length, 1036 bytes in all.
    // Length and payload stay the same, so they are filled in once and the loop rewrites only the
    // stamp.
    QByteArray record(12 + kRecordBytes, 0);
    std::memcpy(record.data() + 12, payload().constData(), kRecordBytes);
    qToBigEndian<quint32>(kRecordBytes, record.data() + 8);
    bool ok = true;
    for (int i = 0; i < kRecords; ++i) {
        qToBigEndian<qint64>(qint64(i) * 1000000, record.data());
        ok = file.write(record) == record.size() && ok;
    }
    // Pushes QFile's own buffer out while the result can still be reported; the destructor would
    // do so without telling of a failure.
    return file.flush() && ok;
}

void BM_RawRecording(benchmark::State& state)
{
    // Collects the outcome of all runs of both sides, so one failed recording is enough to mark
    // the whole result as an error.
    bool every = true;
    benchpeer::runPairs(
        state, "QFile::write of the same bytes", [&] { every = recordOurs() && every; },
        [&] { every = recordPeer() && every; });
    if (!every)
        state.SkipWithError("a recording failed");
    state.counters["goal_ratio_at_least"] = 0.7;
}
BENCHMARK(BM_RawRecording)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();

void BM_RawPlayback(benchmark::State& state)
{
    // Lets this benchmark run by itself, when no earlier one has left a recording behind.
    if (!QFile::exists(rawFile()) && !recordOurs()) {
        state.SkipWithError("no recording");
        return;
    }
    benchworld::World flow;
    auto* station = dynamic_cast<cMultiPlayerStation*>(flow.add("source/player", "player"));
    long sent = 0, read = 0;
    benchpeer::runPairs(
        state, "a QDataStream loop",
        [&] {
            cRawPlayer player({rawFile()}, station);
            // An early return leaves the count short, and the comparison at the end turns that
            // into an error. The same holds for the loop's side when the file does not open.
            if (!player.init(QStringLiteral("raw"), cMapObj()))
                return;
            flow.noHistory();
            player.start();
            qint64 stamp = 0;
            int frame = 0;
            // Called until it reports that nothing more was sent. The check below expects one
            // successful call per record.
            while (player.sendData(stamp, frame))
                ++sent;
        },
        [&] {
            QFile file(rawFile());
            if (!file.open(QIODevice::ReadOnly))
                return;
            QDataStream in(&file);
            // The version governs how QString and QByteArray are laid out, so it must be set
            // before the header is read and fit what the raw writer produced.
            in.setVersion(16);
            in.setByteOrder(QDataStream::BigEndian);
            quint32 version = 0;
            QString id;
            QByteArray settings;
            qint64 indexOffset = 0, offsetListOffset = 0, duration = 0;
            in >> version >> id >> settings >> indexOffset >> offsetListOffset >> duration;
            qint64 stamp = 0;
            QByteArray bytes;
            // The records run up to indexOffset from the header. Reading a QByteArray takes a
            // 32-bit length and then that many bytes, which is the record's layout after the
            // stamp. The status check ends the loop on a damaged or short file.
            while (file.pos() < indexOffset && in.status() == QDataStream::Ok) {
                in >> stamp >> bytes;
                ++read;
            }
        });
    // Guards against a fast result from skipped work: over 21 iterations each side must reach
    // 2,100,000 records.
    if (sent != read || sent != kRecords * long(state.iterations()))
        state.SkipWithError("the player and the loop read different counts");
    state.counters["goal_ratio_at_least"] = 0.9;
}
BENCHMARK(BM_RawPlayback)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

// Has no input and no processing of its own; the benchmark sends through its port directly, on the
// calling thread.
class FrameSource : public cStation
{
public:
    cOPort<cImg> img{this, QStringLiteral("img"), 16};
};

const int kFrames = 100;
const unsigned int kWidth = 1280;
const unsigned int kHeight = 720;

const std::vector<cImg>& frames()
{
    // Made once, so that drawing the pictures is not repeated in every recording. The 100 frames
    // of a recording go round these ten pictures ten times.
    static const std::vector<cImg> s_frames = [] {
        std::vector<cImg> made;
        for (int k = 0; k < 10; ++k) {
            cImg img(cImgType::RGB24, kWidth, kHeight, 3);
            for (unsigned int y = 0; y < kHeight; ++y) {
                // x counts bytes, so x / 3 is the pixel and x % 3 the channel. For k = 1, y = 3, x
                // = 7 the sum is 2 + 6 + 9 + 60 = 77. Sums above 255 wrap, and k shifts the
                // pattern so that neighbouring frames differ.
                unsigned char* row = img.getLine<unsigned char>(y);
                for (unsigned int x = 0; x < kWidth * 3; ++x)
                    row[x] = static_cast<unsigned char>((x / 3) + y * 2 + k * 9 + (x % 3) * 60);
            }
            made.push_back(img);
        }
        return made;
    }();
    return s_frames;
}

cMapObj encoderSettings()
{
    // Used by both sides, so that the station and the direct writer are asked for the same
    // encoding.
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(QStringLiteral("mpeg4"), 0), QStringLiteral("codec/name"), true);
    settings.setSubObject(new cDataValObj<double>(4.0, 0), QStringLiteral("codec/qscale"), true);
    settings.setSubObject(new cDataValObj<double>(25.0, 0), QStringLiteral("framerate"), true);
    return settings;
}

// The recorder station fed by a source port (direct recording: the station
// encodes on the sender's thread) and the writer called directly, each a
// whole recording of the same frames from opening to closing.
class RecorderRow
{
public:
    RecorderRow()
    {
        static const bool registered = cStation::registercStation(QStringLiteral("mediacoreBench/frameSource"),
                                                                  [] { return new FrameSource(); });
        (void)registered;
        // Set before the recorder station is created and started, so that the whole measurement
        // runs with direct recording.
        cReg::instance().setData(new cDataValObj<bool>(true, 0), QStringLiteral("globals/dataflow/directRecording"));
        m_source = dynamic_cast<FrameSource*>(m_flow.add("mediacoreBench/frameSource", "src"));
        cMapObj params = encoderSettings();
        params.setSubObject(new cDataValObj<QString>(folder().filePath(QStringLiteral("station.avi")), 0),
                            QStringLiteral("filename"), true);
        m_recorder = dynamic_cast<cRecorderStation*>(
            m_flow.project->addStation(QStringLiteral("sink/imgRecorder"), QStringLiteral("rec"), &params));
        // The channel is tried only if both casts succeeded. Callers must ask ready() before
        // run(), which uses both pointers unchecked.
        m_ready = m_source && m_recorder
                  && m_flow.project->createChannel(QStringLiteral("src.img"), QStringLiteral("rec.img"));
        m_flow.noHistory();
    }

    bool ready() const { return m_ready; }

    void recordThroughStation()
    {
        // In these lines the call stands before "&& m_every", so it is made even after an earlier
        // failure.
        m_every = m_recorder->startRecordingLocked() && m_every;
        for (int k = 0; k < kFrames; ++k) {
            m_source->img.send(frames()[size_t(k) % frames().size()], cBufferStamp(m_stamp));
            m_source->img.sendFinish(cBufferStamp(m_stamp));
            // The stamp is a member and carries on from one recording to the next, so it never
            // goes back. The step is 1/25 s in nanoseconds, in keeping with the frame rate in the
            // settings.
            m_stamp += 40000000;
        }
        // Checked before stopping: all 100 frames must have been taken by now, otherwise the
        // station would look quicker for having dropped some.
        m_every = m_recorder->currentDataCount() == kFrames && m_every;
        m_recorder->stopRecordingLocked();
    }

    void recordDirectly()
    {
        // Opening and closing are part of the timed work here, as starting and stopping are on the
        // station's side.
        const cMapObj settings = encoderSettings();
        cFFMpegWriter writer;
        m_every = writer.open(folder().filePath(QStringLiteral("direct.avi")), frames().front(), &settings) && m_every;
        for (int k = 0; k < kFrames; ++k)
            m_every = writer.writeFrame(frames()[size_t(k) % frames().size()], unsigned(k)) && m_every;
        writer.close();
    }

    // Each side's recordings in turns, the order swapped every round; the
    // ratio is the median over the rounds, with the lowest and highest.
    void run(benchmark::State& state, const char* i_label, double (*i_clock)())
    {
        // Wraps a recording into a side that runs it i_runs times and returns the difference of
        // the given clock. Clock and body are captured by value, so the inner function does not
        // depend on variables of this one.
        const auto timed = [i_clock](auto i_body) {
            return benchpeer::cSide{[i_clock, i_body](long i_runs) {
                const double start = i_clock();
                for (long k = 0; k < i_runs; ++k)
                    i_body();
                return i_clock() - start;
            }};
        };
        benchpeer::cTurns how;
        how.spread = benchpeer::ESpread::range;
        how.showRounds = true;
        benchpeer::runInTurns(state, i_label, timed([this] { recordThroughStation(); }),
                              {{"ratio", timed([this] { recordDirectly(); })}}, how);
        if (!m_every)
            state.SkipWithError("a recording failed");
        // The ratio is the direct time over the station's, so its inverse less one is the
        // station's extra cost: 0.8 gives 25 percent.
        const double ratio = state.counters["ratio"];
        state.counters["overhead_percent"] = (1.0 / ratio - 1.0) * 100.0;
        // High and low change places, because the highest ratio belongs to the smallest overhead:
        // 0.96 gives about 4.2 percent.
        state.counters["overhead_percent_least"] = (1.0 / state.counters["ratio_high"] - 1.0) * 100.0;
        state.counters["overhead_percent_most"] = (1.0 / state.counters["ratio_low"] - 1.0) * 100.0;
        state.counters["goal_overhead_percent_at_most"] = 5.0;
    }

private:
    // Declared first and so destroyed last among the members; the station pointers below refer
    // into this flow and are not deleted here.
    benchworld::World m_flow;
    FrameSource* m_source = nullptr;
    cRecorderStation* m_recorder = nullptr;
    bool m_ready = false;
    // Once false it stays false, so a failure in any round is still known when run() checks it at
    // the end.
    bool m_every = true;
    qint64 m_stamp = 0;
};

double wallSeconds()
{
    // The starting point of this clock is arbitrary, so only the difference of two readings means
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every thread's, the encoder's own threads too: less moved by the
// machine's load than the wall clock.
double processCpuSeconds()
{
    // Time of parallel threads adds up, so two threads busy for one second count as two. The
    // result can therefore exceed the wall-clock time.
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void BM_ImageRecorderStationPerFrame(benchmark::State& state)
{
    // The flow is built once, before the rounds start, so its cost is in neither side's time.
    RecorderRow row;
    if (!row.ready()) {
        state.SkipWithError("no flow");
        return;
    }
    row.run(state, "vs cFFMpegWriter::writeFrame called directly, wall clock, median of turns", &wallSeconds);
}
BENCHMARK(BM_ImageRecorderStationPerFrame)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();

void BM_ImageRecorderStationCpuPerFrame(benchmark::State& state)
{
    RecorderRow row;
    if (!row.ready()) {
        state.SkipWithError("no flow");
        return;
    }
    // Does the same work as the wall-clock benchmark; only the clock handed over differs, so the
    // two overheads can be set side by side.
    row.run(state, "vs cFFMpegWriter::writeFrame called directly, process CPU time, median of turns",
            &processCpuSeconds);
}
BENCHMARK(BM_ImageRecorderStationCpuPerFrame)->Unit(benchmark::kMillisecond)->Iterations(31)->UseManualTime();

} // namespace
