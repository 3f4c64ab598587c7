// The image file handlers mediacore adds to the image library's registry.
#include "mediaFixtures.h"
#include "traceCapture.h"

#include "mediacore/mediacoreImgIoPgm.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cPrompt.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgIO.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <QImage>

namespace {

// Writes image files into a temporary folder and reads them back through cImg, through the
// handlers that cImgIO finds by file name, and in one test through a PGM handler made directly.
// The helpers store and fetch raw bytes, fill a picture with computed values and compare two
// pictures. Round trips are judged by pixels, the bitmap and PGM layouts by exact bytes. Bad input
// has to end in an invalid image or a false result. Each test gets its own folder, so file names
// may repeat between tests.
class ImageHandlers : public ::testing::Test
{
protected:
    QString path(const QString& i_name) const { return m_dir.filePath(i_name); }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test runs on after it. The
    // QFile destructor closes the file, which makes the bytes visible to the reader that follows.
    void writeFile(const QString& i_name, const QByteArray& i_bytes) const
    {
        QFile f(path(i_name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(i_bytes);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a
    // comparison between two files also needs proof that one of them has content.
    QByteArray readFile(const QString& i_name) const
    {
        QFile f(path(i_name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Fills the picture byte by byte, not sample by sample, so wider samples get values in their
    // upper bytes too. The sum is cut to 8 bits: x = 12, y = 6, b = 2 gives 204 + 186 + 140 = 530,
    // stored as 18.
    static cImg pattern(cImgType::ImageTypes i_type, unsigned i_w, unsigned i_h)
    {
        cImg img(i_type, i_w, i_h, 1);
        const unsigned bytes = img.getImgType()->getPixelSize();
        for (unsigned y = 0; y < i_h; ++y)
            for (unsigned x = 0; x < i_w; ++x)
                for (unsigned b = 0; b < bytes; ++b)
                    img.getPixelPrivate(x, y)[b] = uchar(17 * x + 31 * y + 70 * b);
        return img;
    }
    // Compares size and type first, because the row length is taken from the first image and would
    // overrun a smaller second one. Images without a type are never equal, not even two empty
    // ones.
    static bool samePixels(const cImg& a, const cImg& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || !a.getImgType() || !b.getImgType()
            || a.getImgType()->getTypeId() != b.getImgType()->getTypeId())
            return false;
        const unsigned rowBytes = a.getWidth() * a.getImgType()->getPixelSize();
        // Each row is fetched by its own address, so the comparison does not depend on how rows
        // are spaced in memory.
        for (unsigned y = 0; y < a.getHeight(); ++y)
            if (memcmp(a.getConstPixelPrivate(0, y), b.getConstPixelPrivate(0, y), rowBytes) != 0)
                return false;
        return true;
    }
    QTemporaryDir m_dir;
};

// For PGM files the tests expect the magic word here, P2 for the text form and P5 for the binary
// one.
QString tagOf(const cImg& i_img)
{
    QString tag;
    i_img.getImgAttr(QStringLiteral("tag"))->getValue<QString>(tag);
    return tag;
}

} // namespace

// Both filter strings are compared whole, so a change in order, description or pattern breaks the
// test. Only the read string opens with an entry that joins the patterns and closes with one for
// all files.
TEST_F(ImageHandlers, TheTenHandlersAreRegisteredInOrderWithTheirPatterns)
{
    EXPECT_EQ(cImgIO::getDlgFilterStrings(cImgIO::Read, {}),
              QStringLiteral("All known Files (*.bmp *.emf *.gif *.ico *.jpg *.jpeg *.pgm *.png *.svg *.tga *.tif *.tiff);;"
                             "Bitmap Windows Format(*.bmp);;Enhanced Metafile(*.emf);;"
                             "Graphics Interchange Format(*.gif);;Icon Format(*.ico);;"
                             "Joint Photographic Experts Group(*.jpg *.jpeg);;Portable Graymap(*.pgm);;"
                             "Portable Network Graphics(*.png);;Scalable Vector Graphics(*.svg);;Targa(*.tga);;"
                             "Tagged Image File Format(*.tif *.tiff);;All Files (*.*)"));
    EXPECT_EQ(cImgIO::getDlgFilterStrings(cImgIO::Save, {}),
              QStringLiteral("Bitmap Windows Format(*.bmp);;Joint Photographic Experts Group(*.jpg *.jpeg);;"
                             "Portable Graymap(*.pgm);;Portable Network Graphics(*.png);;Targa(*.tga);;"
                             "Tagged Image File Format(*.tif *.tiff)"));
    // The second patterns share their handler.
    for (const char* name : {"a.jpeg", "a.JPG", "b.tiff", "c.tif"}) {
        // None of these files is created here; the lookup has to manage with the name. The entry
        // a.JPG shows that upper case finds the handler too.
        SCOPED_TRACE(name);
        EXPECT_TRUE(cImgIO::findReadHandler(QString::fromLatin1(name)));
        EXPECT_TRUE(cImgIO::findSaveHandler(QString::fromLatin1(name)));
    }
    // GIF stands in the read filters above but not in the save filters, and the lookup has to
    // agree with them.
    EXPECT_FALSE(cImgIO::findSaveHandler(QStringLiteral("a.gif")));
}

TEST_F(ImageHandlers, EveryWritableFormatReadsBackWhatWasWritten)
{
    struct Row
    {
        const char* file;
        cImgType::ImageTypes type;
        // False for JPEG, which is lossy: only the size and the pixel type can be expected to
        // survive.
        bool exact;
    };
    // The 32-bit row also covers negative samples: pixel (0, 0) holds the bytes 0, 70, 140, 210,
    // and on a little-endian machine the top byte 210 sets the sign bit.
    const Row rows[] = {
        {"rgb.bmp", cImgType::RGB24, true},  {"rgb.png", cImgType::RGB24, true},  {"rgb.tga", cImgType::RGB24, true},
        {"rgb.tif", cImgType::RGB24, true},  {"grey.png", cImgType::UInt8, true}, {"grey.pgm", cImgType::UInt8, true},
        {"word.pgm", cImgType::UInt16, true}, {"long.pgm", cImgType::SInt32, true}, {"rgb.jpg", cImgType::RGB24, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const cImg img = pattern(row.type, 13, 7);
        ASSERT_TRUE(img.writeImg(path(QString::fromLatin1(row.file))));
        const cImg back = cImg::openImg(path(QString::fromLatin1(row.file)));
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.getWidth(), 13u);
        EXPECT_EQ(back.getHeight(), 7u);
        if (row.exact)
            EXPECT_TRUE(samePixels(img, back));
        else
            EXPECT_TRUE(back.isKindOf(cImgType::RGB24));
    }
}

TEST_F(ImageHandlers, AJpegIsReadThroughFFmpegAndInMemoryByTheJpegLsDecoder)
{
    // Makes a JPEG of a single 64x48 frame with ffmpeg, so the reader is tested on a file the
    // handlers did not write.
    ASSERT_TRUE(orvtest::makeTestVideo(path("t.jpg"), QStringLiteral("testsrc2=size=64x48"), {"-frames:v", "1"}));
    const cImg img = cImg::openImg(path("t.jpg"));
    ASSERT_TRUE(img.isValid());
    EXPECT_TRUE(img.isKindOf(cImgType::RGB24));
    // Only the FFmpeg path names the image with the path as passed.
    EXPECT_EQ(img.getName(), path("t.jpg"));
    QSharedPointer<cImgIO> handler = cImgIO::findReadHandler(path("t.jpg"));
    ASSERT_TRUE(handler);
    const QByteArray bytes = readFile(QStringLiteral("t.jpg"));
    const cImg fromMemory = handler->openImgFromMemory(bytes.constData(), unsigned(bytes.size()), cMapObj());
    ASSERT_TRUE(fromMemory.isValid());
    EXPECT_EQ(fromMemory.getWidth(), 64u);
    // Ten bytes cut the picture off near its start; the decoder has to report this through an
    // invalid image.
    EXPECT_FALSE(handler->openImgFromMemory(bytes.constData(), 10, cMapObj()).isValid());
}

// Builds the same picture twice, once through writeImg() and once by piping its raw pixels through
// ffmpeg, and expects identical files down to the last byte.
TEST_F(ImageHandlers, ABitmapFileIsExactlyThePacketOfFFmpegsEncoder)
{
    const cImg img = pattern(cImgType::RGB24, 5, 3);
    ASSERT_TRUE(img.writeImg(path(QStringLiteral("x.bmp"))));
    QByteArray raw;
    // A row is 5 pixels of 3 bytes, 15 in all. Rows are joined without padding, as raw rgb24 video
    // expects them.
    for (unsigned y = 0; y < 3; ++y)
        raw.append(reinterpret_cast<const char*>(img.getConstPixelPrivate(0, y)), 15);
    ASSERT_TRUE(orvtest::makeRawVideo(path(QStringLiteral("ref.nut")), QStringLiteral("rgb24"), 5, 3, raw,
                                      path(QStringLiteral("frames.raw"))));
    ASSERT_TRUE(orvtest::runFfmpeg({"-i", path(QStringLiteral("ref.nut")), "-c:v", "bmp", "-pix_fmt", "bgr24",
                                    "-frames:v", "1", "-f", "image2"},
                                   path(QStringLiteral("ref.bmp"))));
    const QByteArray written = readFile(QStringLiteral("x.bmp"));
    // Rules out that both reads failed, since two empty arrays would pass the comparison below.
    EXPECT_TRUE(written.startsWith("BM"));
    EXPECT_EQ(written, readFile(QStringLiteral("ref.bmp")));
}

// Covers the sources of the drawing size: the file itself, the "size" option and the dialog. A
// cancelled dialog or an answer that is not two numbers falls back to the file's own 40x20.
TEST_F(ImageHandlers, AnSvgIsDrawnOnWhiteAtTheSizeAskedFor)
{
    writeFile(QStringLiteral("d.svg"),
              "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
              "<rect x='10' y='5' width='20' height='10' fill='#ff0000'/></svg>");
    struct Row
    {
        const char* name;
        bool sized, dialog;
        const char* answer; // null: the dialog is cancelled
        QSize expected;
    };
    const Row rows[] = {
        {"its own size", false, false, nullptr, QSize(40, 20)},
        {"option size", true, false, nullptr, QSize(800, 600)},
        {"dialog answered", false, true, "120 60", QSize(120, 60)},
        {"dialog cancelled", false, true, nullptr, QSize(40, 20)},
        {"dialog answered with three numbers", false, true, "1 2 3", QSize(40, 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::HandlerScope scope([](const cPrompt::Question&) { return cPrompt::NoButton; });
        QString asked;
        // Joins title, label and proposed text into one string, so a single comparison covers the
        // whole request. Returning false stands for a cancelled dialog.
        scope.setTextHandler([&](const cPrompt::TextRequest& request, QString& o_text) {
            asked = request.title + QLatin1Char('|') + request.label + QLatin1Char('|') + request.text;
            if (!row.answer)
                return false;
            o_text = QString::fromLatin1(row.answer);
            return true;
        });
        cMapObj options;
        if (row.sized)
            options[QStringLiteral("size")] = new cDataValObj<QSize>(QSize(800, 600), 0);
        // The "dialog" option is set in every row, also to false, while "size" is present only in
        // the row that tests it.
        options[QStringLiteral("dialog")] = new cDataValObj<bool>(row.dialog, 0);
        const cImg img = cImgIO::findReadHandler(path(QStringLiteral("d.svg")))->openImg(path(QStringLiteral("d.svg")), options);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(img.getSize(), row.expected);
        EXPECT_EQ(img.getName(), QStringLiteral("d.svg"));
        if (row.dialog) {
            // The proposed text is the drawing's own size, width first.
            EXPECT_EQ(asked, QStringLiteral("SVG Size|Please enter the desired width and height of the image.|40 20"));
        }
        const QImage picture = img.toQImage();
        // The rectangle covers the middle half of both axes, from 10 to 30 of 40 and from 5 to 15
        // of 20. At each size in the table the corner therefore stays white and the centre is red,
        // at 800x600 the pixel (400, 300).
        EXPECT_EQ(picture.pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(picture.pixel(row.expected.width() / 2, row.expected.height() / 2), 0xFFFF0000u);
    }
    writeFile(QStringLiteral("broken.svg"), "<svg");
    EXPECT_FALSE(cImg::openImg(path(QStringLiteral("broken.svg"))).isValid());
}

TEST_F(ImageHandlers, AMetafileGivesAnEmptyImage)
{
    writeFile(QStringLiteral("m.emf"), QByteArray(200, '\1'));
    // Finding a handler is no promise of a picture: the suffix is known, yet opening the file
    // gives an invalid image, so callers have to check isValid().
    EXPECT_TRUE(cImgIO::findReadHandler(path(QStringLiteral("m.emf"))));
    EXPECT_FALSE(cImg::openImg(path(QStringLiteral("m.emf"))).isValid());
}

TEST_F(ImageHandlers, TwelveBitGreyIsWrittenWithMaximum4095AndReadBackWithItsRange)
{
    cImg img = pattern(cImgType::UInt16, 6, 4);
    // The largest sample is 5 * 700 + 3 * 97 = 3791, so it differs from the 4095 expected in the
    // header, which matches the upper end of the range set below.
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 6; ++x)
            img.getPixel<quint16>(x, y)[0] = quint16((x * 700 + y * 97) % 4096);
    img.setRange(0, 4095);
    ASSERT_TRUE(img.writeImg(path(QStringLiteral("w.pgm"))));
    // Only the start is compared, because binary samples follow the header directly.
    EXPECT_TRUE(readFile(QStringLiteral("w.pgm")).startsWith("P5\n6 4\n4095\n"));
    const cImg back = cImg::openImg(path(QStringLiteral("w.pgm")));
    ASSERT_TRUE(back.isKindOf(cImgType::UInt16));
    EXPECT_EQ(back.getRange().getMin(), 0);
    EXPECT_EQ(back.getRange().getMax(), 4095);
    EXPECT_EQ(tagOf(back), QStringLiteral("P5"));
    EXPECT_EQ(back.getName(), QStringLiteral("w.pgm"));
    EXPECT_TRUE(samePixels(img, back));
}

TEST_F(ImageHandlers, TheTextFormWritesRowsOfNumbersAndMatlapLeavesTheHeaderOut)
{
    cImg img(cImgType::UInt8, 3, 2, 1);
    const quint8 values[] = {0, 9, 255, 10, 20, 30};
    // Turns the running index into column and row: i = 4 gives (1, 1), which receives 20.
    for (int i = 0; i < 6; ++i)
        img.getPixel<quint8>(i % 3, i / 3)[0] = values[i];
    cMapObj ascii;
    ascii[QStringLiteral("ascii")] = new cDataValObj<bool>(true, 0);
    mediacoreImgIoPgm handler;
    ASSERT_TRUE(handler.writeImg(path(QStringLiteral("a.pgm")), img, &ascii));
    // Each number is followed by a space, the last one of a row included, before the line break.
    EXPECT_EQ(readFile(QStringLiteral("a.pgm")), QByteArray("P2\n3 2\n255\n0 9 255 \n10 20 30 \n"));
    const cImg back = cImg::openImg(path(QStringLiteral("a.pgm")));
    EXPECT_TRUE(samePixels(img, back));
    EXPECT_EQ(tagOf(back), QStringLiteral("P2"));
    // "ascii" stays set in the same map, so this is the text form without its three header lines.
    ascii[QStringLiteral("matlap")] = new cDataValObj<bool>(true, 0);
    ASSERT_TRUE(handler.writeImg(path(QStringLiteral("m.pgm")), img, &ascii));
    EXPECT_EQ(readFile(QStringLiteral("m.pgm")), QByteArray("0 9 255 \n10 20 30 \n"));
    // The capture has to exist before the failing call, or its message would not be counted.
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    EXPECT_FALSE(handler.writeImg(path(QStringLiteral("f.pgm")), cImg(cImgType::Float32, 2, 2, 1), nullptr));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Unsupported images type.")), 1);
    EXPECT_FALSE(handler.writeImg(path(QStringLiteral("e.pgm")), cImg(), nullptr));
}

TEST_F(ImageHandlers, PgmFilesGiveTheirTypeRangeAndSamplesOrAnEmptyImage)
{
    struct Row
    {
        const char* name;
        QByteArray bytes;
        bool valid;
        cImgType::ImageTypes type;
        int rangeMax; // 0: the type's own range
        int firstSample;
    };
    // Samples are stored high byte first: 0f ff is 4095 and 00 01 is 1. The length 4 is given
    // because the zero byte would otherwise end the string early.
    const QByteArray big4095 = QByteArray("P5\n2 1\n65535\n") + QByteArray("\x0f\xff\x00\x01", 4);
    const QByteArray big65535 = QByteArray("P5\n2 1\n65535\n") + QByteArray("\xff\xff\x00\x01", 4);
    // The file's maximum picks the type: 255 gives UInt8, 256 and 65535 give UInt16, 100000 gives
    // SInt32. For 16 bits the range then follows the samples, so 300 and 2 under a maximum of 256
    // give 4095. The oversized rows aim at the size calculation: 4000000000 squared is 1.6e19 and
    // still fits 64 unsigned bits, but two bytes per sample double it past the limit of about
    // 1.8e19.
    const Row rows[] = {
        {"16-bit samples all within 12 bits", big4095, true, cImgType::UInt16, 4095, 4095},
        {"16-bit samples beyond 12 bits", big65535, true, cImgType::UInt16, 0, 65535},
        {"comments and blank lines before the values", "P2\n# made by hand\n\n2\n1\n255\n7 8\n", true, cImgType::UInt8, 0, 7},
        {"P2 with maximum 256 reads 16-bit numbers", "P2\n2 1\n256\n300 2\n", true, cImgType::UInt16, 4095, 300},
        {"P2 samples beyond the type saturate", "P2\n2 1\n255\n300 -4\n", true, cImgType::UInt8, 0, 255},
        {"P2 with 32-bit maximum", "P2\n1 1\n100000\n-70000\n", true, cImgType::SInt32, 0, -70000},
        {"P5 short of its samples", "P5\n4 4\n255\nabc", false, cImgType::UInt8, 0, 0},
        {"P2 short of its samples", "P2\n3 1\n255\n1 2\n", false, cImgType::UInt8, 0, 0},
        {"P2 with a word among the samples", "P2\n3 1\n255\n1 x2 3\n", false, cImgType::UInt8, 0, 0},
        {"a word where the width belongs", "P5\nwide 1\n255\n\x01", false, cImgType::UInt8, 0, 0},
        {"a zero height", "P5\n1 0\n255\n\x01", false, cImgType::UInt8, 0, 0},
        {"a header cut short", "P5\n1 1\n", false, cImgType::UInt8, 0, 0},
        {"another magic word", "P6\n1 1\n255\n\x01\x02\x03", false, cImgType::UInt8, 0, 0},
        {"P5 claiming 4 billion squared samples", "P5\n4000000000 4000000000\n65535\n\x01\x02", false, cImgType::UInt8, 0, 0},
        {"P5 whose size overflows 64 bits", "P5\n4294967295 4294967295\n2147483647\n\x01", false, cImgType::UInt8, 0, 0},
        {"P2 claiming more samples than bytes", "P2\n100000 100000\n255\n1 2 3\n", false, cImgType::UInt8, 0, 0},
        {"a width beyond 64 bits", "P5\n99999999999999999999 1\n255\n\x01", false, cImgType::UInt8, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(QStringLiteral("t.pgm"), row.bytes);
        QElapsedTimer timer;
        timer.start();
        const cImg img = cImg::openImg(path(QStringLiteral("t.pgm")));
        // A header claiming huge dimensions has to be refused quickly, without working through the
        // claimed size.
        EXPECT_LT(timer.elapsed(), 1000);
        ASSERT_EQ(img.isValid(), row.valid);
        if (!row.valid)
            continue;
        EXPECT_TRUE(img.isKindOf(row.type));
        if (row.rangeMax) {
            EXPECT_EQ(img.getRange().getMax(), row.rangeMax);
        }
        // The template argument has to match the pixel type, so the first sample is read
        // differently for each type. Values are compared as int, which also holds the -70000 of
        // the 32-bit row.
        if (row.type == cImgType::UInt8)
            EXPECT_EQ(img.getConstPixel<quint8>(0, 0)[0], row.firstSample);
        else if (row.type == cImgType::UInt16)
            EXPECT_EQ(img.getConstPixel<quint16>(0, 0)[0], row.firstSample);
        else
            EXPECT_EQ(img.getConstPixel<qint32>(0, 0)[0], row.firstSample);
    }
}
