// The remap functor: identity maps for each accepted kind, a crop by
// smaller maps, the refusals in their order, positions outside written 0,
// and the interpolation value with the smooth edge.

#include "geometryImages.h"

#include "pixcore/cImg.h"

#include "filter/filterImages.h"
#include "geometry/cRemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace filtertest;
using namespace geometrytest;

namespace {

// Calls the remap functor directly, without a station, on small images whose results can be worked
// out by hand. A map pixel holds the source position to read, so the maps decide the size of the
// result and the source decides its type and channels. The tests cover exact copies, refused
// arguments by their full message, and positions at or beyond the left edge, where the smooth edge
// flag changes the outcome.
const char kWhere[] = "cRemapFunctor::operator (): ";

cImg numbered(cImgType::ImageTypes i_type, int i_w, int i_h)
{
    return imageOf(i_type, i_w, i_h, [](int x, int y, int c) { return (x * 3 + y * 7 + c * 11) % 250 + 1; });
}

// Maps must match the source in precision: Float64 goes with Float64 and every other kind with
// Float32. The refusals test holds the mixed pairs.
cImgType::ImageTypes mapTypeOf(cImgType::ImageTypes i_type)
{
    return i_type == cImgType::Float64 ? cImgType::Float64 : cImgType::Float32;
}

TEST(RemapFunctor, IdentityMapsReproduceAndSmallerMapsCropEveryKind)
{
    const cImgType::ImageTypes types[] = {cImgType::UInt8,   cImgType::UInt16, cImgType::SInt16, cImgType::Float32,
                                          cImgType::Float64, cImgType::RGB24,  cImgType::RGB32};
    // At whole positions each interpolation must return the source value exactly, so bytes are
    // compared without a tolerance.
    for (cImgType::ImageTypes type : types)
        for (const char* method : {"Nearest", "Linear", "Cubic", "Cubic2pCatmullrom", "Lanczos"}) {
            SCOPED_TRACE(std::string(method) + " type " + std::to_string(type));
            cRemapFunctor remap;
            remap.interpolation = QLatin1String(method);
            const cImg src = numbered(type, 12, 9);
            const auto x = [](int i, int) { return double(i); };
            const auto y = [](int, int j) { return double(j); };
            const cImg out = remap(src, mapOf(12, 9, x, mapTypeOf(type)), mapOf(12, 9, y, mapTypeOf(type)));
            EXPECT_TRUE(samePixels(out, src));
            // The maps cover positions 0 to 4 and 0 to 3, so the result is the top left 5 x 4
            // pixels of the source.
            const cImg crop = remap(src, mapOf(5, 4, x, mapTypeOf(type)), mapOf(5, 4, y, mapTypeOf(type)));
            ASSERT_EQ(crop.getSize(), QSize(5, 4));
            EXPECT_EQ(crop.getNumChannels(), src.getNumChannels());
            int bad = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 5; ++i)
                    for (int c = 0; c < int(src.getNumChannels()); ++c)
                        bad += elementAt(crop, i, j, c) != elementAt(src, i, j, c);
            EXPECT_EQ(bad, 0);
        }
}

