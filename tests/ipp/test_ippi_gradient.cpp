// The kit's gradient vectors against OpenCV's Sobel, Scharr and filter2D
// with magnitude and angle, over type, kernel, mask and border; the colour
// forms' channel choice; the colour gradient to grey by hand; refusals.
#include "angle.h"
#include "cpu.h"
#include "kitPlane.h"
#include "rootLanes.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// Fills a plane with whole numbers drawn from a fixed seed, so a failing case repeats exactly.
// Unsigned and floating types get 0 up to scale - 1; signed integers are shifted down by half the
// scale, so a 16-bit scale of 60000 gives -30000 to 29999. The extra floating-point test is needed
// because is_signed also holds for float. Keeping float samples whole lets their kernel sums be
// compared with OpenCV's for exact equality.
template <typename T>
Plane<T> noisy(int w, int h, int c, double scale, unsigned seed)
{
    Plane<T> p(w, h, c);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(0.0, 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c; ++k)
                p.at(x, y, k) = T(std::floor(d(gen) * scale) - (std::is_signed<T>::value && !std::is_floating_point<T>::value ? scale / 2 : 0));
    return p;
}

// Wraps the plane's own memory in a Mat header without copying, so the plane must outlive the Mat.
// The depth must match T, since nothing here checks it; the channel count and the byte step come
// from the plane.
template <typename T>
cv::Mat matOf(Plane<T>& p, int depth)
{
    return cv::Mat(p.height, p.width, CV_MAKETYPE(depth, p.channels), p.data(), size_t(p.step));
}

// Unscoped on purpose of use: the values convert to the int that the KIT_OF lambdas take and to
// the numbers printed in the traces.
enum Kernel { Sobel, Scharr, Prewitt };

// A row of the kernel tables.
struct KernelCase
{
    Kernel kernel;
    IppiMaskSize mask;
    IppiBorderType border;
    IppNormType norm;
};

// OpenCV's derivatives of the whole image.
void reference(const cv::Mat& src, Kernel k, int ksize, int border, int depth, cv::Mat& dx, cv::Mat& dy)
{
    if (k == Scharr) {
        cv::Scharr(src, dx, depth, 1, 0, 1, 0, border);
        cv::Scharr(src, dy, depth, 0, 1, 1, 0, border);
    } else if (k == Prewitt) {
        // filter2D correlates without flipping the kernel, so the +1 column on the right makes a
        // rise to the right positive, the same sign as Sobel's. The transpose puts +1 in the
        // bottom row, which makes a rise downwards positive.
        const cv::Mat kx = (cv::Mat_<float>(3, 3) << -1, 0, 1, -1, 0, 1, -1, 0, 1);
        cv::filter2D(src, dx, depth, kx, cv::Point(-1, -1), 0, border);
        cv::filter2D(src, dy, depth, kx.t(), cv::Point(-1, -1), 0, border);
    } else {
        cv::Sobel(src, dx, depth, 1, 0, ksize, 1, 0, border);
        cv::Sobel(src, dy, depth, 0, 1, ksize, 1, 0, border);
    }
}

// Runs one type's form through six combinations of kernel, mask, border and norm on a 23 x 17
// image, asking for all four outputs at once. The derivatives must equal OpenCV's exactly;
// magnitude and angle are then recomputed in double from OpenCV's derivatives, so an error in them
// is not hidden by one in the kit's derivatives.
template <typename T, typename D, typename Fn>
void expectGradients(const char* type, int depth, double scale, Fn kit, IppDataType dataType)
{
    using Row = KernelCase;
    const Row rows[] = {{Sobel, ippMskSize3x3, ippBorderConst, ippNormL1}, {Sobel, ippMskSize5x5, ippBorderRepl, ippNormL2},
                        {Scharr, ippMskSize3x3, ippBorderRepl, ippNormL1}, {Scharr, ippMskSize3x3, ippBorderConst, ippNormL2},
                        {Prewitt, ippMskSize3x3, ippBorderConst, ippNormL2}, {Prewitt, ippMskSize3x3, ippBorderRepl, ippNormL1}};
    // The output type decides the reference depth: 16-bit integers for the byte form, float for
    // the others. It must agree with D, because dx and dy are later read with at<D>.
    const int outDepth = std::is_same<D, Ipp16s>::value ? CV_16S : CV_32F;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(type) + " kernel " + std::to_string(row.kernel) + " mask " + std::to_string(row.mask) + " border "
                     + std::to_string(row.border) + " norm " + std::to_string(row.norm));
        Plane<T> src = noisy<T>(23, 17, 1, scale, 5);
        Plane<D> gx(23, 17, 1), gy(23, 17, 1), mag(23, 17, 1);
        Plane<Ipp32f> ang(23, 17, 1);
        int size = 0;
        // The work buffer's size depends on the ROI, mask, data type and channel count, so it is
        // asked for again for each row of the table.
        ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), row.mask, dataType, 1, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        // The border value is zero because that is what the reference's constant border uses;
        // under replication it has no part in the expected result.
        ASSERT_EQ(kit(row.kernel, src.data(), src.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step, ang.data(),
                      ang.step, src.roi(), row.mask, row.norm, row.border, T(0), buffer.data()),
                  ippStsNoErr);
        cv::Mat dx, dy;
        reference(matOf(src, depth), row.kernel, row.mask == ippMskSize5x5 ? 5 : 3,
                  row.border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT, outDepth, dx, dy);
        EXPECT_EQ(cv::norm(dx, matOf(gx, outDepth), cv::NORM_INF), 0.0);
        EXPECT_EQ(cv::norm(dy, matOf(gy, outDepth), cv::NORM_INF), 0.0);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const double fx = dx.at<D>(y, x), fy = dy.at<D>(y, x);
                const double m = row.norm == ippNormL1 ? std::fabs(fx) + std::fabs(fy) : std::sqrt(fx * fx + fy * fy);
                // Integer magnitudes must match the rounded root exactly. The largest byte case
                // still fits 16 bits: a 5 x 5 Sobel derivative reaches 48 * 255 = 12240, so the L1
                // sum stays at or below 24480. Float magnitudes get a tolerance that grows with
                // the value, with the 1 keeping it above zero when the gradient is zero.
                if (std::is_same<D, Ipp16s>::value)
                    ASSERT_EQ(mag.at(x, y, 0), D(std::nearbyint(m))) << x << "," << y;
                else
                    ASSERT_NEAR(mag.at(x, y, 0), m, 1e-5 * (1 + m)) << x << "," << y;
                const float a = ang.at(x, y, 0);
                ASSERT_NEAR(a, std::atan2(fy, fx), 1e-6) << x << "," << y;
                // Angles are expected in the half-open range that leaves out -pi: a gradient
                // pointing left is reported as +pi, so one direction has one value.
                ASSERT_GT(a, -float(M_PI));
            }
        EXPECT_TRUE(gx.padIntact() && gy.padIntact() && mag.padIntact() && ang.padIntact());
    }
}

