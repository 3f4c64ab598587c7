// The kit's Canny edges against OpenCV's Sobel or Scharr and Canny on the
// whole image, over kernel, mask, border and norm; a step edge; the strip
// flags reading rows from memory; and the arguments it refuses.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using kitplane::Plane;

Plane<Ipp8u> blobs(int w, int h, unsigned seed)
{
    Plane<Ipp8u> p(w, h, 1);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> noise(0, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = (x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < w * h / 12 || (x > 2 * w / 3 && y < h / 2);
            p.at(x, y, 0) = Ipp8u((inside ? 180 : 40) + noise(gen));
        }
    return p;
}

cv::Mat matOf(Plane<Ipp8u>& p) { return cv::Mat(p.height, p.width, CV_8U, p.data(), size_t(p.step)); }

std::vector<Ipp8u> bufferFor(IppiSize roi, IppiDifferentialKernel k, IppiMaskSize m)
{
    int size = 0;
    EXPECT_EQ(ippiCannyBorderGetSize(roi, k, m, ipp8u, &size), ippStsNoErr);
    EXPECT_GT(size, 0);
    return std::vector<Ipp8u>(size_t(size));
}

// OpenCV's Canny on its own derivatives of src, with the kit's kernel,
// mask and border.
cv::Mat openCvEdges(Plane<Ipp8u>& src, IppiDifferentialKernel kernel, IppiMaskSize mask, IppiBorderType border, float low, float high,
                    bool l2)
{
    const int cvBorder = border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT;
    cv::Mat dx, dy, edges;
    if (kernel == ippFilterScharr) {
        cv::Scharr(matOf(src), dx, CV_16S, 1, 0, 1, 0, cvBorder);
        cv::Scharr(matOf(src), dy, CV_16S, 0, 1, 1, 0, cvBorder);
    } else {
        const int k = mask == ippMskSize5x5 ? 5 : 3;
        cv::Sobel(matOf(src), dx, CV_16S, 1, 0, k, 1, 0, cvBorder);
        cv::Sobel(matOf(src), dy, CV_16S, 0, 1, k, 1, 0, cvBorder);
    }
    cv::Canny(dx, dy, edges, low, high, l2);
    return edges;
}

TEST(KitCanny, EqualsOpenCvsCannyOnItsDerivativesOverKernelMaskBorderAndNorm)
{
    struct Row
    {
        const char* name;
        IppiDifferentialKernel kernel;
        IppiMaskSize mask;
        IppiBorderType border;
        IppNormType norm;
        float low, high;
    };
    const Row rows[] = {
        {"sobel 3x3 replicate L1", ippFilterSobel, ippMskSize3x3, ippBorderRepl, ippNormL1, 40.f, 120.f},
        {"sobel 3x3 constant L2", ippFilterSobel, ippMskSize3x3, ippBorderConst, ippNormL2, 30.f, 90.f},
        {"sobel 5x5 replicate L2", ippFilterSobel, ippMskSize5x5, ippBorderRepl, ippNormL2, 300.f, 900.f},
        {"sobel 5x5 constant L1", ippFilterSobel, ippMskSize5x5, ippBorderConst, ippNormL1, 400.f, 1200.f},
        {"scharr 3x3 replicate L1", ippFilterScharr, ippMskSize3x3, ippBorderRepl, ippNormL1, 150.f, 450.f},
        {"scharr 3x3 constant L2", ippFilterScharr, ippMskSize3x3, ippBorderConst, ippNormL2, 100.f, 300.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp8u> src = blobs(37, 29, 7);
        Plane<Ipp8u> dst(37, 29, 1);
        std::vector<Ipp8u> buffer = bufferFor(src.roi(), row.kernel, row.mask);
        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), row.kernel, row.mask, row.border, 0,
                                         row.low, row.high, row.norm, buffer.data()),
                  ippStsNoErr);
        const cv::Mat edges = openCvEdges(src, row.kernel, row.mask, row.border, row.low, row.high, row.norm == ippNormL2);
        EXPECT_GT(cv::countNonZero(edges), 0);
        EXPECT_EQ(cv::countNonZero(edges != matOf(dst)), 0);
        EXPECT_TRUE(dst.padIntact());
    }
}

