// The batch conversion station: the order and names of a batch, the dialog's
// texts while it runs, the ways a batch ends early, the numbered name of a
// single recording, and the frames the recorder starts on.

#include "kvarscope/BatchRecordingStation.h"

#include "fakeImageRecorder.h"
#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"
#include "flowcore/EmptyType.h"
#include "pixcore/cImg.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace pixtest;
using kvartest::FakeImageRecorder;

namespace {

// The failure tests pass this name to textsOf and compare the full list it returns, so an extra
// message under it fails them as much as a missing one.
const char* const kError = "KVAR/BatchRecordingStation/Error";

QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QLatin1String(i_name));
}

void touch(const QString& i_path)
{
    QFile file(i_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << i_path.toStdString();
}

// Wires one station between feeders and recorders: names, images and end markers go in through the
// feeders, and the names the station sends out are kept by two recorders. A test drives it with
// play(), sendImage() and sendEnd(), each of which sends one item and runs the graph before it
// returns, so results can be checked on the next line.
class BatchRecording : public ::testing::Test
{
protected:
    BatchRecording()
    {
        // The type names have to be known before world.add() asks for them below. GoogleTest
        // builds a new fixture for each test in the same process, hence a registration that
        // tolerates repeats.
        registerOnce<Feeder<QString>>("kvartest/nameFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imageFeeder");
        registerOnce<Feeder<EmptyType>>("kvartest/markerFeeder");
        registerOnce<Recorder<QString>>("kvartest/textRecorder");
        registerOnce<FakeImageRecorder>("sink/imgRecorderFake");
        names = world.add<Feeder<QString>>("kvartest/nameFeeder", "names");
        images = world.add<Feeder<cImg>>("kvartest/imageFeeder", "images");
        ends = world.add<Feeder<EmptyType>>("kvartest/markerFeeder", "ends");
        station = world.add<BatchRecordingStation>("KVAR/BatchRecordingStation", "batch");
        targets = world.add<Recorder<QString>>("kvartest/textRecorder", "targets");
        sources = world.add<Recorder<QString>>("kvartest/textRecorder", "sources");
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(world.join("names.o1", "batch.tarFilename"));
        EXPECT_TRUE(world.join("images.o1", "batch.orgImg"));
        EXPECT_TRUE(world.join("ends.o1", "batch.endoffile"));
        EXPECT_TRUE(world.join("batch.recFilename", "targets.in"));
        // The station has an input and an output that are both called tarFilename. Here the name
        // stands on the sending side, so this is the output; in the first join it is the input.
        EXPECT_TRUE(world.join("batch.tarFilename", "sources.in"));
        folder = tmp.path();
    }

    // Kept out of the constructor so that a test can also run the station in a graph that has no
    // recorder.
    FakeImageRecorder* addRecorder() { return world.add<FakeImageRecorder>("sink/imgRecorderFake", "recorder"); }

    void play(const QString& i_name)
    {
        names->send(names->o1, QDir(folder).filePath(i_name), 1);
        world.run();
    }
    // The frame index travels on the image itself. A rate is attached only when it is above zero,
    // so sendImage(0, 25.0) followed by sendImage(1) gives one image with the attribute and one
    // without it.
    void sendImage(unsigned int i_frame, double i_rate = 0)
    {
        cImg image(cImgType::UInt8, 4, 4, 1);
        image.setFrameIndex(i_frame);
        if (i_rate > 0)
            image.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(i_rate, 0));
        images->send(images->o1, image, i_frame + 1);
        world.run();
    }
    void sendEnd()
    {
        ends->send(ends->o1, EmptyType(), 1);
        world.run();
    }

    // Picks the second label by its position among the dialog's children, so adding a label before
    // it or reordering them breaks the text checks. With fewer than two labels value(1) gives a
    // null pointer.
    QLabel* countLabel() const { return station->getBatchDialog()->findChildren<QLabel*>().value(1); }
    // Matches the text shown at the moment of the call, so "Ok" is found only once the dialog
    // shows it. The answer is null when no button has that text.
    QPushButton* button(const char* i_text) const
    {
        for (QPushButton* found : station->getBatchDialog()->findChildren<QPushButton*>())
            if (found->text() == QLatin1String(i_text))
                return found;
        return nullptr;
    }
    // Checks the batch action, runs the steps inside the modal dialog and
    // answers whether the dialog was closed by them.
    bool runBatchDialog(const std::function<void()>& i_steps)
    {
        bool closedByTest = false;
        // Queued before the action is triggered, since trigger() does not return while the modal
        // dialog is open. The timer then fires from the dialog's own event loop, with the local
        // variables it refers to still alive.
        QTimer::singleShot(0, [&] {
            i_steps();
            // If the steps leave the dialog open, it is closed here, so the test fails on the
            // returned value instead of hanging.
            if (station->getBatchDialog()->isVisible()) {
                station->getBatchDialog()->done(1);
                closedByTest = true;
            }
        });
        action("actionBatchRecording")->trigger();
        return !closedByTest;
    }
    static QStringList values(const Recorder<QString>* i_recorder)
    {
        QStringList texts;
        for (const auto& item : i_recorder->items())
            texts.append(item.value);
        return texts;
    }

    // Members are destroyed in reverse order, so the directory, declared ahead of the world, is
    // still there while the stations are being torn down.
    QTemporaryDir tmp;
    QString folder;
    StationWorld world;
    Feeder<QString>* names = nullptr;
    Feeder<cImg>* images = nullptr;
    Feeder<EmptyType>* ends = nullptr;
    BatchRecordingStation* station = nullptr;
    Recorder<QString>* targets = nullptr;
    Recorder<QString>* sources = nullptr;
};

