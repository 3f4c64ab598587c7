// The kit's Bayer family: the bilinear conversion and the adaptive
// demosaicing on flat colours in every grid (which pins each grid's
// colours), the bilinear rule on a random mosaic, ROIs that start inside
// the image, a split into ROIs that changes nothing, and the grids, ROIs
// and steps they refuse without writing; the three-channel division and
// byte conversion that the 16-bit paths use.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using kitplane::Plane;

// Red 0, green 1, blue 2 at (x, y), from the grid's first two rows.
int colourAt(IppiBayerGrid i_grid, int i_x, int i_y)
{
    // Indexed by the enum's value, then by the parity of the row and of the column, since the
    // pattern repeats every two pixels. In RGGB (3, 2) has an even row and an odd column, which
    // gives entry [1][0][1] = 1, green.
    static const int kRows[4][2][2] = {{{2, 1}, {1, 0}}, {{0, 1}, {1, 2}}, {{1, 2}, {0, 1}}, {{1, 0}, {2, 1}}};
    return kRows[i_grid][i_y & 1][i_x & 1];
}

// In the order of the enum's values, which kRows relies on, and of kGridNames, as the tests use
// one index for both arrays.
const IppiBayerGrid kGrids[] = {ippiBayerBGGR, ippiBayerRGGB, ippiBayerGBRG, ippiBayerGRBG};
const char* const kGridNames[] = {"BGGR", "RGGB", "GBRG", "GRBG"};

// Builds what a sensor would see: i_colour gives a full colour for each pixel and just the channel
// that the grid has there is stored. The values must fit T, as the cast does not saturate.
template <typename T>
Plane<T> mosaicOf(IppiBayerGrid i_grid, int i_w, int i_h, const std::function<std::array<int, 3>(int, int)>& i_colour)
{
    Plane<T> m(i_w, i_h, 1);
    for (int y = 0; y < i_h; ++y)
        for (int x = 0; x < i_w; ++x)
            m.at(x, y, 0) = T(i_colour(x, y)[colourAt(i_grid, x, y)]);
    return m;
}

// The argument order is source, ROI, image size, source step, destination, its step, grid, then
// the temporary rows and their step. The bilinear form ends with the interpolation instead.
template <typename T>
using Demosaic = IppStatus (*)(const T*, IppiRect, IppiSize, int, T*, int, IppiBayerGrid, T*, int);
template <typename T>
using Bilinear = IppStatus (*)(const T*, IppiRect, IppiSize, int, T*, int, IppiBayerGrid, int);

// Writes the region into its own rows of a destination as large as the image, so several calls can
// fill one plane. Just the row offset is applied to i_dst, so the ROI has to start at column 0.
template <typename T>
IppStatus runAhd(Demosaic<T> i_f, Plane<T>& i_src, IppiRect i_roi, Plane<T>& i_dst, IppiBayerGrid i_grid)
{
    // Thirty rows of width + 6 elements, made anew for each call, so no region can lean on what an
    // earlier call left in the temporary rows.
    Plane<T> tmp(i_src.width + 6, 30, 1);
    return i_f(i_src.data(), i_roi, i_src.roi(), i_src.step, i_dst.row(i_roi.y), i_dst.step, i_grid, tmp.data(), tmp.step);
}

template <typename T>
void flatColourInEveryGrid(Bilinear<T> i_cfa, Demosaic<T> i_ahd, std::array<int, 3> i_colour)
{
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(kGridNames[g]);
        Plane<T> src = mosaicOf<T>(kGrids[g], 12, 9, [&](int, int) { return i_colour; });
        Plane<T> bilinear(12, 9, 3), adaptive(12, 9, 3);
        ASSERT_EQ(i_cfa(src.data(), {0, 0, 12, 9}, src.roi(), src.step, bilinear.data(), bilinear.step, kGrids[g], 0), ippStsNoErr);
        ASSERT_EQ(runAhd(i_ahd, src, {0, 0, 12, 9}, adaptive, kGrids[g]), ippStsNoErr);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The bilinear result is compared on the inner pixels, while the adaptive one
                    // has to be exact up to the border.
                    if (x > 0 && y > 0 && x < 11 && y < 8) {
                        ASSERT_EQ(int(bilinear.at(x, y, c)), i_colour[c]) << "bilinear " << x << ", " << y << ", " << c;
                    }
                    ASSERT_EQ(int(adaptive.at(x, y, c)), i_colour[c]) << "adaptive " << x << ", " << y << ", " << c;
                }
        EXPECT_TRUE(bilinear.padIntact());
        EXPECT_TRUE(adaptive.padIntact());
    }
}

