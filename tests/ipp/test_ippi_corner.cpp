// The kit's corner detectors. Harris against cv::cornerHarris on both data
// types, and against a brute-force double reference where the kit works by
// itself (central difference, a non-zero constant border); FAST-N against
// cv::FAST's corner sets without suppression, the suppression's tie rule,
// the two scores, the orientation bins, the listing and what is refused.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using kitplane::Plane;

// Tests a Harris response and a FAST-N corner detector on seeded noise, blurred noise and
// hand-drawn planes, taking expected values from OpenCV or from slow references written out here.
// Harris calls go through runHarris, which asks for the buffer size and then computes. FAST-N
// calls go through runFast, where size, initialisation, buffer size, detection and listing must
// follow in that order because each step uses what an earlier one produced. Tests that need a
// region inside an image, a copied spec or a refused argument make these calls themselves. matOf
// lets OpenCV work on a plane's own memory, so both sides see the same pixels.
template <typename T>
Plane<T> noise(int w, int h, unsigned seed, int pad = 12)
{
    Plane<T> p(w, h, 1, pad);
    std::mt19937 rng(seed);
    // The standard fixes the output of mt19937 but not that of this distribution, so the pixels
    // can differ between standard libraries. Expected values are therefore worked out from the
    // plane and not stored as numbers.
    std::uniform_int_distribution<int> v(0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y, 0) = T(v(rng));
    return p;
}

// Wraps the plane without copying: the plane must outlive the Mat, and writing to the Mat changes
// the plane. T must be Ipp8u or Ipp32f, because whatever is not Ipp8u is taken as 32-bit float.
template <typename T>
cv::Mat matOf(Plane<T>& p)
{
    return cv::Mat(p.height, p.width, std::is_same<T, Ipp8u>::value ? CV_8U : CV_32F, p.data(), size_t(p.step));
}

// ---------------------------------------------------------------- Harris

template <typename T>
IppStatus runHarris(Plane<T>& src, Plane<Ipp32f>& dst, IppiDifferentialKernel filter, IppiMaskSize mask, int window, float k,
                    float scale, IppiBorderType border, T value)
{
    int size = 0;
    const IppDataType type = std::is_same<T, Ipp8u>::value ? ipp8u : ipp32f;
    // ippStsNoErr is 0, so a non-zero status ends the run and reaches the caller as it is.
    if (IppStatus st = ippiHarrisCornerGetBufferSize(src.roi(), mask, Ipp32u(window), type, 1, &size))
        return st;
    // The extra byte pays for the buffer.data() + 1 below: the work buffer is handed over from an
    // odd offset, with exactly size bytes behind it, so the function cannot count on an aligned
    // start.
    std::vector<Ipp8u> buffer(size_t(size) + 1);
    // The branch has to be if constexpr, since the two entry points take different source pointers
    // and the one not chosen would not compile for this T.
    if constexpr (std::is_same<T, Ipp8u>::value)
        return ippiHarrisCorner_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), filter, mask, Ipp32u(window), k,
                                          scale, border, value, buffer.data() + 1);
    else
        return ippiHarrisCorner_32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), filter, mask, Ipp32u(window), k,
                                        scale, border, value, buffer.data() + 1);
}

struct HarrisCase
{
    IppiDifferentialKernel filter;
    IppiMaskSize mask;
    // The same kernel in OpenCV's terms: 3 or 5 for Sobel, and -1, which cv::cornerHarris reads as
    // the 3x3 Scharr kernel. It must be kept in step with filter and mask.
    int aperture;
    // Side of the square over which the derivative products are summed. Even sides have no middle
    // pixel, so they also check on which side the extra column and row lie.
    int window;
    IppiBorderType border;
};

const HarrisCase kOpenCvCases[] = {
    {ippFilterSobel, ippMskSize3x3, 3, 3, ippBorderConst}, {ippFilterSobel, ippMskSize3x3, 3, 2, ippBorderRepl},
    {ippFilterSobel, ippMskSize5x5, 5, 5, ippBorderConst}, {ippFilterSobel, ippMskSize5x5, 5, 3, ippBorderRepl},
    {ippFilterScharr, ippMskSize3x3, -1, 3, ippBorderConst}, {ippFilterScharr, ippMskSize3x3, -1, 4, ippBorderRepl},
};

template <typename T>
void expectOpenCvHarris()
{
    for (const HarrisCase& c : kOpenCvCases) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " aperture " << c.aperture << " window " << c.window
                                          << " border " << c.border);
        Plane<T> src = noise<T>(37, 29, 7u + unsigned(c.window));
        Plane<Ipp32f> dst(37, 29, 1);
        // The border value is 0 because cv::cornerHarris has no argument for another one. The
        // scale of 2 multiplies the finished response, hence the factor 2.0 on the expected side
        // below.
        ASSERT_EQ(runHarris<T>(src, dst, c.filter, c.mask, c.window, 0.04f, 2.0f, c.border, T(0)), ippStsNoErr);
        cv::Mat expected;
        cv::cornerHarris(matOf(src), expected, c.window, c.aperture, 0.04,
                         c.border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT);
        // The tolerance hangs on the strongest response of the image. A response is a difference
        // of large terms that may nearly cancel, so a bound relative to the pixel's own value
        // would be too tight near zero.
        double largest = 0;
        cv::minMaxLoc(cv::abs(expected), nullptr, &largest);
        // An expected image of zeros would make the comparison pass for an output of zeros and
        // prove nothing.
        ASSERT_GT(largest, 0.0);
        // OpenCV's own rounding differs by the rows' layout (a continuous
        // image is one long row): equal to float precision.
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_NEAR(dst.at(x, y, 0), 2.0 * expected.at<float>(y, x), 2.0 * largest * 1e-6) << x << "," << y;
        EXPECT_TRUE(dst.padIntact());
    }
}

TEST(KitHarris, SobelAndScharrAreOpenCvsResponseOnBytes) { expectOpenCvHarris<Ipp8u>(); }
TEST(KitHarris, SobelAndScharrAreOpenCvsResponseOnFloats) { expectOpenCvHarris<Ipp32f>(); }

// The response is made row by row over rings of rows: every size from one
// pixel to past a few vector widths, windows from 1 to past the rows that
// are kept (the widest goes through cv::cornerHarris), each kernel and
// border; a constant border of another value equals cv::cornerHarris on
// the image less that value (its derivatives are the same).
struct SizedHarrisCase
{
    int w, h;
    IppiDifferentialKernel filter;
    IppiMaskSize mask;
    int aperture;
    int window;
    IppiBorderType border;
    // Value of the constant border in the source's own units; the replicated rows leave it at 0.
    int value;
};

