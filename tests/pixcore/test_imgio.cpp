// Image file handlers: registry, dialog filters and the QImage-based
// default reader and writer.
#include "pixTestSupport.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgIO.h"

#include "basecore/cMapObj.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The smallest concrete handler: it supplies only clone and otherwise runs on the base class, so
// the tests exercise the default reader and writer.
class TestIO : public cImgIO
{
public:
    TestIO(const QString& name, const QString& filter, QFlags<EFileIOFlag> flags) : cImgIO(name, filter, flags) {}
    cImgIO* clone() const override { return new TestIO(*this); }
};

// The registry keeps the addresses of these objects, so they have static storage and outlive the
// tests.
TestIO g_bitmap(QStringLiteral("Bitmap Windows Format"), QStringLiteral("*.bmp"), cImgIO::Read | cImgIO::Save);
TestIO g_qtFormats(QStringLiteral("Qt formats"), QStringLiteral("*.png *.pgm *.ppm *.jpg *.gif"),
                   cImgIO::Read | cImgIO::Save);
TestIO g_readOnly(QStringLiteral("Raw reader"), QStringLiteral("*.rdo"), cImgIO::Read);
// Claims to save *.xyz files, but the write fails; this gives the tests a handler that is found
// and then cannot do its work.
TestIO g_badWriter(QStringLiteral("No such format"), QStringLiteral("*.xyz"), cImgIO::Save);

// Registered once, in this order, for the tests of this program.
void registerHandlers()
{
    // The static is initialised once, so later calls do nothing. The order matters: a file name
    // without an extension goes to the handler registered first, the bitmap one.
    static const bool done = [] {
        cImgIO::registerFileIO(&g_bitmap);
        cImgIO::registerFileIO(&g_qtFormats);
        cImgIO::registerFileIO(&g_readOnly);
        cImgIO::registerFileIO(&g_badWriter);
        return true;
    }();
    (void)done;
}

// Gives each test its own temporary directory, deleted with its files when the fixture is
// destroyed.
class ImgIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerHandlers();
        // A fatal failure here keeps the test body from running without a directory to write to.
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

cImg greyRamp(unsigned int w, unsigned int h)
{
    // The values stay below 256 for the sizes used: the largest, 16 x 8, ends at 15 * 13 + 7 * 7 =
    // 244.
    cImg img(cImgType::UInt8, w, h, 1);
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
            img.getPixel<unsigned char>(x, y)[0] = static_cast<unsigned char>(x * 13 + y * 7);
    return img;
}

cImg colourRamp(unsigned int w, unsigned int h)
{
    // RGB24 has three channels although one is asked for. Each channel changes in its own way, so
    // swapped channels or axes show up in a comparison.
    cImg img(cImgType::RGB24, w, h, 1);
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
            unsigned char* p = img.getPixel<unsigned char>(x, y);
            p[0] = static_cast<unsigned char>(x * 20);
            p[1] = static_cast<unsigned char>(y * 30);
            p[2] = static_cast<unsigned char>(255 - x);
        }
    return img;
}

// Compares through QImage, so images of different pixel types can match, such as RGB24 written and
// RGB32 read back. Alpha is forced to opaque on both sides and so ignored.
bool samePixels(const cImg& a, const cImg& b)
{
    const QImage qa = a.toQImage();
    const QImage qb = b.toQImage();
    // An image that cannot be converted counts as different, so two failed conversions do not pass
    // as equal.
    if (qa.isNull() || qb.isNull() || qa.size() != qb.size())
        return false;
    for (int y = 0; y < qa.height(); ++y)
        for (int x = 0; x < qa.width(); ++x)
            if ((qa.pixel(x, y) | 0xff000000u) != (qb.pixel(x, y) | 0xff000000u))
                return false;
    return true;
}

} // namespace

TEST_F(ImgIOTest, WrittenFilesReadBackWithTheirPixels)
{
    struct Row
    {
        const char* name;
        const char* file;
        cImg img;
        // False for JPEG, whose lossy compression changes pixel values; only size and type are
        // checked then.
        bool exact;
        // Colour files come back as RGB32 although they were written from RGB24.
        cImgType::ImageTypes readType;
    };
    const Row rows[] = {
        {"bmpGrey", "a.bmp", greyRamp(9, 5), true, cImgType::UInt8},
        {"bmpColour", "c.bmp", colourRamp(9, 5), true, cImgType::RGB32},
        {"pngGrey", "a.png", greyRamp(9, 5), true, cImgType::UInt8},
        {"pngColour", "c.png", colourRamp(9, 5), true, cImgType::RGB32},
        {"pgm", "a.pgm", greyRamp(9, 5), true, cImgType::UInt8},
        {"ppm", "c.ppm", colourRamp(9, 5), true, cImgType::RGB32},
        {"jpgGrey", "a.jpg", greyRamp(16, 8), false, cImgType::UInt8},
        {"noSuffixIsBmp", "plain", greyRamp(4, 3), true, cImgType::UInt8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromLatin1(row.file));
        ASSERT_TRUE(row.img.writeImg(file));
        const cImg back = cImg::openImg(file);
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.getSize(), row.img.getSize());
        EXPECT_TRUE(back.isKindOf(row.readType));
        if (row.exact) {
            EXPECT_TRUE(samePixels(back, row.img));
        }
    }
    // A name without a suffix is written by the first handler. The leading "BM" proves that the
    // file really is a bitmap, which reading it back would not, since Qt detects the format by
    // content.
    QFile plain(path(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.read(2), QByteArray("BM"));
}