// Wraps the three kernels of one form in a captureless lambda, so that the templates can choose
// the kernel at run time through a single call signature. The suffix is pasted onto the function
// names, and T and D must be that form's source and derivative types. The conditional also needs
// the three functions to share one pointer type, or it does not compile.
#define KIT_OF(sfx, T, D)                                                                                                      \
    [](int k, const T* s, int ss, D* x, int xs, D* y, int ys, D* m, int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, \
       IppNormType norm, IppiBorderType border, T v, Ipp8u* buf) {                                                             \
        auto* fn = k == Sobel ? ippiGradientVectorSobel_##sfx : k == Scharr ? ippiGradientVectorScharr_##sfx                  \
                                                                            : ippiGradientVectorPrewitt_##sfx;                 \
        return fn(s, ss, x, xs, y, ys, m, ms, a, as, roi, mask, norm, border, v, buf);                                         \
    }

// Makes one full call with all four outputs, then four calls that each pass a single non-null
// output, and compares each with its counterpart. The full call's derivatives are held against
// OpenCV first, which anchors the later comparisons to something outside the kit.
template <typename T, typename D, typename Fn>
void expectEachOutputAloneAsInTheFullCall(const char* type, int depth, double scale, Fn kit, IppDataType dataType)
{
    // Tall enough for the work to go in several bands: the seams between
    // them must not show, and an output alone must not differ from the
    // same output beside the others.
    const int w = 700, h = 800;
    const int outDepth = std::is_same<D, Ipp16s>::value ? CV_16S : CV_32F;
    for (IppiMaskSize mask : {ippMskSize3x3, ippMskSize5x5}) {
        SCOPED_TRACE(std::string(type) + " mask " + std::to_string(mask));
        Plane<T> src = noisy<T>(w, h, 1, scale, 9);
        int size = 0;
        ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), mask, dataType, 1, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        Plane<D> gx(w, h, 1), gy(w, h, 1), mag(w, h, 1);
        Plane<Ipp32f> ang(w, h, 1);
        ASSERT_EQ(kit(Sobel, src.data(), src.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step, ang.data(), ang.step,
                      src.roi(), mask, ippNormL2, ippBorderRepl, T(0), buffer.data()),
                  ippStsNoErr);
        cv::Mat dx, dy;
        reference(matOf(src, depth), Sobel, mask == ippMskSize5x5 ? 5 : 3, cv::BORDER_REPLICATE, outDepth, dx, dy);
        EXPECT_EQ(cv::norm(dx, matOf(gx, outDepth), cv::NORM_INF), 0.0);
        EXPECT_EQ(cv::norm(dy, matOf(gy, outDepth), cv::NORM_INF), 0.0);
        // Indices 0 to 2 pick gx, gy or the magnitude, which share type D and so fit one pointer
        // array; 3 picks the angle, which is float and needs its own plane. For example, which ==
        // 1 passes null, alone, null and a null angle. The steps are passed even beside null
        // pointers.
        for (int which = 0; which < 4; ++which) {
            SCOPED_TRACE(which);
            Plane<D> alone(w, h, 1);
            Plane<Ipp32f> aloneAngle(w, h, 1);
            D* out[3] = {nullptr, nullptr, nullptr};
            if (which < 3)
                out[which] = alone.data();
            ASSERT_EQ(kit(Sobel, src.data(), src.step, out[0], alone.step, out[1], alone.step, out[2], alone.step,
                          which == 3 ? aloneAngle.data() : nullptr, aloneAngle.step, src.roi(), mask, ippNormL2, ippBorderRepl, T(0),
                          buffer.data()),
                      ippStsNoErr);
            if (which == 3) {
                EXPECT_EQ(cv::norm(matOf(ang, CV_32F), matOf(aloneAngle, CV_32F), cv::NORM_INF), 0.0);
            } else {
                // The planes are compared over the full ROI with a zero tolerance, so even the
                // last bit of a rounded root may not depend on which outputs were asked for.
                Plane<D>& full = which == 0 ? gx : which == 1 ? gy : mag;
                EXPECT_EQ(cv::norm(matOf(full, outDepth), matOf(alone, outDepth), cv::NORM_INF), 0.0);
            }
            EXPECT_TRUE(alone.padIntact() && aloneAngle.padIntact());
        }
    }
}

