// The threshold, comparison and hysteresis stations and their functors:
// the kinds of threshold and their keys, Otsu's level in the parameter,
// saturated levels and constants, two-image and constant masks, the
// optional "constant" input, and the margin pixels of the hysteresis.

#include "pixcore/cCompareConstantFunctor.h"
#include "pixcore/cCompareConstantRGBFunctor.h"
#include "pixcore/cCompareEqualEpsConstantFunctor.h"
#include "pixcore/cCompareEqualEpsFunctor.h"
#include "pixcore/cCompareFunctor.h"
#include "pixcore/cHystThresholdFunctor.h"
#include "pixcore/cPortFloat.h"
#include "pixcore/cThresholdFunctor.h"
#include "pixcore/cThresholdRGBFunctor.h"

#include "maskStations.h"
#include "maskTestImages.h"

#include "basecore/cDataValObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace masktest;

namespace {

// 0, 1, ..., 255 in one row of UInt8 (or the same values in another type).
cImg ramp(cImgType::ImageTypes i_type = cImgType::UInt8, double i_from = 0, unsigned i_count = 256)
{
    // Pixel x holds i_from + x, so the default row has each UInt8 level exactly once and a test
    // over all 256 pixels sees both sides of a level. Wider types reach an end of their range only
    // through i_from.
    return imageOf(i_type, i_count, 1, [=](unsigned x, unsigned, unsigned) { return i_from + x; });
}

// ---- thresholds ----

TEST(ThresholdStations, TheDefaultsTruncateBelowZero)
{
    cThresholdFunctor f;
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16}) {
        const cImg in = ramp(type);
        EXPECT_TRUE(samePixels(f(in), in)) << type;
    }
    for (cImgType::ImageTypes type : {cImgType::SInt16, cImgType::Float32}) {
        const cImg out = f(row(type, {-300, -1, 0, 7}));
        EXPECT_EQ(valueAt(out, 0), 0) << type;
        EXPECT_EQ(valueAt(out, 1), 0) << type;
        EXPECT_EQ(valueAt(out, 3), 7) << type;
    }
}

// One case of the station's table: params sets what the case is about and leaves the rest at the
// defaults, rule turns an input pixel into the expected output pixel.
struct ThresholdRow
{
    const char* name;
    const char* params;
    cImgType::ImageTypes type;
    std::function<double(double)> rule; // of the ramp's values
};

