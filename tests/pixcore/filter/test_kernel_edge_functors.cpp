// The general kernel filter and the edge functors: gains, rounding and
// saturation, the whole image written, output types, border keys, signs.

#include "pixcore/FilterBorderFunctor.h"
#include "pixcore/cPrewittFunctor.h"
#include "pixcore/cRobertsFunctor.h"
#include "pixcore/cScharrFunctor.h"
#include "pixcore/cSobelFunctor.h"

#include "filterImages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;

namespace {

// Runs the general kernel filter and the Prewitt, Roberts, Scharr and Sobel functors over small
// synthetic images and compares single pixels with values worked out by hand. The kernel tests
// fill a coefficient matrix, store it in the functor and call it. The edge tests go through
// EdgeCall, which hides the functor type and its settings, so one table can drive them all under
// each border key. Refusals are checked by comparing the whole exception text.
cMatrix<float> matrixOf(unsigned i_rows, unsigned i_columns, float i_value)
{
    cMatrix<float> m(i_rows, i_columns, nullptr);
    for (unsigned r = 0; r < i_rows; ++r)
        for (unsigned c = 0; c < i_columns; ++c)
            m(r, c) = i_value;
    return m;
}

TEST(KernelFilter, TheDefaultKernelAddsThePixelsAboveAndBelowOverTheWholeImage)
{
    FilterBorderFunctor filter;
    ASSERT_EQ(filter.kernelMatrix.getRowCount(), 3u);
    ASSERT_EQ(filter.kernelMatrix.getColumnCount(), 1u);
    // The kernel is a single column, so only rows 0 and 4 reach outside. There two taps see 50 and
    // the third the zero border, 50 + 50 + 0 = 100; the rows between have 3 x 50 = 150.
    const cImg result = filter(flat(cImgType::UInt8, 4, 5, 50));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(at(result, x, 0), 100);
        for (int y = 1; y < 4; ++y)
            EXPECT_EQ(at(result, x, y), 150) << x << "," << y;
        // Written like every other row: the constant border is below it.
        EXPECT_EQ(at(result, x, 4), 100);
    }
    // With the edge repeated, the tap outside also reads 50, so the first and last rows reach 150
    // too.
    filter.borderType = QStringLiteral("BorderRepl");
    const cImg repl = filter(flat(cImgType::UInt8, 4, 5, 50));
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(at(repl, 3, y), 150) << y;
}

TEST(KernelFilter, CoefficientsAreTheGainRoundedAndSaturated)
{
    struct Row
    {
        const char* name;
        cImgType::ImageTypes type;
        cMatrix<float> kernel;
        // The pixel checked is (2, 2) of a 6 x 5 image, two or more pixels from each edge, so no
        // kernel here reads the border and the result is the value times the sum of the
        // coefficients.
        double value, inside;
    };
    // The taps sum to -1. On a flat image their order does not matter, so 30 becomes -30, which
    // UInt8 clamps to 0.
    cMatrix<float> negative(1, 2, nullptr);
    negative(0, 0) = 1.0f;
    negative(0, 1) = -2.0f;
    // This has to be an independent copy, because the rows below still expect the first matrix to
    // sum to -1. Here the sum is -2, and 30000 x -2 = -60000 lies below the SInt16 minimum.
    cMatrix<float> triple = negative;
    triple(0, 1) = -3.0f;
    const Row rows[] = {
        {"one tap of 1 copies", cImgType::UInt16, matrixOf(1, 1, 1.0f), 1234, 1234},
        {"nine taps of 1 saturate", cImgType::UInt8, matrixOf(3, 3, 1.0f), 40, 255},
        {"nine taps of a ninth give the mean", cImgType::UInt8, matrixOf(3, 3, 1.0f / 9), 77, 77},
        {"a negative sum clamps on UInt8", cImgType::UInt8, negative, 30, 0},
        {"and stays on Float32", cImgType::Float32, negative, 30, -30},
        {"SInt16 saturates low", cImgType::SInt16, triple, 30000, -32768},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FilterBorderFunctor filter;
        filter.kernelMatrix = r.kernel;
        const cImg result = filter(flat(r.type, 6, 5, r.value));
        EXPECT_EQ(result.getImgType()->getTypeId(), r.type);
        EXPECT_EQ(at(result, 2, 2), r.inside);
    }
    // Rounding of the mean of a 3 x 3 block of 0 and 1, not truncation.
    FilterBorderFunctor mean;
    mean.kernelMatrix = matrixOf(3, 3, 1.0f / 9);
    // The four corners and the centre hold 10, the other four pixels 0. Truncation would give 5
    // instead of 6.
    const cImg bits = makeImage(cImgType::UInt8, 3, 3, [](int x, int y, int) { return (x + y) % 2 ? 0 : 10; });
    EXPECT_EQ(at(mean(bits), 1, 1), 6); // 50 / 9 = 5.56
}