TEST(RemapFunctor, RefusalsInTheirOrder)
{
    const cImg src = numbered(cImgType::UInt8, 6, 6);
    const cImg f32 = mapOf(6, 6, [](int, int) { return 1.0; });
    const cImg f64 = mapOf(6, 6, [](int, int) { return 1.0; }, cImgType::Float64);
    struct Case
    {
        const char* name;
        cImg src, mapX, mapY;
        std::string text;
    };
    // When source and maps do not fit together, the message names the maps' type: a Float64 source
    // with Float32 maps is refused as Float32.
    const Case cases[] = {
        {"invalid source", cImg(), f32, f32, "Invalid image."},
        {"unaccepted source", cImg(cImgType::UInt8, 6, 6, 2), f32, f32, "Unsupported image format (UInt8) or channel count (2)."},
        {"channel counts differ", src, f32, cImg(cImgType::Float32, 6, 6, 2), "Number of channels must be equal."},
        {"no maps yet", src, cImg(), cImg(), "Image types must be equal."},
        {"map types differ", src, f32, f64, "Image types must be equal."},
        {"map sizes differ", src, f32, mapOf(5, 6, [](int, int) { return 1.0; }), "Image sizes must be equal."},
        {"a Float64 source with Float32 maps", numbered(cImgType::Float64, 6, 6), f32, f32,
         "Unsupported image format (Float32) or channel count (1)."},
        {"a Float32 source with Float64 maps", numbered(cImgType::Float32, 6, 6), f64, f64,
         "Unsupported image format (Float64) or channel count (1)."},
        {"SInt16 maps", src, cImg(cImgType::SInt16, 6, 6, 1), cImg(cImgType::SInt16, 6, 6, 1),
         "Unsupported image format (SInt16) or channel count (1)."},
    };
    // One functor serves all rows, so a refusal must not influence the message of the next call.
    cRemapFunctor remap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { remap(c.src, c.mapX, c.mapY); }), kWhere + c.text);
    }
}

TEST(RemapFunctor, OutsidePositionsGiveZeroAndTheSmoothEdgeBlends)
{
    // A flat source gives 200 at every inside position, whatever the interpolation, so one
    // expected value serves all methods.
    const cImg src = flat(cImgType::UInt8, 8, 8, 200);
    // Half the positions fall left of the image.
    const cImg mapX = mapOf(64, 64, [](int i, int) { return i < 32 ? -1.5 - i : 3.0; });
    const cImg mapY = mapOf(64, 64, [](int, int) { return 3.0; });
    for (const char* method : {"Nearest", "Linear", "Cubic", "Cubic2pCatmullrom", "Lanczos"}) {
        SCOPED_TRACE(method);
        cRemapFunctor remap;
        remap.interpolation = QLatin1String(method);
        // A result's memory is new: fill the allocator's recent blocks first.
        for (int i = 0; i < 3; ++i) {
            // Has the type and size of the result, so its freed block may be reused for it. An
            // outside pixel left unwritten would then show 0xAB, not a 0 that happened to be
            // there.
            cImg junk(cImgType::UInt8, 64, 64, 1);
            for (int y = 0; y < 64; ++y)
                std::memset(junk.getPixelPrivate(0, unsigned(y)), 0xAB, 64);
        }
        const cImg out = remap(src, mapX, mapY);
        int bad = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                bad += at(out, x, y) != (x < 32 ? 0.0 : 200.0);
        EXPECT_EQ(bad, 0);
    }
    // With the smooth edge, half a pixel outside blends the edge with 0.
    cRemapFunctor smooth;
    smooth.smoothEdge = true;
    // Position -0.5 lies midway between the edge value 200 and 0 outside, so the result is (200 +
    // 0) / 2 = 100.
    const cImg half = smooth(src, mapOf(1, 1, [](int, int) { return -0.5; }), mapOf(1, 1, [](int, int) { return 3.0; }));
    EXPECT_EQ(at(half, 0, 0), 100.0);

    // Nearest reads the flag too: 0.4 left of the image rounds onto it
    // only with the smooth edge, and is outside without.
    smooth.interpolation = QStringLiteral("Nearest");
    const cImg nearX = mapOf(1, 1, [](int, int) { return -0.4; }), nearY = mapOf(1, 1, [](int, int) { return 3.0; });
    EXPECT_EQ(at(smooth(src, nearX, nearY), 0, 0), 200.0);
    // Only the flag changes between the two calls; the source, the maps and the method stay the
    // same.
    smooth.smoothEdge = false;
    EXPECT_EQ(at(smooth(src, nearX, nearY), 0, 0), 0.0);
}

} // namespace
