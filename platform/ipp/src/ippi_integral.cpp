// Integral images over cv::integral, written straight into the
// destination, the offset added afterwards; the 8-bit integer forms sum
// rows of their own with AVX-512 (16 lanes of running sums, exact like
// OpenCV's: wrapping 32-bit sums, squares summed as integers in double),
// their integer offset carried down from the first row and column; the
// integral of floats adds in OpenCV's order, several rows at a time.
// The rectangle standard deviation reads four corners of each integral
// per pixel.
#include "cpu.h"
#include "exchange.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __x86_64__
#include <immintrin.h>
#endif

using namespace ippkit;

namespace {

#ifdef __x86_64__
#define ORV_INTEGRAL_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

// Lane i gets the sum of lanes 0..i. (The zero-masked forms of the shifts
// and widenings: GCC 12 warns that the plain ones read an undefined vector.)
ORV_INTEGRAL_TARGET inline __m512i lanePrefix(__m512i v)
{
    const __m512i zero = _mm512_setzero_si512();
    const __mmask16 all = 0xFFFF;
    v = _mm512_add_epi32(v, _mm512_maskz_alignr_epi32(all, v, zero, 15));
    v = _mm512_add_epi32(v, _mm512_maskz_alignr_epi32(all, v, zero, 14));
    v = _mm512_add_epi32(v, _mm512_maskz_alignr_epi32(all, v, zero, 12));
    return _mm512_add_epi32(v, _mm512_maskz_alignr_epi32(all, v, zero, 8));
}

// Row y + 1 of an 8-bit integral is row y plus the running sum of source
// row y, found in 32-bit lanes. Integer sums add it to the row above (they
// wrap, so an offset carried down from the first row and column gives the
// same values as one added afterwards); float sums add it, exact as a float
// in rows of at most kFloatExactWidth pixels, to the float above, as
// OpenCV does.
constexpr int kFloatExactWidth = (1 << 24) / 255;

ORV_INTEGRAL_TARGET inline void storeSums(Ipp32s* out, const Ipp32s* above, __m512i run)
{
    _mm512_storeu_si512(out, _mm512_add_epi32(run, _mm512_loadu_si512(above)));
}
ORV_INTEGRAL_TARGET inline void storeSums(Ipp32s* out, const Ipp32s* above, __m512i run, __mmask16 k)
{
    _mm512_mask_storeu_epi32(out, k, _mm512_add_epi32(run, _mm512_maskz_loadu_epi32(k, above)));
}
ORV_INTEGRAL_TARGET inline void storeSums(Ipp32f* out, const Ipp32f* above, __m512i run, __mmask16 k)
{
    _mm512_mask_storeu_ps(out, k, _mm512_add_ps(_mm512_maskz_loadu_ps(k, above), _mm512_maskz_cvtepi32_ps(0xFFFF, run)));
}
//
// The sums alone, 32 pixels at a time: each half's running sum is found
// apart from the sum carried along the row, so that carrying it costs one
// addition per 32 pixels; whole blocks load and store unmasked.
ORV_INTEGRAL_TARGET void integral8uSumsAvx512(const Ipp8u* src, int srcStep, Ipp32s* dst, int dstStep, int w, int h, Ipp32s offset)
{
    const __m512i last = _mm512_set1_epi32(15);
    std::fill(dst, dst + w + 1, offset);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        const Ipp32s* above = rowAt(dst, dstStep, y) + 1;
        Ipp32s* out = rowAt(dst, dstStep, y + 1);
        *out++ = offset;
        __m512i carry = _mm512_setzero_si512();
        int x = 0;
        for (; x + 32 <= w; x += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            // The output's lines asked for ahead of their stores (2 KiB).
            __builtin_prefetch(out + x + 512, 1, 3);
            __builtin_prefetch(out + x + 528, 1, 3);
            const __m512i first = lanePrefix(_mm512_maskz_cvtepu8_epi32(0xFFFF, _mm256_castsi256_si128(bytes)));
            __m512i second = lanePrefix(_mm512_maskz_cvtepu8_epi32(0xFFFF, _mm256_extracti128_si256(bytes, 1)));
            second = _mm512_add_epi32(second, _mm512_maskz_permutexvar_epi32(0xFFFF, last, first));
            const __m512i both = _mm512_maskz_permutexvar_epi32(0xFFFF, last, second);
            storeSums(out + x, above + x, _mm512_add_epi32(first, carry));
            storeSums(out + x + 16, above + x + 16, _mm512_add_epi32(second, carry));
            carry = _mm512_add_epi32(carry, both);
        }
        for (; x < w; x += 16) {
            const int left = w - x;
            const __mmask16 k = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
            const __m512i run = _mm512_add_epi32(lanePrefix(_mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_maskz_loadu_epi8(k, s + x))), carry);
            storeSums(out + x, above + x, run, k);
            carry = _mm512_maskz_permutexvar_epi32(0xFFFF, last, run);
        }
    }
}

