// The converter (target type, ranges, measured input range) and the
// stretch over the type's range, as functors and as stations.
#include "pixcore/cImgConvertFunctor.h"
#include "pixcore/cStretchFunctor.h"

#include "intensityTest.h"

#include "basecore/cRange.h"
#include "basecore/cRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace intensitytest;

namespace {

// Checks the converter and the stretch first as plain functors and then as stations between a
// feeder and a recorder. The functor tests set public fields and compare pixels with values worked
// out by hand or, for 16-bit rows, with the same rule computed in double. The station tests reach
// the settings through references into the station's parameters, so an edit between two runs has
// to show in the next frame. With autoRange on, data also flows back: the measured range lands in
// inputRange, where both kinds of test read it.
const std::string kConvert = "cImgConvertFunctor::operator ()";
const std::string kStretch = "cStretchFunctor::operator ()";

cImgType::ImageTypes typeOf(const cImg& i_image) { return i_image.getImgType()->getTypeId(); }

TEST(ImgConvertFunctor, TheTargetTypeFollowsOutputTypeAndUnknownTextsAreUInt8)
{
    struct Row { const char* outputType; cImgType::ImageTypes want; };
    // "Sepia" names no type and comes right after UInt16, so a cached type that was not replaced
    // would show up as UInt16 instead of UInt8.
    const Row rows[] = {{"Float32", cImgType::Float32}, {"UInt16", cImgType::UInt16}, {"Sepia", cImgType::UInt8},
                        {"UInt8", cImgType::UInt8}, {"Float64", cImgType::Float64}};
    cImgConvertFunctor f;
    const cImg in = makeImage(cImgType::UInt8, 5, 3, [](int x, int y, int) { return 10 * x + y; });
    // One functor through every row: a changed key replaces the cached type.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.outputType);
        f.outputType = QString::fromLatin1(r.outputType);
        const cImg out = f(in);
        ASSERT_TRUE(out.isValid());
        EXPECT_EQ(typeOf(out), r.want);
        EXPECT_EQ(out.getWidth(), 5u);
        EXPECT_EQ(out.getHeight(), 3u);
    }
    // This text is set apart from other unknown ones: it is refused rather than turned into UInt8.
    f.outputType = QStringLiteral("Invalid");
    EXPECT_EQ(messageOf([&] { f(in); }), kConvert + ": No valid image target type has been set.");
    EXPECT_EQ(messageOf([&] { f(cImg()); }), kConvert + ": Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::UInt32, 2, 2, 0)); }),
              kConvert + ": Unsupported image format (UInt32) or channel count (1).");
}

TEST(ImgConvertFunctor, RangesAreReadAtEveryConversion)
{
    cImgConvertFunctor f;
    // The output range stays unset, which stands for the full range of the target, so 0 to 1000 is
    // spread over 0 to 255.
    f.inputRange = cRange<double>(0, 1000);
    const cImg in = makeImage(cImgType::UInt16, 3, 1, [](int x, int, int) { return 1000.0 * x; });
    const cImg first = f(in);
    EXPECT_EQ(at(first, 0, 0), 0);
    EXPECT_EQ(at(first, 1, 0), 255);
    EXPECT_EQ(at(first, 2, 0), 255) << "clamped to the input range";
    // A later edit reaches the next conversion through the kept map.
    f.inputRange = cRange<double>(0, 2000);
    f.outputRange = cRange<double>(0, 100);
    // 1000 is now half of 0 to 2000 and gives 50 of 100, and 2000 is the upper end itself instead
    // of a clamped value.
    const cImg second = f(in);
    EXPECT_EQ(at(second, 1, 0), 50);
    EXPECT_EQ(at(second, 2, 0), 100);
    // Measured: the image's own minimum and maximum, smaller first.
    f.autoRange = true;
    f.outputRange = cRange<double>();
    const cImg third = f(makeImage(cImgType::UInt16, 3, 1, [](int x, int, int) { return 900.0 - 300 * x; }));
    // The call overwrites the 0 to 2000 set earlier. The pixels fall as 900, 600, 300, so a range
    // taken in pixel order would come out reversed.
    EXPECT_EQ(f.inputRange.getMin(), 300);
    EXPECT_EQ(f.inputRange.getMax(), 900);
    EXPECT_EQ(at(third, 0, 0), 255);
    EXPECT_EQ(at(third, 2, 0), 0);
}

