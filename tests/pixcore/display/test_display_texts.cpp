// Pixel texts, their sizes and fills of the integer and floating types, and
// the automatic ranges of Float32, Float64 and SInt32.
#include "displayTestSupport.h"

#include "pixcore/cImgTypeUtils.h"

#include "basecore/cValueMetaTypes.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QSize>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <limits>
#include "basecore/cRect.h"

using namespace disptest;

namespace {

// Checks what the one-value image types do besides drawing rows: turn a pixel into text, size that
// text, fill images from a QVariant, and measure an automatic range. Text tests hand raw pixel
// bytes to a type and compare strings. Fill tests preset the pixels, fill, and read them back,
// also checking that refused input, row padding and shared pixels stay as they were. Range tests
// switch on automatic ranging with useAutoRange and then call makeDisplayImage, because the range
// is measured while an image is displayed; only after that call does getRange tell anything about
// the image.
template <typename T>
QString textOf(cImgType::ImageTypes id, T value, bool hex)
{
    auto type = typeOf(id);
    uchar bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    return type->getPixelText(bytes, hex);
}

TEST(DisplayTexts, ShowTheValueInEitherBase)
{
    struct Row { const char* name; QString got, want; };
    // Hex of a signed value is a sign and the magnitude, not the two's complement: -255 gives
    // "-ff", and SInt8 -5 gives "-5" where the raw byte would read fb. The UInt32 value lies above
    // the int range, so a detour through int would show -294967296.
    const Row rows[] = {
        {"UInt8 200", textOf<unsigned char>(cImgType::UInt8, 200, false), "200"},
        {"UInt8 200 hex", textOf<unsigned char>(cImgType::UInt8, 200, true), "c8"},
        {"SInt8 -5", textOf<signed char>(cImgType::SInt8, -5, false), "-5"},
        {"SInt8 -5 hex keeps the sign", textOf<signed char>(cImgType::SInt8, -5, true), "-5"},
        {"UInt16 65535 hex", textOf<unsigned short>(cImgType::UInt16, 65535, true), "ffff"},
        {"SInt16 -32768", textOf<short>(cImgType::SInt16, -32768, false), "-32768"},
        {"UInt32 stays unsigned", textOf<unsigned int>(cImgType::UInt32, 4000000000u, false), "4000000000"},
        {"SInt32 -255 hex", textOf<int>(cImgType::SInt32, -255, true), "-ff"},
        {"SInt64 large", textOf<qlonglong>(cImgType::SInt64, -123456789012345LL, false), "-123456789012345"},
        {"Float32 -0.5", textOf<float>(cImgType::Float32, -0.5f, false), "-0.50000"},
        {"Float32 ignores hex", textOf<float>(cImgType::Float32, 3.25f, true), "3.25000"},
        {"Float64 -0.5", textOf<double>(cImgType::Float64, -0.5, false), "-0.50000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.got, r.want);
    }
}

TEST(DisplayTexts, SizeIsTheBoundingBoxOfTheWidestText)
{
    struct Row { const char* name; cImgType::ImageTypes id; const char* dec; const char* hex; };
    // For signed types the widest text belongs to the lowest value, since the sign adds a
    // character. Floating types have no hex form, so both bases expect the same text.
    const Row rows[] = {
        {"UInt8", cImgType::UInt8, "255", "ff"},
        {"UInt16", cImgType::UInt16, "65535", "ffff"},
        {"UInt32", cImgType::UInt32, "4294967295", "ffffffff"},
        {"SInt8", cImgType::SInt8, "-128", "-80"},
        {"SInt16", cImgType::SInt16, "-32768", "-8000"},
        {"SInt32", cImgType::SInt32, "-2147483648", "-80000000"},
        {"SInt64", cImgType::SInt64, "-9223372036854775808", "-8000000000000000"},
        {"Float32", cImgType::Float32, "-32768.00000", "-32768.00000"},
        {"Float64", cImgType::Float64, "-32768.00000", "-32768.00000"},
    };
    QFont font;
    font.setPointSize(11);
    // The expected sizes are measured at run time with the same font that is passed to the type,
    // so the test does not depend on the fonts of the machine it runs on.
    const QFontMetrics metrics(font);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        EXPECT_EQ(type->getPixelTextSize(font, false), metrics.boundingRect(QString::fromLatin1(r.dec)).size());
        EXPECT_EQ(type->getPixelTextSize(font, true), metrics.boundingRect(QString::fromLatin1(r.hex)).size());
        // Guards the two comparisons above: with a font that yields no glyph sizes, two empty
        // sizes would agree and prove nothing.
        EXPECT_FALSE(type->getPixelTextSize(font, false).isEmpty());
    }
}

TEST(DisplayTexts, ShowTheStyledChannel)
{
    auto type = typeOf(cImgType::Float32, 2);
    const float pixel[2] = {1.5f, -2.25f};
    type->setStyle(QStringLiteral("Channel 1"));
    // The pointer is to the start of the pixel in both calls. The type itself has to step to the
    // channel the style names, so only setStyle makes the difference between -2.25 and 1.5.
    EXPECT_EQ(type->getPixelText(reinterpret_cast<const uchar*>(pixel), false), QStringLiteral("-2.25000"));
    type->setStyle(QStringLiteral("Channel 0"));
    EXPECT_EQ(type->getPixelText(reinterpret_cast<const uchar*>(pixel), false), QStringLiteral("1.50000"));
}

// Fills: the value of the variant in every channel of every pixel.
TEST(DisplayFill, TakesTheVariantsValue)
{
    struct Row { const char* name; QVariant value; float want; };
    const Row rows[] = {
        {"string 2.5", QVariant(QStringLiteral("2.5")), 2.5f},
        {"string that does not convert gives 0", QVariant(QStringLiteral("abc")), 0.0f},
        {"double", QVariant(-7.25), -7.25f},
        {"float itself", QVariant::fromValue(1.5f), 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (unsigned int channels : {1u, 2u}) {
            auto type = typeOf(cImgType::Float32, channels);
            cImg img(cImgType::Float32, 3, 2, channels);
            // The preset 99 differs from every wanted value. It matters most for the string that
            // does not convert: finding 0 afterwards shows that a 0 was written and the fill was
            // not just skipped.
            fillImage<float>(img, 99.0f);
            type->fill(img, r.value);
            for (unsigned int y = 0; y < 2; ++y)
                for (unsigned int i = 0; i < 3 * channels; ++i)
                    ASSERT_EQ(img.getConstLine<float>(y)[i], r.want) << channels << " channels";
        }
    }
}

TEST(DisplayFill, EveryTypeFillsItsOwnImages)
{
    struct Row { const char* name; cImgType::ImageTypes id; unsigned int channels; double want; };
    // UInt8, UInt16 and SInt16 appear with one channel and with several, so that a fill treating
    // the single-channel case separately is met on both sides.
    const Row rows[] = {
        {"UInt8 one channel", cImgType::UInt8, 1, 7},     {"UInt8 three", cImgType::UInt8, 3, 7},
        {"UInt16 one channel", cImgType::UInt16, 1, 7},   {"UInt16 three", cImgType::UInt16, 3, 7},
        {"UInt32", cImgType::UInt32, 2, 7},               {"SInt8", cImgType::SInt8, 1, 7},
        {"SInt16 one channel", cImgType::SInt16, 1, 7},   {"SInt16 two", cImgType::SInt16, 2, 7},
        {"SInt32", cImgType::SInt32, 1, 7},               {"SInt64", cImgType::SInt64, 1, 7},
        {"Float64", cImgType::Float64, 1, 7},             {"Float32", cImgType::Float32, 1, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id, r.channels);
        cImg img(r.id, 5, 3, r.channels);
        // The variant holds an int for every type, so each fill has to convert it to its own pixel
        // type first. The value 7 is exact in all of them, which allows the plain comparison
        // below.
        type->fill(img, QVariant(int(r.want)));
        const unsigned int bytes = type->getChannelPixelSize();
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 5; ++x)
                for (unsigned int c = 0; c < r.channels; ++c) {
                    // getConstPixel<uchar> gives the first byte of the pixel, so the channel
                    // offset is counted in bytes: channel 2 of a UInt16 image starts at byte 4.
                    const uchar* p = img.getConstPixel<uchar>(x, y) + c * bytes;
                    double v = 0;
                    // Reads the bytes back as the type the row names. Float64 is the default
                    // branch, so a new integer type in the table needs a case of its own or it
                    // would be read as a double.
                    switch (r.id) {
                    case cImgType::UInt8: v = *p; break;
                    case cImgType::UInt16: v = *reinterpret_cast<const unsigned short*>(p); break;
                    case cImgType::UInt32: v = *reinterpret_cast<const unsigned int*>(p); break;
                    case cImgType::SInt8: v = *reinterpret_cast<const signed char*>(p); break;
                    case cImgType::SInt16: v = *reinterpret_cast<const short*>(p); break;
                    case cImgType::SInt32: v = *reinterpret_cast<const int*>(p); break;
                    case cImgType::SInt64: v = double(*reinterpret_cast<const qlonglong*>(p)); break;
                    case cImgType::Float32: v = *reinterpret_cast<const float*>(p); break;
                    default: v = *reinterpret_cast<const double*>(p); break;
                    }
                    ASSERT_EQ(v, r.want) << x << "," << y << " channel " << c;
                }
    }
}

TEST(DisplayFill, RefusedVariantsAndImagesChangeNothing)
{
    struct Row { const char* name; cImgType::ImageTypes typeId, imageId; QVariant value; };
    // Two kinds of refusal: a variant with no numeric value, and an image whose format is not that
    // of the type. The last two rows carry a valid 5, so there only the format can be the reason.
    const Row rows[] = {
        {"UInt8 with a size variant", cImgType::UInt8, cImgType::UInt8, QVariant(QSize(2, 3))},
        {"UInt8 with an invalid variant", cImgType::UInt8, cImgType::UInt8, QVariant()},
        {"Float32 with a size variant", cImgType::Float32, cImgType::Float32, QVariant(QSize(2, 3))},
        {"UInt8 type on a SInt16 image", cImgType::UInt8, cImgType::SInt16, QVariant(5)},
        {"Float64 type on a Float32 image", cImgType::Float64, cImgType::Float32, QVariant(5)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.typeId);
        cImg img(r.imageId, 4, 2, 1);
        const unsigned int rowBytes = 4 * img.getXPitch();
        // Presets every pixel byte rather than every value, so that even a partial write in the
        // wrong pixel size is noticed. None of the fill values would leave 0x11 behind.
        for (unsigned int y = 0; y < 2; ++y)
            std::memset(img.getLine<uchar>(y), 0x11, rowBytes);
        type->fill(img, r.value);
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int i = 0; i < rowBytes; ++i)
                ASSERT_EQ(img.getConstLine<uchar>(y)[i], 0x11);
    }
    auto type = typeOf(cImgType::UInt8);
    cImg empty;
    // An empty image has no pixels to write. The fill must return without throwing and must not
    // give the image a buffer.
    type->fill(empty, QVariant(1));
    EXPECT_FALSE(empty.isValid());
}