// The sums and the squares' sums (without their offset), 16 pixels at a time.
template <typename D>
ORV_INTEGRAL_TARGET void integral8uSqrAvx512(const Ipp8u* src, int srcStep, D* dst, int dstStep, Ipp64f* sqr, int sqrStep, int w, int h,
                                             D offset)
{
    std::fill(dst, dst + w + 1, offset);
    std::fill(sqr, sqr + w + 1, 0.0);
    const __m512i last = _mm512_set1_epi32(15);
    const __m512i lastSqr = _mm512_set1_epi64(7);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        const D* above = rowAt(dst, dstStep, y) + 1;
        D* out = rowAt(dst, dstStep, y + 1);
        *out++ = offset;
        const Ipp64f* sqAbove = rowAt(sqr, sqrStep, y) + 1;
        Ipp64f* sqOut = rowAt(sqr, sqrStep, y + 1);
        *sqOut++ = 0.0;
        __m512i carry = _mm512_setzero_si512();
        __m512d sqCarry = _mm512_setzero_pd();
        for (int x = 0; x < w; x += 16) {
            const int left = w - x;
            const __mmask16 k = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
            const __m128i bytes = _mm_maskz_loadu_epi8(k, s + x);
            const __m512i v = _mm512_maskz_cvtepu8_epi32(0xFFFF, bytes);
            const __m512i run = _mm512_add_epi32(lanePrefix(v), carry);
            storeSums(out + x, above + x, run, k);
            carry = _mm512_maskz_permutexvar_epi32(0xFFFF, last, run);
            // Squares of bytes fit 16 bits, 16 of them 21 bits.
            const __m256i b16 = _mm256_maskz_cvtepu8_epi16(0xFFFF, bytes);
            const __m512i q = lanePrefix(_mm512_maskz_cvtepu16_epi32(0xFFFF, _mm256_mullo_epi16(b16, b16)));
            const __m512d lo = _mm512_add_pd(_mm512_maskz_cvtepi32_pd(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, q, 0)), sqCarry);
            const __m512d hi = _mm512_add_pd(_mm512_maskz_cvtepi32_pd(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, q, 1)), sqCarry);
            const __mmask8 kLo = __mmask8(k), kHi = __mmask8(k >> 8);
            _mm512_mask_storeu_pd(sqOut + x, kLo, _mm512_add_pd(lo, _mm512_maskz_loadu_pd(kLo, sqAbove + x)));
            _mm512_mask_storeu_pd(sqOut + x + 8, kHi, _mm512_add_pd(hi, _mm512_maskz_loadu_pd(kHi, sqAbove + x + 8)));
            sqCarry = _mm512_maskz_permutexvar_pd(0xFF, lastSqr, hi);
        }
    }
}
#undef ORV_INTEGRAL_TARGET
#endif

template <typename T>
void addOffset(T* data, int step, IppiSize roi, T value)
{
    if (value == T(0))
        return;
    for (int y = 0; y < roi.height; ++y) {
        T* row = rowAt(data, step, y);
#pragma omp simd
        for (int x = 0; x < roi.width; ++x)
            row[x] = row[x] + value;
    }
}

// The wrapping sum of 32-bit integrals: a window's sum is exact modulo 2^32.
inline void addOffset(Ipp32s* data, int step, IppiSize roi, Ipp32s value)
{
    if (value == 0)
        return;
    const std::uint32_t v = std::uint32_t(value);
    for (int y = 0; y < roi.height; ++y) {
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(rowAt(data, step, y));
#pragma omp simd
        for (int x = 0; x < roi.width; ++x)
            row[x] += v;
    }
}

