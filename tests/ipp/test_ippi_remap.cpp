// The remap family: identity maps for every form and method, positions
// outside the source written 0 (never the destination's old bytes), the
// smooth edge as OpenCV's constant border, the hand-written kernels
// against their sums in double, and the refused arguments.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using kitplane::Plane;

namespace {

// One form as bytes: source, maps of M, destination.
struct Form
{
    const char* name;
    // Interleaved elements per pixel. With elemBytes it gives the pixel's size in bytes, from
    // which the tests work out steps and comparison lengths.
    int channels;
    int elemBytes;
    // True when the maps hold double, false for float. Maps must be built with this same flag,
    // since remap casts the map pointers without a check.
    bool wideMaps;
    // The typed entry point behind void pointers, so that one loop can drive all the forms. The
    // source rectangle is not a parameter; the wrapper fills it in.
    std::function<IppStatus(const void*, IppiSize, int, const void*, int, const void*, int, void*, int, IppiSize, int)> remap;
};

// T and M are deduced from the function's signature, so the element size and the map width cannot
// disagree with the entry point. The channel count is not in the signature and has to be given by
// hand to match the name.
template <typename T, typename M>
Form form(const char* name, int channels,
          IppStatus (*fn)(const T*, IppiSize, int, IppiRect, const M*, int, const M*, int, T*, int, IppiSize, int))
{
    return Form{name, channels, int(sizeof(T)), sizeof(M) == 8,
                [fn](const void* s, IppiSize ss, int sst, const void* mx, int mxs, const void* my, int mys, void* d, int ds,
                     IppiSize dsz, int interp) {
                    // The region is always the whole source, so in tests that go through a Form a
                    // position is outside only when it leaves the image itself.
                    return fn(static_cast<const T*>(s), ss, sst, IppiRect{0, 0, ss.width, ss.height}, static_cast<const M*>(mx),
                              mxs, static_cast<const M*>(my), mys, static_cast<T*>(d), ds, dsz, interp);
                }};
}

const Form kForms[] = {
    form("8u_C1R", 1, ippiRemap_8u_C1R),   form("8u_C3R", 3, ippiRemap_8u_C3R),   form("8u_C4R", 4, ippiRemap_8u_C4R),
    form("16u_C1R", 1, ippiRemap_16u_C1R), form("16s_C1R", 1, ippiRemap_16s_C1R), form("32f_C1R", 1, ippiRemap_32f_C1R),
    form("64f_C1R", 1, ippiRemap_64f_C1R),
};

const int kMethods[] = {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_CUBIC2P_CATMULLROM, IPPI_INTER_LANCZOS};

// Maps of w x h holding f(x, y), as float or double by the form.
struct Maps
{
    Plane<Ipp64f> x, y; // wide enough for either; the step is what counts
    int step;
    // Members are initialised in the order declared, so x exists when step reads x.step. The y
    // plane has the same shape and therefore the same step, and callers pass the one value for
    // both maps.
    Maps(int w, int h, bool wide, std::function<std::pair<double, double>(int, int)> f) : x(w, h, 1), y(w, h, 1), step(x.step)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const auto p = f(i, j);
                if (wide) {
                    x.at(i, j, 0) = p.first;
                    y.at(i, j, 0) = p.second;
                } else {
                    // Float maps use only the front of each double-sized row: 13 floats fill 52
                    // bytes of a row of 104. Rows are still step apart, so a reader must advance
                    // by step and not by the width.
                    reinterpret_cast<float*>(x.row(j))[i] = float(p.first);
                    reinterpret_cast<float*>(y.row(j))[i] = float(p.second);
                }
            }
    }
};

