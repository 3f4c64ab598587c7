#ifndef IPP_SRC_ARITHIMAGE_H
#define IPP_SRC_ARITHIMAGE_H

// Image arithmetic with a constant, in place. Integer forms: v op value,
// scaled by 2^-scaleFactor, ties to even, saturated. Written by hand:
// OpenCV's scaled forms round in float and miss a few values.
#include "image.h"

#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {

struct IntAdd { static long long apply(long long a, long long c) { return a + c; } };
struct IntSub { static long long apply(long long a, long long c) { return a - c; } };
struct IntMul { static long long apply(long long a, long long c) { return a * c; } };

// The exact rule for one value; also the reference of the fast paths.
template <typename T, typename Op>
inline T scaledOp(T a, T c, int scaleFactor)
{
    return scaleRoundSaturate<T>(Op::apply(a, c), 1, scaleFactor);
}

// Fast forms for unsigned 8 and 16 bit; each is branch-free so that a row
// loop over it vectorises.
template <typename T, typename Op>
inline T fastOp(unsigned a, unsigned c, int n)
{
    constexpr unsigned top = std::numeric_limits<T>::max();
    if (std::is_same<Op, IntAdd>::value) {
        const unsigned s = a + c;
        return static_cast<T>(s > top ? top : s);
    }
    if (std::is_same<Op, IntSub>::value)
        return static_cast<T>(a > c ? a - c : 0u);
    // Multiplication, n >= 1: every intermediate fits a signed 32-bit value,
    // which the vector units compare directly.
    const unsigned p = a * c;
    const int half = 1 << (n - 1);
    const int q = static_cast<int>(p >> n);
    const int r = static_cast<int>(p & ((1u << n) - 1u));
    const int up = (r > half) | ((r == half) & (q & 1));
    const int v = q + up;
    return static_cast<T>(v > int(top) ? int(top) : v);
}

// Multiplication without a shift: the product may need 32 unsigned bits.
template <typename T>
inline T mulNoShift(unsigned a, unsigned c)
{
    constexpr unsigned long long top = std::numeric_limits<T>::max();
    const unsigned long long p = static_cast<unsigned long long>(a) * c;
    return static_cast<T>(p > top ? top : p);
}

// Row forms of value * c >> n (1 <= n <= 15 for bytes, 1 <= n <= 31 for
// 16 bit) with ties to even and saturation, eight values at a time; the
// scalar form takes the tail. The compiler does not vectorise the widening
// product with its rounding by itself.
inline int mulShiftRow16u(Ipp16u* row, int width, unsigned c, int n)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
    const __m128i shift = _mm_cvtsi32_si128(n);
    const __m128i mask = _mm_set1_epi32(static_cast<int>((1u << n) - 1u));
    const __m128i half = _mm_set1_epi32(1 << (n - 1));
    const __m128i one = _mm_set1_epi32(1);
    const __m128i top = _mm_set1_epi32(65535);
    const __m128i bias = _mm_set1_epi32(32768);
    auto round32 = [&](__m128i p) {
        const __m128i q = _mm_srl_epi32(p, shift);
        const __m128i r = _mm_and_si128(p, mask);
        const __m128i gt = _mm_cmpgt_epi32(r, half);
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi32(r, half), _mm_cmpeq_epi32(_mm_and_si128(q, one), one));
        __m128i v = _mm_sub_epi32(q, _mm_or_si128(gt, eq));
        const __m128i over = _mm_cmpgt_epi32(v, top);
        v = _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v));
        return _mm_sub_epi32(v, bias);
    };
    for (; x + 8 <= width; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = _mm_mullo_epi16(a, vc);
        const __m128i hi = _mm_mulhi_epu16(a, vc);
        const __m128i p0 = round32(_mm_unpacklo_epi16(lo, hi));
        const __m128i p1 = round32(_mm_unpackhi_epi16(lo, hi));
        // Signed packing of v - 32768 is exact for v in [0, 65535].
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(p0, p1), _mm_set1_epi16(static_cast<short>(0x8000)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), packed);
    }
