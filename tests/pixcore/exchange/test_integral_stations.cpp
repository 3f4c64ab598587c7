// Integral images and the rectangle deviation: the functors' results and
// refusals, and what the stations send, with which stamp, and what they
// report.

#include "pixcore/cIntegralFunctor.h"
#include "pixcore/cRectStdDevFunctor.h"
#include "pixcore/cSqrIntegralFunctor.h"

#include "exchangeTest.h"

#include "basecore/cDataValObj.h"

#include <ipp/ippcore.h>

#include <cmath>
#include <limits>

using namespace exchangetest;

namespace {

// Checks images of running sums, first by calling the functors directly and then through stations
// in a running graph. An integral is one column and one row larger than its source, so its pixel
// (w, h) holds the sum over the whole w x h image. The rectangle tests take a pair of integrals
// from integralsOf and hand both to the deviation functor, which refuses a pair of unequal sizes.
// Station tests wire a station, send an image with a stamp, run the world, and only then read the
// recorded items and the errors.
cImg ones(int w, int h) { return flat(cImgType::UInt8, w, h, 1); }

TEST(IntegralFunctor, EachSourceAndModeGivesItsTypeAndSums)
{
    // Twelve pixels of 1e9 add up to 12e9, far above the largest 32-bit integer, so the same image
    // serves the saturating row and the Float32 row that can hold the sum.
    const cImg bigInts = flat(cImgType::SInt32, 4, 3, 1e9);
    const struct
    {
        const char* name;
        cImg input;
        float offset;
        bool floatMode;
        cImgType::ImageTypes type;
        double corner, last; // pixel (0, 0) and (4, 3)
    } rows[] = {
        {"UInt8 of ones", ones(4, 3), 0.0f, false, cImgType::SInt32, 0, 12},
        {"offset truncated toward zero", ones(4, 3), 2.9f, false, cImgType::SInt32, 2, 14},
        {"negative offset truncated toward zero", ones(4, 3), -2.9f, false, cImgType::SInt32, -2, 10},
        {"float mode keeps the offset", ones(4, 3), 2.9f, true, cImgType::Float32, 2.9f, 12 + 2.9f},
        {"Float32 ignores mode and offset", flat(cImgType::Float32, 4, 3, 0.5), 2.9f, false, cImgType::Float32, 0, 6},
        // Summed as 32-bit values, not as the bytes of each row.
        {"SInt32 summed as itself", flat(cImgType::SInt32, 4, 3, -70000), 1.0f, false, cImgType::SInt32, 1, -840000 + 1},
        {"SInt32 saturates", bigInts, 0.0f, false, cImgType::SInt32, 0, double(std::numeric_limits<int>::max())},
        {"SInt32 as Float32", bigInts, 0.5f, true, cImgType::Float32, 0.5, 12e9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new functor per row keeps the offset and mode of one row out of the next.
        cIntegralFunctor f;
        f.offset = row.offset;
        f.floatMode = row.floatMode;
        const cImg out = f(row.input);
        ASSERT_EQ(out.getImgType()->getTypeId(), row.type);
        ASSERT_EQ(out.getWidth(), 5u);
        ASSERT_EQ(out.getHeight(), 4u);
        // Nothing lies above the first row or left of the first column, so both hold just the
        // offset: 2 for an offset of 2.9 in integer mode, 2.9 itself in float mode.
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(at(out, i, 0), row.corner) << "first row " << i;
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(at(out, 0, j), row.corner) << "first column " << j;
        // Twelve ones and a truncated offset of 2 give 14. In the last table row the offset of 0.5
        // vanishes, because Float32 values near 12e9 lie 1024 apart, so 12e9 is expected without
        // it.
        EXPECT_FLOAT_EQ(at(out, 4, 3), row.last);
    }
    // A mixed SInt32 image: every pixel the sum above and to its left.
    const cImg mixed = makeImage(cImgType::SInt32, 5, 4, [](int x, int y, int) { return (x - 2) * 1000003 + y * 77; });
    // The sums reach about -12 million at most in size, well inside 32 bits, so no saturation
    // disturbs the exact comparison below.
    const cImg out = cIntegralFunctor()(mixed);
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 5; ++x) {
            // Both bounds are exclusive: (0, y) and (x, 0) sum nothing, and (1, 1) covers only
            // pixel (0, 0), which is -2 * 1000003 = -2000006.
            double sum = 0;
            for (int j = 0; j < y; ++j)
                for (int i = 0; i < x; ++i)
                    sum += at(mixed, i, j);
            EXPECT_EQ(at(out, x, y), sum) << x << "," << y;
        }
}

TEST(IntegralFunctor, RefusalsNameTheOperationAndTheKind)
{
    EXPECT_EQ(messageOf([] { cIntegralFunctor()(cImg()); }), "cIntegralFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([] { cIntegralFunctor()(flat(cImgType::UInt16, 3, 3, 1)); }),
              "cIntegralFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    // The outputs are needed only to make the call; the refusal concerns the SInt16 input.
    cImg a, b;
    EXPECT_EQ(messageOf([&] { cSqrIntegralFunctor()(flat(cImgType::SInt16, 3, 3, 1), a, b); }),
              "cSqrIntegralFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");
}

TEST(SqrIntegralFunctor, BothIntegralsCarryTheirOffsets)
{
    // The pixels add up to 42 and their squares to 14 + 54 + 126 = 194, so the last pixels must be
    // 43 or 43.5 for the sums and 194.25 for the squares.
    const cImg input = makeImage(cImgType::UInt8, 4, 3, [](int x, int y, int) { return x + 2 * y; });
    for (bool floatMode : {false, true}) {
        SCOPED_TRACE(floatMode ? "float mode" : "integer mode");
        cSqrIntegralFunctor f;
        // An offset of 1.5 tells the modes apart, as integer mode cuts it to 1. The offset of the
        // squares keeps its fraction in both modes because that image is Float64 either way. These
        // fractions are exact in binary, which allows EXPECT_EQ.
        f.offset = 1.5f;
        f.offsetSqr = 0.25;
        f.floatMode = floatMode;
        cImg sum, sqr;
        f(input, sum, sqr);
        EXPECT_EQ(sum.getImgType()->getTypeId(), floatMode ? cImgType::Float32 : cImgType::SInt32);
        EXPECT_EQ(sqr.getImgType()->getTypeId(), cImgType::Float64);
        double s = 0, q = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                s += at(input, x, y);
                q += at(input, x, y) * at(input, x, y);
            }
        EXPECT_EQ(at(sum, 4, 3), s + (floatMode ? 1.5 : 1.0));
        EXPECT_EQ(at(sqr, 4, 3), q + 0.25);
        EXPECT_EQ(at(sqr, 0, 2), 0.25);
    }
}

// The integrals of a 10 x 10 (or 9 x 9) source.
void integralsOf(const cImg& i_source, cImg& o_sum, cImg& o_sqr)
{
    // The defaults matter to the callers: they use the sums as an SInt32 integral and the squares
    // as the Float64 one. A 10 x 10 source gives two 11 x 11 images.
    cSqrIntegralFunctor()(i_source, o_sum, o_sqr);
}

TEST(RectStdDevFunctor, TheDeviationUnderTheRectangleFromEveryIntegralType)
{
    const cImg source = noise(cImgType::UInt8, 12, 11);
    cImg sum, sqr;
    integralsOf(source, sum, sqr);
    // Float mode gives the same sums as Float32, so one set of squares can be paired with every
    // integral type in the table.
    cIntegralFunctor floats;
    floats.floatMode = true;
    // A Float64 integral has no primitive of its own: the same deviation.
    cImg sum64(cImgType::Float64, sum.getWidth(), sum.getHeight(), 1);
    for (unsigned y = 0; y < sum.getHeight(); ++y)
        for (unsigned x = 0; x < sum.getWidth(); ++x)
            sum64.getLine<double>(y)[x] = at(sum, int(x), int(y));
    const struct
    {
        const char* name;
        cImg integral;
    } rows[] = {{"SInt32", sum}, {"Float32", floats(source)}, {"Float64", sum64}};
    cRectStdDevFunctor f;
    // The rectangle starts at column 1 and row 2 and is 4 wide and 3 high; its position shifts the
    // window for every result pixel.
    f.rect = cRect<int>(1, 2, 4, 3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const cImg out = f(row.integral, sqr);
        ASSERT_EQ(out.getImgType()->getTypeId(), cImgType::Float32);
        // The 12 x 11 source has 13 x 12 integrals, which leaves 8 x 7 positions. The last one,
        // (7, 6), covers source columns 8 to 11 and rows 8 to 10, ending exactly at the image's
        // edge.
        ASSERT_EQ(out.getWidth(), 13u - 1 - 4);
        ASSERT_EQ(out.getHeight(), 12u - 2 - 3);
        for (int y = 0; y < int(out.getHeight()); ++y)
            for (int x = 0; x < int(out.getWidth()); ++x) {
                double s = 0, q = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 4; ++i) {
                        const double v = at(source, x + 1 + i, y + 2 + j);
                        s += v;
                        q += v * v;
                    }
                // Mean of squares minus squared mean over the 4 * 3 = 12 pixels. Rounding can push
                // a variance near zero slightly below it, and the max keeps the square root from
                // giving NaN.
                EXPECT_NEAR(at(out, x, y), std::sqrt(std::max(0.0, q / 12 - (s / 12) * (s / 12))), 1e-3) << x << "," << y;
            }
    }
}