TEST_F(BatchRecording, ShapeActionsAndFormats)
{
    EXPECT_EQ(kvartest::inNames(station), (QStringList{"tarFilename", "orgImg", "endoffile"}));
    EXPECT_EQ(kvartest::outNames(station), (QStringList{"tarFilename", "recFilename"}));
    for (const char* name : {"actionBatchRecording", "actionStartRecKVAR"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(action(name)->isCheckable());
        EXPECT_FALSE(action(name)->isChecked());
    }
    auto* box = station->getSettingsDialog()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 5);
    // Row 3 is also the row that yields the "mp4" extension in the format test, so the two lists
    // have to keep the same order.
    EXPECT_EQ(box->itemText(3), QStringLiteral("MPEG-4 Part 14(*.mp4)"));
    EXPECT_EQ(station->getSettingsDialog()->windowTitle(), QStringLiteral("Video Settings"));
}

TEST_F(BatchRecording, ABatchConvertsTheFolderByNameAndCompletes)
{
    // The files are created out of name order and b.tar is the one played, yet the batch has to
    // begin with a.tar. The text file must not count towards the 3 in the label.
    for (const char* name : {"b.tar", "a.tar", "c.tar", "notes.txt"})
        touch(QDir(folder).filePath(QLatin1String(name)));
    FakeImageRecorder* recorder = addRecorder();
    play(QStringLiteral("b.tar"));

    QStringList labels;
    const bool closed = runBatchDialog([&] {
        EXPECT_EQ(countLabel()->text(), QStringLiteral("Number of files found in current directory: 3"));
        button("Start")->click();
        // Each round feeds the last source name the station sent out back into its input, as a
        // player would. The station therefore has to have sent the next name by the end of the
        // previous round.
        for (int file = 0; file < 3; ++file) {
            // The player announces the file it opened.
            play(values(sources).last());
            station->start(StartReasonRestartData);
            labels.append(countLabel()->text());
            // Only frame 0 carries the rate. The recorder still has to hold 25.0 at the end,
            // although the frames that follow bring no rate of their own.
            sendImage(0, 25.0);
            sendImage(1);
            EXPECT_EQ(recorder->starts, file) << "frames 0 and 1 are never written";
            sendImage(2);
            EXPECT_EQ(recorder->starts, file + 1);
            // The first stop comes without an end marker and must leave the recorder running; the
            // second follows sendEnd() and ends the file. In round 0 the stop count is thus 0 here
            // and 1 after the second stop.
            station->stop();
            EXPECT_EQ(recorder->stops, file) << "a stop before the end of the file";
            sendEnd();
            station->stop();
        }
        EXPECT_EQ(countLabel()->text(), QStringLiteral("Conversion Completed."));
        ASSERT_NE(button("Ok"), nullptr);
        EXPECT_TRUE(button("Ok")->isDefault());
        EXPECT_FALSE(action("actionBatchRecording")->isChecked());
        button("Ok")->click();
    });
    EXPECT_TRUE(closed);
    const QString converted = QDir(folder).filePath(QStringLiteral("Converted/"));
    EXPECT_EQ(values(targets), (QStringList{converted + "a.avi", converted + "b.avi", converted + "c.avi"}));
    EXPECT_EQ(values(sources), (QStringList{QDir(folder).filePath("a.tar"), QDir(folder).filePath("b.tar"),
                                            QDir(folder).filePath("c.tar")}));
    EXPECT_EQ(labels, (QStringList{"Converting 1 / 3", "Converting 2 / 3", "Converting 3 / 3"}));
    EXPECT_EQ(recorder->stops, 3);
    EXPECT_DOUBLE_EQ(recorder->framerate, 25.0);
}