#endif
    return x;
}

inline int mulShiftRow8u(Ipp8u* row, int width, unsigned c, int n)
{
    int x = 0;
#ifdef __SSE2__
    if (n > 15)
        return 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
    const __m128i shift = _mm_cvtsi32_si128(n);
    const __m128i mask = _mm_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m128i half = _mm_set1_epi16(static_cast<short>(1 << (n - 1)));
    const __m128i one = _mm_set1_epi16(1);
    auto round16 = [&](__m128i a) {
        // a * c <= 255 * 255 fits 16 unsigned bits; q and r stay below 2^15.
        const __m128i p = _mm_mullo_epi16(a, vc);
        const __m128i q = _mm_srl_epi16(p, shift);
        const __m128i r = _mm_and_si128(p, mask);
        const __m128i gt = _mm_cmpgt_epi16(r, half);
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi16(r, half), _mm_cmpeq_epi16(_mm_and_si128(q, one), one));
        return _mm_sub_epi16(q, _mm_or_si128(gt, eq));
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i v0 = round16(_mm_unpacklo_epi8(a, zero));
        const __m128i v1 = round16(_mm_unpackhi_epi8(a, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(v0, v1));
    }
#endif
    return x;
}

template <typename T, int Channels, int Used, typename Op>
IppStatus arithConst(const T* values, T* data, int step, IppiSize roi, int scaleFactor)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    T k[Channels > 0 ? Channels : 1];
    for (int c = 0; c < Channels; ++c)
        k[c] = values[c < Used ? c : 0];
    const int width = roi.width;
    // Multiplication with 0 <= n < 32, and add/sub without a scale, take the fast form.
    const bool fast = (std::is_same<Op, IntMul>::value && scaleFactor >= 0 && scaleFactor < 32)
        || scaleFactor == 0;
    const bool mulNoScale = std::is_same<Op, IntMul>::value && scaleFactor == 0;
    return forRowsInPlace(data, step, Channels * int(sizeof(T)), roi, [&](T* row) {
        if (fast && Channels == 1) {
            const unsigned c = k[0];
            const int n = scaleFactor;
            if (mulNoScale) {
                for (int x = 0; x < width; ++x)
                    row[x] = mulNoShift<T>(row[x], c);
                return;
            }
            int x0 = 0;
            if (std::is_same<Op, IntMul>::value) {
                if (std::is_same<T, Ipp16u>::value)
                    x0 = mulShiftRow16u(reinterpret_cast<Ipp16u*>(row), width, c, n);
                else if (std::is_same<T, Ipp8u>::value)
                    x0 = mulShiftRow8u(reinterpret_cast<Ipp8u*>(row), width, c, n);
            }
#pragma omp simd
            for (int x = x0; x < width; ++x)
                row[x] = fastOp<T, Op>(row[x], c, n);
            return;
        }
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < Used; ++c) {
                T& v = row[x * Channels + c];
                v = !fast ? scaledOp<T, Op>(v, k[c], scaleFactor)
                          : (mulNoScale ? mulNoShift<T>(v, k[c]) : fastOp<T, Op>(v, k[c], scaleFactor));
            }
    });
}

struct FltAdd { static float apply(float a, float c) { return a + c; } };
struct FltSub { static float apply(float a, float c) { return a - c; } };
struct FltMul { static float apply(float a, float c) { return a * c; } };
struct FltDiv { static float apply(float a, float c) { return a / c; } };

template <typename Op>
IppStatus arithConst32f(float value, float* data, int step, IppiSize roi)
{
    const int width = roi.width;
    return forRowsInPlace(data, step, 4, roi, [value, width](float* row) {
#pragma omp simd
        for (int x = 0; x < width; ++x)
            row[x] = Op::apply(row[x], value);
    });
}

} // namespace ippkit

#endif
