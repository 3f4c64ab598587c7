// "sink/cache" in a project that is not started: a source of the test's own
// feeds it, its executions run on the test's thread, and a collector behind
// it (or a raw recorder) shows what it writes out.
#include "guiWait.h"
#include "scopedSetting.h"
#include "stationWorld.h"
#include "traceCapture.h"

#include "cCacheStation.h"
#include "cRawRecorderStation.h"

#include "basecore/TimeoutEvent.h"
#include "basecore/cObjIter.h"
#include "basecore/cEventManager.h"
#include "flowcore/cOPort.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

// One millisecond in stamp units. Stamps are nanoseconds, as the factor 1e-9 to seconds in
// message() shows.
const qint64 kMs = 1000000;

// The 64 on each port is its buffer count, so a test that sends more than that has to let the
// cache run in between.
class CacheSource : public cStation
{
public:
    cOPort<cImg> img{this, QStringLiteral("img"), 64};
    cOPort<cMsg> msg0{this, QStringLiteral("msg0"), 64};
    cOPort<cMsg> msg1{this, QStringLiteral("msg1"), 64};
    cOPort<QByteArray> data0{this, QStringLiteral("data0"), 64};
    cOPort<cMsg> msg3{this, QStringLiteral("msg3"), 64};
    cOPort<QByteArray> data3{this, QStringLiteral("data3"), 64};
};

// Keeps the stamps of what reaches its image and message inputs, and the
// status texts.
class CacheCollector : public cStation
{
public:
    std::vector<qint64> images, messages;
    // Kept beside the stamps because several messages may carry the same stamp; the ids then show
    // their order.
    std::vector<unsigned> messageIds;
    QList<QByteArray> data;
    QStringList status;

private:
    void image(cBufferT<cImg>* i_buffer) { images.push_back(i_buffer->getStamp().getStamp()); }
    void message(cBufferT<cMsg>* i_buffer)
    {
        messages.push_back(i_buffer->getStamp().getStamp());
        messageIds.push_back(i_buffer->getValue().getID());
    }
    void bytes(cBufferT<QByteArray>* i_buffer) { data.append(i_buffer->getValue()); }
    void text(cBufferT<QString>* i_buffer) { status.append(i_buffer->getValue()); }

public:
    // The groups come after the containers their handlers fill, so they are built later and
    // destroyed earlier than those containers.
    cPortGroup<cImg> imageGroup{this, &CacheCollector::image, "img"};
    cPortGroup<cMsg> messageGroup{this, &CacheCollector::message, "msg"};
    cPortGroup<QByteArray> dataGroup{this, &CacheCollector::bytes, "data"};
    cPortGroup<QString> statusGroup{this, &CacheCollector::text, "status"};
};

// A sender on every input of the cache station.
class FullSource : public cStation
{
public:
    cOPort<cImg> img{this, QStringLiteral("img"), 64};
    // The index in the array is the digit in the port name, which lets a test turn "msg2" into
    // msg[2].
    std::array<cOPort<cMsg>, 4> msg{{{this, QStringLiteral("msg0"), 64},
                                     {this, QStringLiteral("msg1"), 64},
                                     {this, QStringLiteral("msg2"), 64},
                                     {this, QStringLiteral("msg3"), 64}}};
    std::array<cOPort<QByteArray>, 4> data{{{this, QStringLiteral("data0"), 64},
                                            {this, QStringLiteral("data1"), 64},
                                            {this, QStringLiteral("data2"), 64},
                                            {this, QStringLiteral("data3"), 64}}};
};

// Called for each fixture, but the function-local statics register each type just once per
// process. A type must be registered before a world can add it by name.
void registerTestStations()
{
    static const bool full =
        cStation::registercStation(QStringLiteral("mediacoreCacheTest/fullSource"), [] { return new FullSource(); });
    (void)full;
    // The && stops at the first failure, so the collector is registered only after the source was
    // accepted.
    static const bool done = cStation::registercStation(QStringLiteral("mediacoreCacheTest/source"),
                                                        [] { return new CacheSource(); })
                             && cStation::registercStation(QStringLiteral("mediacoreCacheTest/collector"),
                                                           [] { return new CacheCollector(); });
    (void)done;
}

// A cache in "Streaming" between the test's source and a collector, its
// images and one input passed through, and a raw recorder on another output
// so that the project has a recording to start.
struct StreamingFlow
{
    // i_input names one port such as "msg1" or "data3", and i_bytes tells whether it carries byte
    // arrays. The test station types must be registered already, which the CacheStation fixture
    // does.
    StreamingFlow(const char* i_input, bool i_bytes)
    {
        src = world.add<CacheSource>("mediacoreCacheTest/source", "src");
        station = world.add<cCacheStation>("sink/cache", "cache", "{mode = \"Streaming\";}");
        out = world.add<CacheCollector>("mediacoreCacheTest/collector", "out");
        world.add<cRawRecorderStation>("sink/binaryRecorder", "rec",
                                       QStringLiteral("{filename = \"%1\";}").arg(dir.filePath("r.bin")).toUtf8());
        // The port has the same name on both sides: "msg1" becomes "src.msg1" and "cache.msg1",
        // and the latter names the cache's input as well as its output.
        const QByteArray from = QByteArray("src.") + i_input;
        const QByteArray to = QByteArray("cache.") + i_input;
        EXPECT_TRUE(world.join("src.img", "cache.img0"));
        EXPECT_TRUE(world.join(from.constData(), to.constData()));
        EXPECT_TRUE(world.join("cache.img0", "out.img"));
        EXPECT_TRUE(world.join(to.constData(), i_bytes ? "out.data" : "out.msg"));
        // The recorder hangs on a byte output that the tested input does not feed, so it gets none
        // of the test's entries. For that reason i_input must not be "data1".
        EXPECT_TRUE(world.join(i_bytes ? "cache.data1" : "cache.data0", "rec.data"));
        // Carries out the posted rebuild of the port lists before the start, for the reason given
        // at CacheStation::start().
        QCoreApplication::sendPostedEvents();
        station->start(QFlags<EStartReason>(StartReasonFirstStart));
    }
    // The recording ends while the station can still take part in it; the world that holds the
    // station goes after this body.
    ~StreamingFlow()
    {
        world.project->stopRecording();
        station->destroy();
    }
    // send() hands over the image and sendFinish() ends the cycle of that stamp. run() then
    // executes the stations on this thread, so the result can be checked as soon as this returns.
    void image(qint64 i_stamp)
    {
        src->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i_stamp));
        src->img.sendFinish(cBufferStamp(i_stamp));
        world.run();
    }

    orvtest::StationWorld world;
    QTemporaryDir dir;
    CacheSource* src = nullptr;
    cCacheStation* station = nullptr;
    CacheCollector* out = nullptr;
};

