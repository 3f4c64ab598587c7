// Histogram equalisation: the table from the cumulative histogram, the
// image of one grey value, the value channel of RGB24, and the station.
#include "pixcore/cEqualizeHistFunctor.h"

#include "intensityTest.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <map>

using namespace intensitytest;

namespace {

// Checks histogram equalisation on images small enough for the table to be worked out by hand, and
// then through the station. The functor counts the grey values of an image, turns the running sum
// into a table and maps the pixels through it. RGB24 takes a detour over HSV in which the third
// channel alone is equalised; the colour test rebuilds that path from the kit's conversions and
// the functor's own UInt8 result.
const std::string kWhere = "cipp::cEqualizeHistFunctor::operator ()";

TEST(EqualizeHistFunctor, SpreadsTheCumulativeHistogramOverTheRange)
{
    // Half 10 and half 20 become 0 and the top; a ramp with a gap keeps its
    // order and reaches the top; one grey value stays.
    struct Row { const char* name; cImgType::ImageTypes type; Rule in; std::map<double, double> want; };
    // The count of the lowest value is taken off both parts of the fraction: of 32 pixels 8 hold a
    // 5, so 6 gets (16 - 8) / (32 - 8) * 255 = 85. For the halves this gives 0 / 16 and 16 / 16.
    // One grey value would leave 0 / 0, which is why it has a rule of its own.
    const Row rows[] = {
        {"UInt8 halves", cImgType::UInt8, [](int x, int, int) { return x < 4 ? 10 : 20; }, {{10, 0}, {20, 255}}},
        {"UInt16 halves", cImgType::UInt16, [](int x, int, int) { return x < 4 ? 1000 : 3000; }, {{1000, 0}, {3000, 65535}}},
        // Values 5 (8 pixels), 6 (8), 9 (16): 0, round(8 / 24 * 255), 255.
        {"UInt8 three values", cImgType::UInt8, [](int, int y, int) { return y == 0 ? 5 : y == 1 ? 6 : 9; },
         {{5, 0}, {6, 85}, {9, 255}}},
        {"UInt8 one grey value", cImgType::UInt8, [](int, int, int) { return 77; }, {{77, 77}}},
        {"UInt16 one grey value", cImgType::UInt16, [](int, int, int) { return 40000; }, {{40000, 40000}}},
    };
    // The same functor meets both types in turn, so counts left over from one row would spoil the
    // next.
    cipp::cEqualizeHistFunctor f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg in = makeImage(r.type, 8, 4, r.in);
        const cImg out = f(in);
        ASSERT_EQ(out.getImgType()->getTypeId(), r.type);
        // The expected value is looked up by the input's value; at() throws if a rule yields a
        // grey value its row does not list.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(at(out, x, y), r.want.at(at(in, x, y))) << x << ", " << y;
    }
}

TEST(EqualizeHistFunctor, EqualHistogramsGiveEqualTablesWhateverThePixelOrder)
{
    const cImg a = makeImage(cImgType::UInt8, 16, 8, [](int x, int y, int) { return (x * 7 + y * 3) % 50 + 20; });
    // This is the first image after half a turn: every count stays the same while the pixels
    // change places.
    const cImg b = makeImage(cImgType::UInt8, 16, 8, [&a](int x, int y, int) { return at(a, 15 - x, 7 - y); });
    cipp::cEqualizeHistFunctor f;
    const cImg ea = f(a), eb = f(b);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(at(ea, x, y), at(eb, 15 - x, 7 - y)) << x << ", " << y;
}

