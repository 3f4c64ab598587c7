// The FFmpeg reader on videos and pictures the tests make with ffmpeg.
#include "mediaFixtures.h"
#include "traceCapture.h"

#include "mediacore/cVideoReader.h"

#include "basecore/cDataValObj.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The suite makes two files once, a 100-frame clip and a still picture, in a shared temporary
// folder, and the tests open their own readers on them, so a position or end state does not carry
// over between tests. Most checks follow one path: set a position if needed, call getImage(), then
// ask the reader for the frame number and stamp of the picture just delivered. Stamps are in
// nanoseconds, 40000000 apart at 25 frames per second. Tests that need further files add them to
// the same folder under names of their own.
class VideoReader : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Comes first because path() dereferences s_dir.
        s_dir.reset(new QTemporaryDir);
        const QString source = QStringLiteral("testsrc2=size=320x240:rate=25");
        // 4 s at 25 frames per second make 100 frames. The options allow two B-frames in a row, so
        // decoding order differs from display order, and a key frame at least every 25 frames, so
        // frame 60 can only be reached by decoding on from an earlier one.
        ASSERT_TRUE(orvtest::makeTestVideo(path("k25.mp4"), source,
                                           {"-t", "4", "-c:v", "mpeg4", "-bf", "2", "-g", "25"}));
        ASSERT_TRUE(orvtest::makeTestVideo(path("still.png"), source, {"-frames:v", "1"}));
    }
    // Deleting the QTemporaryDir removes the folder with all files in it, while the program is
    // still running normally.
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString path(const char* i_name) { return s_dir->filePath(QString::fromLatin1(i_name)); }

    // The outcome of open() is not checked here: a name that cannot be opened shows later as an
    // invalid image and a frame count of 0. The second argument becomes the name of the images,
    // for example "orig-k25.mp4".
    static std::unique_ptr<cVideoReader> openReader(const QString& i_file)
    {
        std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
        reader->open(i_file, QStringLiteral("orig-") + QFileInfo(i_file).fileName());
        return reader;
    }

    // Static because gtest builds a new fixture object for each test, while the files are to be
    // made once.
    static std::unique_ptr<QTemporaryDir> s_dir;
};

std::unique_ptr<QTemporaryDir> VideoReader::s_dir;

} // namespace

TEST_F(VideoReader, APictureIsOneFrameAt25FramesPerSecondDeliveredOncePerPositioning)
{
    auto reader = openReader(path("still.png"));
    EXPECT_DOUBLE_EQ(reader->getAviFramerate(), 25.0);
    // One frame at 25 per second lasts 1/25 s, which is 40000000 ns.
    EXPECT_EQ(reader->getDuration(), 40000000);
    EXPECT_EQ(reader->getNumFrames(), 1);
    const cImg first = reader->getImage();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 320u);
    EXPECT_EQ(reader->getFrame(), 0u);
    EXPECT_EQ(reader->getStamp(), 0);
    // The end is reached with the delivery of the single frame, not with the first failed read
    // after it.
    EXPECT_TRUE(reader->isEof());
    // Asked twice, since the exhausted state must last until the reader is positioned again.
    EXPECT_FALSE(reader->getImage().isValid());
    EXPECT_FALSE(reader->getImage().isValid());
    // Positioning on the frame already delivered makes it available once more; setStamp() below
    // must do the same.
    ASSERT_TRUE(reader->setFrame(0));
    EXPECT_TRUE(reader->getImage().isValid());
    EXPECT_FALSE(reader->getImage().isValid());
    ASSERT_TRUE(reader->setStamp(0));
    EXPECT_TRUE(reader->getImage().isValid());
}

TEST_F(VideoReader, EveryFrameOfAVideoWithBFramesComesInOrderWithItsStamp)
{
    auto reader = openReader(path("k25.mp4"));
    EXPECT_DOUBLE_EQ(reader->getAviFramerate(), 25.0);
    EXPECT_EQ(reader->getNumFrames(), 100);
    EXPECT_EQ(reader->getDuration(), 4000000000);
    EXPECT_EQ(reader->getStartStamp(), 0);
    int count = 0;
    for (;;) {
        // An invalid image is the end signal, so the count after the loop is the number of
        // pictures delivered.
        const cImg img = reader->getImage();
        if (!img.isValid())
            break;
        SCOPED_TRACE(count);
        EXPECT_EQ(reader->getFrame(), unsigned(count));
        // Frame 3, for instance, must carry 120000000. A picture handed out in decoding order
        // would break this or the frame number above.
        EXPECT_EQ(reader->getStamp(), qint64(count) * 40000000);
        EXPECT_TRUE(img.isKindOf(cImgType::RGB24));
        EXPECT_EQ(img.getName(), QStringLiteral("orig-k25.mp4"));
        EXPECT_EQ(img.getNumFrames(), 100u);
        double rate = 0;
        EXPECT_TRUE(img.getImgAttr(QStringLiteral("VideoFrameRate"))->getValue<double>(rate));
        EXPECT_DOUBLE_EQ(rate, 25.0);
        ++count;
        // Ends the test if the reader never reports the end; without it the loop could run
        // forever.
        ASSERT_LE(count, 100);
    }
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(reader->isEof());
    EXPECT_FALSE(reader->getImage().isValid());
}