TEST(IppiBayer, FlatColourComesBackInEveryGrid)
{
    // Three different values per colour, so two swapped channels cannot go unnoticed. The 16-bit
    // red of 40000 is also above 32767, where a signed reading would turn negative.
    flatColourInEveryGrid<Ipp8u>(ippiCFAToRGB_8u_C1C3R, ippiDemosaicAHD_8u_C1C3R, {200, 100, 50});
    flatColourInEveryGrid<Ipp16u>(ippiCFAToRGB_16u_C1C3R, ippiDemosaicAHD_16u_C1C3R, {40000, 20000, 300});
}

// Bilinear: a missing colour is the rounded mean of its nearest samples,
// the 2 of a line through a green pixel, or the 4 edge or corner neighbours;
// the image's outer rows and columns repeat the ones inside.
TEST(IppiCFAToRGB, InnerPixelsAreMeansOfTheNearestSamplesAndTheEdgesRepeatThem)
{
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(kGridNames[g]);
        Plane<Ipp8u> src(10, 8, 1);
        kitfill::fillBits(src, 11 + g);
        Plane<Ipp8u> dst(10, 8, 3);
        ASSERT_EQ(ippiCFAToRGB_8u_C1C3R(src.data(), {0, 0, 10, 8}, src.roi(), src.step, dst.data(), dst.step, kGrids[g], 0), ippStsNoErr);
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 9; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0, n = 0;
                    // Distance 1 is the four edge neighbours and distance 2 the four corners, and
                    // the loop stops once samples are found. A green pixel finds 2 reds at
                    // distance 1; a red one finds 4 greens there and its 4 blues at distance 2.
                    for (int r = 1; r <= 2 && n == 0; ++r) // the nearest ring that holds the colour
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                if (std::abs(dx) + std::abs(dy) == r && colourAt(kGrids[g], x + dx, y + dy) == c) {
                                    sum += src.at(x + dx, y + dy, 0);
                                    ++n;
                                }
                    // Halves round up here: two samples with the sum 7 give (7 + 1) / 2 = 4. The
                    // pixel's own colour is taken first, which also avoids dividing by zero, as a
                    // red or blue pixel has no sample of its own colour in either ring.
                    const int expected = colourAt(kGrids[g], x, y) == c ? src.at(x, y, 0) : (sum + n / 2) / n;
                    ASSERT_EQ(int(dst.at(x, y, c)), expected) << x << ", " << y << ", " << c;
                }
        // The outer rows and columns repeat their inner neighbours.
        for (int c = 0; c < 3; ++c) {
            // Together with the loop over the columns this settles the corners too: (0, 0) equals
            // (1, 0), which equals (1, 1).
            for (int y = 0; y < 8; ++y) {
                ASSERT_EQ(dst.at(0, y, c), dst.at(1, y, c)) << y;
                ASSERT_EQ(dst.at(9, y, c), dst.at(8, y, c)) << y;
            }
            for (int x = 0; x < 10; ++x) {
                ASSERT_EQ(dst.at(x, 0, c), dst.at(x, 1, c)) << x;
                ASSERT_EQ(dst.at(x, 7, c), dst.at(x, 6, c)) << x;
            }
        }
    }
}