class CacheStation : public ::testing::Test
{
protected:
    CacheStation()
    {
        // Comes before the add, which finds the type by its registered name.
        registerTestStations();
        source = world.add<CacheSource>("mediacoreCacheTest/source", "src");
    }
    ~CacheStation() override
    {
        // A test that builds its stations in a world or flow of its own leaves cache null. Such a
        // test has to destroy its own station.
        if (cache)
            cache->destroy();
    }

    cCacheStation* addCache(const char* i_params = "{}")
    {
        cache = world.add<cCacheStation>("sink/cache", "cache", i_params);
        return cache;
    }
    // Needs addCache() first, since the joins name the cache's outputs. msg0 is joined even if the
    // test feeds no messages.
    CacheCollector* addCollector()
    {
        collector = world.add<CacheCollector>("mediacoreCacheTest/collector", "out");
        EXPECT_TRUE(world.join("cache.img0", "out.img"));
        EXPECT_TRUE(world.join("cache.msg0", "out.msg"));
        return collector;
    }
    // A cache on the source's images with the collector behind it and a
    // raw recorder, so that the project has a recording to start.
    void imageFlowWithRecorder(const char* i_params)
    {
        addCache(i_params);
        ASSERT_TRUE(world.join("src.img", "cache.img0"));
        addCollector();
        recorder = world.add<cRawRecorderStation>(
            "sink/binaryRecorder", "rec", QStringLiteral("{filename = \"%1\";}").arg(m_dir.filePath("r.bin")).toUtf8());
        // No test that uses this flow feeds data0, so the recorder is there for the recording
        // itself and not for its contents.
        ASSERT_TRUE(world.join("cache.data0", "rec.data"));
    }
    // The graph's edits rebuild the port lists from a posted call; a project
    // start rebuilds them first, so this start does too, rather than later
    // beside a write-out thread that sends through those lists.
    void start()
    {
        QCoreApplication::sendPostedEvents();
        cache->start(QFlags<EStartReason>(StartReasonFirstStart));
    }
    void image(qint64 i_stamp)
    {
        // 8 x 4 pixels of one byte make 32 bytes per image, the figure behind the memory text in
        // the status test.
        source->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i_stamp));
        source->img.sendFinish(cBufferStamp(i_stamp));
        world.run();
    }
    // The message also carries its time in seconds: a stamp of 50 ms is 50000000 and gives 0.05.
    // What the tests order and compare by is the buffer's stamp.
    void message(cOPort<cMsg>& io_port, qint64 i_stamp)
    {
        io_port.send(cMsg(cMsg::Msg, 1, QStringLiteral("m"), double(i_stamp) * 1e-9), cBufferStamp(i_stamp));
        io_port.sendFinish(cBufferStamp(i_stamp));
        world.run();
    }
    // Fits the Cache mode, where the end of the write-out also stops the recording; in Mix the
    // recording goes on and this would time out. It needs the collector, whose images tell a
    // finished write-out from one that sent nothing.
    void waitForWriteOut()
    {
        ASSERT_TRUE(orvtest::waitUntil([&] {
            // Has to be part of the condition: the collector executes on this thread, so nothing
            // the writer sends would arrive while the test merely waits.
            world.run();
            return cache->getPacketCount() == 0 && !project()->isRecording() && !collector->images.empty();
        }));
        // What the writer sent last.
        orvtest::spinEvents(50);
        world.run();
    }
    cProject* project() { return world.project; }

    // The cache refuses to start without this setting. Declared before the world, it is put back
    // after the world is gone.
    orvtest::ScopedSetting direct{QStringLiteral("globals/dataflow/directRecording"), true};
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    orvtest::StationWorld world;
    // The station pointers below are borrowed from the world; the fixture calls destroy() on the
    // cache but does not delete it.
    CacheSource* source = nullptr;
    cCacheStation* cache = nullptr;
    CacheCollector* collector = nullptr;
    cRawRecorderStation* recorder = nullptr;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CacheStation, DeclaresItsPathPortsAndParameters)
{
    ASSERT_NE(addCache(), nullptr);
    QStringList inputs, outputs;
    for (auto in = cache->inportsBegin(); in != cache->inportsEnd(); ++in)
        inputs.append((*in)->getName());
    for (auto out = cache->outportsBegin(); out != cache->outportsEnd(); ++out)
        outputs.append((*out)->getName());
    // Inputs and outputs share these names, and the comparison includes their order. The outputs
    // have "status" in front, which makes 9 + 10 = 19.
    const QStringList data{"img0", "msg0", "msg1", "msg2", "msg3", "data0", "data1", "data2", "data3"};
    EXPECT_EQ(inputs, data);
    EXPECT_EQ(outputs, QStringList{"status"} + data);
    EXPECT_EQ(inputs.size() + outputs.size(), 19);
    for (const QString& name : data)
        EXPECT_EQ(cache->getOutport(name)->getMaxBufferCount(), 1000000) << name.toStdString();

    // The starting values differ from the expected defaults, -1 against 0 for maxDuration for
    // instance, so a parameter that was not read cannot pass by chance.
    double cacheSize = 0, maxDuration = -1;
    QString mode;
    int maxAllowedTimeDiff = 0;
    const cMapObj& params = cache->getParams();
    EXPECT_TRUE(params.getValue<double>(cacheSize, QStringLiteral("cacheSize")));
    EXPECT_TRUE(params.getValue<double>(maxDuration, QStringLiteral("maxDuration")));
    EXPECT_TRUE(params.getValue<QString>(mode, QStringLiteral("mode")));
    EXPECT_TRUE(params.getValue<int>(maxAllowedTimeDiff, QStringLiteral("maxAllowedTimeDiff")));
    EXPECT_EQ(cacheSize, 2.0);
    EXPECT_EQ(maxDuration, 0.0);
    EXPECT_EQ(mode, QStringLiteral("Cache"));
    EXPECT_EQ(maxAllowedTimeDiff, 1000);
    QStringList names;
    // Collects the keys in iteration order, so a reordered, renamed or added parameter fails the
    // comparison below.
    for (cObjIter it(&params); it; ++it)
        names.append(it.keyAsString());
    // The station base's own.
    names.removeAll(QStringLiteral("threadGroup"));
    EXPECT_EQ(names, (QStringList{"cacheSize", "maxDuration", "mode", "maxAllowedTimeDiff"}));
    QStringList choice;
    const cObj* meta = cache->getParams().getSubObject(QStringLiteral("mode"))->getMetaData(QStringLiteral("choice"));
    // Stops here if the metadata is missing, because the next line reads through the pointer.
    ASSERT_NE(meta, nullptr);
    meta->getValue<QStringList>(choice);
    EXPECT_EQ(choice, (QStringList{"Streaming", "Cache", "Mix"}));
    EXPECT_EQ(cStation::getRegistry().value(QStringLiteral("sink/cache")) != nullptr, true);
}

