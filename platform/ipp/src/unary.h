#ifndef IPP_SRC_UNARY_H
#define IPP_SRC_UNARY_H

// One function of every value: abs, exp, ln, square and square root.
// Integer forms take f(v) in double, then v * 2^-scaleFactor rounded to
// nearest with ties to even and saturated; a value outside the function's
// domain gives the function's fixed result and a warning, and the whole ROI
// is written. Float forms compute in single precision.
#include "image.h"
#include "offgrid.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace ippkit {

// Domain codes, or-ed over a call; 0 = every value inside.
enum : unsigned char { kLnZero = 1, kLnNegative = 2, kSqrtNegative = 4 };

inline IppStatus domainStatus(unsigned char i_seen)
{
    if (i_seen & kLnNegative)
        return ippStsLnNegArg;
    if (i_seen & kLnZero)
        return ippStsLnZeroArg;
    if (i_seen & kSqrtNegative)
        return ippStsSqrtNegArg;
    return ippStsNoErr;
}

struct UnaryAbs
{
    static unsigned char domain(double) { return 0; }
    static double real(double v) { return std::fabs(v); }
    static float single(float v) { return std::fabs(v); }
    template <typename T> static T outside(double) { return 0; }
};
struct UnaryExp
{
    static unsigned char domain(double) { return 0; }
    static double real(double v) { return std::exp(v); }
    static float single(float v) { return std::exp(v); }
    template <typename T> static T outside(double) { return 0; }
};
struct UnaryLn
{
    static unsigned char domain(double v) { return v < 0 ? kLnNegative : (v == 0 ? kLnZero : 0); }
    static double real(double v) { return std::log(v); }
    static float single(float v) { return std::log(v); }
    // ln 0 saturates to the type's minimum; a negative value gives 0.
    template <typename T> static T outside(double v) { return v == 0 ? std::numeric_limits<T>::lowest() : T(0); }
};
struct UnarySqr
{
    static unsigned char domain(double) { return 0; }
    static double real(double v) { return v * v; }
    static float single(float v) { return v * v; }
    template <typename T> static T outside(double) { return 0; }
};
struct UnarySqrt
{
    static unsigned char domain(double v) { return v < 0 ? kSqrtNegative : 0; }
    static double real(double v) { return std::sqrt(v); }
    static float single(float v) { return std::sqrt(v); }
    template <typename T> static T outside(double) { return 0; }
};

template <typename T, typename Op>
inline T unaryValue(T v, int scaleFactor, unsigned char& io_seen)
{
    const double x = static_cast<double>(v);
    if (const unsigned char code = Op::domain(x)) {
        io_seen |= code;
        return Op::template outside<T>(x);
    }
    return roundSaturate<T>(std::ldexp(Op::real(x), -scaleFactor));
}

// dst = f(src) on the first Used of Channels values per pixel; the others
// of dst stay unwritten. An image of at least as many values as the type
// has goes through a table of every value's result.
template <typename T, int Channels, int Used, typename Op>
IppStatus unaryTo(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int scaleFactor)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    using U = std::make_unsigned_t<T>;
    constexpr long long kValues = 1LL << (8 * sizeof(T));
    const long long count = static_cast<long long>(roi.width) * roi.height * Used;
    unsigned char seen = 0;
    if (count < kValues) {
        for (int y = 0; y < roi.height; ++y) {
            const T* s = rowAt(src, srcStep, y);
            T* d = rowAt(dst, dstStep, y);
            for (int x = 0; x < roi.width; ++x)
                for (int ch = 0; ch < Used; ++ch)
                    storeElement(d + x * Channels + ch, unaryValue<T, Op>(loadElement(s + x * Channels + ch), scaleFactor, seen));
        }
        return domainStatus(seen);
    }
    std::vector<T> table(static_cast<std::size_t>(kValues));
    std::vector<unsigned char> codes(static_cast<std::size_t>(kValues), 0);
    for (long long i = 0; i < kValues; ++i)
        table[std::size_t(i)] = unaryValue<T, Op>(static_cast<T>(static_cast<U>(i)), scaleFactor, codes[std::size_t(i)]);
    for (int y = 0; y < roi.height; ++y) {
        const T* s = rowAt(src, srcStep, y);
        T* d = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int ch = 0; ch < Used; ++ch) {
                const U index = static_cast<U>(loadElement(s + x * Channels + ch));
                storeElement(d + x * Channels + ch, table[index]);
                seen |= codes[index];
            }
    }
    return domainStatus(seen);
}

template <typename Op>
IppStatus unary32f(const float* src, int srcStep, float* dst, int dstStep, IppiSize roi)
{
    unsigned char seen = 0;
    const IppStatus st = forRunsAnyGrid(src, srcStep, 4, dst, dstStep, 4, roi, [&seen](const float* s, float* d, int pixels) {
        for (int x = 0; x < pixels; ++x) {
            seen |= Op::domain(double(s[x]));
            d[x] = Op::single(s[x]);
        }
    });
    return st != ippStsNoErr ? st : domainStatus(seen);
}

// dst = src ^ value per channel.
template <typename T, int Channels>
IppStatus xorConstTo(const T* src, int srcStep, const T* values, T* dst, int dstStep, IppiSize roi)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    T v[Channels];
    for (int ch = 0; ch < Channels; ++ch)
        v[ch] = values[ch];
    constexpr int pixel = Channels * int(sizeof(T));
    return forRunsAnyGrid(src, srcStep, pixel, dst, dstStep, pixel, roi, [&v](const T* s, T* d, int pixels) {
        for (int x = 0; x < pixels; ++x)
            for (int ch = 0; ch < Channels; ++ch)
                d[x * Channels + ch] = T(s[x * Channels + ch] ^ v[ch]);
    });
}

} // namespace ippkit

#endif
