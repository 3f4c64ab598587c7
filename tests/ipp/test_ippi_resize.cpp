// The resize family over every data type, channel form and method, up
// 2.5 times, down 3 times and to one pixel: Linear and Super against
// OpenCV, Nearest against its index formula, Cubic, Lanczos and the
// antialiasing forms against the kernels summed in double.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

using kitplane::Plane;

namespace {

// A table of the entry points for one data type and channel form, so that resize and checkFamily
// are written once and driven by each KIT row. The members run in the order of a call: the size
// query first, then one init that fills the specification, the buffer size read from that
// specification, and last the resize itself.
template <typename T>
struct Kit
{
    // Nearest and Super take no border arguments, while the other forms need a border type and a
    // border value pointer, so two signatures are kept and resize has to pick the matching
    // argument list.
    typedef IppStatus (*Plain)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, const IppiResizeSpec_32f*, Ipp8u*);
    typedef IppStatus (*Bordered)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, IppiBorderType, const T*,
                                  const IppiResizeSpec_32f*, Ipp8u*);
    IppStatus (*getSize)(IppiSize, IppiSize, IppiInterpolationType, Ipp32u, int*, int*);
    IppStatus (*bufferSize)(const IppiResizeSpec_32f*, IppiSize, Ipp32u, int*);
    IppStatus (*nearestInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    IppStatus (*linearInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    IppStatus (*superInit)(IppiSize, IppiSize, IppiResizeSpec_32f*);
    IppStatus (*cubicInit)(IppiSize, IppiSize, Ipp32f, Ipp32f, IppiResizeSpec_32f*, Ipp8u*);
    IppStatus (*lanczosInit)(IppiSize, IppiSize, Ipp32u, IppiResizeSpec_32f*, Ipp8u*);
    Plain nearest, super;
    Bordered linear, cubic, lanczos, antialiasing;
    int channels;
};

// Builds a Kit from name suffixes by token pasting. The list is positional and must follow the
// member order of Kit: several neighbours share a signature, such as the three inits without a
// work buffer, so a swap would still compile. The size query has a suffix of its own, q, because
// the 16u row below goes through the 8u query.
#define KIT(q, t, v, c)                                                                                                    \
    Kit<decltype(ippkitElem_##t)>                                                                                          \
    {                                                                                                                      \
        ippiResizeGetSize_##q, ippiResizeGetBufferSize_##t, ippiResizeNearestInit_##t, ippiResizeLinearInit_##t,           \
            ippiResizeSuperInit_##t, ippiResizeCubicInit_##t, ippiResizeLanczosInit_##t, ippiResizeNearest_##t##_##v,     \
            ippiResizeSuper_##t##_##v, ippiResizeLinear_##t##_##v, ippiResizeCubic_##t##_##v,                             \
            ippiResizeLanczos_##t##_##v, ippiResizeAntialiasing_##t##_##v, c                                              \
    }
// These variables exist for decltype inside KIT, which turns a pasted suffix such as 16u into the
// element type Ipp16u. Their values are not read.
Ipp8u ippkitElem_8u;
Ipp16u ippkitElem_16u;
Ipp16s ippkitElem_16s;
Ipp32f ippkitElem_32f;

// The resize through the kit's steps; the status of the first step that fails.
template <typename T>
IppStatus resize(const Kit<T>& kit, Plane<T>& src, Plane<T>& dst, IppiInterpolationType method, bool aa)
{
    // The call order is fixed: getSize tells how much memory the specification needs, the init
    // fills it, bufferSize reads it, and the resize uses both.
    int specSize = 0, initSize = 0;
    // Zero is ippStsNoErr, so any other status, a positive warning included, ends the sequence
    // here. The tests rely on this to see the refusal of a size or of a method from the query
    // itself.
    if (IppStatus st = kit.getSize(src.roi(), dst.roi(), method, aa ? 1 : 0, &specSize, &initSize))
        return st;
    // The extra byte keeps init non-empty when the query reports an initSize of 0, so init.data()
    // points at real storage.
    std::vector<Ipp8u> specBytes(specSize + 16), init(initSize + 1);
    auto* spec = reinterpret_cast<IppiResizeSpec_32f*>(specBytes.data());
    IppStatus st = ippStsNoErr;
    // The antialiasing inits carry no data type in their names, so they are called directly and
    // not through the kit. The last arm serves Linear; Nearest and Super are expected to have been
    // turned away by getSize already. The cubic parameters 1 and 0 and the 3 lobes must agree with
    // kernel(), or the reference sums would describe another filter.
    if (aa)
        st = method == ippCubic ? ippiResizeAntialiasingCubicInit(src.roi(), dst.roi(), 1.0f, 0.0f, spec, init.data())
             : method == ippLanczos ? ippiResizeAntialiasingLanczosInit(src.roi(), dst.roi(), 3, spec, init.data())
                                    : ippiResizeAntialiasingLinearInit(src.roi(), dst.roi(), spec, init.data());
    else if (method == ippNearest)
        st = kit.nearestInit(src.roi(), dst.roi(), spec);
    else if (method == ippLinear)
        st = kit.linearInit(src.roi(), dst.roi(), spec);
    else if (method == ippSuper)
        st = kit.superInit(src.roi(), dst.roi(), spec);
    else if (method == ippCubic)
        st = kit.cubicInit(src.roi(), dst.roi(), 1.0f, 0.0f, spec, init.data());
    else
        st = kit.lanczosInit(src.roi(), dst.roi(), 3, spec, init.data());
    if (st)
        return st;
    int bufSize = 0;
    if ((st = kit.bufferSize(spec, dst.roi(), Ipp32u(kit.channels), &bufSize)))
        return st;
    // The buffer size depends on the channel count as well as on the target, so this buffer
    // belongs to this one call.
    std::vector<Ipp8u> buffer(bufSize);
    // A zero offset together with the full target size makes the whole image in one call.
    const IppiPoint origin = {0, 0};
    if (aa)
        return kit.antialiasing(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), ippBorderRepl, nullptr, spec, buffer.data());
    // Replicated borders match weights(), which clamps source positions to the image; the border
    // value pointer is therefore null.
    switch (method) {
    case ippNearest: return kit.nearest(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), spec, buffer.data());
    case ippSuper: return kit.super(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), spec, buffer.data());
    case ippLinear: return kit.linear(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), ippBorderRepl, nullptr, spec, buffer.data());
    case ippCubic: return kit.cubic(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), ippBorderRepl, nullptr, spec, buffer.data());
    default: return kit.lanczos(src.data(), src.step, dst.data(), dst.step, origin, dst.roi(), ippBorderRepl, nullptr, spec, buffer.data());
    }
}

