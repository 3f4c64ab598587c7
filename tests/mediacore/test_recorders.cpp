// The raw and message recorder stations, driven buffer by buffer from a
// source of the test's own with direct recording on, and the raw recorder
// in a data flow behind the player.
#include "playerSupport.h"
#include "rawRecordings.h"
#include "scopedSetting.h"

#include "cMsgRecorderStation.h"
#include "mediacore/internal/cRawFileReader.h"
#include "cRawFileWriter.h"
#include "cRawRecorderStation.h"

#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "flowcore/cOPort.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace playertest;
using namespace rawtest;

namespace {

// One second in buffer stamps, which count nanoseconds.
const qint64 kSecond = 1000000000;

// Stands in for a real data source: its ports are public, so a test can send single buffers with
// stamps of its choice.
class Source : public cStation
{
public:
    cOPort<QByteArray> bytes{this, QStringLiteral("bytes"), 16};
    cOPort<cMsg> msg{this, QStringLiteral("msg"), 16};
};

// The fixture is constructed for each test, but a type is to be registered once per process. The
// static initializer runs on the first call only.
void registerSource()
{
    static const bool done =
        cStation::registercStation(QStringLiteral("mediacoreTest/source"), [] { return new Source(); });
    (void)done;
}

class Recorders : public ProjectFixture
{
protected:
    // The type has to be registered before a station of it can be added by name.
    Recorders()
    {
        registerSource();
        source = dynamic_cast<Source*>(add(QStringLiteral("mediacoreTest/source"), QStringLiteral("src")));
    }
    // A recorder on the source's port, writing to i_file below the folder.
    template <typename Recorder>
    Recorder* recorder(const char* i_type, const char* i_file, const QString& i_more = QString())
    {
        // i_more is further parameter text placed behind the file name, each entry ending in a
        // semicolon, such as "maxDuration = 60;".
        const QString params = QStringLiteral("{filename = \"%1\"; %2}").arg(dir.filePath(QLatin1String(i_file)), i_more);
        auto* station = dynamic_cast<Recorder*>(add(QLatin1String(i_type), QStringLiteral("rec"), params));
        EXPECT_NE(station, nullptr);
        // The recorder type decides which pair of ports is joined: bytes to "data" for the raw
        // recorder, messages to "msg" for the other.
        const bool raw = std::is_same<Recorder, cRawRecorderStation>::value;
        EXPECT_NE(project->createChannel(QLatin1String(raw ? "src.bytes" : "src.msg"),
                                         QLatin1String(raw ? "rec.data" : "rec.msg")),
                  nullptr);
        return station;
    }
    // A buffer is sent and then finished under the same stamp. With direct recording on, the
    // recorder has dealt with it by the time this returns, which is why tests can check counts and
    // state right after a send.
    void send(const QByteArray& i_bytes, qint64 i_stamp)
    {
        source->bytes.send(i_bytes, cBufferStamp(i_stamp));
        source->bytes.sendFinish(cBufferStamp(i_stamp));
    }
    void send(const cMsg& i_msg, qint64 i_stamp)
    {
        source->msg.send(i_msg, cBufferStamp(i_stamp));
        source->msg.sendFinish(cBufferStamp(i_stamp));
    }
    // Reads the records batch by batch until an empty batch marks the end. A file in which no
    // first record can be found gives an empty list.
    static cRawFileStream::Records recordsOf(const QString& i_file)
    {
        cRawFileReader reader;
        cMapObj settings;
        reader.open(i_file, settings);
        cRawFileStream::Records all;
        if (!reader.seekToFirstRecord())
            return all;
        for (auto records = reader.readRecords(); !records.isEmpty(); records = reader.readRecords())
            all += records;
        return all;
    }
    // Returns -1 for a file that cannot be read as a recording, which keeps it apart from a
    // readable one with 0 entries.
    static int messagesIn(const QString& i_file)
    {
        cMsgFileIO file;
        cMapObj header;
        if (!file.readRecFile(i_file, i_file, header))
            return -1;
        return int(file.getNumEntries());
    }

    cRawFileStream::Records playedAgain(const QList<QPair<qint64, QByteArray>>& i_records, bool i_direct);

