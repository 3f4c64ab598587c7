// A batch conversion into real files: the batch station drives the image
// recorder, which writes one video per recording of the folder into
// "Converted", each from frame 2 to the recording's last, whichever of the
// two stations sees an image first.

#include "kvarscope/BatchRecordingStation.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"
#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/EmptyType.h"
#include "mediacore/cVideoReader.h"
#include "pixcore/cImg.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace pixtest;

namespace {

const int kFrames = 20;
// Grey levels between neighbouring frames. The last frame, 19, gets 19 * 12 = 228, which still
// fits a byte; more than 22 frames would wrap around and make frames indistinguishable.
const int kLevelStep = 12;

QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QLatin1String(i_name));
}

// A flat picture whose grey level names its frame.
cImg frameImage(unsigned int i_frame)
{
    cImg image(cImgType::RGB24, 64, 48, 3);
    // Filled line by line through getLine, with the same value in all three channels, which makes
    // the picture grey.
    for (unsigned int y = 0; y < image.getHeight(); ++y)
        std::fill_n(image.getLine<unsigned char>(y), image.getWidth() * 3, (unsigned char)(i_frame * kLevelStep));
    image.setFrameIndex(i_frame);
    image.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(25.0, 0));
    return image;
}

// The frame each picture of a video shows, told by its mean grey level. The
// encoder writes full-range grey v as limited range, about 16 + v * 219 / 255.
QVector<int> readFrames(const QString& i_file)
{
    QVector<int> frames;
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    reader->open(i_file, i_file);
    // An invalid image ends the video; the cap of 1000 pictures ends the loop even if the reader
    // keeps delivering.
    for (cImg image = reader->getImage(); image.isValid() && frames.size() < 1000; image = reader->getImage()) {
        double sum = 0;
        const unsigned int row = image.getWidth() * image.getNumChannels();
        for (unsigned int y = 0; y < image.getHeight(); ++y)
            for (unsigned int x = 0; x < row; ++x)
                sum += image.getLine<unsigned char>(y)[x];
        const double level = sum / (double(row) * image.getHeight());
        // Undoes the range change and divides by the step. Frame 2 has grey 24, stored as about
        // 36.6; (36.6 - 16) * 255 / 219 is 24 again, and 24 / 12 gives 2. One step is about 10.3
        // stored levels, so rounding absorbs a coding error of up to about 5.
        frames.append(qRound((level - 16.0) * 255.0 / 219.0 / kLevelStep));
    }
    return frames;
}

// The expected frame numbers from i_first to kFrames - 1, so framesFrom(2) is 2 to 19, 18 entries.
QVector<int> framesFrom(int i_first)
{
    QVector<int> frames;
    for (int frame = i_first; frame < kFrames; ++frame)
        frames.append(frame);
    return frames;
}

// Which of the two stations an image reaches first: among equal stamps the
// channel made last runs first.
struct DeliveryOrder
{
    const char* name;
    bool recorderFirst;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter's name instead of
// its raw bytes.
void PrintTo(const DeliveryOrder& i_order, std::ostream* o_out)
{
    *o_out << i_order.name;
}

const DeliveryOrder kDeliveryOrders[] = {
    {"the recorder passes the starting image before the start", true},
    {"the start comes before the recorder sees the image", false},
};

} // namespace

class BatchConversion : public ::testing::TestWithParam<DeliveryOrder>
{
};

INSTANTIATE_TEST_SUITE_P(BothOrders, BatchConversion, ::testing::ValuesIn(kDeliveryOrders),
                         [](const ::testing::TestParamInfo<DeliveryOrder>& i_info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // so the readable names with blanks cannot serve here.
                             return i_info.param.recorderFirst ? std::string("RecorderFirst")
                                                               : std::string("BatchFirst");
                         });

