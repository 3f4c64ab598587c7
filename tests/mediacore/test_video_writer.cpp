// The FFmpeg writer, checked by reading its files back with the reader.
#include "traceCapture.h"

#include "cFFMpegWriter.h"

#include "mediacore/cVideoReader.h"
#include "mediacore/cVideoWriter.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cRange.h"
#include "basecore/cTracer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Builds the settings map the writer's open() reads. A negative i_framerate leaves the rate to the
// first image, and a negative i_qscale, the default, selects the bit rate instead of a fixed
// quantiser. The bit rate is put in even when a scale is given, so tests can see that it is
// ignored then.
cMapObj writerSettings(const QString& i_codec, double i_framerate, double i_qscale = -1.0)
{
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(i_codec, 0), QStringLiteral("codec/name"), true);
    settings.setSubObject(new cDataValObj<int>(3000000, 0), QStringLiteral("codec/bitrate"), true);
    settings.setSubObject(new cDataValObj<double>(i_qscale, 0), QStringLiteral("codec/qscale"), true);
    settings.setSubObject(new cDataValObj<double>(i_framerate, 0), QStringLiteral("framerate"), true);
    return settings;
}

// A picture that differs in every frame and every channel.
cImg pattern(cImgType::ImageTypes i_type, unsigned int i_channels, int i_frame, unsigned int w = 64,
             unsigned int h = 48)
{
    cImg img(i_type, w, h, i_channels);
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
            // Addressed pixel by pixel through the image, so the pattern does not depend on how
            // its rows are laid out.
            unsigned char* px = img.getPixelPrivate(x, y);
            if (i_type == cImgType::UInt16) {
                *reinterpret_cast<quint16*>(px) = quint16((x * 50 + y * 7 + i_frame) % 4096);
                // A 16-bit pixel is one sample, not a run of channel bytes. The modulo keeps it
                // within 0 to 4095, the range the lossless test declares.
                continue;
            }
            // The cast wraps at 256: x 63, y 47, channel 2 in frame 0 gives 544, stored as 32.
            // Consecutive frames differ by 2 in every byte, and the pattern repeats only after 128
            // frames, more than any test writes.
            for (unsigned int c = 0; c < i_channels; ++c)
                px[c] = static_cast<unsigned char>(x * 3 + y * 5 + c * 60 + i_frame * 2);
        }
    return img;
}

// As the result of open() is not checked, a file that cannot be read shows as missing frames in
// the test that uses it.
std::unique_ptr<cVideoReader> openReader(const QString& i_file)
{
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    reader->open(i_file, i_file);
    return reader;
}

// Each test object has a folder of its own, so tests may use the same file names. Tests that only
// need a finished file go through record() and the cVideoWriter factory; those that look at
// encoder values or single refusals drive cFFMpegWriter directly. Either way the order is open,
// write, close, and only then read back.
class VideoWriter : public ::testing::Test
{
protected:
    QString path(const char* i_name) const { return m_dir.filePath(QString::fromLatin1(i_name)); }

