// RGB24 and RGB32: styles, pixel texts and sizes, fill, the views and the
// factor pass of the default view.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeRGB24.h"
#include "pixcore/cImgTypeRGB32.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <opencv2/core.hpp>

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Takes ownership of the type the factory returns. The result can be tested for null, which the
// styles test does before using it.
std::unique_ptr<cImgType> made(cImgType::ImageTypes id)
{
    return std::unique_ptr<cImgType>(cImageTypeFactory::create(id, 1));
}

// An image whose pixel (x, y) has channel c = f(x, y, c).
template <typename F>
cImg colourImage(cImgType::ImageTypes id, unsigned int w, unsigned int h, F f)
{
    // The constructor gets 1 channel although the pixel holds 3 or 4 bytes, because for these
    // types the layout comes from the id.
    cImg img(id, w, h, 1);
    // Every id other than RGB24 is treated as four bytes per pixel, so the helper suits only the
    // two colour types.
    const unsigned int channels = id == cImgType::RGB24 ? 3 : 4;
    for (unsigned int y = 0; y < h; ++y) {
        unsigned char* row = img.getLine<unsigned char>(y);
        for (unsigned int x = 0; x < w; ++x)
            for (unsigned int c = 0; c < channels; ++c)
                row[x * channels + c] = static_cast<unsigned char>(f(x, y, c));
    }
    return img;
}

// The offset of 70 per channel keeps a pixel's channels distinct, so swapped channels are noticed.
// Values wrap at 256: (15, 15) in channel 0 is 240 + 45 = 285, stored as 29. They fall on both
// sides of 127, which the scaling tests rely on.
cImg gradientColours(cImgType::ImageTypes id)
{
    return colourImage(id, 16, 16, [](unsigned x, unsigned y, unsigned c) { return (x * 16 + y * 3 + c * 70) % 256; });
}

// Changes the range through the type's parameters, with only the "Range" entry in the map.
// getImgType() hands out a const pointer, so the cast is what lets a test alter the type held by
// this image; the pixels are untouched.
void setRange(cImg& img, double lo, double hi)
{
    cMapObj p;
    p.setSubObject(new cDataValObj<cRange<double>>(cRange<double>(lo, hi), 0), QStringLiteral("Range"), true);
    const_cast<cImgType*>(img.getImgType())->setParams(p);
}

// Sets one colour factor by its parameter key. Keys such as "Red" and "Hue" are also style names,
// but this changes the factor and leaves the selected view as it is.
void setFactor(cImg& img, const char* key, double v)
{
    cMapObj p;
    p.setSubObject(new cDataValObj<double>(v, 0), QString::fromLatin1(key), true);
    const_cast<cImgType*>(img.getImgType())->setParams(p);
}

// Gives the image's own type object for changes of style and for rendering, so a setting made
// through it applies to later calls on the same image.
cImgType& typeOf(cImg& img) { return *const_cast<cImgType*>(img.getImgType()); }

