// The display images of the integer and floating pixel types: the value
// mapping of each path, the shown channel, "Colorize" and the bounds that a
// zero span or a file can give.
#include "displayTestSupport.h"

#include "pixcore/cImgTypeUInt16.h"
#include "pixcore/cImgTypeUInt8.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include "basecore/cRect.h"

using namespace disptest;

namespace {

// One single-pixel case: value is stored in an image, shown with the range [lo, hi], and must come
// out as the palette index want.
struct MapRow
{
    const char* name;
    double lo, hi; // the range shown
    // Held as a double for every pixel type and cast to T in checkMapping, so a row must use a
    // value that T can represent.
    double value;
    int want;
};

// T must be the C++ type that id stores, since the pixel is written as a T and read back by the
// type made from id. Each row gets a new type object, so no range is left over from the row
// before.
template <typename T>
void checkMapping(cImgType::ImageTypes id, const std::vector<MapRow>& rows)
{
    for (const MapRow& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(id);
        type->setRange(cRange<double>(r.lo, r.hi));
        const cImg img = rowOf<T>(id, {static_cast<T>(r.value)});
        const QImage shown = type->makeDisplayImage(img);
        // A failed ASSERT leaves only this helper: the remaining rows are skipped, but the calling
        // test goes on with its next checkMapping call.
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.format(), QImage::Format_Indexed8);
        EXPECT_EQ(shown.pixelIndex(0, 0), r.want);
    }
}

TEST(DisplayUInt8, MapsThroughThePowerOfTwoMultiplier)
{
    // The scale is m / 2^k, not the exact 255 / span. For [0, 100] that is 163 / 64 = 2.546875, so
    // 50 gives 127.3 and shows 127, while 32 gives exactly 81.5 and 96 exactly 244.5. The exact
    // factor 2.55 would turn 96 into 244.8 and show 245, so that row pins the multiplier as well
    // as the rounding.
    checkMapping<unsigned char>(cImgType::UInt8, {
        {"full range 0 is 0", 0, 255, 0, 0},
        {"full range 77 is 77", 0, 255, 77, 77},
        {"full range 255 is 255", 0, 255, 255, 255},
        // [0, 100]: m = 163, k = 6.
        {"50 of 100", 0, 100, 50, 127},
        {"100 of 100 rounds 254.7 up", 0, 100, 100, 255},
        {"150 saturates", 0, 100, 150, 255},
        {"32 of 100 is 81.5, halves to even", 0, 100, 32, 82},
        {"96 of 100 is 244.5, halves to even", 0, 100, 96, 244},
        {"below an offset minimum saturates at 0", 20, 120, 10, 0},
        {"offset minimum is subtracted first", 20, 120, 70, 127},
    });
}

TEST(DisplayUInt8, FullRangeIsTheIdentityForEveryValue)
{
    auto type = typeOf(cImgType::UInt8);
    // The 16 x 16 image holds each byte value once, with v at column v % 16 and row v / 16: 200
    // sits at (8, 12). No range is set, so this also pins the default range as the full one.
    const cImg img = imageFrom<unsigned char>(cImgType::UInt8, 16, 16, 1,
                                              [](unsigned x, unsigned y, unsigned) { return uchar(y * 16 + x); });
    const QImage shown = type->makeDisplayImage(img);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(shown.pixelIndex(v % 16, v / 16), v) << "value " << v;
    EXPECT_EQ(shown.colorTable().size(), 256);
    EXPECT_EQ(shown.color(200), qRgb(200, 200, 200));
}

TEST(DisplayUInt16, MapsThroughThePowerOfTwoMultiplier)
{
    // Over the default range one step of output is 65535 / 255 = 257 input steps, so 256 maps to
    // 0.996 and must round to 1. The span of [1000, 1255] is 255, which makes the scale 1: 1128 -
    // 1000 = 128, and 2000 - 1000 = 1000 saturates.
    checkMapping<unsigned short>(cImgType::UInt16, {
        {"default 256 is 1", 0, 65535, 256, 1},
        {"default 65535 is 255", 0, 65535, 65535, 255},
        {"default 0 is 0", 0, 65535, 0, 0},
        {"narrow range scales up", 1000, 1255, 1128, 128},
        {"above a narrow range saturates", 1000, 1255, 2000, 255},
    });
}