TEST(StretchFunctor, SpreadsMinimumToMaximumOverTheType)
{
    cStretchFunctor f;
    const cImg bytes = makeImage(cImgType::UInt8, 101, 1, [](int x, int, int) { return 50 + x; });
    const cImg out = f(bytes);
    // The values span 100, so a step is 2.55: pixel 1 gives 2 and pixel 99 gives 252. The last one
    // is named apart because 2.55 has no exact double and 100 * 2.55 would truncate to 254, while
    // the maximum has to reach 255.
    for (int x = 0; x <= 100; ++x)
        ASSERT_EQ(at(out, x, 0), x == 100 ? 255 : std::trunc(x * 2.55)) << x;
    const cImg words = makeImage(cImgType::UInt16, 3, 1, [](int x, int, int) { return 1000 + 1000 * x; });
    const cImg wout = f(words);
    EXPECT_EQ(at(wout, 0, 0), 0);
    // 2000 lies half way between 1000 and 3000, and 65535 / 2 = 32767.5 is truncated.
    EXPECT_EQ(at(wout, 1, 0), 32767);
    EXPECT_EQ(at(wout, 2, 0), 65535);
    EXPECT_EQ(typeOf(wout), cImgType::UInt16);
    struct Grey { cImgType::ImageTypes type; double value, want; };
    // In a flat image the minimum is also the maximum, and the rule for the maximum wins: each
    // pixel goes to the top, even when its value is 0.
    for (const Grey& g : {Grey{cImgType::UInt8, 77, 255}, Grey{cImgType::UInt16, 0, 65535}}) {
        const cImg one = f(flat(g.type, 4, 2, g.value));
        EXPECT_EQ(at(one, 3, 1), g.want);
    }
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::RGB24, 2, 2, 0)); }),
              kStretch + ": Unsupported image format (RGB24) or channel count (3).");
    EXPECT_EQ(messageOf([&] { f(cImg()); }), kStretch + ": Invalid image.");
}

// Sixteen-bit rows go sixteen pixels at a time, the rest one by one: every
// width up to 40 and a few past it reach the blocks and their seams, in
// whole images and in views of a wider one whose pixels around lie outside
// the view's range. Each row's range puts its minimum and maximum into the
// image; the result follows the rule in double, truncated, pixel by pixel.
TEST(StretchFunctor, SixteenBitRowsOfEveryWidthFollowTheRuleAtBothEnds)
{
    struct Range { const char* name; unsigned lo, hi; };
    const Range ranges[] = {
        {"every value", 0, 65535},       {"a 12-bit camera", 100, 4000}, {"two values", 1000, 1001},
        {"near the top", 65000, 65535}, {"an odd span", 3, 65534},      {"a span of seven", 40000, 40007},
        {"one value", 5000, 5000},
    };
    std::vector<int> widths;
    for (int w = 1; w <= 40; ++w)
        widths.push_back(w);
    for (int w : {47, 64, 65, 97})
        widths.push_back(w);
    // One functor serves every range and width, and each new range starts again at width 1, so
    // leftovers from a wider row would be noticed.
    cStretchFunctor f;
    unsigned seed = 7;
    // The fixed seed makes each run repeat the same values. The low eight bits are dropped because
    // they have short periods in a generator of this form.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (const Range& r : ranges)
        for (int width : widths)
            for (bool view : {false, true}) {
                SCOPED_TRACE(testing::Message() << r.name << ", width " << width << (view ? ", a view" : ""));
                // A view begins 3 columns and 1 row inside an image that is 7 columns wider, so
                // its rows start 6 bytes in and have 4 foreign pixels behind them.
                const int height = 3, left = view ? 3 : 0, top = view ? 1 : 0;
                // Three rows keep the first and last pixel apart even at width 1, so both ends of
                // the range fit into each image.
                const int last = width * height - 1;
                cImg whole = makeImage(cImgType::UInt16, width + (view ? 2 * left + 1 : 0), height + 2 * top, [&](int x, int y, int) {
                    const int i = (y - top) * width + (x - left);
                    if (x < left || x >= left + width || y < top || y >= top + height)
                        return double(x % 2 == 0 ? 0 : 65535); // outside the view
                    if (i == 0)
                        return double(r.lo);
                    if (i == last)
                        return double(r.hi);
                    const unsigned pick = next();
                    // The ends and their neighbours now and then.
                    const unsigned v = pick % 5 == 0 ? r.hi - (pick >> 4) % 2 : r.lo + pick % (r.hi - r.lo + 1);
                    // For the range of one value, r.hi - 1 would be 4999 and below r.lo; the
                    // maximum lifts it back to 5000.
                    return double(std::max(r.lo, v));
                });
                const cImg in = view ? cImg(whole, false, cRect<int>(left, top, width, height)) : whole;
                ASSERT_EQ(int(in.getWidth()), width);
                const cImg out = f(in);
                // With r.lo equal to r.hi this divides by zero, but the expectation below takes
                // the branch for v >= r.hi at every pixel and leaves the factor unused.
                const double factor = 65535.0 / (double(r.hi) - double(r.lo));
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const unsigned v = unsigned(at(in, x, y));
                        // In the span of seven the factor is about 9362.14, so 40003 gives
                        // 28086.43 and is cut to 28086. The maximum is set to 65535 directly, so a
                        // rounding of the factor cannot cost it the top value.
                        const double want = v >= r.hi ? 65535 : std::trunc(double(v - r.lo) * factor);
                        ASSERT_EQ(at(out, x, y), want) << "pixel " << x << ", " << y << " value " << v;
                    }
            }
}

