// The morphology and reconstruction functors called directly: passes,
// iterations, alpha, the element from the parameters, the refused images
// and elements, and the pair's checks.

#include "pixcore/cMorphBlackhatFunctor.h"
#include "pixcore/cMorphCloseFunctor.h"
#include "pixcore/cMorphDilateFunctor.h"
#include "pixcore/cMorphErodeFunctor.h"
#include "pixcore/cMorphGradientFunctor.h"
#include "pixcore/cMorphOpenFunctor.h"
#include "pixcore/cMorphReconstructDilateFunctor.h"
#include "pixcore/cMorphReconstructErodeFunctor.h"
#include "pixcore/cMorphTophatFunctor.h"

#include "filter/filterImages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;

namespace {

// A repeatable pattern with values from 0 to 250, so it fits a byte as well as the wider types.
// The term with c makes the channels differ. For RGB32 the fourth channel gets the pattern too and
// is thus never 255, which the alpha checks rely on.
cImg noise(cImgType::ImageTypes i_type, int i_width = 11, int i_height = 9)
{
    return makeImage(i_type, i_width, i_height, [](int x, int y, int c) { return (x * 37 + y * 91 + c * 53 + x * y * 7) % 251; });
}

TEST(MorphologyFunctors, DefaultsDilateOnceWithTheThreeByThreeSquare)
{
    // One bright pixel sits in the corner and one inside. The inner one must grow to 3 x 3, the
    // corner one to the 2 x 2 pixels that lie in the image; a border treated as bright would light
    // up the other edges.
    const cImg input = makeImage(cImgType::UInt8, 7, 6, [](int x, int y, int) { return (x == 0 && y == 0) || (x == 4 && y == 3) ? 200 : 10; });
    const cImg out = cMorphDilateFunctor()(input);
    ASSERT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool near = (x <= 1 && y <= 1) || (std::abs(x - 4) <= 1 && std::abs(y - 3) <= 1);
            EXPECT_EQ(at(out, x, y), near ? 200 : 10);
        }
    // In the result this pixel belongs to the grown corner and is 200, so a 10 here shows that the
    // source was left alone.
    EXPECT_EQ(at(input, 1, 1), 10); // read in place, never written
}

// Each functor's operation as the dilation and erosion functors compose it.
template <typename F>
cImg once(const cImg& i_input)
{
    return F()(i_input);
}

// Subtracts pixel by pixel and stops at 0, as the unsigned types cannot go below it. This is the
// reference for the gradient, top-hat and black-hat results.
cImg difference(const cImg& a, const cImg& b)
{
    return makeImage(a.getImgType()->getTypeId(), int(a.getWidth()), int(a.getHeight()),
                     [&](int x, int y, int c) { return std::max(0.0, at(a, x, y, c) - at(b, x, y, c)); });
}

TEST(MorphologyFunctors, TheAdvancedOperationsComposeDilationAndErosion)
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::RGB24}) {
        SCOPED_TRACE(int(type));
        const cImg in = noise(type);
        // The expected images are built from single dilations and erosions. Opening dilates the
        // eroded image and closing erodes the dilated one; exchanging the two would exchange the
        // results. RGB24 adds the proof that the channels are handled apart.
        const cImg d = once<cMorphDilateFunctor>(in), e = once<cMorphErodeFunctor>(in);
        const cImg open = once<cMorphDilateFunctor>(e), close = once<cMorphErodeFunctor>(d);
        EXPECT_TRUE(equalPixels(once<cMorphOpenFunctor>(in), open));
        EXPECT_TRUE(equalPixels(once<cMorphCloseFunctor>(in), close));
        EXPECT_TRUE(equalPixels(once<cMorphGradientFunctor>(in), difference(d, e)));
        EXPECT_TRUE(equalPixels(once<cMorphTophatFunctor>(in), difference(in, open)));
        EXPECT_TRUE(equalPixels(once<cMorphBlackhatFunctor>(in), difference(close, in)));
    }
}