TEST(DisplayFill, KeepsRowPaddingAndSharedPixels)
{
    struct Row { const char* name; cImgType::ImageTypes id; unsigned int channels, pixelBytes; };
    const Row rows[] = {
        {"UInt16 3 channels", cImgType::UInt16, 3, 6},
        {"UInt16 1 channel (kit set)", cImgType::UInt16, 1, 2},
        {"UInt8 1 channel (kit set)", cImgType::UInt8, 1, 1},
        {"SInt16 1 channel (kit set)", cImgType::SInt16, 1, 2},
        {"Float32 1 channel (kit set)", cImgType::Float32, 1, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto buffer = std::make_shared<PaddedBuffer>();
        // Six bytes of padding follow each row: a three-channel UInt16 row has 30 bytes of pixels
        // in a pitch of 36, a Float32 row 20 in 26.
        const unsigned int pitch = 5 * r.pixelBytes + 6;
        cImg img = paddedImage(r.id, 5, 2, r.channels, r.pixelBytes, pitch, buffer, 0xAB);
        auto type = typeOf(r.id, r.channels);
        type->fill(img, QVariant(7));
        // Written in place: the padding around the rows is untouched.
        const uchar* base = img.getConstLine<uchar>(0);
        // The image must still point at the buffer after the fill. Had the fill moved to a fresh
        // copy, the padding check below would pass without testing anything.
        ASSERT_EQ(base, buffer->bytes.data());
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int i = 5 * r.pixelBytes; i < pitch; ++i)
                ASSERT_EQ(buffer->bytes[y * pitch + i], 0xAB) << "row " << y << " byte " << i;

        // An image sharing the pixels keeps them when the other is filled.
        cImg sharing = img;
        // Now two images hold the same pixels, so this fill has to give img its own before
        // writing. Otherwise the 9 would appear in sharing as well.
        type->fill(img, QVariant(9));
        // Reads channel 0 of the last pixel of the last row, which is reached only if the fill
        // honours the pitch from row to row.
        auto valueAt = [&](const cImg& im) {
            const uchar* p = im.getConstPixel<uchar>(4, 1);
            switch (r.id) {
            case cImgType::UInt8: return double(*p);
            case cImgType::UInt16: return double(*reinterpret_cast<const unsigned short*>(p));
            case cImgType::SInt16: return double(*reinterpret_cast<const short*>(p));
            default: {
                // Rows of 26 bytes leave the floats unaligned.
                float f;
                std::memcpy(&f, p, sizeof f);
                return double(f);
            }
            }
        };
        EXPECT_EQ(valueAt(sharing), 7.0);
        EXPECT_EQ(valueAt(img), 9.0);
    }
}