    // Writes i_count frames of the pattern; false when anything refuses.
    static bool record(const QString& i_file, const cMapObj& i_settings, cImgType::ImageTypes i_type,
                       unsigned int i_channels, int i_count)
    {
        std::unique_ptr<cVideoWriter> writer(cVideoWriter::createWriter(QString()));
        // The image given to open() is a model for size and type and is not recorded: the loop
        // below writes frame 0 itself, and 100 frames written read back as 100.
        if (!writer->open(i_file, pattern(i_type, i_channels, 0), &i_settings))
            return false;
        bool ok = true;
        // writeFrame() stands before "&& ok" so that the remaining frames are still written after
        // a refusal; the other way round they would be skipped.
        for (int i = 0; i < i_count; ++i)
            ok = writer->writeFrame(pattern(i_type, i_channels, i), unsigned(i)) && ok;
        // Must come before any reading back, since the file is finished here.
        writer->close();
        return ok;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(VideoWriter, TheTimeBaseIsTheExactRateFractionInTermsMpeg4Accepts)
{
    struct Row
    {
        double setting;
        double attribute; // 0: the image carries none
        int num, den;
    };
    // A positive setting wins over the image's attribute, a negative one falls back to it, and
    // without a usable attribute the rate is 25. The base is the inverse of the rate: 12.5 gives
    // 2/25. 29.97 becomes 1024/30689, as 29.97 * 1024 is 30689.28; MPEG-4 takes denominators up to
    // 65535 only.
    const Row rows[] = {
        {-1.0, 12.5, 2, 25}, {-1.0, 0.0, 1, 25}, {-1.0, -1.0, 1, 25}, {25.0, 12.5, 1, 25},
        {29.97, 0.0, 1024, 30689}, {12.5, 0.0, 2, 25}, {30.0, 0.0, 1, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.setting << " " << row.attribute);
        cImg first = pattern(cImgType::RGB24, 3, 0);
        // 0.0 leaves the attribute off, whereas -1.0 is really set, to show that an unusable rate
        // is treated like a missing one.
        if (row.attribute != 0.0)
            first.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(row.attribute, 0));
        const cMapObj settings = writerSettings(QStringLiteral("mpeg4"), row.setting);
        cFFMpegWriter writer;
        ASSERT_TRUE(writer.open(path("rate.avi"), first, &settings));
        EXPECT_EQ(writer.getCodecTimeBase().num, row.num);
        EXPECT_EQ(writer.getCodecTimeBase().den, row.den);
        writer.close();
    }
}

TEST_F(VideoWriter, AQuantiserScaleSelectsConstantQualityAndIgnoresTheBitRate)
{
    struct Row
    {
        double qscale;
        bool fixed;
        int quality;
    };
    // One quantiser step is 118 lambda units. The settings' bit rate is
    // 3000000; with a fixed quantiser the encoder keeps FFmpeg's default.
    const Row rows[] = {{2.0, true, 236}, {0.0, true, 0}, {3.5, true, 413}, {-1.0, false, 0}};
    // The expected qualities are the scale times 118: 2.0 gives 236 and 3.5 gives 413. A scale of
    // 0 still counts as fixed; only a negative one turns the bit rate on.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.qscale);
        const cMapObj settings = writerSettings(QStringLiteral("mpeg4"), 25.0, row.qscale);
        cFFMpegWriter writer;
        ASSERT_TRUE(writer.open(path("q.avi"), pattern(cImgType::RGB24, 3, 0), &settings));
        EXPECT_EQ(writer.isFixedQuantiser(), row.fixed);
        EXPECT_EQ(writer.getGlobalQuality(), row.quality);
        // Compares two truth values: with a fixed quantiser the bit rate must differ from the
        // setting, otherwise it must equal it.
        EXPECT_EQ(writer.getBitRate() == 3000000, !row.fixed) << writer.getBitRate();
        ASSERT_TRUE(writer.writeFrame(pattern(cImgType::RGB24, 3, 0), 0));
        writer.close();
        // The temporary reader lives until the end of this statement, so the next row can write
        // q.avi again.
        EXPECT_EQ(openReader(path("q.avi"))->getNumFrames(), 1);
    }
}

TEST_F(VideoWriter, FramesOfAReorderingEncoderAt2997ReadBackInOrderWithTheirStamps)
{
    struct Row
    {
        const char* codec;
        const char* file;
        double toleranceNs; // Matroska keeps milliseconds
    };
    // libx264 holds frames back and emits B-frames: without frame stamps
    // its packets get invalid decoding stamps and the muxer refuses them.
    const Row rows[] = {{"mpeg4", "clip.avi", 1e5}, {"libx264", "clip.mp4", 1e5}, {"libx264", "clip.mkv", 5e5}};
    // Rounding to milliseconds explains the wider tolerance for mkv: frame 1 belongs at 33.367 ms
    // and is kept as 33 ms, 0.37 ms off, within 5e5 ns but not within 1e5.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QString file = path(row.file);
        ASSERT_TRUE(record(file, writerSettings(QLatin1String(row.codec), 29.97), cImgType::RGB24, 3, 100));
        auto reader = openReader(file);
        EXPECT_NEAR(reader->getAviFramerate(), 29.97, 0.01);
        int count = 0;
        qint64 firstStamp = 0;
        for (;; ++count) {
            const cImg img = reader->getImage();
            // The limit on count keeps a reader that never ends from looping forever, and makes
            // the check for 100 below fail.
            if (!img.isValid() || count > 100)
                break;
            SCOPED_TRACE(count);
            EXPECT_EQ(img.getWidth(), 64u);
            EXPECT_EQ(img.getHeight(), 48u);
            EXPECT_EQ(reader->getFrame(), unsigned(count));
            // Stamps are compared by their distance from the first picture, so a container that
            // does not start at zero passes too.
            if (count == 0)
                firstStamp = reader->getStamp();
            // Computed from the index, so a drift over the clip would show. The time base
            // 1024/30689 is itself slightly off 29.97: at frame 99 this comes to about 30000 ns,
            // still within 1e5.
            EXPECT_NEAR(double(reader->getStamp() - firstStamp), count * 1e9 / 29.97, row.toleranceNs);
        }
        EXPECT_EQ(count, 100);
    }
}

