#ifndef IPP_SRC_HSV_H
#define IPP_SRC_HSV_H

// RGB <-> HSV of 8-bit pixels on OpenCV's full-byte hue rule. Four-channel
// forms go through a three-channel strip so that alpha is neither read nor
// written; strips stay small enough for the cache. RGB to HSV has rows of
// its own where AVX2 or AVX-512 runs.
#include "cpu.h"
#include "image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// One row of RGB to HSV, 16 pixels at a time, in OpenCV's integer rule:
// v = max, diff = max - min, s = (diff * S[v] + 2^11) >> 12 and hue from the
// channel holding the maximum (red before green before blue), scaled by
// H[diff] the same way and wrapped into a byte, where S[i] = round(255 * 2^12 / i),
// H[i] = round(256 * 2^12 / (6 i)), S[0] = H[0] = 0. The factors are
// quotients of floats: rounded to the nearest integer each gives the
// table's value for every i from 1 to 255. Four-channel pixels keep their
// fourth byte.
template <int Channels>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi"))) void rgbToHsvRowAvx512(const Ipp8u* src, Ipp8u* dst, int width)
{
    // The pixels' bytes c, c + Channels, ... into the low bytes of dword
    // lanes; and the three low bytes of each lane back into packed pixels.
    const __m512i lane = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i toR = _mm512_mullo_epi32(lane, _mm512_set1_epi32(Channels));
    const __m512i toG = _mm512_add_epi32(toR, _mm512_set1_epi32(1)), toB = _mm512_add_epi32(toR, _mm512_set1_epi32(2));
    static const struct Packing
    {
        alignas(64) Ipp8u index[64];
        Packing()
        {
            for (int i = 0; i < 64; ++i)
                index[i] = Ipp8u(i < 48 ? 4 * (i / 3) + i % 3 : 0);
        }
    } packing;
    const __m512i pack = _mm512_load_si512(packing.index);
    // (The zero-masked forms throughout: GCC 12 warns that the plain ones
    // read an undefined vector.)
    const __mmask16 all = 0xFFFF;
    const __mmask64 dword0 = 0x1111111111111111ull;
    const __m512 sNum = _mm512_set1_ps(1044480.0f), hNum = _mm512_set1_ps(1048576.0f);
    const __m512i half = _mm512_set1_epi32(1 << 11), six = _mm512_set1_epi32(6), byte = _mm512_set1_epi32(0xFF);
    for (int x = 0; x < width; x += 16) {
        const int left = width - x < 16 ? width - x : 16;
        const __mmask64 bytes = left == 16 && Channels == 4 ? ~0ull : (1ull << (Channels * left)) - 1;
        const __m512i in = _mm512_maskz_loadu_epi8(bytes, src + Channels * x);
        const __m512i r = _mm512_maskz_permutexvar_epi8(dword0, toR, in);
        const __m512i g = _mm512_maskz_permutexvar_epi8(dword0, toG, in);
        const __m512i b = _mm512_maskz_permutexvar_epi8(dword0, toB, in);
        const __m512i v = _mm512_maskz_max_epi32(all, _mm512_maskz_max_epi32(all, b, g), r);
        const __m512i diff = _mm512_sub_epi32(v, _mm512_maskz_min_epi32(all, _mm512_maskz_min_epi32(all, b, g), r));
        const __mmask16 isR = _mm512_cmpeq_epi32_mask(v, r), isG = _mm512_cmpeq_epi32_mask(v, g);
        const __mmask16 nonzeroV = _mm512_test_epi32_mask(v, v), nonzeroDiff = _mm512_test_epi32_mask(diff, diff);
        const __m512i sFactor = _mm512_maskz_cvtps_epi32(all, _mm512_maskz_div_ps(nonzeroV, sNum, _mm512_maskz_cvtepi32_ps(all, v)));
        const __m512i hFactor =
            _mm512_maskz_cvtps_epi32(all, _mm512_maskz_div_ps(nonzeroDiff, hNum, _mm512_maskz_cvtepi32_ps(all, _mm512_mullo_epi32(diff, six))));
        const __m512i s = _mm512_maskz_srli_epi32(all, _mm512_add_epi32(_mm512_mullo_epi32(diff, sFactor), half), 12);
        // Blue holds the maximum: r - g + 4 diff; green: b - r + 2 diff; red: g - b.
        __m512i h = _mm512_add_epi32(_mm512_sub_epi32(r, g), _mm512_maskz_slli_epi32(all, diff, 2));
        h = _mm512_mask_mov_epi32(h, isG, _mm512_add_epi32(_mm512_sub_epi32(b, r), _mm512_maskz_slli_epi32(all, diff, 1)));
        h = _mm512_mask_mov_epi32(h, isR, _mm512_sub_epi32(g, b));
        h = _mm512_maskz_srai_epi32(all, _mm512_add_epi32(_mm512_mullo_epi32(h, hFactor), half), 12);
        // A negative hue (from -43) gains 256: its low byte.
        h = _mm512_and_si512(h, byte);
        const __m512i hsv = _mm512_ternarylogic_epi32(h, _mm512_maskz_slli_epi32(all, s, 8), _mm512_maskz_slli_epi32(all, v, 16), 0xFE);
        if (Channels == 3)
            _mm512_mask_storeu_epi8(dst + 3 * x, bytes, _mm512_maskz_permutexvar_epi8(~0ull, pack, hsv));
        else
            _mm512_mask_storeu_epi8(dst + 4 * x, bytes & 0x7777777777777777ull, hsv);
    }
}

