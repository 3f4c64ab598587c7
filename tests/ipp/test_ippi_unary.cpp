// The kit's unary image functions and the exclusive or with a constant:
// every entry point over every value of its type against a scalar rule on
// padded planes, the domain warnings, and the arguments it refuses.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using kitplane::Plane;

// Picks the reference formula in unaryRule. The signed 16-bit test also uses it to run Abs at
// scale 0 only.
enum Fn { Abs, Exp, Ln, Sqr, Sqrt };

// f(v) in double, scaled by 2^-n, nearest with ties to even, saturated;
// outside the domain: ln 0 the minimum, a negative ln or root 0.
template <typename T>
long long unaryRule(long long v, Fn fn, int n)
{
    // This has to come before std::log. The log of a negative is NaN, which passes both saturation
    // tests below and would reach an undefined integer cast. For ln 0 the result is the type's
    // lowest: 0 for the unsigned types, -32768 for Ipp16s.
    if (fn == Ln && v <= 0)
        return v == 0 ? std::numeric_limits<T>::lowest() : 0;
    // The same guard for the root: std::sqrt of a negative is NaN too.
    if (fn == Sqrt && v < 0)
        return 0;
    const double x = double(v);
    const double f = fn == Abs ? std::fabs(x) : fn == Exp ? std::exp(x) : fn == Ln ? std::log(x) : fn == Sqr ? x * x : std::sqrt(x);
    // A positive n divides by 2^n and a negative one multiplies. nearbyint follows the current
    // rounding mode, by default ties to even: Sqr of 5 with n = 1 is 25 / 2 = 12.5 and gives 12,
    // while Sqr of 3 with n = -2 is 9 * 4 = 36.
    const double r = std::nearbyint(std::ldexp(f, -n));
    // Saturating in double before the cast matters: exp(65535) is infinity, and converting that to
    // an integer is undefined. Here it meets the upper limit and becomes the type's maximum.
    if (r <= double(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<long long>(r);
}

// The common call shape is source, source step, destination, destination step, size, scale.
// Functions without a scale are fitted to it by NOSCALE.
template <typename T>
using UnaryFn = std::function<IppStatus(const T*, int, T*, int, IppiSize, int)>;

template <typename T>
struct UnaryEntry
{
    const char* name;
    // The planes are laid out with channels, but only the first used ones are computed. The AC4
    // forms have 4 and 3, and checkUnary then demands that the fourth is left as it was.
    int channels, used;
    Fn fn;
    UnaryFn<T> run;
    IppStatus warning; // what every value of the type reports, or ippStsNoErr
};

// Runs one entry over an image holding every value of T once per channel, for each scale, then
// over a three-pixel image, and last with bad arguments. ASSERT failures leave the function, so
// the remaining checks of that entry are skipped.
template <typename T>
void checkUnary(const UnaryEntry<T>& e, const std::vector<int>& scales)
{
    SCOPED_TRACE(e.name);
    // 256 values for an 8-bit type make a 256 x 1 image; 65536 for a 16-bit type make 256 x 256.
    const long long count = 1LL << (8 * sizeof(T));
    Plane<T> src(256, int(count / 256), e.channels);
    // Pixel i holds lowest + i in all its channels, so for Ipp16s pixel 0 is -32768 and pixel
    // 32768 is 0.
    for (long long i = 0; i < count; ++i)
        for (int c = 0; c < e.channels; ++c)
            src.at(int(i % 256), int(i / 256), c) = static_cast<T>(std::numeric_limits<T>::lowest() + i);
    for (int n : scales) {
        SCOPED_TRACE(n);
        Plane<T> dst(src.width, src.height, e.channels, 12);
        const std::vector<unsigned char> before = dst.bytes;
        // The status can be demanded exactly because every value is in the image. Signed Ln meets
        // both zero and negatives, and its entry expects the warning for negatives, so that one
        // has to win over the one for zero.
        ASSERT_EQ(e.run(src.data(), src.step, dst.data(), dst.step, src.roi(), n), e.warning);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                for (int c = 0; c < e.channels; ++c) {
                    // The literal is cut to 0xA5 for 8-bit pixels, so one constant serves both
                    // widths as the untouched destination value.
                    if (c < e.used)
                        ASSERT_EQ(dst.at(x, y, c), unaryRule<T>(src.at(x, y, c), e.fn, n)) << "value " << src.at(x, y, c);
                    else
                        ASSERT_EQ(dst.at(x, y, c), T(0xA5A5)) << "alpha written";
                }
        EXPECT_TRUE(dst.padIntact());
        // A small image (no table) gives the same values and warnings.
        Plane<T> few(3, 1, e.channels), fewDst(3, 1, e.channels);
        // For the unsigned types the first two picks are both 0. For Ipp16s the first is -32768,
        // which saturates under Abs and lies outside the domain of Ln and Sqrt.
        const T picks[3] = {std::numeric_limits<T>::lowest(), T(0), T(100)};
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < e.channels; ++c)
                few.at(x, 0, c) = picks[x];
        const IppStatus st = e.run(few.data(), few.step, fewDst.data(), fewDst.step, few.roi(), n);
        EXPECT_TRUE(st == ippStsNoErr || st == e.warning) << st;
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(fewDst.at(x, 0, 0), unaryRule<T>(picks[x], e.fn, n));
    }
    Plane<T> a(4, 2, e.channels), b(4, 2, e.channels);
    // Taken before the refused calls: the final comparison shows that none of them wrote a byte to
    // the destination.
    const std::vector<unsigned char> before = b.bytes;
    EXPECT_EQ(e.run(nullptr, a.step, b.data(), b.step, a.roi(), 0), ippStsNullPtrErr);
    EXPECT_EQ(e.run(a.data(), a.step, nullptr, b.step, a.roi(), 0), ippStsNullPtrErr);
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), b.step, IppiSize{0, 2}, 0), ippStsSizeErr);
    // One byte less than a row needs: a three-channel 8-bit row of 4 pixels takes 12 bytes, and
    // the step given is 11.
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), 4 * e.channels * int(sizeof(T)) - 1, a.roi(), 0), ippStsStepErr);
    EXPECT_EQ(b.bytes, before);
}