TEST(ThresholdStations, KindsModesAndLevelsThroughTheStation)
{
    // Rows without compareMode rely on the less-than default and rows without thresholdType on
    // truncation, where the level itself is written. Unknown words raise no error but fall back to
    // Value and less-than, so the keyword has to stay spelled GreaterThean. Levels and values are
    // first converted to the pixel type: 99.9 becomes 99 on UInt8, so 100 is written as 99, while
    // Float32 keeps 99.5. In the 1e20 row the level becomes 65535 and the value 0, and since the
    // ramp ends at 255 each pixel turns to 0.
    const ThresholdRow rows[] = {
        {"Value LessThan 100 by 0", "{thresholdType = \"Value\"; threshold = 100.0; value = 0.0;}", cImgType::UInt8,
         [](double v) { return v < 100 ? 0 : v; }},
        {"Value GreaterThean 100 by 0",
         "{thresholdType = \"Value\"; compareMode = \"GreaterThean\"; threshold = 100.0; value = 0.0;}", cImgType::UInt8,
         [](double v) { return v > 100 ? 0 : v; }},
        {"DoubleValue ignores the mode",
         "{thresholdType = \"DoubleValue\"; compareMode = \"GreaterThean\"; threshold = 50.0; value = 0.0; thresholdGT = 200.0; valueGT = 255.0;}",
         cImgType::UInt8, [](double v) { return v < 50 ? 0 : v > 200 ? 255 : v; }},
        {"DoubleValue on SInt16", "{thresholdType = \"DoubleValue\"; threshold = 50.0; value = -5.0; thresholdGT = 200.0; valueGT = 999.0;}",
         cImgType::SInt16, [](double v) { return v < 50 ? -5 : v > 200 ? 999 : v; }},
        {"Truncate GreaterThean 99.9 acts as 99", "{compareMode = \"GreaterThean\"; threshold = 99.9;}", cImgType::UInt8,
         [](double v) { return v > 99 ? 99 : v; }},
        {"Float32 keeps the fraction", "{compareMode = \"GreaterThean\"; threshold = 99.5;}", cImgType::Float32,
         [](double v) { return v > 99.5 ? 99.5 : v; }},
        {"unknown kind is Value", "{thresholdType = \"Valeu\"; threshold = 10.0; value = 77.0;}", cImgType::UInt8,
         [](double v) { return v < 10 ? 77 : v; }},
        {"unknown mode is LessThan", "{thresholdType = \"Value\"; compareMode = \"Greater\"; threshold = 10.0; value = 77.0;}",
         cImgType::UInt16, [](double v) { return v < 10 ? 77 : v; }},
        // Mended: levels saturate into the pixel type. Truncated without a
        // check 300 would act as 44 and -1 as 255 on UInt8.
        {"300 acts as 255", "{compareMode = \"GreaterThean\"; threshold = 300.0;}", cImgType::UInt8,
         [](double v) { return v; }},
        {"-1 acts as 0", "{thresholdType = \"Value\"; threshold = -1.0; value = 9.0;}", cImgType::UInt8,
         [](double v) { return v; }},
        {"value 300 writes 255", "{thresholdType = \"Value\"; threshold = 10.0; value = 300.0;}", cImgType::UInt8,
         [](double v) { return v < 10 ? 255 : v; }},
        {"beyond int saturates", "{thresholdType = \"Value\"; threshold = 1e20; value = -1e20;}", cImgType::UInt16,
         [](double) { return 0; }},
    };
    for (const ThresholdRow& r : rows) {
        SCOPED_TRACE(r.name);
        StationRun s("ipp/image/thresholdCompare/threshold", r.params);
        const cImg in = ramp(r.type);
        const cImg out = s.run(in);
        ASSERT_TRUE(out.isValid());
        EXPECT_EQ(out.getImgType()->getTypeId(), r.type);
        for (unsigned x = 0; x < 256; ++x)
            ASSERT_EQ(valueAt(out, x), r.rule(valueAt(in, x))) << x;
    }
}

TEST(ThresholdStations, OtsuWritesItsLevelIntoTheParameter)
{
    // Two groups, 20 and 200: the level lies between them.
    const cImg in = imageOf(cImgType::UInt8, 10, 4, [](unsigned x, unsigned y, unsigned) { return (x + y) % 2 ? 200 : 20; });
    // The parameter starts at 3, outside the two groups, so a level of 20 or more read back
    // afterwards must have been written by the run. The value 1 occurs in neither group and marks
    // the replaced pixels.
    StationRun s("ipp/image/thresholdCompare/threshold",
                 "{otsu = true; thresholdType = \"Value\"; compareMode = \"GreaterThean\"; value = 1.0; threshold = 3.0;}");
    const cImg out = s.run(in);
    ASSERT_TRUE(out.isValid());
    float shown = -1;
    ASSERT_TRUE(s.station->getParams().getValue(shown, QStringLiteral("threshold")));
    // The mode replaces what is greater than the level, so 20 itself still separates the groups
    // (20 > 20 is false) but 200 would not (200 > 200 is false). Hence the lower end is included
    // and the upper one is not.
    EXPECT_GE(shown, 20.0f);
    EXPECT_LT(shown, 200.0f);
    EXPECT_EQ(shown, std::floor(shown));
    EXPECT_EQ(valueAt(out, 0, 0), 20);
    EXPECT_EQ(valueAt(out, 1, 0), 1);
    // UInt16 ignores otsu: the level stays and thresholds there.
    cThresholdFunctor f;
    // Here the functor is called directly, so its own field shows whether the level was touched.
    // With 7 and the default truncation from below, 3 rises to 7 and 12 stays.
    f.otsu = true;
    f.threshold = 7;
    const cImg wide = f(ramp(cImgType::UInt16, 0, 20));
    EXPECT_EQ(f.threshold, 7.0f);
    EXPECT_EQ(valueAt(wide, 3), 7);
    EXPECT_EQ(valueAt(wide, 12), 12);
}