TEST(IppiCFAToRGB, AnRoiInsideTheImageKeepsTheImagesGrid)
{
    Plane<Ipp16u> src(16, 12, 1);
    kitfill::fillSmall(src, 3, 4000);
    Plane<Ipp16u> whole(16, 12, 3);
    ASSERT_EQ(ippiCFAToRGB_16u_C1C3R(src.data(), {0, 0, 16, 12}, src.roi(), src.step, whole.data(), whole.step, ippiBayerGBRG, 0), ippStsNoErr);
    // The three starts have an odd row, an odd column or both, so each shifts the pattern. At (2,
    // 3) the image's GBRG has red; a conversion that began the grid anew at the ROI would take
    // that sample for green.
    for (const IppiRect roi : {IppiRect{3, 1, 9, 8}, IppiRect{2, 3, 10, 6}, IppiRect{1, 2, 12, 9}}) {
        SCOPED_TRACE(testing::Message() << roi.x << ", " << roi.y);
        Plane<Ipp16u> part(roi.width, roi.height, 3);
        ASSERT_EQ(ippiCFAToRGB_16u_C1C3R(src.data(), roi, src.roi(), src.step, part.data(), part.step, ippiBayerGBRG, 0), ippStsNoErr);
        // The ROI's outermost pixels are left out and the rest compared with the same place in the
        // whole image: for the first ROI part (1, 1) is whole (4, 2).
        for (int y = 1; y + 1 < roi.height; ++y)
            for (int x = 1; x + 1 < roi.width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(part.at(x, y, c), whole.at(roi.x + x, roi.y + y, c)) << x << ", " << y << ", " << c;
    }
}

TEST(IppiDemosaicAHD, AnySplitIntoRoisGivesTheSameImage)
{
    const int w = 29, h = 47;
    Plane<Ipp8u> src(w, h, 1);
    kitfill::fillBits(src, 21);
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(kGridNames[g]);
        Plane<Ipp8u> whole(w, h, 3), split(w, h, 3);
        ASSERT_EQ(runAhd<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, src, {0, 0, w, h}, whole, kGrids[g]), ippStsNoErr);
        int first = 0;
        // Regions of 1 to 20 rows that start at rows 0, 1, 6, 25 and 27, so on both even and odd
        // rows of the grid.
        for (int rows : {1, 5, 19, 2, 20}) {
            ASSERT_EQ(runAhd<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, src, {0, first, w, rows}, split, kGrids[g]), ippStsNoErr);
            first += rows;
        }
        // Guards the list of row counts: if they no longer added up to the height, the comparison
        // below would be looking at rows that were never written.
        ASSERT_EQ(first, h);
        EXPECT_EQ(split.bytes, whole.bytes);
    }
}

// FNV-1a over every byte of a plane, pads included, continuing from h.
template <typename T>
std::uint64_t digestOf(const Plane<T>& p, std::uint64_t h)
{
    // Each step depends on the value so far, so the order of the planes counts as much as their
    // bytes. Reordering or adding a case in a function below changes its pinned digest.
    for (unsigned char b : p.bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// Demosaicing of random mosaics in each grid: small images of every width
// up to 40 and a few past the 128-column strips, at heights around the
// tile (18 rows) and the edges' reach, then a 3840 x 2160 frame of bytes
// and a 640 x 480 one of 16 bits.
template <typename T>
std::uint64_t demosaicDigest(Demosaic<T> i_f, int i_bigW, int i_bigH)
{
    // The usual FNV-1a starting value. Each plane's digest is then fed into the next, so one
    // number covers the whole series, but a mismatch does not tell which image changed.
    std::uint64_t h = 14695981039346656037ull;
    for (int g = 0; g < 4; ++g) {
        std::vector<int> widths;
        for (int width = 1; width <= 40; ++width)
            widths.push_back(width);
        // Past one strip of 128 columns, with a last strip of any length.
        for (int width : {129, 135, 263})
            widths.push_back(width);
        for (int height : {1, 2, 3, 7, 18, 19, 37})
            for (int width : widths) {
                Plane<T> src(width, height, 1, int(sizeof(T)) * (width % 3)), dst(width, height, 3, int(sizeof(T)) * (width % 5));
                // The fill depends just on the grid and the size, so each run sees the same
                // mosaics. Changing this formula would change the digest without any change in the
                // demosaicing.
                kitfill::fillBits(src, std::uint32_t(1000 * g + 50 * height + width));
                EXPECT_EQ(runAhd<T>(i_f, src, {0, 0, width, height}, dst, kGrids[g]), ippStsNoErr);
                h = digestOf(dst, h);
            }
        // The big frame is done for the first grid alone, to limit the time. Its digest enters
        // between those of grid 0 and grid 1, so this place in the loop is part of the pinned
        // result.
        if (g != 0)
            continue;
        Plane<T> src(i_bigW, i_bigH, 1, 16), dst(i_bigW, i_bigH, 3, 16);
        kitfill::fillBits(src, 99);
        EXPECT_EQ(runAhd<T>(i_f, src, {0, 0, i_bigW, i_bigH}, dst, kGrids[g]), ippStsNoErr);
        h = digestOf(dst, h);
    }
    return h;
}

TEST(IppiDemosaicAHD, ImagesStayBitForBitAsPinned)
{
    EXPECT_EQ(demosaicDigest<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, 3840, 2160), 0x94800c505d47caa4ull);
    EXPECT_EQ(demosaicDigest<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, 640, 480), 0x38f233b79f4dd97aull);
}

