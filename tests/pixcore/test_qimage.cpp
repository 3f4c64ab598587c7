// Conversion between images and QImage, one row per format.
#include "pixcore/cImg.h"

#include <QColor>
#include <QImage>
#include <QVector>

#include <gtest/gtest.h>

#include <cstring>
#include "basecore/cRect.h"

namespace {

// Spreads the given number of greys evenly from 0 to 255, or from 255 down to 0 when inverted.
// Sixteen levels give steps of 17, so entry 10 is 170, or 85 in the inverted table.
QVector<QRgb> greys(int levels, bool inverted)
{
    QVector<QRgb> table(levels);
    for (int i = 0; i < levels; ++i) {
        // With a single level the divisor would be zero, so that one entry starts as 0 before any
        // inversion.
        const int v = levels == 1 ? 0 : i * 255 / (levels - 1);
        const int g = inverted ? 255 - v : v;
        table[i] = qRgb(g, g, g);
    }
    return table;
}

// Each pixel stores the index x + 3 * y wrapped to the table's length. The table must not be
// empty, or the remainder divides by zero, and must stay within 256 entries for the index to fit a
// byte.
QImage indexed(int w, int h, const QVector<QRgb>& table)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar((x + 3 * y) % table.size());
    return image;
}

} // namespace

