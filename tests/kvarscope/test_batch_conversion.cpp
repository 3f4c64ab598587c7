// A batch conversion into real files: the batch station drives the image
// recorder, which writes one video per recording of the folder into
// "Converted", none holding frame 0 or 1 and none leaving a frame out.

#include "kvarscope/BatchRecordingStation.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cDataValObj.h"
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
const int kLevelStep = 12;

QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QLatin1String(i_name));
}

// A flat picture whose grey level names its frame.
cImg frameImage(unsigned int i_frame)
{
    cImg image(cImgType::RGB24, 64, 48, 3);
    for (unsigned int y = 0; y < image.getHeight(); ++y)
        std::fill_n(image.getLine<unsigned char>(y), image.getWidth() * 3, (unsigned char)(i_frame * kLevelStep));
    image.setFrameIndex(i_frame);
    image.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(25.0, 0));
    return image;
}

// The mean grey level of every frame of a video.
QVector<double> readLevels(const QString& i_file)
{
    QVector<double> levels;
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    reader->open(i_file, i_file);
    for (cImg image = reader->getImage(); image.isValid() && levels.size() < 1000; image = reader->getImage()) {
        double sum = 0;
        const unsigned int row = image.getWidth() * image.getNumChannels();
        for (unsigned int y = 0; y < image.getHeight(); ++y)
            for (unsigned int x = 0; x < row; ++x)
                sum += image.getLine<unsigned char>(y)[x];
        levels.append(sum / (double(row) * image.getHeight()));
    }
    return levels;
}

} // namespace

TEST(BatchConversion, TheRecorderWritesEachRecordingOfTheFolderIntoItsVideo)
{
    registerOnce<Feeder<QString>>("kvartest/nameFeeder");
    registerOnce<Feeder<cImg>>("kvartest/imageFeeder");
    registerOnce<Feeder<EmptyType>>("kvartest/markerFeeder");
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir tmp;
    const QDir folder(tmp.path());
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
    ASSERT_TRUE(world.join("images.o1", "batch.orgImg"));
    ASSERT_TRUE(world.join("images.o1", "rec.img"));
    ASSERT_TRUE(world.join("ends.o1", "batch.endoffile"));
    ASSERT_TRUE(world.join("batch.recFilename", "rec.filename"));
    qint64 stamp = 1;
    auto play = [&](const QString& i_path) {
        names->send(names->o1, i_path, stamp++);
        world.run();
    };
    play(folder.filePath(QStringLiteral("b.tar")));

    QStringList labels;
    const QStringList sources{folder.filePath("a.tar"), folder.filePath("b.tar"), folder.filePath("c.tar")};
    QTimer::singleShot(0, [&] {
        QPushButton* start = nullptr;
        QPushButton* ok = nullptr;
        for (QPushButton* found : batch->getBatchDialog()->findChildren<QPushButton*>())
            if (found->text() == QLatin1String("Start"))
                start = found;
        ASSERT_NE(start, nullptr);
        start->click();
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
        labels.append(batch->getBatchDialog()->findChildren<QLabel*>().value(1)->text());
        for (QPushButton* found : batch->getBatchDialog()->findChildren<QPushButton*>())
            if (found->text() == QLatin1String("Ok"))
                ok = found;
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    QTimer::singleShot(60000, batch->getBatchDialog(), [batch] { batch->getBatchDialog()->done(1); });
    action("actionBatchRecording")->trigger();

    EXPECT_EQ(labels, (QStringList{"Converting 1 / 3", "Converting 2 / 3", "Converting 3 / 3", "Conversion Completed."}));
    const QDir converted(folder.filePath(QStringLiteral("Converted")));
    EXPECT_EQ(converted.entryList(QDir::Files, QDir::Name), (QStringList{"a.avi", "b.avi", "c.avi"}));
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
        SCOPED_TRACE(name);
        const QVector<double> levels = readLevels(converted.filePath(QLatin1String(name)));
        ASSERT_GE(levels.size(), 2);
        // Frames 0 and 1 are never written, and from the first written frame
        // to the recording's last none is left out: the levels rise by one
        // step each.
        EXPECT_LE(levels.size(), kFrames - 2);
        const double step = (levels.last() - levels.first()) / (levels.size() - 1);
        EXPECT_GT(step, kLevelStep / 2.0);
        for (int k = 1; k < levels.size(); ++k)
            EXPECT_NEAR(levels[k] - levels[k - 1], step, step / 4) << k;
    }
    EXPECT_EQ(trace.textsOf(QStringLiteral("KVAR/BatchRecordingStation/Error")), QStringList());
}
