// The recorder base: file names with their placeholders, splitting, the
// header, the counts and the notifications.

#include "recorder_support.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>

namespace {

// Month, day, minute and second have one digit, so the expected text 20240305_140709 also shows
// that %t pads with zeros; the hour 14 shows the 24-hour clock.
const QDateTime kStart(QDate(2024, 3, 5), QTime(14, 7, 9));

// A failed ASSERT here leaves this helper alone: the calling test goes on, with the failure
// recorded. Call it before the start unless the test wants the new name to end the running
// recording.
void setFilename(TestRecorder& i_recorder, const QString& i_name)
{
    ASSERT_TRUE(i_recorder.getParams().writeObjValue<QString>(i_name, QStringLiteral("filename")));
}

// Takes seconds, while stamps count nanoseconds. TestRecorder splits by itself only for a value
// above 0.
void setMaxDuration(TestRecorder& i_recorder, double i_seconds)
{
    ASSERT_TRUE(i_recorder.getParams().writeObjValue<double>(i_seconds, QStringLiteral("maxDuration")));
}

// Leaves an empty file behind, closed when the QFile goes out of scope. Its name alone matters, as
// a number that is already taken.
void touch(const QString& i_path)
{
    QFile file(i_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The value sent equals its stamp, and the stamp is finished right after it. The tests follow this
// with world.run() to have the pending executions carried out before they look at the recorder.
void sendData(cOPort<double>& i_out, qint64 i_stamp)
{
    i_out.send(double(i_stamp), cBufferStamp(i_stamp, 0));
    i_out.sendFinish(cBufferStamp(i_stamp, 0));
}

// One second in stamp units: TestRecorder::process multiplies a duration by 1e-9 before comparing
// it with the maximum in seconds.
const qint64 kSecond = 1000000000;

} // namespace

TEST(RecorderStation, DeclaresItsParametersPortsAndGroups)
{
    RecorderWorld world;
    TestRecorder& recorder = world.recorder;
    EXPECT_TRUE(recorder.getParam(QStringLiteral("filename"))->isValid());
    EXPECT_TRUE(recorder.getParam(QStringLiteral("maxDuration"))->isValid());
    ASSERT_NE(recorder.getHeader(), nullptr);
    EXPECT_EQ(recorder.getHeader()->getNumEntries(), 0u);
    // Compares addresses: the parameter and getHeader() have to be the same object, not equal
    // copies.
    EXPECT_EQ(recorder.getParam(QStringLiteral("header")), recorder.getHeader());
    for (const char* name : {"header", "filename"}) {
        SCOPED_TRACE(name);
        cIPortBase* in = recorder.getInport(QString::fromLatin1(name));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(in->getPortGroup(), nullptr);
        EXPECT_TRUE(in->getPortGroup()->hasRegisteredOutPorts());
    }
    EXPECT_NE(recorder.getInport(QStringLiteral("header"))->getPortGroup(),
              recorder.getInport(QStringLiteral("filename"))->getPortGroup());
    for (const char* name : {"writtenDataCurrent", "writtenDataTotal"}) {
        SCOPED_TRACE(name);
        cOPortBase* out = recorder.getOutport(QString::fromLatin1(name));
        ASSERT_NE(out, nullptr);
        // getOutport() returns the base type, so the cast is what checks the element type. The
        // split test connects the total to an input of unsigned int.
        EXPECT_NE(dynamic_cast<cOPort<unsigned int>*>(out), nullptr);
        EXPECT_EQ(out->getParams().getSubObject(QStringLiteral("poolSize"))->getVariant().toUInt(), 50000u);
    }
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.getState(), 0);
}

TEST(RecorderStation, PreparesFileNamesFromThePattern)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path() + QStringLiteral("/");
    // Numbers count from 0, so with out0 and out1 present the first free one is 2. The third file
    // already carries the formatted kStart: its case yields 1 only if %t is replaced before the
    // search for a free number.
    touch(dir + QStringLiteral("out0.rec"));
    touch(dir + QStringLiteral("out1.rec"));
    touch(dir + QStringLiteral("b_20240305_140709_0.bin"));

