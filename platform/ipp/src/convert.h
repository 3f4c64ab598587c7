#ifndef IPP_SRC_CONVERT_H
#define IPP_SRC_CONVERT_H

// Data-type conversion family. Exact widenings and the saturating 16u to 8u
// go through cv::Mat::convertTo (no scale, no shift: exact there too), but
// for frames past the cache the widenings, the 16u to 8u and the nearest
// rounding from float take streamed stores in rows of our own; float
// to integer is hand-written because OpenCV maps NaN, infinities and huge
// values to the type's minimum or to 0 (rows of AVX2 and AVX-512 as
// ORV_IPP_TARGET allows). The nearest-rounding row loop must
// vectorise (marked; checked by the ipp_vectorised test): clamp, NaN select
// and the 1.5 * 2^23 rounding are all branch-free selects.
#include "cpu.h"
#include "fetchahead.h"
#include "image.h"
#include "offgrid.h"
#include "wide.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>
#include <limits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

template <typename S> struct CvDepth;
template <> struct CvDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct CvDepth<Ipp8s> { static constexpr int value = CV_8S; };
template <> struct CvDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct CvDepth<Ipp16s> { static constexpr int value = CV_16S; };
template <> struct CvDepth<Ipp32f> { static constexpr int value = CV_32F; };
template <> struct CvDepth<Ipp32s> { static constexpr int value = CV_32S; };

template <typename S, typename D, int Channels = 1>
IppStatus convertExact(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, Channels * int(sizeof(S))) || !stepHolds(dstStep, roi, Channels * int(sizeof(D))))
        return ippStsStepErr;
    // OpenCV refuses (throws for) a step that is no multiple of the element:
    // such views are converted a row at a time.
    const int srcType = CV_MAKETYPE(CvDepth<S>::value, Channels), dstType = CV_MAKETYPE(CvDepth<D>::value, Channels);
    if (srcStep % int(sizeof(S)) != 0 || dstStep % int(sizeof(D)) != 0) {
        for (int y = 0; y < roi.height; ++y) {
            cv::Mat d(1, roi.width, dstType, rowAt(dst, dstStep, y));
            cv::Mat(1, roi.width, srcType, const_cast<S*>(rowAt(src, srcStep, y))).convertTo(d, CvDepth<D>::value);
        }
        return ippStsNoErr;
    }
    const cv::Mat s(roi.height, roi.width, srcType, const_cast<S*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, dstType, dst, static_cast<std::size_t>(dstStep));
    s.convertTo(d, CvDepth<D>::value);
    return ippStsNoErr;
}

// One value: 0 for NaN, the type's ends for everything beyond them, else
// rounded by mode. The targets are at most 16 bits wide, so after the clamp
// |v| < 2^22 and adding 1.5 * 2^23 rounds to an integer, ties to even.
template <typename D>
inline D floatToInt(float v, IppRoundMode mode)
{
    constexpr float lo = static_cast<float>(std::numeric_limits<D>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<D>::max());
    float c = v == v ? v : 0.0f;
    c = c < lo ? lo : (c > hi ? hi : c);
    float r;
    if (mode == ippRndNear) {
        const float magic = 12582912.0f;
        r = (c + magic) - magic;
    } else if (mode == ippRndFinancial) {
        const float t = static_cast<float>(static_cast<int>(c));
        const float f = c - t;
        r = f >= 0.5f ? t + 1.0f : (f <= -0.5f ? t - 1.0f : t);
    } else {
        r = static_cast<float>(static_cast<int>(c));
    }
    return static_cast<D>(static_cast<int>(r));
}

// The same rule for ippRndNear without a branch, so that the row loop
// vectorises. After the clamp |c| < 2^22: c + 1.5 * 2^23 rounds to an
// integer, ties to even, and that integer sits in the low mantissa bits,
// so the bits minus those of 1.5 * 2^23 are the result, without a second
// subtraction and a conversion.
template <typename D>
inline D floatToNearest(float v)
{
    constexpr float lo = static_cast<float>(std::numeric_limits<D>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<D>::max());
    // The selects are in the form of the vector max and min (a NaN gives
    // the second operand), so NaN becomes lo: 0 for the unsigned targets,
    // and the signed ones take NaN to 0 first.
    float c = v;
    if constexpr (std::numeric_limits<D>::is_signed)
        c = c == c ? c : 0.0f;
    c = c > lo ? c : lo;
    c = c < hi ? c : hi;
    const float magic = 12582912.0f;
    const float shifted = c + magic;
    int bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<D>(bits - 0x4B400000);
}