// Fills a plane with a repeatable pattern that differs between columns, rows and channels, so a
// swapped channel or a shifted row changes the result. The x * y term keeps it from being a plain
// sum of a row part and a column part.
template <typename T>
void fill(Plane<T>& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                // v lies in 0..250, which gives 0..1 for floating point, -25000..25000 for signed,
                // 0..250 for 8-bit and 0..62500 for 16-bit unsigned elements.
                const int v = (x * 37 + y * 91 + c * 53 + x * y * 7) % 251;
                // Floating point has to be tested first, because std::is_signed is true for float
                // too and would send it to the integer scaling.
                if (std::is_floating_point<T>::value)
                    p.at(x, y, c) = T(v / 250.0);
                else if (std::is_signed<T>::value)
                    p.at(x, y, c) = T((v - 125) * 200);
                else
                    p.at(x, y, c) = T(v * (sizeof(T) == 1 ? 1 : 250));
            }
}

// The continuous filter weight at distance t, in source pixels or in widened pixels when
// antialiasing. It is the independent definition that the library's results are measured against.
double kernel(IppiInterpolationType method, double t)
{
    t = std::fabs(t);
    switch (method) {
    case ippCubic:
        // The cubic for parameters 1 and 0, a B-spline. Its samples at whole distances are 4/6 at
        // 0 and 1/6 at 1 on either side, which add up to 1; it smooths and does not pass through
        // the source values.
        return t < 1 ? (3 * t * t * t - 6 * t * t + 4) / 6 : (t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0);
    case ippLanczos: {
        if (t >= 3)
            return 0;
        // The limit at 0 is set by hand, since the formula below would divide 0 by 0.
        if (t == 0)
            return 1;
        const double a = M_PI * t, b = a / 3;
        return std::sin(a) / a * std::sin(b) / b;
    }
    default: return t < 1 ? 1 - t : 0;
    }
}

