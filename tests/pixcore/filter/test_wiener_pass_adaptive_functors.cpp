// The Wiener, low-pass, high-pass and adaptive threshold functors: types
// kept, margins, channels, mask keys, and the two-valued results.

#include "pixcore/cHipassFunctor.h"
#include "pixcore/cLowpassFunctor.h"
#include "pixcore/cThresholdAdaptiveBoxFunctor.h"
#include "pixcore/cThresholdAdaptiveGaussFunctor.h"
#include "pixcore/cWienerFunctor.h"
#include "pixcore/cWienerRGBFunctor.h"

#include "filterImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace filtertest;

namespace {

// Checks the Wiener, low-pass, high-pass and adaptive threshold functors against hand-worked
// pixels and, for Wiener, against a reference computed in double. The pattern here is repeatable
// and runs from 100 to 160 in steps of 6, which fits each pixel type it is used with. Flat images
// reveal the border handling: zeros outside lower the mean at the edges, repeated pixels do not.
// Refusals come in two forms, an invalid image returned or an exception that names the functor.
double noisy(int x, int y, int c) { return 100 + ((x * 7 + y * 13 + c * 5) % 11) * 6; }

TEST(WienerFilter, KeepsTypeAndSizeAndFiltersEveryPixel)
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::SInt16, cImgType::Float32}) {
        SCOPED_TRACE(type);
        const cImg image = makeImage(type, 7, 5, noisy);
        const cImg result = cWienerFunctor()(image);
        ASSERT_EQ(result.getImgType()->getTypeId(), type);
        ASSERT_EQ(result.getWidth(), 7u);
        ASSERT_EQ(result.getHeight(), 5u);
        // A flat image stays flat at the edges too: the margin repeats the edge.
        const cImg same = cWienerFunctor()(flat(type, 7, 5, 42));
        // In a flat neighbourhood the variance is 0 and the filter returns the mean. Zeros in the
        // margin would lower that mean and add variance along the edges.
        EXPECT_TRUE(equalPixels(same, flat(type, 7, 5, 42)));
    }
}

TEST(WienerFilter, EdgePixelsAreFilteredFromReplicatedEdgePixels)
{
    // The reference: mean and variance of every 3 x 3 neighbourhood with the
    // edge repeated outside, the noise power the mean variance.
    const int w = 5, h = 4;
    const cImg image = makeImage(cImgType::Float32, w, h, noisy);
    std::vector<double> means, variances;
    double varianceSum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0, squares = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    // Clamping the coordinates repeats the edge: x = 0 with i = -1 reads column 0,
                    // and x = 4 with i = 1 reads column 4.
                    const double v = at(image, std::min(std::max(x + i, 0), w - 1), std::min(std::max(y + j, 0), h - 1));
                    sum += v;
                    squares += v * v;
                }
            means.push_back(sum / 9);
            // The mean of the squares less the square of the mean, since (sum / 9) squared is sum
            // * sum / 81. The maximum removes a tiny negative result from rounding.
            variances.push_back(std::max(squares / 9 - sum * sum / 81, 0.0));
            varianceSum += variances.back();
        }
    cWienerFunctor wiener;
    wiener.noise = 0.8f;
    // The functor's noise level is a factor on the average variance of the 20 pixels, not an
    // absolute power.
    const double nu2 = 0.8 * varianceSum / (w * h);
    const cImg result = wiener(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double m = means[std::size_t(y * w + x)], s2 = variances[std::size_t(y * w + x)];
            // The gain scales the pixel's distance from the local mean. With s2 = 400 and nu2 =
            // 300 it is 0.25, so a pixel 10 above the mean ends 2.5 above it. Where s2 does not
            // exceed nu2 the gain is 0 and the mean remains. The test for 0 avoids dividing by it.
            const double expected = s2 == 0 ? m : m + std::max(s2 - nu2, 0.0) / s2 * (at(image, x, y) - m);
            // The tolerance covers single precision in the functor against double here.
            EXPECT_NEAR(at(result, x, y), expected, 1e-3) << x << "," << y;
        }
}