TEST_F(VideoReader, PositioningReachesTheFrameAskedForPastTheKeyFrame)
{
    struct Row
    {
        const char* name;
        int frame;     // -1: by stamp
        qint64 stamp;
        unsigned expected;
    };
    // The stamps in numbers: 2400000000 / 40000000 is frame 60 exactly, 415000000 gives 10.375 and
    // so frame 10, 425000000 gives 10.625 and so frame 11.
    const Row rows[] = {
        {"frame 60, key frames at 50 and 75", 60, 0, 60},
        {"frame 0", 0, 0, 0},
        {"frame 99, the last", 99, 0, 99},
        {"stamp 2.4 s", -1, 2400000000, 60},
        {"stamp between frames 10 and 11 rounds to the nearer", -1, 415000000, 10},
        {"stamp between frames 10 and 11, past the half", -1, 425000000, 11},
    };
    // One reader serves all rows, so the jumps go backwards (60 to 0, 99 to 60) as well as
    // forwards, from wherever the row before stopped.
    auto reader = openReader(path("k25.mp4"));
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.frame >= 0 ? reader->setFrame(row.frame) : reader->setStamp(row.stamp));
        ASSERT_TRUE(reader->getImage().isValid());
        EXPECT_EQ(reader->getFrame(), row.expected);
        EXPECT_EQ(reader->getStamp(), qint64(row.expected) * 40000000);
        // The next picture follows on.
        if (row.expected != 99) {
            // Reading on must continue from the target and not from the key frame the decoder
            // started at. Frame 99 has no successor and is left out.
            ASSERT_TRUE(reader->getImage().isValid());
            EXPECT_EQ(reader->getFrame(), row.expected + 1);
        }
    }
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid seek event occurred.")), 0);
}

TEST_F(VideoReader, PositioningPastTheEndIsReportedAndLeavesTheLastPicture)
{
    auto reader = openReader(path("k25.mp4"));
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // The request itself is accepted although the frames end at 99; the trace is looked for after
    // the next getImage().
    ASSERT_TRUE(reader->setFrame(500));
    const cImg img = reader->getImage();
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid seek event occurred.")), 1);
    EXPECT_TRUE(img.isValid());
    EXPECT_EQ(reader->getFrame(), 99u);
    EXPECT_TRUE(reader->isEof());
    // The request is gone: positioning again works as before.
    ASSERT_TRUE(reader->setFrame(30));
    ASSERT_TRUE(reader->getImage().isValid());
    EXPECT_EQ(reader->getFrame(), 30u);
    // The capture adds up over the whole test, so a count still at 1 means the second positioning
    // reported nothing.
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid seek event occurred.")), 1);
}

TEST_F(VideoReader, AVideoWithoutFrameCountTakesItFromDurationAndRate)
{
    ASSERT_TRUE(orvtest::makeTestVideo(path("nocount.mkv"), QStringLiteral("testsrc2=size=64x48:rate=25"),
                                       {"-t", "2", "-c:v", "mpeg4"}));
    auto reader = openReader(path("nocount.mkv"));
    // 2 s at 25 frames per second give 50.
    EXPECT_EQ(reader->getNumFrames(), 50);
    EXPECT_DOUBLE_EQ(reader->getAviFramerate(), 25.0);
}

