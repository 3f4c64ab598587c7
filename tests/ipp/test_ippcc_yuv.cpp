// Planar YUV to RGB against a scalar rule written out per pixel, and the
// three-channel swap.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// floor(num / 1000) for any sign, then saturated to a byte.
int referenceChannel(long long num)
{
    // Division truncates toward zero, so a negative remainder marks a quotient one above the
    // floor: -1500 gives -1 remainder -500, steps down to -2, and then clamps to 0.
    long long q = num / 1000;
    if (num % 1000 != 0 && num < 0)
        --q;
    return q < 0 ? 0 : (q > 255 ? 255 : int(q));
}

// The rule in exact thousandths, rounded half up.
void referenceRgb(int y, int u, int v, int out[3])
{
    // Chroma is centred on 128, so grey (U = V = 128) cancels both terms. Integer thousandths keep
    // the reference free of float rounding, and the 500 added before the floor is the half: Y 0
    // with V 255 gives red 1140 * 127 + 500 = 145280, hence 145.
    const long long du = u - 128, dv = v - 128;
    out[0] = referenceChannel(1000LL * y + 1140 * dv + 500);
    out[1] = referenceChannel(1000LL * y - 394 * du - 581 * dv + 500);
    out[2] = referenceChannel(1000LL * y + 2032 * du + 500);
}

// Owns three input planes with their steps, in the pointer and step arrays the P3C3R calls take.
struct Planes
{
    int width, height, chromaWidth, chromaHeight;
    std::vector<Ipp8u> y, u, v;
    int steps[3];
    // Chroma sizes round up, so an odd last column or row still has its own sample: 7 x 5 with
    // halfRows gives chroma 4 x 3, without it 4 x 5. The pad is added to every plane's step, so
    // the vectors hold step * rows bytes, padding included.
    Planes(int w, int h, bool halfRows, int pad)
        : width(w), height(h), chromaWidth((w + 1) / 2), chromaHeight(halfRows ? (h + 1) / 2 : h)
    {
        steps[0] = w + pad;
        steps[1] = steps[2] = chromaWidth + pad;
        y.assign(size_t(steps[0]) * h, 0);
        u.assign(size_t(steps[1]) * chromaHeight, 0);
        v.assign(size_t(steps[2]) * chromaHeight, 0);
    }
    // Refills the array on each call, because assigning to a vector may move its data. The result
    // points into this object, so it must not outlive it or be kept across a change to the planes;
    // ptrs is mutable so that a const object can do this.
    const Ipp8u* const* pointers() const
    {
        ptrs[0] = y.data();
        ptrs[1] = u.data();
        ptrs[2] = v.data();
        return ptrs;
    }
    mutable const Ipp8u* ptrs[3];
};

struct Row
{
    const char* name;
    bool is420;
    int width, height;
    // -1: random; otherwise the value of every sample of the plane.
    int yValue, uValue, vValue;
};

const Row kRows[] = {
    {"420 grey keeps Y in every channel", true, 8, 4, 77, 128, 128},
    {"420 red saturates high", true, 6, 2, 255, 128, 255},
    {"420 red saturates low", true, 6, 2, 0, 128, 0},
    {"420 blue saturates high and low", true, 4, 4, 200, 255, 128},
    {"420 odd width and height take the pair's chroma", true, 7, 5, -1, -1, -1},
    {"420 one pixel", true, 1, 1, -1, -1, -1},
    {"420 random wide rows", true, 67, 9, -1, -1, -1},
    {"422 grey keeps Y in every channel", false, 8, 3, 140, 128, 128},
    {"422 green saturates both ends", false, 6, 2, 255, 0, 0},
    {"422 odd width and height take the pair's chroma", false, 9, 7, -1, -1, -1},
    {"422 random wide rows", false, 131, 4, -1, -1, -1},
    {"420 rows across several strips with an odd tail", true, 1031, 5, -1, -1, -1},
    {"422 rows across several strips with an odd tail", false, 1553, 3, -1, -1, -1},
};

// Covers the row padding too, so in random rows a read with the wrong step meets unrelated values.
// The generator advances only for negative values, so adding or reordering random table rows
// changes the data of those after them.
void fill(std::vector<Ipp8u>& plane, int value, std::mt19937& rng)
{
    for (Ipp8u& s : plane)
        s = Ipp8u(value < 0 ? rng() & 0xff : value);
}

} // namespace