// Several windows are larger than the image, such as 5 on 2x3 and 9 on a height of 5, so that one
// window can meet the border on opposite sides. Windows 16 and 17 stand next to each other on the
// same image size.
const SizedHarrisCase kSizedCases[] = {
    {1, 1, ippFilterSobel, ippMskSize3x3, 3, 3, ippBorderRepl, 0},
    {1, 1, ippFilterSobel, ippMskSize5x5, 5, 2, ippBorderConst, 0},
    {2, 3, ippFilterScharr, ippMskSize3x3, -1, 5, ippBorderConst, 40},
    {7, 1, ippFilterSobel, ippMskSize5x5, 5, 3, ippBorderRepl, 0},
    {1, 9, ippFilterSobel, ippMskSize3x3, 3, 4, ippBorderConst, 0},
    {15, 4, ippFilterSobel, ippMskSize3x3, 3, 1, ippBorderRepl, 0},
    {16, 16, ippFilterSobel, ippMskSize5x5, 5, 7, ippBorderConst, 255},
    {17, 6, ippFilterScharr, ippMskSize3x3, -1, 2, ippBorderRepl, 0},
    {33, 20, ippFilterSobel, ippMskSize3x3, 3, 16, ippBorderRepl, 0},
    {33, 20, ippFilterSobel, ippMskSize3x3, 3, 17, ippBorderConst, 0},
    {64, 11, ippFilterSobel, ippMskSize5x5, 5, 6, ippBorderRepl, 0},
    {79, 13, ippFilterScharr, ippMskSize3x3, -1, 3, ippBorderConst, 7},
    {131, 5, ippFilterSobel, ippMskSize3x3, 3, 9, ippBorderConst, 0},
    {257, 3, ippFilterSobel, ippMskSize5x5, 5, 3, ippBorderConst, 120},
};

template <typename T>
void expectSizedHarris()
{
    constexpr bool bytes = std::is_same<T, Ipp8u>::value;
    for (const SizedHarrisCase& c : kSizedCases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " filter " << c.filter << " aperture " << c.aperture << " window "
                                          << c.window << " border " << c.border << " value " << c.value);
        // The pad of a float plane stays a multiple of 4 bytes because cv::Mat demands a step of
        // whole elements; byte planes can take 5.
        Plane<T> src = noise<T>(c.w, c.h, 31u * unsigned(c.w) + unsigned(c.h), bytes ? 5 : 8);
        // Maps 0..255 to -20..74.35, so that the float path also gets negative and fractional
        // pixels.
        if (!bytes)
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    src.at(x, y, 0) = src.at(x, y, 0) * 0.37f - 20.0f;
        Plane<Ipp32f> dst(c.w, c.h, 1, 20);
        ASSERT_EQ(runHarris<T>(src, dst, c.filter, c.mask, c.window, 0.06f, 1.5f, c.border, T(c.value)), ippStsNoErr);
        cv::Mat shifted;
        // cv::cornerHarris divides byte input by 255 but not float input, so the division is done
        // here. With border value 120, the pixel 200 becomes 200/255 - 120/255 = 0.314 and the
        // border itself becomes 0, which is what BORDER_CONSTANT supplies.
        matOf(src).convertTo(shifted, CV_32F, bytes ? 1.0 / 255.0 : 1.0, -double(c.value) / (bytes ? 255.0 : 1.0));
        cv::Mat expected;
        cv::cornerHarris(shifted, expected, c.window, c.aperture, 0.06,
                         c.border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT);
        // No check for a positive maximum here: a 1x1 image with a replicated border has zero
        // derivatives, so largest is 0, the tolerance closes to 0 and the response must be exactly
        // 0.
        double largest = 0;
        cv::minMaxLoc(cv::abs(expected), nullptr, &largest);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_NEAR(dst.at(x, y, 0), 1.5 * expected.at<float>(y, x), 1.5 * largest * 1e-6) << x << "," << y;
        EXPECT_TRUE(dst.padIntact());
    }
}

TEST(KitHarris, EverySizeWindowAndBorderValueIsOpenCvsResponseOnBytes) { expectSizedHarris<Ipp8u>(); }
TEST(KitHarris, EverySizeWindowAndBorderValueIsOpenCvsResponseOnFloats) { expectSizedHarris<Ipp32f>(); }

// The rule written out: derivatives of the bordered image, products summed
// over the window with 0 (const) or the edge's products (repl) outside.
std::vector<double> referenceHarris(const std::vector<double>& img, int w, int h, bool central, int window, double k, bool repl,
                                    double value, double derivScale)
{
    // Reads the image with its border. With w = 23, a replicated x of -1 becomes 0 and 23 becomes
    // 22; a constant border gives value instead.
    auto pixel = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!repl) {
                return value;
            }
            x = std::min(std::max(x, 0), w - 1);
            y = std::min(std::max(y, 0), h - 1);
        }
        return img[size_t(y) * w + x];
    };
    std::vector<double> xx(size_t(w) * h), xy(xx.size()), yy(xx.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = 0, dy = 0;
            if (central) {
                // The plain difference over two pixels, without smoothing across; the halving is
                // left to derivScale.
                dx = pixel(x + 1, y) - pixel(x - 1, y);
                dy = pixel(x, y + 1) - pixel(x, y - 1);
            } else {
                // Sobel's 1-2-1 weights lie across the direction of the derivative: for dx they
                // weigh the three rows, for dy the three columns.
                const int smooth[3] = {1, 2, 1};
                for (int i = -1; i <= 1; ++i) {
                    dx += smooth[i + 1] * (pixel(x + 1, y + i) - pixel(x - 1, y + i));
                    dy += smooth[i + 1] * (pixel(x + i, y + 1) - pixel(x + i, y - 1));
                }
            }
            dx *= derivScale;
            dy *= derivScale;
            // The three distinct entries of the gradient's 2x2 matrix, kept for the pixels inside
            // the image. What counts outside is decided in product, not here.
            xx[size_t(y) * w + x] = dx * dx;
            xy[size_t(y) * w + x] = dx * dy;
            yy[size_t(y) * w + x] = dy * dy;
        }
    // A second border rule, for products this time. Under a constant border they are 0 outside
    // whatever the pixel value of that border is; value enters through the derivatives of the edge
    // pixels alone.
    auto product = [&](const std::vector<double>& m, int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!repl) {
                // Written 0.0 because the return statements of a lambda without a stated return
                // type must agree on double.
                return 0.0;
            }
            x = std::min(std::max(x, 0), w - 1);
            y = std::min(std::max(y, 0), h - 1);
        }
        return m[size_t(y) * w + x];
    };
    std::vector<double> r(xx.size());
    // The window's anchor is its centre, the later one for an even size.
    const int before = window / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0, b = 0, c = 0;
            // Window 3 covers the offsets -1 to 1, window 4 the offsets -2 to 1.
            for (int j = -before; j < window - before; ++j)
                for (int i = -before; i < window - before; ++i) {
                    a += product(xx, x + i, y + j);
                    b += product(xy, x + i, y + j);
                    c += product(yy, x + i, y + j);
                }
            // Determinant less k times the squared trace. Where the gradient has a single
            // direction, a * c equals b * b and what remains is -k * (a + c)^2, so a straight edge
            // scores below zero.
            r[size_t(y) * w + x] = a * c - b * b - k * (a + c) * (a + c);
        }
    return r;
}

struct ByHandCase
{
    IppiDifferentialKernel filter;
    int window;
    IppiBorderType border;
    int value;
};