// The source weights of target position i along one axis, in double.
std::vector<std::pair<int, double>> weights(IppiInterpolationType method, bool aa, int src, int dst, int i)
{
    // The radius is the distance at which kernel() reaches zero, so the loop below covers its
    // whole support.
    const double radius = method == ippCubic ? 2 : (method == ippLanczos ? 3 : 1);
    // Only antialiased shrinking widens the kernel. From 21 to 7 the scale is 3, so a Linear
    // kernel reaches 3 source pixels to each side instead of 1.
    const double s = aa && src > dst ? double(src) / dst : 1.0;
    // Pixel centres are aligned, not corners. From 20 to 50, target 0 maps to 0.5 * 20 / 50 - 0.5
    // = -0.3, slightly outside the image.
    const double centre = (i + 0.5) * src / dst - 0.5;
    std::vector<std::pair<int, double>> out;
    double sum = 0;
    for (int k = int(std::floor(centre - radius * s)); k <= int(std::ceil(centre + radius * s)); ++k) {
        // The weight uses the unclamped k while the stored index is clamped, so the edge pixel
        // collects the weights of positions beyond it; that is the replicated border. One index
        // may thus appear several times in the list.
        const double w = kernel(method, (k - centre) / s);
        out.push_back({std::min(std::max(k, 0), src - 1), w});
        sum += w;
    }
    // Sampled Lanczos weights do not add up to exactly 1, and a widened kernel sums to about s.
    // For Linear from 21 to 7 at i = 0 the centre is 1 and the weights 1/3, 2/3, 1, 2/3, 1/3 sum
    // to 3, so each is divided by 3.
    if (method == ippLanczos || aa)
        for (auto& p : out)
            p.second /= sum;
    return out;
}

// The exact value of one target element: the product of the row and column weights over the
// source. It is neither rounded nor clamped to T; checkFamily does the clamping.
template <typename T>
double reference(Plane<T>& src, IppiSize dst, IppiInterpolationType method, bool aa, int x, int y, int c)
{
    double v = 0;
    for (auto wy : weights(method, aa, src.height, dst.height, y))
        for (auto wx : weights(method, aa, src.width, dst.width, x))
            v += wy.second * wx.second * double(src.at(wx.first, wy.first, c));
    return v;
}

// The Mat is a header over the plane's own memory, with the plane's step, so the plane must
// outlive it and nothing is copied.
template <typename T>
cv::Mat matOf(Plane<T>& p)
{
    const int depth = std::is_same<T, Ipp8u>::value ? CV_8U
                      : std::is_same<T, Ipp16u>::value ? CV_16U
                      : std::is_same<T, Ipp16s>::value ? CV_16S
                                                       : CV_32F;
    return cv::Mat(p.height, p.width, CV_MAKETYPE(depth, p.channels), p.data(), size_t(p.step));
}