    // Only the %id patterns need the temporary folder, since they depend on what is on disk. The
    // others can stay relative because preparing a name with this recorder creates no file.
    struct Case
    {
        const char* name;
        QString pattern;
        QString expected;
    };
    const Case cases[] = {
        {"start time", QStringLiteral("rec_%t.bin"), QStringLiteral("rec_20240305_140709.bin")},
        {"every start time", QStringLiteral("%t/rec_%t.bin"), QStringLiteral("20240305_140709/rec_20240305_140709.bin")},
        {"first free number", dir + QStringLiteral("out%id.rec"), dir + QStringLiteral("out2.rec")},
        {"number after time", dir + QStringLiteral("b_%t_%id.bin"), dir + QStringLiteral("b_20240305_140709_1.bin")},
        {"no extension keeps placeholders", QStringLiteral("data_%t"), QStringLiteral("data_%t")},
        {"no placeholder", QStringLiteral("plain.bin"), QStringLiteral("plain.bin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so a name left by the case before cannot satisfy the
        // checks.
        RecorderWorld world;
        world.recorder.setStartTime(kStart);
        setFilename(world.recorder, c.pattern);
        EXPECT_TRUE(world.recorder.prepare());
        EXPECT_EQ(world.recorder.getCurrentFilename(), c.expected);
        EXPECT_EQ(world.recorder.getCurrentFilenameLocked(), c.expected);
        // The pattern itself stays for the next start.
        EXPECT_EQ(world.recorder.getFilename(), c.pattern);
    }
}

TEST(RecorderStation, AnEmptyNameStartsNothingAndSaysSoAtEveryAttempt)
{
    RecorderWorld world;
    PortTraceLines lines;
    RecorderEvents events;
    QSignalSpy started(&world.recorder, &cAbstractRecorderStation::recordingStarted);

    // No name was written, so prepareFilenames() returns false and TestRecorder returns before it
    // lists a file or reaches the base. That is why the list, the signal and the event all have to
    // stay empty below.
    EXPECT_FALSE(world.recorder.startRecordingLocked());
    EXPECT_EQ(lines.errors(), QStringList({QStringLiteral("No valid filename has been set.")}));
    EXPECT_FALSE(world.recorder.startRecordingLocked());
    // The lines add up over both attempts: 2 means that the second failure was reported again and
    // not held back as a repetition.
    EXPECT_EQ(lines.errors().size(), 2);

    EXPECT_FALSE(world.recorder.isRecording());
    EXPECT_TRUE(world.recorder.opened.isEmpty());
    EXPECT_EQ(started.count(), 0);
    // The posted events have to be delivered first; without that an empty list would prove
    // nothing.
    EXPECT_TRUE(events.deliver().isEmpty());
}

TEST(RecorderStation, AStartNotifiesWithTheStartTimeAndTheFileName)
{
    RecorderWorld world;
    RecorderEvents events;
    QSignalSpy started(&world.recorder, &cAbstractRecorderStation::recordingStarted);
    // Has to come before the start, because %t is replaced while the recording starts.
    world.recorder.setStartTime(kStart);
    setFilename(world.recorder, QStringLiteral("rec_%t.bin"));

    ASSERT_TRUE(world.recorder.startRecordingLocked());
    EXPECT_TRUE(world.recorder.isRecording());
    // State 1 is a started recording that has seen no data; the first buffer moves it to 2, as the
    // test of dropped data checks.
    EXPECT_EQ(world.recorder.getState(), 1);
    // The signal is already counted here, while the event is only posted and appears after
    // deliver().
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.first().at(0).toDateTime(), kStart);
    EXPECT_EQ(started.first().at(1).toString(), QStringLiteral("rec_20240305_140709.bin"));
    const QList<SeenRecorderEvent>& seen = events.deliver();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().type, int(cEvent::RecorderStartedEventType));
    EXPECT_EQ(seen.first().station, world.recorder.getPathName());
    EXPECT_EQ(seen.first().filename, QStringLiteral("rec_20240305_140709.bin"));