TEST(ColourTypeStyles, ChannelCountAndViewsAreFixed)
{
    struct Row { cImgType::ImageTypes id; unsigned int channels; QStringList styles; };
    // The lists are compared in order. RGB32 differs only by "Alpha" between "Blue" and
    // "Intensity".
    const Row rows[] = {
        {cImgType::RGB24, 3, {"Default", "Red", "Green", "Blue", "Intensity", "Hue", "Value", "Saturation"}},
        {cImgType::RGB32, 4, {"Default", "Red", "Green", "Blue", "Alpha", "Intensity", "Hue", "Value", "Saturation"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(cImgType::typeName(r.id).toStdString());
        auto t = made(r.id);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getNumChannels(), r.channels);
        EXPECT_EQ(t->getStyleList(), r.styles);
        EXPECT_EQ(t->getStyle(), QStringLiteral("Default"));
        EXPECT_EQ(t->getPixelSize(), r.channels);
        EXPECT_EQ(t->getChannelPixelSize(), 1u);
        const cMapObj p = t->getParams();
        const QStringList keys = p.getKeys();
        // Only the last six keys are compared, so parameters that come before the colour factors
        // do not matter, but the factors' order and their place at the end do.
        EXPECT_EQ(keys.mid(keys.size() - 6),
                  QStringList({"Brightness", "Hue", "Saturation", "Red", "Green", "Blue"}));
    }
}

TEST(ColourTypeTexts, ShowChannelsOrHueSaturationValue)
{
    // px has four bytes for both types, and the RGB24 texts show only three of them. hex changes
    // the base of the numbers, without padding: 0 stays "0".
    struct Row { const char* name; cImgType::ImageTypes id; const char* style; unsigned char px[4]; bool hex; const char* text; };
    // The style picks the text form: Hue, Value and Saturation give h, s, v, while Default and the
    // Red view give the channels. Hue is in degrees here, so blue reads 240, and grey, which has
    // no hue, reads -1.
    const Row rows[] = {
        {"red", cImgType::RGB24, "Default", {255, 0, 0, 0}, false, "r:255 g:0 b:0"},
        {"red in hex", cImgType::RGB24, "Default", {255, 0, 0, 0}, true, "r:ff g:0 b:0"},
        {"red in the hue mode", cImgType::RGB24, "Hue", {255, 0, 0, 0}, false, "h:0 s:255 v:255"},
        {"grey in the value mode", cImgType::RGB24, "Value", {128, 128, 128, 0}, false, "h:-1 s:0 v:128"},
        {"RGB32 with alpha", cImgType::RGB32, "Default", {1, 2, 3, 4}, false, "r:1 g:2 b:3 a:4"},
        {"RGB32 blue, saturation mode", cImgType::RGB32, "Saturation", {0, 0, 255, 9}, false, "h:240 s:255 v:255"},
        {"RGB32 red view keeps the colour text", cImgType::RGB32, "Red", {10, 11, 12, 13}, true, "r:a g:b b:c a:d"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto t = made(r.id);
        t->setStyle(QString::fromLatin1(r.style));
        EXPECT_EQ(t->getPixelText(r.px, r.hex), QString::fromLatin1(r.text));
    }
}

TEST(ColourTypeTexts, RGB32NeedsOneLineMoreThanRGB24)
{
    const QFont font(QStringLiteral("Sans"), 10);
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        const QSize s24 = made(cImgType::RGB24)->getPixelTextSize(font, hex);
        const QSize s32 = made(cImgType::RGB32)->getPixelTextSize(font, hex);
        ASSERT_GT(s24.height(), 0);
        EXPECT_EQ(s24.width(), s32.width());
        // The RGB24 text has three lines, so its height must divide by 3. That third is one line,
        // the amount RGB32 grows by for its alpha value.
        EXPECT_EQ(s24.height() % 3, 0);
        EXPECT_EQ(s32.height() - s24.height(), s24.height() / 3);
    }
}

TEST(ColourTypeFill, WritesOnlyMatchingColoursIntoItsOwnType)
{
    cImg img = colourImage(cImgType::RGB24, 5, 3, [](unsigned, unsigned, unsigned) { return 1; });
    const cImg shared = img;
    img.getImgType()->fill(img, QVariant::fromValue(cRgb(10, 20, 30)));
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 5; ++x) {
            const unsigned char* p = img.getConstPixel<unsigned char>(x, y);
            ASSERT_EQ(p[0], 10);
            ASSERT_EQ(p[1], 20);
            ASSERT_EQ(p[2], 30);
        }
    // The image that shared the pixels keeps them.
    EXPECT_EQ(shared.getConstPixel<unsigned char>(0, 0)[0], 1);

    // A clone has its own pixels. A plain copy could share them, and a stray write might then
    // change both sides and leave the comparison true.
    cImg before = img.clone();
    // A value that holds no colour is ignored without an error.
    img.getImgType()->fill(img, QVariant(QStringLiteral("no colour")));
    EXPECT_TRUE(img == before);

    cImg rgba(cImgType::RGB32, 2, 2, 1);
    rgba.getImgType()->fill(rgba, QVariant::fromValue(cRgba(1, 2, 3, 4)));
    EXPECT_EQ(rgba.getConstPixel<unsigned char>(1, 1)[3], 4);
    // An RGB24 colour does not fill an RGB32 image, nor the other way round.
    const cImg rgbaBefore = rgba.clone();
    rgba.getImgType()->fill(rgba, QVariant::fromValue(cRgb(9, 9, 9)));
    EXPECT_TRUE(rgba == rgbaBefore);
    cImg grey(cImgType::UInt8, 2, 2, 1);
    *grey.getPixel<unsigned char>(0, 0) = 0;
    // The type object is asked to fill an image of another type. It must leave it alone: this
    // image has 4 bytes, where four RGB24 pixels would take 12.
    made(cImgType::RGB24)->fill(grey, QVariant::fromValue(cRgb(9, 9, 9)));
    EXPECT_EQ(grey.getConstPixel<unsigned char>(0, 0)[0], 0);
}

TEST(ColourTypeDisplay, FullRangeDefaultViewIsTheImagesQImage)
{
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        cImg img = gradientColours(id);
        const QImage shown = typeOf(img).makeDisplayImage(img);
        // With full range and neutral factors no scaling applies, so the default view must equal
        // the plain conversion, format included.
        EXPECT_EQ(shown, img.toQImage());
    }
}