    QTemporaryDir dir;
    // Set before the constructor body adds the first station, and in force for the whole test
    // unless a test puts its own setting on top.
    orvtest::ScopedSetting direct{QStringLiteral("globals/dataflow/directRecording"), true};
    Source* source = nullptr;
};

// Messages carry their stamp in seconds as a double, while the buffer that transports them has
// nanoseconds: 0.1 goes with 100000000.
cMsg text(const char* i_text, double i_stamp)
{
    return cMsg(cMsg::Msg, 1, QString::fromLatin1(i_text), i_stamp);
}

cMsg frame(int i_number, double i_stamp)
{
    return cMsg(cMsg::Frame, unsigned(i_number), 0, nullptr, i_stamp);
}

} // namespace

TEST_F(Recorders, EachStationHasItsPortsParametersAndFilters)
{
    struct Row
    {
        const char* type;
        const char* input;
        const char* parameter;
        const char* value;
        const char* defaultFilter;
        QStringList filters;
    };
    const Row rows[] = {
        {"sink/binaryRecorder", "data", "dataId", "Default", "*.bin", {"*.bin"}},
        {"sink/msgRecorder", "msg", "frameMode", "false", "*.recbin", {"*.recbin", "*.rec"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The node is created outside any project, so the test owns it; the casts below only
        // borrow it.
        std::unique_ptr<cDfpNode> node(cStation::create(QLatin1String(row.type)));
        auto* station = dynamic_cast<cStation*>(node.get());
        ASSERT_NE(station, nullptr);
        auto* recorder = dynamic_cast<cAbstractRecorderStation*>(station);
        ASSERT_NE(recorder, nullptr);
        EXPECT_NE(station->getInport(QLatin1String(row.input)), nullptr);
        for (const char* port : {"header", "filename"})
            EXPECT_NE(station->getInport(QLatin1String(port)), nullptr) << port;
        for (const char* port : {"writtenDataCurrent", "writtenDataTotal"})
            EXPECT_NE(station->getOutport(QLatin1String(port)), nullptr) << port;
        const cObj* parameter = station->getParams().getSubObject(QLatin1String(row.parameter));
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->toString(true), QLatin1String(row.value));
        for (const char* own : {"filename", "maxDuration", "header"})
            EXPECT_NE(station->getParams().getSubObject(QLatin1String(own)), nullptr) << own;
        QString defaultFilter;
        // The call returns the list of filters and hands the default one back through its
        // argument.
        EXPECT_EQ(recorder->getFileFilters(defaultFilter), row.filters);
        EXPECT_EQ(defaultFilter, QLatin1String(row.defaultFilter));
    }
}

TEST_F(Recorders, TheRawRecorderSplitsAtMaxDurationAndCountsOn)
{
    auto* rec = recorder<cRawRecorderStation>("sink/binaryRecorder", "split_%id.bin", QStringLiteral("maxDuration = 60;"));
    ASSERT_TRUE(rec->startRecordingLocked());
    // The name must be fetched now, because getCurrentFilename follows the recorder to the next
    // file. The %id in the pattern lets each slice have a name of its own.
    const QString first = rec->getCurrentFilename();
    // Stamps 0 to 59 s stay within the 60 s limit, so all 60 buffers belong to the first file.
    for (int s = 0; s < 60; ++s)
        send(QByteArray::number(s), s * kSecond);
    EXPECT_EQ(rec->getCurrentFilename(), first);
    EXPECT_EQ(rec->currentDataCount(), 60u);
    // The buffer 60 s after the slice start goes into the first file and
    // closes it; the next starts the second.
    send("60", 60 * kSecond);
    const QString second = rec->getCurrentFilename();
    EXPECT_NE(second, first);
    // The total runs on across files, while the current count starts again at 0 once the slice is
    // closed, before the second file has any data.
    EXPECT_EQ(rec->totalDataCount(), 61u);
    EXPECT_EQ(rec->currentDataCount(), 0u);
    send("61", 61 * kSecond);
    EXPECT_EQ(rec->currentDataCount(), 1u);
    EXPECT_EQ(rec->totalDataCount(), 62u);
    rec->stopRecordingLocked();
    // The files are read after the stop, when the second one is complete too. The first holds the
    // stamps 0 to 60 s, both included, hence 61 records.
    EXPECT_EQ(recordsOf(first).size(), 61);
    EXPECT_EQ(recordsOf(first).last(), qMakePair(60 * kSecond, QByteArray("60")));
    EXPECT_EQ(recordsOf(second), (cRawFileStream::Records{{61 * kSecond, "61"}}));
}

TEST_F(Recorders, AnEmptyFirstBufferLeavesAValidRecordingWithoutRecords)
{
    // The folders in this path do not exist beforehand; the recorder has to create them.
    auto* rec = recorder<cRawRecorderStation>("sink/binaryRecorder", "sub/dir/empty.bin", QStringLiteral("dataId = \"Serial\";"));
    ASSERT_TRUE(rec->startRecordingLocked());
    send(QByteArray(""), 5);
    // The empty buffer ended the recording without a stop call, so the buffer sent next must not
    // appear in the file.
    EXPECT_EQ(rec->getState(), 0);
    send("late", 6);
    cRawFileReader reader;
    cMapObj settings;
    reader.open(dir.filePath("sub/dir/empty.bin"), settings);
    EXPECT_EQ(reader.getRecordCount(), 0);
    EXPECT_EQ(reader.getStream().id, QStringLiteral("Serial"));
    // With no records in between, the index follows 24 bytes after the start of the data.
    EXPECT_EQ(reader.getStream().indexOffset, reader.getStream().dataStart + 24);
}

TEST_F(Recorders, AStopBeforeAnyDataLeavesAnEmptyRawFile)
{
    auto* raw = recorder<cRawRecorderStation>("sink/binaryRecorder", "nothing.bin");
    ASSERT_TRUE(raw->startRecordingLocked());
    raw->stopRecordingLocked();
    EXPECT_TRUE(QFile::exists(dir.filePath("nothing.bin")));
    // The file appears when recording starts, but without a buffer not even a header is written.
    // An empty first buffer, in contrast, leaves a file with header and index.
    EXPECT_EQ(readFile(dir.filePath("nothing.bin")).size(), 0);
}

TEST_F(Recorders, RemovingARecordingStationCompletesItsFile)
{
    auto* rec = recorder<cRawRecorderStation>("sink/binaryRecorder", "removed.bin");
    ASSERT_TRUE(rec->startRecordingLocked());
    for (int i = 0; i < 3; ++i)
        send(QByteArray::number(i), i);
    // No stop call comes before this: removing the station has to finish the file. From here on
    // rec must not be used, so the path is taken from the folder instead.
    project->removeChild(rec);
    const QString name = dir.filePath("removed.bin");
    // Read before the reader opens the file, so that the check at the end sees the bytes as the
    // recorder left them. The index offset stands at the start of the data as a big endian 64 bit
    // number.
    const QByteArray bytes = readFile(name);
    cRawFileReader reader;
    cMapObj settings;
    reader.open(name, settings);
    ASSERT_EQ(reader.getRecordCount(), 3);
    // The index was written, not rebuilt by the reader.
    EXPECT_EQ(qFromBigEndian<qint64>(bytes.constData() + reader.getStream().dataStart), reader.getStream().indexOffset);
}

TEST_F(Recorders, FrameModeWritesAFrameWhenItsFrameMessageArrives)
{
    auto* rec = recorder<cMsgRecorderStation>("sink/msgRecorder", "frames.recbin", QStringLiteral("frameMode = true;"));
    ASSERT_TRUE(rec->startRecordingLocked());
    send(text("A", 0.1), 100000000);
    send(text("B", 0.2), 200000000);
    // A and B are held back; nothing counts as written until a frame message arrives.
    EXPECT_EQ(rec->currentDataCount(), 0u);
    send(frame(7, 0.3), 300000000);
    // The frame message releases what was held and is written itself: A, B and frame 7 make three.
    EXPECT_EQ(rec->currentDataCount(), 3u);
    send(text("C", 0.4), 400000000);
    rec->stopRecordingLocked();
    // C came after the last frame message and was still held at the stop, so it is dropped.
    EXPECT_EQ(messagesIn(dir.filePath("frames.recbin")), 3);

    // Without the frame message neither A nor B is written.
    ASSERT_TRUE(rec->startRecordingLocked());
    // The same station records to the same name again. The new recording replaces the old, or the
    // three messages from before would still be found below.
    send(text("A", 0.1), 100000000);
    send(text("B", 0.2), 200000000);
    rec->stopRecordingLocked();
    // Not even a frame: the file holds no recording to read.
    EXPECT_LE(messagesIn(dir.filePath("frames.recbin")), 0);
}

TEST_F(Recorders, TheMessageRecorderWritesEveryMessageAndEndsAtAnInvalidOne)
{
    auto* rec = recorder<cMsgRecorderStation>("sink/msgRecorder", "plain.rec");
    ASSERT_TRUE(rec->startRecordingLocked());
    send(text("A", 0.1), 100000000);
    send(frame(1, 0.2), 200000000);
    // Without frame mode a message counts as soon as it is sent, and a frame message is one like
    // the others.
    EXPECT_EQ(rec->currentDataCount(), 2u);
    // A default constructed message is invalid. It ends the recording and completes the file, and
    // is not written itself.
    send(cMsg(), 300000000);
    EXPECT_EQ(rec->getState(), 0);
    EXPECT_EQ(messagesIn(dir.filePath("plain.rec")), 2);

    cMapObj params;
    // The extension is none of the recorder's filters: the start must be refused, and no file may
    // be left behind.
    params[QStringLiteral("filename")].setValData(dir.filePath("plain.txt"), cObj::ObjFlagNone);
    std::unique_ptr<cDfpNode> text(
        cStation::createStation(&params, QStringLiteral("sink/msgRecorder"), nullptr, QStringLiteral("text")));
    auto* other = dynamic_cast<cMsgRecorderStation*>(text.get());
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->startRecordingLocked());
    EXPECT_FALSE(QFile::exists(dir.filePath("plain.txt")));
}