// The 8-bit forms' own rows, the sums' offset included, where AVX-512 runs;
// false: OpenCV sums. Bytes summed as floats alone stay OpenCV's: its rows
// for them round the last columns of some widths differently from its own
// rule once the sums pass 2^24 (its sums beside the squares follow the rule,
// as these rows do), and each processor must give the same bits.
template <typename D>
bool integral8uOwn(const Ipp8u* src, int srcStep, D* dst, int dstStep, Ipp64f* sqr, int sqrStep, IppiSize roi, D offset)
{
    constexpr bool floats = std::is_same<D, Ipp32f>::value;
    if (floats && (!sqr || roi.width > kFloatExactWidth || reinterpret_cast<std::uintptr_t>(dst) % 4 != 0 || dstStep % 4 != 0))
        return false;
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512) {
        // A float offset is added to the finished sums, as OpenCV's are.
        const D first = floats ? D(0) : offset;
        if (sqr)
            integral8uSqrAvx512(src, srcStep, dst, dstStep, sqr, sqrStep, roi.width, roi.height, first);
        else if constexpr (!floats)
            integral8uSumsAvx512(src, srcStep, dst, dstStep, roi.width, roi.height, first);
        if (floats)
            addOffset(dst, dstStep, IppiSize{roi.width + 1, roi.height + 1}, offset);
        return true;
    }
#endif
    (void)src, (void)srcStep, (void)dst, (void)dstStep, (void)sqr, (void)sqrStep, (void)roi, (void)offset;
    return false;
}

IppiSize grown(IppiSize roi) { return IppiSize{roi.width + 1, roi.height + 1}; }

// The integral of floats in OpenCV's order, which fixes its bits: along each
// row a running float sum s, each value the one above plus s. Eight rows'
// running sums at a time keep eight independent chains of additions (one
// row's chain alone waits on every addition); the values above are then
// added row by row, a pass that vectorises.
void integral32fRows(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    const int w = roi.width;
    std::fill(dst, dst + w + 1, 0.0f);
    onWidestIsa([=](auto) {
        constexpr int kBand = 8;
        for (int y0 = 0; y0 < roi.height; y0 += kBand) {
            const int rows = std::min(kBand, roi.height - y0);
            if (rows == kBand) {
                const Ipp32f *s0 = rowAt(src, srcStep, y0), *s1 = rowAt(src, srcStep, y0 + 1), *s2 = rowAt(src, srcStep, y0 + 2),
                             *s3 = rowAt(src, srcStep, y0 + 3), *s4 = rowAt(src, srcStep, y0 + 4), *s5 = rowAt(src, srcStep, y0 + 5),
                             *s6 = rowAt(src, srcStep, y0 + 6), *s7 = rowAt(src, srcStep, y0 + 7);
                Ipp32f *o0 = rowAt(dst, dstStep, y0 + 1) + 1, *o1 = rowAt(dst, dstStep, y0 + 2) + 1, *o2 = rowAt(dst, dstStep, y0 + 3) + 1,
                       *o3 = rowAt(dst, dstStep, y0 + 4) + 1, *o4 = rowAt(dst, dstStep, y0 + 5) + 1, *o5 = rowAt(dst, dstStep, y0 + 6) + 1,
                       *o6 = rowAt(dst, dstStep, y0 + 7) + 1, *o7 = rowAt(dst, dstStep, y0 + 8) + 1;
                Ipp32f a0 = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0, a7 = 0;
                for (int x = 0; x < w; ++x) {
                    o0[x] = a0 += s0[x];
                    o1[x] = a1 += s1[x];
                    o2[x] = a2 += s2[x];
                    o3[x] = a3 += s3[x];
                    o4[x] = a4 += s4[x];
                    o5[x] = a5 += s5[x];
                    o6[x] = a6 += s6[x];
                    o7[x] = a7 += s7[x];
                }
            } else {
                for (int k = 0; k < rows; ++k) {
                    const Ipp32f* s = rowAt(src, srcStep, y0 + k);
                    Ipp32f* o = rowAt(dst, dstStep, y0 + k + 1) + 1;
                    Ipp32f a = 0;
                    for (int x = 0; x < w; ++x)
                        o[x] = a += s[x];
                }
            }
            for (int k = 0; k < rows; ++k) {
                const Ipp32f* above = rowAt(dst, dstStep, y0 + k) + 1;
                Ipp32f* row = rowAt(dst, dstStep, y0 + k + 1);
                *row++ = 0.0f;
#pragma omp simd
                for (int x = 0; x < w; ++x)
                    row[x] = above[x] + row[x];
            }
        }
    });
}