// The scales cover the full range of bytes and unsigned 16-bit values, and -30000 to 29999 for
// signed ones. In each line the suffix, the two template types, the OpenCV depth and the Ipp data
// type describe the same form and have to be changed together.
TEST(KitGradient, EqualsOpenCvsDerivativesWithTheirMagnitudeAndAngleOverEveryType)
{
    expectGradients<Ipp8u, Ipp16s>("8u16s", CV_8U, 256, KIT_OF(8u16s_C1R, Ipp8u, Ipp16s), ipp8u);
    expectGradients<Ipp16u, Ipp32f>("16u32f", CV_16U, 65536, KIT_OF(16u32f_C1R, Ipp16u, Ipp32f), ipp16u);
    expectGradients<Ipp16s, Ipp32f>("16s32f", CV_16S, 60000, KIT_OF(16s32f_C1R, Ipp16s, Ipp32f), ipp16s);
    expectGradients<Ipp32f, Ipp32f>("32f", CV_32F, 100, KIT_OF(32f_C1R, Ipp32f, Ipp32f), ipp32f);
}

// Uses the byte form, whose outputs are 16-bit, and two forms with float outputs, so both output
// types go through the single-output calls.
TEST(KitGradient, EachOutputAloneEqualsItsValueInTheFullCallAcrossBands)
{
    expectEachOutputAloneAsInTheFullCall<Ipp8u, Ipp16s>("8u16s", CV_8U, 256, KIT_OF(8u16s_C1R, Ipp8u, Ipp16s), ipp8u);
    expectEachOutputAloneAsInTheFullCall<Ipp32f, Ipp32f>("32f", CV_32F, 100, KIT_OF(32f_C1R, Ipp32f, Ipp32f), ipp32f);
    expectEachOutputAloneAsInTheFullCall<Ipp16s, Ipp32f>("16s32f", CV_16S, 60000, KIT_OF(16s32f_C1R, Ipp16s, Ipp32f), ipp16s);
}

TEST(KitGradient, TheReplicatedSobelPairOfBytesEqualsOpenCvsInBandsOfEveryHeight)
{
    // Heights from the fewest rows the one-sweep pair takes, widths that
    // make bands of one, four and hundreds of rows with a short last one.
    const IppiSize sizes[] = {{1, 3}, {2, 4}, {5, 5}, {33, 7}, {700, 800}, {(1 << 19) + 3, 3}, {1 << 17, 9}};
    // The seed is derived from the size, so each size has its own image while both norms see the
    // same one.
    for (IppiSize size : sizes)
        for (IppNormType norm : {ippNormL1, ippNormL2}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " norm " + std::to_string(norm));
            Plane<Ipp8u> src = noisy<Ipp8u>(size.width, size.height, 1, 256, unsigned(size.width + size.height));
            Plane<Ipp16s> gx(size.width, size.height, 1), gy(size.width, size.height, 1), mag(size.width, size.height, 1);
            Plane<Ipp32f> ang(size.width, size.height, 1);
            int bytes = 0;
            ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), ippMskSize3x3, ipp8u, 1, &bytes), ippStsNoErr);
            std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
            ASSERT_EQ(ippiGradientVectorSobel_8u16s_C1R(src.data(), src.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step,
                                                        ang.data(), ang.step, src.roi(), ippMskSize3x3, norm, ippBorderRepl, 0,
                                                        buffer.data()),
                      ippStsNoErr);
            cv::Mat dx, dy;
            reference(matOf(src, CV_8U), Sobel, 3, cv::BORDER_REPLICATE, CV_16S, dx, dy);
            EXPECT_EQ(cv::norm(dx, matOf(gx, CV_16S), cv::NORM_INF), 0.0);
            EXPECT_EQ(cv::norm(dy, matOf(gy, CV_16S), cv::NORM_INF), 0.0);
            // Mismatches are counted instead of asserted, since a broken band could otherwise
            // flood the log with hundreds of thousands of lines. The && increments the count only
            // for a wrong pixel, and only the first three are reported; the total is checked after
            // the loops.
            int wrong = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const double fx = dx.at<Ipp16s>(y, x), fy = dy.at<Ipp16s>(y, x);
                    const double m = norm == ippNormL1 ? std::fabs(fx) + std::fabs(fy) : std::sqrt(fx * fx + fy * fy);
                    if ((mag.at(x, y, 0) != Ipp16s(std::nearbyint(m)) || std::fabs(ang.at(x, y, 0) - std::atan2(fy, fx)) > 1e-6)
                        && ++wrong <= 3)
                        ADD_FAILURE() << "at " << x << "," << y;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(gx.padIntact() && gy.padIntact() && mag.padIntact() && ang.padIntact());
        }
}

