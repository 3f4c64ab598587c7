// The scaling functor: the target size from width, height and the factors,
// the refused sizes and kinds, the key's fall-back, the kinds kept, and a
// steady stream of frames that allocates nothing but the specification.

#include "pixcore/cImg.h"
#include "pixcore/cImgScalerFunctor.h"

#include "filter/filterImages.h"
#include "mallocCount.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

namespace {

// Runs the scaling functor on small synthetic images and checks the result's size, type, channels
// and pixels, the refused calls and the number of allocations. Each test sets the functor's public
// fields and then calls it, so size, method and antialiasing are settled per call. The helper here
// makes sources whose values change with column, row and channel and stay below 200, which fits
// eight bits; flat images serve where every method has to give the same pixels. Refused calls go
// through messageOf, which hands back their text for comparison.
cImg ramp(cImgType::ImageTypes i_type, int i_w, int i_h)
{
    return makeImage(i_type, i_w, i_h, [](int x, int y, int c) { return (x * 7 + y * 13 + c * 29) % 200; });
}

TEST(ScalerFunctor, TheTargetSizeComesFromWidthAndHeightOrTheFactors)
{
    struct Case
    {
        const char* name;
        // A side of 0 means not given. Both sides have to be given to win over the factors: 640 x
        // 0 with factors of 1.0 leaves 101 x 99.
        unsigned width, height;
        double sx, sy;
        int w, h; // on 101 x 99
    };
    // The factors 0.5 and 0.25 give 50.5 and 24.75, which are cut to 50 and 24. One unusable
    // factor drops both: with sy at -1.0 the width stays 101, although sx alone would make it 202.
    const Case cases[] = {
        {"both sides", 64, 32, 3.0, 3.0, 64, 32},
        {"width alone hands over to the factors", 640, 0, 1.0, 1.0, 101, 99},
        {"factors truncate", 0, 0, 0.5, 0.25, 50, 24},
        {"a factor 0 keeps the source size", 0, 0, 0.0, 2.0, 101, 99},
        {"a negative factor keeps the source size", 0, 0, 2.0, -1.0, 101, 99},
        {"a NaN factor keeps the source size", 0, 0, std::nan(""), 1.0, 101, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImgScalerFunctor scale;
        scale.width = c.width;
        scale.height = c.height;
        scale.sx = c.sx;
        scale.sy = c.sy;
        const cImg out = scale(ramp(cImgType::UInt8, 101, 99));
        EXPECT_EQ(int(out.getWidth()), c.w);
        EXPECT_EQ(int(out.getHeight()), c.h);
    }
}

TEST(ScalerFunctor, SizesTheKitRefusesEndInItsStatusWithoutAnImage)
{
    struct Case
    {
        const char* name;
        double sx, sy;
        unsigned width, height;
        const char* text;
    };
    // 101 * 0.001 is 0.101 and truncates to a side of 0, while 101 * 1e12 and 3000000000 both lie
    // past 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"a side of 0", 0.001, 1.0, 0, 0, "checkIPPStatus: ippStsSizeErr"},
        {"a side past the int range", 1e12, 1.0, 0, 0, "checkIPPStatus: ippStsSizeErr"},
        {"an infinite factor", INFINITY, 1.0, 0, 0, "checkIPPStatus: ippStsSizeErr"},
        {"a width past the int range", 1.0, 1.0, 3000000000u, 10, "checkIPPStatus: ippStsSizeErr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImgScalerFunctor scale;
        scale.sx = c.sx;
        scale.sy = c.sy;
        scale.width = c.width;
        scale.height = c.height;
        const cImg src = ramp(cImgType::UInt8, 101, 99);
        const std::string text = messageOf([&] { scale(src); });
        // A search from position 0 backwards can match at the start alone, so this compares a
        // prefix and leaves the rest of the status text open.
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    }
}

TEST(ScalerFunctor, MethodsKeysKindsAndAntialiasing)
{
    const cImg src = ramp(cImgType::UInt8, 40, 30);
    cImgScalerFunctor linear;
    linear.sx = linear.sy = 0.5;
    // A copy differs from linear in its key alone, so equal pixels show that an unlisted key works
    // like the untouched default.
    cImgScalerFunctor unknown = linear;
    unknown.interpolation = QStringLiteral("Bicubic");
    EXPECT_TRUE(equalPixels(unknown(src), linear(src)));

    for (const char* method : {"Nearest", "Super"}) {
        SCOPED_TRACE(method);
        // Neither method can be combined with antialiasing, even for a plain halving; the loop
        // over the kinds below skips the same two pairs.
        cImgScalerFunctor aa = linear;
        aa.interpolation = QLatin1String(method);
        aa.antialiasing = true;
        EXPECT_EQ(messageOf([&] { aa(src); }), "checkIPPStatus: ippStsInterpolationErr: Invalid interpolation mode");
    }
    // Super can only shrink, so doubling 40 x 30 to 80 x 60 ends in a size status.
    cImgScalerFunctor up;
    up.interpolation = QStringLiteral("Super");
    up.sx = up.sy = 2.0;
    EXPECT_EQ(messageOf([&] { up(src); }).rfind("checkIPPStatus: ippStsSizeErr", 0), 0u);

    // Every accepted kind keeps its type and channels, every method and antialiasing runs.
    const QList<QPair<cImgType::ImageTypes, unsigned>> kinds = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1},
                                                                 {cImgType::SInt16, 1},  {cImgType::Float32, 1},
                                                                 {cImgType::RGB24, 3},   {cImgType::RGB32, 4}};
    for (const auto& kind : kinds)
        for (const char* method : {"Nearest", "Linear", "Cubic", "Lanczos", "Super"})
            for (bool aa : {false, true}) {
                if (aa && (QLatin1String(method) == QLatin1String("Nearest") || QLatin1String(method) == QLatin1String("Super")))
                    continue;
                SCOPED_TRACE(std::string(method) + " type " + std::to_string(kind.first) + (aa ? " antialiased" : ""));
                cImgScalerFunctor scale;
                scale.width = 13;
                scale.height = 11;
                scale.interpolation = QLatin1String(method);
                scale.antialiasing = aa;
                // Both sides shrink, as Super needs, and by ratios that are not whole numbers, so
                // the weights vary from pixel to pixel while a flat 60 still has to stay 60.
                const cImg out = scale(flat(kind.first, 40, 30, 60));
                EXPECT_EQ(out.getImgType()->getTypeId(), kind.first);
                EXPECT_EQ(out.getNumChannels(), kind.second);
                EXPECT_EQ(out.getSize(), QSize(13, 11));
                // Float sums of weights that add up to 1 may miss by a rounding.
                int changed = 0;
                for (int y = 0; y < 11; ++y)
                    for (int x = 0; x < 13; ++x)
                        for (int c = 0; c < int(kind.second); ++c)
                            changed += std::fabs(at(out, x, y, c) - 60.0) > 1e-4;
                EXPECT_EQ(changed, 0);
            }