TEST_F(CacheStation, StartsOnlyWithDirectRecording)
{
    ASSERT_NE(addCache(), nullptr);
    EXPECT_TRUE(cache->canStart());
    // Overrides the fixture's setting inside this test; the fixture's value returns at the end of
    // the scope.
    orvtest::ScopedSetting off{QStringLiteral("globals/dataflow/directRecording"), false};
    EXPECT_FALSE(cache->canStart());
    EXPECT_TRUE(trace.errors().contains(
        QStringLiteral("Direct recording is currently disabled. Please turn on this feature to use sink/cache.")));
}

TEST_F(CacheStation, WithOnlyItsImageInputEveryImageClosesAPacketAtOnce)
{
    addCache();
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    start();
    // With no other input connected there is nothing to wait for, so the count follows the images:
    // 1, 2, 3. They span 0.2 s, well below the 2 s that the store keeps by default.
    for (int i = 0; i < 3; ++i) {
        image(i * 100 * kMs);
        EXPECT_EQ(cache->getPacketCount(), i + 1);
    }
}

TEST_F(CacheStation, AnImageWaitsForItsMessagesAndAMessageOfItsStampJoinsIt)
{
    // In Mix the recording is not stopped after the write-out.
    addCache("{mode = \"Mix\";}");
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    ASSERT_TRUE(world.join("src.msg0", "cache.msg0"));
    addCollector();
    start();
    message(source->msg0, 50 * kMs);
    // msg0 has come to 50 ms only, so the image at 100 ms has to wait and the count stays 0.
    image(100 * kMs);
    EXPECT_EQ(cache->getPacketCount(), 0);
    message(source->msg0, 100 * kMs);
    // One nanosecond after the first image: the cycle lets the packet at 100 ms close, while this
    // image is already ahead of msg0 and has to wait itself.
    image(100 * kMs + 1);
    // msg0's cycle at 100 ms lets the first image go; the second waits.
    EXPECT_EQ(cache->getPacketCount(), 1);
    // msg0 is now past the second image, yet the count stays 1: a message does not close a packet,
    // the next image cycle does.
    message(source->msg0, 150 * kMs);
    EXPECT_EQ(cache->getPacketCount(), 1);
    ASSERT_TRUE(project()->startRecording());
    ASSERT_TRUE(orvtest::waitUntil([&] {
        world.run();
        // One image and no more, since the second is still waiting when the recording starts.
        return collector->images.size() == 1;
    }));
    // The message at 150 ms waits for the next image.
    EXPECT_EQ(collector->messages, (std::vector<qint64>{50 * kMs, 100 * kMs}));
    EXPECT_FALSE(trace.errors().join('\n').contains(QStringLiteral("wrong sync packet")))
        << trace.errors().join('\n').toStdString();
}