TEST_F(VideoReader, NamesThatAreNoLocalFileOpenNothing)
{
    // A file named like an image sequence or a protocol is taken literally.
    ASSERT_TRUE(QFile::copy(path("k25.mp4"), path("img%d.avi")));
    // Read as a sequence pattern, "img%d.avi" would look for numbered files; the 100 frames show
    // that the copy itself was opened.
    auto sequence = openReader(path("img%d.avi"));
    EXPECT_EQ(sequence->getNumFrames(), 100);
    const char* const hostile[] = {"http://127.0.0.1:9/x.avi", "pipe:0", "concat:a.avi|b.avi", "missing.avi", ""};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        QElapsedTimer timer;
        timer.start();
        // These names are passed without path(), so they reach the reader exactly as written, the
        // empty one included.
        auto reader = openReader(QString::fromLatin1(name));
        EXPECT_FALSE(reader->getImage().isValid());
        EXPECT_EQ(reader->getNumFrames(), 0);
        // A name taken for a protocol could wait for a connection or for standard input, so the
        // time is limited as well as the result.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST_F(VideoReader, PixelFormatsBecomeTheirImageTypesWithTheirValues)
{
    const int w = 4, h = 2;
    // Gray: the index; RGB24 and BGRA: distinct channels per pixel.
    QByteArray gray, rgb, bgra, yuv;
    for (int i = 0; i < w * h; ++i) {
        gray.append(char(10 * i + 5));
        rgb.append(char(i)).append(char(100 + i)).append(char(200 + i));
        bgra.append(char(200 + i)).append(char(100 + i)).append(char(i)).append(char(50));
    }
    // 4:2:2: Y per pixel, U and V per pair.
    for (int i = 0; i < w * h; ++i)
        yuv.append(char(60 + 10 * i));
    // The planes follow one another in the frame: 8 bytes Y, then 4 bytes U and 4 bytes V, 16 in
    // all.
    for (int i = 0; i < w * h / 2; ++i)
        yuv.append(char(100 + i));
    for (int i = 0; i < w * h / 2; ++i)
        yuv.append(char(170 - i));
    struct Row
    {
        const char* pixFmt;
        QByteArray frame;
        cImgType::ImageTypes type;
    };
    const Row rows[] = {
        {"gray", gray, cImgType::UInt8},
        {"rgb24", rgb, cImgType::RGB24},
        {"bgra", bgra, cImgType::RGB32},
        {"yuv422p", yuv, cImgType::RGB24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixFmt);
        const QString file = s_dir->filePath(QStringLiteral("%1.nut").arg(QLatin1String(row.pixFmt)));
        // The file gets the same frame twice; only the first one is read back.
        ASSERT_TRUE(orvtest::makeRawVideo(file, QLatin1String(row.pixFmt), w, h, row.frame + row.frame,
                                          s_dir->filePath(QStringLiteral("frames.raw"))));
        auto reader = openReader(file);
        const cImg img = reader->getImage();
        ASSERT_TRUE(img.isValid());
        ASSERT_TRUE(img.isKindOf(row.type));
        ASSERT_EQ(img.getWidth(), unsigned(w));
        ASSERT_EQ(img.getHeight(), unsigned(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pixel's index in row order, the same i the bytes were built from, so
                // expected values can be computed instead of stored.
                const int i = y * w + x;
                const unsigned char* px = img.getConstPixelPrivate(x, y);
                SCOPED_TRACE(i);
                if (row.type == cImgType::UInt8) {
                    EXPECT_EQ(px[0], 10 * i + 5);
                } else if (row.type == cImgType::RGB32) {
                    // The bytes went in as B, G, R, A and must come out as R, G, B, A, with the
                    // fourth one kept.
                    EXPECT_EQ(px[0], i);
                    EXPECT_EQ(px[1], 100 + i);
                    EXPECT_EQ(px[2], 200 + i);
                    EXPECT_EQ(px[3], 50);
                } else if (QLatin1String(row.pixFmt) == QLatin1String("rgb24")) {
                    EXPECT_EQ(px[0], i);
                    EXPECT_EQ(px[1], 100 + i);
                    EXPECT_EQ(px[2], 200 + i);
                } else {
                    // R = Y + 1.140 V', B = Y + 2.032 U', halves up.
                    const int yv = 60 + 10 * i, u = 100 + i / 2 - 128, v = 170 - i / 2 - 128;
                    // Pixel 0 has Y 60, U' -28 and V' 42: red is (60000 + 47880 + 500) / 1000 =
                    // 108, blue (60000 - 56896 + 500) / 1000 = 3. The sums stay positive, so the
                    // integer division rounds correctly, and no value needs clamping. Green is not
                    // checked.
                    EXPECT_EQ(px[0], (1000 * yv + 1140 * v + 500) / 1000);
                    EXPECT_EQ(px[2], (1000 * yv + 2032 * u + 500) / 1000);
                }
            }
    }
}

TEST_F(VideoReader, AnAviWithBFramesGivesEveryPictureItsDisplayStamp)
{
    // The container counts in decode order; the last picture, out of the
    // drained decoder, has no stamp at all and follows its predecessor.
    ASSERT_TRUE(orvtest::makeTestVideo(path("bf.avi"), QStringLiteral("testsrc2=size=320x240:rate=25"),
                                       {"-t", "4", "-c:v", "mpeg4", "-bf", "2", "-g", "25"}));
    auto reader = openReader(path("bf.avi"));
    EXPECT_EQ(reader->getNumFrames(), 100);
    QList<qint64> stamps;
    // The size limit stops a reader that never ends; the 101st stamp then fails the count below.
    while (reader->getImage().isValid() && stamps.size() <= 100)
        stamps << reader->getStamp();
    ASSERT_EQ(stamps.size(), 100);
    for (int i = 0; i < stamps.size(); ++i)
        EXPECT_EQ(stamps[i], qint64(i) * 40000000) << i;
    EXPECT_TRUE(reader->isEof());
    // Forwards, backwards, then to the last picture, which must be found although it carries no
    // stamp of its own.
    for (int frame : {60, 5, 99}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(reader->setFrame(frame));
        ASSERT_TRUE(reader->getImage().isValid());
        EXPECT_EQ(reader->getFrame(), unsigned(frame));
        EXPECT_EQ(reader->getStamp(), qint64(frame) * 40000000);
    }
}