TEST(KernelFilter, AKernelLargerThanTheImageIsRefusedFirst)
{
    FilterBorderFunctor filter;
    // The image is 5 wide and 2 high, so the three rows of the default kernel do not fit.
    EXPECT_EQ(messageOf([&] { filter(flat(cImgType::UInt8, 5, 2, 1)); }),
              "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
    // A default-constructed matrix ends in the same text, so the message alone does not tell the
    // two cases apart.
    filter.kernelMatrix = cMatrix<float>();
    EXPECT_EQ(messageOf([&] { filter(flat(cImgType::UInt8, 5, 2, 1)); }),
              "checkIPPStatus: ippStsMaskSizeErr: Invalid mask size");
}

using EdgeCall = std::function<cImg(const cImg&, const QString& border)>;

// F must have the public members horizontal and borderType. Each call builds a new functor, so no
// setting or state carries over from one border or pixel type to the next.
template <typename F>
EdgeCall edgeOf(bool i_horizontal)
{
    return [i_horizontal](const cImg& i, const QString& border) {
        F f;
        f.horizontal = i_horizontal;
        f.borderType = border;
        return f(i);
    };
}

// Sobel picks its direction and mask by text keys instead of a flag, so it needs its own wrapper
// to fit the same table.
EdgeCall sobelOf(const QString& i_type, const QString& i_mask)
{
    return [i_type, i_mask](const cImg& i, const QString& border) {
        cSobelFunctor f;
        f.sobelType = i_type;
        f.maskSize = i_mask;
        f.borderType = border;
        return f(i);
    };
}

TEST(EdgeFilters, TypesSizesAndFlatImagesUnderEveryBorder)
{
    const struct
    {
        const char* name;
        EdgeCall call;
    } filters[] = {
        {"prewitt vertical", edgeOf<cPrewittFunctor>(false)},
        {"prewitt horizontal", edgeOf<cPrewittFunctor>(true)},
        {"roberts up", edgeOf<cRobertsFunctor>(false)},
        {"roberts down", edgeOf<cRobertsFunctor>(true)},
        {"scharr vertical", edgeOf<cScharrFunctor>(false)},
        {"scharr horizontal", edgeOf<cScharrFunctor>(true)},
        {"sobel horizontal", sobelOf(QStringLiteral("SobelTypeHoriz"), QStringLiteral("MaskSize3x3"))},
        {"sobel vertical 5 x 5", sobelOf(QStringLiteral("SobelTypeVert"), QStringLiteral("MaskSize5x5"))},
        {"sobel cross", sobelOf(QStringLiteral("SobelTypeCross"), QStringLiteral("MaskSize3x3"))},
    };
    const struct
    {
        // UInt8 input gives SInt16 output, which has room for negative differences; the other two
        // types are kept.
        cImgType::ImageTypes in, out;
    } kinds[] = {{cImgType::UInt8, cImgType::SInt16}, {cImgType::SInt16, cImgType::SInt16}, {cImgType::Float32, cImgType::Float32}};
    for (const auto& f : filters)
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << f.name << " " << k.in);
            const cImg image = flat(k.in, 7, 6, 20);
            if (k.in == cImgType::SInt16 && QByteArray(f.name) == "sobel cross") {
                // This combination gives an invalid image and no exception, so there are no pixels
                // to check.
                EXPECT_FALSE(f.call(image, QStringLiteral("BorderRepl")).isValid());
                continue;
            }
            // These borders fill the outside with pixels of the image itself. On a flat image each
            // mask then sees 20 everywhere, and its positive and negative taps cancel up to the
            // corners.
            for (const char* border : {"BorderRepl", "BorderMirror", "BorderMirrorR"}) {
                const cImg result = f.call(image, QLatin1String(border));
                // The ASSERT forms leave the test on a mismatch, before the loops below index by
                // these sizes.
                ASSERT_EQ(result.getImgType()->getTypeId(), k.out);
                ASSERT_EQ(result.getWidth(), 7u);
                ASSERT_EQ(result.getHeight(), 6u);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 7; ++x)
                        EXPECT_EQ(at(result, x, y), 0) << border << " " << x << "," << y;
            }
            // A constant border: zero inside, not all zero next to the edges.
            const cImg framed = f.call(image, QStringLiteral("BorderConst"));
            bool edgeNonZero = false;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 7; ++x) {
                    // The 5 x 5 mask reaches two pixels out, which leaves x from 2 to 4 and y from
                    // 2 to 3 of the 7 x 6 image. The smaller masks have a wider inside, but the
                    // table shares this one.
                    const bool inner = x >= 2 && x <= 4 && y >= 2 && y <= 3;
                    if (inner)
                        EXPECT_EQ(at(framed, x, y), 0) << x << "," << y;
                    else if (at(framed, x, y) != 0)
                        edgeNonZero = true;
                }
            EXPECT_TRUE(edgeNonZero);
        }
}