template <typename T>
void checkFamily(const Kit<T>& kit, const char* name)
{
    const IppiInterpolationType methods[] = {ippNearest, ippLinear, ippCubic, ippLanczos, ippSuper};
    const IppiSize targets[] = {{50, 30}, {7, 4}, {1, 1}};
    // The reference is unrounded, so an integer result may lie up to one step away from it. This
    // slack applies to the summed kernels only; Nearest and the OpenCV comparisons are exact.
    const double tolerance = std::is_floating_point<T>::value ? 1e-5 : 1.0;
    for (IppiInterpolationType method : methods)
        for (IppiSize target : targets)
            for (bool aa : {false, true}) {
                SCOPED_TRACE(std::string(name) + " method " + std::to_string(method) + " to " + std::to_string(target.width)
                             + "x" + std::to_string(target.height) + (aa ? " antialiased" : ""));
                Plane<T> src(20, 12, kit.channels), dst(target.width, target.height, kit.channels);
                // 21 columns make the reduction to 7 exactly 3, the same as 12 rows to 4.
                if (target.width == 7)
                    src = Plane<T>(21, 12, kit.channels);
                fill(src);
                const IppStatus st = resize(kit, src, dst, method, aa);
                if (aa && (method == ippNearest || method == ippSuper)) {
                    EXPECT_EQ(st, ippStsInterpolationErr);
                    continue;
                }
                // Super only shrinks, so of the three targets 50x30 is the one refused.
                if (method == ippSuper && target.width > src.width) {
                    EXPECT_EQ(st, ippStsSizeErr);
                    continue;
                }
                // A failed ASSERT leaves checkFamily only, so the kits after this one in the test
                // still run.
                ASSERT_EQ(st, ippStsNoErr);
                EXPECT_TRUE(dst.padIntact());
                cv::Mat expected;
                if (!aa && (method == ippLinear || method == ippSuper))
                    cv::resize(matOf(src), expected, cv::Size(target.width, target.height), 0, 0,
                               method == ippLinear ? cv::INTER_LINEAR : cv::INTER_AREA);
                int bad = 0;
                for (int y = 0; y < dst.height; ++y)
                    for (int x = 0; x < dst.width; ++x)
                        for (int c = 0; c < kit.channels; ++c) {
                            const double got = double(dst.at(x, y, c));
                            double want = 0;
                            // expected stays empty unless OpenCV was asked above, so its emptiness
                            // selects the rule for this method.
                            if (!expected.empty()) {
                                want = double(reinterpret_cast<const T*>(expected.ptr(y))[x * kit.channels + c]);
                                bad += got != want;
                            } else if (method == ippNearest) {
                                // For 20 to 50, column 49 gives 49.5 * 20 / 50 = 19.8 and so takes
                                // 19. The min guards the last column against a quotient that
                                // reaches the width.
                                const int sx = std::min(int((x + 0.5) * src.width / dst.width), src.width - 1);
                                const int sy = std::min(int((y + 0.5) * src.height / dst.height), src.height - 1);
                                bad += got != double(src.at(sx, sy, c));
                            } else {
                                want = reference(src, dst.roi(), method, aa, x, y, c);
                                // Lanczos has negative lobes, so the sum can leave the range of T,
                                // where an integer result has to saturate.
                                if (!std::is_floating_point<T>::value)
                                    want = std::min(std::max(want, double(std::numeric_limits<T>::lowest())),
                                                    double(std::numeric_limits<T>::max()));
                                bad += std::fabs(got - want) > tolerance;
                            }
                        }
                EXPECT_EQ(bad, 0);

                // A constant image stays constant.
                Plane<T> flat(src.width, src.height, kit.channels), out(target.width, target.height, kit.channels);
                for (int y = 0; y < flat.height; ++y)
                    for (int x = 0; x < flat.width * kit.channels; ++x)
                        flat.row(y)[x] = std::is_floating_point<T>::value ? T(0.75) : T(77);
                ASSERT_EQ(resize(kit, flat, out, method, aa), ippStsNoErr);
                int changed = 0;
                // Weights that sum to 1 must return the constant: integers exactly, floats within
                // 1e-6. This catches lost normalisation that the wider tolerance above could hide.
                for (int y = 0; y < out.height; ++y)
                    for (int x = 0; x < out.width * kit.channels; ++x)
                        changed += std::fabs(double(out.row(y)[x]) - double(flat.row(0)[0])) > (std::is_floating_point<T>::value ? 1e-6 : 0);
                EXPECT_EQ(changed, 0);
            }
}

TEST(IppiResize, EveryTypeFormAndMethodFollowsItsRule)
{
    checkFamily(KIT(8u, 8u, C1R, 1), "8u_C1R");
    checkFamily(KIT(8u, 8u, C3R, 3), "8u_C3R");
    checkFamily(KIT(8u, 8u, C4R, 4), "8u_C4R");
    checkFamily(KIT(8u, 16u, C1R, 1), "16u_C1R");
    checkFamily(KIT(16s, 16s, C1R, 1), "16s_C1R");
    checkFamily(KIT(32f, 32f, C1R, 1), "32f_C1R");
}