// Regions of larger mosaics, each written where it belongs in a whole
// result: widths on both sides of the vector lengths and strips, regions
// starting at odd and even rows near the top, inside and at the bottom,
// and 16-bit mosaics of a 12-bit camera besides full-range ones.
template <typename T>
std::uint64_t regionDigest(Demosaic<T> i_f, unsigned i_mask)
{
    struct Case
    {
        int width, height;
        std::vector<std::pair<int, int>> regions; // first row, rows
    };
    // In each case the regions follow one another without a gap and end at the image's height, as
    // 6 + 29 + 25 + 1 = 61 does, so the digest covers a fully written image.
    const Case cases[] = {
        {47, 33, {{0, 33}}},
        {64, 9, {{0, 9}}},
        {65, 12, {{0, 5}, {5, 7}}},
        {97, 40, {{0, 1}, {1, 2}, {3, 17}, {20, 20}}},
        {255, 23, {{0, 23}}},
        {257, 30, {{0, 11}, {11, 19}}},
        {301, 61, {{0, 6}, {6, 29}, {35, 25}, {60, 1}}},
        {513, 17, {{0, 16}, {16, 1}}},
        {1031, 70, {{0, 57}, {57, 13}}},
    };
    std::uint64_t h = 14695981039346656037ull;
    for (int g = 0; g < 4; ++g)
        for (const Case& c : cases) {
            Plane<T> src(c.width, c.height, 1, int(sizeof(T)) * (c.width % 4)), dst(c.width, c.height, 3, 2 * int(sizeof(T)));
            kitfill::fillBits(src, std::uint32_t(77 * g + c.width));
            // A mask of 0x0fff keeps the low 12 bits, so samples stay within 0 to 4095; 0xff for
            // bytes and 0xffff for words leave them as they are.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    src.at(x, y, 0) = T(src.at(x, y, 0) & i_mask);
            for (const auto& region : c.regions)
                EXPECT_EQ(runAhd<T>(i_f, src, {0, region.first, c.width, region.second}, dst, kGrids[g]), ippStsNoErr);
            // Taken after the last region, so a region that wrote into the rows of one done before
            // it would change the digest.
            h = digestOf(dst, h);
        }
    return h;
}

TEST(IppiDemosaicAHD, RegionsOfWideMosaicsStayBitForBitAsPinned)
{
    EXPECT_EQ(regionDigest<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, 0xff), 0xc6fb76d724718de3ull);
    EXPECT_EQ(regionDigest<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, 0xffff), 0x0ed2b1342e091a3full);
    EXPECT_EQ(regionDigest<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, 0x0fff), 0x60a557e07b3b0235ull);
}

// Mosaics of 8 x 8 blocks, each clipped (within two steps of the top),
// nearly black or random, so that both ends of the CIELab curve and its
// straight part near black are read, not only its middle.
template <typename T>
std::uint64_t clippedAndDarkDigest(Demosaic<T> i_f, unsigned i_top)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int g = 0; g < 4; ++g)
        for (const int width : {37, 130, 1100}) {
            const int height = 21;
            Plane<T> src(width, height, 1), dst(width, height, 3);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Uses the block's coordinates, so the 64 pixels of a block share one kind,
                    // while v below depends on the single pixel and the grid and varies inside the
                    // block.
                    const std::uint32_t block = kitfill::mix(std::uint32_t(1000 * g + 64 * (y / 8) + x / 8));
                    const std::uint32_t v = kitfill::mix(std::uint32_t((y * width + x) * 4 + g));
                    const unsigned kind = block % 3;
                    // Kind 0 gives i_top - 2 to i_top, kind 1 gives 0 to 3, and kind 2 keeps the
                    // bits of v under i_top. That last use is why i_top has to be a number with
                    // all its low bits set, such as 0xff.
                    src.at(x, y, 0) = T(kind == 0 ? i_top - v % 3 : kind == 1 ? v % 4 : v & i_top);
                }
            EXPECT_EQ(runAhd<T>(i_f, src, {0, 0, width, height}, dst, kGrids[g]), ippStsNoErr);
            h = digestOf(dst, h);
        }
    return h;
}

TEST(IppiDemosaicAHD, ClippedAndDarkAreasStayBitForBitAsPinned)
{
    EXPECT_EQ(clippedAndDarkDigest<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, 0xff), 0xe0fd8439cbaa430aull);
    EXPECT_EQ(clippedAndDarkDigest<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, 0xffff), 0x7c3e62a21d4bdca5ull);
}