TEST_F(BatchRecording, TheFormatRowGivesTheExtensionAndTheCodecStays)
{
    // Two dots in the name show where it is cut: everything from the first dot on goes, so the
    // target is x.avi and not x.part1.avi.
    touch(QDir(folder).filePath(QStringLiteral("x.part1.tar")));
    FakeImageRecorder* recorder = addRecorder();
    play(QStringLiteral("x.part1.tar"));
    auto* box = station->getSettingsDialog()->findChild<QComboBox*>();
    const char* const extensions[] = {"avi", "mpg", "ts", "mp4", "mov"};
    // Qt reports a combo box change only when the index differs from the current one. Stepping
    // down from 4 makes each later pass a real change, and the loop ends on row 0.
    for (int row = 4; row >= 0; --row) {
        SCOPED_TRACE(row);
        // Emptied so that the check below proves the codec was set again in this pass and is not
        // left over from the last one.
        recorder->codec.clear();
        box->setCurrentIndex(row);
        EXPECT_EQ(station->getFormatIndex(), row);
        EXPECT_EQ(recorder->codec, QStringLiteral("h263p"));
        runBatchDialog([&] {
            button("Start")->click();
            button("Abort")->click();
        });
        EXPECT_EQ(values(targets).last(),
                  QDir(folder).filePath(QStringLiteral("Converted/x.") + QLatin1String(extensions[row])));
    }
    // Moves away from row 0, where the loop ended, so that the return to the default is visible.
    box->setCurrentIndex(3);
    for (QPushButton* found : station->getSettingsDialog()->findChildren<QPushButton*>())
        if (found->text() == QLatin1String("Load Default Values"))
            found->click();
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(station->getFormatIndex(), 0);
}

TEST_F(BatchRecording, CancelStopsTheRecorderAndClosesEvenWithoutOne)
{
    touch(QDir(folder).filePath(QStringLiteral("a.tar")));
    play(QStringLiteral("a.tar"));
    {
        FakeImageRecorder* recorder = addRecorder();
        const bool closed = runBatchDialog([&] {
            button("Start")->click();
            button("Abort")->click();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(recorder->stops, 1);
        // Takes the recorder out of the graph so that the second dialog run has none to find.
        world.project->removeChild(recorder);
    }
    // Opened after the first run so that it holds the messages of the run without a recorder.
    // Start and Abort together must give exactly one.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    const bool closed = runBatchDialog([&] {
        button("Start")->click();
        button("Abort")->click();
    });
    EXPECT_TRUE(closed) << "the modal dialog must not be left open";
    EXPECT_FALSE(action("actionBatchRecording")->isChecked());
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)), QStringList{"Recorder not found"});
}