TEST(ThresholdStations, RgbPerChannelAndAlphaAlways255)
{
    cThresholdRGBFunctor f;
    // Each channel is compared with its own component of the colour: 5 is under 10 and becomes 0,
    // while 25 and 35 reach their levels 20 and 30 and stay.
    f.thresholdType = QStringLiteral("Value");
    f.threshold = QColor(10, 20, 30);
    f.value = QColor(0, 0, 0);
    const cImg in = imageOf(cImgType::RGB24, 2, 1, [](unsigned, unsigned, unsigned c) { return c == 0 ? 5 : c == 1 ? 25 : 35; });
    const cImg out = f(in);
    EXPECT_EQ(valueAt(out, 1, 0, 0), 0);
    EXPECT_EQ(valueAt(out, 1, 0, 1), 25);
    EXPECT_EQ(valueAt(out, 1, 0, 2), 35);
    StationRun s("ipp/image/thresholdCompare/thresholdRGB");
    // The alpha values run from 0 to 200, so none is 255 beforehand and the 255 read below must
    // come from the station.
    const cImg rgba = imageOf(cImgType::RGB32, 6, 2, [](unsigned x, unsigned, unsigned c) { return c == 3 ? x * 40 : x * 30 + c; });
    const cImg kept = s.run(rgba);
    ASSERT_TRUE(kept.isValid());
    for (unsigned x = 0; x < 6; ++x) {
        EXPECT_EQ(valueAt(kept, x, 1, 3), 255) << x;
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(valueAt(kept, x, 1, c), valueAt(rgba, x, 1, c)) << x;
    }
    // The functor still has black as value from above. The pixel 5, 15, 25 meets the band 10 to 20
    // in each way: 5 becomes 0, 15 stays and 25 becomes 3, the blue part of valueGT.
    f.thresholdType = QStringLiteral("DoubleValue");
    f.threshold = QColor(10, 10, 10);
    f.thresholdGT = QColor(20, 20, 20);
    f.valueGT = QColor(1, 2, 3);
    const cImg band = f(imageOf(cImgType::RGB32, 1, 1, [](unsigned, unsigned, unsigned c) { return c == 0 ? 5 : c == 1 ? 15 : 25; }));
    EXPECT_EQ(valueAt(band, 0, 0, 0), 0);
    EXPECT_EQ(valueAt(band, 0, 0, 1), 15);
    EXPECT_EQ(valueAt(band, 0, 0, 2), 3);
    EXPECT_EQ(valueAt(band, 0, 0, 3), 255);
}