TEST(WienerFilter, AnEmptyMaskGivesNothingAndAFarAnchorTheKitsText)
{
    cWienerFunctor wiener;
    wiener.maskSize = c2DPoint<int>(0, 0);
    // An empty mask is not an exception: the caller has to look at isValid().
    EXPECT_FALSE(wiener(flat(cImgType::UInt8, 5, 5, 1)).isValid());
    wiener.maskSize = c2DPoint<int>(3, 3);
    // A 3 x 3 mask has anchor positions 0 to 2, so (5, 5) lies outside it.
    wiener.anchor = c2DPoint<int>(5, 5);
    EXPECT_EQ(messageOf([&] { wiener(flat(cImgType::UInt8, 5, 5, 1)); }),
              "cWienerFunctor::operator (): ippStsAnchorErr: Anchor point is outside the mask");
    // The anchor goes back inside the mask, so that the noise level is the only setting out of
    // range.
    wiener.anchor = c2DPoint<int>(1, 1);
    // A level of 1.0 is accepted in the colour test below; 2.0 is beyond the range.
    wiener.noise = 2.0f;
    EXPECT_EQ(messageOf([&] { wiener(flat(cImgType::UInt8, 5, 5, 1)); }),
              "cWienerFunctor::operator (): ippStsNoiseRangeErr: Noise value for the Wiener filter is out of range");
}

TEST(WienerFilter, EachColourHasItsOwnLevelAndTheFourthChannelNone)
{
    const cImg image = makeImage(cImgType::RGB32, 8, 6, noisy);
    cWienerRGBFunctor wiener;
    const cImg before = wiener(image);
    // Only channel 1 may react to this; the comparisons below hold channels 0 and 2 to their
    // earlier values.
    wiener.noiseGreen = 1.0f;
    const cImg after = wiener(image);
    bool greenChanged = false;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(at(before, x, y, 0), at(after, x, y, 0));
            EXPECT_EQ(at(before, x, y, 2), at(after, x, y, 2));
            // With no noise power the gain is s2 / s2 = 1, so each pixel gets back its full
            // distance from the mean, which is its old value.
            EXPECT_EQ(at(before, x, y, 3), at(image, x, y, 3)) << "level 0 keeps the channel";
            // One changed pixel is enough, since a pixel close to its local mean may round to the
            // same value at both levels.
            greenChanged = greenChanged || at(before, x, y, 1) != at(after, x, y, 1);
        }
    EXPECT_TRUE(greenChanged);
    EXPECT_EQ(messageOf([&] { wiener(flat(cImgType::UInt8, 2, 2, 0)); }),
              "cWienerRGBFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
}

TEST(PassFilters, MaskKeysBordersAndTypes)
{
    const cImg uniform = flat(cImgType::UInt8, 6, 6, 90);
    cLowpassFunctor low;
    const cImg dark = low(uniform);
    EXPECT_EQ(at(dark, 3, 3), 90);
    // At x = 0 one of the three mask columns lies on zeros: 6 of 9 taps give 60. At x = 1 the mask
    // fits inside again, so 90 returns.
    EXPECT_EQ(at(dark, 0, 3), 60);
    EXPECT_EQ(at(dark, 1, 3), 90);
    low.maskSize = QStringLiteral("MaskSize5x5");
    EXPECT_EQ(at(low(uniform), 1, 3), 72); // 20 of 25
    // The key is read anew on each call: the empty text brings back the 3 x 3 result although 5 x
    // 5 was set before.
    low.maskSize = QString();
    EXPECT_TRUE(equalPixels(low(uniform), dark));
    low.borderType = QStringLiteral("BorderRepl");
    EXPECT_TRUE(equalPixels(low(uniform), uniform));
    EXPECT_EQ(messageOf([&] { low(flat(cImgType::SInt16, 3, 3, 1)); }),
              "cLowpassFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");

    cHipassFunctor high;
    // SInt16 is filtered here, although the low-pass functor refuses it.
    const cImg sharp = high(flat(cImgType::SInt16, 6, 6, 10));
    // The centre weighs 8 and each of the eight neighbours -1, so a flat area gives 0.
    EXPECT_EQ(at(sharp, 3, 3), 0);
    EXPECT_EQ(at(sharp, 0, 3), 30);  // 8 x 10 less five neighbours
    high.maskSize = QStringLiteral("MaskSize5x5");
    EXPECT_EQ(at(high(flat(cImgType::Float32, 6, 6, 1)), 0, 0), 16.0f); // 24 less the other 8 inside
}

TEST(PassFilters, HighPassOfRgb32IsOpaque)
{
    // The fourth channel is a flat 7. The expected 255 shows that it is neither copied nor
    // filtered, as filtering a flat channel would give 0 inside.
    const cImg image = makeImage(cImgType::RGB32, 5, 4, [](int x, int, int c) { return c == 3 ? 7 : x * 20; });
    const cImg result = cHipassFunctor()(image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(result, x, y, 3), 255);
}