// Automatic range of Float32 and Float64.
TEST(DisplayFloatRange, MeasuresTheImage)
{
    struct Row { const char* name; cImgType::ImageTypes id; double q; double lo, hi, tolerance; };
    // The quantile cuts its share off both ends: with q 0.05 the even spread over a width of 10
    // loses 0.5 on each side, giving 10.5 and 19.5. That row has a tolerance because the histogram
    // finds the limits only to within a step. Rows with tolerance 0 expect the measured extremes
    // themselves.
    const Row rows[] = {
        {"Float32 constant 3.5 skips the histogram", cImgType::Float32, 0.1, 3.5, 3.5, 0},
        {"Float32 spread over [10, 20], q 0.05", cImgType::Float32, 0.05, 10.5, 19.5, 0.01},
        {"Float32 spread, q 0", cImgType::Float32, 0.0, 10, 20, 0},
        {"Float32 q 1 stays inside", cImgType::Float32, 1.0, 10, 20, 0.001},
        {"Float64 spread ignores the quantile", cImgType::Float64, 0.05, 10, 20, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        useAutoRange(*type, r.q);
        // A row whose limits coincide asks for the constant image. In the spread images, the last
        // value is 10.0 + 10000 * 0.001, which is 20.
        const bool constant = r.lo == r.hi;
        // 10001 values from 10 to 20 in steps of 0.001.
        cImg img = r.id == cImgType::Float32
            ? imageFrom<float>(r.id, 10001, 1, 1,
                               [&](unsigned x, unsigned, unsigned) { return constant ? 3.5f : float(10.0 + x * 0.001); })
            : imageFrom<double>(r.id, 10001, 1, 1, [](unsigned x, unsigned, unsigned) { return 10.0 + x * 0.001; });
        // The returned picture is not needed; the call is made because it measures the image and
        // sets the range that the next lines read.
        type->makeDisplayImage(img);
        EXPECT_NEAR(type->getRange().getMin(), r.lo, r.tolerance);
        EXPECT_NEAR(type->getRange().getMax(), r.hi, r.tolerance);
    }
}

TEST(DisplayFloatRange, HistoryTakesFloatingMeans)
{
    struct Row { const char* name; cImgType::ImageTypes id; };
    const Row rows[] = {{"Float32", cImgType::Float32}, {"Float64", cImgType::Float64}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        useAutoRange(*type, 0.0, 3);
        // Three images fill the history of three, so the maximum is the mean (0.5 + 1.5 + 2.5) / 3
        // = 1.5. A history kept in integers would hold 0, 1 and 2 and give 1.
        for (double top : {0.5, 1.5, 2.5}) {
            const cImg img = r.id == cImgType::Float32 ? rowOf<float>(r.id, {0.0f, float(top)})
                                                       : rowOf<double>(r.id, {0.0, top});
            type->makeDisplayImage(img);
        }
        EXPECT_EQ(type->getRange(), cRange<double>(0, 1.5));
    }
}

TEST(DisplayFloatRange, SignalsOnlyChanges)
{
    auto type = typeOf(cImgType::Float32);
    useAutoRange(*type);
    // The spy is attached after useAutoRange, so a signal raised while setting up the type cannot
    // enter the count.
    QSignalSpy spy(type.get(), &cImgType::rangeChanged);
    const cImg img = rowOf<float>(cImgType::Float32, {-4.0f, 8.0f});
    type->makeDisplayImage(img);
    // The second display measures the same -4 .. 8. The count of one below shows that an equal
    // result is not signalled again.
    type->makeDisplayImage(img);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<cDblRange>(), cRange<double>(-4, 8));
}