template <typename T>
void expectReferenceHarris()
{
    // Rows that cv::cornerHarris cannot answer directly: it has no central difference and no
    // border value other than 0.
    const ByHandCase cases[] = {
        {ippFilterCentralDiff, 3, ippBorderConst, 0}, {ippFilterCentralDiff, 4, ippBorderRepl, 0},
        {ippFilterCentralDiff, 3, ippBorderConst, 90}, {ippFilterSobel, 3, ippBorderConst, 200},
    };
    constexpr bool bytes = std::is_same<T, Ipp8u>::value;
    for (const ByHandCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " window " << c.window << " border " << c.border << " value "
                                          << c.value);
        const int w = 23, h = 17;
        Plane<T> src = noise<T>(w, h, 11u + unsigned(c.value));
        Plane<Ipp32f> dst(w, h, 1);
        // The mask is fixed at 3x3, the size the central difference accepts;
        // RefusesWhatItCannotCompute shows 5x5 being turned down for it.
        ASSERT_EQ(runHarris<T>(src, dst, c.filter, ippMskSize3x3, c.window, 0.05f, 3.0f, c.border, T(c.value)), ippStsNoErr);
        std::vector<double> img(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img[size_t(y) * w + x] = double(src.at(x, y, 0));
        const bool central = c.filter == ippFilterCentralDiff;
        // Window 3 with Sobel on bytes gives 1 / (4 * 3 * 255) = 1/3060. Dividing the derivative
        // by the window's side divides a product by the side squared, the number of pixels summed,
        // so the sums are means and do not grow with the window.
        const double derivScale = 1.0 / ((central ? 2.0 : 4.0) * c.window * (bytes ? 255.0 : 1.0));
        const std::vector<double> expected =
            referenceHarris(img, w, h, central, c.window, 0.05, c.border == ippBorderRepl, c.value, derivScale);
        // The reference is summed in double while the response is stored as float, so the bound is
        // relative to the largest response, at 1e-5 of it.
        double largest = 0;
        for (double v : expected)
            largest = std::max(largest, std::fabs(v));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_NEAR(dst.at(x, y, 0), 3.0 * expected[size_t(y) * w + x], 3.0 * largest * 1e-5) << x << "," << y;
    }
}

TEST(KitHarris, CentralDifferenceAndConstantBorderValuesFollowTheRuleOnBytes) { expectReferenceHarris<Ipp8u>(); }
TEST(KitHarris, CentralDifferenceAndConstantBorderValuesFollowTheRuleOnFloats) { expectReferenceHarris<Ipp32f>(); }

// Each row goes through the size query and the call itself, which see different arguments and so
// may refuse different things.
TEST(KitHarris, RefusesWhatItCannotCompute)
{
    struct Case
    {
        IppiSize roi;
        IppiDifferentialKernel filter;
        // Kept as a plain int, like border, so that a row can hold a number outside the
        // enumeration; the cast happens at the call.
        int mask;
        int window;
        IppDataType type;
        int channels;
        int border;
        // The size query is given neither kernel nor border, so a bad kernel or a mirrored border
        // passes here and is refused in the call.
        IppStatus sizeStatus;
        // The call is the 8-bit single-channel one whatever the row says, so the rows with ipp16u
        // or 3 channels fail in the query and succeed here.
        IppStatus callStatus;
    };
    const IppiSize ok{9, 8};
    const Case cases[] = {
        {ok, ippFilterScharr, ippMskSize5x5, 3, ipp8u, 1, ippBorderConst, ippStsNoErr, ippStsMaskSizeErr},
        {ok, ippFilterCentralDiff, ippMskSize5x5, 3, ipp8u, 1, ippBorderConst, ippStsNoErr, ippStsMaskSizeErr},
        {ok, ippFilterSobel, 44, 3, ipp8u, 1, ippBorderConst, ippStsMaskSizeErr, ippStsMaskSizeErr},
        {ok, ippFilterSobel, ippMskSize3x3, 0, ipp8u, 1, ippBorderConst, ippStsSizeErr, ippStsSizeErr},
        {{0, 8}, ippFilterSobel, ippMskSize3x3, 3, ipp8u, 1, ippBorderConst, ippStsSizeErr, ippStsSizeErr},
        {ok, ippFilterSobel, ippMskSize3x3, 3, ipp16u, 1, ippBorderConst, ippStsBadArgErr, ippStsNoErr},
        {ok, ippFilterSobel, ippMskSize3x3, 3, ipp8u, 3, ippBorderConst, ippStsBadArgErr, ippStsNoErr},
        {ok, IppiDifferentialKernel(7), ippMskSize3x3, 3, ipp8u, 1, ippBorderConst, ippStsNoErr, ippStsBadArgErr},
        {ok, ippFilterSobel, ippMskSize3x3, 3, ipp8u, 1, ippBorderMirror, ippStsNoErr, ippStsBorderErr},
    };
    Plane<Ipp8u> src = noise<Ipp8u>(9, 8, 3);
    Plane<Ipp32f> dst(9, 8, 1);
    // A fixed 64 KiB, since a refused query yields no size to allocate from.
    std::vector<Ipp8u> buffer(1 << 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " mask " << c.mask << " window " << c.window);
        // Starts at -1 so that the 0 expected after a refusal must have been written by the query.
        int size = -1;
        EXPECT_EQ(ippiHarrisCornerGetBufferSize(c.roi, IppiMaskSize(c.mask), Ipp32u(c.window), c.type, c.channels, &size),
                  c.sizeStatus);
        if (c.sizeStatus != ippStsNoErr) {
            EXPECT_EQ(size, 0);
        }
        EXPECT_EQ(ippiHarrisCorner_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, c.roi, c.filter, IppiMaskSize(c.mask),
                                             Ipp32u(c.window), 0.04f, 1.0f, IppiBorderType(c.border), 0, buffer.data()),
                  c.callStatus);
    }
}

// ---------------------------------------------------------------- FAST-N

struct FastRun
{
    IppStatus status = ippStsNoErr;
    // Corners the detector reports. The list below may be shorter when runFast is given a length
    // limit.
    int count = 0;
    Plane<Ipp8u> corner, score;
    // Trimmed to the entries actually written; stays empty if a step before the listing fails.
    std::vector<IppiCornerFastN> list;
    FastRun(int w, int h) : corner(w, h, 1), score(w, h, 1) {}
};

// Plays the whole sequence and stops at the first status that is not 0, leaving the later fields
// at their initial values. A negative maxLen lists every corner; a limit should not exceed the
// count, because the list holds count entries.
FastRun runFast(Plane<Ipp8u>& src, int radius, int n, int bins, int option, float threshold, int maxLen = -1)
{
    FastRun run(src.width, src.height);
    int specSize = 0;
    run.status = ippiFastNGetSize(src.roi(), radius, n, bins, option, ipp8u, 1, &specSize);
    if (run.status)
        return run;
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize));
    auto* pSpec = reinterpret_cast<IppiFastNSpec*>(spec.data());
    // The assignment inside the condition is meant: it stores the status and leaves when it is
    // non-zero.
    if ((run.status = ippiFastNInit(src.roi(), radius, n, bins, option, threshold, ipp8u, 1, pSpec)))
        return run;
    int bufferSize = 0;
    if ((run.status = ippiFastNGetBufferSize(pSpec, src.roi(), &bufferSize)))
        return run;
    std::vector<Ipp8u> buffer(static_cast<size_t>(bufferSize));
    if ((run.status = ippiFastN_8u_C1R(src.data(), src.step, run.corner.data(), run.corner.step, run.score.data(), run.score.step,
                                       &run.count, IppiPoint{0, 0}, src.roi(), pSpec, buffer.data())))
        return run;
    // At least one entry, because data() of an empty vector may be null and the listing would then
    // get a null pointer for an image without corners.
    run.list.resize(size_t(std::max(run.count, 1)));
    int written = 0;
    run.status = ippiFastN2DToVec_8u(run.corner.data(), run.corner.step, run.score.data(), run.score.step, run.list.data(), src.roi(),
                                     maxLen < 0 ? run.count : maxLen, &written, pSpec);
    // Cuts off the spare entry too, so an image without corners ends with an empty list.
    run.list.resize(size_t(written));
    return run;
}