TEST(AdaptiveThresholds, BrightPixelsOverTheirNeighbourhood)
{
    cThresholdAdaptiveBoxFunctor box;
    box.maskSize = QSize(3, 3);
    const cImg spot = makeImage(cImgType::UInt8, 7, 7, [](int x, int y, int) { return x == 3 && y == 3 ? 200 : 20; });
    const cImg marked = box(spot);
    // Around the bright pixel the mean is (200 + 8 x 20) / 9 = 40, so 200 is marked and its
    // neighbours of 20 are not. Elsewhere pixel and mean are equal, which does not count as above.
    // The corners stay 0 only because the default border repeats the edge: zeros outside would
    // pull the mean below 20.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(at(marked, x, y), x == 3 && y == 3 ? 255 : 0) << x << "," << y;
    // Both output values are free, so swapping them inverts the result.
    box.valGT = 0;
    box.valLE = 255;
    EXPECT_EQ(at(box(spot), 3, 3), 0);
    EXPECT_EQ(at(box(spot), 0, 0), 255);
}

TEST(AdaptiveThresholds, DeltaBordersAndTypes)
{
    const cImg level = flat(cImgType::UInt8, 6, 5, 80);
    struct Row
    {
        const char* name;
        float delta;
        const char* border;
        double inside, corner;
    };
    // The threshold is the mean less delta. For the flat 80, delta -10 gives 90 and nothing
    // passes, while delta 10 gives 70 and every pixel does. With delta 0 the inside equals its
    // mean and fails, but the corner's box mean is 80 x 4 / 9 = 35.6, so the corner passes.
    const Row rows[] = {
        {"threshold above the mean", -10, "BorderRepl", 0, 0},
        {"threshold below the mean", 10, "BorderRepl", 255, 255},
        {"zeros outside lower the edge's mean", 0, "BorderConst", 0, 255},
        {"an unknown key is the constant border", 0, "BorderMirror", 0, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cThresholdAdaptiveBoxFunctor box;
        box.maskSize = QSize(3, 3);
        box.delta = r.delta;
        // An unknown key is not the same as leaving the border unset: it selects the constant
        // border, while the default repeats the edge.
        box.border = QLatin1String(r.border);
        const cImg result = box(level);
        EXPECT_EQ(at(result, 2, 2), r.inside);
        EXPECT_EQ(at(result, 0, 0), r.corner);
        // The Gaussian weights differ from the box's, but the same expectations hold: inside, a
        // weighted mean of equal pixels is still 80, and zeros outside still lower it at the
        // corner.
        cThresholdAdaptiveGaussFunctor gauss;
        gauss.maskSize = QSize(3, 3);
        gauss.delta = r.delta;
        gauss.border = QLatin1String(r.border);
        const cImg weighted = gauss(level);
        EXPECT_EQ(at(weighted, 2, 2), r.inside);
        EXPECT_EQ(at(weighted, 0, 0), r.corner);
    }
    EXPECT_EQ(messageOf([] { cThresholdAdaptiveBoxFunctor()(flat(cImgType::UInt16, 3, 3, 1)); }),
              "cThresholdAdaptiveBoxFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    EXPECT_EQ(messageOf([] { cThresholdAdaptiveGaussFunctor()(flat(cImgType::UInt16, 3, 3, 1)); }),
              "cThresholdAdaptiveGaussFunctor::operator (): Unsupported image format (UInt16) or channel count (1).");
    cThresholdAdaptiveBoxFunctor empty;
    // One zero dimension is enough. Unlike the Wiener functor, which returns an invalid image for
    // an empty mask, this one throws.
    empty.maskSize = QSize(0, 2);
    EXPECT_EQ(messageOf([&] { empty(level); }), "cThresholdAdaptiveBoxFunctor::operator (): ippStsMaskSizeErr: Invalid mask size");
}

TEST(AdaptiveThresholds, TheDefaultsWriteEveryPixel)
{
    // A 1 x 1 mask: every pixel is its own mean, never above it.
    const cImg image = makeImage(cImgType::UInt8, 5, 3, [](int x, int y, int) { return x * 40 + y; });
    for (const cImg& result : {cThresholdAdaptiveBoxFunctor()(image), cThresholdAdaptiveGaussFunctor()(image)})
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(at(result, x, y), 0) << x << "," << y;
    cThresholdAdaptiveGaussFunctor gauss;
    gauss.delta = 0.5f;
    // The pixel is 4 x 40 + 2 = 162 and its threshold 162 - 0.5 = 161.5, so half a grey level is
    // enough to pass.
    EXPECT_EQ(at(gauss(image), 4, 2), 255);
}

} // namespace