// Each case compares only the two derivatives; magnitude and angle are passed as null. The samples
// span 200 values, so the wide image and the narrow one differ in size and seed but not in range.
template <typename T, typename D, typename Fn>
void expectStripsReadTheRowsAroundThemOnlyWhereTheFlagsSay(const char* type, int depth, Fn kit, IppDataType dataType)
{
    // A strip of a larger image: the in-memory flags let the kernel read the
    // rows above and below it, every other margin is the border. The
    // reference pads a copy of the rows it may read, so that nothing beyond
    // them can leak in.
    struct Row
    {
        Kernel kernel;
        IppiMaskSize mask;
        IppiBorderType border;
        T value;
    };
    const Row rows[] = {{Sobel, ippMskSize3x3, ippBorderRepl, T(0)},   {Sobel, ippMskSize5x5, ippBorderRepl, T(0)},
                        {Sobel, ippMskSize5x5, ippBorderConst, T(0)},  {Sobel, ippMskSize3x3, ippBorderConst, T(9)},
                        {Scharr, ippMskSize3x3, ippBorderConst, T(0)}, {Prewitt, ippMskSize3x3, ippBorderRepl, T(0)},
                        {Sobel, ippMskSize5x5, ippBorderConst, T(1000)}};
    const int flags[] = {0, ippBorderInMemTop, ippBorderInMemBottom, ippBorderInMemTop | ippBorderInMemBottom};
    // Odd widths; the wide one makes bands of one row inside the strip.
    const IppiSize images[] = {{37, 29}, {(1 << 18) + 5, 12}};
    const int outDepth = std::is_same<D, Ipp16s>::value ? CV_16S : CV_32F;
    for (IppiSize image : images) {
        Plane<T> src = noisy<T>(image.width, image.height, 1, 200, unsigned(image.width));
        cv::Mat whole = matOf(src, depth);
        for (const Row& row : rows)
            for (int flag : flags)
                for (bool entire : {false, true}) {
                    // A strip that is the whole image has no rows above or below it in memory, so
                    // the in-memory flags would send the kernel outside the plane.
                    if (entire && flag != 0)
                        continue;
                    // The number of pixels the mask extends from its centre: 2 for 5 x 5,
                    // otherwise 1. The strip starts at row 3 and ends at row 8, which leaves at
                    // least 2 real rows on either side in the 12-row and the 29-row image.
                    const int reach = row.mask == ippMskSize5x5 ? 2 : 1;
                    // The strip is the whole image or rows 3 to 8 of it.
                    const int y0 = entire ? 0 : 3, h = entire ? image.height : 6;
                    SCOPED_TRACE(std::string(type) + " " + std::to_string(image.width) + " kernel " + std::to_string(row.kernel)
                                 + " mask " + std::to_string(row.mask) + " border " + std::to_string(row.border) + " value "
                                 + std::to_string(double(row.value)) + " flags " + std::to_string(flag) + (entire ? " entire" : ""));
                    // Rows the kernel may really read on each side. The rest of the reach is made
                    // up by padding, so above plus the top padding is always reach, and the
                    // strip's first row lands at y = reach in the padded image whatever the flags.
                    const int above = flag & ippBorderInMemTop ? reach : 0;
                    const int below = flag & ippBorderInMemBottom ? reach : 0;
                    cv::Mat padded;
                    // The clone matters: copyMakeBorder given a part of a larger Mat takes the
                    // neighbouring pixels of the parent for the border, which would let in the
                    // very rows this case forbids. Traced for a 5 x 5 mask with only the top flag:
                    // rows 1 to 8 are cloned, 0 rows are added above and 2 below, giving 6 + 2 * 2
                    // = 10 rows.
                    cv::copyMakeBorder(whole.rowRange(y0 - above, y0 + h + below).clone(), padded, reach - above, reach - below, reach,
                                       reach, row.border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT,
                                       cv::Scalar(double(row.value)));
                    cv::Mat dx, dy;
                    // The border mode given here affects only the outer ring of the padded image.
                    // Inside the inner rectangle the mask never leaves the padding, so the result
                    // there depends only on the pixels and borders built above.
                    reference(padded, row.kernel, 2 * reach + 1, cv::BORDER_REPLICATE, outDepth, dx, dy);
                    const cv::Rect inner(reach, reach, image.width, h);
                    Plane<D> gx(image.width, h, 1), gy(image.width, h, 1);
                    const IppiSize strip{image.width, h};
                    int size = 0;
                    ASSERT_EQ(ippiGradientVectorGetBufferSize(strip, row.mask, dataType, 1, &size), ippStsNoErr);
                    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
                    // The flags are bits added to the border type; OR-ing the enums gives an int,
                    // which is cast back for the call.
                    const int border = row.border | flag;
                    // The source pointer is the strip's first row inside the larger plane, with
                    // the larger plane's step, so the rows around it are really there to be read
                    // if the kernel goes too far.
                    ASSERT_EQ(kit(row.kernel, src.row(y0), src.step, gx.data(), gx.step, gy.data(), gy.step, nullptr, 0, nullptr, 0, strip,
                                  row.mask, ippNormL1, IppiBorderType(border), row.value, buffer.data()),
                              ippStsNoErr);
                    EXPECT_EQ(cv::norm(dx(inner), matOf(gx, outDepth), cv::NORM_INF), 0.0);
                    EXPECT_EQ(cv::norm(dy(inner), matOf(gy, outDepth), cv::NORM_INF), 0.0);
                    EXPECT_TRUE(gx.padIntact() && gy.padIntact());
                }
    }
}

