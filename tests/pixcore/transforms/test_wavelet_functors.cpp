// The wavelet functors: sub-band sizes and the region they are computed
// from, the orthonormal round trip, inputs too small for the filters, the
// inverse's checks in their order, and empty taps refused by the kit.
#include "pixcore/cImg.h"
#include "pixcore/cWTFwdFunctor.h"
#include "pixcore/cWTInvFunctor.h"

#include "filter/filterImages.h"
#include "transformImages.h"

#include <ipp/ippcore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace filtertest;
using namespace transformtest;

namespace {

// Expected text for a status that the kit itself refuses. The wording comes from
// ippGetStatusString at run time, so the tests depend on the status code and not on the library's
// phrasing.
std::string kitText(IppStatus i_status)
{
    return std::string("checkIPPStatus: ") + ippGetStatusString(i_status);
}

// A filter as a matrix of one row, with one column per tap.
cMatrix<float> row(const std::vector<float>& i_taps)
{
    return cMatrix<float>(1, unsigned(i_taps.size()), i_taps.data());
}

// One sub-band in double from the image's pixels, the region at (e, e).
double reference(const cImg& i_image, const std::vector<float>& i_tx, int i_ax, const std::vector<float>& i_ty, int i_ay, int i_e,
                 int i_n, int i_m)
{
    double sum = 0;
    // This is a convolution, so the tap index is subtracted from the pixel position. With e = 1, m
    // = 0 and anchor 1, taps 0, 1, 2 read columns 2, 1, 0; a step of one in m moves the window by
    // two pixels.
    for (int j = 0; j < int(i_ty.size()); ++j)
        for (int k = 0; k < int(i_tx.size()); ++k)
            sum += double(i_ty[j]) * i_tx[k] * at(i_image, i_e + 2 * i_m + i_ax - k, i_e + 2 * i_n + i_ay - j);
    return sum;
}

TEST(WaveletFunctors, TheDefaultFiltersGiveHalfSizeBandsFromColumnOneRowOne)
{
    // The functor below is left unconfigured, so these taps and the anchor 1 given to reference()
    // must match its default low filter.
    const std::vector<float> taps = {0.25f, 0.5f, 0.75f};
    // Three taps with anchor 1 lose one pixel on both sides, and the halving rounds down: (100 -
    // 2) / 2 and (101 - 2) / 2 both give 49, (60 - 2) / 2 and (61 - 2) / 2 both give 29.
    for (const QSize size : {QSize(100, 60), QSize(101, 61)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        const cImg input = floatNoise(size.width(), size.height(), 1u);
        cWTFwdFunctor fwd;
        cImg bands[4];
        fwd(input, bands[0], bands[1], bands[2], bands[3]);
        for (const cImg& band : bands) {
            EXPECT_EQ(band.getSize(), QSize(49, 29));
            EXPECT_EQ(band.getImgType()->getTypeId(), cImgType::Float32);
        }
        // First, middle and last positions. At m = 48 the taps read columns 98 down to 96, still
        // inside the narrower image of 100 columns.
        for (int n : {0, 14, 28})
            for (int m : {0, 20, 48})
                EXPECT_NEAR(at(bands[0], m, n), reference(input, taps, 1, taps, 1, 1, n, m), 1e-5);
        // The inverse doubles the band size, 2 x 49 by 2 x 29, so the border pixels lost by the
        // forward step do not come back.
        const cImg back = cWTInvFunctor()(bands[0], bands[1], bands[2], bands[3]);
        EXPECT_EQ(back.getSize(), QSize(98, 58));
    }
}

TEST(WaveletFunctors, TheOrthonormalPairGivesTheInputBack)
{
    // With r = 1/sqrt(2) both filters have length one (r*r + r*r = 1) and their product is r*r -
    // r*r = 0. That is what lets the same taps serve both directions.
    const float r = float(1.0 / std::sqrt(2.0));
    cWTFwdFunctor fwd;
    cWTInvFunctor inv;
    fwd.tapsLow = inv.tapsLow = row({r, r});
    fwd.tapsHigh = inv.tapsHigh = row({r, -r});
    const cImg input = floatNoise(98, 58, 2u);
    cImg a, x, y, xy;
    fwd(input, a, x, y, xy);
    // e = 0, f = 1: the bands cover 2 x 48 by 2 x 28 from the first pixel.
    ASSERT_EQ(a.getSize(), QSize(48, 28));
    const cImg back = inv(a, x, y, xy);
    ASSERT_EQ(back.getSize(), QSize(96, 56));
    // The last two columns and rows of the 98 x 58 input lie outside the bands, so the comparison
    // stops at 96 x 56. The tolerance leaves room for float rounding.
    EXPECT_LE(maxDifference(back, topLeft(input, 96, 56)), 1e-6);
}

TEST(WaveletFunctors, InputsTooSmallForTheFiltersAreTheKitsSizeError)
{
    // Borders against size: two pixels minus two border pixels leave nothing, one pixel leaves
    // less than nothing, and six taps with anchor 0 reach five columns back in an image of three.
    const struct
    {
        const char* name;
        int w, h;
        std::vector<float> low;
        int anchorLow;
    } rows[] = {
        {"two by two", 2, 2, {0.25f, 0.5f, 0.75f}, 1},
        {"one pixel", 1, 1, {0.25f, 0.5f, 0.75f}, 1},
        {"narrower than the borders", 3, 3, {1, 1, 1, 1, 1, 1}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cWTFwdFunctor fwd;
        fwd.tapsLow = row(r.low);
        fwd.anchorLow = r.anchorLow;
        cImg a, x, y, xy;
        EXPECT_EQ(messageOf([&] { fwd(floatNoise(r.w, r.h, 3u), a, x, y, xy); }), kitText(ippStsSizeErr));
        // Never a wrapped, huge band.
        EXPECT_EQ(a.getWidth(), 0u);
        EXPECT_EQ(a.getHeight(), 0u);
    }
}

TEST(WaveletFunctors, TheInverseChecksItsFourImagesInOrder)
{
    const cImg band = floatNoise(49, 29, 4u), taller = floatNoise(49, 30, 5u);
    const cImg bytes(cImgType::UInt8, 49, 29, 1);
    // Several rows carry more than one fault, so the text shows which check ran first. In the
    // second row detailX is invalid and detailY has another type, and the invalid image is
    // reported. Four byte images agree in type, so they pass the comparison and fail on the
    // format.
    const struct
    {
        const char* name;
        cImg a, x, y, xy;
        const char* words;
    } rows[] = {
        {"invalid approx", cImg(), band, band, band, "Invalid image."},
        {"invalid detailX before its comparison", band, cImg(), bytes, band, "Invalid image."},
        {"detailX of another type", band, bytes, band, band, "Image types must be equal."},
        {"all bytes", bytes, bytes, bytes, bytes, "Unsupported image format (UInt8) or channel count (1)."},
        {"invalid detailY", band, band, cImg(), band, "Invalid image."},
        {"detailXY one row taller", band, band, band, taller, "Image sizes must be equal."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(messageOf([&] { cWTInvFunctor()(r.a, r.x, r.y, r.xy); }), std::string("cWTInvFunctor::operator (): ") + r.words);
    }
    cImg a, x, y, xy;
    EXPECT_EQ(messageOf([&] { cWTFwdFunctor()(bytes, a, x, y, xy); }),
              "cWTFwdFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
}

TEST(WaveletFunctors, EmptyTapsAreRefusedByTheKit)
{
    cWTFwdFunctor fwd;
    fwd.tapsLow = cMatrix<float>();
    cImg a, x, y, xy;
    EXPECT_EQ(messageOf([&] { fwd(floatNoise(20, 20, 6u), a, x, y, xy); }), kitText(ippStsSizeErr));
    cWTInvFunctor inv;
    inv.tapsHigh = cMatrix<float>();
    // One valid image serves as the four bands, so the image checks pass and the empty filter is
    // what remains to be refused.
    const cImg band = floatNoise(5, 5, 7u);
    EXPECT_EQ(messageOf([&] { inv(band, band, band, band); }), kitText(ippStsSizeErr));
    // An anchor past the filter.
    cWTFwdFunctor anchored;
    anchored.anchorHigh = 3;
    EXPECT_EQ(messageOf([&] { anchored(floatNoise(20, 20, 6u), a, x, y, xy); }), kitText(ippStsAnchorErr));
}

} // namespace