// Images whose edges wind: a serpentine ramp whose only strong stretch is
// at its bottom end, so the trace must climb back through every row; the
// blobs; and noise, where most pixels are candidates.
Plane<Ipp8u> shapeOf(int kind, int w, int h, unsigned seed)
{
    if (kind == 1)
        return blobs(w, h, seed);
    Plane<Ipp8u> p(w, h, 1);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> any(0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (kind == 2) {
                p.at(x, y, 0) = Ipp8u(any(gen));
            } else {
                // Bands three rows high alternating 60 and 100, joined at
                // alternate ends; the lowest band's step is 200.
                const int band = y / 3;
                const bool wall = (band % 2 == 0) ? x == w - 1 : x == 0;
                p.at(x, y, 0) = Ipp8u(band % 2 == 0 || wall ? 60 : (y >= h - 3 ? 200 : 100));
            }
        }
    return p;
}

TEST(KitCanny, SuppressionAndTracingEqualOpenCvsOverWidthsHeightsThresholdsAndShapes)
{
    struct Thresholds
    {
        const char* name;
        float low, high;
        IppNormType norm;
    };
    // Integer thresholds meet magnitudes exactly (both comparisons are
    // strict); fractions floor; a swapped pair is ordered; NaN and values
    // beyond an int take OpenCV's floor of them.
    const Thresholds thresholds[] = {
        {"L1 40 120", 40.f, 120.f, ippNormL1}, {"L1 ties 60 60", 60.f, 60.f, ippNormL1},  {"L1 fractions", 59.5f, 180.9f, ippNormL1},
        {"L1 swapped", 300.f, 100.f, ippNormL1}, {"L1 below zero", -5.f, 30.f, ippNormL1}, {"L2 30 90", 30.f, 90.f, ippNormL2},
        {"L2 ties 80 160", 80.f, 160.f, ippNormL2},    {"L1 beyond an int", 3e9f, 4e9f, ippNormL1},
        {"L1 no low", std::numeric_limits<float>::quiet_NaN(), 90.f, ippNormL1},
        {"L2 no high", 20.f, std::numeric_limits<float>::quiet_NaN(), ippNormL2},
    };
    struct Kernel
    {
        const char* name;
        IppiDifferentialKernel kernel;
        IppiMaskSize mask;
        float scale;
    };
    const Kernel kernels[] = {{"sobel 3x3", ippFilterSobel, ippMskSize3x3, 1.f},
                              {"sobel 5x5", ippFilterSobel, ippMskSize5x5, 8.f},
                              {"scharr", ippFilterScharr, ippMskSize3x3, 4.f}};
    const IppiSize sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {15, 9}, {16, 3}, {17, 40}, {33, 13}, {64, 5}, {67, 31}, {301, 203}};
    for (const Kernel& kernel : kernels)
        for (const Thresholds& t : thresholds)
            for (IppiSize size : sizes)
                for (int kind = 0; kind < 3; ++kind)
                    for (IppiBorderType border : {ippBorderRepl, ippBorderConst}) {
                        SCOPED_TRACE(std::string(kernel.name) + " " + t.name + " " + std::to_string(size.width) + "x"
                                     + std::to_string(size.height) + " shape " + std::to_string(kind) + " border " + std::to_string(int(border)));
                        Plane<Ipp8u> src = shapeOf(kind, size.width, size.height, unsigned(size.width * 7 + size.height));
                        Plane<Ipp8u> dst(size.width, size.height, 1);
                        std::vector<Ipp8u> buffer = bufferFor(src.roi(), kernel.kernel, kernel.mask);
                        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), kernel.kernel, kernel.mask,
                                                         border, 0, t.low * kernel.scale, t.high * kernel.scale, t.norm, buffer.data()),
                                  ippStsNoErr);
                        const cv::Mat edges = openCvEdges(src, kernel.kernel, kernel.mask, border, t.low * kernel.scale,
                                                          t.high * kernel.scale, t.norm == ippNormL2);
                        EXPECT_EQ(cv::countNonZero(edges != matOf(dst)), 0);
                        EXPECT_TRUE(dst.padIntact());
                    }
}