// The test plays the part of the player: it sends paths, images and end markers by hand while the
// batch dialog is open. The work sits in a timer callback because trigger() is expected to return
// only once the dialog has closed.
TEST_P(BatchConversion, TheRecorderWritesEachRecordingOfTheFolderFromFrameTwoIntoItsVideo)
{
    SCOPED_TRACE(GetParam().name);
    registerOnce<Feeder<QString>>("kvartest/nameFeeder");
    registerOnce<Feeder<cImg>>("kvartest/imageFeeder");
    registerOnce<Feeder<EmptyType>>("kvartest/markerFeeder");
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir tmp;
    const QDir folder(tmp.path());
    // Empty files are enough, since the images come from a feeder. They are made out of order,
    // while the conversion is expected to go by name.
    for (const char* name : {"b.tar", "a.tar", "c.tar"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    StationWorld world;
    auto* names = world.add<Feeder<QString>>("kvartest/nameFeeder", "names");
    auto* images = world.add<Feeder<cImg>>("kvartest/imageFeeder", "images");
    auto* ends = world.add<Feeder<EmptyType>>("kvartest/markerFeeder", "ends");
    auto* batch = world.add<BatchRecordingStation>("KVAR/BatchRecordingStation", "batch");
    cStation* recorder = world.add("sink/imgRecorder", "rec");
    ASSERT_TRUE(names && images && ends && batch && recorder);
    ASSERT_TRUE(world.join("names.o1", "batch.tarFilename"));
    // The input joined last is served first, so the recorder's input is joined second when the
    // recorder is to see each image first.
    const char* const first = GetParam().recorderFirst ? "batch.orgImg" : "rec.img";
    const char* const second = GetParam().recorderFirst ? "rec.img" : "batch.orgImg";
    ASSERT_TRUE(world.join("images.o1", first));
    ASSERT_TRUE(world.join("images.o1", second));
    ASSERT_TRUE(world.join("ends.o1", "batch.endoffile"));
    ASSERT_TRUE(world.join("batch.recFilename", "rec.filename"));
    // Shared by paths, images and end markers, so that every message gets a later stamp than the
    // one before.
    qint64 stamp = 1;
    auto play = [&](const QString& i_path) {
        names->send(names->o1, i_path, stamp++);
        world.run();
    };
    // The file played before the batch opens is b.tar, yet the conversion has to begin with a.tar.
    play(folder.filePath(QStringLiteral("b.tar")));

    QStringList labels;
    const QStringList sources{folder.filePath("a.tar"), folder.filePath("b.tar"), folder.filePath("c.tar")};
    // Queued before the trigger, so it runs as soon as the dialog's event loop turns.
    QTimer::singleShot(0, [&] {
        QPushButton* start = nullptr;
        QPushButton* ok = nullptr;
        for (QPushButton* found : batch->getBatchDialog()->findChildren<QPushButton*>())
            if (found->text() == QLatin1String("Start"))
                start = found;
        // A failed ASSERT leaves only this callback; the dialog then stays open until the
        // 60-second timer closes it.
        ASSERT_NE(start, nullptr);
        start->click();
        // Each round follows the order of a played file: path, start, images, end marker, stop.
        // The label is read after the start, when it already counts the current file.
        for (int file = 0; file < 3; ++file) {
            play(sources[file]);
            batch->start(StartReasonRestartData);
            labels.append(batch->getBatchDialog()->findChildren<QLabel*>().value(1)->text());
            for (unsigned int frame = 0; frame < unsigned(kFrames); ++frame) {
                images->send(images->o1, frameImage(frame), stamp++);
                world.run();
            }
            ends->send(ends->o1, EmptyType(), stamp++);
            world.run();
            batch->stop();
        }
        // Read after the third stop, this is the fourth label and the one that reports completion.
        labels.append(batch->getBatchDialog()->findChildren<QLabel*>().value(1)->text());
        for (QPushButton* found : batch->getBatchDialog()->findChildren<QPushButton*>())
            if (found->text() == QLatin1String("Ok"))
                ok = found;
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    // Ends a stuck conversion, so that the expectations below fail instead of the test hanging. It
    // has to be armed before the trigger, which blocks.
    QTimer::singleShot(60000, batch->getBatchDialog(), [batch] { batch->getBatchDialog()->done(1); });
    action("actionBatchRecording")->trigger();

    EXPECT_EQ(labels, (QStringList{"Converting 1 / 3", "Converting 2 / 3", "Converting 3 / 3", "Conversion Completed."}));
    const QDir converted(folder.filePath(QStringLiteral("Converted")));
    EXPECT_EQ(converted.entryList(QDir::Files, QDir::Name), (QStringList{"a.avi", "b.avi", "c.avi"}));
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
        SCOPED_TRACE(name);
        // Frames 0 and 1 are never written; none after them is left out or
        // doubled.
        EXPECT_EQ(readFrames(converted.filePath(QLatin1String(name))), framesFrom(2));
    }
    EXPECT_EQ(trace.textsOf(QStringLiteral("KVAR/BatchRecordingStation/Error")), QStringList());
}

// Drives the recorder directly, without the batch station, and compares the frames in its file
// with those fed before and after the start.
TEST(RecorderStart, AStartAtAnImagesStampBeginsWithThatImageAndLeavesOutOlderOnes)
{
    registerOnce<Feeder<cImg>>("kvartest/imageFeeder");
    struct Row
    {
        const char* name;
        QVector<int> beforeStart;
        int startFrame;
        QVector<int> afterStart;
        QVector<int> written;
    };
    // In the first row frame 3 has passed before the start and must still open the video, so the
    // recorder has to keep it while idle. In the last row frame 2 comes after the start, but its
    // stamp 3 is below the start's 4, so it is left out.
    const Row rows[] = {
        {"the image went by while idle", {0, 1, 2, 3}, 3, {4, 5}, {3, 4, 5}},
        {"the image is still to come", {0, 1, 2}, 3, {3, 4}, {3, 4}},
        {"an older image arrives late", {0, 1}, 3, {2, 3, 4}, {3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder and a new world for each row, so that neither a file nor a kept image
        // carries over.
        QTemporaryDir tmp;
        const QString file = QDir(tmp.path()).filePath(QStringLiteral("start.avi"));
        StationWorld world;
        auto* images = world.add<Feeder<cImg>>("kvartest/imageFeeder", "images");
        auto* recorder = world.add<cAbstractRecorderStation>("sink/imgRecorder", "rec");
        ASSERT_TRUE(images && recorder);
        ASSERT_TRUE(world.join("images.o1", "rec.img"));
        recorder->getParams().writeObjValue(file, QStringLiteral("filename"));
        recorder->getParams().writeObjValue(QStringLiteral("h263p"), QStringLiteral("codec/name"));
        // A frame's stamp is its number, so that the start names its frame.
        auto feed = [&](const QVector<int>& i_frames) {
            for (int frame : i_frames) {
                // Stamps begin at 1: frame 3 is sent with stamp 4, and the start below adds the
                // same 1 to meet it.
                images->send(images->o1, frameImage(unsigned(frame)), frame + 1);
                world.run();
            }
        };
        feed(row.beforeStart);
        ASSERT_TRUE(recorder->startRecordingLocked(cBufferStamp(row.startFrame + 1, 0)));
        feed(row.afterStart);
        // The recording is stopped before the file is read back.
        recorder->stopRecordingLocked();
        EXPECT_EQ(readFrames(file), row.written);
    }
}