TEST(MorphologyFunctors, IterationsRepeatTheWholeOperation)
{
    const cImg in = noise(cImgType::Float32, 13, 12);
    cMorphDilateFunctor dilate;
    // The nested calls run while `iterations` still has its default, so this line must stay before
    // the assignment. Three passes with the 3 x 3 square reach three pixels each way, a 7 x 7
    // window, which the 13 x 12 image is large enough to tell from fewer passes.
    const cImg one = dilate(dilate(dilate(in)));
    dilate.iterations = 3;
    EXPECT_TRUE(equalPixels(dilate(in), one));

    // Three openings, not three erosions and then three dilations.
    const cImg bytes = noise(cImgType::UInt8, 15, 13);
    cMorphOpenFunctor open;
    open.shape = QStringLiteral("PairShape");
    open.shapeParam1 = open.shapeParam2 = 1;
    // The reference again comes first, from three separate calls. Eroding three times and then
    // dilating three times would act like one opening with a larger element and in general give
    // other pixels.
    const cImg opened = open(open(open(bytes)));
    open.iterations = 3;
    EXPECT_TRUE(equalPixels(open(bytes), opened));
}

TEST(MorphologyFunctors, NoIterationsGiveACopyOfTheInput)
{
    const cImg in = noise(cImgType::RGB32);
    cMorphErodeFunctor erode;
    erode.iterations = 0;
    EXPECT_TRUE(equalPixels(erode(in), in));
    cMorphTophatFunctor tophat;
    tophat.iterations = 0;
    const cImg out = tophat(in);
    // Without iterations the top-hat does not subtract; the colours come through as they are.
    // Alpha is still set to 255, and since the pattern ends at 250 that value cannot have come
    // from the input.
    for (int y = 0; y < int(in.getHeight()); ++y)
        for (int x = 0; x < int(in.getWidth()); ++x) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(out, x, y, c), at(in, x, y, c));
            EXPECT_EQ(at(out, x, y, 3), 255);
        }
}

TEST(MorphologyFunctors, RGB32AlphaIsOpaqueAfterTheDifferencesAndKeptByTheOthers)
{
    // The alpha of the input is 255 throughout. Minimum and maximum keep that, but a difference of
    // two equal alphas would be 0, so the three difference functors have to set alpha themselves.
    const cImg in = makeImage(cImgType::RGB32, 8, 7, [](int x, int y, int c) { return c == 3 ? 255 : (x * 31 + y * 17 + c * 5) % 256; });
    const std::function<cImg(const cImg&)> differences[] = {once<cMorphGradientFunctor>, once<cMorphTophatFunctor>,
                                                            once<cMorphBlackhatFunctor>};
    const std::function<cImg(const cImg&)> others[] = {once<cMorphDilateFunctor>, once<cMorphErodeFunctor>,
                                                       once<cMorphOpenFunctor>, once<cMorphCloseFunctor>};
    // Both groups face the same check, each for its own reason; the functors are held as plain
    // functions so that they fit into one list.
    for (const auto& group : {std::vector<std::function<cImg(const cImg&)>>(std::begin(differences), std::end(differences)),
                              std::vector<std::function<cImg(const cImg&)>>(std::begin(others), std::end(others))})
        for (const auto& op : group) {
            const cImg out = op(in);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(at(out, x, y, 3), 255) << x << "," << y;
        }
}