// Returns an image with 8 spare bytes after each row and hands its step back through the
// reference. A 13 pixel wide 3-channel byte image gets 13 * 3 + 8 = 47. The byte pattern runs from
// 20 to 219, so no byte of it is 0 and a zeroed output cannot be mistaken for a copied sample.
std::vector<unsigned char> image(int w, int h, int channels, int elem, int& step)
{
    step = w * channels * elem + 8;
    std::vector<unsigned char> bytes(size_t(step) * h);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (i * 37 + i / 7) % 200 + 20;
    // Float data gets small finite values: every element its own 1/256 step.
    if (elem >= 4)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * channels; ++x) {
                // Arbitrary bytes read as floating point could be NaN or huge, so the samples are
                // overwritten here; the spare bytes keep the pattern. The values are k / 256 with
                // k up to 96, exact in float and double alike.
                unsigned char* at = bytes.data() + size_t(step) * y + size_t(x) * elem;
                if (elem == 4) {
                    const float v = float((x * 31 + y * 17) % 97) / 256.0f;
                    std::memcpy(at, &v, 4);
                } else {
                    const double v = double((x * 31 + y * 17) % 97) / 256.0;
                    std::memcpy(at, &v, 8);
                }
            }
    return bytes;
}

// At a whole position an interpolating kernel weighs the sample itself 1 and its neighbours 0, so
// each method must return the source unchanged, to the byte and for floating point as well.
TEST(IppiRemap, IdentityMapsReproduceTheSourceForEveryFormAndMethod)
{
    for (const Form& f : kForms)
        for (int method : kMethods) {
            SCOPED_TRACE(std::string(f.name) + " method " + std::to_string(method));
            int step = 0;
            const std::vector<unsigned char> src = image(13, 9, f.channels, f.elemBytes, step);
            Maps maps(13, 9, f.wideMaps, [](int x, int y) { return std::make_pair(double(x), double(y)); });
            std::vector<unsigned char> dst(src.size(), 0xAB);
            ASSERT_EQ(f.remap(src.data(), {13, 9}, step, maps.x.data(), maps.step, maps.y.data(), maps.step, dst.data(), step,
                              {13, 9}, method),
                      ippStsNoErr);
            // Only the pixels of each row are compared. The 8 spare bytes differ by design: the
            // pattern in the source, 0xAB in the output.
            for (int y = 0; y < 9; ++y)
                EXPECT_EQ(std::memcmp(src.data() + size_t(step) * y, dst.data() + size_t(step) * y, size_t(13) * f.channels * f.elemBytes), 0)
                    << "row " << y;
        }
}

// The image is 6 x 5, so positions run from 0 to 5 and 0 to 4. The limit applies to the position
// and not to the sample it would round to: 5.25 is nearest to column 5, yet it must give 0 under
// nearest neighbour too.
TEST(IppiRemap, PositionsOutsideTheSourceOrNaNWriteZero)
{
    const double nan = std::nan("");
    for (const Form& f : kForms)
        for (int method : kMethods) {
            SCOPED_TRACE(std::string(f.name) + " method " + std::to_string(method));
            int step = 0;
            const std::vector<unsigned char> src = image(6, 5, f.channels, f.elemBytes, step);
            // Column 0 left of the image, 1 just past the right edge, 2 NaN, 3 far below, 4 inside.
            Maps maps(5, 1, f.wideMaps, [nan](int x, int) {
                const double xs[] = {-0.5, 5.25, nan, 2.0, 2.0};
                // 1e30 still fits a float but is far beyond any int, so the range has to be tested
                // before the position is converted to an index.
                const double ys[] = {1.0, 1.0, 1.0, 1e30, 2.0};
                return std::make_pair(xs[x], ys[x]);
            });
            const int dstStep = 5 * f.channels * f.elemBytes;
            // The fill is not zero, so an outside pixel that was merely skipped would keep 0xAB
            // and fail.
            std::vector<unsigned char> dst(size_t(dstStep), 0xAB);
            ASSERT_EQ(f.remap(src.data(), {6, 5}, step, maps.x.data(), maps.step, maps.y.data(), maps.step, dst.data(), dstStep,
                              {5, 1}, method),
                      ippStsNoErr);
            const int pixel = f.channels * f.elemBytes;
            for (int x = 0; x < 4; ++x)
                for (int b = 0; b < pixel; ++b)
                    EXPECT_EQ(dst[size_t(x * pixel + b)], 0) << "column " << x;
            // Column 4 maps to (2, 2) and must equal that source pixel, which shows that the zeros
            // before it come from the positions and not from a call that clears everything.
            EXPECT_EQ(std::memcmp(dst.data() + 4 * pixel, src.data() + size_t(step) * 2 + 2 * pixel, size_t(pixel)), 0);
        }
}