// ---- stations ----

template <typename T>
T& parameter(cStation* i_station, const char* i_key)
{
    // The key has to exist and T has to be the parameter's stored type. The result refers to the
    // station's own value, so a write through it changes later conversions.
    return *i_station->getParams().getSubObject(QString::fromLatin1(i_key))->getValuePtr<T>();
}

TEST(ImgConvertStation, ConvertsWithTheInputsAttributesAndStampAndFollowsEdits)
{
    StationRig rig("img/converter");
    parameter<QString>(rig.station, "outputType") = QStringLiteral("Float32");
    cImg in = makeImage(cImgType::UInt8, 4, 2, [](int x, int, int) { return 40 * x; });
    in.setName(QStringLiteral("frame"));
    rig.images->send(rig.images->o1, in, 8);
    // The first frame has to be finished before the parameters are edited, or it could be
    // converted with the second frame's settings.
    rig.world.run();
    parameter<QString>(rig.station, "outputType") = QStringLiteral("UInt16");
    parameter<bool>(rig.station, "autoRange") = true;
    rig.images->send(rig.images->o1, in, 9);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 2) << rig.errors().toStdString();
    const cImg first = rig.out->items()[0].value;
    EXPECT_EQ(typeOf(first), cImgType::Float32);
    EXPECT_EQ(first.getName(), QStringLiteral("frame"));
    EXPECT_EQ(rig.out->items()[0].stamp, 8);
    EXPECT_EQ(at(first, 3, 1), 120) << "Float32 keeps the values of the input range";
    EXPECT_EQ(typeOf(rig.out->items()[1].value), cImgType::UInt16);
    EXPECT_EQ(rig.out->items()[1].stamp, 9);
    // The columns hold 0, 40, 80 and 120, and the range measured on the second frame is read back
    // from the station's own parameter.
    const cRange<double>& measured = parameter<cRange<double>>(rig.station, "inputRange");
    EXPECT_EQ(measured.getMin(), 0);
    EXPECT_EQ(measured.getMax(), 120);
}

TEST(StretchStation, SendsTheStretchedImageWithTheInputsStamp)
{
    StationRig rig("img/stretch");
    rig.images->send(rig.images->o1, makeImage(cImgType::UInt8, 3, 1, [](int x, int, int) { return 50 + 50 * x; }), 2);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 1) << rig.errors().toStdString();
    EXPECT_EQ(rig.out->items()[0].stamp, 2);
    const cImg out = rig.out->items()[0].value;
    EXPECT_EQ(at(out, 0, 0), 0);
    // 100 is 50 above the minimum, and 50 * 2.55 = 127.5 is truncated.
    EXPECT_EQ(at(out, 1, 0), 127);
    EXPECT_EQ(at(out, 2, 0), 255);
}

} // namespace