using Points = std::set<std::pair<int, int>>;

// A set drops the order, so detectors that report in different orders can be compared. On the way
// it checks that marks are 0 or 255 and nothing between.
Points cornersOf(FastRun& run)
{
    Points points;
    for (int y = 0; y < run.corner.height; ++y)
        for (int x = 0; x < run.corner.width; ++x) {
            const Ipp8u v = run.corner.at(x, y, 0);
            EXPECT_TRUE(v == 0 || v == 255);
            if (v)
                points.insert({x, y});
        }
    return points;
}

// A blurred noise image: corners of every type, not on every pixel.
Plane<Ipp8u> texture(int w, int h, unsigned seed)
{
    Plane<Ipp8u> p = noise<Ipp8u>(w, h, seed);
    // The Mat shares the plane's memory and already has the size and type GaussianBlur needs, so
    // the blur writes straight into p. The clone gives it an untouched source to read from.
    cv::Mat m = matOf(p);
    cv::GaussianBlur(m.clone(), m, cv::Size(3, 3), 0.8);
    return p;
}

// The digital circles, clockwise from (0, -r).
struct TestRing
{
    // Pairs of x and y offsets. They point at the static tables in testRing, so a TestRing can be
    // copied and kept freely.
    const int (*at)[2];
    int length;
};

// A radius other than 1 or 2 gets the 16-pixel ring, so callers must stay within 1 to 3.
TestRing testRing(int radius)
{
    static const int ring8[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    static const int ring12[12][2] = {{0, -2}, {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2}};
    static const int ring16[16][2] = {{0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0}, {3, 1}, {2, 2}, {1, 3},
                                      {0, 3},  {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3}};
    return radius == 1 ? TestRing{ring8, 8} : radius == 2 ? TestRing{ring12, 12} : TestRing{ring16, 16};
}

// The segment test written out: n contiguous ring pixels above Ip + t or below Ip - t.
Points segmentTest(Plane<Ipp8u>& src, int radius, int n, float t)
{
    const TestRing r = testRing(radius);
    const int(*ring)[2] = r.at;
    const int length = r.length;
    Points points;
    // Centres keep radius pixels from each edge so that the ring reads stay inside the plane.
    for (int y = radius; y < src.height - radius; ++y)
        for (int x = radius; x < src.width - radius; ++x) {
            const float p = src.at(x, y, 0);
            // Brighter and darker arcs are tried apart, since a run that mixes the two does not
            // count.
            for (int sign : {1, -1}) {
                bool found = false;
                for (int start = 0; start < length && !found; ++start) {
                    bool all = true;
                    for (int i = 0; i < n && all; ++i) {
                        // The ring closes on itself: with 16 pixels, start 14 and i = 3 read
                        // position 17 % 16 = 1.
                        const int* o = ring[(start + i) % length];
                        const float v = src.at(x + o[0], y + o[1], 0);
                        // Strict on both sides: with p = 100 and t = 10, a ring pixel of 110 fails
                        // and 111 passes.
                        all = sign > 0 ? v > p + t : v < p - t;
                    }
                    found = all;
                }
                if (found)
                    points.insert({x, y});
            }
        }
    return points;
}

// cv::FAST leaves a frame of 3 pixels unsearched for its smaller rings too, while the kit searches
// up to radius. On 64 x 48 this keeps columns 3 to 60 and rows 3 to 44, the part where the two can
// be compared.
Points innerOf(const Points& points, int w, int h)
{
    Points inner;
    for (const auto& p : points)
        if (p.first >= 3 && p.second >= 3 && p.first < w - 3 && p.second < h - 3)
            inner.insert(p);
    return inner;
}

TEST(KitFastN, CornerSetsWithoutSuppressionAreTheSegmentTestsAndOpenCvsAwayFromItsFrame)
{
    struct Case
    {
        int radius, n, cvType;
        float threshold;
        // True where both corner sets must be equal; false where OpenCV's corners need only be
        // among the kit's.
        bool openCvEqual;
    };
    // cv::FAST's 12- and 8-pixel detectors miss some corners of the segment
    // test (its first check reads the ring at the 16-pixel positions): what
    // they find is still found.
    const Case cases[] = {
        {3, 9, cv::FastFeatureDetector::TYPE_9_16, 10.0f, true}, {3, 9, cv::FastFeatureDetector::TYPE_9_16, 25.0f, true},
        {2, 7, cv::FastFeatureDetector::TYPE_7_12, 12.0f, false}, {1, 5, cv::FastFeatureDetector::TYPE_5_8, 8.0f, false},
    };
    Plane<Ipp8u> src = texture(64, 48, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " N " << c.n << " threshold " << c.threshold);
        FastRun run = runFast(src, c.radius, c.n, 1, IPP_FASTN_CIRCLE, c.threshold);
        ASSERT_EQ(run.status, ippStsNoErr);
        const Points found = cornersOf(run);
        // Checked over the full image, frame included, before OpenCV comes in.
        EXPECT_EQ(found, segmentTest(src, c.radius, c.n, c.threshold));
        EXPECT_EQ(int(found.size()), run.count);
        EXPECT_EQ(int(run.list.size()), run.count);

        std::vector<cv::KeyPoint> keys;
        // The thresholds of the rows are whole numbers, so the cast to int loses nothing; false
        // turns the suppression off.
        cv::FAST(matOf(src), keys, int(c.threshold), false, cv::FastFeatureDetector::DetectorType(c.cvType));
        Points expected;
        for (const cv::KeyPoint& k : keys)
            expected.insert({int(k.pt.x), int(k.pt.y)});
        const Points inner = innerOf(found, 64, 48);
        // Keeps the comparison from passing on an image with hardly a corner in it.
        EXPECT_GT(inner.size(), 20u);
        if (c.openCvEqual) {
            EXPECT_EQ(inner, expected);
        } else {
            for (const auto& p : expected)
                EXPECT_TRUE(inner.count(p)) << p.first << "," << p.second;
        }
    }
}

// The whole rule written out for the pixel (x, y) of an image: -1 for no
// corner, else its score (the largest whole threshold it passes at, or
// with the sums the larger sum of the passing differences less t) and its
// type.
std::pair<int, int> referenceCorner(Plane<Ipp8u>& src, int x, int y, int radius, int n, float t, bool sums)
{
    const TestRing r = testRing(radius);
    // Where the ring would leave the image there is no corner. The test is against the whole
    // image, so for a region inside it the ring may read beyond the region.
    if (x < radius || y < radius || x >= src.width - radius || y >= src.height - radius)
        return {-1, 0};
    const int p = src.at(x, y, 0);
    // Type 1 has a ring brighter than the centre, type 2 a darker one. For n above half the ring
    // two such arcs would overlap, so a pixel cannot pass as both and the order of trying does not
    // matter.
    for (int type : {1, 2}) {
        int best = INT_MIN;
        for (int start = 0; start < r.length; ++start) {
            // The weakest difference in an arc is the limit that arc passes below; the best arc is
            // the one with the largest such limit. A centre of 120 amid 100 gives 20 for type 2.
            int smallest = INT_MAX;
            for (int i = 0; i < n; ++i) {
                const int* o = r.at[(start + i) % r.length];
                const int v = src.at(x + o[0], y + o[1], 0);
                smallest = std::min(smallest, type == 1 ? v - p : p - v);
            }
            best = std::max(best, smallest);
        }
        // Strictly greater, as in segmentTest: a best difference equal to t is no corner.
        if (!(float(best) > t))
            continue;
        // A best difference of 20 still passes at threshold 19 but not at 20, so the score is 19.
        if (!sums)
            return {best - 1, type};
        // The sums run over the whole ring, not just the arc that made the corner, and a pixel
        // adds only what it exceeds t by. Eight pixels 20 away at t = 10 add 10 each, giving 80.
        double up = 0, down = 0;
        for (int i = 0; i < r.length; ++i) {
            const int v = src.at(x + r.at[i][0], y + r.at[i][1], 0);
            if (float(v - p) > t)
                up += double(v - p) - t;
            if (float(p - v) > t)
                down += double(p - v) - t;
        }
        // A fraction is cut off and nothing is clamped here; callers limit the score to 255 where
        // they compare it with a byte.
        return {int(std::max(up, down)), type};
    }
    return {-1, 0};
}