template <typename S, typename D>
IppStatus integral(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, D value)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (roi.width == INT32_MAX || roi.height == INT32_MAX)
        return ippStsSizeErr;
    const IppiSize out = grown(roi);
    if (!stepHolds(srcStep, roi, int(sizeof(S))) || !stepHolds(dstStep, out, int(sizeof(D))))
        return ippStsStepErr;
    // Images off the element grid go through aligned copies, and then the
    // rows the same pixels on the grid take.
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, 1, roi, Around{0, 0, 0, 0}, dst, dstStep, 1, out,
                               [=](const S* s, int ss, D* d, int ds) { return integral<S, D>(s, ss, d, ds, roi, value); });
    if constexpr (std::is_same<S, Ipp8u>::value)
        if (integral8uOwn<D>(src, srcStep, dst, dstStep, nullptr, 0, roi, value))
            return ippStsNoErr;
    // Floats at whole-element steps (it has no offset).
    if constexpr (std::is_same<S, Ipp32f>::value)
        if (srcStep % 4 == 0 && dstStep % 4 == 0 && reinterpret_cast<std::uintptr_t>(src) % 4 == 0
            && reinterpret_cast<std::uintptr_t>(dst) % 4 == 0) {
            integral32fRows(src, srcStep, dst, dstStep, roi);
            return ippStsNoErr;
        }
    Target<D, 1> sum(dst, dstStep, out);
    cv::integral(viewOf<S, 1>(src, srcStep, roi), sum.mat, cvTypeOf<D, 1>());
    sum.done();
    addOffset(dst, dstStep, out, value);
    return ippStsNoErr;
}

template <typename D>
IppStatus sqrIntegral(const Ipp8u* src, int srcStep, D* dst, int dstStep, Ipp64f* sqr, int sqrStep, IppiSize roi, D value,
                      Ipp64f valueSqr)
{
    if (IppStatus st = checkImage(roi, src, dst, sqr))
        return st;
    if (roi.width == INT32_MAX || roi.height == INT32_MAX)
        return ippStsSizeErr;
    const IppiSize out = grown(roi);
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstStep, out, int(sizeof(D))) || !stepHolds(sqrStep, out, 8))
        return ippStsStepErr;
    // Integrals off the element grid are made in aligned copies.
    if (!rowsOnGrid(dst, dstStep) || !rowsOnGrid(sqr, sqrStep))
        return onAlignedImage(dst, dstStep, out.width, out.height, [=](D* d, int ds) {
            return onAlignedImage(sqr, sqrStep, out.width, out.height, [=](Ipp64f* q, int qs) {
                return sqrIntegral<D>(src, srcStep, d, ds, q, qs, roi, value, valueSqr);
            });
        });
    if (!integral8uOwn<D>(src, srcStep, dst, dstStep, sqr, sqrStep, roi, value)) {
        Target<D, 1> sum(dst, dstStep, out);
        Target<Ipp64f, 1> squares(sqr, sqrStep, out);
        cv::integral(viewOf<Ipp8u, 1>(src, srcStep, roi), sum.mat, squares.mat, cvTypeOf<D, 1>(), CV_64F);
        sum.done();
        squares.done();
        addOffset(dst, dstStep, out, value);
    }
    addOffset(sqr, sqrStep, out, valueSqr);
    return ippStsNoErr;
}

// A window's sum from its four corners: bottom right, bottom left, top
// right, top left.
inline double windowSum(Ipp32s br, Ipp32s bl, Ipp32s tr, Ipp32s tl)
{
    const std::uint32_t s = std::uint32_t(br) - std::uint32_t(bl) - std::uint32_t(tr) + std::uint32_t(tl);
    return double(std::int32_t(s));
}
inline double windowSum(Ipp32f br, Ipp32f bl, Ipp32f tr, Ipp32f tl) { return double(br) - double(bl) - double(tr) + double(tl); }

