// The affine warp family: the rotation's coefficients and bound, Nearest
// and Linear against cv::warpAffine for every form, Cubic against the
// B-spline summed in double, and the refused arguments.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

using kitplane::Plane;

namespace {

// Ties one pixel form to its three warp functions. type and channels go into the specification, so
// they have to agree with the functions: a specification made for one channel is refused by a
// three-channel function.
template <typename T>
struct Kit
{
    typedef IppStatus (*Warp)(const T*, int, T*, int, IppiPoint, IppiSize, const IppiWarpSpec*, Ipp8u*);
    IppDataType type;
    int channels;
    Warp nearest, linear, cubic;
};

template <typename T>
void fill(Plane<T>& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                // A repeatable pattern from 0 to 250. The x * y term keeps it from being a plain
                // ramp: pixel (1, 1) of channel 0 is 37 + 91 + 7 = 135.
                const int v = (x * 37 + y * 91 + c * 53 + x * y * 7) % 251;
                // 135 stays 135 in 8 bits, becomes 33750 in 16 bits and 0.54 in float. The largest
                // 16-bit value is 250 * 250 = 62500, which still fits.
                p.at(x, y, c) = std::is_floating_point<T>::value ? T(v / 250.0) : T(v * (sizeof(T) == 1 ? 1 : 250));
            }
}

// One value per channel. Only the fourth is nonzero, so a border taken from the wrong channel
// shows in the four-channel form.
const Ipp64f kBorder[4] = {0, 0, 0, 255};

// Runs the whole call sequence for one method: query sizes, initialise the specification, query
// the work buffer, warp. The first nonzero status ends it and is returned, so a caller cannot tell
// from the status alone which step stopped.
template <typename T>
IppStatus warp(const Kit<T>& kit, Plane<T>& src, Plane<T>& dst, const double c[2][3], IppiInterpolationType method)
{
    int specSize = 0, initSize = 0;
    if (IppStatus st = ippiWarpAffineGetSize(src.roi(), dst.roi(), kit.type, c, method, ippWarpForward, ippBorderConst, &specSize, &initSize))
        return st;
    // The extra byte keeps init non-empty, so data() points at real storage even if the reported
    // size is 0. Only the cubic initialisation receives it.
    std::vector<Ipp8u> bytes(specSize), init(initSize + 1);
    auto* spec = reinterpret_cast<IppiWarpSpec*>(bytes.data());
    // All three take the same geometry and border. The cubic adds the coefficients 1.0 and 0.0,
    // which give the B-spline that checkForm sums with bspline().
    IppStatus st = method == ippNearest ? ippiWarpAffineNearestInit(src.roi(), dst.roi(), kit.type, c, ippWarpForward, kit.channels, ippBorderConst, kBorder, 0, spec)
                   : method == ippLinear ? ippiWarpAffineLinearInit(src.roi(), dst.roi(), kit.type, c, ippWarpForward, kit.channels, ippBorderConst, kBorder, 0, spec)
                                         : ippiWarpAffineCubicInit(src.roi(), dst.roi(), kit.type, c, ippWarpForward, kit.channels, 1.0, 0.0, ippBorderConst, kBorder, 0, spec, init.data());
    if (st)
        return st;
    int bufSize = 0;
    // The size is read from the specification, so this has to follow a successful initialisation.
    if ((st = ippiWarpGetBufferSize(spec, dst.roi(), &bufSize)))
        return st;
    std::vector<Ipp8u> buffer(bufSize);
    auto* fn = method == ippNearest ? kit.nearest : (method == ippLinear ? kit.linear : kit.cubic);
    return fn(src.data(), src.step, dst.data(), dst.step, {0, 0}, dst.roi(), spec, buffer.data());
}