TEST(ColourTypeDisplay, ChannelViewsUseTheirTablesAndTheScale)
{
    // top is the colour of table entry 255. Entry 7 is derived from it: channels lit in top hold 7
    // and the others 0.
    struct Row { const char* name; cImgType::ImageTypes id; const char* style; unsigned int channel; QRgb top; };
    const Row rows[] = {
        {"RGB24 red", cImgType::RGB24, "Red", 0, qRgb(255, 0, 0)},
        {"RGB24 green", cImgType::RGB24, "Green", 1, qRgb(0, 255, 0)},
        {"RGB24 blue", cImgType::RGB24, "Blue", 2, qRgb(0, 0, 255)},
        {"RGB32 blue", cImgType::RGB32, "Blue", 2, qRgb(0, 0, 255)},
        {"RGB32 alpha", cImgType::RGB32, "Alpha", 3, qRgb(255, 255, 255)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cImg img = gradientColours(r.id);
        typeOf(img).setStyle(QString::fromLatin1(r.style));
        QImage shown = typeOf(img).makeDisplayImage(img);
        // The view stores one index byte per pixel, so pixelIndex() gives the channel value itself
        // and the colour table only tints it.
        ASSERT_EQ(shown.format(), QImage::Format_Indexed8);
        EXPECT_EQ(shown.colorTable().value(255), r.top);
        EXPECT_EQ(shown.colorTable().value(7), qRgb(qRed(r.top) ? 7 : 0, qGreen(r.top) ? 7 : 0, qBlue(r.top) ? 7 : 0));
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 16; ++x)
                ASSERT_EQ(shown.pixelIndex(int(x), int(y)), img.getConstPixel<unsigned char>(x, y)[r.channel]);
        // [0, 127]: multiplier 128 with shift 6, so every value doubles and saturates above 127.
        setRange(img, 0, 127);
        shown = typeOf(img).makeDisplayImage(img);
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 16; ++x) {
                const int v = img.getConstPixel<unsigned char>(x, y)[r.channel];
                // For v = 100 this is (100 * 128) >> 6 = 200. The bound 127 maps to 254 and not
                // 255, as the integer multiplier only approximates 255 / 127.
                ASSERT_EQ(shown.pixelIndex(int(x), int(y)), v <= 127 ? 2 * v : 255) << x << "," << y;
            }
    }
}

TEST(ColourTypeDisplay, ScaledDefaultViewDoublesEveryChannel)
{
    // [0, 127] on the colour view: alpha is scaled too, red and blue keep their places.
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        cImg img = gradientColours(id);
        setRange(img, 0, 127);
        const QImage shown = typeOf(img).makeDisplayImage(img);
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 16; ++x) {
                const unsigned char* p = img.getConstPixel<unsigned char>(x, y);
                auto twice = [](int v) { return v <= 127 ? 2 * v : 255; };
                // QImage::pixel() returns red, green and blue by meaning, whatever order the image
                // stores them in, so one check serves both types.
                const QRgb c = shown.pixel(int(x), int(y));
                ASSERT_EQ(qRed(c), twice(p[0])) << x << "," << y;
                ASSERT_EQ(qGreen(c), twice(p[1]));
                ASSERT_EQ(qBlue(c), twice(p[2]));
                // RGB24 has no alpha to scale and shows as opaque.
                ASSERT_EQ(qAlpha(c), id == cImgType::RGB32 ? twice(p[3]) : 255);
            }
    }
}

TEST(ColourTypeDisplay, ScaleSubtractsTheLowerBound)
{
    // [10, 255]: multiplier 133 with shift 7.
    cImg img = colourImage(cImgType::RGB24, 4, 1, [](unsigned x, unsigned, unsigned) { return x * 60 + 5; });
    typeOf(img).setStyle(QStringLiteral("Red"));
    setRange(img, 10, 255);
    const QImage shown = typeOf(img).makeDisplayImage(img);
    // 133 / 128 approximates 255 / 245, and adding 64, half of 128, rounds before the shift. For
    // 55 this is (7315 + 64) >> 7 = 57, and for 175 it is 182.
    const int expected[4] = {0, (55 * 133 + 64) >> 7, (115 * 133 + 64) >> 7, (175 * 133 + 64) >> 7};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(shown.pixelIndex(x, 0), expected[x]) << x;
}