TEST(RectStdDevFunctor, RectanglesThatDoNotFitAndWrongImagesAreRefused)
{
    cImg sum10, sqr10, sum9, sqr9;
    integralsOf(noise(cImgType::UInt8, 10, 10), sum10, sqr10);
    integralsOf(noise(cImgType::UInt8, 9, 9), sum9, sqr9);
    const std::string where = "cRectStdDevFunctor::operator (): ";
    // Every row with a bad rectangle expects this status, whether it is too large, starts at a
    // negative position or is empty. Asking IPP for the text keeps its wording out of the test.
    const std::string stepText = where + ippGetStatusString(IppStatus(-14));
    // The default rectangle leaves one position in an 11 x 11 integral. In the first row below, 10
    // x 10 integrals and a rectangle 10 wide leave 10 - 0 - 10 = 0, which is refused.
    const cImg out = cRectStdDevFunctor()(sum10, sqr10);
    EXPECT_EQ(out.getWidth(), 1u);
    EXPECT_EQ(out.getHeight(), 1u);
    const struct
    {
        const char* name;
        cRect<int> rect;
        cImg sum, sqr;
        std::string message;
    } rows[] = {
        {"integrals of 9 x 9", cRect<int>(0, 0, 10, 10), sum9, sqr9, stepText},
        {"negative left", cRect<int>(-1, 0, 3, 3), sum10, sqr10, stepText},
        {"negative top", cRect<int>(0, -2, 3, 3), sum10, sqr10, stepText},
        {"empty", cRect<int>(), sum10, sqr10, stepText},
        {"zero height", cRect<int>(0, 0, 3, 0), sum10, sqr10, stepText},
        {"SInt32 squares", cRect<int>(0, 0, 3, 3), sum10, sum10,
         where + "Unsupported image format (SInt32) or channel count (1)."},
        {"invalid squares", cRect<int>(0, 0, 3, 3), sum10, cImg(), where + "Invalid image."},
        {"invalid integral", cRect<int>(0, 0, 3, 3), cImg(), sqr10, where + "Invalid image."},
        {"sizes differ", cRect<int>(0, 0, 3, 3), sum10, sqr9, where + "Image sizes must be equal."},
    };
    // Where the images are wrong, the 3 x 3 rectangle at the origin would fit, so only the images
    // can cause the refusal. For differing sizes that is 11 x 11 sums against 10 x 10 squares.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cRectStdDevFunctor f;
        f.rect = row.rect;
        EXPECT_EQ(messageOf([&] { f(row.sum, row.sqr); }), row.message);
    }
}