// The cubic B-spline weight at distance t: 2/3 at 0, 1/6 at 1 and 0 from 2 on. Both pieces give
// 1/6 at t = 1. At a whole position the weights are 1/6, 2/3, 1/6, which add up to 1, so even an
// unmoved image is smoothed.
double bspline(double t)
{
    t = std::fabs(t);
    return t < 1 ? (3 * t * t * t - 6 * t * t + 4) / 6 : (t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0);
}

template <typename T>
void checkForm(const Kit<T>& kit, const char* name)
{
    SCOPED_TRACE(name);
    const int depth = std::is_same<T, Ipp8u>::value ? CV_8U : (std::is_same<T, Ipp16u>::value ? CV_16U : CV_32F);
    // The source and destination differ in width and height, so a mix-up of the two sizes or axes
    // changes the result.
    Plane<T> src(23, 17, kit.channels);
    fill(src);
    double c[2][3];
    double xs = 0, ys = 0;
    // (11, 8) is the centre pixel of the 23 x 17 source. The shifts have to be computed first,
    // since the transform takes them as its translation.
    ASSERT_EQ(ippiGetRotateShift(11, 8, 30, &xs, &ys), ippStsNoErr);
    ASSERT_EQ(ippiGetRotateTransform(30, xs, ys, c), ippStsNoErr);
    // This header shares the pixels of src without copying, so src has to outlive it.
    const cv::Mat s(src.height, src.width, CV_MAKETYPE(depth, kit.channels), src.data(), size_t(src.step));
    for (IppiInterpolationType method : {ippNearest, ippLinear}) {
        Plane<T> dst(21, 19, kit.channels);
        ASSERT_EQ(warp(kit, src, dst, c, method), ippStsNoErr);
        EXPECT_TRUE(dst.padIntact());
        cv::Mat expected;
        // The coefficients map source to destination. cv::warpAffine inverts such a matrix itself
        // unless told otherwise, so they are passed on unchanged.
        const cv::Matx23d m(c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2]);
        cv::warpAffine(s, expected, m, cv::Size(21, 19), method == ippNearest ? cv::INTER_NEAREST : cv::INTER_LINEAR,
                       cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 255));
        const cv::Mat got(dst.height, dst.width, expected.type(), dst.data(), size_t(dst.step));
        // A maximum difference of 0 demands identical values in every channel, for the float form
        // too.
        EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0) << "method " << method;
    }
    // Cubic: the inverse in double, taps outside the source are the border.
    Plane<T> dst(21, 19, kit.channels);
    ASSERT_EQ(warp(kit, src, dst, c, ippCubic), ippStsNoErr);
    const double det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    int bad = 0;
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            // Undoes the mapping for each destination pixel: take off the translation, then apply
            // the inverse of the 2 x 2 part. Destination (11, 8) leads back to source (11, 8), the
            // point the rotation keeps.
            const double u = x - c[0][2], v = y - c[1][2];
            const double sx = (c[1][1] * u - c[0][1] * v) / det, sy = (-c[1][0] * u + c[0][0] * v) / det;
            for (int ch = 0; ch < kit.channels; ++ch) {
                double want = 0;
                // Four taps per axis cover the whole support: for sx = 5.3 they are 4, 5, 6 and 7.
                // At a whole sx the last tap is at distance 2 and weighs 0.
                for (int j = int(std::floor(sy)) - 1; j <= int(std::floor(sy)) + 2; ++j)
                    for (int i = int(std::floor(sx)) - 1; i <= int(std::floor(sx)) + 2; ++i) {
                        // An outside tap keeps its weight and takes the border value, so edges
                        // blend into the border. The test also keeps src.at within the plane.
                        const bool in = i >= 0 && j >= 0 && i < src.width && j < src.height;
                        want += bspline(sx - i) * bspline(sy - j) * (in ? double(src.at(i, j, ch)) : kBorder[ch]);
                    }
                // The sum is left unrounded, so 0.5 is the most that correct rounding to an
                // integer can add. No clamping is needed: the weights are not negative and add up
                // to 1. Counting the misses gives one failure per form instead of one per pixel.
                bad += std::fabs(double(dst.at(x, y, ch)) - want) > (std::is_floating_point<T>::value ? 1e-5 : 0.5);
            }
        }
    EXPECT_EQ(bad, 0);
}