// Wraps a function in a lambda without captures that has the UnaryFn shape. T has to be the
// function's own pixel type, as it spells the pointer parameters.
#define SFS(T, FN) [](const T* s, int ss, T* d, int ds, IppiSize r, int n) { return FN(s, ss, d, ds, r, n); }
// The scale is dropped here, while unaryRule still applies it, so an entry built with this macro
// agrees with the rule only when run at scale 0.
#define NOSCALE(T, FN) [](const T* s, int ss, T* d, int ds, IppiSize r, int) { return FN(s, ss, d, ds, r); }

// These divide by 1, 2 and 8 and multiply by 4. Sqr of 10 at scale 3 is 100 / 8 = 12.5, a tie that
// gives 12; at scale -2 it is 400, which saturates in 8 bits.
const std::vector<int> kScales = {0, 1, 3, -2};

TEST(IppiUnary8u, EveryValueEveryVariant)
{
    // Zero is in the unsigned range, so both Ln forms warn; negatives are not, so Sqrt reports no
    // warning.
    const UnaryEntry<Ipp8u> entries[] = {
        {"Exp_8u_C1RSfs", 1, 1, Exp, SFS(Ipp8u, ippiExp_8u_C1RSfs), ippStsNoErr},
        {"Exp_8u_C3RSfs", 3, 3, Exp, SFS(Ipp8u, ippiExp_8u_C3RSfs), ippStsNoErr},
        {"Ln_8u_C1RSfs", 1, 1, Ln, SFS(Ipp8u, ippiLn_8u_C1RSfs), ippStsLnZeroArg},
        {"Ln_8u_C3RSfs", 3, 3, Ln, SFS(Ipp8u, ippiLn_8u_C3RSfs), ippStsLnZeroArg},
        {"Sqr_8u_C1RSfs", 1, 1, Sqr, SFS(Ipp8u, ippiSqr_8u_C1RSfs), ippStsNoErr},
        {"Sqr_8u_C3RSfs", 3, 3, Sqr, SFS(Ipp8u, ippiSqr_8u_C3RSfs), ippStsNoErr},
        {"Sqr_8u_AC4RSfs", 4, 3, Sqr, SFS(Ipp8u, ippiSqr_8u_AC4RSfs), ippStsNoErr},
        {"Sqrt_8u_C1RSfs", 1, 1, Sqrt, SFS(Ipp8u, ippiSqrt_8u_C1RSfs), ippStsNoErr},
        {"Sqrt_8u_C3RSfs", 3, 3, Sqrt, SFS(Ipp8u, ippiSqrt_8u_C3RSfs), ippStsNoErr},
        {"Sqrt_8u_AC4RSfs", 4, 3, Sqrt, SFS(Ipp8u, ippiSqrt_8u_AC4RSfs), ippStsNoErr},
    };
    for (const auto& e : entries)
        checkUnary(e, kScales);
}