// Mosaics wider than a strip of the rows (4096 columns), so that a strip
// starts inside the image and the last one is of any length.
template <typename T>
std::uint64_t wideDigest(Demosaic<T> i_f)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int g = 0; g < 4; ++g)
        for (const int width : {4095, 4096, 4097, 4111, 8210}) {
            const int height = 9;
            Plane<T> src(width, height, 1), dst(width, height, 3);
            kitfill::fillBits(src, std::uint32_t(31 * g + width));
            EXPECT_EQ(runAhd<T>(i_f, src, {0, 0, width, height}, dst, kGrids[g]), ippStsNoErr);
            h = digestOf(dst, h);
        }
    return h;
}

TEST(IppiDemosaicAHD, MosaicsWiderThanAStripStayBitForBitAsPinned)
{
    EXPECT_EQ(wideDigest<Ipp8u>(ippiDemosaicAHD_8u_C1C3R), 0x367e33b0ee538ea1ull);
    EXPECT_EQ(wideDigest<Ipp16u>(ippiDemosaicAHD_16u_C1C3R), 0x4fec1766022a8d3bull);
}

TEST(IppiDemosaicAHD, KeepsEachSampleAndFollowsSmoothGreyRamps)
{
    const int w = 24, h = 20;
    // Grey ramps give a known answer for the colours a pixel lacks: on a straight ramp the mean of
    // two opposite neighbours is the pixel's own value. Both stay inside 16 bits, from 10 to 217
    // along x and from 30000 down to 11000 along y.
    const std::function<std::array<int, 3>(int, int)> ramps[] = {
        [](int x, int) { return std::array<int, 3>{10 + 9 * x, 10 + 9 * x, 10 + 9 * x}; },
        [](int, int y) { return std::array<int, 3>{30000 - 1000 * y, 30000 - 1000 * y, 30000 - 1000 * y}; },
    };
    for (const auto& ramp : ramps)
        for (int g = 0; g < 4; ++g) {
            SCOPED_TRACE(kGridNames[g]);
            Plane<Ipp16u> src = mosaicOf<Ipp16u>(kGrids[g], w, h, ramp);
            Plane<Ipp16u> dst(w, h, 3);
            ASSERT_EQ(runAhd<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, src, {0, 0, w, h}, dst, kGrids[g]), ippStsNoErr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The measured colour must come through unchanged at every pixel, the border
                    // included; the tolerance of 1 further down is for the interpolated ones.
                    ASSERT_EQ(dst.at(x, y, colourAt(kGrids[g], x, y)), src.at(x, y, 0)) << x << ", " << y;
                    // Within two pixels of the border a pixel lacks neighbours on one side, so the
                    // ramp is not demanded there.
                    if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(int(dst.at(x, y, c)), ramp(x, y)[c], 1) << x << ", " << y << ", " << c;
                }
        }
}