#ifdef __x86_64__
// The same rule sixteen values at a time on processors with AVX2: the
// vector max gives its second operand for a NaN, so NaN becomes lo (the
// signed targets take it to 0 first), and the conversion rounds to nearest
// with ties to even like the addition of 1.5 * 2^23. The clamped values fit
// the target, so the saturating packs only narrow. Returns the values done.
template <typename D>
__attribute__((target("avx2"), always_inline)) inline __m256i nearest8Avx2(const Ipp32f* p, __m256 lo, __m256 hi)
{
    __m256 v = _mm256_loadu_ps(p);
    if (std::numeric_limits<D>::is_signed)
        v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(v, lo), hi));
}

// Stream: d + x lies on a line of the store's width for x a multiple of 16.
template <typename D, bool Stream = false>
__attribute__((target("avx2"))) int nearestRowAvx2(const Ipp32f* s, D* d, int pixels)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    const __m256 lo = _mm256_set1_ps(static_cast<float>(std::numeric_limits<D>::min()));
    const __m256 hi = _mm256_set1_ps(static_cast<float>(std::numeric_limits<D>::max()));
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        fetchAheadUnlessStreamed<Stream>(s + x);
        const __m256i a = nearest8Avx2<D>(s + x, lo, hi);
        const __m256i b = nearest8Avx2<D>(s + x + 8, lo, hi);
        // The packs work per 128-bit half; the permute puts the halves back in order.
        const __m256i w = _mm256_permute4x64_epi64(isSigned ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b), 0xD8);
        if (sizeof(D) == 2) {
            if (Stream)
                _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), w);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), w);
        } else {
            const __m128i l = _mm256_castsi256_si128(w), h = _mm256_extracti128_si256(w, 1);
            const __m128i bytes = isSigned ? _mm_packs_epi16(l, h) : _mm_packus_epi16(l, h);
            if (Stream)
                _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), bytes);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), bytes);
        }
    }
    return x;
}

// The same rule 64 bytes a step with AVX-512 (64 values into bytes, 32 into
// 16-bit values). Only the upper end is clamped as a float: below it the
// conversion is exact up to 2^31, a NaN and everything beyond it convert to
// the lowest int, and the saturating packs take those to the lower end (the
// signed targets zero a NaN's lane first). The packs interleave the 128-bit
// lanes; one permute puts the values back in order. The zero-masked forms
// with every lane set are the plain instructions (GCC 12 warns about the
// undefined source of the unmasked ones).
template <typename D>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"), always_inline)) inline __m512i nearest16Avx512(const Ipp32f* p, __m512 hi)
{
    const __mmask16 all = 0xFFFF;
    const __m512 v = _mm512_maskz_min_ps(all, hi, _mm512_loadu_ps(p));
    return _mm512_maskz_cvtps_epi32(std::numeric_limits<D>::is_signed ? _mm512_cmp_ps_mask(v, v, _CMP_ORD_Q) : all, v);
}

// Stream: d + x lies on a 64-byte line for x a multiple of the step.
template <typename D, bool Stream = false>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"))) int nearestRowAvx512(const Ipp32f* s, D* d, int pixels)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    constexpr int step = 64 / int(sizeof(D));
    const __m512 hi = _mm512_set1_ps(static_cast<float>(std::numeric_limits<D>::max()));
    const __m512i byteOrder = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m512i shortOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    int x = 0;
    for (; x + step <= pixels; x += step) {
        const Ipp32f* p = s + x;
        __m512i w;
        if (sizeof(D) == 1) {
            fetchAheadUnlessStreamed<Stream>(p);
            fetchAheadUnlessStreamed<Stream>(p + 16);
            fetchAheadUnlessStreamed<Stream>(p + 32);
            fetchAheadUnlessStreamed<Stream>(p + 48);
            // Into bytes the first pack is signed for every target: the
            // second one reads its input as signed.
            const __m512i ab = _mm512_packs_epi32(nearest16Avx512<D>(p, hi), nearest16Avx512<D>(p + 16, hi));
            const __m512i ce = _mm512_packs_epi32(nearest16Avx512<D>(p + 32, hi), nearest16Avx512<D>(p + 48, hi));
            w = _mm512_maskz_permutexvar_epi32(0xFFFF, byteOrder, isSigned ? _mm512_packs_epi16(ab, ce) : _mm512_packus_epi16(ab, ce));
        } else {
            fetchAheadUnlessStreamed<Stream>(p);
            fetchAheadUnlessStreamed<Stream>(p + 16);
            const __m512i a = nearest16Avx512<D>(p, hi), b = nearest16Avx512<D>(p + 16, hi);
            w = _mm512_maskz_permutexvar_epi64(0xFF, shortOrder, isSigned ? _mm512_packs_epi32(a, b) : _mm512_packus_epi32(a, b));
        }
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), w);
        else
            _mm512_storeu_si512(reinterpret_cast<__m512i*>(d + x), w);
    }
    return x;
}