TEST_F(VideoWriter, LosslessEncodersKeepEveryPixelAndTheSixteenBitRange)
{
    struct Row
    {
        const char* codec;
        const char* file;
        cImgType::ImageTypes type;
        unsigned int channels;
    };
    // rawvideo in AVI stores BGR rows, the reader turns them back.
    const Row rows[] = {
        {"ffv1", "rgb.mkv", cImgType::RGB24, 3},     {"ffv1", "gray.mkv", cImgType::UInt8, 1},
        {"ffv1", "gray16.mkv", cImgType::UInt16, 1}, {"rawvideo", "raw.avi", cImgType::RGB24, 3},
        {"rawvideo", "raw.nut", cImgType::UInt8, 1},  {"rawvideo", "raw16.nut", cImgType::UInt16, 1},
        {"rawvideo", "rgb.nut", cImgType::RGB24, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QString file = path(row.file);
        // Only the model carries the range; the frames written below have none set. The range read
        // back must therefore be the one given to open().
        cImg first = pattern(row.type, row.channels, 0);
        if (row.type == cImgType::UInt16)
            first.setRange(0, 4095);
        const cMapObj settings = writerSettings(QLatin1String(row.codec), 25.0);
        {
            // The block destroys the writer before the reader opens its file.
            cFFMpegWriter writer;
            ASSERT_TRUE(writer.open(file, first, &settings));
            for (int i = 0; i < 5; ++i) {
                cImg img = pattern(row.type, row.channels, i);
                ASSERT_TRUE(writer.writeFrame(img, unsigned(i)));
            }
            writer.close();
        }
        auto reader = openReader(file);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const cImg img = reader->getImage();
            ASSERT_TRUE(img.isValid());
            ASSERT_TRUE(img.isKindOf(row.type));
            const cImg expected = pattern(row.type, row.channels, i);
            // A UInt16 pixel has one channel but two bytes, so the channel count alone would
            // compare only half of each row.
            const unsigned int bytes = row.type == cImgType::UInt16 ? 2 : row.channels;
            // Row by row and over the pixel bytes only, because the two images may pad their rows
            // differently.
            for (unsigned int y = 0; y < img.getHeight(); ++y)
                ASSERT_EQ(0, memcmp(img.getConstPixelPrivate(0, y), expected.getConstPixelPrivate(0, y),
                                    img.getWidth() * bytes))
                    << "row " << y;
            if (row.type == cImgType::UInt16) {
                EXPECT_EQ(img.getRange().getMin(), 0.0);
                EXPECT_EQ(img.getRange().getMax(), 4095.0);
            }
        }
        // Catches a surplus picture, such as a frame written twice when the encoder is drained.
        EXPECT_FALSE(reader->getImage().isValid());
    }
}