TEST(MorphologyFunctors, RefusedImagesAndElements)
{
    EXPECT_EQ(messageOf([] { cMorphErodeFunctor()(flat(cImgType::SInt16, 4, 4, 1)); }),
              "cMorphErodeFunctor::operator (): Unsupported image format (SInt16) or channel count (1).");
    EXPECT_EQ(messageOf([] { cMorphTophatFunctor()(cImg()); }), "cMorphTophatFunctor::operator (): Invalid image.");

    cMorphDilateFunctor dilate;
    // From here on one functor is used again and again with bad elements, so each call also shows
    // that the error before it left no state that would change the next message.
    dilate.shape = QStringLiteral("RectangleShape");
    dilate.shapeParam1 = 0;
    const cImg in = noise(cImgType::UInt8);
    EXPECT_EQ(messageOf([&] { dilate(in); }), "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    dilate.shapeParam1 = -2; // no element either
    dilate.shape = QStringLiteral("DiamondShape");
    EXPECT_EQ(messageOf([&] { dilate(in); }), "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    dilate.shape = QStringLiteral("UserShape"); // with the 0 x 0 matrix
    EXPECT_EQ(messageOf([&] { dilate(in); }), "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    // The matrix has a valid size, so the size check passes and the next one answers. The -3 must
    // count as unset like the zeros; if any non-zero entry were taken as set, this mask would be
    // accepted.
    const int zeros[4] = {0, -3, 0, 0};
    dilate.mask = cMatrix<int>(2, 2, zeros);
    EXPECT_EQ(messageOf([&] { dilate(in); }), "checkIPPStatus: ippStsZeroMaskValuesErr: All values of the mask are zero");
    // Nothing is left behind: valid parameters work again.
    dilate.shape = QStringLiteral("SquareShape");
    dilate.shapeParam1 = 3;
    EXPECT_TRUE(equalPixels(dilate(in), cMorphDilateFunctor()(in)));
    // A call must not write to the parameters. The second one was never assigned in this test, so
    // its 3 is the default, matching the default 3 x 3 square.
    EXPECT_EQ(dilate.shapeParam1, 3);
    EXPECT_EQ(dilate.shapeParam2, 3);
}

TEST(MorphologyFunctors, TheElementFollowsTheParameters)
{
    const cImg in = noise(cImgType::UInt8, 12, 10);
    cMorphCloseFunctor user;
    user.shape = QStringLiteral("UserShape");
    // A user mask of nine ones describes the same element as the default, so both ways of giving
    // it have to lead to equal pixels.
    const int ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    user.mask = cMatrix<int>(3, 3, ones);
    EXPECT_TRUE(equalPixels(user(in), cMorphCloseFunctor()(in)));

    cMorphErodeFunctor erode;
    const cImg square = erode(in);
    erode.shape = QStringLiteral("CrossShape");
    erode.shapeParam1 = 1;
    const cImg cross = erode(in);
    EXPECT_FALSE(equalPixels(cross, square));
    erode.shape = QStringLiteral("NoSuchShape"); // the square of shapeParam1
    // The cross left this at 1, and a square of 1 would return the input unchanged; 3 is what
    // makes the fallback comparable with the default.
    erode.shapeParam1 = 3;
    EXPECT_TRUE(equalPixels(erode(in), square));
}

// ---- reconstruction ----

// Two blobs of 255 in 0; the first has a pixel reached only diagonally.
cImg blobs()
{
    // The first blob is x 1 to 3, y 1 to 2, plus the pixel (4, 3), which touches only (3, 2) and
    // only by its corner. Columns 5 and 6 are empty, so no norm can lead from there to the second
    // blob.
    return makeImage(cImgType::UInt8, 10, 6, [](int x, int y, int) {
        const bool first = (x >= 1 && x <= 3 && y >= 1 && y <= 2) || (x == 4 && y == 3);
        const bool second = x >= 7 && x <= 8 && y >= 1 && y <= 4;
        return first || second ? 255 : 0;
    });
}

TEST(MorphologyReconstruction, ASeedGrowsIntoItsBlobWithItsNorm)
{
    const cImg mask = blobs();
    // A single seed pixel in the first blob; the second one has none and must vanish from the
    // results.
    const cImg seed = makeImage(cImgType::UInt8, 10, 6, [](int x, int y, int) { return x == 2 && y == 1 ? 255 : 0; });
    cMorphReconstructDilateFunctor dilate;
    // The default norm also steps diagonally and reaches (4, 3). L1 steps only to the four direct
    // neighbours, so that pixel stays 0 there; it is the only one in which the two results differ.
    const cImg inf = dilate(mask, seed);
    dilate.norm = QStringLiteral("L1");
    const cImg l1 = dilate(mask, seed);
    dilate.norm = QStringLiteral("NoSuchNorm"); // L1
    const cImg fallback = dilate(mask, seed);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Column 4 separates the blobs: anything lit up to it belongs to the first one, and
            // within that blob x = 4 picks out the diagonal pixel.
            const bool first = at(mask, x, y) == 255 && x <= 4;
            EXPECT_EQ(at(inf, x, y), first ? 255 : 0);
            EXPECT_EQ(at(l1, x, y), first && x != 4 ? 255 : 0);
            EXPECT_EQ(at(fallback, x, y), at(l1, x, y));
        }
    EXPECT_EQ(at(seed, 1, 1), 0); // the marker stays as it was
}

TEST(MorphologyReconstruction, AMarkerEqualToTheMaskComesBack)
{
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16, cImgType::Float32}) {
        const cImg image = noise(type);
        // The mask is the bound for the growth, and a marker that already equals it has nowhere to
        // go. This holds for dilation from below and erosion from above, so the image has to come
        // back from both.
        EXPECT_TRUE(equalPixels(cMorphReconstructDilateFunctor()(image, image), image));
        EXPECT_TRUE(equalPixels(cMorphReconstructErodeFunctor()(image, image), image));
    }
}