TEST_F(CacheStation, EveryMessageAndByteArrayOfACycleJoinsThePacketInArrivalOrder)
{
    addCache("{mode = \"Mix\";}");
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    ASSERT_TRUE(world.join("src.msg0", "cache.msg0"));
    ASSERT_TRUE(world.join("src.data0", "cache.data0"));
    addCollector();
    ASSERT_TRUE(world.join("cache.data0", "out.data"));
    start();
    // Three messages with one stamp and ids out of order: sorting by id or losing equal stamps
    // would both show in the collector.
    for (unsigned id : {7u, 3u, 9u})
        source->msg0.send(cMsg(cMsg::Msg, id, QStringLiteral("m"), 0.05), cBufferStamp(50 * kMs));
    // One finish after three sends makes them a single cycle.
    source->msg0.sendFinish(cBufferStamp(50 * kMs));
    // "b" goes before "a" for the same reason as the ids above: a sorted result would differ from
    // the arrival order.
    for (const char* bytes : {"b", "a"})
        source->data0.send(QByteArray(bytes), cBufferStamp(60 * kMs));
    source->data0.sendFinish(cBufferStamp(60 * kMs));
    world.run();
    image(100 * kMs);
    // Both inputs catch up with the image; the next image lets it go.
    message(source->msg0, 100 * kMs);
    // Brings data0 level with the image; msg0 alone would not be enough, as both inputs are
    // connected.
    source->data0.send(QByteArray("c"), cBufferStamp(100 * kMs));
    source->data0.sendFinish(cBufferStamp(100 * kMs));
    image(200 * kMs);
    ASSERT_EQ(cache->getPacketCount(), 1);
    ASSERT_TRUE(project()->startRecording());
    ASSERT_TRUE(orvtest::waitUntil([&] {
        world.run();
        // Waits for the byte arrays as well as the image, since they reach the collector through
        // another port and need not be there when the image is.
        return collector->images.size() == 1 && collector->data.size() == 3;
    }));
    // The trailing 1 is the fixed id that message() gives, from the message at 100 ms. It belongs
    // to the same packet as the three at 50 ms.
    EXPECT_EQ(collector->messageIds, (std::vector<unsigned>{7u, 3u, 9u, 1u}));
    EXPECT_EQ(collector->data, (QList<QByteArray>{"b", "a", "c"}));
    // In Mix nothing else ends the recording, so the test does.
    project()->stopRecording();
}

TEST_F(CacheStation, CacheModeWritesTheStoreInStampOrderThenStopsTheRecordingAndFreesTheRecordButton)
{
    QTemporaryDir dir;
    addCache();
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    ASSERT_TRUE(world.join("src.msg0", "cache.msg0"));
    addCollector();
    auto* recorder = world.add<cRawRecorderStation>(
        "sink/binaryRecorder", "rec", QStringLiteral("{filename = \"%1\";}").arg(dir.filePath("r.bin")).toUtf8());
    ASSERT_TRUE(world.join("cache.data0", "rec.data"));
    QAction* button = cMainWindow::instance().getAction(QStringLiteral("actionStartRecording"));
    ASSERT_NE(button, nullptr);
    // The main window is one instance for the whole program, so the button is put into a known
    // state first.
    button->setEnabled(true);
    start();
    for (int i = 0; i < 5; ++i) {
        // The message goes before the image of the same stamp, so msg0 has caught up when the
        // image arrives. Each round closes its own packet, five in all.
        message(source->msg0, i * 100 * kMs);
        image(i * 100 * kMs);
    }
    ASSERT_EQ(cache->getPacketCount(), 5);
    ASSERT_TRUE(project()->startRecording());
    // Checked without running any events: the button has to be disabled by the time
    // startRecording() returns.
    EXPECT_FALSE(button->isEnabled());
    waitForWriteOut();
    EXPECT_EQ(collector->images, (std::vector<qint64>{0, 100 * kMs, 200 * kMs, 300 * kMs, 400 * kMs}));
    // Each message had its image's stamp, so the two lists must be equal.
    EXPECT_EQ(collector->messages, collector->images);
    EXPECT_FALSE(project()->isRecording());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(button->isEnabled());
    // Live packets are cached again, not forwarded.
    message(source->msg0, 500 * kMs);
    image(500 * kMs);
    world.run();
    EXPECT_EQ(collector->images.size(), 5u);
    // One packet and not six: the write-out emptied the store and caching began anew with the
    // image at 500 ms.
    EXPECT_EQ(cache->getPacketCount(), 1);
}

TEST_F(CacheStation, MixModeForwardsLivePacketsAfterTheWriteOut)
{
    imageFlowWithRecorder("{mode = \"Mix\";}");
    start();
    for (int i = 0; i < 3; ++i)
        image(i * 100 * kMs);
    ASSERT_TRUE(project()->startRecording());
    ASSERT_TRUE(orvtest::waitUntil([&] {
        world.run();
        return collector->images.size() == 3;
    }));
    // Gives the writer time to finish, so that the next images meet the live state and not a
    // running write-out.
    orvtest::spinEvents(50);
    // Unlike in Cache mode, the recording goes on after the store was written.
    EXPECT_TRUE(project()->isRecording());
    for (int i = 3; i < 6; ++i)
        image(i * 100 * kMs);
    world.run();
    EXPECT_EQ(collector->images.size(), 6u);
    // The last three images went straight through, so the store stays empty.
    EXPECT_EQ(cache->getPacketCount(), 0);
    project()->stopRecording();
}

TEST_F(CacheStation, StreamingWithoutARecordingSendsNothingAndKeepsNothing)
{
    addCache("{mode = \"Streaming\";}");
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    addCollector();
    start();
    // With the image input alone each image closes its packet at once, so four packets were
    // complete; none of them was stored or sent.
    for (int i = 0; i < 4; ++i)
        image(i * 100 * kMs);
    world.run();
    EXPECT_EQ(cache->getPacketCount(), 0);
    EXPECT_TRUE(collector->images.empty());
}

TEST_F(CacheStation, StreamingDropsWhatWasBeforeTheRecordingAndForwardsWhatWaitsForTheNextImage)
{
    imageFlowWithRecorder("{mode = \"Streaming\";}");
    ASSERT_TRUE(world.join("src.msg0", "cache.msg0"));
    start();
    message(source->msg0, 50 * kMs);
    image(100 * kMs);
    message(source->msg0, 150 * kMs);
    // The next image lets the one at 100 ms go with the message at 50 ms;
    // the message at 150 ms waits for it.
    image(160 * kMs);
    EXPECT_EQ(cache->getPacketCount(), 0);
    ASSERT_TRUE(project()->startRecording());
    // The image at 160 ms was still waiting when the recording began. This message brings msg0 to
    // 200 ms, so the next image cycle lets both 160 and 200 go, with the messages at 150 and 200.
    message(source->msg0, 200 * kMs);
    image(200 * kMs);
    world.run();
    EXPECT_EQ(collector->images, (std::vector<qint64>{160 * kMs, 200 * kMs}));
    EXPECT_EQ(collector->messages, (std::vector<qint64>{150 * kMs, 200 * kMs}));
    EXPECT_EQ(cache->getPacketCount(), 0);
    project()->stopRecording();
}

// What waits on any one input when its image closes is dropped with it while
// no recording runs; what comes after goes out once one does.
TEST_F(CacheStation, StreamingForgetsWhatEachInputHadUpToAnImageUntilARecordingRuns)
{
    struct Row
    {
        const char* input;
        bool bytes;
    };
    const Row rows[] = {{"msg0", false}, {"msg1", false}, {"msg3", false}, {"data0", true}, {"data3", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // A new world for each row, so no queue or recording is carried over. The fixture's cache
        // stays null, and the row destroys its station itself.
        orvtest::StationWorld own;
        auto* src = own.add<CacheSource>("mediacoreCacheTest/source", "src");
        auto* station = own.add<cCacheStation>("sink/cache", "cache", "{mode = \"Streaming\";}");
        auto* out = own.add<CacheCollector>("mediacoreCacheTest/collector", "out");
        QTemporaryDir dir;
        own.add<cRawRecorderStation>("sink/binaryRecorder", "rec",
                                     QStringLiteral("{filename = \"%1\";}").arg(dir.filePath("r.bin")).toUtf8());
        const QByteArray from = QByteArray("src.") + row.input;
        const QByteArray to = QByteArray("cache.") + row.input;
        ASSERT_TRUE(own.join("src.img", "cache.img0"));
        ASSERT_TRUE(own.join(from.constData(), to.constData()));
        ASSERT_TRUE(own.join("cache.img0", "out.img"));
        ASSERT_TRUE(own.join(to.constData(), row.bytes ? "out.data" : "out.msg"));
        // A recording for the project to start, on another output.
        ASSERT_TRUE(own.join(row.bytes ? "cache.data1" : "cache.data0", "rec.data"));
        QCoreApplication::sendPostedEvents();
        station->start(QFlags<EStartReason>(StartReasonFirstStart));
        auto entry = [&](qint64 i_stamp) {
            if (row.bytes) {
                // One side has to be a QByteArray: comparing two const char* values would compare
                // addresses and not the text.
                cOPort<QByteArray>& port = row.input == QByteArray("data0") ? src->data0 : src->data3;
                // The bytes spell the stamp in milliseconds, so 350 ms arrives as "350" and can be
                // recognised in the collector, which keeps no stamps for byte arrays.
                port.send(QByteArray::number(i_stamp / kMs), cBufferStamp(i_stamp));
                port.sendFinish(cBufferStamp(i_stamp));
            } else {
                cOPort<cMsg>& port = row.input == QByteArray("msg0")   ? src->msg0
                                     : row.input == QByteArray("msg1") ? src->msg1
                                                                       : src->msg3;
                port.send(cMsg(cMsg::Msg, 1, QStringLiteral("m"), 0.0), cBufferStamp(i_stamp));
                port.sendFinish(cBufferStamp(i_stamp));
            }
            own.run();
        };
        auto picture = [&](qint64 i_stamp) {
            src->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i_stamp));
            src->img.sendFinish(cBufferStamp(i_stamp));
            own.run();
        };
        // Entries at 50, 150 and 250 ms, images at 100, 200 and 300. Each entry lies before its
        // image, so that image waits and is dropped when the next one comes.
        for (int k = 0; k < 3; ++k) {
            entry((k * 100 + 50) * kMs);
            picture((k * 100 + 100) * kMs);
        }
        // The entry at 350 ms is past the image at 300, which goes at the next cycle. The image at
        // 360 is ahead of the entry, so both are still waiting when the recording starts.
        entry(350 * kMs);
        picture(360 * kMs);
        EXPECT_EQ(station->getPacketCount(), 0);
        ASSERT_TRUE(own.project->startRecording());
        // Catches up with 360 and with 400, so the image that follows sends out both packets.
        entry(400 * kMs);
        picture(400 * kMs);
        own.run();
        EXPECT_EQ(out->images, (std::vector<qint64>{360 * kMs, 400 * kMs}));
        if (row.bytes)
            EXPECT_EQ(out->data, (QList<QByteArray>{"350", "400"}));
        else
            EXPECT_EQ(out->messages, (std::vector<qint64>{350 * kMs, 400 * kMs}));
        // The recording stops before the station is destroyed, the order StreamingFlow's
        // destructor keeps too.
        own.project->stopRecording();
        station->destroy();
    }
}