    // A second start of a running recorder opens nothing new.
    EXPECT_TRUE(world.recorder.startRecordingLocked());
    // The repeated start returns true on the nonzero state, before a name is prepared or listed.
    EXPECT_EQ(world.recorder.opened.size(), 1);
}

TEST(RecorderStation, AnIdleStopStillPostsTheStoppedEventWithTheLastCounts)
{
    RecorderWorld world;
    cOPort<double>& data = world.source<double>(QStringLiteral("src"));
    world.connect(data, QStringLiteral("in"));
    world.prepare();
    setFilename(world.recorder, QStringLiteral("a.bin"));
    ASSERT_TRUE(world.recorder.startRecordingLocked());
    // Durations run from the first stamp of the recording: 5 s - 2 s gives the 3 s expected below,
    // with a count of 2.
    sendData(data, 2 * kSecond);
    sendData(data, 5 * kSecond);
    world.run();
    world.recorder.stopRecordingLocked();

    // Created after the real stop on purpose: the constructor delivers what is still posted before
    // it registers its handlers, so the event of that stop is not among those seen.
    RecorderEvents events;
    QSignalSpy stopped(&world.recorder, &cAbstractRecorderStation::recordingStopped);
    ASSERT_FALSE(world.recorder.isRecording());
    // TestRecorder::stopRecording() returns at once in state 0, so only the direct way to the base
    // reaches the code under test.
    world.recorder.stopBase();
    EXPECT_EQ(stopped.count(), 1);
    const QList<SeenRecorderEvent>& seen = events.deliver();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().type, int(cEvent::RecorderStoppedEventType));
    EXPECT_EQ(seen.first().station, QStringLiteral("g/rec"));
    // Stopping does not clear the counts; the next start does. The idle stop therefore repeats the
    // values of the recording that ended.
    EXPECT_EQ(seen.first().currentCount, 2u);
    EXPECT_EQ(seen.first().currentDuration, 3 * kSecond);
    EXPECT_EQ(seen.first().totalCount, 2u);
    EXPECT_EQ(seen.first().totalDuration, 3 * kSecond);
}

TEST(RecorderStation, ASplitMovesTheStartTimeAndTheFileSlotOnByTheMaximumDuration)
{
    RecorderWorld world;
    cOPort<double>& data = world.source<double>(QStringLiteral("src"));
    world.connect(data, QStringLiteral("in"));
    cIPort<unsigned int>& totals = world.world.in<unsigned int>(world.world.node(QStringLiteral("sink"), world.graph()),
                                                                QStringLiteral("total"));
    PortCollector<unsigned int> seenTotals;
    seenTotals.attach(totals);
    world.world.connect(*world.recorder.getOutport(QStringLiteral("writtenDataTotal")), totals);
    world.prepare();
    // prepare() covers the recorder's inputs and the outputs made by source(). This connection
    // runs from a recorder output to a separate sink, so both of its ends are reset by hand.
    totals.resetActiveSenders();
    world.recorder.getOutport(QStringLiteral("writtenDataTotal"))->resetReceiver();

    world.recorder.setStartTime(kStart);
    setFilename(world.recorder, QStringLiteral("rec_%t.bin"));
    setMaxDuration(world.recorder, 10);
    ASSERT_TRUE(world.recorder.startRecordingLocked());
    // The offset of 7 ns shows that durations are relative: at s = 10 the duration is (10 s + 7) -
    // 7 = 10 s, which reaches the maximum. That buffer is counted before the split, so the first
    // file holds the 11 buffers 0 to 10 and the second holds 11 and 12.
    for (qint64 s = 0; s <= 12; ++s) {
        sendData(data, s * kSecond + 7);
        world.run();
    }

    // The buffer at 10 s ends the first file; the next one starts exactly
    // 10 s after the first, and counts on from there.
    EXPECT_EQ(world.recorder.opened,
              QStringList({QStringLiteral("rec_20240305_140709.bin"), QStringLiteral("rec_20240305_140719.bin")}));
    // The second file is still open, so it must not be listed as closed.
    EXPECT_EQ(world.recorder.closed, QStringList({QStringLiteral("rec_20240305_140709.bin")}));
    EXPECT_TRUE(world.recorder.isRecording());
    EXPECT_FALSE(world.recorder.splitting());
    EXPECT_EQ(world.recorder.totalDataCount(), 13u);
    EXPECT_EQ(world.recorder.currentDataCount(), 2u);
    // Measured from the slot border at 10 s, giving 12 s - 10 s = 2 s. Measured from the second
    // file's first buffer at 11 s it would be 1 s.
    EXPECT_EQ(world.recorder.currentDuration(), 2 * kSecond);
    EXPECT_EQ(world.recorder.totalDuration(), 12 * kSecond);
    QList<unsigned int> expected;
    // One total goes out for each buffer, 1 to 13. A count that restarted at the split would show
    // 1 again after 11.
    for (unsigned int n = 1; n <= 13; ++n)
        expected.append(n);
    QList<unsigned int> sent;
    for (const auto& item : seenTotals.items)
        sent.append(item.value);
    EXPECT_EQ(sent, expected);
}