TEST(KitGradient, StripsReadTheRowsAroundThemOnlyWhereTheFlagsSay)
{
    expectStripsReadTheRowsAroundThemOnlyWhereTheFlagsSay<Ipp8u, Ipp16s>("8u16s", CV_8U, KIT_OF(8u16s_C1R, Ipp8u, Ipp16s), ipp8u);
    expectStripsReadTheRowsAroundThemOnlyWhereTheFlagsSay<Ipp32f, Ipp32f>("32f", CV_32F, KIT_OF(32f_C1R, Ipp32f, Ipp32f), ipp32f);
    expectStripsReadTheRowsAroundThemOnlyWhereTheFlagsSay<Ipp16u, Ipp32f>("16u32f", CV_16U, KIT_OF(16u32f_C1R, Ipp16u, Ipp32f), ipp16u);
    expectStripsReadTheRowsAroundThemOnlyWhereTheFlagsSay<Ipp16s, Ipp32f>("16s32f", CV_16S, KIT_OF(16s32f_C1R, Ipp16s, Ipp32f), ipp16s);
}

// The four outputs of a byte form's call.
struct ByteOutputs
{
    Plane<Ipp16s> gx, gy, mag;
    Plane<Ipp32f> ang;
    ByteOutputs(int w, int h) : gx(w, h, 1), gy(w, h, 1), mag(w, h, 1), ang(w, h, 1) {}
    bool padIntact() const { return gx.padIntact() && gy.padIntact() && mag.padIntact() && ang.padIntact(); }
};

// The byte form of the kernel (one channel or three, as the source has)
// with every output, and OpenCV's derivatives of the source padded by the
// border (the constant per channel): the ROI lies at (reach, reach) there.
void runBytes(Plane<Ipp8u>& src, Kernel k, IppiMaskSize mask, IppNormType norm, IppiBorderType border, const Ipp8u* values,
              ByteOutputs& out, cv::Mat& dx, cv::Mat& dy, int& reach)
{
    int size = 0;
    ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), mask, ipp8u, src.channels, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    IppStatus st;
    // The two branches differ in the last border argument: the one-channel form takes the constant
    // by value, the colour form takes a pointer to one constant per channel.
    if (src.channels == 1) {
        auto* fn = k == Sobel ? ippiGradientVectorSobel_8u16s_C1R : k == Scharr ? ippiGradientVectorScharr_8u16s_C1R
                                                                                : ippiGradientVectorPrewitt_8u16s_C1R;
        st = fn(src.data(), src.step, out.gx.data(), out.gx.step, out.gy.data(), out.gy.step, out.mag.data(), out.mag.step, out.ang.data(),
                out.ang.step, src.roi(), mask, norm, border, values[0], buffer.data());
    } else {
        auto* fn = k == Sobel ? ippiGradientVectorSobel_8u16s_C3C1R : k == Scharr ? ippiGradientVectorScharr_8u16s_C3C1R
                                                                                  : ippiGradientVectorPrewitt_8u16s_C3C1R;
        st = fn(src.data(), src.step, out.gx.data(), out.gx.step, out.gy.data(), out.gy.step, out.mag.data(), out.mag.step, out.ang.data(),
                out.ang.step, src.roi(), mask, norm, border, values, buffer.data());
    }
    ASSERT_EQ(st, ippStsNoErr);
    reach = mask == ippMskSize5x5 ? 2 : 1;
    cv::Mat padded;
    // Padding the source first allows constants other than zero, which the reference's own border
    // cannot express. The index choice repeats values[0] for a one-channel source instead of
    // reading past it.
    cv::copyMakeBorder(matOf(src, CV_8U), padded, reach, reach, reach, reach,
                       border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT,
                       cv::Scalar(values[0], values[src.channels > 1 ? 1 : 0], values[src.channels > 1 ? 2 : 0]));
    // dx and dy keep the source's channel count and are 2 * reach larger than the ROI each way, so
    // a caller must offset its coordinates by reach or cut out the inner rectangle.
    reference(padded, k, 2 * reach + 1, cv::BORDER_REPLICATE, CV_16S, dx, dy);
}

// Pixel (x, y)'s magnitude and angle of the derivatives fx and fy: the
// root rounded from the exact value, the kit's scalar angle to the bit.
void expectMagnitudeAndAngle(ByteOutputs& out, int x, int y, double fx, double fy, IppNormType norm)
{
    const double m = norm == ippNormL1 ? std::fabs(fx) + std::fabs(fy) : std::sqrt(fx * fx + fy * fy);
    ASSERT_EQ(out.mag.at(x, y, 0), Ipp16s(std::nearbyint(m))) << x << "," << y;
    const float a = ippkit::atan2Approx(float(fy), float(fx));
    ASSERT_EQ(out.ang.at(x, y, 0), a == -float(M_PI) ? float(M_PI) : a) << x << "," << y;
}