// Every input counts, messages and byte arrays alike, and an input without
// a sender holds nothing back: the image's packet closes at the first image
// cycle after the last of its inputs has come as far as the image.
TEST_F(CacheStation, AnImageWaitsUntilEachConnectedInputHasComeAsFarAsIt)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> inputs; // the last one lags
    };
    const Row rows[] = {
        {"msg0", {"msg0"}},   {"msg1", {"msg1"}},   {"msg2", {"msg2"}},   {"msg3", {"msg3"}},
        {"data0", {"data0"}}, {"data1", {"data1"}}, {"data2", {"data2"}}, {"data3", {"data3"}},
        {"msg2 keeps up, data1 lags", {"msg2", "data1"}},
        {"data3 keeps up, msg0 lags", {"data3", "msg0"}},
        {"all but msg3 keep up", {"msg0", "msg1", "msg2", "data0", "data1", "data2", "data3", "msg3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        orvtest::StationWorld own;
        auto* src = own.add<FullSource>("mediacoreCacheTest/fullSource", "src");
        // 100 s is far above the 0.3 s the images span, so a lower count can only mean a waiting
        // image and not one that fell out of the store.
        auto* station = own.add<cCacheStation>("sink/cache", "cache", "{cacheSize = 100.0;}");
        ASSERT_TRUE(own.join("src.img", "cache.img0"));
        for (const char* input : row.inputs) {
            const QByteArray from = QByteArray("src.") + input;
            const QByteArray to = QByteArray("cache.") + input;
            ASSERT_TRUE(own.join(from.constData(), to.constData()));
        }
        QCoreApplication::sendPostedEvents();
        station->start(QFlags<EStartReason>(StartReasonFirstStart));
        auto entry = [&](const char* i_input, qint64 i_stamp) {
            // The last character is the port's digit: "data3" gives 3. The first letter, d or m,
            // chooses between byte arrays and messages.
            const int k = i_input[std::strlen(i_input) - 1] - '0';
            if (i_input[0] == 'd') {
                src->data[size_t(k)].send(QByteArray("d"), cBufferStamp(i_stamp));
                src->data[size_t(k)].sendFinish(cBufferStamp(i_stamp));
            } else {
                src->msg[size_t(k)].send(cMsg(cMsg::Msg, 1, QStringLiteral("m"), 0.0), cBufferStamp(i_stamp));
                src->msg[size_t(k)].sendFinish(cBufferStamp(i_stamp));
            }
            own.run();
        };
        auto picture = [&](qint64 i_stamp) {
            src->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i_stamp));
            src->img.sendFinish(cBufferStamp(i_stamp));
            own.run();
        };
        // All inputs start behind the image at 100 ms, so it has to wait for every one of them.
        for (const char* input : row.inputs)
            entry(input, 50 * kMs);
        picture(100 * kMs);
        EXPECT_EQ(station->getPacketCount(), 0);
        // Brings all but the last input up to 100 ms. Written as i + 1 < size, the loop does
        // nothing for a row with a single input.
        for (size_t i = 0; i + 1 < row.inputs.size(); ++i)
            entry(row.inputs[i], 100 * kMs);
        picture(200 * kMs);
        EXPECT_EQ(station->getPacketCount(), 0) << "the lagging input is still at 50 ms";
        entry(row.inputs.back(), 100 * kMs);
        // The lagging input caught up just before, but the packet closes with an image cycle, so
        // another image is needed to see it.
        picture(300 * kMs);
        // The image at 100 ms closes; the one at 200 ms waits for every input.
        EXPECT_EQ(station->getPacketCount(), 1);
        // At 300 ms the inputs cover the images at 200 and 300. The image at 400 lets these two go
        // and waits itself, so the count rises from 1 to 3.
        for (const char* input : row.inputs)
            entry(input, 300 * kMs);
        picture(400 * kMs);
        EXPECT_EQ(station->getPacketCount(), 3);
        station->destroy();
    }
}