// The expected value is the grey of the pixel's colour, not its stored index. Copying the indices
// would pass for the identity table but fail for the others: index 10, the largest in a 5 x 3
// image, must become 170 with sixteen levels and 245 with the inverted table.
TEST(QImageConversion, GreyImagesBecomeUInt8WithTheirValues)
{
    struct Row
    {
        const char* name;
        QImage image;
    };
    QImage grey8(5, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grey8.scanLine(y)[x] = uchar(x * 50 + y);
    const Row rows[] = {
        {"Grayscale8", grey8},
        {"Indexed8Identity", indexed(5, 3, greys(256, false))},
        {"Indexed8SixteenLevels", indexed(5, 3, greys(16, false))},
        {"Indexed8Inverted", indexed(5, 3, greys(256, true))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cImg img = cImg::fromQImage(row.image);
        ASSERT_TRUE(img.isKindOf(cImgType::UInt8));
        EXPECT_EQ(img.getNumChannels(), 1u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(img.getConstPixel<unsigned char>(unsigned(x), unsigned(y))[0], qGray(row.image.pixel(x, y)))
                    << x << "," << y;
    }
}

TEST(QImageConversion, UInt8GoesToIndexed8WithAGreyTableAndBack)
{
    QImage grey8(7, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x)
            grey8.scanLine(y)[x] = uchar(x * 37 + y * 5);
    const cImg img = cImg::fromQImage(grey8);
    const QImage out = img.toQImage();
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    ASSERT_EQ(out.colorCount(), 256);
    // Entry i must be grey i, so that the pixel bytes can serve as indices unchanged.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out.color(i), qRgb(i, i, i));
    // QImage pads its 7-byte rows to a multiple of four, so just the 7 pixel bytes are compared
    // and the padding is left out.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(out.constScanLine(y), grey8.constScanLine(y), 7), 0);
    EXPECT_TRUE(cImg::fromQImage(out) == img);
}

TEST(QImageConversion, AColouredPaletteBecomesRGB24)
{
    // Three entries make both rows of the 4 x 2 image hold the indices 0, 1, 2, 0, since adding 3
    // per row wraps to nothing.
    QVector<QRgb> table = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    const QImage image = indexed(4, 2, table);
    const cImg img = cImg::fromQImage(image);
    ASSERT_TRUE(img.isKindOf(cImgType::RGB24));
    EXPECT_EQ(img.getNumChannels(), 3u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned char* p = img.getConstPixel<unsigned char>(unsigned(x), unsigned(y));
            const QRgb c = image.pixel(x, y);
            EXPECT_EQ(p[0], qRed(c));
            EXPECT_EQ(p[1], qGreen(c));
            EXPECT_EQ(p[2], qBlue(c));
        }
}

TEST(QImageConversion, RGB888AndRGB24RoundTripAtAPaddedWidth)
{
    QImage image(5, 3, QImage::Format_RGB888); // 15 bytes per row, padded to 16
    // The test depends on QImage padding its rows; without padding a copy that ignored the two
    // pitches would pass as well.
    ASSERT_GT(image.bytesPerLine(), 15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x)
            image.scanLine(y)[x] = uchar(x * 11 + y * 3);
    const cImg img = cImg::fromQImage(image);
    ASSERT_TRUE(img.isKindOf(cImgType::RGB24));
    // The converted image has no padding, so rows must be copied one by one: a single block copy
    // would shift row 1 by a byte and row 2 by two.
    EXPECT_EQ(img.getYPitch(), 15u);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(img.getConstLine<unsigned char>(unsigned(y)), image.constScanLine(y), 15), 0);
    const QImage back = img.toQImage();
    ASSERT_EQ(back.format(), QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(back.constScanLine(y), image.constScanLine(y), 15), 0);
}

// QImage keeps ARGB32 as one 32-bit value per pixel, which lies in memory as blue, green, red,
// alpha on a little-endian machine, while the converted image holds red first. Both directions
// therefore have to swap bytes.
TEST(QImageConversion, ARGB32BecomesRGB32InRedGreenBlueAlphaOrderAndBack)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(1, 2, 3, 4));
    image.setPixel(2, 0, qRgba(10, 20, 30, 128));
    // Blue of 200 and more beside an alpha near 50 comes back unchanged provided the colours are
    // not multiplied by alpha on the way.
    for (int x = 0; x < 3; ++x)
        image.setPixel(x, 1, qRgba(x, 100 + x, 200 + x, 50 + x));
    const cImg img = cImg::fromQImage(image);
    ASSERT_TRUE(img.isKindOf(cImgType::RGB32));
    const unsigned char* p = img.getConstLine<unsigned char>(0);
    // The second pixel has four different channels, so any exchange of two of them shows.
    const unsigned char expected[8] = {255, 0, 0, 255, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(p, expected, 8), 0);
    const QImage back = img.toQImage();
    ASSERT_EQ(back.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST(QImageConversion, OtherFormatsBecomeRGB32)
{
    struct Row
    {
        const char* name;
        QImage::Format format;
    };
    const Row rows[] = {{"RGB16", QImage::Format_RGB16}, {"Mono", QImage::Format_Mono},
                        {"Grayscale16", QImage::Format_Grayscale16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(4, 2, row.format);
        // Mono pixels are indices into a two-entry table, so they are set by index: 1 is white and
        // 0 black. The table is grey, yet the result is still expected as RGB32.
        if (row.format == QImage::Format_Mono) {
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            image.fill(1);
            image.setPixel(1, 1, 0);
        } else {
            image.fill(Qt::white);
            image.setPixelColor(1, 1, Qt::black);
        }
        const cImg img = cImg::fromQImage(image);
        ASSERT_TRUE(img.isKindOf(cImgType::RGB32));
        const unsigned char* white = img.getConstPixel<unsigned char>(0, 0);
        const unsigned char* black = img.getConstPixel<unsigned char>(1, 1);
        EXPECT_EQ(white[0], 255);
        EXPECT_EQ(white[1], 255);
        EXPECT_EQ(white[2], 255);
        EXPECT_EQ(white[3], 255);
        EXPECT_EQ(black[0], 0);
        EXPECT_EQ(black[3], 255);
    }
}

// Values are clamped, not scaled or cut to their low byte: 200 stays 200, and 1000 becomes 255
// where its low byte would be 232.
TEST(QImageConversion, UInt16ValuesAbove255Clamp)
{
    cImg img(cImgType::UInt16, 4, 1, 1);
    const unsigned short values[4] = {0, 200, 255, 1000};
    std::memcpy(img.getLine<unsigned short>(0), values, sizeof(values));
    const QImage out = img.toQImage();
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    const uchar expected[4] = {0, 200, 255, 255};
    EXPECT_EQ(std::memcmp(out.constScanLine(0), expected, 4), 0);
}

TEST(QImageConversion, ImagesThatCannotBeShownGiveANullQImage)
{
    const cImg rgb(cImgType::RGB24, 4, 4, 1);
    const cImg grey(cImgType::UInt16, 4, 4, 1);
    struct Row
    {
        const char* name;
        cImg img;
    };
    // The rectangle at 9, 9 lies outside the 4 x 4 images, so both views are empty although their
    // types could be shown. UInt8 with three channels is refused where one channel is accepted.
    const Row rows[] = {
        {"invalid", cImg()},
        {"Float32", cImg(cImgType::Float32, 3, 3, 1)},
        {"emptyRGB24", cImg(rgb, false, cRect<int>(9, 9, 2, 2))},
        {"emptyUInt16", cImg(grey, false, cRect<int>(9, 9, 2, 2))},
        {"threeChannelUInt8", cImg(cImgType::UInt8, 2, 2, 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.img.toQImage().isNull());
    }
    // The other direction keeps the same rule: a null QImage gives an invalid image.
    EXPECT_FALSE(cImg::fromQImage(QImage()).isValid());
}