TEST_F(BatchRecording, ABatchThatCannotStartEndsAtOnce)
{
    // Nothing played yet: no recordings.
    action("actionBatchRecording")->trigger();
    // The action was triggered directly, without the dialog helper. That works because no modal
    // dialog opens here; the action just unchecks itself again.
    EXPECT_FALSE(action("actionBatchRecording")->isChecked());
    action("actionStartRecKVAR")->trigger();
    EXPECT_FALSE(action("actionStartRecKVAR")->isChecked());

    touch(QDir(folder).filePath(QStringLiteral("a.tar")));
    // A plain file that already has the name of the output folder makes creating that folder fail.
    touch(QDir(folder).filePath(QStringLiteral("Converted")));
    addRecorder();
    play(QStringLiteral("a.tar"));
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    runBatchDialog([&] {
        button("Start")->click();
        EXPECT_FALSE(action("actionBatchRecording")->isChecked());
    });
    EXPECT_EQ(capture.textsOf(QString::fromLatin1(kError)), QStringList{"Sub Dir could not be created"});
    EXPECT_TRUE(values(targets).isEmpty());
    // The batch is over: a start arms nothing.
    station->start(StartReasonRestartData);
    // An armed batch would show a "Converting" text after the start, so the unchanged count proves
    // that nothing was armed.
    EXPECT_EQ(countLabel()->text(), QStringLiteral("Number of files found in current directory: 1"));
}

TEST_F(BatchRecording, SingleModeTakesTheFirstFreeNumberAndStopsOnUncheck)
{
    touch(QDir(folder).filePath(QStringLiteral("x.tar")));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Converted")));
    touch(QDir(folder).filePath(QStringLiteral("Converted/x_0.avi")));
    touch(QDir(folder).filePath(QStringLiteral("Converted/x_1.avi")));
    FakeImageRecorder* recorder = addRecorder();
    play(QStringLiteral("x.tar"));
    // The rate arrives before recording is switched on, so the station has to remember it and hand
    // it over when the action is triggered.
    sendImage(5, 12.5);

    action("actionStartRecKVAR")->trigger();
    ASSERT_TRUE(action("actionStartRecKVAR")->isChecked());
    // x_0.avi and x_1.avi exist, so 2 is the first free number.
    EXPECT_EQ(recorder->getFilename(), QDir(folder).filePath(QStringLiteral("Converted/x_2.avi")));
    EXPECT_DOUBLE_EQ(recorder->framerate, 12.5);
    sendImage(1);
    EXPECT_EQ(recorder->starts, 0);
    sendImage(2);
    EXPECT_EQ(recorder->starts, 1);
    sendImage(3);
    EXPECT_EQ(recorder->starts, 1) << "one start per arming";

    // Compared as a difference, so the check does not depend on stops counted earlier in the test.
    const int stops = recorder->stops;
    // The action is checkable, so a second trigger unchecks it, and that is what stops the
    // recorder.
    action("actionStartRecKVAR")->trigger();
    EXPECT_EQ(recorder->stops, stops + 1);
}

} // namespace

namespace {

// The graph's own image recorder takes the settings through its parameters.
TEST_F(BatchRecording, TheImageRecorderTakesRateNameAndCodec)
{
    touch(QDir(folder).filePath(QStringLiteral("x.tar")));
    cStation* recorder = world.add<cStation>("sink/imgRecorder", "recorder");
    ASSERT_NE(recorder, nullptr);
    play(QStringLiteral("x.tar"));
    sendImage(4, 7.5);
    // Row 4 selects the "mov" extension, which shows up in the file name below. The folder holds
    // no converted file yet, so the number there is 0.
    station->getSettingsDialog()->findChild<QComboBox*>()->setCurrentIndex(4);
    // Read before recording is switched on, while the codec is still the one the station has set.
    QString codec;
    EXPECT_TRUE(recorder->getParam(QStringLiteral("codec/name"))->getValue(codec));
    EXPECT_EQ(codec, QStringLiteral("h263p"));

    // The recorder may then choose another codec for the container it is
    // given; that is its own business.
    action("actionStartRecKVAR")->trigger();
    double rate = 0;
    QString name;
    EXPECT_TRUE(recorder->getParam(QStringLiteral("framerate"))->getValue(rate));
    EXPECT_TRUE(recorder->getParam(QStringLiteral("filename"))->getValue(name));
    EXPECT_DOUBLE_EQ(rate, 7.5);
    EXPECT_EQ(name, QDir(folder).filePath(QStringLiteral("Converted/x_0.mov")));
    action("actionStartRecKVAR")->trigger();
    EXPECT_FALSE(action("actionStartRecKVAR")->isChecked());
}

} // namespace