TEST(DisplayFloatRange, NaNAndMultiChannelImagesLeaveTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto type = typeOf(cImgType::Float32);
    useAutoRange(*type);
    type->makeDisplayImage(rowOf<float>(cImgType::Float32, {nan, 2.0f, nan, 6.0f, 4.0f}));
    EXPECT_EQ(type->getRange(), cRange<double>(2, 6)) << "NaN values are skipped";
    // Uses the same type on purpose: the 2 .. 6 of the previous image must survive, which a fresh
    // type could not show.
    type->makeDisplayImage(rowOf<float>(cImgType::Float32, {nan, nan}));
    EXPECT_EQ(type->getRange(), cRange<double>(2, 6)) << "an image of NaN only changes nothing";

    auto two = typeOf(cImgType::Float32, 2);
    useAutoRange(*two);
    two->makeDisplayImage(imageFrom<float>(cImgType::Float32, 2, 1, 2, [](unsigned x, unsigned, unsigned) { return 10.0f + x; }));
    // The image holds 10 and 11 in both channels, so a range still at -1 .. 1 means that nothing
    // was measured.
    EXPECT_EQ(two->getRange(), cRange<double>(-1, 1));
}

// Float64 measures row by row: NaN inside a row is passed over, a row that
// starts with NaN is left out, whatever it holds. Rows wide enough for the
// vector passes, each value planted at their step boundaries too.
TEST(DisplayFloatRange, Float64RowsPassOverNaNAndLeaveOutRowsThatStartWithIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Plant { unsigned x, y; double v; };
    struct Row { const char* name; std::vector<Plant> plants; double lo, hi; };
    // Without plants every row runs through 1 to 8, so a limit outside that must come from a
    // plant. In the second case row 1 begins with NaN, so its -50 and 50 do not count and the 9 in
    // row 0 becomes the maximum. The third case plants close to the end of the 100 values.
    const Row rows[] = {
        {"NaN inside rows", {{70, 0, nan}, {63, 1, nan}, {64, 2, nan}, {99, 2, nan}, {5, 1, -7}, {64, 2, 9}}, -7, 8},
        {"a row starting with NaN holds the extremes", {{0, 1, nan}, {31, 1, -50}, {96, 1, 50}, {65, 0, 9}}, 1, 9},
        {"extremes in the tail of a row", {{97, 0, -3}, {98, 2, 12}}, -3, 12},
        {"extremes at the first values", {{0, 0, -3}, {0, 2, 12}}, -3, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(cImgType::Float64);
        useAutoRange(*type, 0.0, 1);
        // Values 1..8 and, where planted, the planted value.
        cImg img = imageFrom<double>(cImgType::Float64, 100, 3, 1, [&](unsigned x, unsigned y, unsigned) {
            // The first plant listed for a position wins. In the first case (64, 2) is listed as
            // NaN before it is listed as 9, so the pixel is NaN and the maximum stays 8.
            for (const Plant& p : r.plants)
                if (p.x == x && p.y == y)
                    return p.v;
            return 1.0 + double((x + 3 * y) % 8);
        });
        type->makeDisplayImage(img);
        EXPECT_EQ(type->getRange(), cRange<double>(r.lo, r.hi));
    }
}

TEST(DisplayFloatRange, InfiniteValuesSkipTheQuantiles)
{
    const float inf = std::numeric_limits<float>::infinity();
    auto type = typeOf(cImgType::Float32);
    useAutoRange(*type, 0.1);
    // The distance between the extremes is infinite here, so it cannot be divided into histogram
    // steps. The display must still succeed, and the range becomes the widest the type allows, not
    // a pair of infinities.
    const QImage shown = type->makeDisplayImage(rowOf<float>(cImgType::Float32, {-inf, 0.0f, inf}));
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(type->getRange(), type->getMaxRange());
}

// SInt32 measures channel 0 of its own rows.
TEST(DisplaySInt32Range, UsesTheImagesRowsAndChannelZero)
{
    struct Row { const char* name; int bufferSize; double lo, hi; };
    // The image is the same in both rows; only the length of the history differs. With more than
    // one entry the maximum comes out one higher, 11 for a largest value of 10.
    const Row rows[] = {
        {"BufferSize 1", 1, -5, 10},
        {"BufferSize 3 adds one to the maximum", 3, -5, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Two channels, rows padded with huge values, and a view that starts
        // one row down: the padding, channel 1 and the first row are not
        // part of the image shown.
        auto buffer = std::make_shared<PaddedBuffer>();
        // A pixel is two ints, 8 bytes, so four of them take 32 bytes and 16 bytes of padding
        // follow.
        const unsigned int pitch = 4 * 8 + 16;
        cImg whole = paddedImage(cImgType::SInt32, 4, 3, 2, 8, pitch, buffer, 0x7f);
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 4; ++x) {
                int* p = whole.getPixel<int>(x, y);
                // The extremes sit in the first and the last pixel of the view, at (0, 1) and (3,
                // 2), so a walk that starts late or stops early misses one. The -1000 of row 0 and
                // the 5000 of channel 1 lie outside them and would change the result if counted.
                p[0] = y == 0 ? -1000 : (x == 0 && y == 1 ? -5 : (x == 3 && y == 2 ? 10 : 1));
                p[1] = 5000;
            }
        const cImg view(whole, false, cRect<int>(0, 1, 4, 2));
        auto type = typeOf(cImgType::SInt32, 2);
        useAutoRange(*type, 0.0, r.bufferSize);
        QSignalSpy spy(type.get(), &cImgType::rangeChanged);
        type->makeDisplayImage(view);
        EXPECT_EQ(type->getRange(), cRange<double>(r.lo, r.hi));
        ASSERT_EQ(spy.count(), 1);
        // Displays the view again to show that the added one does not build up: with BufferSize 3
        // the history now holds two equal measurements and the maximum remains 11.
        type->makeDisplayImage(view);
        EXPECT_EQ(spy.count(), 1) << "an unchanged pair is neither stored nor signalled";
        EXPECT_EQ(type->getRange(), cRange<double>(r.lo, r.hi));
    }
}

TEST(DisplaySInt32Range, LargestValueDoesNotOverflowTheHistory)
{
    auto type = typeOf(cImgType::SInt32);
    // A history of two brings in the step that adds one to the maximum. With the largest int as
    // the measured value, 2147483647 + 1 has no place in an int, and the range must end at the
    // type's own limits instead of wrapping to a negative maximum.
    useAutoRange(*type, 0.0, 2);
    const cImg img = rowOf<int>(cImgType::SInt32, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    type->makeDisplayImage(img);
    EXPECT_EQ(type->getRange(), type->getMaxRange());
}

} // namespace