// Every pixel's mark and score, and the list's types, against the rule
// written out: regions whose corner columns end on either side of the row
// chunks (fewer than one chunk of 16, 32 or 64 centres, exactly one, one
// over), regions inside a larger image (the ring reads outside them), each
// ring, both scores, with and without the suppression.
TEST(KitFastN, EveryPixelFollowsTheWrittenOutRuleAcrossChunksAndRegions)
{
    struct Case
    {
        int width, height;   // the image
        // Position of the region in the image. The expected marks and the list use region
        // coordinates, the ring reads use image coordinates.
        IppiPoint origin;    // the region in it
        IppiSize region;
        int radius, n;
        float threshold;
        int option;
    };
    const int plain = IPP_FASTN_CIRCLE, sums = IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0, nms = IPP_FASTN_CIRCLE | IPP_FASTN_NMS;
    // Corner columns are the region's width less twice the radius when the region spans the image:
    // 38 - 6 = 32 for radius 3. The counts noted in the rows come from this.
    const Case cases[] = {
        {9, 12, {0, 0}, {9, 12}, 3, 9, 4.0f, plain},        // three corner columns
        {21, 14, {0, 0}, {21, 14}, 3, 9, 4.0f, plain},      // 15
        {22, 14, {0, 0}, {22, 14}, 3, 9, 4.0f, plain},      // 16
        {38, 14, {0, 0}, {38, 14}, 3, 9, 4.0f, plain},      // 32
        {39, 14, {0, 0}, {39, 14}, 3, 10, 4.0f, plain},     // 33
        {70, 14, {0, 0}, {70, 14}, 3, 12, 2.0f, plain},     // 64
        {71, 14, {0, 0}, {71, 14}, 3, 9, 4.0f, plain},      // 65
        {137, 20, {0, 0}, {137, 20}, 3, 16, 1.0f, plain},   // 131, the whole ring
        {137, 20, {0, 0}, {137, 20}, 3, 9, 6.5f, sums},
        {100, 30, {5, 4}, {81, 20}, 3, 9, 4.0f, plain},     // the ring reads around the region
        {100, 30, {1, 2}, {97, 27}, 2, 7, 3.0f, sums},
        {90, 25, {0, 0}, {90, 25}, 2, 12, 1.0f, plain},
        {90, 25, {2, 1}, {83, 24}, 1, 5, 3.0f, plain},
        {90, 25, {0, 0}, {90, 25}, 1, 8, 2.0f, sums},
        {137, 20, {0, 0}, {137, 20}, 3, 9, 4.0f, nms},
        {100, 30, {3, 0}, {70, 30}, 2, 7, 3.0f, nms},
        {71, 14, {0, 0}, {71, 14}, 1, 6, 2.0f, nms | IPP_FASTN_SCORE_MODE0},
        // Types kept a bit a pixel: chunks across the 64-pixel words at every
        // shift, rows of a width that is (not) a whole number of words.
        {200, 9, {61, 3}, {139, 6}, 3, 9, 4.0f, plain},
        {128, 12, {0, 0}, {128, 12}, 3, 9, 3.0f, sums},
        {193, 11, {0, 0}, {193, 11}, 2, 7, 2.0f, plain},
        // High thresholds: most chunks end at the compass points, and many
        // hold corners of one side only.
        {260, 40, {0, 0}, {260, 40}, 3, 9, 30.0f, plain},
        {260, 40, {3, 2}, {250, 36}, 2, 8, 40.0f, sums},
        {260, 40, {0, 0}, {260, 40}, 1, 5, 35.0f, plain},
        {260, 40, {0, 0}, {260, 40}, 3, 10, 25.0f, nms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " region at " << c.origin.x << "," << c.origin.y << " "
                                          << c.region.width << " x " << c.region.height << " radius " << c.radius << " N " << c.n
                                          << " t " << c.threshold << " option " << c.option);
        Plane<Ipp8u> src = texture(c.width, c.height, unsigned(c.width * 31 + c.n));
        const IppiSize whole = src.roi();
        int specSize = 0, bufferSize = 0, count = 0, written = 0;
        // The spec is made for the whole image and the buffer for the region, which shows that one
        // spec can serve smaller regions of its image.
        ASSERT_EQ(ippiFastNGetSize(whole, c.radius, c.n, 1, c.option, ipp8u, 1, &specSize), ippStsNoErr);
        std::vector<Ipp8u> specBytes(static_cast<size_t>(specSize));
        auto* spec = reinterpret_cast<IppiFastNSpec*>(specBytes.data());
        ASSERT_EQ(ippiFastNInit(whole, c.radius, c.n, 1, c.option, c.threshold, ipp8u, 1, spec), ippStsNoErr);
        ASSERT_EQ(ippiFastNGetBufferSize(spec, c.region, &bufferSize), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(bufferSize));
        Plane<Ipp8u> corner(c.region.width, c.region.height, 1), score(c.region.width, c.region.height, 1);
        // The source pointer stands at the region's first pixel, while the origin tells the
        // function how much of the image lies before it. Both must name the same place.
        ASSERT_EQ(ippiFastN_8u_C1R(&src.at(c.origin.x, c.origin.y, 0), src.step, corner.data(), corner.step, score.data(), score.step,
                                   &count, c.origin, c.region, spec, buffer.data()),
                  ippStsNoErr);

        const bool suppress = (c.option & IPP_FASTN_NMS) != 0;
        // Takes region coordinates. A neighbour outside the region counts as no corner even if the
        // image has one there, so it cannot suppress a corner on the region's edge.
        auto expectedAt = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= c.region.width || y >= c.region.height)
                return std::pair<int, int>{-1, 0};
            return referenceCorner(src, x + c.origin.x, y + c.origin.y, c.radius, c.n, c.threshold,
                                   (c.option & IPP_FASTN_SCORE_MODE0) != 0);
        };
        std::vector<IppiCornerFastN> expected;
        for (int y = 0; y < c.region.height; ++y)
            for (int x = 0; x < c.region.width; ++x) {
                const std::pair<int, int> here = expectedAt(x, y);
                bool kept = here.first >= 0;
                // Compares with the eight neighbours and stops at the first one that wins. Without
                // suppression the loop is skipped and each corner stays.
                for (int dy = -1; dy <= 1 && kept && suppress; ++dy)
                    for (int dx = -1; dx <= 1 && kept; ++dx) {
                        if (!dx && !dy)
                            continue;
                        const int other = expectedAt(x + dx, y + dy).first;
                        // Neighbours earlier in raster order must be beaten, later ones may be
                        // equal. Of two equal scores side by side, the left one passes with >= and
                        // the right one fails with >. The scores compared are unclamped, so 300
                        // beats 280 although both would be stored as 255.
                        kept = (dy < 0 || (dy == 0 && dx < 0)) ? here.first > other : here.first >= other;
                    }
                ASSERT_EQ(corner.at(x, y, 0), kept ? 255 : 0) << x << "," << y;
                ASSERT_EQ(score.at(x, y, 0), kept ? std::min(here.first, 255) : 0) << x << "," << y;
                // Filled in raster order, the order the list is compared in below. The two zeros
                // stand for orientation and angle, which are not compared here.
                if (kept)
                    expected.push_back({x, y, here.second, 0, 0.0f, float(std::min(here.first, 255))});
            }
        EXPECT_TRUE(corner.padIntact() && score.padIntact());
        ASSERT_EQ(count, int(expected.size()));
        EXPECT_GT(count, 0);
        // The spare entry keeps data() a real pointer even if no corner was expected.
        std::vector<IppiCornerFastN> list(expected.size() + 1);
        ASSERT_EQ(ippiFastN2DToVec_8u(corner.data(), corner.step, score.data(), score.step, list.data(), c.region, count, &written, spec),
                  ippStsNoErr);
        ASSERT_EQ(written, count);
        for (int i = 0; i < count; ++i) {
            const IppiCornerFastN& a = list[size_t(i)];
            const IppiCornerFastN& b = expected[size_t(i)];
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.cornerType == b.cornerType && a.score == b.score) << i;
        }
    }
}