// The same rule, 8 pixels at a time, for processors with AVX2 only. Rows
// end in a block of their own, through a copy of their last pixels; the
// four-channel rows write each block's fourth bytes back as they found them.
#define ORV_HSV_AVX2 __attribute__((target("avx2")))
ORV_HSV_AVX2 inline __m256i hsvOfAvx2(__m256i r, __m256i g, __m256i b)
{
    const __m256i one = _mm256_set1_epi32(1), half = _mm256_set1_epi32(1 << 11);
    const __m256i v = _mm256_max_epi32(_mm256_max_epi32(b, g), r);
    const __m256i diff = _mm256_sub_epi32(v, _mm256_min_epi32(_mm256_min_epi32(b, g), r));
    // A divisor of 0 is taken as 1: its factor then multiplies diff = 0 or,
    // for the hue, a difference of equal channels, so the products stay 0.
    const __m256i sFactor = _mm256_cvtps_epi32(_mm256_div_ps(_mm256_set1_ps(1044480.0f), _mm256_cvtepi32_ps(_mm256_max_epi32(v, one))));
    const __m256i hFactor = _mm256_cvtps_epi32(
        _mm256_div_ps(_mm256_set1_ps(1048576.0f), _mm256_cvtepi32_ps(_mm256_mullo_epi32(_mm256_max_epi32(diff, one), _mm256_set1_epi32(6)))));
    const __m256i s = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(diff, sFactor), half), 12);
    __m256i h = _mm256_add_epi32(_mm256_sub_epi32(r, g), _mm256_slli_epi32(diff, 2));
    h = _mm256_blendv_epi8(h, _mm256_add_epi32(_mm256_sub_epi32(b, r), _mm256_slli_epi32(diff, 1)), _mm256_cmpeq_epi32(v, g));
    h = _mm256_blendv_epi8(h, _mm256_sub_epi32(g, b), _mm256_cmpeq_epi32(v, r));
    h = _mm256_and_si256(_mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(h, hFactor), half), 12), _mm256_set1_epi32(0xFF));
    return _mm256_or_si256(_mm256_or_si256(h, _mm256_slli_epi32(s, 8)), _mm256_slli_epi32(v, 16));
}