template <typename T>
IppStatus rectStdDev(const T* src, int srcStep, const Ipp64f* sqr, int sqrStep, Ipp32f* dst, int dstStep, IppiSize roi,
                     IppiRect rect)
{
    if (IppStatus st = checkImage(roi, src, sqr, dst))
        return st;
    if (!stepHolds(dstStep, roi, 4))
        return ippStsStepErr;
    // The integrals' rows must hold the rectangle at the last position.
    if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1)
        return ippStsStepErr;
    const long long reach = static_cast<long long>(roi.width) + rect.x + rect.width;
    if (reach > INT32_MAX || static_cast<long long>(srcStep) < reach * long(sizeof(T)) || static_cast<long long>(sqrStep) < reach * 8)
        return ippStsStepErr;
    // Integrals and a destination off the element grid go through aligned
    // copies: of the integrals, the rows and columns the rectangle reaches.
    if (!rowsOnGrid(sqr, sqrStep) || !rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep)) {
        const IppiSize reached{int(reach), roi.height + rect.y + rect.height};
        return onAlignedSource(sqr, sqrStep, reached.width, reached.height, [=](const Ipp64f* q, int qs) {
            return onAlignedCopies(src, srcStep, 1, reached, Around{0, 0, 0, 0}, dst, dstStep, 1, roi,
                                   [=](const T* s, int ss, Ipp32f* d, int ds) { return rectStdDev(s, ss, q, qs, d, ds, roi, rect); });
        });
    }
    const double inverse = 1.0 / (double(rect.width) * double(rect.height));
    const int w = rect.width;
    // One loop for every instruction set, roots included (a root of a
    // clamped variance never sets errno, so it vectorises): the same
    // operations in the same order, so every set gives the same bits.
    onWidestIsa([=](auto) {
        for (int y = 0; y < roi.height; ++y) {
            const T* tl = rowAt(src, srcStep, y + rect.y) + rect.x;
            const T* bl = rowAt(src, srcStep, y + rect.y + rect.height) + rect.x;
            const T *tr = tl + w, *br = bl + w;
            const Ipp64f* qtl = rowAt(sqr, sqrStep, y + rect.y) + rect.x;
            const Ipp64f* qbl = rowAt(sqr, sqrStep, y + rect.y + rect.height) + rect.x;
            const Ipp64f *qtr = qtl + w, *qbr = qbl + w;
            Ipp32f* out = rowAt(dst, dstStep, y);
#pragma omp simd
            for (int x = 0; x < roi.width; ++x) {
                const double mean = windowSum(br[x], bl[x], tr[x], tl[x]) * inverse;
                const double q = (qbr[x] - qbl[x] - qtr[x] + qtl[x]) * inverse;
                const double variance = q - mean * mean;
                out[x] = float(std::sqrt(variance > 0.0 ? variance : 0.0));
            }
        }
    });
    return ippStsNoErr;
}

} // namespace

IppStatus ippiIntegral_8u32s_C1R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roi, Ipp32s val) { return integral<Ipp8u, Ipp32s>(pSrc, srcStep, pDst, dstStep, roi, val); }
IppStatus ippiIntegral_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, Ipp32f val) { return integral<Ipp8u, Ipp32f>(pSrc, srcStep, pDst, dstStep, roi, val); }
IppStatus ippiIntegral_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi) { return integral<Ipp32f, Ipp32f>(pSrc, srcStep, pDst, dstStep, roi, 0.0f); }
IppStatus ippiSqrIntegral_8u32s64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, Ipp64f* pSqr, int sqrStep, IppiSize roi, Ipp32s val, Ipp64f valSqr) { return sqrIntegral<Ipp32s>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roi, val, valSqr); }
IppStatus ippiSqrIntegral_8u32f64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp64f* pSqr, int sqrStep, IppiSize roi, Ipp32f val, Ipp64f valSqr) { return sqrIntegral<Ipp32f>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roi, val, valSqr); }
IppStatus ippiRectStdDev_32s32f_C1R(const Ipp32s* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiRect rect) { return rectStdDev(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roi, rect); }
IppStatus ippiRectStdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiRect rect) { return rectStdDev(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roi, rect); }