TEST(YuvToRgb, EveryPixelFollowsTheScalarRuleWithItsChromaSample)
{
    // One generator with a fixed seed serves all rows in table order, which makes a failure
    // repeatable.
    std::mt19937 rng(48);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Planes in(row.width, row.height, row.is420, 3);
        fill(in.y, row.yValue, rng);
        fill(in.u, row.uValue, rng);
        fill(in.v, row.vValue, rng);
        // Five spare bytes per row, preset to 0xA5, reveal a write past the last pixel.
        const int dstStep = 3 * row.width + 5;
        std::vector<Ipp8u> out(size_t(dstStep) * row.height, 0xA5);
        const IppiSize roi = {row.width, row.height};
        const IppStatus st = row.is420
            ? ippiYUV420ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), dstStep, roi)
            : ippiYUV422ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), dstStep, roi);
        ASSERT_EQ(st, ippStsNoErr);
        int mismatches = 0;
        for (int y = 0; y < row.height; ++y) {
            // In 4:2:0 two luma rows share a chroma row: with height 5, row 4 stands alone on
            // chroma row 2. In 4:2:2 each row has its own.
            const int cy = row.is420 ? y / 2 : y;
            for (int x = 0; x < row.width; ++x) {
                int expected[3];
                referenceRgb(in.y[size_t(y) * in.steps[0] + x], in.u[size_t(cy) * in.steps[1] + x / 2],
                             in.v[size_t(cy) * in.steps[2] + x / 2], expected);
                // Every mismatch is counted but only the first four are printed; the increment
                // sits behind the comparison, so equal bytes leave the count alone.
                for (int c = 0; c < 3; ++c)
                    if (out[size_t(y) * dstStep + 3 * x + c] != expected[c] && ++mismatches < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": "
                                      << int(out[size_t(y) * dstStep + 3 * x + c]) << " != " << expected[c];
            }
            for (int i = 3 * row.width; i < dstStep; ++i)
                EXPECT_EQ(out[size_t(y) * dstStep + i], 0xA5) << "row padding written";
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(YuvToRgb, EveryChromaPairGivesTheScalarRuleAtBothEndsOfLuma)
{
    // 4:2:2, chroma row v holds U = 0..255 with V = v: every (U, V) pair once,
    // each pair on two pixels whose Y is 0 and 255 on even rows, random on odd.
    const int w = 512, h = 512;
    // With no pad the steps are exactly w and w / 2, which the direct indexing below relies on.
    Planes in(w, h, false, 0);
    std::mt19937 rng(4802);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            in.y[size_t(y) * w + x] = Ipp8u(y % 2 ? rng() & 0xff : (x % 2 ? 255 : 0));
            // The chroma planes are only w / 2 wide, so the right half of the luma loop must not
            // write them. Rows 2v and 2v + 1 both get V = v.
            if (x < w / 2) {
                in.u[size_t(y) * (w / 2) + x] = Ipp8u(x);
                in.v[size_t(y) * (w / 2) + x] = Ipp8u(y / 2);
            }
        }
    std::vector<Ipp8u> out(size_t(w) * h * 3);
    ASSERT_EQ(ippiYUV422ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), 3 * w, {w, h}), ippStsNoErr);
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int expected[3];
            // U and V follow from the position alone: pixel 301 of row 7 has U 150 and V 3.
            referenceRgb(in.y[size_t(y) * w + x], x / 2, y / 2, expected);
            for (int c = 0; c < 3; ++c)
                if (out[(size_t(y) * w + x) * 3 + c] != expected[c] && ++mismatches < 5)
                    ADD_FAILURE() << "Y " << int(in.y[size_t(y) * w + x]) << " U " << x / 2 << " V " << y / 2
                                  << " channel " << c << ": " << int(out[(size_t(y) * w + x) * 3 + c])
                                  << " != " << expected[c];
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(YuvToRgb, SaturatedCornersGiveTheExtremes)
{
    // Y 255 with V 255: red far above 255; Y 0 with U 0: blue far below 0.
    int rgb[3];
    // Red is 255000 + 144780 + 500 = 400280 thousandths, which floors to 400 and clamps to 255.
    referenceRgb(255, 128, 255, rgb);
    EXPECT_EQ(rgb[0], 255);
    // Blue is 500 - 2032 * 128 = -259596 thousandths, far enough below zero to clamp.
    referenceRgb(0, 0, 128, rgb);
    EXPECT_EQ(rgb[2], 0);
    // A 2 x 2 image in 4:2:0 has a single U and a single V, shared by all four pixels. The vectors
    // assigned next keep the sizes that the steps 2, 1, 1 imply.
    Planes in(2, 2, true, 0);
    in.y = {255, 0, 0, 255};
    in.u = {0};
    in.v = {255};
    std::vector<Ipp8u> out(12);
    ASSERT_EQ(ippiYUV420ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), 6, {2, 2}), ippStsNoErr);
    // Pixel (0,0): Y 255, R saturates high; B = 255 - 260 saturates low.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[2], 0);
    // Pixel (1,0): Y 0: R = 144.8 rounds to 145, G = 0 - (-50.4) - 73.8 saturates low.
    EXPECT_EQ(out[3], 145);
    EXPECT_EQ(out[4], 0);
}