TEST(KitGradient, TheByteKernelsGiveEveryOutputAtEveryWidthAroundTheVectorSteps)
{
    // Every width up to a few vector steps of each instruction set, so each
    // tail length meets each kernel and border; the angle is the kit's own
    // scalar rule of OpenCV's derivatives to the bit.
    struct Row
    {
        Kernel kernel;
        IppiMaskSize mask;
        IppiBorderType border;
        Ipp8u value;
    };
    // Nonzero constants such as 250 and 201 make a border that is wrongly taken as zero or
    // replicated show up in the edge pixels.
    const Row rows[] = {{Sobel, ippMskSize3x3, ippBorderRepl, 0},    {Sobel, ippMskSize3x3, ippBorderConst, 0},
                        {Scharr, ippMskSize3x3, ippBorderConst, 250}, {Scharr, ippMskSize3x3, ippBorderRepl, 0},
                        {Prewitt, ippMskSize3x3, ippBorderConst, 7},  {Prewitt, ippMskSize3x3, ippBorderRepl, 0},
                        {Sobel, ippMskSize5x5, ippBorderRepl, 0},    {Sobel, ippMskSize5x5, ippBorderConst, 201}};
    for (const Row& row : rows)
        for (IppNormType norm : {ippNormL1, ippNormL2})
            for (int h : {1, 2, 3, 5})
                for (int w = 1; w <= 70; ++w) {
                    SCOPED_TRACE("kernel " + std::to_string(row.kernel) + " mask " + std::to_string(row.mask) + " border " + std::to_string(row.border) + " value "
                                 + std::to_string(row.value) + " norm " + std::to_string(norm) + " " + std::to_string(w) + "x"
                                 + std::to_string(h));
                    Plane<Ipp8u> src = noisy<Ipp8u>(w, h, 1, 256, unsigned(w * 7 + h));
                    ByteOutputs out(w, h);
                    cv::Mat dx, dy;
                    int reach = 0;
                    ASSERT_NO_FATAL_FAILURE(runBytes(src, row.kernel, row.mask, norm, row.border, &row.value, out, dx, dy, reach));
                    const cv::Rect inner(reach, reach, w, h);
                    ASSERT_EQ(cv::norm(dx(inner), matOf(out.gx, CV_16S), cv::NORM_INF), 0.0);
                    ASSERT_EQ(cv::norm(dy(inner), matOf(out.gy, CV_16S), cv::NORM_INF), 0.0);
                    // The derivatives are read from the kit's own planes, which the two assertions
                    // before this have just shown equal to OpenCV's.
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            ASSERT_NO_FATAL_FAILURE(expectMagnitudeAndAngle(out, x, y, out.gx.at(x, y, 0), out.gy.at(x, y, 0), norm));
                    ASSERT_TRUE(out.padIntact());
                }
}

#ifdef __x86_64__
// The target attribute lets this one function use AVX-512 while the rest is built for the
// baseline, so it may be called only after a check of the CPU. It reads and writes sixteen 32-bit
// values and needs no alignment.
__attribute__((target("avx512f"))) void rootLanes(const std::int32_t* s, std::int32_t* out)
{
    _mm512_storeu_si512(out, ippkit::roundedRootLanes(_mm512_loadu_si512(s)));
}

// Does the sixteen values as two halves of eight, at offsets 0 and 8, so that it has the same
// signature as the AVX-512 function and the same checker can drive either.
__attribute__((target("avx2"))) void rootLanesAvx2(const std::int32_t* s, std::int32_t* out)
{
    for (int half = 0; half < 16; half += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + half),
                            ippkit::roundedRootLanesAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + half))));
}

// For k = 3 the values are 6, 7, 9, 12 and 13, whose roots 2.449, 2.646, 3, 3.464 and 3.606 must
// round to 2, 3, 3, 3 and 4. Near the top of the range the two sides of a halfway point differ in
// the root by only a few millionths, while neighbouring floats there are 1/256 apart, so a plain
// single-precision root cannot separate them.
void expectRootsOfEverySum(void (*lanes)(const std::int32_t*, std::int32_t*))
{
    // Each k's halfway points lie between k^2 - k and k^2 - k + 1 and between
    // k^2 + k and k^2 + k + 1; every k up to the largest sum of two squared
    // 16-bit values, and every sum the 3 x 3 byte kernels reach.
    std::vector<std::int32_t> sums;
    // The bound is enough because 46341^2 already exceeds 2 * 32767^2; sums above that limit are
    // dropped, which also keeps the rest within 32 bits. The products are formed in 64 bits
    // because 46341^2 itself does not fit a signed 32-bit integer.
    for (std::int64_t k = 0; k <= 46341; ++k)
        for (std::int64_t s : {k * k - k, k * k - k + 1, k * k, k * k + k, k * k + k + 1})
            if (s >= 0 && s <= 2LL * 32767 * 32767)
                sums.push_back(std::int32_t(s));
    // 4080 is 16 * 255, the largest Scharr derivative of bytes; Sobel's 4 * 255 and Prewitt's 3 *
    // 255 lie below it. This range is tested without gaps, more than thirty-three million sums.
    for (std::int32_t s = 0; s <= 2 * 4080 * 4080; ++s)
        sums.push_back(s);
    // The lane functions take sixteen values at a time, so the list is filled up with zeros to
    // keep the last call inside the vector.
    while (sums.size() % 16)
        sums.push_back(0);
    long long wrong = 0;
    for (std::size_t i = 0; i < sums.size(); i += 16) {
        std::int32_t out[16];
        lanes(&sums[i], out);
        for (int j = 0; j < 16; ++j) {
            // A double holds each sum exactly and its root is precise enough to fall on the right
            // side of the halfway point, so it can serve as the expected value.
            const std::int32_t expected = std::int32_t(std::nearbyint(std::sqrt(double(sums[i + j]))));
            if (out[j] != expected && ++wrong <= 3)
                ADD_FAILURE() << "root of " << sums[i + j] << ": " << out[j] << " against " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(KitGradient, TheRootLanesRoundTheExactRootOfEverySumOnBothSidesOfEachHalfway)
{
    // An instruction set the CPU lacks is skipped, since calling its function would raise an
    // illegal instruction. On a machine with neither the test passes without checking a root.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
        if (wide ? !ippkit::hasAvx512bw() : !ippkit::hasAvx2())
            continue;
        expectRootsOfEverySum(wide ? rootLanes : rootLanesAvx2);
    }
}
#endif

TEST(KitGradient, AStepToTheRightOrDownIsPositiveAndOnlyWantedOutputsAreWritten)
{
    Plane<Ipp8u> src(8, 8, 1);
    // The columns from 4 on add 100 and the rows from 4 on add 50, so each edge can be checked
    // alone at a place where the other is flat.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            src.at(x, y, 0) = Ipp8u((x >= 4 ? 100 : 0) + (y >= 4 ? 50 : 0));
    Plane<Ipp16s> gx(8, 8, 1), gy(8, 8, 1);
    int size = 0;
    ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), ippMskSize3x3, ipp8u, 1, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiGradientVectorSobel_8u16s_C1R(src.data(), src.step, gx.data(), gx.step, nullptr, 0, nullptr, 0, nullptr, 0,
                                                src.roi(), ippMskSize3x3, ippNormL1, ippBorderRepl, 0, buffer.data()),
              ippStsNoErr);
    // At (4, 1) the column to the right is 100 and the one to the left 0, so Sobel's weights give
    // 100 * (1 + 2 + 1) = 400. At (1, 1) both neighbouring columns are 0.
    EXPECT_EQ(gx.at(4, 1, 0), 400);
    EXPECT_EQ(gx.at(1, 1, 0), 0);
    ASSERT_EQ(ippiGradientVectorPrewitt_8u16s_C1R(src.data(), src.step, nullptr, 0, gy.data(), gy.step, nullptr, 0, nullptr, 0,
                                                  src.roi(), ippMskSize3x3, ippNormL1, ippBorderRepl, 0, buffer.data()),
              ippStsNoErr);
    // Prewitt weighs its three columns equally: row 5 is 50 and row 3 is 0 there, hence 50 * 3 =
    // 150.
    EXPECT_EQ(gy.at(1, 4, 0), 150);
}

