// The statistics functors: what each computes on small images, the texts
// of what each refuses, and the values the kit's raw forms would get wrong
// (wrapped bounds, masks smaller than the image, masked norms without a
// primitive, thresholds beyond int, lists sized by a huge "maxPeaks").

#include "pixcore/cBlockMinMaxFunctor.h"
#include "pixcore/cCountInRangeFunctor.h"
#include "pixcore/cCountInRangeRGBFunctor.h"
#include "pixcore/cFindPeaks3x3Functor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgNormDiffFunctor.h"
#include "pixcore/cImgNormFunctor.h"
#include "pixcore/cMaxEveryFunctor.h"
#include "pixcore/cMeanStdDevFunctor.h"
#include "pixcore/cMinEveryFunctor.h"

#include "filter/filterImages.h"

#include "basecore/cDataValObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace filtertest;

namespace {

std::string unsupported(const char* i_class, const char* i_type, int i_channels)
{
    // For ("cCountInRangeFunctor", "RGB24", 3) this gives "cCountInRangeFunctor::operator ():
    // Unsupported image format (RGB24) or channel count (3)." The text must match the functors'
    // wording to the letter, as the tests compare whole strings.
    return std::string(i_class) + "::operator (): Unsupported image format (" + i_type + ") or channel count ("
           + std::to_string(i_channels) + ").";
}

cImg ramp(cImgType::ImageTypes i_type, int i_width, int i_height)
{
    // Values rise by 3 per pixel in reading order, so a block's minimum is its top-left pixel and
    // its maximum the bottom-right one. Keep UInt8 ramps small: the largest used here, 10 x 7,
    // ends at 69 * 3 = 207.
    return makeImage(i_type, i_width, i_height, [i_width](int x, int y, int c) { return (y * i_width + x) * 3 + c * 50; });
}

// The functors taking two images get the invalid one in different places: cMaxEveryFunctor as its
// first argument, cMinEveryFunctor and cImgNormDiffFunctor as their second.
TEST(StatisticsFunctors, EachNamesItselfForAnInvalidImage)
{
    const cImg none;
    const cImg some = ramp(cImgType::UInt8, 4, 4);
    QVariant a, b;
    double m = 0, s = 0;
    int counts[3] = {0, 0, 0};
    const struct
    {
        const char* name;
        // The calls capture the locals above by reference, so those must outlive the table.
        std::function<void()> call;
    } rows[] = {
        {"cBlockMinMaxFunctor", [&] { cBlockMinMaxFunctor()(none, nullptr, nullptr, a, b); }},
        {"cCountInRangeFunctor", [&] { cCountInRangeFunctor()(none); }},
        {"cCountInRangeRGBFunctor", [&] { cCountInRangeRGBFunctor()(none, counts); }},
        {"cMeanStdDevFunctor", [&] { cMeanStdDevFunctor()(none, m, s); }},
        {"cImgNormFunctor", [&] { cImgNormFunctor()(none); }},
        {"cImgNormDiffFunctor", [&] { cImgNormDiffFunctor()(some, none); }},
        {"cMaxEveryFunctor", [&] { cMaxEveryFunctor()(none, some); }},
        {"cMinEveryFunctor", [&] { cMinEveryFunctor()(some, none); }},
        {"cFindPeaks3x3Functor", [&] { cFindPeaks3x3Functor()(none); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(messageOf(row.call), std::string(row.name) + "::operator (): Invalid image.");
    }
}

// blockSize is left at its default here. The number of blocks is rounded up: 10 / 3 gives 4
// columns and 7 / 3 gives 3 rows.
TEST(BlockMinMaxFunctor, TenBySevenInThreeByThreeBlocksGivesFourByThreeImagesAndTheGlobalExtremes)
{
    const cImg source = ramp(cImgType::UInt8, 10, 7);
    cImg mn, mx;
    QVariant gmn, gmx;
    cBlockMinMaxFunctor()(source, &mn, &mx, gmn, gmx);
    for (const cImg* image : {&mn, &mx}) {
        EXPECT_EQ(image->getSize(), QSize(4, 3));
        EXPECT_EQ(image->getImgType()->getTypeId(), cImgType::UInt8);
        EXPECT_EQ(image->getNumChannels(), 1u);
    }
    // Block (1, 1) covers columns 3 to 5 and rows 3 to 5, so its minimum is 33 * 3 = 99 and its
    // maximum 55 * 3 = 165.
    EXPECT_EQ(at(mn, 1, 1), at(source, 3, 3));
    EXPECT_EQ(at(mx, 1, 1), at(source, 5, 5));
    // The last column and row take what is left: column 9, row 6.
    EXPECT_EQ(at(mn, 3, 2), at(source, 9, 6));
    EXPECT_EQ(at(mx, 3, 2), at(source, 9, 6));
    // The type inside the variant follows the source: Int for UInt8 here, Float for Float32 below.
    EXPECT_EQ(gmn.userType(), QMetaType::Int);
    EXPECT_EQ(gmn.toInt(), 0);
    EXPECT_EQ(gmx.toInt(), 69 * 3);

    QVariant fmn, fmx;
    cImg onlyMax;
    // Either image pointer may be null when the caller does not want that image. The pixels are
    // -0.5, -1.5 and -2.5, so the minimum is on the right, and the 3 x 2 image fits into a single
    // block.
    cBlockMinMaxFunctor()(makeImage(cImgType::Float32, 3, 2, [](int x, int, int) { return -x - 0.5; }), nullptr, &onlyMax, fmn, fmx);
    EXPECT_EQ(fmn.userType(), QMetaType::Float);
    EXPECT_EQ(fmn.toFloat(), -2.5f);
    EXPECT_EQ(onlyMax.getSize(), QSize(1, 1));

    QVariant smn, smx;
    // With both image pointers null the global extremes are still computed, and the negative value
    // keeps its sign.
    cBlockMinMaxFunctor()(flat(cImgType::SInt16, 2, 2, -300), nullptr, nullptr, smn, smx);
    EXPECT_EQ(smn.toInt(), -300);
}

TEST(BlockMinMaxFunctor, RefusesColourImagesAndBlocksBelowOnePixel)
{
    QVariant a, b;
    cImg mn;
    const cImg rgb(cImgType::RGB24, 4, 4, 3);
    EXPECT_EQ(messageOf([&] { cBlockMinMaxFunctor()(rgb, &mn, nullptr, a, b); }), unsupported("cBlockMinMaxFunctor", "RGB24", 3));
    // The sizes fail by width, by height and by a negative width, so each side must be checked and
    // not merely their product.
    for (QSize block : {QSize(0, 3), QSize(3, 0), QSize(-2, 2)}) {
        cBlockMinMaxFunctor f;
        f.blockSize = block;
        EXPECT_EQ(messageOf([&] { f(ramp(cImgType::UInt8, 4, 4), &mn, nullptr, a, b); }),
                  "cBlockMinMaxFunctor::operator (): blockSize must be at least 1 x 1.");
    }
    // mn was passed to each refused call and is still invalid: the checks come before any output
    // is created.
    EXPECT_FALSE(mn.isValid());
}

TEST(CountInRangeFunctor, CountsTheClosedRangeOfWholeValuesWhateverTheBounds)
{
    // Each value from 0 to 255 occurs exactly once, so the count equals the number of whole values
    // within the bounds.
    const cImg image = makeImage(cImgType::UInt8, 16, 16, [](int x, int y, int) { return y * 16 + x; });
    const struct
    {
        const char* name;
        float low, high;
        int expected;
    } rows[] = {
        {"defaults: every pixel", 0, 255, 256},
        {"fractions truncate", 10.7f, 20.9f, 11},
        {"past the top holds at 255", 250, 300, 6},
        {"256 is no 0", 256, 256, 1},
        {"below 0 holds at 0", -5, 0.5f, 1},
        {"empty", 30, 20, 0},
    };
    // The bounds are cut to whole numbers and held within 0 to 255 before counting. 10.7 and 20.9
    // become 10 and 20, which is 11 values with both ends; 250 and 300 become 250 and 255, which
    // is 6. A lower bound above the upper one counts nothing.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cCountInRangeFunctor f;
        f.lowerBound = row.low;
        f.upperBound = row.high;
        EXPECT_EQ(f(image), row.expected);
    }
    // For Float32 the bounds keep their fractions: of 0, 0.25, 0.5, 0.75 and 1 the three middle
    // values count. Multiples of a quarter are exact in binary, so the closed ends can be tested
    // without a tolerance.
    cCountInRangeFunctor f;
    f.lowerBound = 0.25f;
    f.upperBound = 0.75f;
    EXPECT_EQ(f(makeImage(cImgType::Float32, 5, 1, [](int x, int, int) { return x * 0.25; })), 3);
    EXPECT_EQ(messageOf([&] { f(cImg(cImgType::RGB24, 2, 2, 3)); }), unsupported("cCountInRangeFunctor", "RGB24", 3));
}

TEST(CountInRangeRGBFunctor, CountsEachChannelAgainstItsComponents)
{
    // The first channel is 255 in columns 0 and 1 and 7 elsewhere; the other two are 100
    // throughout.
    const cImg image = makeImage(cImgType::RGB24, 4, 3, [](int x, int, int c) { return c == 0 ? (x < 2 ? 255 : 7) : 100; });
    cCountInRangeRGBFunctor f;
    // Only the lower bound is set, and its components apply channel by channel. Red must reach
    // 255, which 2 columns of 3 rows do, giving 6, while green and blue start from 0 and count all
    // 12 pixels.
    f.lowerBound = QColor(255, 0, 0);
    // Starting at -1 makes a count that was never written stand out from a true 0.
    int counts[3] = {-1, -1, -1};
    f(image, counts);
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(counts[1], 12);
    EXPECT_EQ(counts[2], 12);
    EXPECT_EQ(messageOf([&] { f(ramp(cImgType::UInt8, 2, 2), counts); }), unsupported("cCountInRangeRGBFunctor", "UInt8", 1));
}

TEST(MeanStdDevFunctor, PlainMaskedAndTheChannelOfInterest)
{
    // 1, 2, 3, 4 in one row: mean 2.5, population deviation sqrt(1.25).
    const cImg image = makeImage(cImgType::UInt8, 4, 1, [](int x, int, int) { return x + 1; });
    double mean = 0, sd = 0;
    cMeanStdDevFunctor f;
    f(image, mean, sd);
    EXPECT_DOUBLE_EQ(mean, 2.5);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(1.25));

    // The mask selects the pixels 3 and 4: mean 3.5, and both lie 0.5 from it.
    const cImg mask = makeImage(cImgType::UInt8, 4, 1, [](int x, int, int) { return x >= 2 ? 255 : 0; });
    f(image, mask, mean, sd);
    EXPECT_DOUBLE_EQ(mean, 3.5);
    EXPECT_DOUBLE_EQ(sd, 0.5);

    // One channel ignores the channel of interest.
    f.channelOfInterest = 9;
    f(makeImage(cImgType::Float32, 2, 1, [](int x, int, int) { return x * 4; }), mean, sd);
    EXPECT_DOUBLE_EQ(mean, 2.0);

    // Channel c has the mean c * 10 + 0.5, so the result tells which channel was read.
    // channelOfInterest counts from 1: the value 2 reads channel 1 and gives 10.5.
    const cImg rgb = makeImage(cImgType::RGB24, 2, 2, [](int x, int, int c) { return c * 10 + x; });
    for (unsigned coi : {1u, 2u, 3u}) {
        f.channelOfInterest = coi;
        f(rgb, mean, sd);
        EXPECT_DOUBLE_EQ(mean, (coi - 1) * 10 + 0.5) << coi;
    }
    // The image has three channels, so 4 is the first value out of range; the error text carries
    // the kit's status name.
    f.channelOfInterest = 4;
    EXPECT_EQ(messageOf([&] { f(rgb, mean, sd); }),
              "cMeanStdDevFunctor::operator (): ippStsCOIErr: The channel of interest is outside the image's channels");
}

TEST(MeanStdDevFunctor, TheMaskIsUInt8AndCoversTheImage)
{
    const cImg image = ramp(cImgType::UInt16, 4, 3);
    // -1 cannot be a mean of this unsigned image, so finding it again after the refusals shows
    // that a refused call leaves the results alone.
    double mean = -1, sd = -1;
    cMeanStdDevFunctor f;
    // The message names the mask's format, not that of the image, which is UInt16 and acceptable.
    EXPECT_EQ(messageOf([&] { f(image, flat(cImgType::Float32, 4, 3, 1), mean, sd); }), unsupported("cMeanStdDevFunctor", "Float32", 1));
    for (QSize small : {QSize(3, 3), QSize(4, 2)})
        EXPECT_EQ(messageOf([&] { f(image, flat(cImgType::UInt8, small.width(), small.height(), 1), mean, sd); }),
                  "cMeanStdDevFunctor::operator (): Image sizes must be equal.");
    EXPECT_EQ(mean, -1.0);
    // A larger mask is read over its top-left part.
    const cImg large = makeImage(cImgType::UInt8, 9, 9, [](int x, int y, int) { return x == 0 && y == 0 ? 1 : (x >= 4 || y >= 3); });
    f(image, large, mean, sd);
    EXPECT_DOUBLE_EQ(mean, at(image, 0, 0));
    EXPECT_DOUBLE_EQ(sd, 0.0);
}

TEST(ImgNormFunctor, ModesColourChannelsAndUnknownModes)
{
    // The pixels have the L1 norm 4 + 3 = 7, the L2 norm sqrt(16 + 9) = 5 and the largest
    // magnitude 4. The three results differ, so an unknown mode such as "NormL3" is seen to fall
    // back to NormL1.
    const cImg image = makeImage(cImgType::SInt16, 3, 1, [](int x, int, int) { return x == 1 ? -4 : 3 * x / 2; });
    // 0, -4, 3
    const struct
    {
        const char* mode;
        double expected;
    } rows[] = {{"NormL1", 7}, {"NormL2", 5}, {"NormInf", 4}, {"NormL3", 7}, {"", 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        cImgNormFunctor f;
        f.mode = QLatin1String(row.mode);
        EXPECT_DOUBLE_EQ(f(image), row.expected);
    }
    const cImg rgb = makeImage(cImgType::RGB24, 2, 1, [](int, int, int c) { return c + 1; });
    double norms[3] = {0, 0, 0};
    cImgNormFunctor f;
    // The call without an array returns the first channel's norm, 1 + 1 = 2 over two pixels. The
    // overload with an array fills one norm per channel, the third being 3 + 3 = 6.
    EXPECT_DOUBLE_EQ(f(rgb), 2.0);
    f(rgb, norms);
    EXPECT_DOUBLE_EQ(norms[2], 6.0);
    // Channel 0 is 9 in both pixels, hence 18; the other channels would give 16 or less.
    EXPECT_DOUBLE_EQ(f(makeImage(cImgType::RGB32, 2, 1, [](int, int, int c) { return 9 - c; })), 18.0);
}

TEST(ImgNormFunctor, MaskedNormsOfEveryKindAreComputed)
{
    // Only (0, 0) and (2, 0) are selected. On a ramp these hold 0 and 6, so the expected norm is
    // 6, while the skipped pixels are all non-zero and would raise it if the mask were ignored.
    const cImg mask = makeImage(cImgType::UInt8, 3, 2, [](int x, int y, int) { return x != 1 && y == 0; });
    const struct
    {
        const char* name;
        cImg image;
        double l1;
    } rows[] = {
        {"UInt8", ramp(cImgType::UInt8, 3, 2), 0 + 6},
        {"UInt16", ramp(cImgType::UInt16, 3, 2), 0 + 6},
        {"Float32", ramp(cImgType::Float32, 3, 2), 0 + 6},
        {"SInt16", makeImage(cImgType::SInt16, 3, 2, [](int x, int, int) { return -5 * x; }), 10},
        {"RGB24 first channel", ramp(cImgType::RGB24, 3, 2), 0 + 6},
        {"RGB32 first channel", makeImage(cImgType::RGB32, 3, 2, [](int x, int, int c) { return x + 100 * c; }), 2},
    };
    // The default mode gives the L1 norm, computed for colour images over the first channel alone.
    // NormInf is checked only for being non-zero, since pixel (2, 0) is non-zero in each row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cImgNormFunctor f;
        EXPECT_DOUBLE_EQ(f(row.image, mask), row.l1);
        f.mode = QStringLiteral("NormInf");
        EXPECT_NE(f(row.image, mask), 0.0);
    }
    cImgNormFunctor f;
    const cImg image = ramp(cImgType::UInt8, 3, 2);
    // A mask of the wrong type is reported with its own format, as in cMeanStdDevFunctor. The
    // SInt8 case below has a valid mask, so there the image is what is refused.
    EXPECT_EQ(messageOf([&] { f(image, flat(cImgType::UInt16, 3, 2, 1)); }), unsupported("cImgNormFunctor", "UInt16", 1));
    EXPECT_EQ(messageOf([&] { f(image, flat(cImgType::UInt8, 2, 2, 1)); }), "cImgNormFunctor::operator (): Image sizes must be equal.");
    EXPECT_EQ(messageOf([&] { f(cImg(cImgType::SInt8, 3, 2, 1), mask); }), unsupported("cImgNormFunctor", "SInt8", 1));
}

TEST(ImgNormDiffFunctor, IdenticalImagesGiveZeroAndTheChecksComeInOrder)
{
    const cImg a = ramp(cImgType::Float32, 5, 4);
    for (const char* mode : {"NormL1", "NormL2", "NormInf"}) {
        cImgNormDiffFunctor f;
        f.mode = QLatin1String(mode);
        EXPECT_EQ(f(a, a.clone()), 0.0) << mode;
    }
    cImgNormDiffFunctor f;
    f.mode = QStringLiteral("NormL2");
    // Both pixels differ by 3, so the L2 norm is sqrt(9 + 9).
    EXPECT_DOUBLE_EQ(f(flat(cImgType::UInt8, 1, 2, 4), flat(cImgType::UInt8, 1, 2, 1)), std::sqrt(18.0));
    // The channels differ by 4, 5 and 14; the result 4 shows that colour images are compared by
    // their first channel.
    EXPECT_DOUBLE_EQ(f(flat(cImgType::RGB24, 1, 1, 4), makeImage(cImgType::RGB24, 1, 1, [](int, int, int c) { return c * 9; })), 4.0);
    // This pair differs in channel count alone and the next in type alone, so each message has a
    // single possible cause.
    EXPECT_EQ(messageOf([&] { f(cImg(cImgType::UInt8, 2, 2, 1), cImg(cImgType::UInt8, 2, 2, 2)); }),
              "cImgNormDiffFunctor::operator (): Number of channels must be equal.");
    EXPECT_EQ(messageOf([&] { f(cImg(cImgType::UInt8, 2, 2, 1), cImg(cImgType::UInt16, 2, 2, 1)); }),
              "cImgNormDiffFunctor::operator (): Image types must be equal.");
}

TEST(EveryFunctors, ExtremesKeepTheSecondImagesNameAndAttributes)
{
    // Against the constant 12 the pixels 0, 10 and 20 lie on both sides, so the maximum is 12, 12,
    // 20 and the minimum 0, 10, 12. Each functor has to take pixels from both inputs.
    cImg a = makeImage(cImgType::UInt16, 3, 1, [](int x, int, int) { return x * 10; });
    cImg b = flat(cImgType::UInt16, 3, 1, 12);
    b.setName(QStringLiteral("second"));
    b.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    for (bool max : {true, false}) {
        SCOPED_TRACE(max ? "max" : "min");
        const cImg r = max ? cMaxEveryFunctor()(a, b) : cMinEveryFunctor()(a, b);
        EXPECT_EQ(at(r, 0, 0), max ? 12 : 0);
        EXPECT_EQ(at(r, 2, 0), max ? 20 : 12);
        EXPECT_EQ(r.getName(), QStringLiteral("second"));
        double exposure = 0;
        EXPECT_TRUE(r.getImgAttributes().getValue(exposure, QStringLiteral("exposure")));
        EXPECT_EQ(exposure, 2.5);
        EXPECT_EQ(at(b, 0, 0), 12); // the input stays
    }
}

// The second row differs in type and size at once and must report the type. The SInt8 images agree
// in both, so they get as far as the format check.
TEST(EveryFunctors, TypesComeBeforeSizesAndSInt8IsRefused)
{
    const struct
    {
        const char* name;
        cImg a, b;
        std::string tail;
    } rows[] = {
        {"sizes", cImg(cImgType::UInt8, 3, 3, 1), cImg(cImgType::UInt8, 4, 3, 1), "Image sizes must be equal."},
        {"types first", cImg(cImgType::UInt8, 3, 3, 1), cImg(cImgType::UInt16, 4, 3, 1), "Image types must be equal."},
        {"SInt8", cImg(cImgType::SInt8, 3, 3, 1), cImg(cImgType::SInt8, 3, 3, 1), "Unsupported image format (SInt8) or channel count (1)."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(messageOf([&] { cMaxEveryFunctor()(row.a, row.b); }), "cMaxEveryFunctor::operator (): " + row.tail);
        EXPECT_EQ(messageOf([&] { cMinEveryFunctor()(row.a, row.b); }), "cMinEveryFunctor::operator (): " + row.tail);
    }
}

// Three isolated maxima on a flat ground, scanned row by row.
cImg peaksImage(cImgType::ImageTypes i_type)
{
    // The ground of 1 stays below the threshold of 2 that the tests set. In scan order the maxima
    // are (5, 1), (2, 3) and (6, 4).
    return makeImage(i_type, 8, 6, [](int x, int y, int) {
        if ((x == 5 && y == 1) || (x == 2 && y == 3) || (x == 6 && y == 4))
            return 9.0;
        return x == 3 && y == 2 ? 8.0 : 1.0; // diagonal to (2, 3): only the 8-neighbourhood sees it
    });
}

TEST(FindPeaks3x3Functor, ListsPeaksInScanOrderUpToMaxPeaks)
{
    for (cImgType::ImageTypes type : {cImgType::Float32, cImgType::SInt32}) {
        SCOPED_TRACE(int(type));
        cFindPeaks3x3Functor f;
        f.threshold = 2;
        QVector<c2DPoint<int>> peaks = f(peaksImage(type));
        ASSERT_EQ(peaks.size(), 3);
        EXPECT_EQ(peaks[0], c2DPoint<int>(5, 1));
        EXPECT_EQ(peaks[1], c2DPoint<int>(2, 3));
        // The list is cut at maxPeaks without an error, so a result of exactly that size may be
        // incomplete.
        f.maxPeaks = 2;
        EXPECT_EQ(f(peaksImage(type)).size(), 2);
        // An unknown norm is NormL1: the diagonal neighbour is a peak of its own.
        f.maxPeaks = 10;
        // NormL1 compares only the four direct neighbours. The 8 at (3, 2) has 1 on each of those
        // sides and joins the three maxima, giving 4.
        f.norm = QStringLiteral("Manhattan");
        EXPECT_EQ(f(peaksImage(type)).size(), 4);
        f.norm = QStringLiteral("NormInf");
        // Two pixels along each edge are left out, so columns 2 to 5 and rows 2 to 3 of the 8 x 6
        // image remain. (5, 1) and (6, 4) drop out and (2, 3) stays. Under NormInf the 8 at (3, 2)
        // loses to its diagonal neighbour.
        f.border = 2;
        EXPECT_EQ(f(peaksImage(type)).size(), 1);
    }
}

TEST(FindPeaks3x3Functor, RefusalsAndBoundsBeyondTheKit)
{
    cFindPeaks3x3Functor f;
    f.threshold = 2;
    EXPECT_EQ(messageOf([&] { f(ramp(cImgType::UInt8, 4, 4)); }), unsupported("cFindPeaks3x3Functor", "UInt8", 1));
    // Zero is refused with an error rather than taken as a request for an empty list.
    f.maxPeaks = 0;
    EXPECT_EQ(messageOf([&] { f(peaksImage(cImgType::Float32)); }),
              "cFindPeaks3x3Functor::operator (): maxPeaks must be > 0 and norm must be < 2.");
    // The list is never larger than the image, whatever is asked for.
    f.maxPeaks = std::numeric_limits<unsigned int>::max();
    EXPECT_EQ(f(peaksImage(cImgType::Float32)).size(), 3);
    // A threshold beyond int holds at its end instead of wrapping; NaN is 0.
    const cImg top = makeImage(cImgType::SInt32, 3, 3, [](int x, int y, int) { return x == 1 && y == 1 ? 2147483647.0 : 0.0; });
    // Held at 2147483647, the threshold equals the peak, and a peak has to exceed it, so the list
    // is empty. A wrapped threshold would be negative and let the peak through.
    f.threshold = 3e9f;
    EXPECT_TRUE(f(top).isEmpty());
    f.threshold = -3e9f;
    EXPECT_EQ(f(top).size(), 1);
    f.threshold = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(f(top).size(), 1);
}

} // namespace