TEST(IppiUnary16, EveryValueEveryVariant)
{
    const UnaryEntry<Ipp16u> unsignedEntries[] = {
        {"Exp_16u_C1RSfs", 1, 1, Exp, SFS(Ipp16u, ippiExp_16u_C1RSfs), ippStsNoErr},
        {"Ln_16u_C1RSfs", 1, 1, Ln, SFS(Ipp16u, ippiLn_16u_C1RSfs), ippStsLnZeroArg},
        {"Sqr_16u_C1RSfs", 1, 1, Sqr, SFS(Ipp16u, ippiSqr_16u_C1RSfs), ippStsNoErr},
        {"Sqrt_16u_C1RSfs", 1, 1, Sqrt, SFS(Ipp16u, ippiSqrt_16u_C1RSfs), ippStsNoErr},
    };
    for (const auto& e : unsignedEntries)
        checkUnary(e, kScales);
    const UnaryEntry<Ipp16s> signedEntries[] = {
        {"Abs_16s_C1R", 1, 1, Abs, NOSCALE(Ipp16s, ippiAbs_16s_C1R), ippStsNoErr},
        {"Exp_16s_C1RSfs", 1, 1, Exp, SFS(Ipp16s, ippiExp_16s_C1RSfs), ippStsNoErr},
        {"Ln_16s_C1RSfs", 1, 1, Ln, SFS(Ipp16s, ippiLn_16s_C1RSfs), ippStsLnNegArg},
        {"Sqr_16s_C1RSfs", 1, 1, Sqr, SFS(Ipp16s, ippiSqr_16s_C1RSfs), ippStsNoErr},
        {"Sqrt_16s_C1RSfs", 1, 1, Sqrt, SFS(Ipp16s, ippiSqrt_16s_C1RSfs), ippStsSqrtNegArg},
    };
    // Abs takes no scale, so any other n would make the rule expect a scaled value that the
    // function cannot produce.
    for (const auto& e : signedEntries)
        checkUnary(e, e.fn == Abs ? std::vector<int>{0} : kScales);
    Plane<Ipp16s> one(1, 1, 1), out(1, 1, 1);
    // The magnitude 32768 does not fit Ipp16s, so the result has to saturate to 32767 and not wrap
    // back to -32768.
    one.at(0, 0, 0) = -32768;
    ASSERT_EQ(ippiAbs_16s_C1R(one.data(), one.step, out.data(), out.step, one.roi()), ippStsNoErr);
    EXPECT_EQ(out.at(0, 0, 0), 32767);
}

TEST(IppiUnary32f, SinglePrecisionFunctionsAndTheirWarnings)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Edge inputs: 1e-40f is subnormal, exp(88.7f) still fits a float while exp(89.0f) overflows
    // to infinity, exp(-104.0f) underflows to zero, and the square of 1e30f overflows.
    std::vector<float> v = {std::nanf(""), inf, -inf, 0.0f, -0.0f, 1e-40f, 88.7f, 89.0f, -104.0f, 1e30f};
    for (int i = -2000; i <= 2000; i += 3)
        v.push_back(i * 0.0173f);
    // The rules take and return float, so the std calls resolve to their single-precision
    // overloads.
    struct Row { const char* name; IppStatus (*fn)(const Ipp32f*, int, Ipp32f*, int, IppiSize); std::function<float(float)> rule; IppStatus warning; };
    const Row rows[] = {
        {"Abs_32f_C1R", ippiAbs_32f_C1R, [](float a) { return std::fabs(a); }, ippStsNoErr},
        {"Exp_32f_C1R", ippiExp_32f_C1R, [](float a) { return std::exp(a); }, ippStsNoErr},
        {"Ln_32f_C1R", ippiLn_32f_C1R, [](float a) { return std::log(a); }, ippStsLnNegArg},
        {"Sqr_32f_C1R", ippiSqr_32f_C1R, [](float a) { return a * a; }, ippStsNoErr},
        {"Sqrt_32f_C1R", ippiSqrt_32f_C1R, [](float a) { return std::sqrt(a); }, ippStsSqrtNegArg},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp32f> src(int(v.size()), 1, 1), dst(int(v.size()), 1, 1);
        for (size_t i = 0; i < v.size(); ++i)
            src.at(int(i), 0, 0) = v[i];
        EXPECT_EQ(r.fn(src.data(), src.step, dst.data(), dst.step, src.roi()), r.warning);
        for (size_t i = 0; i < v.size(); ++i) {
            // volatile forces the reference through a stored 4-byte float, so no excess precision
            // is left when the bytes are compared.
            volatile float want = r.rule(v[i]);
            const float got = dst.at(int(i), 0, 0);
            // NaNs may differ in sign and payload, so they are only tested for being NaN.
            // Everything else must match bit for bit, which also tells -0.0f from 0.0f: Abs of
            // -0.0f is +0, its root is -0.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << v[i];
            else
                ASSERT_EQ(std::memcmp(&got, const_cast<float*>(&want), 4), 0) << v[i];
        }
        EXPECT_TRUE(dst.padIntact());
        Plane<Ipp32f> other(2, 2, 1);
        const std::vector<unsigned char> before = other.bytes;
        EXPECT_EQ(r.fn(nullptr, 8, other.data(), other.step, other.roi()), ippStsNullPtrErr);
        // A row of two floats takes 8 bytes, so a step of 7 is one short.
        EXPECT_EQ(r.fn(src.data(), src.step, other.data(), 7, other.roi()), ippStsStepErr);
        EXPECT_EQ(other.bytes, before);
    }
    // No negative is present here, so the zero warning can show; the main loop's input holds
    // negatives, whose warning takes precedence.
    Plane<Ipp32f> zero(2, 1, 1), out(2, 1, 1);
    zero.at(0, 0, 0) = 0.0f;
    zero.at(1, 0, 0) = 2.0f;
    EXPECT_EQ(ippiLn_32f_C1R(zero.data(), zero.step, out.data(), out.step, zero.roi()), ippStsLnZeroArg);
    EXPECT_EQ(out.at(0, 0, 0), -inf);
    EXPECT_EQ(std::string(ippGetStatusString(ippStsSqrtNegArg)),
              "ippStsSqrtNegArg: Negative value(s) for the argument of the square root");
}