// Lone corners on a flat field, one to a row of chunks, so that each is the
// only lane that may pass every rejection: the arc just past the threshold
// (a corner) or at it (none), brighter or darker, from every start on the
// ring, at columns about the chunks' edges; every pixel against the rule.
TEST(KitFastN, LoneCornersJustPastTheThresholdAreFoundAtEveryColumnAndStart)
{
    // Columns on both sides of 16, 32 and 64, counted from the image's edge. 126 is the last
    // centre a radius of 3 allows at width 130.
    const int columns[] = {3, 4, 15, 16, 31, 32, 33, 34, 63, 64, 65, 100, 126};
    for (int radius : {1, 2, 3})
        for (float t : {1.0f, 30.0f, 100.0f})
            for (int option : {int(IPP_FASTN_CIRCLE), IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0}) {
                SCOPED_TRACE(::testing::Message() << "radius " << radius << " t " << t << " option " << option);
                const TestRing ring = testRing(radius);
                // n is half the ring plus one, the shortest arc the detector accepts. Spacing
                // leaves a free row between rings: with radius 3, centres at rows 3 and 11 have
                // rings over rows 0 to 6 and 8 to 14.
                const int n = ring.length / 2 + 1, field = 120, whole = int(t), w = 130, spacing = 2 * radius + 2;
                // Three times round the ring, so that each start position comes up three times
                // while column, sign and distance change at their own pace.
                const int count = 3 * ring.length;
                // The last centre is one spacing above the plane's end, which leaves room for its
                // ring. With radius 1 there are 24 centres, a height of 97 and a last centre on
                // row 93.
                Plane<Ipp8u> src(w, radius + spacing * count, 1);
                for (int y = 0; y < src.height; ++y)
                    for (int x = 0; x < w; ++x)
                        src.at(x, y, 0) = Ipp8u(field);
                int corners = 0;
                for (int k = 0; k < count; ++k) {
                    const int x = std::clamp(columns[k % 13], radius, w - 1 - radius), y = radius + spacing * k;
                    const int sign = k % 2 ? -1 : 1;
                    // Two patterns in three lie past the threshold; the third sits exactly at it
                    // and must not be found.
                    const bool past = k % 3 != 2;
                    // The centre one step to the other side of the field, the
                    // arc t (or t - 1) beyond the field: no other pixel passes.
                    src.at(x, y, 0) = Ipp8u(field - sign);
                    // For t = 30 and a bright arc the centre is 119 and the arc 150: 31 > 30 makes
                    // a corner. With 149 the difference is 30 and fails. The largest t of 100
                    // keeps the values between 20 and 220, inside a byte.
                    for (int i = 0; i < n; ++i) {
                        const int* o = ring.at[(k + i) % ring.length];
                        src.at(x + o[0], y + o[1], 0) = Ipp8u(field + sign * (past ? whole : whole - 1));
                    }
                    corners += past;
                }
                FastRun run = runFast(src, radius, n, 1, option, t);
                ASSERT_EQ(run.status, ippStsNoErr);
                EXPECT_EQ(run.count, corners);
                for (int y = 0; y < src.height; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The whole plane is compared, so a mark on a wrong column or on a pixel
                        // of the arc fails as well.
                        const std::pair<int, int> want = referenceCorner(src, x, y, radius, n, t, (option & IPP_FASTN_SCORE_MODE0) != 0);
                        ASSERT_EQ(run.corner.at(x, y, 0), want.first >= 0 ? 255 : 0) << x << "," << y;
                        ASSERT_EQ(run.score.at(x, y, 0), want.first >= 0 ? std::min(want.first, 255) : 0) << x << "," << y;
                    }
                ASSERT_EQ(int(run.list.size()), corners);
                // The type does not depend on how the score is formed, so the reference may be
                // asked with sums off.
                for (const IppiCornerFastN& c : run.list)
                    EXPECT_EQ(c.cornerType, referenceCorner(src, c.x, c.y, radius, n, t, false).second) << c.x << "," << c.y;
            }
}

TEST(KitFastN, SuppressionKeepsOpenCvsStrictMaximaAndRemovesNeighbours)
{
    Plane<Ipp8u> src = texture(64, 48, 9);
    FastRun run = runFast(src, 3, 9, 1, IPP_FASTN_CIRCLE | IPP_FASTN_NMS, 10.0f);
    ASSERT_EQ(run.status, ippStsNoErr);
    std::vector<cv::KeyPoint> keys;
    cv::FAST(matOf(src), keys, 10, true, cv::FastFeatureDetector::TYPE_9_16);
    const Points kept = cornersOf(run);
    // Where no scores tie, both keep the same corners; a tie keeps one more here.
    for (const cv::KeyPoint& k : keys)
        EXPECT_TRUE(kept.count({int(k.pt.x), int(k.pt.y)})) << k.pt.x << "," << k.pt.y;
    // Of two touching corners one loses by score or by the tie rule, so no two marks may be
    // neighbours.
    for (const auto& p : kept)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) {
                    EXPECT_FALSE(kept.count({p.first + dx, p.second + dy})) << p.first << "," << p.second;
                }
}