TEST_F(Recorders, WithoutDirectRecordingBuffersWaitForTheStationsThreads)
{
    // Overrides the fixture's setting until the end of this test, and is made before the recorder
    // is added and started.
    orvtest::ScopedSetting off(QStringLiteral("globals/dataflow/directRecording"), false);
    auto* rec = recorder<cRawRecorderStation>("sink/binaryRecorder", "queued.bin");
    ASSERT_TRUE(rec->startRecordingLocked());
    send("x", 1);
    // The buffer has been sent but waits in the queue for a thread to take it, so the count is
    // still 0.
    EXPECT_EQ(rec->currentDataCount(), 0u);
    rec->stopRecordingLocked();
}

// The player plays a recording into a raw recorder; what the recorder
// wrote.
cRawFileStream::Records Recorders::playedAgain(const QList<QPair<qint64, QByteArray>>& i_records, bool i_direct)
{
    const QString original = dir.filePath("original.bin");
    {
        // The block ends the writer's life before the player opens the file; there is no explicit
        // close.
        cRawFileWriter writer;
        EXPECT_TRUE(writer.open(original));
        EXPECT_TRUE(writer.writeHeader(nullptr, QStringLiteral("Default")));
        for (const auto& r : i_records)
            EXPECT_TRUE(writer.writeRecord(r.first, r.second));
    }
    orvtest::ScopedSetting setting(QStringLiteral("globals/dataflow/directRecording"), i_direct);
    addPlayer({original});
    auto* rec = dynamic_cast<cRawRecorderStation*>(add(QStringLiteral("sink/binaryRecorder"), QStringLiteral("again"),
                                                       QStringLiteral("{filename = \"%1\";}").arg(dir.filePath("again.bin"))));
    EXPECT_NE(rec, nullptr);
    EXPECT_NE(project->createChannel(QStringLiteral("player.binary_data"), QStringLiteral("again.data")), nullptr);
    // The recorder is started before the project, so that it is ready for the first record. On
    // failure the empty result makes the caller's comparison fail instead of waiting for a run
    // that cannot succeed.
    if (!rec || !rec->startRecordingLocked())
        return {};
    // The spy has to exist before the project starts, or a stop signal from a quick run could be
    // missed.
    QSignalSpy stopped(project, &cProject::stopped);
    project->startProject(0);
    // The project stops by itself at the end of the recording. Thirty records 40 ms apart take
    // about 1.16 s, so 30 s is only a limit for a run that hangs.
    EXPECT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 30000));
    // Stopping completes the file, so it has to happen before the records are read back.
    rec->stopRecordingLocked();
    return recordsOf(dir.filePath("again.bin"));
}

TEST_F(Recorders, APlayedRecordingIsRecordedAgainAsItWas)
{
    const auto records = numbered(30, 0, 40000000);
    // Number, order, stamps and payloads must all come back unchanged although the buffers pass
    // through a queue.
    EXPECT_EQ(playedAgain(records, false), records);
}

TEST_F(Recorders, WithDirectRecordingThePlayersThreadWritesTheSameRecording)
{
    const auto records = numbered(30, 0, 40000000);
    // The same comparison with direct recording, where the buffers take no detour through the
    // recorder's queue.
    EXPECT_EQ(playedAgain(records, true), records);
}
