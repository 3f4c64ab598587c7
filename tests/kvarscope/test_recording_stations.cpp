// The stations that read the played list's message recording themselves:
// the GPIO status station's table of states per frame and its per-image
// answer, and the message map of every id frame by frame.

#include "kvarscope/MsgMapStation.h"
#include "kvarscope/converters/SmartConverterStation.h"

#include "recordingFixture.h"
#include "stationPorts.h"
#include "testStations.h"
#include "guiWait.h"
#include "traceCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using namespace pixtest;
using namespace kvartest;

namespace {

// Writes small recordings into a temporary folder, sends their paths to a station as a list and
// compares what comes out. A shared template wires feeder, station and recorder and supplies the
// lists that neither station can use. The GPIO tests then send images, whose frame index picks a
// row of the table the list left behind, while the message map tests read the one map sent for
// each usable list. In both, a message belongs to the frame whose end marker follows it. Three
// times -1 stands for states no message has set.
const QVector<qint32> kUnknown{-1, -1, -1};

// Id 36 sets inputs and id 42 outputs: the first word is the index from 0 to 2, the second the new
// state.
cMsg input(quint32 i_index, qint32 i_value) { return twoWordMsg(cMsg::Verif, 36, i_index, i_value); }
cMsg output(quint32 i_index, qint32 i_value) { return twoWordMsg(cMsg::Verif, 42, i_index, i_value); }

cImg imageOfFrame(unsigned i_frame)
{
    // Size and content do not matter here; the tests use the image only to ask for a frame.
    cImg image(cImgType::UInt8, 4, 4, 1);
    image.setFrameIndex(i_frame);
    return image;
}

// The first line on the tracer starts with the message; no message: no line.
void expectTraceLine(const orvtest::TraceCapture& i_capture, const QString& i_tracer, const char* i_message)
{
    // Absence is checked at once, without waiting for a late line.
    if (!i_message) {
        EXPECT_TRUE(i_capture.textsOf(i_tracer).isEmpty());
        return;
    }
    // The line may arrive with a delay, so it is given two seconds. The ASSERT also keeps first()
    // from running on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !i_capture.textsOf(i_tracer).isEmpty(); }, 2000));
    EXPECT_TRUE(i_capture.textsOf(i_tracer).first().startsWith(QLatin1String(i_message)))
        << i_capture.textsOf(i_tracer).first().toStdString();
}

// A list neither station can use, and the error line it gives.
struct ListCase
{
    const char* name;
    QStringList files;
    const char* message; // nullptr: no trace line
};

// The list feeder, the station under test and a recorder of its output.
template <typename Station, typename Out>
class RecordingStationTest : public ::testing::Test
{
protected:
    // The station's path, the recorder's path and the output port differ between the two stations;
    // the input port is called filenames in both.
    RecordingStationTest(const char* i_path, const char* i_recorder, const char* i_outPort)
    {
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Recorder<Out>>(i_recorder);
        lists = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "fl");
        station = world.add<Station>(i_path, "st");
        out = world.add<Recorder<Out>>(i_recorder, "out");
        EXPECT_TRUE(world.join("fl.o1", "st.filenames"));
        EXPECT_TRUE(world.join((std::string("st.") + i_outPort).c_str(), "out.in"));
    }

    // Only composes the path; the file need not exist, which the missing.rec case relies on.
    QString path(const char* i_name) const { return dir.filePath(QLatin1String(i_name)); }
    // i_good names a readable recording.
    QVector<ListCase> unusableLists(const QString& i_good) const
    {
        // The suffix has to be exactly .rec: neither .REC nor .recbin counts. The last case
        // contains a good recording and is still unusable as a whole, and it is the one that
        // leaves no trace line.
        return {
            {"no element", {}, "Empty object received in port: filenames"},
            {"upper-case suffix", {path("x.REC")}, "No rec file found"},
            {"no recording", {path("a.avi"), path("b.recbin")}, "No rec file found"},
            {"unreadable recording", {path("missing.rec")}, "Could not read rec file"},
            {"an element without entries", {i_good, QString()}, nullptr},
        };
    }
    // The stamp matters to the message map tests, which expect to find it on the map.
    void sendList(const QStringList& i_names, qint64 i_stamp = 1)
    {
        lists->send(lists->o1, fileList(i_names), i_stamp);
        world.run();
    }