TEST(ColourTypeDisplay, NarrowRangesShowTheBoundAsThreshold)
{
    // No span, and a span so narrow that the multiplier saturates at 255.
    struct Row { const char* name; double lo, hi; int expected[3]; };
    // The pixels are 99, 100 and 101. Values up to the lower bound give 0 and the first one above
    // gives 255, the same for a span of 0, 0.5 and 1. With a zero span, 255 / span could not be
    // formed at all.
    const Row rows[] = {{"zero span", 100, 100, {0, 0, 255}}, {"half a step", 100, 100.5, {0, 0, 255}},
                        {"one step", 100, 101, {0, 0, 255}}};
    for (const Row& r : rows) {
        for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
            SCOPED_TRACE(std::string(r.name) + " " + cImgType::typeName(id).toStdString());
            cImg img = colourImage(id, 3, 1, [](unsigned x, unsigned, unsigned) { return 99 + x; });
            setRange(img, r.lo, r.hi);
            // The narrow range must be stored as given; if the type widened it, the checks below
            // would test something else.
            ASSERT_EQ(img.getImgType()->getRange(), cRange<double>(r.lo, r.hi));
            typeOf(img).setStyle(QStringLiteral("Green"));
            const QImage shown = typeOf(img).makeDisplayImage(img);
            typeOf(img).setStyle(QStringLiteral("Default"));
            const QImage colour = typeOf(img).makeDisplayImage(img);
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(shown.pixelIndex(x, 0), r.expected[x]) << x;
                // All channels hold the same value, so checking blue in the colour view is enough
                // to compare it with the single-channel view.
                EXPECT_EQ(qBlue(colour.pixel(x, 0)), r.expected[x]) << x;
            }
        }
    }
}

TEST(ColourTypeDisplay, IntensityUsesTheFixedWeights)
{
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        // Pixel x lights only channel x, giving pure red, green and blue. The RGB32 alpha of 17
        // must not enter the sum.
        cImg img = colourImage(id, 3, 1, [](unsigned x, unsigned, unsigned c) { return c == x ? 255 : (c == 3 ? 17 : 0); });
        typeOf(img).setStyle(QStringLiteral("Intensity"));
        const QImage shown = typeOf(img).makeDisplayImage(img);
        // The indices are 255 times the usual luma weights 0.299, 0.587 and 0.114: 76.2, 149.7 and
        // 29.1 round to 76, 150 and 29.
        EXPECT_EQ(shown.pixelIndex(0, 0), 76);
        EXPECT_EQ(shown.pixelIndex(1, 0), 150);
        EXPECT_EQ(shown.pixelIndex(2, 0), 29);
        EXPECT_EQ(shown.colorTable().value(76), qRgb(76, 76, 76));
    }
}

TEST(ColourTypeDisplay, HueSaturationValueViews)
{
    struct Row { const char* style; int red, cyan, grey; };
    // Pure red, cyan (0, 255, 255) and grey 128 on the full-byte hue circle.
    const Row rows[] = {{"Hue", 0, 128, 0}, {"Saturation", 255, 255, 0}, {"Value", 255, 255, 128}};
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(cImgType::typeName(id).toStdString() + " " + r.style);
            // All returns are unsigned because a lambda with several return statements needs one
            // common type to deduce.
            cImg img = colourImage(id, 3, 1, [](unsigned x, unsigned, unsigned c) {
                if (c == 3)
                    return 255u;
                if (x == 0)
                    return c == 0 ? 255u : 0u;
                if (x == 1)
                    return c == 0 ? 0u : 255u;
                return 128u;
            });
            typeOf(img).setStyle(QString::fromLatin1(r.style));
            const QImage shown = typeOf(img).makeDisplayImage(img);
            EXPECT_EQ(shown.pixelIndex(0, 0), r.red);
            EXPECT_EQ(shown.pixelIndex(1, 0), r.cyan);
            EXPECT_EQ(shown.pixelIndex(2, 0), r.grey);
        }
    }
}

TEST(ColourTypeDisplay, RedFactorHalvesTheShownRedOnly)
{
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        cImg img = gradientColours(id);
        const cImg original = img.clone();
        setFactor(img, "Red", 0.5);
        const QImage shown = typeOf(img).makeDisplayImage(img);
        // The factor must work on a copy of the pixels, since rendering is not allowed to change
        // the image shown.
        EXPECT_TRUE(img == original);
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 16; ++x) {
                const unsigned char* p = img.getConstPixel<unsigned char>(x, y);
                const QRgb c = shown.pixel(int(x), int(y));
                // Halves round to even: (2k + 1) / 2 gives the even neighbour.
                const int half = (p[0] / 2) + ((p[0] & 1) && ((p[0] / 2) & 1) ? 1 : 0);
                // A red of 5 halves to 2.5 and shows 2, while 7 halves to 3.5 and shows 4; the
                // added 1 applies only when the value and its half are both odd.
                ASSERT_EQ(qRed(c), half) << x << "," << y;
                ASSERT_EQ(qGreen(c), p[1]);
                ASSERT_EQ(qBlue(c), p[2]);
            }
    }
}