TEST(IppiXorC, EveryChannelWithItsConstant)
{
    Plane<Ipp8u> s1(256, 1, 1), d1(256, 1, 1);
    Plane<Ipp8u> s3(256, 1, 3), d3(256, 1, 3);
    Plane<Ipp8u> s4(256, 1, 4), d4(256, 1, 4);
    Plane<Ipp16u> s16(256, 256, 1), d16(256, 256, 1);
    for (int x = 0; x < 256; ++x) {
        s1.at(x, 0, 0) = Ipp8u(x);
        // One loop fills both planes; the guard is needed because s3 has no fourth channel.
        for (int c = 0; c < 4; ++c) {
            if (c < 3)
                s3.at(x, 0, c) = Ipp8u(x);
            s4.at(x, 0, c) = Ipp8u(x);
        }
    }
    for (int i = 0; i < 65536; ++i)
        s16.at(i % 256, i / 256, 0) = Ipp16u(i);
    // Different constants per channel expose a mixed-up order: 255 inverts, 0 copies, and 0x5A
    // flips some bits, so 0x0F becomes 0x55.
    const Ipp8u c3[3] = {255, 0, 0x5A};
    const Ipp8u c4[4] = {255, 255, 255, 0};
    ASSERT_EQ(ippiXorC_8u_C1R(s1.data(), s1.step, 255, d1.data(), d1.step, s1.roi()), ippStsNoErr);
    ASSERT_EQ(ippiXorC_8u_C3R(s3.data(), s3.step, c3, d3.data(), d3.step, s3.roi()), ippStsNoErr);
    ASSERT_EQ(ippiXorC_8u_C4R(s4.data(), s4.step, c4, d4.data(), d4.step, s4.roi()), ippStsNoErr);
    ASSERT_EQ(ippiXorC_16u_C1R(s16.data(), s16.step, 65535, d16.data(), d16.step, s16.roi()), ippStsNoErr);
    for (int x = 0; x < 256; ++x) {
        // Flipping all eight bits equals subtracting from 255: 10 becomes 245. The 16-bit check
        // below uses the same identity with 65535.
        EXPECT_EQ(d1.at(x, 0, 0), 255 - x);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(d3.at(x, 0, c), x ^ c3[c]);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(d4.at(x, 0, c), x ^ c4[c]);
    }
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(d16.at(i % 256, i / 256, 0), 65535 - i);
    EXPECT_TRUE(d1.padIntact() && d3.padIntact() && d4.padIntact() && d16.padIntact());
    // Taken after the successful run, so the refused calls have to leave those results in place.
    const std::vector<unsigned char> before = d3.bytes;
    EXPECT_EQ(ippiXorC_8u_C3R(s3.data(), s3.step, nullptr, d3.data(), d3.step, s3.roi()), ippStsNullPtrErr);
    EXPECT_EQ(ippiXorC_8u_C3R(nullptr, s3.step, c3, d3.data(), d3.step, s3.roi()), ippStsNullPtrErr);
    // A row of 256 three-channel pixels takes 768 bytes, far more than the step of 10.
    EXPECT_EQ(ippiXorC_8u_C3R(s3.data(), s3.step, c3, d3.data(), 10, s3.roi()), ippStsStepErr);
    EXPECT_EQ(ippiXorC_8u_C3R(s3.data(), s3.step, c3, d3.data(), d3.step, IppiSize{256, 0}), ippStsSizeErr);
    EXPECT_EQ(d3.bytes, before);
}

} // namespace