TEST(KitCanny, AVerticalStepGivesOneEdgeColumnAndAFlatImageNone)
{
    Plane<Ipp8u> src(16, 10, 1), dst(16, 10, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            src.at(x, y, 0) = x < 8 ? 10 : 200;
    std::vector<Ipp8u> buffer = bufferFor(src.roi(), ippFilterSobel, ippMskSize3x3);
    ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), ippFilterSobel, ippMskSize3x3,
                                     ippBorderRepl, 0, 50.f, 100.f, ippNormL1, buffer.data()),
              ippStsNoErr);
    for (int y = 0; y < 10; ++y) {
        int count = 0;
        for (int x = 0; x < 16; ++x)
            count += dst.at(x, y, 0) == 255 ? 1 : (dst.at(x, y, 0) == 0 ? 0 : 100);
        EXPECT_EQ(count, 1) << "row " << y;
    }

    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            src.at(x, y, 0) = 90;
    ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), ippFilterSobel, ippMskSize3x3,
                                     ippBorderConst, 90, 50.f, 100.f, ippNormL1, buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(cv::countNonZero(matOf(dst)), 0);
}

TEST(KitCanny, AStripReadingItsNeighboursFromMemoryFindsTheWholeImagesStrongEdges)
{
    // Equal thresholds trace nothing: the seams' suppression must see the
    // neighbours' rows, for both masks' reach.
    for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
        SCOPED_TRACE(int(mask));
        const float t = mask == ippMskSize3x3 ? 200.f : 2000.f;
        Plane<Ipp8u> src = blobs(40, 30, 3);
        Plane<Ipp8u> whole(40, 30, 1), strip(40, 9, 1);
        std::vector<Ipp8u> buffer = bufferFor(whole.roi(), ippFilterSobel, mask);
        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, whole.data(), whole.step, whole.roi(), ippFilterSobel, mask,
                                         ippBorderRepl, 0, t, t, ippNormL1, buffer.data()),
                  ippStsNoErr);
        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.row(11), src.step, strip.data(), strip.step, strip.roi(), ippFilterSobel, mask,
                                         IppiBorderType(ippBorderRepl | ippBorderInMemTop | ippBorderInMemBottom), 0, t, t,
                                         ippNormL1, buffer.data()),
                  ippStsNoErr);
        EXPECT_GT(cv::countNonZero(matOf(strip)), 4);
        EXPECT_EQ(cv::countNonZero(matOf(strip) != matOf(whole).rowRange(11, 20)), 0);
        EXPECT_TRUE(strip.padIntact());
    }
}

// Three strips of ten rows covering thirty: the top one reads below its
// last row from memory, the middle one on both sides, the bottom one above.
struct Strip
{
    int first;
    int flags;
};
const Strip kStrips[] = {{0, ippBorderInMemBottom}, {10, ippBorderInMemTop | ippBorderInMemBottom}, {20, ippBorderInMemTop}};

// A replicated and a zero border, which the kernel reads straight from the
// source, and another value, which goes through the padded copy.
const struct
{
    IppiBorderType border;
    Ipp8u value;
} kBorders[] = {{ippBorderRepl, 0}, {ippBorderConst, 0}, {ippBorderConst, 90}};

// Each strip's edges (Sobel, threshold t for both) are the whole image's rows.
void expectStripsOfTheWhole(Plane<Ipp8u>& src, Plane<Ipp8u>& whole, IppiMaskSize mask, IppiBorderType border, Ipp8u value,
                            float t, std::vector<Ipp8u>& buffer)
{
    for (const Strip& strip : kStrips) {
        SCOPED_TRACE(strip.first);
        Plane<Ipp8u> part(src.width, 10, 1);
        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.row(strip.first), src.step, part.data(), part.step, part.roi(), ippFilterSobel, mask,
                                         IppiBorderType(border | strip.flags), value, t, t, ippNormL1, buffer.data()),
                  ippStsNoErr);
        EXPECT_EQ(cv::countNonZero(matOf(part) != matOf(whole).rowRange(strip.first, strip.first + 10)), 0);
        EXPECT_TRUE(part.padIntact());
    }
}

TEST(KitCanny, TopMiddleAndBottomStripsMatchTheWholeImageForEveryBorder)
{
    // Three strips of ten rows cover the image: the top one reads below its
    // last row from memory, the middle one on both sides, the bottom one
    // above. Equal thresholds trace nothing, so each strip's edges are the
    // whole image's rows, whether the kernel reads the source directly
    // (replicated or zero border) or through the padded copy (another value).
    for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5})
        for (const auto& b : kBorders) {
            SCOPED_TRACE(testing::Message() << "mask " << int(mask) << " border " << int(b.border) << " value " << int(b.value));
            const float t = mask == ippMskSize3x3 ? 200.f : 2000.f;
            Plane<Ipp8u> src = blobs(40, 30, 5);
            Plane<Ipp8u> whole(40, 30, 1);
            std::vector<Ipp8u> buffer = bufferFor(whole.roi(), ippFilterSobel, mask);
            ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, whole.data(), whole.step, whole.roi(), ippFilterSobel, mask,
                                             b.border, b.value, t, t, ippNormL1, buffer.data()),
                      ippStsNoErr);
            EXPECT_GT(cv::countNonZero(matOf(whole)), 20);
            expectStripsOfTheWhole(src, whole, mask, b.border, b.value, t, buffer);
        }
}

