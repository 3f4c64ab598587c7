// Recording, each against its peer on the same work:
// - raw recording of 100,000 records of 1 KiB with the raw writer against
//   QFile::write of the same record bytes;
// - playing them back with the raw player against a QDataStream loop over
//   the same file;
// - the image recorder station's cost per frame (1280 x 720 RGB24, mpeg4,
//   delivered with direct recording) against cFFMpegWriter::writeFrame
//   called directly on the same frames.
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

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The player station asks the main window for its actions.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

const int kRecords = 100000;
const int kRecordBytes = 1024;

QTemporaryDir& folder()
{
    static QTemporaryDir s_dir;
    return s_dir;
}

QString rawFile()
{
    return folder().filePath(QStringLiteral("records.bin"));
}

const QByteArray& payload()
{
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
    for (int i = 0; i < kRecords; ++i)
        ok = writer.writeRecord(qint64(i) * 1000000, payload()) && ok;
    return writer.close() && ok;
}

// The bytes of each record as the writer lays them down: stamp, length and
// payload, big-endian, one write per record.
bool recordPeer()
{
    QFile file(folder().filePath(QStringLiteral("peer.bin")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray record(12 + kRecordBytes, 0);
    std::memcpy(record.data() + 12, payload().constData(), kRecordBytes);
    qToBigEndian<quint32>(kRecordBytes, record.data() + 8);
    bool ok = true;
    for (int i = 0; i < kRecords; ++i) {
        qToBigEndian<qint64>(qint64(i) * 1000000, record.data());
        ok = file.write(record) == record.size() && ok;
    }
    return file.flush() && ok;
}

void BM_RawRecording(benchmark::State& state)
{
    bool every = true;
    benchpeer::runWithPeer(
        state, "QFile::write of the same bytes", [&] { every = recordOurs() && every; },
        [&] { every = recordPeer() && every; });
    if (!every)
        state.SkipWithError("a recording failed");
    state.counters["goal_ratio_at_least"] = 0.7;
}
BENCHMARK(BM_RawRecording)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RawPlayback(benchmark::State& state)
{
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
            if (!player.init(QStringLiteral("raw"), cMapObj()))
                return;
            flow.noHistory();
            player.start();
            qint64 stamp = 0;
            int frame = 0;
            while (player.sendData(stamp, frame))
                ++sent;
        },
        [&] {
            QFile file(rawFile());
            if (!file.open(QIODevice::ReadOnly))
                return;
            QDataStream in(&file);
            in.setVersion(16);
            in.setByteOrder(QDataStream::BigEndian);
            quint32 version = 0;
            QString id;
            QByteArray settings;
            qint64 indexOffset = 0, offsetListOffset = 0, duration = 0;
            in >> version >> id >> settings >> indexOffset >> offsetListOffset >> duration;
            qint64 stamp = 0;
            QByteArray bytes;
            while (file.pos() < indexOffset && in.status() == QDataStream::Ok) {
                in >> stamp >> bytes;
                ++read;
            }
        });
    if (sent != read || sent != kRecords * long(state.iterations()))
        state.SkipWithError("the player and the loop read different counts");
    state.counters["goal_ratio_at_least"] = 0.9;
}
BENCHMARK(BM_RawPlayback)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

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
    static const std::vector<cImg> s_frames = [] {
        std::vector<cImg> made;
        for (int k = 0; k < 10; ++k) {
            cImg img(cImgType::RGB24, kWidth, kHeight, 3);
            for (unsigned int y = 0; y < kHeight; ++y) {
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
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(QStringLiteral("mpeg4"), 0), QStringLiteral("codec/name"), true);
    settings.setSubObject(new cDataValObj<double>(4.0, 0), QStringLiteral("codec/qscale"), true);
    settings.setSubObject(new cDataValObj<double>(25.0, 0), QStringLiteral("framerate"), true);
    return settings;
}

void BM_ImageRecorderStationPerFrame(benchmark::State& state)
{
    static const bool registered = cStation::registercStation(QStringLiteral("mediacoreBench/frameSource"),
                                                              [] { return new FrameSource(); });
    (void)registered;
    cReg::instance().setData(new cDataValObj<bool>(true, 0), QStringLiteral("globals/dataflow/directRecording"));
    benchworld::World flow;
    auto* source = dynamic_cast<FrameSource*>(flow.add("mediacoreBench/frameSource", "src"));
    cMapObj params = encoderSettings();
    params.setSubObject(new cDataValObj<QString>(folder().filePath(QStringLiteral("station.avi")), 0),
                        QStringLiteral("filename"), true);
    auto* recorder = dynamic_cast<cRecorderStation*>(
        flow.project->addStation(QStringLiteral("sink/imgRecorder"), QStringLiteral("rec"), &params));
    if (!source || !recorder || !flow.project->createChannel(QStringLiteral("src.img"), QStringLiteral("rec.img"))) {
        state.SkipWithError("no flow");
        return;
    }
    flow.noHistory();
    qint64 stamp = 0;
    unsigned int written = 0;
    bool every = true;
    benchpeer::runWithPeer(
        state, "cFFMpegWriter::writeFrame called directly",
        [&] {
            every = recorder->startRecordingLocked() && every;
            for (int k = 0; k < kFrames; ++k) {
                source->img.send(frames()[size_t(k) % frames().size()], cBufferStamp(stamp));
                source->img.sendFinish(cBufferStamp(stamp));
                stamp += 40000000;
            }
            written += recorder->currentDataCount();
            recorder->stopRecordingLocked();
        },
        [&] {
            const cMapObj settings = encoderSettings();
            cFFMpegWriter writer;
            every = writer.open(folder().filePath(QStringLiteral("direct.avi")), frames().front(), &settings) && every;
            for (int k = 0; k < kFrames; ++k)
                every = writer.writeFrame(frames()[size_t(k) % frames().size()], unsigned(k)) && every;
            writer.close();
        });
    if (!every || written != kFrames * unsigned(state.iterations()))
        state.SkipWithError("a recording failed");
    state.counters["overhead_percent"] = (1.0 / state.counters["ratio"] - 1.0) * 100.0;
    state.counters["goal_overhead_percent_at_most"] = 5.0;
}
BENCHMARK(BM_ImageRecorderStationPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