// Every pair of sides up to 67 and 140: a row whose pixels hold their own
// column, so the result shows the column each target pixel took; the same
// table serves the rows.
TEST(IppiResize, NearestTakesTheFormulasColumnForEveryPairOfSides)
{
    const Kit<Ipp8u> kit = KIT(8u, 8u, C1R, 1);
    int bad = 0;
    // Columns up to 66 fit an Ipp8u, so each pixel names its column without wrapping. For w = 3
    // and d = 2 the targets take int(0.75) = 0 and int(2.25) = 2.
    for (int w = 1; w <= 67; ++w) {
        Plane<Ipp8u> src(w, 1, 1);
        for (int x = 0; x < w; ++x)
            src.at(x, 0, 0) = Ipp8u(x);
        for (int d = 1; d <= 140; ++d) {
            Plane<Ipp8u> dst(d, 1, 1);
            ASSERT_EQ(resize(kit, src, dst, ippNearest, false), ippStsNoErr);
            for (int x = 0; x < d; ++x)
                bad += dst.at(x, 0, 0) != std::min(int((x + 0.5) * w / d), w - 1);
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(IppiResize, RefusedSizesMethodsAndBorders)
{
    int spec = 0, init = 0;
    struct Case
    {
        IppiSize src, dst;
        IppiInterpolationType method;
        Ipp32u aa;
        IppStatus status;
    };
    // Super is refused as soon as one side grows, here 11 from 10. In the row with sides of
    // 2000000000 each side fits an int, but even four bytes per target column would not fit the
    // int that returns the size. The last row shows that antialiased Lanczos is accepted.
    const Case cases[] = {
        {{10, 10}, {0, 5}, ippLinear, 0, ippStsSizeErr},
        {{10, -1}, {5, 5}, ippLinear, 0, ippStsSizeErr},
        {{10, 10}, {11, 5}, ippSuper, 0, ippStsSizeErr},
        {{10, 10}, {5, 5}, ippNearest, 1, ippStsInterpolationErr},
        {{10, 10}, {5, 5}, ippSuper, 1, ippStsInterpolationErr},
        {{10, 10}, {5, 5}, IppiInterpolationType(3), 0, ippStsInterpolationErr},
        {{10, 10}, {2000000000, 2000000000}, ippCubic, 0, ippStsSizeErr},
        {{10, 10}, {5, 5}, ippLanczos, 1, ippStsNoErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dst.width) + " method " + std::to_string(c.method));
        EXPECT_EQ(ippiResizeGetSize_8u(c.src, c.dst, c.method, c.aa, &spec, &init), c.status);
    }

    // A replicated border only; a specification of another method is refused.
    Plane<Ipp8u> src(10, 10, 1), dst(5, 5, 1);
    ASSERT_EQ(ippiResizeGetSize_8u(src.roi(), dst.roi(), ippCubic, 0, &spec, &init), ippStsNoErr);
    std::vector<Ipp8u> bytes(spec), buffer(4096);
    auto* s = reinterpret_cast<IppiResizeSpec_32f*>(bytes.data());
    ASSERT_EQ(ippiResizeCubicInit_8u(src.roi(), dst.roi(), 1.0f, 0.0f, s, nullptr), ippStsNoErr);
    // The specification matches the method here, so the border is the one thing wrong; the Lanczos
    // call after it has an accepted border and a cubic specification. Each status thus has a
    // single cause.
    EXPECT_EQ(ippiResizeCubic_8u_C1R(src.data(), src.step, dst.data(), dst.step, {0, 0}, dst.roi(), ippBorderConst, nullptr, s, buffer.data()),
              ippStsBorderErr);
    EXPECT_EQ(ippiResizeLanczos_8u_C1R(src.data(), src.step, dst.data(), dst.step, {0, 0}, dst.roi(), ippBorderRepl, nullptr, s, buffer.data()),
              ippStsContextMatchErr);
    EXPECT_EQ(ippiResizeLanczosInit_8u(src.roi(), dst.roi(), 4, s, nullptr), ippStsBadArgErr);
}

} // namespace