    QTemporaryDir dir;
    StationWorld world;
    Feeder<cVectorObj>* lists = nullptr;
    Station* station = nullptr;
    Recorder<Out>* out = nullptr;
};

class GpioStatusStation : public RecordingStationTest<SmartConverterStation, GpioStatus>
{
protected:
    GpioStatusStation() : RecordingStationTest("KVAR/SmartConverterStation", "kvartest/gpioRecorder", "gpioStatus")
    {
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        EXPECT_TRUE(world.join("fi.o1", "st.img"));
    }

    // The answer to an image of the frame.
    GpioStatus answer(unsigned i_frame, qint64 i_stamp)
    {
        images->send(images->o1, imageOfFrame(i_frame), i_stamp);
        world.run();
        // EXPECT and an explicit return, because ASSERT does not compile in a function that
        // returns a value. The default status returned then is all unknown, but the test has
        // already failed.
        EXPECT_FALSE(out->items().isEmpty());
        if (out->items().isEmpty())
            return GpioStatus();
        // Shows that the last item answers this image and is not left over from an earlier one,
        // provided the caller uses a new stamp.
        EXPECT_EQ(out->items().last().stamp, i_stamp);
        return out->items().last().value;
    }

    Feeder<cImg>* images = nullptr;
};

TEST_F(GpioStatusStation, HasItsPortsAndPool)
{
    EXPECT_EQ(inNames(station), QStringList({"filenames", "img"}));
    EXPECT_EQ(outNames(station), QStringList({"gpioStatus"}));
    EXPECT_EQ(station->getOutport(QStringLiteral("gpioStatus"))->getMaxBufferCount(), 50000);
    const GpioStatus status;
    EXPECT_EQ(status.inputs, kUnknown);
    EXPECT_EQ(status.outputs, kUnknown);
}

TEST_F(GpioStatusStation, ImagesBeforeAnyListGetTheDefault)
{
    // An image gets its answer even while there is no table to look it up in.
    const GpioStatus status = answer(0, 10);
    EXPECT_EQ(status.inputs, kUnknown);
    EXPECT_EQ(status.outputs, kUnknown);
}

TEST_F(GpioStatusStation, StatesCarryOverFromFrameToFrame)
{
    const unsigned char shortPayload[4] = {2, 0, 0, 0};
    // The messages before the first marker give frame 0 the inputs {1, -1, -1} and the outputs
    // {-1, 0, -1}, and frames 1 to 4 repeat them. The two inputs between the markers of frames 4
    // and 5 turn the inputs into {0, -1, 1} from frame 5 on.
    ASSERT_TRUE(writeRecording(path("run.rec"),
                               {input(0, 1), output(1, 0),
                                // Not Verif, not 8 bytes, an index beyond 2: none changes a state.
                                twoWordMsg(cMsg::Msg, 36, 1, 1), cMsg(cMsg::Verif, 36, 4, shortPayload, 0.0),
                                input(3, 1), frameEnd(0), frameEnd(1), frameEnd(2), frameEnd(3), frameEnd(4),
                                input(2, 1), input(0, 0), frameEnd(5)}));
    sendList({path("run.avi"), path("run.rec")});
    // One row for each of the six end markers.
    ASSERT_EQ(station->getGpioTable().size(), 6);

    struct Row
    {
        unsigned frame;
        QVector<qint32> inputs;
        QVector<qint32> outputs;
    };
    // Frames 4 and 5 lie on both sides of the change, and 6 is the first index past the last row.
    const Row rows[] = {
        {0, {1, -1, -1}, {-1, 0, -1}},
        {4, {1, -1, -1}, {-1, 0, -1}},
        {5, {0, -1, 1}, {-1, 0, -1}},
        {6, kUnknown, kUnknown}, // beyond the table
        {1000, kUnknown, kUnknown},
    };
    // Raised before each image, so that answer() can tell the answers apart.
    qint64 stamp = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        const GpioStatus status = answer(row.frame, ++stamp);
        EXPECT_EQ(status.inputs, row.inputs);
        EXPECT_EQ(status.outputs, row.outputs);
    }
}

TEST_F(GpioStatusStation, InputsOnlyLeaveTheOutputsUnknown)
{
    ASSERT_TRUE(writeRecording(path("in.rec"), {input(1, 1), frameEnd(0), frameEnd(1)}));
    sendList({path("in.rec")});
    ASSERT_EQ(station->getGpioTable().size(), 2);
    // Frame 1 has no message of its own and takes over the input from frame 0.
    for (const GpioStatus& row : station->getGpioTable()) {
        EXPECT_EQ(row.inputs, QVector<qint32>({-1, 1, -1}));
        EXPECT_EQ(row.outputs, kUnknown);
    }
}

TEST_F(GpioStatusStation, TheLastRecordingOfTheListIsRead)
{
    ASSERT_TRUE(writeRecording(path("first.rec"), {input(0, 1), frameEnd(0)}));
    // Differs from the first recording in both state and length. Reading the first one would give
    // one row with input 1, and carrying its states over could not go unnoticed in the size.
    ASSERT_TRUE(writeRecording(path("second.rec"), {input(0, 0), frameEnd(0), frameEnd(1)}));
    sendList({path("first.rec"), path("second.rec")});
    ASSERT_EQ(station->getGpioTable().size(), 2);
    EXPECT_EQ(answer(0, 5).inputs, QVector<qint32>({0, -1, -1}));
}

TEST_F(GpioStatusStation, UnusableListsAreTracedAndEmptyTheTable)
{
    ASSERT_TRUE(writeRecording(path("good.rec"), {input(0, 1), frameEnd(0)}));
    const QVector<ListCase> cases = unusableLists(path("good.rec"));
    const QString tracer = QStringLiteral("KVAR/SmartConverter/Error");
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The good list comes before each case, so an empty table afterwards is the work of the
        // case and not a leftover.
        sendList({path("good.rec")});
        ASSERT_EQ(station->getGpioTable().size(), 1);
        // Starts after the good list, so that only the unusable list can add lines.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendList(c.files);
        EXPECT_TRUE(station->getGpioTable().isEmpty());
        // Frame 0 had input 1 in the good table, so an unknown state shows that the old row is
        // gone.
        EXPECT_EQ(answer(0, 7).inputs, kUnknown);
        expectTraceLine(capture, tracer, c.message);
    }
}

class MessageMapStation : public RecordingStationTest<MsgMapStation, MsgMap>
{
protected:
    MessageMapStation() : RecordingStationTest("KVAR/MsgMap", "kvartest/msgMapRecorder", "msgmap") {}
};

// The value only tells messages of the same id apart; the second word stays 0.
cMsg numbered(unsigned i_id, quint32 i_value) { return twoWordMsg(cMsg::Msg, i_id, i_value, 0); }

TEST_F(MessageMapStation, HasItsPortsAndPool)
{
    EXPECT_EQ(inNames(station), QStringList({"filenames"}));
    EXPECT_EQ(outNames(station), QStringList({"msgmap"}));
    EXPECT_EQ(station->getOutport(QStringLiteral("msgmap"))->getMaxBufferCount(), 50000);
}

TEST_F(MessageMapStation, EveryIdFrameByFrameUpToTheLastMarker)
{
    const cMsg a = numbered(41, 1), b = numbered(41, 2), c = numbered(7, 3);
    const cMsg verif = twoWordMsg(cMsg::Verif, 7, 4, 4), error = twoWordMsg(cMsg::Error, 9, 5, 5);
    // Frame 0 gets c, frame 1 gets a, verif and b, and frame 2 gets error.
    ASSERT_TRUE(writeRecording(path("run.rec"), {c, frameEnd(0), a, verif, b, frameEnd(1), error, frameEnd(2),
                                                 // After the last marker: not in the map.
                                                 numbered(41, 6), numbered(8, 7)}));
    sendList({path("run.rec")}, 33);
    // One list gives one map, on the list's stamp. ASSERT, because the next line takes the first
    // item.
    ASSERT_EQ(out->stamps(), QList<qint64>({33}));
    const MsgMap map = out->items()[0].value;
    // Id 8 occurs only after the last marker and so does not appear at all.
    EXPECT_EQ(map.keys(), QList<unsigned>({7, 9, 41}));
    // Each id has one entry per frame, three here, left empty where it has no message; within a
    // frame the order of the recording is kept.
    EXPECT_EQ(map.value(41), QVector<QVector<cMsg>>({{}, {a, b}, {}}));
    // The id alone decides: a Msg and a Verif message of id 7 end up in the same row.
    EXPECT_EQ(map.value(7), QVector<QVector<cMsg>>({{c}, {verif}, {}}));
    EXPECT_EQ(map.value(9), QVector<QVector<cMsg>>({{}, {}, {error}}));
}