TEST(IppiWarp, NearestAndLinearAreOpenCvsAndCubicTheBSpline)
{
    checkForm(Kit<Ipp8u>{ipp8u, 1, ippiWarpAffineNearest_8u_C1R, ippiWarpAffineLinear_8u_C1R, ippiWarpAffineCubic_8u_C1R}, "8u_C1R");
    checkForm(Kit<Ipp8u>{ipp8u, 3, ippiWarpAffineNearest_8u_C3R, ippiWarpAffineLinear_8u_C3R, ippiWarpAffineCubic_8u_C3R}, "8u_C3R");
    checkForm(Kit<Ipp8u>{ipp8u, 4, ippiWarpAffineNearest_8u_C4R, ippiWarpAffineLinear_8u_C4R, ippiWarpAffineCubic_8u_C4R}, "8u_C4R");
    checkForm(Kit<Ipp16u>{ipp16u, 1, ippiWarpAffineNearest_16u_C1R, ippiWarpAffineLinear_16u_C1R, ippiWarpAffineCubic_16u_C1R}, "16u_C1R");
    checkForm(Kit<Ipp32f>{ipp32f, 1, ippiWarpAffineNearest_32f_C1R, ippiWarpAffineLinear_32f_C1R, ippiWarpAffineCubic_32f_C1R}, "32f_C1R");
}

TEST(IppiWarp, RotationCoefficientsShiftsAndBound)
{
    double c[2][3];
    // The angle is in degrees, and the positive sine belongs to the first row.
    ASSERT_EQ(ippiGetRotateTransform(30, 1.5, -2, c), ippStsNoErr);
    const double a = 30 * M_PI / 180;
    EXPECT_NEAR(c[0][0], std::cos(a), 1e-15);
    EXPECT_NEAR(c[0][1], std::sin(a), 1e-15);
    EXPECT_NEAR(c[1][0], -std::sin(a), 1e-15);
    EXPECT_NEAR(c[1][1], std::cos(a), 1e-15);
    EXPECT_EQ(c[0][2], 1.5);
    EXPECT_EQ(c[1][2], -2);

    // About (2, 2) the centre stays; a quarter turn is exact.
    double xs = 0, ys = 0;
    ASSERT_EQ(ippiGetRotateShift(2, 2, 90, &xs, &ys), ippStsNoErr);
    ASSERT_EQ(ippiGetRotateTransform(90, xs, ys, c), ippStsNoErr);
    // Here the shifts work out as 0 and 4, so x' = y and y' = -x + 4: (2, 2) stays, and (4, 0)
    // goes to (0, 0).
    EXPECT_EQ(c[0][0] * 2 + c[0][1] * 2 + c[0][2], 2.0);
    EXPECT_EQ(c[1][0] * 2 + c[1][1] * 2 + c[1][2], 2.0);
    // x' = y + xShift, y' = -x + yShift: the top-right corner goes to the top left.
    EXPECT_EQ(c[0][0] * 4 + c[0][1] * 0 + c[0][2], 0.0);
    EXPECT_EQ(c[1][0] * 4 + c[1][1] * 0 + c[1][2], 0.0);

    double bound[2][2];
    ASSERT_EQ(ippiGetRotateTransform(90, 0, 0, c), ippStsNoErr);
    // The corners are the outer pixel positions, 0 to 639 and 0 to 479. With x' = y and y' = -x,
    // x' runs from 0 to 479 and y' from -639 to 0. The first row of bound holds the minima, the
    // second the maxima.
    ASSERT_EQ(ippiGetAffineBound(IppiRect{0, 0, 640, 480}, bound, c), ippStsNoErr);
    EXPECT_EQ(bound[0][0], 0.0);
    EXPECT_EQ(bound[1][0], 479.0);
    EXPECT_EQ(bound[0][1], -639.0);
    EXPECT_EQ(bound[1][1], 0.0);

    const double nan = std::nan("");
    EXPECT_EQ(ippiGetRotateTransform(nan, 0, 0, c), ippStsCoeffErr);
    EXPECT_EQ(ippiGetRotateTransform(INFINITY, 0, 0, c), ippStsCoeffErr);
    EXPECT_EQ(ippiGetRotateShift(1, 1, nan, &xs, &ys), ippStsCoeffErr);
}