TEST(IppiBayer, RefusedGridsRoisAndStepsWriteNothing)
{
    Plane<Ipp8u> src(8, 6, 1);
    kitfill::fillBits(src, 2);
    Plane<Ipp8u> tmp(14, 30, 1);
    struct Row
    {
        const char* name;
        std::function<IppStatus(Plane<Ipp8u>&)> call;
        IppStatus expected;
    };
    // Returns a call that runs later, so the arguments are captured by value, as they are gone
    // once cfa returns. src is captured by reference and outlives the table. A dstStep of 0 stands
    // for the plane's own step.
    auto cfa = [&](IppiRect roi, int grid, int interpolation, int dstStep) {
        return [=, &src](Plane<Ipp8u>& d) {
            return ippiCFAToRGB_8u_C1C3R(src.data(), roi, src.roi(), src.step, d.data(), dstStep ? dstStep : d.step,
                                         IppiBayerGrid(grid), interpolation);
        };
    };
    auto ahd = [&](IppiRect roi, int grid, int tmpStep) {
        return [=, &src, &tmp](Plane<Ipp8u>& d) {
            return ippiDemosaicAHD_8u_C1C3R(src.data(), roi, src.roi(), src.step, d.data(), d.step, IppiBayerGrid(grid),
                                            tmp.data(), tmpStep ? tmpStep : tmp.step);
        };
    };
    // Each row spoils one argument of a valid call. For the ROIs 1 + 8 is past the width of 8 and
    // 2 + 5 past the height of 6; the step of 20 is below 8 * 3 = 24 bytes, and 13 is one below
    // the 8 + 6 the temporary rows need.
    const Row rows[] = {
        {"bilinear, grid -1", cfa({0, 0, 8, 6}, -1, 0, 0), ippStsBadArgErr},
        {"bilinear, grid 4", cfa({0, 0, 8, 6}, 4, 0, 0), ippStsBadArgErr},
        {"bilinear, interpolation 1", cfa({0, 0, 8, 6}, 0, 1, 0), ippStsBadArgErr},
        {"bilinear, ROI past the right edge", cfa({1, 0, 8, 6}, 0, 0, 0), ippStsBadArgErr},
        {"bilinear, empty ROI", cfa({0, 0, 0, 6}, 0, 0, 0), ippStsSizeErr},
        {"bilinear, destination step below a row", cfa({0, 0, 8, 6}, 0, 0, 20), ippStsStepErr},
        {"adaptive, grid -1", ahd({0, 0, 8, 6}, -1, 0), ippStsBadArgErr},
        {"adaptive, ROI past the bottom", ahd({0, 2, 8, 5}, 1, 0), ippStsBadArgErr},
        {"adaptive, ROI narrower than the image", ahd({0, 0, 7, 6}, 1, 0), ippStsBadArgErr},
        {"adaptive, temporary row below width + 6", ahd({0, 0, 8, 6}, 1, 13), ippStsStepErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new destination for each row, so a stray write is reported under the name of the call
        // that made it.
        Plane<Ipp8u> dst(8, 6, 3);
        const std::vector<unsigned char> before = dst.bytes;
        EXPECT_EQ(row.call(dst), row.expected);
        EXPECT_EQ(dst.bytes, before);
    }
}

TEST(IppiDivC16uC3, DividesEachChannelRoundingTiesToEven)
{
    Plane<Ipp16u> img(300, 250, 3); // more values than the type has: the table path too
    kitfill::fillBits(img, 9);
    img.at(0, 0, 0) = 5;
    img.at(0, 0, 1) = 7;
    img.at(0, 0, 2) = 65535;
    // The division works in place, so the copy keeps the dividends that the loop below needs.
    Plane<Ipp16u> before = img;
    const Ipp16u divisors[3] = {2, 2, 16};
    ASSERT_EQ(ippiDivC_16u_C3IRSfs(divisors, img.data(), img.step, img.roi(), 0), ippStsNoErr);
    // 5 / 2 = 2.5 and 7 / 2 = 3.5 are ties and go to the even 2 and 4, which rounding halves up or
    // down would get wrong in one of them. 65535 / 16 = 4095.94 goes up to 4096.
    EXPECT_EQ(img.at(0, 0, 0), 2);
    EXPECT_EQ(img.at(0, 0, 1), 4);
    EXPECT_EQ(img.at(0, 0, 2), 4096);
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 300; ++x)
            for (int c = 0; c < 3; ++c) {
                const double q = double(before.at(x, y, c)) / divisors[c];
                ASSERT_EQ(img.at(x, y, c), Ipp16u(std::nearbyint(q))) << x << ", " << y << ", " << c;
            }
    // A single zero among the three divisors is enough for an error. Unlike a zero pixel in the
    // division of two images, which only warns, it stops the whole call, and the other channels
    // stay unwritten too.
    const Ipp16u zero[3] = {1, 0, 1};
    const std::vector<unsigned char> kept = img.bytes;
    EXPECT_EQ(ippiDivC_16u_C3IRSfs(zero, img.data(), img.step, img.roi(), 0), ippStsDivByZeroErr);
    EXPECT_EQ(img.bytes, kept);
}

TEST(IppiConvert16u8uC3, SaturatesEveryChannel)
{
    Plane<Ipp16u> src(5, 2, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                src.at(x, y, c) = Ipp16u((x * 97 + y * 31 + c * 7) * (c + 1));
    Plane<Ipp8u> dst(5, 2, 3);
    ASSERT_EQ(ippiConvert_16u8u_C3R(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
    // The sources run from 0 to (388 + 31 + 14) * 3 = 1299, so both sides of 255 are met: in
    // channel 0 of the first row 194 is kept and 291 becomes 255.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(int(dst.at(x, y, c)), std::min(255, int(src.at(x, y, c))));
    EXPECT_TRUE(dst.padIntact());
    // One byte less than the 15 that five pixels of three channels need.
    EXPECT_EQ(ippiConvert_16u8u_C3R(src.data(), src.step, dst.data(), 14, src.roi()), ippStsStepErr);
}

} // namespace