TEST(DisplaySigned, PerPixelPathsRoundOrTruncate)
{
    checkMapping<signed char>(cImgType::SInt8, {
        {"SInt8 default -1", -128, 127, -1, 127},
        {"SInt8 default 0", -128, 127, 0, 128},
        {"SInt8 default minimum", -128, 127, -128, 0},
        {"SInt8 default maximum", -128, 127, 127, 255},
    });
    // The scale is 255 / 200 = 1.275, so 0 lies 100 above the minimum and gives 127.5, and 50
    // gives 191.25.
    checkMapping<short>(cImgType::SInt16, {
        {"SInt16 -100", -100, 100, -100, 0},
        {"SInt16 0 is 127.5, rounded up", -100, 100, 0, 128},
        {"SInt16 50", -100, 100, 50, 191},
        {"SInt16 100", -100, 100, 100, 255},
        {"SInt16 below", -100, 100, -30000, 0},
    });
    // The same range and pixel value 0 as for SInt16 give 127 here, because this path drops the
    // fraction. Sharing one rounding rule between the two types would change displayed bytes.
    checkMapping<int>(cImgType::SInt32, {
        {"SInt32 0 is 127.5, truncated", -100, 100, 0, 127},
        {"SInt32 50", -100, 100, 50, 191},
        {"SInt32 above", -100, 100, 1000000, 255},
    });
    // 4294967295 is exact in a double, so the top row really reaches the upper bound.
    checkMapping<unsigned int>(cImgType::UInt32, {
        {"UInt32 halves up", 0, 2, 1, 128},
        {"UInt32 top", 0, 4294967295.0, 4294967295.0, 255},
    });
    // The upper bound is 2^63, which a qlonglong cannot hold, so the highest row uses a double
    // slightly below it. That maps to just under 255, and truncation makes it 254.
    checkMapping<qlonglong>(cImgType::SInt64, {
        {"SInt64 truncates", -100, 100, 0, 127},
        {"SInt64 lowest", -9223372036854775808.0, 9223372036854775808.0, std::numeric_limits<qlonglong>::min(), 0},
        {"SInt64 highest", -9223372036854775808.0, 9223372036854775808.0, 9.2233720368547e18, 254},
    });
}

TEST(DisplayFloat, MapsTheRangeOntoTheBytes)
{
    // With [0, 255] the scale is 1, so 2.5 reaches the rounding step unchanged and shows 2. The
    // Float64 table below has the same row and expects 3, so the two floating paths cannot share a
    // rounding call.
    checkMapping<float>(cImgType::Float32, {
        {"Float32 minimum", 0, 1, 0, 0},
        {"Float32 maximum", 0, 1, 1, 255},
        {"Float32 below clamps", 0, 1, -5, 0},
        {"Float32 above clamps", 0, 1, 7, 255},
        // 0.5 * 255 = 127.5 in single precision: halves to even.
        {"Float32 half of the range", 0, 1, 0.5, 128},
        {"Float32 2.5 of [0, 255] halves to even", 0, 255, 2.5, 2},
        {"Float32 NaN shows 0", 0, 1, std::nan(""), 0},
    });
    checkMapping<double>(cImgType::Float64, {
        {"Float64 minimum", -2, 2, -2, 0},
        {"Float64 maximum", -2, 2, 2, 255},
        {"Float64 below clamps", -2, 2, -100, 0},
        {"Float64 above clamps", -2, 2, 100, 255},
        {"Float64 2.5 of [0, 255] qRound rounds up", 0, 255, 2.5, 3},
    });
}