TEST(EqualizeHistFunctor, RgbIsEqualisedInTheValueChannelOfHsvOnly)
{
    // The largest value is 40 + 100 + 40 + 60 = 240, so nothing leaves eight bits, and the
    // channels differ by 30, which gives each pixel a hue and a saturation to keep.
    const cImg in = makeImage(cImgType::RGB24, 6, 5, [](int x, int y, int c) { return 40 + 20 * x + 10 * y + 30 * c; });
    cipp::cEqualizeHistFunctor f;
    const cImg out = f(in);
    ASSERT_EQ(out.getImgType()->getTypeId(), cImgType::RGB24);
    // Hue and saturation as the HSV conversion made them, value equalised.
    const IppiSize roi{6, 5};
    cImg hsv(cImgType::RGB24, 6, 5, 1);
    ippiRGBToHSV_8u_C3R(in.getConstPixel<Ipp8u>(0, 0), int(in.getYPitch()), hsv.getPixel<Ipp8u>(0, 0), int(hsv.getYPitch()), roi);
    const cImg value = makeImage(cImgType::UInt8, 6, 5, [&hsv](int x, int y, int) { return at(hsv, x, y, 2); });
    const cImg equalised = f(value);
    // The channels are interleaved, so 3 * x + 2 is the value of pixel x; hue and saturation
    // before it stay untouched.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            hsv.getLine<Ipp8u>(unsigned(y))[3 * x + 2] = Ipp8u(at(equalised, x, y));
    cImg want(cImgType::RGB24, 6, 5, 1);
    ippiHSVToRGB_8u_C3R(hsv.getConstPixel<Ipp8u>(0, 0), int(hsv.getYPitch()), want.getPixel<Ipp8u>(0, 0), int(want.getYPitch()), roi);
    EXPECT_TRUE(equalPixels(out, want));
    // Greys have no hue or saturation: they come out as the grey image would.
    const cImg greys = makeImage(cImgType::RGB24, 6, 5, [](int x, int, int) { return x < 3 ? 10 : 20; });
    // Columns 0 to 2 hold 10 and columns 3 to 5 hold 20, so the halves end at 0 and 255 as in the
    // UInt8 table.
    const cImg eg = f(greys);
    EXPECT_EQ(at(eg, 0, 0, 0), 0);
    EXPECT_EQ(at(eg, 5, 4, 1), 255);
    EXPECT_EQ(at(eg, 5, 4, 2), 255);
}

TEST(EqualizeHistFunctor, RefusesOtherKindsAndKeepsItsScratchInCopies)
{
    cipp::cEqualizeHistFunctor f;
    EXPECT_EQ(messageOf([&] { f(cImg()); }), kWhere + ": Invalid image.");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::RGB32, 2, 2, 0)); }),
              kWhere + ": Unsupported image format (RGB32) or channel count (4).");
    EXPECT_EQ(messageOf([&] { f(flat(cImgType::Float32, 2, 2, 0)); }),
              kWhere + ": Unsupported image format (Float32) or channel count (1).");
    const cImg in = makeImage(cImgType::UInt16, 8, 4, [](int x, int y, int) { return 100 * x + y; });
    // Running the functor first means that the copy and the assignment below start from one
    // already used, not from a fresh one.
    const cImg first = f(in);
    cipp::cEqualizeHistFunctor copy(f);
    cipp::cEqualizeHistFunctor assigned;
    assigned = f;
    EXPECT_TRUE(equalPixels(copy(in), first));
    EXPECT_TRUE(equalPixels(assigned(in), first));
    EXPECT_EQ(copy.getSupportedInputs(), f.getSupportedInputs());
}

TEST(EqualizeHistStation, SendsTheEqualisedImageWithTheInputsAttributesAndStamp)
{
    StationRig rig("ipp/image/histograms/equalizeHist");
    cImg in = makeImage(cImgType::UInt8, 8, 4, [](int x, int, int) { return x < 4 ? 10 : 20; });
    in.setName(QStringLiteral("frame"));
    rig.images->send(rig.images->o1, in, 6);
    rig.world.run();
    ASSERT_EQ(rig.out->items().size(), 1) << rig.errors().toStdString();
    EXPECT_EQ(rig.out->items()[0].stamp, 6);
    EXPECT_EQ(rig.out->items()[0].value.getName(), QStringLiteral("frame"));
    // Column 7 belongs to the half with value 20, which goes to the top.
    EXPECT_EQ(at(rig.out->items()[0].value, 7, 3), 255);
}

} // namespace