TEST_F(VideoWriter, OpeningFailsWithItsTraceAndLeavesNoWriterOpen)
{
    struct Row
    {
        const char* codec;
        const char* file;
        const char* trace; // null: only the writer's own trace
    };
    // In order: no codec name, a name no encoder has, a known codec with an extension that names
    // no container, and a folder that does not exist. The third fails because of the file name
    // although its trace speaks of the codec.
    const Row rows[] = {
        {"", "a.avi", "Error: No Codec specified!"},
        {"None", "a.avi", "Error: Codec not found: None!"},
        {"mpeg4", "a.abc", "Error: Codec not found: mpeg4!"},
        {"mpeg4", "missing/folder/a.avi", "File could not be created. Maybe unsupported codec."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Created anew for each row, so a trace from an earlier row cannot satisfy the check.
        orvtest::TraceCapture traces(orvtest::TraceCapture::DropHeldBack);
        const cMapObj settings = writerSettings(QLatin1String(row.codec), 25.0);
        cFFMpegWriter writer;
        EXPECT_FALSE(writer.open(path(row.file), pattern(cImgType::RGB24, 3, 0), &settings));
        EXPECT_TRUE(traces.errors().contains(QLatin1String(row.trace))) << traces.errors().join('|').toStdString();
        // After a failed open, writing must be refused and close() must still be callable.
        EXPECT_FALSE(writer.writeFrame(pattern(cImgType::RGB24, 3, 0), 0));
        writer.close();
    }
    // Without settings the codec name is empty.
    cFFMpegWriter writer;
    // A null settings pointer is valid input and ends like the first row above.
    EXPECT_FALSE(writer.open(path("b.avi"), pattern(cImgType::RGB24, 3, 0), nullptr));
}

TEST_F(VideoWriter, AFrameUnlikeTheFirstIsRefusedAndTheFileStaysReadable)
{
    const cMapObj settings = writerSettings(QStringLiteral("mpeg4"), 25.0);
    cFFMpegWriter writer;
    ASSERT_TRUE(writer.open(path("c.avi"), pattern(cImgType::RGB24, 3, 0), &settings));
    EXPECT_TRUE(writer.writeFrame(pattern(cImgType::RGB24, 3, 0), 0));
    // The three refusals differ from the first frame in size, in type and in being empty.
    EXPECT_FALSE(writer.writeFrame(pattern(cImgType::RGB24, 3, 1, 128, 96), 1));
    EXPECT_FALSE(writer.writeFrame(pattern(cImgType::UInt8, 1, 1), 1));
    EXPECT_FALSE(writer.writeFrame(cImg(), 1));
    // Frame number 1 is used again: the refused frames have not taken it, and the writer goes on
    // after them.
    EXPECT_TRUE(writer.writeFrame(pattern(cImgType::RGB24, 3, 1), 1));
    writer.close();
    auto reader = openReader(path("c.avi"));
    // Two frames were accepted, so the refused ones must have left nothing in the file.
    EXPECT_EQ(reader->getNumFrames(), 2);
}

TEST_F(VideoWriter, EncoderListsFollowTheContainerAndTheLastOpenedEncoder)
{
    // The codec goes in as a proposal and comes back as the choice, so it is set again before each
    // call that depends on it.
    QString codec = QStringLiteral("mpeg4");
    const QStringList png = cFFMpegWriter::getEncoderNames(path("x.png"), codec);
    EXPECT_EQ(png, QStringList{QStringLiteral("png")});
    EXPECT_EQ(codec, QStringLiteral("png"));

    {
        orvtest::TraceCapture traces(orvtest::TraceCapture::DropHeldBack);
        codec = QStringLiteral("mpeg4");
        // With an unknown extension there is nothing to choose from: the list is empty and the
        // proposal stays as it was.
        EXPECT_TRUE(cFFMpegWriter::getEncoderNames(path("x.abc"), codec).isEmpty());
        EXPECT_EQ(codec, QStringLiteral("mpeg4"));
        EXPECT_TRUE(traces.errors().contains(QStringLiteral("abc file extension is not supported.")));
    }

    codec = QStringLiteral("no such encoder");
    const QStringList avi = cFFMpegWriter::getEncoderNames(path("x.avi"), codec);
    EXPECT_TRUE(avi.contains(QStringLiteral("mpeg4")));
    EXPECT_TRUE(avi.contains(QStringLiteral("ffv1")));
    // Only checks that the replacement is in the list. Which encoder it is depends on what was
    // opened earlier in the same process, so a fixed name would make the test depend on the order
    // of tests.
    EXPECT_TRUE(avi.contains(codec));
    QStringList sorted = avi;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(avi, sorted);

    // After a recording with ffv1 an AVI proposal not in the list becomes it.
    ASSERT_TRUE(record(path("e.avi"), writerSettings(QStringLiteral("ffv1"), 25.0), cImgType::RGB24, 3, 2));
    codec = QStringLiteral("no such encoder");
    // The list is not needed here, only the changed proposal. The writer that record() used is
    // already gone, so the last opened encoder is remembered outside the writer objects.
    cFFMpegWriter::getEncoderNames(path("other.avi"), codec);
    EXPECT_EQ(codec, QStringLiteral("ffv1"));
    // A second recording with another encoder shows that the memory follows the latest one. An
    // empty proposal is replaced in the same way as an unknown one.
    ASSERT_TRUE(record(path("e.avi"), writerSettings(QStringLiteral("mpeg4"), 25.0), cImgType::RGB24, 3, 2));
    codec = QString();
    cFFMpegWriter::getEncoderNames(path("other.avi"), codec);
    EXPECT_EQ(codec, QStringLiteral("mpeg4"));
}

TEST_F(VideoWriter, TheFilterListHasOneSortedEntryPerDescriptionWithAviAsDefault)
{
    // Filled by the call with the default entry, which must be one of the list's own strings for a
    // file dialog to select it.
    QString preset;
    const QStringList filters = cFFMpegWriter::getVideoFilterList(preset);
    EXPECT_TRUE(preset.endsWith(QStringLiteral("(*.avi)"))) << preset.toStdString();
    EXPECT_TRUE(filters.contains(preset));
    QStringList sorted = filters;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(filters, sorted);
    QStringList unique = filters;
    // removeDuplicates() returns how many entries it took out, so 0 means there were none. It
    // works on a copy because it changes the list.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    for (const QString& filter : filters) {
        EXPECT_TRUE(filter.contains(QStringLiteral(" (*."))) << filter.toStdString();
        // An entry starting with a bracket would have no description in front of its pattern.
        EXPECT_FALSE(filter.startsWith(QLatin1Char('(')));
    }
}