class IntegralStation : public StationTest
{
};

TEST_F(IntegralStation, SendsTheIntegralWithTheInputsStampAndAttributesAndIgnoresAnInvalidBuffer)
{
    auto out = station("ipp/image/statistics/integral").first();
    cImg image = ones(4, 3);
    image.setName(QStringLiteral("frame"));
    // The invalid image goes first, so a single item with stamp 4 and no error shows that it was
    // dropped silently and did not hold up the next one.
    send(cImg(), 3);
    send(image, 4);
    world.run();
    // ASSERT rather than EXPECT, since first() on an empty list is not allowed.
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 4);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    EXPECT_EQ(at(out->items().first().value, 4, 3), 12);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(IntegralStation, SqrIntegralSendsBothImagesWithOneStampEvenToOneReceiver)
{
    // The receivers come back in the order of the output names, so index 0 holds the sums and
    // index 1 the squares.
    const auto both = station("ipp/image/statistics/sqrIntegral", {"img"}, {"integral", "sqrIntegral"});
    send(ones(4, 3), 9);
    world.run();
    ASSERT_EQ(both[0]->items().size(), 1);
    ASSERT_EQ(both[1]->items().size(), 1);
    const cImg sum = both[0]->items().first().value, sqr = both[1]->items().first().value;
    EXPECT_EQ(both[0]->items().first().stamp, 9);
    EXPECT_EQ(both[1]->items().first().stamp, 9);
    EXPECT_EQ(sum.getImgType()->getTypeId(), cImgType::SInt32);
    EXPECT_EQ(sqr.getImgType()->getTypeId(), cImgType::Float64);
    EXPECT_EQ(sum.getSize(), QSize(5, 4));
    EXPECT_EQ(sqr.getSize(), QSize(5, 4));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

class SqrIntegralAlone : public StationTest
{
};

TEST_F(SqrIntegralAlone, OnlyTheSquaresConnectedStillComputesAndSendsThem)
{
    // Naming only the squares leaves the integral output without a receiver, and the list then has
    // a single entry.
    const auto squares = station("ipp/image/statistics/sqrIntegral", {"img"}, {"sqrIntegral"});
    send(ones(4, 3), 2);
    world.run();
    ASSERT_EQ(squares[0]->items().size(), 1);
    EXPECT_EQ(at(squares[0]->items().first().value, 4, 3), 12);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(IntegralStation, RectStdDevSendsTheDeviationOrReportsARectangleThatDoesNotFit)
{
    auto out = station("ipp/image/statistics/rectStdDev", {"integral", "sqrIntegral"}).first();
    cImg sum, sqr;
    integralsOf(noise(cImgType::UInt8, 10, 10), sum, sqr);
    // Both integrals go out under one stamp, which the single result must carry. The rectangle
    // parameter is left at its default, which has just one position for a 10 x 10 source.
    send(sum, sqr, 5);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 5);
    EXPECT_EQ(out->items().first().value.getSize(), QSize(1, 1));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();

    // With a 9 x 9 source the same default rectangle is one column and one row too large.
    integralsOf(noise(cImgType::UInt8, 9, 9), sum, sqr);
    send(sum, sqr, 6);
    world.run();
    // The one item is still the result of the first run; the refused pair adds none.
    EXPECT_EQ(out->items().size(), 1);
    EXPECT_TRUE(errors().contains(QStringLiteral("cRectStdDevFunctor::operator (): ") + QLatin1String(ippGetStatusString(IppStatus(-14)))))
        << errors().toStdString();
}

} // namespace