// Eight whole pixels from src to dst.
template <int Channels>
ORV_HSV_AVX2 inline void hsvBlockAvx2(const Ipp8u* src, Ipp8u* dst)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    if constexpr (Channels == 3) {
        // Pixels 0-3 to the low half, 4-7 (bytes 12-23) to the high half.
        const __m256i in = _mm256_permutevar8x32_epi32(
            _mm256_set_m128i(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 16)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src))),
            _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
        const __m256i r = _mm256_shuffle_epi8(in, _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1, 3, -1, -1,
                                                                   -1, 6, -1, -1, -1, 9, -1, -1, -1));
        const __m256i g = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1, -1, 4, -1,
                                                                   -1, -1, 7, -1, -1, -1, 10, -1, -1, -1));
        const __m256i b = _mm256_shuffle_epi8(in, _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1, 5, -1,
                                                                   -1, -1, 8, -1, -1, -1, 11, -1, -1, -1));
        const __m256i packed = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(hsvOfAvx2(r, g, b), _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                                                     10, 12, 13, 14, -1, -1, -1, -1)),
            _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(packed, 1));
    } else {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i hsv = hsvOfAvx2(_mm256_and_si256(in, low), _mm256_and_si256(_mm256_srli_epi32(in, 8), low),
                                      _mm256_and_si256(_mm256_srli_epi32(in, 16), low));
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(hsv, _mm256_andnot_si256(_mm256_set1_epi32(0xFFFFFF), old)));
    }
}

template <int Channels>
ORV_HSV_AVX2 void rgbToHsvRowAvx2(const Ipp8u* src, Ipp8u* dst, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8)
        hsvBlockAvx2<Channels>(src + Channels * x, dst + Channels * x);
    if (x == width)
        return;
    const std::size_t bytes = std::size_t(Channels) * std::size_t(width - x);
    Ipp8u in[32] = {}, out[32] = {};
    std::memcpy(in, src + Channels * x, bytes);
    std::memcpy(out, dst + Channels * x, bytes);
    hsvBlockAvx2<Channels>(in, out);
    std::memcpy(dst + Channels * x, out, bytes);
}
#undef ORV_HSV_AVX2
#endif

// RGB to HSV through rows of our own; false where none runs here.
template <int Channels>
bool rgbToHsvOwn(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
#ifdef __x86_64__
    const Isa isa = widestIsa();
    if (isa == Isa::Avx512 && __builtin_cpu_supports("avx512vbmi")) {
        for (int y = 0; y < roi.height; ++y)
            rgbToHsvRowAvx512<Channels>(rowAt(src, srcStep, y), rowAt(dst, dstStep, y), roi.width);
        return true;
    }
    if (isa != Isa::Baseline) {
        for (int y = 0; y < roi.height; ++y)
            rgbToHsvRowAvx2<Channels>(rowAt(src, srcStep, y), rowAt(dst, dstStep, y), roi.width);
        return true;
    }
#endif
    (void)src, (void)srcStep, (void)dst, (void)dstStep, (void)roi;
    return false;
}

template <int Channels>
IppStatus hsvConvert(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, int code)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, Channels) || !stepHolds(dstStep, roi, Channels))
        return ippStsStepErr;
    if (code == cv::COLOR_RGB2HSV_FULL && rgbToHsvOwn<Channels>(src, srcStep, dst, dstStep, roi))
        return ippStsNoErr;
    const cv::Mat s(roi.height, roi.width, CV_8UC(Channels), const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC(Channels), dst, static_cast<std::size_t>(dstStep));
    if (Channels == 3) {
        // cvtColor works through its own rows, so src may equal dst.
        cv::cvtColor(s, d, code);
        return ippStsNoErr;
    }
    const int stripRows = roi.width > 0 ? std::max(1, 16384 / roi.width) : 1;
    cv::Mat colour, converted;
    const int pairs[] = {0, 0, 1, 1, 2, 2};
    for (int y = 0; y < roi.height; y += stripRows) {
        const int rows = std::min(stripRows, roi.height - y);
        const cv::Mat sStrip = s.rowRange(y, y + rows);
        cv::Mat dStrip = d.rowRange(y, y + rows);
        colour.create(rows, roi.width, CV_8UC3);
        cv::mixChannels(&sStrip, 1, &colour, 1, pairs, 3);
        cv::cvtColor(colour, converted, code);
        cv::mixChannels(&converted, 1, &dStrip, 1, pairs, 3);
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif
