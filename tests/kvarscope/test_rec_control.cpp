// The recording control station: the name it gives the recorder for every
// played file, its answers to malformed file lists, and when it starts and
// stops the graph's recorder.

#include "kvarscope/RecControlStation.h"

#include "fakeImageRecorder.h"
#include "recordingFixture.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/EmptyType.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixtest;
using kvartest::FakeImageRecorder;

namespace {

// Drives the recording control station from outside: one feeder sends it file lists, another sends
// end markers, and a recorder collects the names it answers with. Malformed lists and a lacking
// recorder are judged by the lines on this tracer. Starts and stops are called on the station
// directly, and a fake recorder counts those that get through to it. The station remembers a
// file's end until the next list arrives, so the order of sendFiles(), sendEnd() and stop()
// decides the outcome.
const char* const kInfo = "KVAR/RecControlStation/Info";

// [[first, second]] as the player sends it.
cVectorObj fileList(const QStringList& i_inner)
{
    // An empty i_inner still gives one entry, an empty list, which is a different case from an
    // outer list without entries.
    auto* inner = new cVectorObj;
    for (const QString& text : i_inner)
        inner->append(new cDataValObj<QString>(text, 0));
    cVectorObj outer;
    outer.append(inner);
    return outer;
}

class RecControl : public ::testing::Test
{
protected:
    explicit RecControl(const char* i_params = "{}")
    {
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Feeder<EmptyType>>("kvartest/markerFeeder");
        registerOnce<Recorder<QString>>("kvartest/textRecorder");
        registerOnce<FakeImageRecorder>("sink/imgRecorderFake");
        // Stations come before the joins, which refer to them by the names given here.
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "files");
        ends = world.add<Feeder<EmptyType>>("kvartest/markerFeeder", "ends");
        station = world.add<RecControlStation>("KVAR/RecControlStation", "rec", i_params);
        names = world.add<Recorder<QString>>("kvartest/textRecorder", "names");
        EXPECT_TRUE(world.join("files.o1", "rec.filenames"));
        EXPECT_TRUE(world.join("ends.o1", "rec.endoffile"));
        EXPECT_TRUE(world.join("rec.recFilename", "names.in"));
    }

    // Runs the world after sending, so that a test can read the answer as soon as this returns.
    void sendFiles(const cVectorObj& i_files)
    {
        files->send(files->o1, i_files, 1);
        world.run();
    }
    void sendEnd()
    {
        ends->send(ends->o1, EmptyType(), 1);
        world.run();
    }
    // Left out of the constructor so that a test can also have a graph without a recorder. No
    // channel is joined to it; the station has to find it by itself.
    FakeImageRecorder* addRecorder() { return world.add<FakeImageRecorder>("sink/imgRecorderFake", "recorder"); }
    template <typename T>
    void setParam(const char* i_key, T i_value)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(station->getParams().writeObjValue(i_value, QString::fromLatin1(i_key)));
    }
    // Gives all names since the start of the test in order of arrival; nothing clears them in
    // between.
    QStringList received() const
    {
        QStringList texts;
        for (const auto& item : names->items())
            texts.append(item.value);
        return texts;
    }

    StationWorld world;
    Feeder<cVectorObj>* files = nullptr;
    Feeder<EmptyType>* ends = nullptr;
    RecControlStation* station = nullptr;
    Recorder<QString>* names = nullptr;
};

TEST_F(RecControl, ShapeAndParameterDefaults)
{
    EXPECT_EQ(kvartest::inNames(station), (QStringList{"filenames", "endoffile"}));
    EXPECT_EQ(kvartest::outNames(station), QStringList{"recFilename"});
    // Starts as the opposite of the expected default, so a value that was never written would
    // show.
    bool autoRecording = true;
    QString folder;
    ASSERT_TRUE(station->getParams().getValue(autoRecording, QStringLiteral("ActivateAutoRecording")));
    ASSERT_TRUE(station->getParams().getValue(folder, QStringLiteral("ResultDirName")));
    EXPECT_FALSE(autoRecording);
    EXPECT_EQ(folder, QStringLiteral("D:/Development/Videos/Comp/"));
}

TEST_F(RecControl, TheRecordingIsNamedAfterThePlayedFileInTheResultFolder)
{
    QTemporaryDir tmp;
    const QString result = tmp.filePath(QStringLiteral("result"));
    setParam("ResultDirName", result);
    // Only the first entry names the recording: rec/video1.avi becomes video1.avi in the result
    // folder, and data.rec leaves no trace in the name.
    sendFiles(fileList({tmp.filePath(QStringLiteral("rec/video1.avi")), tmp.filePath(QStringLiteral("rec/data.rec"))}));
    EXPECT_EQ(received(), QStringList{result + QStringLiteral("/video1.avi")});
    // Sent with an empty stamp and finished on it.
    ASSERT_EQ(names->items().size(), 1);
    // The list went in with stamp 1, so this also shows that the name does not inherit the stamp
    // of its input.
    EXPECT_EQ(names->items()[0].stamp, cBufferStamp().getStamp());
    EXPECT_TRUE(names->finished().contains(cBufferStamp().getStamp()));
    // The folder is the user's to make.
    EXPECT_FALSE(QDir(result).exists());
}

TEST_F(RecControl, TheDefaultFolderIsRelativeToTheWorkingFolderHere)
{
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    sendFiles(fileList({QStringLiteral("/rec/video1.avi"), QStringLiteral("/rec/data.rec")}));
    // Without drive letters, D:/ is an ordinary relative path, so the working folder is put in
    // front of it.
    const QString expected = QDir::currentPath() + QStringLiteral("/D:/Development/Videos/Comp/video1.avi");
    EXPECT_EQ(received(), QStringList{expected});
    const QStringList lines = capture.textsOf(QString::fromLatin1(kInfo));
    EXPECT_TRUE(lines.contains(QStringLiteral("File: /rec/video1.avi"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Rec File: ") + expected));
}

TEST_F(RecControl, MalformedListsSendNothingAndSayWhy)
{
    const cVectorObj numberFirst = kvartest::containerInsteadOfName();
    cVectorObj flat;
    flat.append(new cDataValObj<QString>(QStringLiteral("/rec/video1.avi"), 0));
    // The last three rows differ in shape but share one message: an inner list without entries, a
    // text where the inner list belongs, and an inner list whose first entry is no text.
    const struct
    {
        const char* what;
        cVectorObj list;
        const char* line;
    } cases[] = {
        {"no entries", cVectorObj(), "Empty object received in port: filenames"},
        {"empty first entry", fileList({}), "Could not extract videopath from obj[0]: "},
        {"first entry not a list", flat, "Could not extract videopath from obj[0]: "},
        {"path not text", numberFirst, "Could not extract videopath from obj[0]: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so that the count of one line below belongs to this row
        // alone.
        orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
        sendFiles(row.list);
        const QStringList lines = capture.textsOf(QString::fromLatin1(kInfo));
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        // Only the beginning is compared, as the rows do not spell out what follows the colon.
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(row.line))) << lines[0].toStdString();
    }
    // Checked once after the loop, since names pile up: a single one sent by any row would still
    // be here.
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(RecControl, AutoRecordingStartsOnFreshStartsAndStopsOnlyAfterTheFileEnded)
{
    FakeImageRecorder* recorder = addRecorder();
    // This reason would start the recorder if the parameter were on, as the later part of the test
    // shows.
    station->start(StartReasonRestartData);
    station->stop();
    EXPECT_EQ(recorder->starts, 0) << "auto recording is off";

    setParam("ActivateAutoRecording", true);
    sendFiles(fileList({QStringLiteral("/rec/video1.avi")}));
    station->start(StartReasonRestart);
    EXPECT_EQ(recorder->starts, 0) << "a start after a user stop";
    // The data restart flag is enough even when the plain restart flag, which did nothing alone,
    // is set with it.
    station->start(EStartReasons(StartReasonRestartData | StartReasonRestart));
    EXPECT_EQ(recorder->starts, 1);

    station->stop();
    EXPECT_EQ(recorder->stops, 0) << "a stop before the end of the file";
    // The end marker alone stops nothing; it makes the next stop() reach the recorder, which takes
    // the count from 0 to 1.
    sendEnd();
    station->stop();
    EXPECT_EQ(recorder->stops, 1);

    // A new file clears the end.
    sendFiles(fileList({QStringLiteral("/rec/video2.avi")}));
    // Without the reset by the new list, this stop would raise the count to 2.
    station->stop();
    EXPECT_EQ(recorder->stops, 1);
}

TEST_F(RecControl, WithoutARecorderStartAndStopOnlySaySo)
{
    setParam("ActivateAutoRecording", true);
    // The file has to have ended, so that the stop below is one that concerns the recorder.
    sendEnd();
    // Set up after the end marker, so that only lines from the starts and the stop are counted.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // A first start does not ask for the recorder, so its absence is not reported.
    station->start(StartReasonFirstStart);
    EXPECT_TRUE(capture.textsOf(QString::fromLatin1(kInfo)).isEmpty());
    station->start(StartReasonRestartData);
    station->stop();
    // One line from the data restart and one from the stop.
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kInfo)),
              (QStringList{"Recorder not found", "Recorder not found"}));
}

} // namespace