// Rows whose edge at a seam depends on the derivative of the row beyond
// it, which only the pixels two rows away give: with the neighbour's rows
// the row beyond has the larger magnitude and suppresses the strip's own
// edge row (rows 10 and 19); a border taken at the seam instead of those
// rows would leave an edge there that the whole image does not have.
TEST(KitCanny, TheRowBeyondASeamTakesItsDerivativeFromTheNeighboursRows)
{
    const Ipp8u profile[30] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 120, 126, 132, 132, 132,
                               132, 132, 132, 132, 138, 198, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Plane<Ipp8u> src(16, 30, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 16; ++x)
            src.at(x, y, 0) = profile[y];
    const float t = 160.f;
    for (const auto& b : kBorders) {
        SCOPED_TRACE(testing::Message() << "border " << int(b.border) << " value " << int(b.value));
        Plane<Ipp8u> whole(16, 30, 1);
        std::vector<Ipp8u> buffer = bufferFor(whole.roi(), ippFilterSobel, ippMskSize3x3);
        ASSERT_EQ(ippiCannyBorder_8u_C1R(src.data(), src.step, whole.data(), whole.step, whole.roi(), ippFilterSobel,
                                         ippMskSize3x3, b.border, b.value, t, t, ippNormL1, buffer.data()),
                  ippStsNoErr);
        // The edges lie on the rows beyond the seams, not on 10 or 19.
        EXPECT_EQ(whole.at(8, 9, 0), 255);
        EXPECT_EQ(whole.at(8, 20, 0), 255);
        EXPECT_EQ(whole.at(8, 10, 0), 0);
        EXPECT_EQ(whole.at(8, 19, 0), 0);
        expectStripsOfTheWhole(src, whole, ippMskSize3x3, b.border, b.value, t, buffer);
    }
}

TEST(KitCanny, RefusesMasksKernelsBordersAndMissingMemory)
{
    const IppiSize roi{8, 8};
    int size = 0;
    EXPECT_EQ(ippiCannyBorderGetSize(roi, ippFilterScharr, ippMskSize5x5, ipp8u, &size), ippStsMaskSizeErr);
    EXPECT_EQ(ippiCannyBorderGetSize(roi, ippFilterCentralDiff, ippMskSize3x3, ipp8u, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiCannyBorderGetSize(roi, ippFilterSobel, ippMskSize3x3, ipp16u, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiCannyBorderGetSize(IppiSize{0, 8}, ippFilterSobel, ippMskSize3x3, ipp8u, &size), ippStsSizeErr);
    EXPECT_EQ(ippiCannyBorderGetSize(roi, ippFilterSobel, ippMskSize3x3, ipp8u, nullptr), ippStsNullPtrErr);

    Plane<Ipp8u> src(8, 8, 1), dst(8, 8, 1);
    std::vector<Ipp8u> buffer = bufferFor(roi, ippFilterSobel, ippMskSize5x5);
    auto run = [&](IppiMaskSize mask, IppiBorderType border, Ipp8u* work) {
        return ippiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, roi, ippFilterSobel, mask, border, 0, 1.f, 3.f,
                                      ippNormL1, work);
    };
    EXPECT_EQ(run(IppiMaskSize(44), ippBorderRepl, buffer.data()), ippStsMaskSizeErr);
    EXPECT_EQ(run(ippMskSize3x3, ippBorderMirror, buffer.data()), ippStsBorderErr);
    EXPECT_EQ(run(ippMskSize3x3, IppiBorderType(0x40), buffer.data()), ippStsBorderErr);
    EXPECT_EQ(run(ippMskSize3x3, ippBorderRepl, nullptr), ippStsNullPtrErr);
    EXPECT_TRUE(dst.padIntact());
}

} // namespace