TEST(KitGradient, TheColourFormTakesTheStrongestChannelAndTheLowestOnTies)
{
    Plane<Ipp8u> src(6, 5, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            src.at(x, y, 0) = Ipp8u(x * 10);     // dx 80 inside
            src.at(x, y, 1) = Ipp8u(y * 30);     // dy 240 inside: the strongest
            src.at(x, y, 2) = Ipp8u(x * 10);     // equal to the first
        }
    Plane<Ipp16s> gx(6, 5, 1), gy(6, 5, 1), mag(6, 5, 1);
    int size = 0;
    ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), ippMskSize3x3, ipp8u, 3, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    const Ipp8u zeros[3] = {0, 0, 0};
    ASSERT_EQ(ippiGradientVectorSobel_8u16s_C3C1R(src.data(), src.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step,
                                                  nullptr, 0, src.roi(), ippMskSize3x3, ippNormL1, ippBorderRepl, zeros, buffer.data()),
              ippStsNoErr);
    // The winner supplies both derivatives. Channel 1 has measure 240 against 80 for the others,
    // and as it does not change along x, gx is 0; taking the larger value per axis would have
    // given 80.
    EXPECT_EQ(gx.at(2, 2, 0), 0);
    EXPECT_EQ(gy.at(2, 2, 0), 240);
    EXPECT_EQ(mag.at(2, 2, 0), 240);

    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.at(x, y, 1) = 0;
    ASSERT_EQ(ippiGradientVectorSobel_8u16s_C3C1R(src.data(), src.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step,
                                                  nullptr, 0, src.roi(), ippMskSize3x3, ippNormL1, ippBorderRepl, zeros, buffer.data()),
              ippStsNoErr);
    // With channel 1 flat, channels 0 and 2 share the largest measure, (20 - 0) * 4 = 80 from the
    // columns on either side of x = 2.
    EXPECT_EQ(gx.at(2, 2, 0), 80);
}

TEST(KitGradient, TheColourFormsTakeEachPixelsStrongestChannelAtEveryWidth)
{
    // Each channel's derivatives from OpenCV on a padded copy (a constant
    // border of another value per channel), the channel by the norm's
    // measure (the lowest on ties, which the small value range makes
    // common), and its values, magnitude and angle.
    using Row = KernelCase;
    const Row rows[] = {{Sobel, ippMskSize3x3, ippBorderRepl, ippNormL1},    {Sobel, ippMskSize3x3, ippBorderConst, ippNormL2},
                        {Scharr, ippMskSize3x3, ippBorderConst, ippNormL1},  {Prewitt, ippMskSize3x3, ippBorderRepl, ippNormL2},
                        {Sobel, ippMskSize5x5, ippBorderRepl, ippNormL2},    {Sobel, ippMskSize5x5, ippBorderConst, ippNormL1}};
    // A different constant for each channel makes a mix-up of the channel order, or one value used
    // for all three, visible at the borders.
    const Ipp8u values[3] = {40, 0, 220};
    for (const Row& row : rows)
        for (int h : {1, 2, 4})
            for (int w = 1; w <= 40; ++w) {
                SCOPED_TRACE("kernel " + std::to_string(row.kernel) + " mask " + std::to_string(row.mask) + " border "
                             + std::to_string(row.border) + " norm " + std::to_string(row.norm) + " " + std::to_string(w) + "x"
                             + std::to_string(h));
                Plane<Ipp8u> src = noisy<Ipp8u>(w, h, 3, 6, unsigned(w * 5 + h));
                // Six levels, 0 to 5, are spread to 0, 40, ... 200: few enough for channels to tie
                // often, yet far enough apart to give sizeable gradients.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < 3; ++c)
                            src.at(x, y, c) = Ipp8u(src.at(x, y, c) * 40);
                ByteOutputs out(w, h);
                cv::Mat dx, dy;
                int reach = 0;
                ASSERT_NO_FATAL_FAILURE(runBytes(src, row.kernel, row.mask, row.norm, row.border, values, out, dx, dy, reach));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The Mats from runBytes are padded and have three channels, so pixel (x,
                        // y) of the ROI is found at an offset of reach and read as a triple.
                        const cv::Vec3s vx = dx.at<cv::Vec3s>(y + reach, x + reach), vy = dy.at<cv::Vec3s>(y + reach, x + reach);
                        // Starting below zero lets channel 0 win even where all gradients are
                        // zero, and the strict comparison keeps the earlier channel on equality.
                        // For L2 the squared length is compared, not its root, so two channels
                        // whose magnitudes merely round to the same number are not taken for a
                        // tie.
                        int best = 0;
                        long long bestMeasure = -1;
                        for (int c = 0; c < 3; ++c) {
                            const long long m = row.norm == ippNormL1 ? std::abs(vx[c]) + std::abs(vy[c])
                                                                      : (long long)vx[c] * vx[c] + (long long)vy[c] * vy[c];
                            if (m > bestMeasure) {
                                bestMeasure = m;
                                best = c;
                            }
                        }
                        ASSERT_EQ(out.gx.at(x, y, 0), vx[best]) << x << "," << y;
                        ASSERT_EQ(out.gy.at(x, y, 0), vy[best]) << x << "," << y;
                        ASSERT_NO_FATAL_FAILURE(expectMagnitudeAndAngle(out, x, y, vx[best], vy[best], row.norm));
                    }
                ASSERT_TRUE(out.padIntact());
            }
}