TEST_F(MessageMapStation, ARecordingWithoutFramesGivesAnEmptyMap)
{
    // Without a marker the message belongs to no frame. The map is still sent, though empty,
    // unlike for an unusable list, which sends nothing.
    ASSERT_TRUE(writeRecording(path("none.rec"), {numbered(41, 1)}));
    sendList({path("none.rec")}, 4);
    ASSERT_EQ(out->stamps(), QList<qint64>({4}));
    EXPECT_TRUE(out->items()[0].value.isEmpty());
}

TEST_F(MessageMapStation, TheLastRecordingOfTheListIsRead)
{
    // Each recording has its own id, so the keys show which one was read; a merge of both would
    // give 1 and 2.
    ASSERT_TRUE(writeRecording(path("rec1.rec"), {numbered(1, 1), frameEnd(0)}));
    ASSERT_TRUE(writeRecording(path("rec2.rec"), {numbered(2, 2), frameEnd(0)}));
    sendList({path("video.avi"), path("rec1.rec"), path("rec2.rec")});
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items()[0].value.keys(), QList<unsigned>({2}));
}

TEST_F(MessageMapStation, UnusableListsSendNothing)
{
    // Needed only for the case that puts a readable recording next to an element without entries.
    ASSERT_TRUE(writeRecording(path("a.rec"), {numbered(1, 1), frameEnd(0)}));
    const QVector<ListCase> cases = unusableLists(path("a.rec"));
    const QString tracer = QStringLiteral("KVAR/MsgMap/Error");
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendList(c.files);
        // The recorder is not cleared between cases and does not need to be, since none of them
        // may send.
        EXPECT_TRUE(out->items().isEmpty());
        expectTraceLine(capture, tracer, c.message);
    }
}

// The recordings that once broke the message reader end in a map, an
// empty table or an error line, never in a crash or a hang.
TEST_F(MessageMapStation, RecordingsThatBrokeTheReaderEndInADefinedResult)
{
    // The environment variable takes precedence over the folder compiled in under the same name.
    const QByteArray override = qgetenv("ORV_FUZZ_REGRESSIONS");
    const QDir folder(QString::fromLocal8Bit(override.isEmpty() ? QByteArray(ORV_FUZZ_REGRESSIONS) : override) +
                      QStringLiteral("/basecore"));
    const QStringList inputs = folder.entryList({QStringLiteral("msgfile_rec--*")}, QDir::Files);
    // A folder that does not exist also gives an empty list, so the test is skipped there instead
    // of failing.
    if (inputs.isEmpty())
        GTEST_SKIP() << "no regression inputs in " << folder.path().toStdString();
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        // The copy gets the .rec suffix, without which the station would not take the file for a
        // recording.
        const QString copy = dir.filePath(input + QStringLiteral(".rec"));
        ASSERT_TRUE(QFile::copy(folder.filePath(input), copy));
        // Maps from earlier inputs stay in the recorder, so this input's own is recognised by the
        // count going up by one.
        const int before = out->items().size();
        // Renewed for each input, so that an error line of an earlier one cannot count for this
        // one.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendList({copy});
        EXPECT_TRUE(out->items().size() == before + 1 ||
                    !capture.textsOf(QStringLiteral("KVAR/MsgMap/Error")).isEmpty());
    }
}

} // namespace