// While nothing is kept, an image drops the entries up to its stamp from a
// queue that holds several and keeps the later ones, in order, for the next
// image.
TEST_F(CacheStation, StreamingDropsUpToTheImageFromALongerQueueAndKeepsTheLaterEntriesInOrder)
{
    struct Row
    {
        const char* input;
        bool bytes;
    };
    const Row rows[] = {{"msg1", false}, {"data3", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        StreamingFlow flow(row.input, row.bytes);
        auto entry = [&](qint64 i_stamp) {
            if (row.bytes) {
                // Each entry carries its stamp in milliseconds, as text here and as the message id
                // below, so the collector shows which ones survived.
                flow.src->data3.send(QByteArray::number(i_stamp / kMs), cBufferStamp(i_stamp));
                flow.src->data3.sendFinish(cBufferStamp(i_stamp));
            } else {
                flow.src->msg1.send(cMsg(cMsg::Msg, unsigned(i_stamp / kMs), QStringLiteral("m"), 0.0),
                                    cBufferStamp(i_stamp));
                flow.src->msg1.sendFinish(cBufferStamp(i_stamp));
            }
            flow.world.run();
        };
        // All four are queued before any image: two before the stamp at 100 ms and two after it.
        for (qint64 t : {50, 80, 150, 160})
            entry(t * kMs);
        // The input is already at 160 ms, so this image closes at once and takes 50 and 80 with
        // it. 150 and 160 stay queued.
        flow.image(100 * kMs);
        EXPECT_EQ(flow.station->getPacketCount(), 0);
        ASSERT_TRUE(flow.world.project->startRecording());
        // Joins 150 and 160 in the queue, and all three belong to the image at 200 ms, the first
        // one closed while recording.
        entry(200 * kMs);
        flow.image(200 * kMs);
        EXPECT_EQ(flow.out->images, (std::vector<qint64>{200 * kMs}));
        if (row.bytes) {
            EXPECT_EQ(flow.out->data, (QList<QByteArray>{"150", "160", "200"}));
        } else {
            EXPECT_EQ(flow.out->messages, (std::vector<qint64>{150 * kMs, 160 * kMs, 200 * kMs}));
            EXPECT_EQ(flow.out->messageIds, (std::vector<unsigned>{150u, 160u, 200u}));
        }
    }
}

// An entry stamped like the image belongs to the image's packet and goes
// with it, however many wait before it; later ones wait for the next image.
TEST_F(CacheStation, StreamingDropsWhatIsStampedLikeTheImageWithIt)
{
    struct Row
    {
        const char* name;
        // Given in milliseconds, like forwarded below; the factor kMs is applied when they are
        // sent and compared.
        std::vector<qint64> before; // msg0's stamps before the image at 100 ms
        std::vector<qint64> forwarded;
    };
    // The third row tells "up to the stamp" from "the whole queue": 100 goes with the image, while
    // 150 has to come out together with 200.
    const Row rows[] = {
        {"one, at the image's stamp", {100}, {200}},
        {"two, the last at the image's stamp", {90, 100}, {200}},
        {"at the stamp and after it", {100, 150}, {150, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StreamingFlow flow("msg0", false);
        // Messages first, then the image. In each row msg0 has reached the image's stamp by then,
        // so the image closes in its own cycle.
        auto cycle = [&](const std::vector<qint64>& i_messages, qint64 i_image) {
            for (qint64 t : i_messages) {
                flow.src->msg0.send(cMsg(cMsg::Msg, 1, QStringLiteral("m"), 0.0), cBufferStamp(t * kMs));
                flow.src->msg0.sendFinish(cBufferStamp(t * kMs));
                flow.world.run();
            }
            flow.image(i_image * kMs);
        };
        cycle(row.before, 100);
        EXPECT_EQ(flow.station->getPacketCount(), 0);
        ASSERT_TRUE(flow.world.project->startRecording());
        cycle({200}, 200);
        std::vector<qint64> forwarded;
        for (qint64 t : row.forwarded)
            forwarded.push_back(t * kMs);
        EXPECT_EQ(flow.out->images, (std::vector<qint64>{200 * kMs}));
        EXPECT_EQ(flow.out->messages, forwarded);
    }
}

TEST_F(CacheStation, TheStoreKeepsCacheSizeSecondsAndTellsItsStatus)
{
    addCache("{cacheSize = 2.0;}");
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    addCollector();
    ASSERT_TRUE(world.join("cache.status", "out.status"));
    start();
    // Images every 100 ms: from 2.0 s on the store spans 2.0 s.
    for (int i = 0; i <= 20; ++i)
        image(i * 100 * kMs);
    ASSERT_FALSE(collector->status.isEmpty());
    // 21 images of 32 bytes are 672 bytes, which comes out as 0.00 MB with two decimals.
    const QString memory = QString::number(21.0 * 32 / 1048576.0, 'f', 2);
    EXPECT_EQ(collector->status.last(),
              QStringLiteral("Cache: 2.0/2.0s\nMode: Cache\nRecording: Off\nMemory (MB): ") + memory);
    for (int i = 21; i <= 30; ++i)
        image(i * 100 * kMs);
    // The store keeps both ends of its 2 s: the images from 1.0 s to 3.0 s in steps of 0.1 s are
    // 21.
    EXPECT_EQ(cache->getPacketCount(), 21);
    // One status text for each of the 31 images, those that pushed out an older one included.
    EXPECT_EQ(collector->status.size(), 31);
}

TEST_F(CacheStation, AQueueSpanningMoreThanTheAllowedDifferenceIsDroppedWithItsEvent)
{
    // Which inputs run ahead; the others get a single entry level with the image, or nothing at
    // all for ImagesOnly.
    enum Feed
    {
        ImagesOnly,
        Msg1Ahead,
        BothMessagesAhead,
        Data3Ahead
    };
    struct Row
    {
        const char* name;
        Feed feed;
        // In milliseconds, from the first to the last stamp of the dropped queue: 300 to 1400
        // gives 1100 for data3. Each value lies above the allowed 1000.
        qint64 span;
        const char* trace;
    };
    const Row rows[] = {
        {"images waiting for a silent input", ImagesOnly, 1200, "Dropped data at port 0 with cImg."},
        {"messages without images", Msg1Ahead, 1400, "Dropped data at port 1 with cMsg."},
        // One queue of a kind per image cycle, the lowest input first.
        {"two message inputs ahead", BothMessagesAhead, 1500, "Dropped data at port 0 with cMsg."},
        {"byte arrays without images", Data3Ahead, 1100, "Dropped data at port 3 with QByteArray."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        orvtest::StationWorld own;
        // Four inputs are joined below, so an image has three others to wait for and its queue can
        // grow.
        auto* src = own.add<CacheSource>("mediacoreCacheTest/source", "src");
        auto* station = own.add<cCacheStation>("sink/cache", "cache", "{maxAllowedTimeDiff = 1000;}");
        ASSERT_TRUE(own.join("src.img", "cache.img0"));
        ASSERT_TRUE(own.join("src.msg0", "cache.msg0"));
        ASSERT_TRUE(own.join("src.msg1", "cache.msg1"));
        ASSERT_TRUE(own.join("src.data3", "cache.data3"));
        station->start(QFlags<EStartReason>(StartReasonFirstStart));
        QList<quint32> spans;
        const quint64 handler = cEventManager::registerEventHandler(cEvent::TimeoutEventType, [&](cEvent* i_event) {
            auto* timeout = static_cast<orvellane::events::TimeoutEvent*>(i_event);
            // Timeout events of other senders arrive at this handler as well, so it counts those
            // that carry the station's path.
            if (timeout->sourceName() == station->getPathName())
                spans.append(timeout->expected());
        });
        // A capture for each row, so the text of an earlier row cannot satisfy the check of a
        // later one.
        orvtest::TraceCapture traces(orvtest::TraceCapture::DropHeldBack);
        auto send = [&](qint64 i_stamp) {
            src->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i_stamp));
            src->img.sendFinish(cBufferStamp(i_stamp));
            own.run();
        };
        // Sends without running the world, so the whole series waits at the input until the run()
        // further down.
        auto ahead = [&](cOPort<cMsg>& io_port, std::initializer_list<qint64> i_stamps) {
            for (qint64 t : i_stamps) {
                io_port.send(cMsg(cMsg::Msg, 1, QStringLiteral("x"), 0.0), cBufferStamp(t * kMs));
                io_port.sendFinish(cBufferStamp(t * kMs));
            }
        };
        // The inputs not named keep up with the image at 2000 ms.
        auto upTo2000 = [&](bool i_msg0, bool i_msg1, bool i_data3) {
            if (i_msg0)
                ahead(src->msg0, {2000});
            if (i_msg1)
                ahead(src->msg1, {2000});
            if (i_data3) {
                src->data3.send(QByteArray("y"), cBufferStamp(2000 * kMs));
                src->data3.sendFinish(cBufferStamp(2000 * kMs));
            }
        };
        if (row.feed == ImagesOnly) {
            // The other inputs never catch up.
            for (int i = 0; i < 3; ++i)
                send(i * 600 * kMs);
        } else {
            if (row.feed == Msg1Ahead) {
                ahead(src->msg1, {0, 700, 1400});
                upTo2000(true, false, true);
            } else if (row.feed == BothMessagesAhead) {
                ahead(src->msg0, {0, 700, 1500});
                ahead(src->msg1, {100, 700, 1400});
                upTo2000(false, false, true);
            } else {
                for (qint64 t : {300ll, 900ll, 1400ll}) {
                    src->data3.send(QByteArray("y"), cBufferStamp(t * kMs));
                    src->data3.sendFinish(cBufferStamp(t * kMs));
                }
                upTo2000(true, true, false);
            }
            own.run();
            // The spans are examined in an image cycle, so queues that are already too long need
            // this image to be dropped.
            send(2000 * kMs);
        }
        // The event comes through the event queue and not out of run(), hence the wait.
        ASSERT_TRUE(orvtest::waitUntil([&] { return !spans.isEmpty(); }, 5000));
        // The handler refers to spans and station, which belong to this round of the loop, so it
        // has to go before they do.
        cEventManager::unregisterEventHandler(handler);
        // The event gives the span in nanoseconds. The longest, 1500 ms, is 1500000000 and still
        // fits into 32 bits. One element in the list also means one event.
        EXPECT_EQ(spans, QList<quint32>{quint32(row.span * kMs)});
        EXPECT_TRUE(traces.errors().contains(QStringLiteral("Max allowed time difference reached. ") + row.trace))
            << traces.errors().join('\n').toStdString();
        station->destroy();
    }
}

TEST_F(CacheStation, AnUnknownModeCachesAsCacheWithOneWarningPerStart)
{
    addCache("{mode = \"Record\";}");
    ASSERT_TRUE(world.join("src.img", "cache.img0"));
    start();
    // 41 images from 0 to 4.0 s, of which the default 2 s keep those from 2.0 s on: 21, the same
    // as in Cache mode.
    for (int i = 0; i <= 40; ++i)
        image(i * 100 * kMs);
    EXPECT_EQ(cache->getPacketCount(), 21);
    // One warning, although 41 images were handled in the unknown mode.
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("unknown mode Record")), 1);
}

TEST_F(CacheStation, StoppingDuringAWriteOutWaitsForTheWriter)
{
    // The 3000 images span about 3 s, more than the default of 2 s would keep; with 1000 s none of
    // them drops out before the write-out.
    imageFlowWithRecorder("{cacheSize = 1000.0;}");
    start();
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        source->img.send(cImg(cImgType::UInt8, 8, 4, 1), cBufferStamp(i * kMs));
        source->img.sendFinish(cBufferStamp(i * kMs));
        // The source's pool holds 64 buffers.
        if (i % 32 == 31)
            world.run();
    }
    // 3000 is 93 * 32 + 24, so the last 24 images are still waiting after the loop.
    world.run();
    ASSERT_EQ(cache->getPacketCount(), count);
    ASSERT_TRUE(project()->startRecording());
    // Called right after the recording started, with the writer likely still busy with 3000
    // packets, so stop() has to wait for it and not cut it short.
    cache->stop();
    // Everything the writer was given has been sent when stop returns.
    world.run();
    // The run above hands the collector what was already sent. One image less than 3000 would mean
    // that stop() returned too early or that packets were dropped.
    EXPECT_EQ(collector->images.size(), size_t(count));
    orvtest::spinEvents(20);
}