// Float images start with the range [-1, 1], which is mapped to 0 to 255. The ramp runs from -1 at
// x = 0 to -1 + 5 * 0.4 = 1 at x = 5, so the two ends must read back as 0 and 255.
TEST_F(ImgIOTest, AFloatImageIsWrittenAsEightBitsAfterATrace)
{
    cImg img(cImgType::Float32, 6, 4, 1);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 6; ++x)
            img.getPixel<float>(x, y)[0] = -1.0f + float(x) * 0.4f;
    TraceLines trace;
    const QString file = path(QStringLiteral("f.png"));
    ASSERT_TRUE(img.writeImg(file));
    EXPECT_EQ(trace.countContaining(cTracer::cout,
                                    QStringLiteral("Unsupported image type(Float32). File is converted to 8 bit.")),
              1);
    const cImg back = cImg::openImg(file);
    ASSERT_TRUE(back.isKindOf(cImgType::UInt8));
    EXPECT_EQ(back.getConstPixel<unsigned char>(0, 0)[0], 0);
    EXPECT_EQ(back.getConstPixel<unsigned char>(5, 3)[0], 255);
}

// The name ends in .bmp, for which a save handler exists, so the refusal comes from the image and
// not from the lookup. No file may be left behind, not even an empty one.
TEST_F(ImgIOTest, ImagesThatCannotBecomeEightBitsAreNotWritten)
{
    struct Row
    {
        const char* name;
        cImg img;
    };
    const Row rows[] = {
        {"invalid", cImg()},
        {"threeChannelFloat", cImg(cImgType::Float32, 4, 4, 3)},
        {"threeChannelUInt8", cImg(cImgType::UInt8, 4, 4, 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("none.bmp"));
        EXPECT_FALSE(row.img.writeImg(file));
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(ImgIOTest, AFailedSaveKeepsTheOldFile)
{
    // The inner block closes the file before the image is written to the same name.
    const QString file = path(QStringLiteral("keep.xyz"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    EXPECT_FALSE(greyRamp(4, 4).writeImg(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    // The directory must hold this one file only, so a failed save leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xyz")});
}

// The name appears in the trace once, so one failed open gives one message. Saving under such an
// extension also fails, since no handler claims it.
TEST_F(ImgIOTest, AFileNoHandlerReadsIsTracedByName)
{
    TraceLines trace;
    const QString file = path(QStringLiteral("picture.unknownformat"));
    EXPECT_FALSE(cImg::openImg(file).isValid());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("could not read: ") + file), 1);
    EXPECT_FALSE(greyRamp(2, 2).writeImg(file));
}

namespace {

// A GIF of one frame of one pixel: its logical screen, and where the frame
// lies on it; extensions (a graphic control and a comment) may come first.
QByteArray gif(int screenWidth, int screenHeight, int left, int top, int width, int height,
               bool extensions = false)
{
    QByteArray bytes("GIF89a");
    // GIF stores 16-bit numbers with the low byte first: 300, which is 0x012c, becomes 0x2c 0x01.
    const auto put16 = [&bytes](int v) {
        bytes.append(char(v & 0xff));
        bytes.append(char((v >> 8) & 0xff));
    };
    put16(screenWidth);
    put16(screenHeight);
    // The lengths are given because the data contains zero bytes, at which a plain C string would
    // end.
    bytes.append("\x80\x00\x00", 3);         // a global table of two colours
    bytes.append("\xff\x00\x00\x00\x00\x00", 6);
    if (extensions) {
        bytes.append("!\xf9\x04\x01\x00\x00\x00\x00", 8);
        // The literal is split because a hex escape takes in all the hex digits that follow:
        // without the gaps the letters after \x03 and \x02 would become part of the escapes.
        bytes.append("!\xfe\x03" "abc" "\x02" "de" "\x00", 10);
    }
    bytes.append(',');
    put16(left);
    put16(top);
    put16(width);
    put16(height);
    bytes.append('\0');
    bytes.append("\x02\x02\x44\x01\x00;", 6); // the pixel, the trailer
    return bytes;
}

} // namespace

// A few bytes of header can claim a huge image. Opening must fail without first allocating memory
// for it, so each file is opened in a child process whose peak memory growth is measured.
TEST_F(ImgIOTest, HostileHeadersAreRefusedBeforeTheyAreDecoded)
{
    // Claims 100000 x 100000 samples of two bytes, 20 GB in all, and supplies ten bytes of them.
    QByteArray pgm("P5\n100000 100000\n65535\n");
    pgm.append(QByteArray(10, '\x7f'));
    // Builds a 24-bit bitmap header with only ten bytes of pixel data after it. A negative height
    // means that the rows are stored from the top down.
    const auto bmp = [](qint32 width, qint32 height) {
        QByteArray bytes(54, '\0');
        // BMP stores its numbers with the low byte first, and this writes them that way on any
        // machine.
        auto put32 = [&bytes](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((v >> (8 * i)) & 0xff);
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(2, 54 + 10);
        put32(10, 54);
        put32(14, 40);
        put32(18, quint32(width));
        put32(22, quint32(height));
        bytes[26] = 1;  // planes
        bytes[28] = 24; // bits per pixel
        return bytes + QByteArray(10, '\x11');
    };
    // Found by fuzzing: 48 bytes whose screen of 8193 x 15105 Qt fills
    // (about 500 MB) while its size answers the first frame's extent.
    const QByteArray screenBeyondFrame = QByteArray::fromHex(
        "4749463839610120013b800000ff32ff0000002cf900010080045c000000002c00000000010001000002024401003b");
    struct Row
    {
        const char* name;
        const char* file;
        QByteArray bytes;
        bool refusedByTheBound; // else Qt's reader refuses it
    };
    // The top-down bitmap has 83886078 rows that each take 8 bytes with padding, about 671 MB. The
    // GIF one column over claims 8193 * 8192 = 67117056 pixels. The one with an empty screen is
    // measured by its frame, which ends at column 9000 + 1 and row 8000, so 72008000 pixels.
    const Row rows[] = {
        {"pgm", "hostile.pgm", pgm, false},
        {"bmp", "hostile.bmp", bmp(30000, 30000), false},
        {"bmpTopDown", "top-down.bmp", bmp(2, -83886078), true},
        {"gifScreenBeyondItsFrame", "hostile.gif", screenBeyondFrame, true},
        {"gifNamedAsBitmap", "hostile-gif.bmp", screenBeyondFrame, true}, // Qt reads by content
        {"gifOneColumnOverTheBound", "over.gif", gif(8193, 8192, 0, 0, 1, 1), true},
        {"gifFrameBeyondAnEmptyScreen", "far.gif", gif(0, 0, 9000, 0, 1, 8000, true), true},
        // Without the signature Qt's size() decodes it (800 MB) to answer.
        {"gifWithoutItsSignature", "unsigned.gif", QByteArray("GIF\0\0\x01", 6) + screenBeyondFrame.mid(6), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromLatin1(row.file));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.bytes);
        }
        // The child reports a single yes or no: the image must be invalid, and the "Image too
        // large" trace must appear once if the bound refused the file and not at all if Qt did.
        const ChildOutcome outcome = runInChild([&] {
            TraceLines trace;
            return !cImg::openImg(file).isValid()
                && trace.countContaining(cTracer::cerr, QStringLiteral("Image too large: ") + file)
                       == (row.refusedByTheBound ? 1 : 0);
        });
        // Checked first, because the other results mean nothing if the child crashed or was
        // killed.
        ASSERT_TRUE(outcome.exited);
        EXPECT_TRUE(outcome.workOk);
        // 48 MB is far below what decoding these images would take, so staying under it shows that
        // they were refused before their pixels were allocated.
        EXPECT_LT(outcome.peakGrowthKb, 48 * 1024);
    }
}

// The size read is that of the logical screen, even when the frame covers one pixel of it. With an
// empty screen it is the far corner of the frame: 300 + 1 = 301 by 20 + 1 = 21. Extensions before
// the frame must be skipped to find it.
TEST_F(ImgIOTest, AGifWithinTheBoundReadsOntoItsWholeScreen)
{
    struct Row
    {
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const Row rows[] = {
        {"screenOfTheFrame", gif(1, 1, 0, 0, 1, 1), QSize(1, 1)},
        {"screenBeyondTheFrame", gif(3000, 2000, 5, 7, 1, 1), QSize(3000, 2000)},
        {"noScreenTakesTheFrameExtent", gif(0, 0, 300, 20, 1, 1), QSize(301, 21)},
        {"afterExtensions", gif(0, 0, 300, 20, 1, 1, true), QSize(301, 21)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("within.gif"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.bytes);
        }
        const cImg img = cImg::openImg(file);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(QSize(int(img.getWidth()), int(img.getHeight())), row.size);
    }
}

// Matching ignores case and accepts the beginning of a filter's extension, so "jp" finds *.jpg,
// while "tiffy" finds nothing. The flags are checked too: the read-only handler is found for
// reading but not for saving.
TEST_F(ImgIOTest, LookupsFollowTheExtensionAndTheFlags)
{
    struct Row
    {
        const char* name;
        const char* file;
        // The registered prototype that is expected, or null when the lookup must find nothing.
        const cImgIO* reader;
        const cImgIO* saver;
    };
    const Row rows[] = {
        {"upperCaseExtension", "picture.BMP", &g_bitmap, &g_bitmap},
        {"readOnlyHandler", "data.rdo", &g_readOnly, nullptr},
        {"noExtensionTakesTheFirst", "noextension", &g_bitmap, &g_bitmap},
        {"prefixOfAFilter", "photo.jp", &g_qtFormats, &g_qtFormats},
        {"unknown", "data.tiffy", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QSharedPointer<cImgIO> reader = cImgIO::findReadHandler(QString::fromLatin1(row.file));
        const QSharedPointer<cImgIO> saver = cImgIO::findSaveHandler(QString::fromLatin1(row.file));
        // Each test handler has a filter of its own.
        EXPECT_EQ(reader ? reader->getFilter() : QString(), row.reader ? row.reader->getFilter() : QString());
        EXPECT_EQ(saver ? saver->getFilter() : QString(), row.saver ? row.saver->getFilter() : QString());
        if (reader) {
            EXPECT_NE(reader.data(), row.reader); // a fresh clone, not the prototype
        }
    }
    EXPECT_EQ(g_bitmap.getFilter(), QStringLiteral("*.bmp"));
    // Read and Save are separate bits, and a handler with both has the value 3.
    EXPECT_EQ(int(g_bitmap.getFlags()), 3);
    EXPECT_TRUE(cImgIO::getImgIOSet().contains(&g_bitmap));
    EXPECT_TRUE(cImgIO::registerFileIO(&g_bitmap)); // a repeat is accepted and changes nothing
    EXPECT_EQ(cImgIO::getImgIOSet().size(), 4);
    // The clone belongs to the caller, here through the shared pointer. Reading from memory gives
    // an invalid image because this handler does not override it.
    const QSharedPointer<cImgIO> handler(g_bitmap.clone());
    EXPECT_FALSE(handler->openImgFromMemory("BM", 2, cMapObj()).isValid());
}

// The exact dialog texts need a registry holding one handler: each row runs
// in a fresh copy of this program.
TEST(ImgIODialogDeathTest, TheFilterTextOfOneHandler)
{
    // This style starts the program again and runs only this test in the child. A plain fork would
    // inherit the handlers that earlier tests have registered, and the texts would list them too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row
    {
        const char* name;
        QFlags<cImgIO::EFileIOFlag> flags;
        // An extra entry has the form pattern, semicolon, label, and comes out as the label
        // followed by the pattern in parentheses. For reading, its pattern also joins the "All
        // known Files" list; saving has neither that list nor the "All Files" entry.
        QStringList extra;
        const char* text;
    };
    const Row rows[] = {
        {"read", cImgIO::Read, {}, "All known Files (*.bmp);;Bitmap Windows Format(*.bmp);;All Files (*.*)"},
        {"save", cImgIO::Save, {}, "Bitmap Windows Format(*.bmp)"},
        {"saveWithExtra", cImgIO::Save, {QStringLiteral("*.cgraph;Graph files")},
         "Bitmap Windows Format(*.bmp);;Graph files(*.cgraph)"},
        {"readWithExtra", cImgIO::Read, {QStringLiteral("*.cgraph;Graph files")},
         "All known Files (*.bmp *.cgraph);;Bitmap Windows Format(*.bmp);;Graph files(*.cgraph);;All Files (*.*)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The handler is static in the child, so it lives as long as the registry that points to
        // it. The result travels in the exit code, 0 for the expected text and exactly one
        // handler. The text goes to stderr, where a failed run shows it; the empty pattern accepts
        // whatever is printed.
        EXPECT_EXIT(
            {
                static TestIO only(QStringLiteral("Bitmap Windows Format"), QStringLiteral("*.bmp"),
                                   cImgIO::Read | cImgIO::Save);
                cImgIO::registerFileIO(&only);
                const QString text = cImgIO::getDlgFilterStrings(row.flags, row.extra);
                std::fprintf(stderr, "[%s]\n", qPrintable(text));
                std::exit(text == QString::fromLatin1(row.text) && cImgIO::getImgIOSet().size() == 1 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