    cImgScalerFunctor scale;
    EXPECT_EQ(messageOf([&] { scale(cImg()); }), "cImgScalerFunctor::operator (): Invalid image.");
    EXPECT_EQ(messageOf([&] { scale(cImg(cImgType::Float64, 4, 4, 1)); }),
              "cImgScalerFunctor::operator (): Unsupported image format (Float64) or channel count (1).");
    // UInt8 is accepted with one channel, so this refusal shows that type and channel count are
    // checked as a pair.
    EXPECT_EQ(messageOf([&] { scale(cImg(cImgType::UInt8, 4, 4, 3)); }),
              "cImgScalerFunctor::operator (): Unsupported image format (UInt8) or channel count (3).");
}

TEST(ScalerFunctor, ASteadyStreamAllocatesOnlyTheSpecificationAndTheResult)
{
    const cImg src = ramp(cImgType::RGB32, 64, 48);
    for (const char* method : {"Linear", "Cubic", "Lanczos"}) {
        SCOPED_TRACE(method);
        cImgScalerFunctor scale;
        scale.interpolation = QLatin1String(method);
        scale.sx = scale.sy = 0.5;
        scale.antialiasing = QLatin1String(method) != QLatin1String("Linear");
        // One call ahead of the count lets the functor set up what it keeps between frames;
        // otherwise that would be charged to the steady stream.
        scale(src);
        orvtest::MallocCount count;
        for (int i = 0; i < 5; ++i)
            scale(src);
        // Stopping before the expectation keeps allocations made by the test macro out of the
        // number.
        const long calls = count.stop();
        // Per frame: the specification and the result's pixels and record.
        EXPECT_LE(calls, 5 * 4);
    }
}

} // namespace