// Two bright pixels on a flat field, at (10, 10) and beside or below it.
TEST(KitFastN, SuppressionBreaksTiesForTheFirstInRasterOrder)
{
    struct Case
    {
        // Offset of the second pixel from (10, 10), and its grey value.
        int dx, dy, second;
        int keptX, keptY, keptScore;
    };
    const Case cases[] = {
        {1, 0, 200, 10, 10, 99}, // equal: the first in the row
        {0, 1, 200, 10, 10, 99}, // equal: the upper one
        {1, 0, 210, 11, 10, 109}, // the larger score wins
        {-1, 1, 200, 10, 10, 99}, // equal, diagonal: the upper one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "second at +" << c.dx << ",+" << c.dy << " value " << c.second);
        Plane<Ipp8u> src(24, 20, 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
                src.at(x, y, 0) = 100;
        // The second bright pixel takes one place on the first one's ring. The other seven stay at
        // 100 and lie in a row, enough for n = 5, so the difference is 100 and the score 99.
        src.at(10, 10, 0) = 200;
        src.at(10 + c.dx, 10 + c.dy, 0) = Ipp8u(c.second);
        // Without suppression both pixels must be corners; otherwise a count of 1 below would not
        // show that the suppression removed something.
        FastRun without = runFast(src, 1, 5, 1, IPP_FASTN_CIRCLE, 0.0f);
        ASSERT_EQ(without.count, 2);
        FastRun run = runFast(src, 1, 5, 1, IPP_FASTN_CIRCLE | IPP_FASTN_NMS, 0.0f);
        ASSERT_EQ(run.status, ippStsNoErr);
        ASSERT_EQ(run.count, 1);
        ASSERT_EQ(run.list.size(), 1u);
        EXPECT_EQ(run.list[0].x, c.keptX);
        EXPECT_EQ(run.list[0].y, c.keptY);
        // The ring is darker than the bright centre.
        EXPECT_EQ(run.list[0].cornerType, 2);
        EXPECT_EQ(run.list[0].score, float(c.keptScore));
    }
}

TEST(KitFastN, ScoresAreTheLastPassingThresholdOrTheSumsSaturated)
{
    struct Case
    {
        // Value of the single odd pixel on a field of 100. A value above the field gives type 2,
        // one below it type 1.
        int centre, option;
        float threshold;
        int cornerType, score;
    };
    // In the row with centre 60, the ring is 40 brighter, so the last whole threshold it passes is
    // 39, whatever the fraction in the given threshold.
    const Case cases[] = {
        {120, IPP_FASTN_CIRCLE, 10.0f, 2, 19},                          // largest whole t with 20 > t
        {120, IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0, 10.0f, 2, 80},  // 8 * (20 - 10)
        {200, IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0, 10.0f, 2, 255}, // 8 * 90, saturated
        {60, IPP_FASTN_CIRCLE, 5.5f, 1, 39},
        {60, IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0, 5.5f, 1, 255},                  // 8 * 34.5, saturated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "centre " << c.centre << " option " << c.option);
        Plane<Ipp8u> src(16, 16, 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                src.at(x, y, 0) = 100;
        src.at(8, 8, 0) = Ipp8u(c.centre);
        FastRun run = runFast(src, 1, 5, 1, c.option, c.threshold);
        ASSERT_EQ(run.status, ippStsNoErr);
        ASSERT_EQ(run.count, 1);
        EXPECT_EQ(run.list[0].cornerType, c.cornerType);
        EXPECT_EQ(run.list[0].score, float(c.score));
        EXPECT_EQ(run.score.at(8, 8, 0), c.score);
        // A neighbour of the spot sees one differing pixel on its ring of eight, far from the five
        // needed, so it has no score.
        EXPECT_EQ(run.score.at(7, 8, 0), 0);
    }
}

// A dark centre at (10, 10) in front of a bright half plane.
TEST(KitFastN, OrientationIsTheCentroidsAngleAndItsBin)
{
    struct Case
    {
        int side; // 0: right, 1: below, 2: left, 3: above
        int option;
        // Measured with y pointing down, as in the image: bright below gives +pi / 2, bright above
        // gives -pi / 2.
        float angle;
        int bin;
    };
    const float pi = 3.14159265358979f;
    // The expected bins agree with cutting the turn into three from -pi upwards: -pi / 2 lies 0.75
    // bins in, 0 lies 1.5 and pi / 2 lies 2.25, hence 0, 1 and 2. pi closes the turn and falls
    // back to bin 0. Without the orientation option angle and bin stay 0.
    const Case cases[] = {
        {0, IPP_FASTN_CIRCLE | IPP_FASTN_ORIENTATION, 0.0f, 1},
        {1, IPP_FASTN_CIRCLE | IPP_FASTN_ORIENTATION, pi / 2, 2},
        {2, IPP_FASTN_CIRCLE | IPP_FASTN_ORIENTATION, pi, 0},
        {3, IPP_FASTN_CIRCLE | IPP_FASTN_ORIENTATION, -pi / 2, 0},
        {1, IPP_FASTN_CIRCLE, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "side " << c.side << " option " << c.option);
        Plane<Ipp8u> src(21, 21, 1);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                // The half plane includes the line through the centre. The ring of radius 3 then
                // has 9 bright pixels in a row, precisely the n asked for; leaving the line out
                // would take two away and there would be no corner.
                const bool bright = c.side == 0 ? x >= 10 : c.side == 1 ? y >= 10 : c.side == 2 ? x <= 10 : y <= 10;
                src.at(x, y, 0) = bright ? 200 : 0;
            }
        // The bright half covers the centre too, so it is darkened again afterwards.
        src.at(10, 10, 0) = 0;
        FastRun run = runFast(src, 3, 9, 3, c.option, 20.0f);
        ASSERT_EQ(run.status, ippStsNoErr);
        // Other pixels may be corners as well, so the one at (10, 10) is looked up by position
        // instead of taking the first entry.
        const IppiCornerFastN* found = nullptr;
        for (const IppiCornerFastN& k : run.list)
            if (k.x == 10 && k.y == 10)
                found = &k;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->cornerType, 1);
        EXPECT_NEAR(found->angle, c.angle, 1e-6);
        EXPECT_EQ(found->orientation, c.bin);
    }
}

TEST(KitFastN, ListsInRasterOrderUpToTheLengthGiven)
{
    Plane<Ipp8u> src = texture(40, 30, 13);
    FastRun all = runFast(src, 2, 7, 1, IPP_FASTN_CIRCLE, 10.0f);
    ASSERT_EQ(all.status, ippStsNoErr);
    // More corners than the limit of 3 used below, so that the limit really cuts the list.
    ASSERT_GT(all.count, 5);
    ASSERT_EQ(int(all.list.size()), all.count);
    for (size_t i = 0; i < all.list.size(); ++i) {
        const IppiCornerFastN& k = all.list[i];
        EXPECT_EQ(all.corner.at(k.x, k.y, 0), 255);
        EXPECT_EQ(float(all.score.at(k.x, k.y, 0)), k.score);
        EXPECT_TRUE(k.cornerType == 1 || k.cornerType == 2);
        if (i > 0) {
            const IppiCornerFastN& p = all.list[i - 1];
            // Strictly increasing by row, then by column, which also rules out a corner listed
            // twice.
            EXPECT_TRUE(p.y < k.y || (p.y == k.y && p.x < k.x));
        }
    }
    // The shortened list must be the beginning of the full one, not some other choice of three.
    FastRun few = runFast(src, 2, 7, 1, IPP_FASTN_CIRCLE, 10.0f, 3);
    ASSERT_EQ(few.list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(few.list[size_t(i)].x, all.list[size_t(i)].x);
        EXPECT_EQ(few.list[size_t(i)].y, all.list[size_t(i)].y);
    }
}