TEST(RecorderStation, ASplitAfterSixtySecondsNamesTheNextFileAMinuteLater)
{
    RecorderWorld world;
    world.recorder.setStartTime(kStart);
    setFilename(world.recorder, QStringLiteral("rec_%t.bin"));
    setMaxDuration(world.recorder, 60);
    RecorderEvents events;
    ASSERT_TRUE(world.recorder.startRecordingLocked());
    // Splits without any data, so the new start time can only come from the maximum duration:
    // 14:07:09 plus 60 s is 14:08:09.
    world.recorder.split();
    EXPECT_EQ(world.recorder.getCurrentFilename(), QStringLiteral("rec_20240305_140809.bin"));
    EXPECT_EQ(world.recorder.getStartTime(), kStart.addSecs(60));
    const QList<SeenRecorderEvent>& seen = events.deliver();
    // A split is a full stop followed by a full start, and both are announced like ordinary ones.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0).type, int(cEvent::RecorderStartedEventType));
    EXPECT_EQ(seen.at(1).type, int(cEvent::RecorderStoppedEventType));
    EXPECT_EQ(seen.at(2).type, int(cEvent::RecorderStartedEventType));
    EXPECT_EQ(seen.at(2).filename, QStringLiteral("rec_20240305_140809.bin"));
}