TEST(ColourTypeDisplay, FactorsActInTheDefaultViewOnly)
{
    cImg img = gradientColours(cImgType::RGB24);
    // A factor of zero makes the difference plain: the Green view still shows the stored values,
    // while the colour view loses green entirely.
    setFactor(img, "Green", 0.0);
    typeOf(img).setStyle(QStringLiteral("Green"));
    const QImage view = typeOf(img).makeDisplayImage(img);
    EXPECT_EQ(view.pixelIndex(5, 5), img.getConstPixel<unsigned char>(5, 5)[1]);
    // Only the style is switched back; the factor set earlier is still in force and now takes
    // effect.
    typeOf(img).setStyle(QStringLiteral("Default"));
    const QImage shown = typeOf(img).makeDisplayImage(img);
    EXPECT_EQ(qGreen(shown.pixel(5, 5)), 0);
}

TEST(ColourTypeDisplay, HueFactorTurnsTheTrueColour)
{
    // Pure blue has hue 171 of 255; a factor of 0.5 turns it to 86, green.
    // RGB32 scales the hue of the true colour, not of its stored byte order
    // (there blue would read as red, whose hue 0 stays).
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(cImgType::typeName(id).toStdString());
        // Channel 3 is set too, so the RGB32 pixel is opaque blue; RGB24 does not reach that
        // index.
        cImg img = colourImage(id, 2, 1, [](unsigned, unsigned, unsigned c) { return c == 2 || c == 3 ? 255 : 0; });
        setFactor(img, "Hue", 0.5);
        const QImage shown = typeOf(img).makeDisplayImage(img);
        const QRgb c = shown.pixel(1, 0);
        // Hue 86 on the byte circle is about 121 degrees, slightly past pure green at 120, so red
        // and blue may keep a small remainder. Saturation and value do not change, which keeps
        // green at 255.
        EXPECT_LE(qRed(c), 8);
        EXPECT_EQ(qGreen(c), 255);
        EXPECT_LE(qBlue(c), 8);
        if (id == cImgType::RGB32) {
            EXPECT_EQ(qAlpha(c), 255);
        }
    }
}

TEST(ColourTypeDisplay, BrightnessFactorScalesTheValue)
{
    cImg img = colourImage(cImgType::RGB24, 1, 1, [](unsigned, unsigned, unsigned c) { return c == 0 ? 200 : 0; });
    setFactor(img, "Brightness", 0.5);
    const QImage shown = typeOf(img).makeDisplayImage(img);
    // Red (200, 0, 0) has value 200, halved to 100. Hue and saturation stay, so the colour remains
    // pure red at half strength.
    EXPECT_EQ(qRed(shown.pixel(0, 0)), 100);
    EXPECT_EQ(qGreen(shown.pixel(0, 0)), 0);
}

TEST(ColourTypeDisplay, BytesDoNotDependOnOpenCVsThreads)
{
    const char* styles[] = {"Default", "Intensity", "Hue", "Value", "Saturation"};
    for (cImgType::ImageTypes id : {cImgType::RGB24, cImgType::RGB32}) {
        // An image of 301 by 203 pixels gives OpenCV enough rows to divide among threads, with
        // sizes that do not split evenly.
        cImg img = colourImage(id, 301, 203, [](unsigned x, unsigned y, unsigned c) { return (x * 7 + y * 13 + c * 101) % 256; });
        // Both factors differ from 1, so the default view runs through the hue and saturation pass
        // and not just a plain conversion.
        setFactor(img, "Saturation", 0.7);
        setFactor(img, "Hue", 1.3);
        for (const char* style : styles) {
            SCOPED_TRACE(cImgType::typeName(id).toStdString() + " " + style);
            typeOf(img).setStyle(QString::fromLatin1(style));
            // The thread count is global to OpenCV. It is saved and restored before the second
            // rendering, which makes that one run with the usual count and keeps the setting from
            // leaking into other tests.
            const int threads = cv::getNumThreads();
            cv::setNumThreads(1);
            const QImage one = typeOf(img).makeDisplayImage(img);
            cv::setNumThreads(threads);
            const QImage all = typeOf(img).makeDisplayImage(img);
            EXPECT_EQ(one, all);
        }
    }
}

} // namespace