// Bytes or 16-bit values widened to floats (exact), 16 a step, with
// streamed stores: d + x lies on a 32-byte line for x a multiple of 16.
template <typename S>
__attribute__((target("avx2"))) int toFloatRowStreamedAvx2(const S* s, Ipp32f* d, int pixels)
{
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        fetchAhead(s + x);
        __m256i a, b;
        if (sizeof(S) == 1) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            a = _mm256_cvtepu8_epi32(v);
            b = _mm256_cvtepu8_epi32(_mm_srli_si128(v, 8));
        } else {
            a = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)));
            b = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 8)));
        }
        _mm256_stream_ps(d + x, _mm256_cvtepi32_ps(a));
        _mm256_stream_ps(d + x + 8, _mm256_cvtepi32_ps(b));
    }
    return x;
}

// Bytes widened to 16-bit values or 16-bit values saturated to bytes, 32
// a step, with streamed stores: d + x lies on a 32-byte line for x a
// multiple of 32. The pack treats its input as signed, so the 16-bit
// values are held to 255 first.
template <typename S, typename D>
__attribute__((target("avx2"))) int exactRowStreamedAvx2(const S* s, D* d, int pixels)
{
    static_assert(sizeof(S) + sizeof(D) == 3, "bytes to 16 bits or back");
    int x = 0;
    for (; x + 32 <= pixels; x += 32) {
        fetchAhead(s + x);
        if (sizeof(S) == 1) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
        } else {
            const __m256i top = _mm256_set1_epi16(255);
            const __m256i a = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), top);
            const __m256i b = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 16)), top);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        }
    }
    return x;
}

#endif

// A row with streamed wide stores: plain(x0, x1) does values [x0, x1) the
// plain way, wide(s, d, n) the values it can from its line on and answers
// how many. D's wide stores are lineBytes wide.
template <typename S, typename D, typename Plain, typename Wide>
inline void streamedRow(const S* s, D* d, int pixels, int lineBytes, Plain plain, Wide wide)
{
    int head = elementsBeforeLine(d, int(sizeof(D)), lineBytes);
    if (head < 0 || head > pixels)
        head = pixels;
    plain(0, head);
    const int x0 = head + wide(s + head, d + head, pixels - head);
    plain(x0, pixels);
}

#ifdef __x86_64__
// One row with streamed stores of lineBytes: value(v) converts one value,
// wide(s, d, n) as many as it can.
template <typename S, typename D, typename Value, typename Wide>
inline void convertRowStreamed(const S* s, D* d, int pixels, int lineBytes, Value value, Wide wide)
{
    streamedRow(s, d, pixels, lineBytes,
                [s, d, value](int x0, int x1) {
                    for (int x = x0; x < x1; ++x)
                        storeElement(d + x, value(loadElement(s + x)));
                },
                wide);
}

// Bytes to 16 bits or back (saturating), one row, streamed.
template <typename S, typename D>
inline void bytesAndShortsRowStreamed(const S* s, D* d, int pixels)
{
    convertRowStreamed(s, d, pixels, 32, [](S v) { return static_cast<D>(v > S(255) ? S(255) : v); },
                       [](const S* ws, D* wd, int n) { return exactRowStreamedAvx2(ws, wd, n); });
}