TEST(RecorderStation, HeadersMergeInArrivalOrder)
{
    RecorderWorld world;
    cOPort<cMapObj>& headers = world.source<cMapObj>(QStringLiteral("hdr"));
    world.connect(headers, QStringLiteral("header"));
    world.prepare();

    cMapObj first;
    // Both maps hold "a", so the later value 2 must replace 1, while "b" is added beside it.
    // Merging in the opposite order would leave "a" at 1.
    first[QStringLiteral("a")].setValData(1, cObj::ObjFlagNone);
    cMapObj second;
    second[QStringLiteral("a")].setValData(2, cObj::ObjFlagNone);
    second[QStringLiteral("b")].setValData(3, cObj::ObjFlagNone);
    headers.send(first, cBufferStamp(1, 0));
    headers.sendFinish(cBufferStamp(1, 0));
    headers.send(second, cBufferStamp(2, 0));
    headers.sendFinish(cBufferStamp(2, 0));
    // Both headers are waiting when this runs, so it also checks that they are taken in the order
    // of their stamps. No recording has been started: headers are merged while idle too.
    world.run();

    const cMapObj* header = world.recorder.getHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getKeys(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(header->getSubObject(QStringLiteral("a"))->getVariant().toInt(), 2);
    EXPECT_EQ(header->getSubObject(QStringLiteral("b"))->getVariant().toInt(), 3);
}

TEST(RecorderStation, ANewNameStopsTheRecordingAndServesTheNextStart)
{
    struct Case
    {
        const char* name;
        bool fromPort; // else the parameter is edited
    };
    const Case cases[] = {{"name on the input", true}, {"edited parameter", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderWorld world;
        cOPort<QString>& names = world.source<QString>(QStringLiteral("names"));
        world.connect(names, QStringLiteral("filename"));
        world.prepare();
        world.recorder.initialize(cMapObj());
        setFilename(world.recorder, QStringLiteral("first.bin"));
        ASSERT_TRUE(world.recorder.startRecordingLocked());
        ASSERT_TRUE(world.recorder.isRecording());

        // A name from the port takes effect when the pending executions run. An edited parameter
        // acts within the write itself, so that branch needs no run().
        if (c.fromPort) {
            names.send(QStringLiteral("second.bin"), cBufferStamp(1, 0));
            names.sendFinish(cBufferStamp(1, 0));
            world.run();
        } else {
            setFilename(world.recorder, QStringLiteral("second.bin"));
        }
        EXPECT_FALSE(world.recorder.isRecording());
        // TestRecorder lists getCurrentFilename() when it stops, so the stop must still see the
        // old name although the new one is already set.
        EXPECT_EQ(world.recorder.closed, QStringList({QStringLiteral("first.bin")}));
        EXPECT_EQ(world.recorder.getFilename(), QStringLiteral("second.bin"));

        // The new name does not restart the recording by itself; it takes a start of its own.
        ASSERT_TRUE(world.recorder.startRecordingLocked());
        EXPECT_EQ(world.recorder.getCurrentFilename(), QStringLiteral("second.bin"));
    }
}

TEST(RecorderStation, DataBeforeAStartIsDroppedAndDestroyStops)
{
    RecorderWorld world;
    cOPort<double>& data = world.source<double>(QStringLiteral("src"));
    world.connect(data, QStringLiteral("in"));
    world.prepare();
    setFilename(world.recorder, QStringLiteral("a.bin"));
    // In state 0 process() returns before initRecording(), so this stamp neither counts nor
    // becomes the start of the next recording.
    sendData(data, kSecond);
    world.run();
    EXPECT_TRUE(world.recorder.written.isEmpty());

    ASSERT_TRUE(world.recorder.startRecordingLocked());
    sendData(data, 4 * kSecond);
    world.run();
    EXPECT_EQ(world.recorder.getState(), 2);
    // The buffer at 4 s is the first of the recording, hence 0. Had the dropped one at 1 s set the
    // start, this would be 3 s.
    EXPECT_EQ(world.recorder.currentDuration(), 0);

    // The file shows up in closed only because destroy() reaches the overridden stopRecording().
    world.recorder.destroy();
    EXPECT_FALSE(world.recorder.isRecording());
    EXPECT_EQ(world.recorder.closed, QStringList({QStringLiteral("a.bin")}));
}

TEST(RecorderStation, ANewRecordingCountsFromZero)
{
    RecorderWorld world;
    cOPort<double>& data = world.source<double>(QStringLiteral("src"));
    world.connect(data, QStringLiteral("in"));
    world.prepare();
    setFilename(world.recorder, QStringLiteral("a.bin"));
    ASSERT_TRUE(world.recorder.startRecordingLocked());
    sendData(data, 1 * kSecond);
    sendData(data, 3 * kSecond);
    world.run();
    world.recorder.stopRecordingLocked();

    ASSERT_TRUE(world.recorder.startRecordingLocked());
    // Checked before new data arrives, so it is the start itself that resets the totals of the
    // first recording.
    EXPECT_EQ(world.recorder.totalDataCount(), 0u);
    EXPECT_EQ(world.recorder.totalDuration(), 0);
    // Expected is 11 s - 10 s = 1 s. With the first recording's start at 1 s kept, the total would
    // be 10 s.
    sendData(data, 10 * kSecond);
    sendData(data, 11 * kSecond);
    world.run();
    // The new recording starts at its own first stamp.
    EXPECT_EQ(world.recorder.totalDuration(), kSecond);
    EXPECT_EQ(world.recorder.currentDuration(), kSecond);
    EXPECT_EQ(world.recorder.totalDataCount(), 2u);
}