namespace {

// Pixels whose last row ends where readable memory ends: the page behind
// them is mapped without access, so any read past the image faults.
class GuardedPixels
{
public:
    // Leaves pixels() null when the mapping or its protection fails, so callers must check it
    // before use.
    GuardedPixels(unsigned int i_pitch, unsigned int i_height)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Every line whole, the last one's slack included.
        const size_t bytes = size_t(i_pitch) * i_height;
        // Rounds up to whole pages and adds one for the guard. With pages of 4096 bytes, 333 * 21
        // = 6993 bytes take two pages plus the guard, 12288 in all.
        m_length = (bytes + page - 1) / page * page + page;
        void* map = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return;
        // Stored before mprotect() is tried, so the destructor releases the mapping even if that
        // call fails.
        m_map = static_cast<unsigned char*>(map);
        unsigned char* guard = m_map + m_length - page;
        // Protection works on whole pages, hence the pixels are pushed up against the guard
        // instead of starting at the beginning of the mapping. In the example above they start at
        // offset 1199.
        if (mprotect(guard, page, PROT_NONE) != 0)
            return;
        // The pitch's slack behind the last row stays readable.
        m_pixels = guard - bytes;
    }
    ~GuardedPixels()
    {
        // One call with the full length releases the guard page too.
        if (m_map)
            munmap(m_map, m_length);
    }
    unsigned char* pixels() const { return m_pixels; }

private:
    unsigned char* m_map = nullptr;
    size_t m_length = 0;
    unsigned char* m_pixels = nullptr;
};

} // namespace