// A zero span (the automatic range of a constant image) shows 0 at or below
// the bound and 255 above it on every path, without undefined arithmetic.
TEST(DisplayZeroSpan, ShowsZeroAtOrBelowAndFullAbove)
{
    struct Row { const char* name; cImgType::ImageTypes id; };
    const Row rows[] = {
        {"UInt8", cImgType::UInt8},   {"UInt16", cImgType::UInt16}, {"UInt32", cImgType::UInt32},
        {"SInt8", cImgType::SInt8},   {"SInt16", cImgType::SInt16}, {"SInt32", cImgType::SInt32},
        {"SInt64", cImgType::SInt64}, {"Float32", cImgType::Float32}, {"Float64", cImgType::Float64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        type->setRange(cRange<double>(10, 10));
        // The range must be kept as given. If setRange widened an empty span, the pixel checks
        // below would test an ordinary range.
        ASSERT_EQ(type->getRange(), cRange<double>(10, 10));
        cImg img(r.id, 3, 1, 1);
        const double values[3] = {9, 10, 11};
        for (unsigned int x = 0; x < 3; ++x) {
            // The pixel is addressed as bytes and then written through a pointer of the stored
            // type. The values 9, 10 and 11 fit each of these types exactly, and the default case
            // is Float64.
            uchar* p = img.getPixel<uchar>(x, 0);
            switch (r.id) {
            case cImgType::UInt8: *p = uchar(values[x]); break;
            case cImgType::UInt16: *reinterpret_cast<unsigned short*>(p) = (unsigned short)(values[x]); break;
            case cImgType::UInt32: *reinterpret_cast<unsigned int*>(p) = (unsigned int)(values[x]); break;
            case cImgType::SInt8: *reinterpret_cast<signed char*>(p) = (signed char)(values[x]); break;
            case cImgType::SInt16: *reinterpret_cast<short*>(p) = short(values[x]); break;
            case cImgType::SInt32: *reinterpret_cast<int*>(p) = int(values[x]); break;
            case cImgType::SInt64: *reinterpret_cast<qlonglong*>(p) = qlonglong(values[x]); break;
            case cImgType::Float32: *reinterpret_cast<float*>(p) = float(values[x]); break;
            default: *reinterpret_cast<double*>(p) = values[x]; break;
            }
        }
        const QImage shown = type->makeDisplayImage(img);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(bytesOf(shown), (std::vector<int>{0, 0, 255}));
    }
}

TEST(DisplayZeroSpan, ConstantImageWithAutoRangeDisplays)
{
    struct Row { const char* name; cImgType::ImageTypes id; };
    const Row rows[] = {
        {"UInt8", cImgType::UInt8},     {"UInt16", cImgType::UInt16},   {"SInt16", cImgType::SInt16},
        {"SInt32", cImgType::SInt32},   {"Float32", cImgType::Float32}, {"Float64", cImgType::Float64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        useAutoRange(*type, 0.1);
        cImg img(r.id, 8, 4, 1);
        // The value is passed as text, so fill has to convert "42" to the pixel type of each row.
        type->fill(img, QVariant(QStringLiteral("42")));
        const QImage shown = type->makeDisplayImage(img);
        ASSERT_FALSE(shown.isNull());
        // The range is read after the display call, once the pixels have been seen. Both bounds
        // are 42, so the 8 x 4 = 32 pixels lie at the bound and show 0.
        EXPECT_EQ(type->getRange(), cRange<double>(42, 42));
        EXPECT_EQ(bytesOf(shown), std::vector<int>(32, 0));
    }
}

// The widest ranges: their span overflows a double (Float64) or nearly so.
TEST(DisplayOddRanges, WholeValueScaleShowsZeroInTheMiddle)
{
    for (cImgType::ImageTypes id : {cImgType::Float32, cImgType::Float64}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        auto type = typeOf(id);
        // Zero is the middle of a symmetric range and belongs at half of 255. If hi - lo
        // overflowed to infinity, the scale would become 0 and the pixel would show 0 instead of
        // 128.
        type->setRange(type->getMaxRange());
        cImg img(id, 3, 1, 1);
        type->fill(img, QVariant(0));
        // 127.5: halves to even in single precision, qRound up in double.
        EXPECT_EQ(type->makeDisplayImage(img).pixelIndex(1, 0), 128);
    }
}

// Ranges a settings file can hold: reversed, NaN, narrower than one step.
TEST(DisplayOddRanges, GiveDefinedBytes)
{
    struct Row { const char* name; cImgType::ImageTypes id; double lo, hi; };
    const double nan = std::nan("");
    // A reversed range has a negative span, and NaN makes ordered comparisons false, so a check
    // such as hi < lo does not catch it. The narrow rows give very steep scales: 255 / 0.5 = 510
    // for UInt8 and about 255000 for UInt16.
    const Row rows[] = {
        {"UInt8 reversed", cImgType::UInt8, 100, 50},       {"UInt8 NaN", cImgType::UInt8, nan, nan},
        {"UInt16 reversed", cImgType::UInt16, 900, 100},    {"UInt16 NaN", cImgType::UInt16, nan, 5},
        {"SInt16 NaN", cImgType::SInt16, nan, nan},         {"SInt32 reversed", cImgType::SInt32, 5, -5},
        {"Float32 NaN", cImgType::Float32, nan, nan},       {"Float64 NaN", cImgType::Float64, nan, nan},
        {"Float64 reversed", cImgType::Float64, 1, -1},     {"UInt8 narrow", cImgType::UInt8, 10, 10.5},
        {"UInt16 narrow", cImgType::UInt16, 10, 10.001},    {"SInt64 NaN", cImgType::SInt64, nan, nan},
        {"Float64 infinite", cImgType::Float64, -std::numeric_limits<double>::infinity(),
         std::numeric_limits<double>::infinity()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        // The range goes in as the named parameter, not through setRange as in the other tests.
        setParam(*type, QStringLiteral("Range"), cRange<double>(r.lo, r.hi));
        cImg img(r.id, 5, 3, 1);
        type->fill(img, QVariant(7));
        const QImage shown = type->makeDisplayImage(img);
        ASSERT_FALSE(shown.isNull());
        // No particular byte is expected, so this test leaves open what a reversed or NaN range
        // looks like. It asks for a non-null image with values from 0 to 255.
        for (int v : bytesOf(shown))
            EXPECT_TRUE(v >= 0 && v <= 255);
    }
}

TEST(DisplayUInt8, ColorizeReplacesTheGreyTable)
{
    struct Row { const char* name; QColor tint; int entry; QRgb want; };
    // Entry i of the table is the tint scaled by i / 255. For orange, entry 100 has green 128 *
    // 100 / 255 = 50.2, stored as 50. Black would make the whole table black, so it counts as no
    // tint.
    const Row rows[] = {
        {"red 255 maps i to (i, 0, 0)", QColor(255, 0, 0), 200, qRgb(200, 0, 0)},
        {"orange entry 100", QColor(255, 128, 0), 100, qRgb(100, 50, 0)},
        {"black keeps the grey table", QColor(0, 0, 0), 100, qRgb(100, 100, 100)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(cImgType::UInt8);
        setParam(*type, QStringLiteral("Colorize"), r.tint);
        // The pixel values do not matter here, since the tint is checked in the colour table and
        // not in the indices.
        const QImage shown = type->makeDisplayImage(rowOf<unsigned char>(cImgType::UInt8, {1, 2}));
        ASSERT_EQ(shown.colorCount(), 256);
        EXPECT_EQ(shown.color(r.entry), r.want);
        EXPECT_EQ(qAlpha(shown.color(r.entry)), 255);
    }
}

TEST(DisplayUInt8, ColorizeFollowsAChangedTint)
{
    // One type object serves both tints, so a colour table kept from the red display would fail
    // the second check.
    auto type = typeOf(cImgType::UInt8);
    const cImg img = rowOf<unsigned char>(cImgType::UInt8, {1});
    setParam(*type, QStringLiteral("Colorize"), QColor(255, 0, 0));
    EXPECT_EQ(type->makeDisplayImage(img).color(10), qRgb(10, 0, 0));
    setParam(*type, QStringLiteral("Colorize"), QColor(0, 0, 255));
    EXPECT_EQ(type->makeDisplayImage(img).color(10), qRgb(0, 0, 10));
}

// The style names the shown channel; an unknown style shows channel 0.
TEST(DisplayChannels, StyleSelectsTheShownChannel)
{
    struct Row { const char* name; cImgType::ImageTypes id; };
    const Row rows[] = {
        {"UInt8", cImgType::UInt8},   {"UInt16", cImgType::UInt16},   {"UInt32", cImgType::UInt32},
        {"SInt8", cImgType::SInt8},   {"SInt16", cImgType::SInt16},   {"SInt32", cImgType::SInt32},
        {"SInt64", cImgType::SInt64}, {"Float32", cImgType::Float32}, {"Float64", cImgType::Float64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id, 3);
        type->setRange(cRange<double>(0, 100));
        // Channel c of every pixel holds 10 * (c + 1).
        cImg img(r.id, 4, 2, 3);
        // The channels of a pixel lie next to each other, so channel c starts c times this many
        // bytes after the pixel's address.
        const unsigned int bytes = type->getChannelPixelSize();
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int x = 0; x < 4; ++x)
                for (unsigned int c = 0; c < 3; ++c) {
                    uchar* p = img.getPixel<uchar>(x, y) + c * bytes;
                    const double v = 10.0 * (c + 1);
                    switch (r.id) {
                    case cImgType::UInt8: *p = uchar(v); break;
                    case cImgType::UInt16: *reinterpret_cast<unsigned short*>(p) = (unsigned short)v; break;
                    case cImgType::UInt32: *reinterpret_cast<unsigned int*>(p) = (unsigned int)v; break;
                    case cImgType::SInt8: *reinterpret_cast<signed char*>(p) = (signed char)v; break;
                    case cImgType::SInt16: *reinterpret_cast<short*>(p) = short(v); break;
                    case cImgType::SInt32: *reinterpret_cast<int*>(p) = int(v); break;
                    case cImgType::SInt64: *reinterpret_cast<qlonglong*>(p) = qlonglong(v); break;
                    case cImgType::Float32: *reinterpret_cast<float*>(p) = float(v); break;
                    default: *reinterpret_cast<double*>(p) = v; break;
                    }
                }
        // Each call makes a new display image and so picks up the style set just before it. Pixel
        // (3, 1) is the last one of the 4 x 2 image, where an error in the pixel or row step has
        // added up.
        auto shownValue = [&]() { return type->makeDisplayImage(img).pixelIndex(3, 1); };
        type->setStyle(QStringLiteral("Channel 2"));
        const int third = shownValue();
        type->setStyle(QStringLiteral("Channel 0"));
        const int first = shownValue();
        EXPECT_GT(third, first);
        // 30 of [0, 100] is 76.5 before rounding.
        EXPECT_NEAR(third, 76.5, 0.6);
        // The tolerance of 0.6 accepts both neighbours of the half, 25 and 26 here and 76 and 77
        // above, because some types round and others truncate.
        EXPECT_NEAR(first, 25.5, 0.6);
        // The style is still "Channel 0" at this point. Moving it to "Channel 2" first shows that
        // a refused name keeps the current style and does not fall back to the first channel.
        type->setStyle(QStringLiteral("Channel 2"));
        type->setStyle(QStringLiteral("Channel 7"));
        EXPECT_EQ(type->getStyle(), QStringLiteral("Channel 2"));
    }
}

TEST(DisplayChannels, ThreeChannelUInt16ShowsAndReportsChannelTwo)
{
    auto type = typeOf(cImgType::UInt16, 3);
    // A span of 255 gives scale 1, so the index shown is the stored value and names its channel:
    // 100, 101 or 102.
    type->setRange(cRange<double>(0, 255));
    const cImg img = imageFrom<unsigned short>(cImgType::UInt16, 2, 2, 3,
                                               [](unsigned, unsigned, unsigned c) { return (unsigned short)(100 + c); });
    // The style is picked by its position in the list, which ties list entry 2 to channel 2
    // whatever its text is.
    type->setStyle(type->getStyleList().at(2));
    EXPECT_EQ(type->makeDisplayImage(img).pixelIndex(1, 1), 102);
    // The text function gets the address of the whole pixel and must find the shown channel
    // itself, so that the readout matches the image.
    EXPECT_EQ(type->getPixelText(img.getConstPixel<uchar>(1, 1), false), QStringLiteral("102"));
}

// A subclass may leave a style text that its list does not hold.
class StyleProbe : public cImgTypeUInt16
{
public:
    StyleProbe() { initNumChannels(*this, 3); }
    // Writes the inherited member directly, because setStyle ignores a name outside the list and
    // could not produce this state.
    void forceStyle(const QString& s) { style = s; }
};

TEST(DisplayChannels, UnknownStyleTextShowsChannelZero)
{
    // Built directly instead of with typeOf, since forceStyle exists only in the subclass.
    auto type = std::make_unique<StyleProbe>();
    type->forceStyle(QStringLiteral("Channel 9"));
    type->setRange(cRange<double>(0, 255));
    const cImg img = imageFrom<unsigned short>(cImgType::UInt16, 2, 1, 3,
                                               [](unsigned, unsigned, unsigned c) { return (unsigned short)(100 + c); });
    // The image and the pixel text must fall back to the same channel, or the readout would
    // contradict the display.
    EXPECT_EQ(type->makeDisplayImage(img).pixelIndex(0, 0), 100);
    EXPECT_EQ(type->getPixelText(img.getConstPixel<uchar>(0, 0), false), QStringLiteral("100"));
}

TEST(DisplayImages, OtherTypesAndEmptyImagesGiveNullImages)
{
    // A null image is the answer to input the type cannot show, so callers have to test for it.
    // The pixel type must match exactly: even Float64 pixels are refused by the Float32 type and
    // not converted.
    auto type = typeOf(cImgType::UInt8);
    EXPECT_TRUE(type->makeDisplayImage(cImg()).isNull());
    EXPECT_TRUE(type->makeDisplayImage(cImg(cImgType::SInt16, 4, 4, 1)).isNull());
    auto floats = typeOf(cImgType::Float32);
    EXPECT_TRUE(floats->makeDisplayImage(cImg(cImgType::Float64, 4, 4, 1)).isNull());
}

TEST(DisplayImages, ViewsShowTheirOwnRegion)
{
    // A view starts inside its buffer: the kit and the loops must use the
    // view's origin and the buffer's pitch. [0, 255] shows every value as
    // itself on each path.
    struct Row { const char* name; cImgType::ImageTypes id; };
    const Row rows[] = {{"UInt8", cImgType::UInt8}, {"UInt16", cImgType::UInt16}, {"SInt16", cImgType::SInt16},
                        {"SInt32", cImgType::SInt32}, {"Float32", cImgType::Float32}, {"Float64", cImgType::Float64}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto type = typeOf(r.id);
        type->setRange(cRange<double>(0, 255));
        cImg whole(r.id, 8, 6, 1);
        for (unsigned int y = 0; y < 6; ++y)
            for (unsigned int x = 0; x < 8; ++x) {
                uchar* p = whole.getPixel<uchar>(x, y);
                // The digits give the position: 42 is row 4, column 2. The largest value is 7 + 50
                // = 57, which fits each type in the table.
                const int v = int(x + 10 * y);
                switch (r.id) {
                case cImgType::UInt8: *p = uchar(v); break;
                case cImgType::UInt16: *reinterpret_cast<unsigned short*>(p) = (unsigned short)v; break;
                case cImgType::SInt16: *reinterpret_cast<short*>(p) = short(v); break;
                case cImgType::SInt32: *reinterpret_cast<int*>(p) = v; break;
                case cImgType::Float32: *reinterpret_cast<float*>(p) = float(v); break;
                default: *reinterpret_cast<double*>(p) = v; break;
                }
            }
        // The region starts at column 2, row 3 and is 4 wide and 2 high, so its first pixel is 32.
        const cImg view(whole, false, cRect<int>(2, 3, 4, 2));
        const QImage shown = type->makeDisplayImage(view);
        ASSERT_EQ(shown.size(), QSize(4, 2));
        // The second row must start at 42, a full buffer row of 8 pixels further on. Stepping by
        // the view's own width of 4 would land on 36.
        EXPECT_EQ(bytesOf(shown), (std::vector<int>{32, 33, 34, 35, 42, 43, 44, 45}));
    }
}

} // namespace