TEST(IppiRemap, TheSmoothEdgeIsOpenCvsConstantBorderAndBlends)
{
    int step = 0;
    const std::vector<unsigned char> src = image(8, 6, 1, 1, step);
    // Positions run from -0.6 to 7.5 across an image whose last column is 7, and from -0.7 to 5.9
    // down to a last row of 5, so all four edges are crossed.
    Maps maps(10, 7, false, [](int x, int y) { return std::make_pair(x * 0.9 - 0.6, y * 1.1 - 0.7); });
    const cv::Mat s(6, 8, CV_8U, const_cast<unsigned char*>(src.data()), size_t(step));
    // The Mat is only a header over the map's memory. It needs the map's own step, because the
    // float rows sit in rows sized for doubles.
    const cv::Mat mx(7, 10, CV_32F, const_cast<double*>(maps.x.data()), size_t(maps.step));
    const cv::Mat my(7, 10, CV_32F, const_cast<double*>(maps.y.data()), size_t(maps.step));
    for (int method : {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC}) {
        SCOPED_TRACE(method);
        cv::Mat expected;
        cv::remap(s, expected, mx, my, method == IPPI_INTER_NN ? cv::INTER_NEAREST : (method == IPPI_INTER_LINEAR ? cv::INTER_LINEAR : cv::INTER_CUBIC),
                  cv::BORDER_CONSTANT, cv::Scalar::all(0));
        cv::Mat got(7, 10, CV_8U, cv::Scalar(0xAB));
        ASSERT_EQ(ippiRemap_8u_C1R(src.data(), {8, 6}, step, {0, 0, 8, 6}, reinterpret_cast<const Ipp32f*>(maps.x.data()), maps.step,
                                   reinterpret_cast<const Ipp32f*>(maps.y.data()), maps.step, got.data, int(got.step), {10, 7},
                                   method | IPPI_SMOOTH_EDGE),
                  ippStsNoErr);
        EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0);
    }
    // Half a pixel left of the image, a blend of the edge and 0 instead of 0.
    Maps half(1, 1, false, [](int, int) { return std::make_pair(-0.5, 2.0); });
    Ipp8u out = 0xAB;
    ASSERT_EQ(ippiRemap_8u_C1R(src.data(), {8, 6}, step, {0, 0, 8, 6}, reinterpret_cast<const Ipp32f*>(half.x.data()), half.step,
                               reinterpret_cast<const Ipp32f*>(half.y.data()), half.step, &out, 1, {1, 1},
                               IPPI_INTER_LINEAR | IPPI_SMOOTH_EDGE),
              ippStsNoErr);
    // Linear weights are one half for column -1, which counts as 0, and one half for column 0. The
    // sample at byte 32 is (1184 + 4) % 200 + 20 = 208, so about 104 is expected, with 1 allowed
    // for rounding.
    EXPECT_NEAR(out, src[size_t(step) * 2] / 2.0, 1.0);
}

