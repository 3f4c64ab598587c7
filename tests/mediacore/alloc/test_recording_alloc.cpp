// Once warm, recording allocates nothing per record or frame on its own:
// the raw writer only its index entries, the image recorder's path nothing
// up to the encoder (FFmpeg's own allocations are counted apart), the cache
// station nothing per image while it streams without a recording. The
// stations run with direct recording, so each buffer is written on the
// sending test thread. Every allocation of the process goes through the
// shared malloc counter. The port history is the project's, not the
// recorders', and is off as a start without a history folder leaves it.
#include "playerSupport.h"
#include "scopedSetting.h"

#include "mallocCount.h"
#include "noPortHistory.h"

#include "cCacheStation.h"
#include "cRawFileWriter.h"
#include "cRawRecorderStation.h"
#include "mediacore/cRawPlayer.h"
#include "mediacore/cRecorderStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMsg.h"
#include "flowcore/internal/projectRuntime.h"
#include "flowcore/cOPort.h"
#include "pixcore/cOPortImg.h"

#include <QTemporaryDir>

#include <array>
#include <thread>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

class AllocSource : public cStation
{
public:
    cOPort<QByteArray> bytes{this, QStringLiteral("bytes"), 16};
    cOPort<cImg> img{this, QStringLiteral("img"), 16};
    std::array<cOPort<cMsg>, 4> msg{{{this, QStringLiteral("msg0"), 16},
                                     {this, QStringLiteral("msg1"), 16},
                                     {this, QStringLiteral("msg2"), 16},
                                     {this, QStringLiteral("msg3"), 16}}};
};

class RecordingAllocations : public ProjectFixture
{
protected:
    RecordingAllocations()
    {
        static const bool done = cStation::registercStation(QStringLiteral("mediacoreAllocTest/source"),
                                                            [] { return new AllocSource(); });
        (void)done;
        source = dynamic_cast<AllocSource*>(add(QStringLiteral("mediacoreAllocTest/source"), QStringLiteral("src")));
    }

    QTemporaryDir dir;
    orvtest::ScopedSetting direct{QStringLiteral("globals/dataflow/directRecording"), true};
    AllocSource* source = nullptr;
};

const int kWarm = 200;
const int kCounted = 2000;

QByteArray payload()
{
    return QByteArray(1024, 'r');
}

// The steps of a list that grows by doubling up to i_entries.
long growthOf(int i_entries)
{
    long growth = 0;
    for (int n = 1; n < 4 * i_entries; n *= 2)
        ++growth;
    return growth;
}

// The index holds one entry per record; its offset list grows by doubling.
long indexAllowance(int i_records)
{
    return i_records + growthOf(i_records);
}

TEST_F(RecordingAllocations, TheRawWriterAllocatesOnlyItsIndexEntriesPerRecord)
{
    cRawFileWriter writer;
    ASSERT_TRUE(writer.open(dir.filePath(QStringLiteral("w.bin"))));
    ASSERT_TRUE(writer.writeHeader(nullptr, QStringLiteral("Default")));
    const QByteArray bytes = payload();
    qint64 stamp = 0;
    for (int i = 0; i < kWarm; ++i)
        ASSERT_TRUE(writer.writeRecord(stamp++, bytes));
    orvtest::MallocCount count;
    for (int i = 0; i < kCounted; ++i)
        writer.writeRecord(stamp++, bytes);
    const long allocations = count.stop();
    EXPECT_LE(allocations, indexAllowance(kCounted));
    EXPECT_TRUE(writer.close());
}

// The payloads the port's buffers give back are filled again.
TEST_F(RecordingAllocations, TheRawPlayerAllocatesNothingPerRecordOnceWarm)
{
    const QString file = dir.filePath(QStringLiteral("p.bin"));
    {
        cRawFileWriter writer;
        ASSERT_TRUE(writer.open(file));
        ASSERT_TRUE(writer.writeHeader(nullptr, QStringLiteral("Default")));
        for (int i = 0; i < kWarm + kCounted + 100; ++i)
            ASSERT_TRUE(writer.writeRecord(qint64(i) * 1000000, payload()));
        ASSERT_TRUE(writer.close());
    }
    cRawPlayer player({file}, addPlayer({}));
    ASSERT_TRUE(player.init(QStringLiteral("raw"), cMapObj()));
    orvtest::noPortHistory(*project);
    player.start();
    qint64 stamp = 0;
    int frame = 0;
    for (int i = 0; i < kWarm; ++i)
        ASSERT_TRUE(player.sendData(stamp, frame));
    orvtest::MallocCount count;
    for (int i = 0; i < kCounted; ++i)
        player.sendData(stamp, frame);
    EXPECT_EQ(count.stop(), 0);
    EXPECT_EQ(frame, kWarm + kCounted - 1);
}

TEST_F(RecordingAllocations, TheRawRecorderStationAllocatesOnlyTheWritersIndexPerRecord)
{
    const cMapObj params = mapOf(QStringLiteral("{filename = \"%1\";}").arg(dir.filePath(QStringLiteral("s.bin"))));
    auto* recorder = dynamic_cast<cRawRecorderStation*>(
        project->addStation(QStringLiteral("sink/binaryRecorder"), QStringLiteral("rec"), &params));
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("src.bytes"), QStringLiteral("rec.data")), nullptr);
    orvtest::noPortHistory(*project);
    ASSERT_TRUE(recorder->startRecordingLocked());
    const QByteArray bytes = payload();
    qint64 stamp = 1;
    auto send = [&] {
        source->bytes.send(bytes, cBufferStamp(stamp));
        source->bytes.sendFinish(cBufferStamp(stamp));
        ++stamp;
    };
    for (int i = 0; i < kWarm; ++i)
        send();
    orvtest::MallocCount count;
    for (int i = 0; i < kCounted; ++i)
        send();
    const long allocations = count.stop();
    EXPECT_LE(allocations, indexAllowance(kCounted));
    EXPECT_EQ(recorder->totalDataCount(), unsigned(kWarm + kCounted));
    recorder->stopRecordingLocked();
}