TEST(EdgeFilters, SignsOfStepEdges)
{
    // Bright below row 3, bright right of column 3.
    const cImg down = makeImage(cImgType::UInt8, 8, 8, [](int, int y, int) { return y >= 4 ? 10 : 0; });
    const cImg right = makeImage(cImgType::UInt8, 8, 8, [](int x, int, int) { return x >= 4 ? 10 : 0; });
    cSobelFunctor sobel;
    sobel.borderType = QStringLiteral("BorderRepl");
    EXPECT_EQ(at(sobel(down), 4, 3), 40);  // row below minus row above
    // The rows above and below are alike in this image, so their difference cancels.
    EXPECT_EQ(at(sobel(right), 3, 4), 0);
    sobel.sobelType = QStringLiteral("SobelTypeVert");
    EXPECT_EQ(at(sobel(right), 3, 4), -40); // column left minus column right
    EXPECT_EQ(at(sobel(down), 4, 3), 0);
    cPrewittFunctor prewitt;
    prewitt.horizontal = true;
    // Row 5 is bright and row 3 dark: three taps of 1 give 3 x 10 = 30.
    EXPECT_EQ(at(prewitt(down), 4, 4), 30);
    cScharrFunctor scharr;
    // Column 3 is dark and column 5 bright. The weights 3, 10 and 3 sum to 16, and left minus
    // right gives -160.
    EXPECT_EQ(at(scharr(right), 4, 4), -160);
    cRobertsFunctor roberts; // Up: src(x, y) - src(x + 1, y - 1)
    // src(4, 4) - src(5, 3) is 10 - 0; on the next line src(3, 4) - src(4, 3) is 0 - 10.
    EXPECT_EQ(at(roberts(down), 4, 4), 10);
    EXPECT_EQ(at(roberts(right), 3, 4), -10);
}

TEST(EdgeFilters, SobelKeysFallBackAndUnsupportedImagesAreNamed)
{
    // The image rises by a constant step in x and an increasing one in y, so a Sobel of the other
    // direction would give different pixels.
    const cImg step = makeImage(cImgType::Float32, 9, 9, [](int x, int y, int) { return x * 3.0 + y * y; });
    cSobelFunctor plain;
    cSobelFunctor odd;
    odd.sobelType = QStringLiteral("sideways");
    odd.maskSize = QStringLiteral("MaskSize7x7");
    odd.borderType = QStringLiteral("BorderWrap");
    // Unknown keys raise no error: all three fall back to what an untouched functor uses.
    EXPECT_TRUE(equalPixels(plain(step), odd(step)));
    EXPECT_EQ(messageOf([&] { plain(flat(cImgType::SInt32, 3, 3, 1)); }),
              "cSobelFunctor::operator (): Unsupported image format (SInt32) or channel count (1).");
    cRobertsFunctor roberts;
    EXPECT_EQ(messageOf([&] { roberts(cImg()); }), "cRobertsFunctor::operator (): Invalid image.");
}

} // namespace