// The spec refers to nothing outside itself: a copy made after the
// initialisation detects and lists as the original does.
TEST(KitFastN, ACopiedSpecWorksInItsNewPlace)
{
    Plane<Ipp8u> src = texture(32, 24, 17);
    const int option = IPP_FASTN_CIRCLE | IPP_FASTN_ORIENTATION;
    // The result of a spec left where it was initialised, to compare the copy's with.
    FastRun expected = runFast(src, 3, 9, 6, option, 10.0f);
    ASSERT_GT(expected.count, 0);
    int specSize = 0, bufferSize = 0;
    ASSERT_EQ(ippiFastNGetSize(src.roi(), 3, 9, 6, option, ipp8u, 1, &specSize), ippStsNoErr);
    std::vector<Ipp8u> first(static_cast<size_t>(specSize));
    ASSERT_EQ(ippiFastNInit(src.roi(), 3, 9, 6, option, 10.0f, ipp8u, 1, reinterpret_cast<IppiFastNSpec*>(first.data())), ippStsNoErr);
    // Copied after the initialisation, so a pointer into first that the spec might hold would be
    // copied along unchanged.
    std::vector<Ipp8u> moved(first);
    auto* spec = reinterpret_cast<IppiFastNSpec*>(moved.data());
    ASSERT_EQ(ippiFastNGetBufferSize(spec, src.roi(), &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bufferSize));
    Plane<Ipp8u> corner(32, 24, 1), score(32, 24, 1);
    int count = 0, written = 0;
    ASSERT_EQ(ippiFastN_8u_C1R(src.data(), src.step, corner.data(), corner.step, score.data(), score.step, &count, IppiPoint{0, 0},
                               src.roi(), spec, buffer.data()),
              ippStsNoErr);
    ASSERT_EQ(count, expected.count);
    // Whatever the original holds no longer counts.
    first.assign(first.size(), 0);
    // The listing runs after the original was zeroed. During the detection above the original was
    // still intact, so a reference back to it would come to light here.
    std::vector<IppiCornerFastN> list(static_cast<size_t>(count));
    ASSERT_EQ(ippiFastN2DToVec_8u(corner.data(), corner.step, score.data(), score.step, list.data(), src.roi(), count, &written, spec),
              ippStsNoErr);
    ASSERT_EQ(written, count);
    for (int i = 0; i < count; ++i) {
        const IppiCornerFastN& a = list[size_t(i)];
        const IppiCornerFastN& b = expected.list[size_t(i)];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.cornerType == b.cornerType && a.orientation == b.orientation && a.angle == b.angle
                    && a.score == b.score)
            << i;
    }
}

// A threshold of 0 still needs a difference above 0, and on a flat field the differences are 0.
// All four option flags are on, so that each of them meets an image with nothing to work on.
TEST(KitFastN, AFlatImageHasNoCorners)
{
    Plane<Ipp8u> src(12, 9, 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            src.at(x, y, 0) = 77;
    FastRun run = runFast(src, 3, 9, 1, IPP_FASTN_CIRCLE | IPP_FASTN_NMS | IPP_FASTN_ORIENTATION | IPP_FASTN_SCORE_MODE0, 0.0f);
    ASSERT_EQ(run.status, ippStsNoErr);
    EXPECT_EQ(run.count, 0);
    EXPECT_TRUE(run.list.empty());
    EXPECT_TRUE(cornersOf(run).empty());
    EXPECT_TRUE(run.corner.padIntact() && run.score.padIntact());
}

TEST(KitFastN, RefusesBadParameters)
{
    struct Case
    {
        IppiSize size;
        int radius, n, bins, option;
        // The size query does not get the threshold, so the rows with -1 and NaN can be refused by
        // the initialisation alone.
        float threshold;
        IppDataType type;
        int channels;
        IppStatus status;
    };
    const IppiSize ok{16, 16};
    // NaN is the case a plain t < 0 check lets through, because that comparison is false for it.
    const float nan = std::nanf("");
    // The first two rows are accepted, with the smallest and the largest N of their rings or near
    // it: 5 of 8 and 16 of 16. In each later row one argument is out of range. N must exceed half
    // the ring and not exceed the ring.
    const Case cases[] = {
        {ok, 1, 5, 1, 0x04, 0.0f, ipp8u, 1, ippStsNoErr},
        {ok, 3, 16, 1, 0x27, 0.0f, ipp8u, 1, ippStsNoErr},
        {ok, 0, 5, 1, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 4, 9, 1, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 1, 4, 1, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},  // N = L / 2
        {ok, 1, 9, 1, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},  // N > L
        {ok, 2, 6, 1, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 3, 9, 0, 0x04, 0.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 3, 9, 1, 0x08, 0.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 3, 9, 1, 0x04, -1.0f, ipp8u, 1, ippStsBadArgErr},
        {ok, 3, 9, 1, 0x04, nan, ipp8u, 1, ippStsBadArgErr},
        {ok, 3, 9, 1, 0x04, 0.0f, ipp32f, 1, ippStsBadArgErr},
        {ok, 3, 9, 1, 0x04, 0.0f, ipp8u, 3, ippStsBadArgErr},
        {{0, 16}, 3, 9, 1, 0x04, 0.0f, ipp8u, 1, ippStsSizeErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " N " << c.n << " bins " << c.bins << " option " << c.option
                                          << " threshold " << c.threshold);
        int specSize = 0;
        IppStatus st = ippiFastNGetSize(c.size, c.radius, c.n, c.bins, c.option, c.type, c.channels, &specSize);
        // At least 64 KiB whatever the query left in specSize, so the buffer is usable after a
        // refusal too.
        std::vector<Ipp8u> spec(std::max(specSize, 1 << 16));
        // The initialisation runs if the query accepted the row, so st ends as the status of the
        // first step that refuses, whichever of the two it is.
        if (st == ippStsNoErr)
            st = ippiFastNInit(c.size, c.radius, c.n, c.bins, c.option, c.threshold, c.type, c.channels,
                               reinterpret_cast<IppiFastNSpec*>(spec.data()));
        EXPECT_EQ(st, c.status);
    }
}

TEST(KitFastN, ARegionOutsideTheSpecsImageOrAForeignSpecIsRefused)
{
    Plane<Ipp8u> src = texture(16, 16, 1);
    int specSize = 0;
    ASSERT_EQ(ippiFastNGetSize(src.roi(), 3, 9, 1, 0x04, ipp8u, 1, &specSize), ippStsNoErr);
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize));
    auto* pSpec = reinterpret_cast<IppiFastNSpec*>(spec.data());
    int bufferSize = 0;
    // The spec's memory has its size but has not been initialised yet, and this must be noticed
    // before the contents are used.
    EXPECT_EQ(ippiFastNGetBufferSize(pSpec, src.roi(), &bufferSize), ippStsContextMatchErr);
    ASSERT_EQ(ippiFastNInit(src.roi(), 3, 9, 1, 0x04, 5.0f, ipp8u, 1, pSpec), ippStsNoErr);
    ASSERT_EQ(ippiFastNGetBufferSize(pSpec, src.roi(), &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bufferSize));
    Plane<Ipp8u> corner(16, 16, 1), score(16, 16, 1);
    int count = -1;
    // Origin x = 1 with a region 16 wide would reach column 16 of an image whose last column is
    // 15.
    EXPECT_EQ(ippiFastN_8u_C1R(src.data(), src.step, corner.data(), corner.step, score.data(), score.step, &count, IppiPoint{1, 0},
                               src.roi(), pSpec, buffer.data()),
              ippStsSizeErr);
    // The same call with the origin back at 0 and the work buffer missing, so the null pointer is
    // what is refused.
    EXPECT_EQ(ippiFastN_8u_C1R(src.data(), src.step, corner.data(), corner.step, score.data(), score.step, &count, IppiPoint{0, 0},
                               src.roi(), pSpec, nullptr),
              ippStsNullPtrErr);
}

} // namespace