TEST(YuvToRgb, BadArgumentsWriteNothing)
{
    Planes in(4, 2, true, 0);
    // One buffer serves all the calls and is checked once at the end, so a write by any of them
    // shows.
    std::vector<Ipp8u> out(24, 0xA5);
    const IppiSize roi = {4, 2};
    const Ipp8u* const withNull[3] = {in.y.data(), nullptr, in.v.data()};
    EXPECT_EQ(ippiYUV420ToRGB_8u_P3C3R(withNull, in.steps, out.data(), 12, roi), ippStsNullPtrErr);
    EXPECT_EQ(ippiYUV420ToRGB_8u_P3C3R(nullptr, in.steps, out.data(), 12, roi), ippStsNullPtrErr);
    EXPECT_EQ(ippiYUV422ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), 12, {0, 2}), ippStsSizeErr);
    // Four pixels need 12 bytes per output row; 11 is one short.
    EXPECT_EQ(ippiYUV420ToRGB_8u_P3C3R(in.pointers(), in.steps, out.data(), 11, roi), ippStsStepErr);
    // Width 4 needs two chroma samples per row, so only the U step is too small here.
    int shortChroma[3] = {4, 1, 2};
    EXPECT_EQ(ippiYUV422ToRGB_8u_P3C3R(in.pointers(), shortChroma, out.data(), 12, roi), ippStsStepErr);
    for (Ipp8u b : out)
        EXPECT_EQ(b, 0xA5);
}

TEST(SwapChannels3, PixelsTakeTheOrderedChannelsAndBadOrdersAreRefused)
{
    // Two rows of two pixels at step 7; the 0xEE after each row is padding that must survive.
    std::vector<Ipp8u> img = {1, 2, 3, 4, 5, 6, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE};
    const int order[3] = {2, 1, 0};
    ASSERT_EQ(ippiSwapChannels_8u_C3IR(img.data(), 7, {2, 2}, order), ippStsNoErr);
    const std::vector<Ipp8u> swapped = {3, 2, 1, 6, 5, 4, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE};
    EXPECT_EQ(img, swapped);
    // Entry k of the order names the source channel for output k. Reversal is its own inverse and
    // cannot show that direction, but a rotation can: the pixel is now 3, 2, 1 and becomes 2, 1,
    // 3, where the opposite reading would give 1, 3, 2.
    const int rotate[3] = {1, 2, 0};
    ASSERT_EQ(ippiSwapChannels_8u_C3IR(img.data(), 7, {1, 1}, rotate), ippStsNoErr);
    EXPECT_EQ(img[0], 2);
    EXPECT_EQ(img[1], 1);
    EXPECT_EQ(img[2], 3);
    // Channel indices run from 0 to 2, so the 3 is out of range.
    const int bad[3] = {0, 3, 1};
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img.data(), 7, {2, 2}, bad), ippStsChannelOrderErr);
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img.data(), 5, {2, 2}, order), ippStsStepErr);
}