TEST(MorphologyReconstruction, AMarkerBeyondTheMaskIsClippedFirst)
{
    const cImg mask = flat(cImgType::UInt8, 5, 4, 100);
    // The marker's 250 is above the mask's 100. It has to be cut to 100 before it spreads, and
    // from there it fills the flat mask completely.
    const cImg marker = makeImage(cImgType::UInt8, 5, 4, [](int x, int y, int) { return x == 2 && y == 2 ? 250 : 0; });
    EXPECT_TRUE(equalPixels(cMorphReconstructDilateFunctor()(mask, marker), mask));
    // The mirrored case: for the erosion the mask is the lower bound, so a marker of 30 has to be
    // raised to 100 first.
    const cImg low = flat(cImgType::UInt8, 5, 4, 30);
    EXPECT_TRUE(equalPixels(cMorphReconstructErodeFunctor()(mask, low), mask));
}

TEST(MorphologyReconstruction, ThePairIsChecked)
{
    EXPECT_EQ(messageOf([] { cMorphReconstructErodeFunctor()(flat(cImgType::UInt8, 4, 4, 1), flat(cImgType::UInt16, 4, 4, 1)); }),
              "cMorphReconstructErodeFunctor::operator (): Image types must be equal.");
    EXPECT_EQ(messageOf([] { cMorphReconstructDilateFunctor()(flat(cImgType::RGB24, 4, 4, 1), flat(cImgType::RGB24, 4, 4, 1)); }),
              "cMorphReconstructDilateFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    // The types of this pair differ as well, since one image is empty. The expected message shows
    // that validity is checked before the types are compared.
    EXPECT_EQ(messageOf([] { cMorphReconstructDilateFunctor()(cImg(), flat(cImgType::UInt8, 4, 4, 1)); }),
              "cMorphReconstructDilateFunctor::operator (): Invalid image.");
    // Type and format are in order here, so the sizes alone are left to object to: 4 x 4 against 5
    // x 4.
    EXPECT_EQ(messageOf([] { cMorphReconstructDilateFunctor()(flat(cImgType::UInt8, 4, 4, 1), flat(cImgType::UInt8, 5, 4, 1)); }),
              "cMorphReconstructDilateFunctor::operator (): Image sizes must be equal.");
}

} // namespace