TEST_F(RecordingAllocations, TheImageRecorderAllocatesNothingPerFrameUpToTheEncoder)
{
    struct Row
    {
        const char* file;
        const char* codec;
        bool stampFile; // its frame list grows by doubling
    };
    const Row rows[] = {{"v.avi", "mpeg4", false}, {"v.mkv", "ffv1", false}, {"s.avi", "mpeg4", true}};
    qint64 stamp = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        cMapObj params;
        params.setSubObject(new cDataValObj<QString>(dir.filePath(QLatin1String(row.file)), 0),
                            QStringLiteral("filename"), true);
        params.setSubObject(new cDataValObj<QString>(QLatin1String(row.codec), 0), QStringLiteral("codec/name"),
                            true);
        params.setSubObject(new cDataValObj<bool>(row.stampFile, 0), QStringLiteral("createStampFile"), true);
        auto* recorder = dynamic_cast<cRecorderStation*>(
            project->addStation(QStringLiteral("sink/imgRecorder"), QStringLiteral("rec"), &params));
        ASSERT_NE(recorder, nullptr);
        ASSERT_NE(project->createChannel(QStringLiteral("src.img"), QStringLiteral("rec.img")), nullptr);
        orvtest::noPortHistory(*project);
        ASSERT_TRUE(recorder->startRecordingLocked());

        cImg frames[2] = {cImg(cImgType::RGB24, 320, 240, 3), cImg(cImgType::RGB24, 320, 240, 3)};
        for (int k = 0; k < 2; ++k)
            memset(frames[k].getPixelPrivate(0, 0), 40 + 100 * k, frames[k].getFrameSize());
        auto send = [&](int i) {
            source->img.send(frames[i % 2], cBufferStamp(stamp));
            source->img.sendFinish(cBufferStamp(stamp));
            stamp += 40000000;
        };
        const int warm = 20, counted = 100;
        for (int i = 0; i < warm; ++i)
            send(i);
        orvtest::AllThreadsCount count({"libavcodec", "libavformat", "libavutil", "libswscale", "libx264"});
        ASSERT_GT(count.excludedRanges(), 0);
        count.start();
        for (int i = 0; i < counted; ++i)
            send(i);
        count.stop();
        EXPECT_LE(count.counted(), row.stampFile ? growthOf(warm + counted) : 0)
            << "FFmpeg's own: " << count.excluded();
        EXPECT_EQ(recorder->totalDataCount(), unsigned(warm + counted));
        recorder->stopRecordingLocked();
        project->removeChild(recorder);
    }
}

TEST_F(RecordingAllocations, TheCacheStationStreamingWithoutRecordingAllocatesNothingPerImage)
{
    const cMapObj params = mapOf(QStringLiteral("{mode = \"Streaming\";}"));
    auto* cache = dynamic_cast<cCacheStation*>(
        project->addStation(QStringLiteral("sink/cache"), QStringLiteral("cache"), &params));
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(project->createChannel(QStringLiteral("src.img"), QStringLiteral("cache.img0")), nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(project->createChannel(QStringLiteral("src.msg%1").arg(i), QStringLiteral("cache.msg%1").arg(i)),
                  nullptr);
    orvtest::noPortHistory(*project);
    cache->start(QFlags<EStartReason>(StartReasonFirstStart));
    const cImg image(cImgType::RGB24, 320, 240, 3);
    const cMsg message(cMsg::Msg, 1, QStringLiteral("state"), 0.0);
    qint64 stamp = 0;
    int executions = 0;
    auto cycle = [&] {
        for (cOPort<cMsg>& port : source->msg) {
            port.send(message, cBufferStamp(stamp));
            port.sendFinish(cBufferStamp(stamp));
        }
        source->img.send(image, cBufferStamp(stamp));
        source->img.sendFinish(cBufferStamp(stamp));
        executions += flowcoreInternal::runPendingExecutions(*project);
        stamp += 40000000;
    };
    for (int i = 0; i < 50; ++i)
        cycle();
    orvtest::MallocCount count;
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_EQ(count.stop(), 0);
    // Each cycle ran the image and the four message inputs.
    EXPECT_EQ(executions, 250 * 5);
    EXPECT_EQ(cache->getPacketCount(), 0);
    cache->destroy();
}

// The benches count every thread but the one waiting for the flow; that
// thread's calls go apart, and only while it is set so.
TEST(AllThreadsCount, AThreadSetApartIsCountedApartOnlyWhileSet)
{
    orvtest::AllThreadsCount count({});
    // Through a volatile pointer, so that the compiler cannot leave the pair out.
    static void* (*volatile s_malloc)(size_t) = &malloc;
    auto allocate = [] { free(s_malloc(100)); };
    count.start();
    orvtest::AllThreadsCount::setThisThreadApart(true);
    allocate();
    orvtest::AllThreadsCount::setThisThreadApart(false);
    // malloc and free: two calls each time.
    EXPECT_EQ(count.apart(), 2);
    EXPECT_EQ(count.counted(), 0);
    allocate();
    EXPECT_EQ(count.counted(), 2);
    // Being apart belongs to the thread that set it.
    std::thread([&] {
        orvtest::AllThreadsCount::setThisThreadApart(true);
        allocate();
    }).join();
    EXPECT_GE(count.apart(), 4);
    const long before = count.counted();
    allocate();
    count.stop();
    EXPECT_EQ(count.counted(), before + 2);
}

} // namespace