TEST(KitGradient, TheColourGradientToGreyCombinesTheSixDerivativesByTheNorm)
{
    Plane<Ipp8u> src(5, 4, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Away from the edges the columns around x differ by 48, so the Sobel sum is 48 * 4 =
            // 192, and an eighth of it is 24. Down the rows it is 20 * 4 / 8 = 10. The third
            // channel is flat and adds nothing to any norm.
            src.at(x, y, 0) = Ipp8u(x * 24);  // dx/8 = 24
            src.at(x, y, 1) = Ipp8u(y * 10);  // dy/8 = 10
            src.at(x, y, 2) = 7;
        }
    struct Row
    {
        IppiNorm norm;
        int inside;
    };
    // From 24 and 10: the largest is 24, the sum 34, and the root of 576 + 100 is exactly 26.
    const Row rows[] = {{ippiNormInf, 24}, {ippiNormL1, 34}, {ippiNormL2, 26}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.norm));
        Plane<Ipp8u> dst(5, 4, 1);
        ASSERT_EQ(ippiGradientColorToGray_8u_C3C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), row.norm), ippStsNoErr);
        EXPECT_EQ(dst.at(2, 1, 0), row.inside);
        // Replicated: at the left edge the difference is half.
        EXPECT_EQ(dst.at(0, 1, 0), row.norm == ippiNormInf ? 12 : row.norm == ippiNormL1 ? 22 : 16);
        EXPECT_TRUE(dst.padIntact());
    }
}

TEST(KitGradient, RefusesMasksBordersAndMissingOutputs)
{
    Plane<Ipp8u> src(8, 8, 1);
    Plane<Ipp16s> gx(8, 8, 1);
    int size = 0;
    // 44 is none of the named mask sizes used here, and three channels are refused for 16-bit
    // unsigned data, although the byte type accepts them in the colour tests.
    EXPECT_EQ(ippiGradientVectorGetBufferSize(src.roi(), IppiMaskSize(44), ipp8u, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(ippiGradientVectorGetBufferSize(src.roi(), ippMskSize3x3, ipp16u, 3, &size), ippStsBadArgErr);
    // A valid query comes last, so the buffer handed to the calls below has a proper size and
    // cannot itself be the reason for a refusal.
    ASSERT_EQ(ippiGradientVectorGetBufferSize(src.roi(), ippMskSize5x5, ipp8u, 1, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    // The parameter type is taken from the Sobel function and fits the other two kernels as well.
    // Only gx can be non-null here, so passing null for out asks for no output at all.
    auto run = [&](decltype(&ippiGradientVectorSobel_8u16s_C1R) fn, IppiMaskSize mask, IppiBorderType border, Ipp16s* out) {
        return fn(src.data(), src.step, out, gx.step, nullptr, 0, nullptr, 0, nullptr, 0, src.roi(), mask, ippNormL1, border, 0,
                  buffer.data());
    };
    // The 5 x 5 mask is refused for Scharr and Prewitt but accepted for Sobel, so the two Sobel
    // calls after these fail for their border and their missing outputs, not for the mask.
    EXPECT_EQ(run(ippiGradientVectorScharr_8u16s_C1R, ippMskSize5x5, ippBorderRepl, gx.data()), ippStsMaskSizeErr);
    EXPECT_EQ(run(ippiGradientVectorPrewitt_8u16s_C1R, ippMskSize5x5, ippBorderRepl, gx.data()), ippStsMaskSizeErr);
    EXPECT_EQ(run(ippiGradientVectorSobel_8u16s_C1R, ippMskSize5x5, ippBorderMirror, gx.data()), ippStsBorderErr);
    EXPECT_EQ(run(ippiGradientVectorSobel_8u16s_C1R, ippMskSize5x5, ippBorderRepl, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiGradientColorToGray_8u_C3C1R(src.data(), src.step, src.data(), src.step, src.roi(), IppiNorm(7)), ippStsStepErr);
    EXPECT_TRUE(gx.padIntact());
}

} // namespace