// A target wide and tall enough to be done in several bands of rows, the
// last one short: positions inside, outside and NaN scattered over rows
// that have none outside and rows that have some, against one cv::remap of
// the whole target with each outside position set to 0 afterwards.
TEST(IppiRemap, EveryBandOfALargeTargetGetsItsOutsidePositionsZeroed)
{
    const int w = 2000, h = 37, sw = 300, sh = 200;
    int step = 0;
    const std::vector<unsigned char> src = image(sw, sh, 1, 1, step);
    const double nan = std::nan("");
    Maps maps(w, h, false, [nan](int x, int y) {
        // A hash of the coordinates in unsigned arithmetic, where overflow wraps and is well
        // defined. It makes the scatter the same on every run without a generator.
        const unsigned v = unsigned(x * 2654435761u) ^ unsigned(y * 40503u);
        // Rows divisible by 3 are wholly inside. In the others about one position in 17 goes on to
        // the outside table. Inside positions stop at 298.99 and 198.99, short of the last column
        // 299 and last row 199.
        if (y % 3 == 0 || v % 17 != 0)
            return std::make_pair((v % 29900) / 100.0, ((v >> 8) % 19900) / 100.0);
        const double xs[] = {-0.25, 299.5, nan, 10.0};
        const double ys[] = {5.0, 5.0, 5.0, -3.0};
        return std::make_pair(xs[v % 4], ys[v % 4]);
    });
    const cv::Mat s(sh, sw, CV_8U, const_cast<unsigned char*>(src.data()), size_t(step));
    const cv::Mat mx(h, w, CV_32F, maps.x.data(), size_t(maps.step)), my(h, w, CV_32F, maps.y.data(), size_t(maps.step));
    for (int method : {IPPI_INTER_NN, IPPI_INTER_LINEAR}) {
        SCOPED_TRACE(method);
        cv::Mat expected;
        // The border mode does not decide the result: whatever cv::remap yields for an outside
        // position is replaced by 0 in the loop below.
        cv::remap(s, expected, mx, my, method == IPPI_INTER_NN ? cv::INTER_NEAREST : cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        int outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float px = mx.at<float>(y, x), py = my.at<float>(y, x);
                // Written as a negated "inside" so that NaN, which fails every comparison, counts
                // as outside. The position is read back as float, the precision the kit gets.
                if (!(px >= 0 && px <= sw - 1 && py >= 0 && py <= sh - 1)) {
                    expected.at<Ipp8u>(y, x) = 0;
                    ++outside;
                }
            }
        // Guards the test itself: if the maps held hardly any outside positions, the comparison
        // would say nothing about zeroing.
        ASSERT_GT(outside, h);
        cv::Mat got(h, w, CV_8U, cv::Scalar(0xAB));
        ASSERT_EQ(ippiRemap_8u_C1R(src.data(), {sw, sh}, step, {0, 0, sw, sh}, reinterpret_cast<const Ipp32f*>(maps.x.data()), maps.step,
                                   reinterpret_cast<const Ipp32f*>(maps.y.data()), maps.step, got.data, int(got.step), {w, h}, method),
                  ippStsNoErr);
        EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0);
    }
}

// The cubic through its samples: 1 at 0, and 0 at 1 and 2. Halfway between samples the four
// weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
double catmullRom(double t)
{
    t = std::fabs(t);
    return t <= 1 ? 1.5 * t * t * t - 2.5 * t * t + 1 : (t < 2 ? -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2 : 0);
}

// sinc(t) * sinc(t / 3), cut off at 3 on either side. Zero is answered first because the formula
// would divide 0 by 0 there.
double lanczos3(double t)
{
    if (t == 0)
        return 1;
    if (std::fabs(t) >= 3)
        return 0;
    const double a = M_PI * t;
    return std::sin(a) / a * std::sin(a / 3) / (a / 3);
}