// A frame past the cache converted by row(s, d, pixels), which streams.
template <typename S, typename D, typename Row>
IppStatus convertStreamed(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, Row row)
{
    const IppStatus st = forRuns(src, srcStep, int(sizeof(S)), dst, dstStep, int(sizeof(D)), roi, row);
    _mm_sfence();
    return st;
}

template <typename S, typename D>
bool streamsConversion(IppiSize roi)
{
    return widestIsa() != Isa::Baseline && roi.width > 0 && roi.height > 0
           && streamsPastCache(std::size_t(roi.width) * std::size_t(roi.height) * (sizeof(S) + sizeof(D)));
}
#endif

// The exact widenings to float: OpenCV's, but a frame past the cache takes
// rows of ours with streamed stores.
template <typename S>
IppStatus convertToFloat(const S* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
#ifdef __x86_64__
    if (streamsConversion<S, Ipp32f>(roi))
        return convertStreamed(src, srcStep, dst, dstStep, roi, [](const S* s, Ipp32f* d, int pixels) {
            convertRowStreamed(s, d, pixels, 32, [](S v) { return static_cast<Ipp32f>(v); },
                               [](const S* ws, Ipp32f* wd, int n) { return toFloatRowStreamedAvx2(ws, wd, n); });
        });
#endif
    return convertExact(src, srcStep, dst, dstStep, roi);
}

// Bytes to 16 bits and back (saturating): likewise.
template <typename S, typename D>
IppStatus convertBytesAndShorts(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi)
{
#ifdef __x86_64__
    if (streamsConversion<S, D>(roi))
        return convertStreamed(src, srcStep, dst, dstStep, roi, bytesAndShortsRowStreamed<S, D>);
#endif
    return convertExact(src, srcStep, dst, dstStep, roi);
}

template <typename D>
IppStatus convertFromFloat(const Ipp32f* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppRoundMode mode)
{
    if (mode != ippRndZero && mode != ippRndNear && mode != ippRndFinancial)
        return ippStsBadArgErr;
#ifdef __x86_64__
    // Nearest rounding of a frame past the cache streams its wide stores.
    const Isa isa = widestIsa();
    if (mode == ippRndNear && isa != Isa::Baseline && streamsConversion<Ipp32f, D>(roi)) {
        if (isa == Isa::Avx512)
            return convertStreamed(src, srcStep, dst, dstStep, roi, [](const Ipp32f* s, D* d, int pixels) {
                convertRowStreamed(s, d, pixels, 64, [](Ipp32f v) { return floatToNearest<D>(v); },
                                   [](const Ipp32f* ws, D* wd, int n) { return nearestRowAvx512<D, true>(ws, wd, n); });
            });
        return convertStreamed(src, srcStep, dst, dstStep, roi, [](const Ipp32f* s, D* d, int pixels) {
            convertRowStreamed(s, d, pixels, sizeof(D) == 1 ? 16 : 32, [](Ipp32f v) { return floatToNearest<D>(v); },
                               [](const Ipp32f* ws, D* wd, int n) { return nearestRowAvx2<D, true>(ws, wd, n); });
        });
    }
#endif
    return forRuns(src, srcStep, 4, dst, dstStep, int(sizeof(D)), roi, [mode](const Ipp32f* s, D* d, int pixels) {
        if (!onGrid<Ipp32f>(s) || !onGrid<D>(d)) {
            for (int x = 0; x < pixels; ++x) {
                const Ipp32f v = loadElement(s + x);
                storeElement(d + x, mode == ippRndNear ? floatToNearest<D>(v) : floatToInt<D>(v, mode));
            }
            return;
        }
        if (mode == ippRndNear) {
            int x0 = 0;
#ifdef __x86_64__
            const Isa isa = widestIsa();
            if (isa == Isa::Avx512)
                x0 = nearestRowAvx512<D>(s, d, pixels);
            else if (isa == Isa::Avx2)
                x0 = nearestRowAvx2<D>(s, d, pixels);
#endif
#pragma omp simd
            for (int x = x0; x < pixels; ++x) // must vectorise
                d[x] = floatToNearest<D>(s[x]);
        } else {
            for (int x = 0; x < pixels; ++x)
                d[x] = floatToInt<D>(s[x], mode);
        }
    });
}

} // namespace ippkit

#endif