TEST(ThresholdStations, ErrorsOfDirectCalls)
{
    EXPECT_EQ(messageOf([] { cThresholdFunctor()(uniform(cImgType::RGB24, 1)); }),
              "cThresholdFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([] { cThresholdRGBFunctor()(cImg()); }), "cThresholdRGBFunctor::operator (): Invalid image.");
}

// ---- comparisons ----

TEST(CompareStations, TwoImagesIntoAMaskWithoutTheirAttributes)
{
    // mode serves as the parameter's text and as the trace label, so the last row's label is
    // itself the unknown mode that falls back to cmpLess.
    struct Row { const char* mode; double first, second, want; };
    const Row rows[] = {{"cmpLess", 10, 20, 255}, {"cmpGreater", 10, 20, 0},
                        {"cmpLess", 20, 10, 0},   {"cmpGreater", 20, 10, 255},
                        {"cmpEq", 7, 7, 255},     {"cmpGreaterEq", 7, 7, 255},
                        {"nonsense is cmpLess", 1, 2, 255}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        const QByteArray params = QByteArray("{compareMode = \"") + r.mode + "\";}";
        StationRun s("ipp/image/thresholdCompare/compare", params.constData(), true);
        cImg first = uniform(cImgType::SInt16, r.first);
        first.setName(QStringLiteral("frame"));
        const cImg out = s.run(first, uniform(cImgType::SInt16, r.second), 5);
        ASSERT_TRUE(out.isValid());
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
        EXPECT_EQ(out.getNumChannels(), 1u);
        EXPECT_EQ(valueAt(out, 4, 2), r.want);
        EXPECT_TRUE(out.getName().isEmpty());
    }
    cCompareFunctor eq;
    eq.compareMode = QStringLiteral("cmpEq");
    const cImg a = imageOf(cImgType::RGB24, 3, 1, [](unsigned x, unsigned, unsigned c) { return x * 10 + c; });
    cImg b = a;
    EXPECT_TRUE(samePixels(eq(a, b), uniform(cImgType::UInt8, 255, 3, 1)));
    b.getLine<unsigned char>(0)[1 * 3 + 2] = 99; // pixel 1, channel 2
    // Only one channel of pixel 1 differs, 99 against 12, and that is enough to clear its mask
    // pixel. The case needs the write into b to leave a alone, although b began as a copy of a.
    const cImg one = eq(a, b);
    EXPECT_EQ(valueAt(one, 0), 255);
    EXPECT_EQ(valueAt(one, 1), 0);
    EXPECT_EQ(valueAt(one, 2), 255);
    EXPECT_EQ(messageOf([&] { eq(uniform(cImgType::UInt8, 1), uniform(cImgType::UInt16, 1, 9, 9)); }),
              "cCompareFunctor::operator (): Image types must be equal.");
    EXPECT_EQ(messageOf([&] { eq(uniform(cImgType::UInt8, 1, 64, 48), uniform(cImgType::UInt8, 1, 32, 24)); }),
              "cCompareFunctor::operator (): Image sizes must be equal.");
}

TEST(CompareStations, EqualWithinEpsilon)
{
    cCompareEqualEpsFunctor f;
    const cImg a = row(cImgType::Float32, {1.0, 1.0, 2.0, -3.0});
    const cImg b = row(cImgType::Float32, {1.0, 1.4, 2.0, 3.0});
    const cImg exact = f(a, b);
    EXPECT_EQ(valueAt(exact, 0), 255);
    EXPECT_EQ(valueAt(exact, 1), 0);
    EXPECT_EQ(valueAt(exact, 2), 255);
    EXPECT_EQ(valueAt(exact, 3), 0);
    f.epsilon = 0.5f;
    EXPECT_EQ(valueAt(f(a, b), 1), 255);
    EXPECT_EQ(valueAt(f(row(cImgType::Float32, {1.0}), row(cImgType::Float32, {1.6})), 0), 0);
    cCompareEqualEpsConstantFunctor c;
    c.constant = 1.0f;
    c.epsilon = 0.5f;
    // The distances from 1.0 are 0.4, 0.6 and NaN. A comparison with NaN is false, so that pixel
    // stays unmarked.
    const cImg m = c(row(cImgType::Float32, {1.4, 1.6, std::numeric_limits<float>::quiet_NaN()}));
    EXPECT_EQ(valueAt(m, 0), 255);
    EXPECT_EQ(valueAt(m, 1), 0);
    EXPECT_EQ(valueAt(m, 2), 0);
}

TEST(CompareStations, ConstantsSaturateIntoThePixelType)
{
    struct Row { const char* name; cImgType::ImageTypes type; float constant; const char* mode; std::function<bool(double)> marked; };
    // The constant is converted to the pixel type before the comparison. 99.7 is cut to 99, so 100
    // stays unmarked where rounding would mark it; -40000 becomes -32768, the one SInt16 value
    // that can be less than or equal to it. NaN becomes 0 for an integer type but stays NaN for
    // Float32, where even cmpGreaterEq marks nothing.
    const Row rows[] = {
        {"99.7 cmpLessEq marks 0 to 99", cImgType::UInt8, 99.7f, "cmpLessEq", [](double v) { return v <= 99; }},
        // Mended: 300 would act as 44, -0.5 and -1 as 0 and 255.
        {"300 acts as 255", cImgType::UInt8, 300.0f, "cmpEq", [](double v) { return v == 255; }},
        {"-0.5 acts as 0", cImgType::UInt8, -0.5f, "cmpEq", [](double v) { return v == 0; }},
        {"-1 acts as 0", cImgType::UInt8, -1.0f, "cmpLess", [](double) { return false; }},
        {"UInt16 beyond int", cImgType::UInt16, 1e20f, "cmpEq", [](double v) { return v == 65535; }},
        {"SInt16 -40000", cImgType::SInt16, -40000.0f, "cmpLessEq", [](double v) { return v <= -32768; }},
        {"NaN on UInt8 acts as 0", cImgType::UInt8, std::numeric_limits<float>::quiet_NaN(), "cmpEq", [](double v) { return v == 0; }},
        {"NaN on Float32 marks nothing", cImgType::Float32, std::numeric_limits<float>::quiet_NaN(), "cmpGreaterEq", [](double) { return false; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cCompareConstantFunctor f;
        f.constant = r.constant;
        f.compareMode = QString::fromLatin1(r.mode);
        // The SInt16 ramp starts at the lowest value of the type, since a ramp from 0 would never
        // meet the saturated constant -32768.
        const cImg in = r.type == cImgType::SInt16 ? ramp(r.type, -32768, 300) : ramp(r.type);
        // The UInt16 ramp ends at 255 and has no pixel equal to 65535, so two pixels, 3 and 65535,
        // take its place and give one unmarked and one marked result.
        const cImg in2 = r.type == cImgType::UInt16 ? imageOf(r.type, 2, 1, [](unsigned x, unsigned, unsigned) { return x ? 65535 : 3; }) : in;
        const cImg out = f(in2);
        for (unsigned x = 0; x < in2.getWidth(); ++x)
            ASSERT_EQ(valueAt(out, x), r.marked(valueAt(in2, x)) ? 255 : 0) << x;
    }
}

TEST(CompareStations, TheConstantInputReplacesTheParameter)
{
    pixtest::registerOnce<pixtest::Feeder<float>>("pixtest/floatFeeder");
    StationRun s("ipp/image/thresholdCompare/compareConstant", "{constant = 5.0; compareMode = \"cmpEq\";}");
    // The three pixels match the three constants used in turn: 5 from the parameter marks pixel 1,
    // 9 from the input marks pixel 2, and 0 for a missing number marks pixel 0. Which pixel is 255
    // therefore tells which constant was used.
    cImg in = row(cImgType::UInt8, {0, 5, 9});
    in.setName(QStringLiteral("frame"));
    in.setFrameIndex(3);
    in.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    // Unconnected: the parameter.
    const cImg byParameter = s.run(in, 10);
    ASSERT_TRUE(byParameter.isValid());
    EXPECT_EQ(valueAt(byParameter, 1), 255);
    // With a single image input the mask inherits name, frame index and attributes, unlike the
    // mask of two images, whose name is empty.
    EXPECT_EQ(byParameter.getName(), QStringLiteral("frame"));
    EXPECT_EQ(byParameter.getFrameIndex(), 3u);
    EXPECT_NE(byParameter.getImgAttr(QStringLiteral("exposure")), nullptr);
    // Connected: the number, which the parameter then shows.
    auto* numbers = s.world.add<pixtest::Feeder<float>>("pixtest/floatFeeder", "n");
    ASSERT_TRUE(s.world.join("n.o1", "s.constant"));
    numbers->send(numbers->o1, 9.0f, 20);
    const cImg byInput = s.run(in, 20);
    ASSERT_TRUE(byInput.isValid());
    EXPECT_EQ(valueAt(byInput, 2), 255);
    EXPECT_EQ(valueAt(byInput, 1), 0);
    float shown = 0;
    ASSERT_TRUE(s.station->getParams().getValue(shown, QStringLiteral("constant")));
    EXPECT_EQ(shown, 9.0f);
    // Connected without a number this time: 0.0.
    numbers->o1.sendFinish(cBufferStamp(30, 0));
    // The finish for stamp 30 came without a number. Pixel 2 going dark shows that the 9 of the
    // previous round is not kept.
    const cImg byNothing = s.run(in, 30);
    ASSERT_TRUE(byNothing.isValid());
    EXPECT_EQ(valueAt(byNothing, 0), 255);
    EXPECT_EQ(valueAt(byNothing, 2), 0);
    EXPECT_EQ(s.recorder->items().last().stamp, 30);
}

TEST(CompareStations, ColourConstantsCompareTheFourthChannelWithAlpha)
{
    StationRun s("ipp/image/thresholdCompare/compareConstantRGB", "{compareMode = \"cmpEq\";}");
    // The pixels are (0, 0, 0, 255), (0, 0, 0, 7) and (1, 1, 1, 7). The default constant acts as
    // black with alpha 255, so only the first equals it in all four channels.
    cImg in = imageOf(cImgType::RGB32, 3, 1, [](unsigned x, unsigned, unsigned c) { return c < 3 ? (x == 2 ? 1 : 0) : (x == 0 ? 255 : 7); });
    in.setName(QStringLiteral("frame"));
    const cImg out = s.run(in);
    ASSERT_TRUE(out.isValid());
    EXPECT_EQ(valueAt(out, 0), 255); // black, alpha 255
    EXPECT_EQ(valueAt(out, 1), 0);   // black, alpha 7
    EXPECT_EQ(valueAt(out, 2), 0);
    EXPECT_EQ(out.getName(), QStringLiteral("frame"));
    cCompareConstantRGBFunctor f;
    f.constant = QColor(10, 20, 30);
    f.compareMode = QStringLiteral("cmpGreater");
    // Pixel 0 is (100, 20, 100) against (10, 20, 30): one channel that is merely equal is enough
    // to fail cmpGreater. Pixel 1 is greater in all three.
    const cImg rgb = f(imageOf(cImgType::RGB24, 2, 1, [](unsigned x, unsigned, unsigned c) { return x ? 100 : (c == 1 ? 20 : 100); }));
    EXPECT_EQ(valueAt(rgb, 0), 0); // green is not greater
    EXPECT_EQ(valueAt(rgb, 1), 255);
}

// ---- hysteresis ----

// A 5 x 5 image of `around` with `centre` at (2, 2) and one neighbour `next` above it.
cImg cross(double i_centre, double i_around, double i_next)
{
    return imageOf(cImgType::UInt8, 5, 5, [=](unsigned x, unsigned y, unsigned) {
        return x == 2 && y == 2 ? i_centre : (x == 2 && y == 1 ? i_next : i_around);
    });
}

TEST(HysteresisStation, BandMarginsAndNeighbours)
{
    StationRun s("img/threshold/hysteresisThreshold");
    const cImg all = s.run(ramp());
    ASSERT_TRUE(all.isValid());
    EXPECT_TRUE(samePixels(all, uniform(cImgType::UInt8, 255, 256, 1)));

    cHystThresholdFunctor band;
    band.lower = 100;
    band.upper = 200;
    const cImg plain = band(ramp());
    for (unsigned x = 0; x < 256; ++x)
        ASSERT_EQ(valueAt(plain, x), x >= 100 && x <= 200 ? 255 : 0) << x;

    cHystThresholdFunctor h = band;
    // This opens a margin on each side of the band, towards 80 below and 220 above, with these two
    // values already outside. A pixel in a margin is marked only if a neighbour supports it;
    // pixels in the band need none.
    h.hysteresis = 20;
    struct Row { const char* name; double centre, around, next, want; };
    // A neighbour supports the centre when it lies in a margin or on an edge of the band, as 85,
    // 215, 100 and 200 do; 50 and 250 are too far out and 150 is too deep inside. In the first two
    // rows all neighbours are in a margin, so only the centre's own value, 80 or 220, can keep the
    // mask at 0.
    const Row rows[] = {
        {"80 is beyond the margin", 80, 85, 85, 0},     {"220 is beyond the margin", 220, 215, 215, 0},
        {"100 is in the band", 100, 0, 0, 255},         {"200 is in the band", 200, 0, 0, 255},
        {"90 with one neighbour 85", 90, 50, 85, 255},  {"90 with all four 50", 90, 50, 50, 0},
        {"210 with one neighbour 215", 210, 250, 215, 255}, {"210 with all four 250", 210, 250, 250, 0},
        {"a neighbour at the lower edge counts", 90, 50, 100, 255}, {"a neighbour at the upper edge counts", 210, 250, 200, 255},
        {"a neighbour inside the band does not", 90, 50, 150, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(valueAt(h(cross(r.centre, r.around, r.next)), 2, 2), r.want);
    }
    EXPECT_EQ(messageOf([&] { h(uniform(cImgType::RGB24, 1)); }),
              "cHystThresholdFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    StationRun refused("img/threshold/hysteresisThreshold");
    EXPECT_FALSE(refused.run(uniform(cImgType::RGB24, 1)).isValid());
}

TEST(HysteresisStation, MarginPixelsOnTheBorderAskTheNeighboursTheyHave)
{
    // Mended: these pixels got no value at all (the new image is not cleared).
    cHystThresholdFunctor h;
    h.lower = 100;
    h.upper = 200;
    h.hysteresis = 20;
    struct Row { const char* name; unsigned w, hgt, x, y, nx, ny; double neighbour, want; };
    // A neighbour missing at the border must not hinder the others. At (4, 2) the support comes
    // from 215 at (4, 1), in the upper margin, while the pixel itself, 90, is in the lower one, so
    // either margin counts. In the 1 x 4 image (0, 3) has no neighbour but (0, 2).
    const Row rows[] = {
        {"corner, right neighbour in a margin", 5, 3, 0, 0, 1, 0, 85, 255},
        {"corner, below neighbour in a margin", 5, 3, 4, 2, 4, 1, 215, 255},
        {"corner, none", 5, 3, 0, 2, 1, 2, 50, 0},
        {"edge, the neighbour below", 5, 3, 2, 0, 2, 1, 85, 255},
        {"edge, none", 5, 3, 0, 1, 1, 1, 10, 0},
        {"a column image", 1, 4, 0, 3, 0, 2, 90, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The remaining pixels are 0, outside band and margins, so nothing but the chosen
        // neighbour can mark the pixel.
        const cImg in = imageOf(cImgType::UInt8, r.w, r.hgt, [&](unsigned x, unsigned y, unsigned) {
            return x == r.x && y == r.y ? 90.0 : (x == r.nx && y == r.ny ? r.neighbour : 0.0);
        });
        EXPECT_EQ(valueAt(h(in), r.x, r.y), r.want);
    }
    // A lone margin pixel has no neighbour: 0, whatever the pool held.
    for (int i = 0; i < 3; ++i) {
        // This image lives until the end of the round, so its buffer can be handed to a result
        // only from the second round on; hence the loop. With 255 in it, a leftover would look
        // like a marked pixel.
        cImg dirty(cImgType::UInt8, 1, 1, 1);
        dirty.getLine<unsigned char>(0)[0] = 255;
        EXPECT_EQ(valueAt(h(uniform(cImgType::UInt8, 90, 1, 1)), 0), 0);
    }
}

} // namespace