// Frames whose last row ends where readable memory ends must not make the
// scaler read past them, and must come out as the same frames do from
// pixels with room behind every row (which the scaler takes whole): the
// same pictures decoded from both files, every pixel, and for lossless
// encoders the pictures written.
TEST_F(VideoWriter, FramesEndingAtTheEndOfReadableMemoryAreWrittenWithoutReadingPastThem)
{
    struct Row
    {
        const char* name;
        const char* codec;
        const char* extension;
        cImgType::ImageTypes type;
        unsigned int channels;
        // Kept apart from channels because UInt16 has one channel of two bytes.
        unsigned int bytesPerPixel;
        unsigned int width;
        unsigned int height;
        // True compares the decoded pictures with the pattern itself, false with those decoded
        // from the roomy file.
        bool lossless;
    };
    const Row rows[] = {
        {"RGB24 into mpeg4", "mpeg4", "avi", cImgType::RGB24, 3, 3, 642, 34, false},
        // An odd width is left out where chroma is subsampled: the scaler
        // takes the pixel behind a row into the last chroma column, which
        // in place is the next row's first.
        {"RGB24 into mpeg4, odd height", "mpeg4", "avi", cImgType::RGB24, 3, 3, 642, 35, false},
        {"RGB24 into ffv1, odd size", "ffv1", "mkv", cImgType::RGB24, 3, 3, 333, 61, true},
        {"RGB24 into mpeg4, 1080p", "mpeg4", "avi", cImgType::RGB24, 3, 3, 1920, 1080, false},
        {"RGB24 into ffv1", "ffv1", "mkv", cImgType::RGB24, 3, 3, 333, 21, true},
        {"RGB32 into ffv1", "ffv1", "mkv", cImgType::RGB32, 4, 4, 333, 21, false},
        {"RGB32 into mpeg4", "mpeg4", "avi", cImgType::RGB32, 4, 4, 334, 22, false},
        {"UInt8 into mpeg4", "mpeg4", "avi", cImgType::UInt8, 1, 1, 642, 34, false},
        {"UInt8 into mpeg4, odd size", "mpeg4", "avi", cImgType::UInt8, 1, 1, 643, 33, false},
        {"UInt8 into ffv1", "ffv1", "mkv", cImgType::UInt8, 1, 1, 333, 21, true},
        {"UInt8 into ffv1, rows shorter than the scaler's reads", "ffv1", "mkv", cImgType::UInt8, 1, 1, 17, 61, true},
        {"UInt16 into ffv1", "ffv1", "mkv", cImgType::UInt16, 1, 2, 333, 21, true},
        {"RGB24 into raw AVI rows", "rawvideo", "avi", cImgType::RGB24, 3, 3, 333, 21, true},
    };
    const int frames = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const unsigned int rowBytes = row.width * row.bytesPerPixel;
        const cMapObj settings = writerSettings(QLatin1String(row.codec), 25.0);
        // The frames from pixels with i_slack bytes behind each row.
        const auto write = [&](unsigned int i_slack, const char* i_file) {
            // The slack belongs to the pitch, so it also lies behind the last row, ahead of the
            // guard page.
            const unsigned int pitch = rowBytes + i_slack;
            // Declared before images, so it is destroyed after them: the images point into this
            // memory. The unique_ptr keeps each mapping in place when the vector grows.
            std::vector<std::unique_ptr<GuardedPixels>> memory;
            std::vector<cImg> images;
            for (int i = 0; i < frames; ++i) {
                memory.emplace_back(new GuardedPixels(pitch, row.height));
                // An empty name stands for any failure in here, as a lambda returning a value
                // cannot use ASSERT; the callers assert on it.
                if (!memory.back()->pixels())
                    return QString();
                const cImg source = pattern(row.type, row.channels, i, row.width, row.height);
                for (unsigned int y = 0; y < row.height; ++y)
                    std::memcpy(memory.back()->pixels() + size_t(y) * pitch, source.getConstPixelPrivate(0, y),
                                rowBytes);
                // Wraps the guarded pixels. The release function is empty because GuardedPixels
                // unmaps them itself.
                images.emplace_back(row.type, row.width, row.height, row.bytesPerPixel, pitch,
                                    memory.back()->pixels(), std::function<void(void*)>(), row.channels);
            }
            const QString file = path(i_file) + QLatin1Char('.') + QLatin1String(row.extension);
            cFFMpegWriter writer;
            if (!writer.open(file, images.front(), &settings))
                return QString();
            bool ok = true;
            for (int i = 0; i < frames; ++i)
                ok = writer.writeFrame(images[size_t(i)], unsigned(i)) && ok;
            writer.close();
            return ok ? file : QString();
        };
        // Without slack the last pixel's final byte is directly before the guard page, so reading
        // one byte further stops the program. The 64 bytes of the second file give the scaler room
        // behind every row.
        const QString tight = write(0, "tight");
        const QString roomy = write(64, "roomy");
        ASSERT_FALSE(tight.isEmpty());
        ASSERT_FALSE(roomy.isEmpty());
        auto reader = openReader(tight);
        auto reference = openReader(roomy);
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            const cImg img = reader->getImage();
            // The roomy file is read only for lossy rows, one picture per turn, which keeps both
            // readers on the same frame.
            const cImg expected = row.lossless ? pattern(row.type, row.channels, i, row.width, row.height)
                                               : reference->getImage();
            ASSERT_TRUE(img.isValid());
            ASSERT_TRUE(expected.isValid());
            ASSERT_EQ(img.getWidth(), row.width);
            ASSERT_EQ(img.getHeight(), row.height);
            ASSERT_EQ(expected.getWidth(), row.width);
            // Taken from the decoded picture, whose pixels may be of another size than those
            // written.
            const unsigned int bytes = img.getWidth() * img.getXPitch();
            for (unsigned int y = 0; y < row.height; ++y)
                ASSERT_EQ(0, memcmp(img.getConstPixelPrivate(0, y), expected.getConstPixelPrivate(0, y), bytes))
                    << "row " << y;
        }
        // Both the lossy and the lossless files must end after the three frames written.
        EXPECT_FALSE(reader->getImage().isValid());
    }
}