TEST(IppiRemap, CatmullRomAndLanczosAreTheirKernelsWithEdgeTaps)
{
    Plane<Ipp32f> src(9, 7, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            src.at(x, y, 0) = float((x * 13 + y * 29) % 17) / 16.0f;
    // Every position lies inside the 9 x 7 source, at most (7.8, 5.75), so none is zeroed. Only
    // the taps around it reach past the edges.
    Maps maps(6, 5, false, [](int x, int y) { return std::make_pair(x * 1.5 + 0.3, y * 1.4 + 0.15); });
    for (int method : {IPPI_INTER_CUBIC2P_CATMULLROM, IPPI_INTER_LANCZOS}) {
        SCOPED_TRACE(method);
        const int taps = method == IPPI_INTER_LANCZOS ? 6 : 4;
        Plane<Ipp32f> dst(6, 5, 1);
        ASSERT_EQ(ippiRemap_32f_C1R(src.data(), src.roi(), src.step, {0, 0, 9, 7}, reinterpret_cast<const Ipp32f*>(maps.x.data()),
                                    maps.step, reinterpret_cast<const Ipp32f*>(maps.y.data()), maps.step, dst.data(), dst.step,
                                    dst.roi(), method),
                  ippStsNoErr);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // The positions are read back from the maps, so the reference starts from the
                // rounded float the kit sees and not from the double that produced it.
                const double px = reinterpret_cast<const float*>(maps.x.row(y))[x];
                const double py = reinterpret_cast<const float*>(maps.y.row(y))[x];
                double want = 0, sx = 0, sy = 0;
                auto k = [&](double t) { return method == IPPI_INTER_LANCZOS ? lanczos3(t) : catmullRom(t); };
                // The first of the taps around the position. For 0.3 the six Lanczos taps run from
                // -2 to 3, and the four Catmull-Rom taps from -1 to 2.
                const int fx = int(std::floor(px)) - taps / 2 + 1, fy = int(std::floor(py)) - taps / 2 + 1;
                for (int i = 0; i < taps; ++i)
                    sx += k(px - (fx + i)), sy += k(py - (fy + i));
                // Lanczos weights do not quite add up to 1 and are divided by their sum on each
                // axis. Catmull-Rom weights do by construction, so their divisor is 1.
                if (method != IPPI_INTER_LANCZOS)
                    sx = sy = 1;
                for (int j = 0; j < taps; ++j)
                    for (int i = 0; i < taps; ++i) {
                        // A tap beyond the edge reads the nearest edge sample but keeps the weight
                        // of its own unclamped place.
                        const int q = std::min(std::max(fx + i, 0), 8), r = std::min(std::max(fy + j, 0), 6);
                        want += k(px - (fx + i)) / sx * k(py - (fy + j)) / sy * src.at(q, r, 0);
                    }
                EXPECT_NEAR(dst.at(x, y, 0), want, 1e-5) << x << "," << y;
            }
    }
}

TEST(IppiRemap, RefusedArguments)
{
    Plane<Ipp8u> src(4, 4, 1), dst(4, 4, 1);
    Maps maps(4, 4, false, [](int x, int y) { return std::make_pair(double(x), double(y)); });
    // Only the region, the map step and the method vary; the rest is a valid identity remap. The
    // step goes to both maps at once.
    auto call = [&](IppiRect roi, int step, int interp) {
        return ippiRemap_8u_C1R(src.data(), src.roi(), src.step, roi, reinterpret_cast<const Ipp32f*>(maps.x.data()), step,
                                reinterpret_cast<const Ipp32f*>(maps.y.data()), step, dst.data(), dst.step, dst.roi(), interp);
    };
    EXPECT_EQ(call({0, 0, 4, 4}, maps.step, 3), ippStsInterpolationErr);
    EXPECT_EQ(call({0, 0, 4, 4}, maps.step, 8 | IPPI_SMOOTH_EDGE), ippStsInterpolationErr);
    // The region is 5 wide on a source of 4, so it reaches past the image.
    EXPECT_EQ(call({0, 0, 5, 4}, maps.step, IPPI_INTER_NN), ippStsSizeErr);
    // A row of four float positions needs 16 bytes, more than the step of 6.
    EXPECT_EQ(call({0, 0, 4, 4}, 6, IPPI_INTER_NN), ippStsStepErr);
    // The same call with nothing wrong succeeds, so the refusals above are due to the one argument
    // each of them changed.
    EXPECT_EQ(call({0, 0, 4, 4}, maps.step, IPPI_INTER_NN), ippStsNoErr);
}

} // namespace