TEST(IppiWarp, RefusedArguments)
{
    const double identity[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse to sample through.
    const double singular[2][3] = {{1, 2, 0}, {2, 4, 0}};
    // The determinant is still 1, so the refusal has to come from looking at the translation as
    // well.
    const double infinite[2][3] = {{1, 0, INFINITY}, {0, 1, 0}};
    const IppiSize s = {8, 8};
    int spec = 0, init = 0;
    struct Case
    {
        const double (*c)[3];
        IppiInterpolationType method;
        IppiWarpDirection direction;
        IppiBorderType border;
        IppiSize dst;
        IppStatus status;
    };
    // The first row is the accepted call; each later one holds a single argument to be refused.
    const Case cases[] = {
        {identity, ippLinear, ippWarpForward, ippBorderConst, s, ippStsNoErr},
        {identity, ippLinear, ippWarpBackward, ippBorderConst, s, ippStsBadArgErr},
        {identity, ippLinear, ippWarpForward, ippBorderRepl, s, ippStsBadArgErr},
        {identity, ippLanczos, ippWarpForward, ippBorderConst, s, ippStsInterpolationErr},
        {singular, ippCubic, ippWarpForward, ippBorderConst, s, ippStsCoeffErr},
        {infinite, ippNearest, ippWarpForward, ippBorderConst, s, ippStsCoeffErr},
        {identity, ippNearest, ippWarpForward, ippBorderConst, {0, 8}, ippStsSizeErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ippiWarpAffineGetSize(s, c.dst, ipp8u, c.c, c.method, c.direction, c.border, &spec, &init), c.status);
    // A fixed 512 bytes stand in for the size query, so the linear specification has to fit in
    // them.
    std::vector<Ipp8u> bytes(sizeof(double) * 64);
    auto* p = reinterpret_cast<IppiWarpSpec*>(bytes.data());
    EXPECT_EQ(ippiWarpAffineLinearInit(s, s, ipp8u, identity, ippWarpForward, 1, ippBorderConst, kBorder, 1, p), ippStsBadArgErr);
    ASSERT_EQ(ippiWarpAffineLinearInit(s, s, ipp8u, identity, ippWarpForward, 1, ippBorderConst, kBorder, 0, p), ippStsNoErr);
    Plane<Ipp8u> a(8, 8, 1), b(8, 8, 1);
    // p was initialised for Linear with one channel, so another method or another channel count
    // has to be refused.
    EXPECT_EQ(ippiWarpAffineNearest_8u_C1R(a.data(), a.step, b.data(), b.step, {0, 0}, s, p, nullptr), ippStsContextMatchErr);
    // Two three-channel pixels take 6 bytes and fit the 8-byte rows, so the step gives no other
    // ground for refusal.
    EXPECT_EQ(ippiWarpAffineLinear_8u_C3R(a.data(), a.step, b.data(), b.step, {0, 0}, {2, 2}, p, nullptr), ippStsContextMatchErr);
    // An offset of 4 plus 8 pixels reaches 12, beyond the destination of 8 the specification was
    // made for.
    EXPECT_EQ(ippiWarpAffineLinear_8u_C1R(a.data(), a.step, b.data(), b.step, {4, 4}, s, p, nullptr), ippStsSizeErr);
}

} // namespace
