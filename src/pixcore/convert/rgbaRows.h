#pragma once
// The display copies into four channels with alpha 255: grey into grey,
// grey, grey, 255 and RGB into RGB, 255. The vectoriser leaves these byte
// loops scalar at -O2, so the wide forms are spelt out, one per instruction
// set: SSE2 unpacking and an SSSE3 shuffle with software prefetch, AVX2
// without prefetch (on the machines measured the hints cost more issue
// slots than the hardware prefetcher leaves to win on these plain streams),
// and AVX-512 with 64-byte stores, streamed for frames that would only pass
// through the cache. The best form the processor has is picked once; the
// tests run each. Internal to pixcore.

#include "fetchAhead.h"
#include "rowIsa.h"

#include <ipp/ippi.h>

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

namespace pixrows {

enum class RgbaForm { Plain, Sse, Avx2, Avx512 };

inline RgbaForm bestRgbaForm()
{
    static const RgbaForm form = [] {
        const RowIsa widest = widestRows();
        if (widest == RowIsa::Avx512)
            return RgbaForm::Avx512;
        if (widest == RowIsa::Avx2)
            return RgbaForm::Avx2;
        return __builtin_cpu_supports("ssse3") ? RgbaForm::Sse : RgbaForm::Plain;
    }();
    return form;
}

inline void greyToRgbaTail(const Ipp8u* s, Ipp8u* d, int from, int width)
{
    for (int x = from; x < width; ++x) {
        const Ipp8u g = s[x];
        d[4 * x] = g;
        d[4 * x + 1] = g;
        d[4 * x + 2] = g;
        d[4 * x + 3] = 255;
    }
}

inline void rgbToRgbaTail(const Ipp8u* s, Ipp8u* d, int from, int width)
{
    for (int x = from; x < width; ++x) {
        d[4 * x] = s[3 * x];
        d[4 * x + 1] = s[3 * x + 1];
        d[4 * x + 2] = s[3 * x + 2];
        d[4 * x + 3] = 255;
    }
}

inline void greyToRgbaRowsPlain(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep)
        greyToRgbaTail(s, d, 0, roi.width);
}

inline void rgbToRgbaRowsPlain(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep)
        rgbToRgbaTail(s, d, 0, roi.width);
}

inline void greyToRgbaRowsSse(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    const __m128i alpha = _mm_set1_epi8(char(0xFF));
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep) {
        int x = 0;
        for (; x + 16 <= roi.width; x += 16) {
            fetchAhead(s + x);
            fetchAheadForWrite(d + 4 * x);
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i ggLo = _mm_unpacklo_epi8(g, g), ggHi = _mm_unpackhi_epi8(g, g);
            const __m128i gaLo = _mm_unpacklo_epi8(g, alpha), gaHi = _mm_unpackhi_epi8(g, alpha);
            __m128i* o = reinterpret_cast<__m128i*>(d + 4 * x);
            _mm_storeu_si128(o, _mm_unpacklo_epi16(ggLo, gaLo));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(ggLo, gaLo));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(ggHi, gaHi));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(ggHi, gaHi));
        }
        greyToRgbaTail(s, d, x, roi.width);
    }
}

__attribute__((target("ssse3"))) inline void rgbToRgbaRowsSse(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep) {
        int x = 0;
        // Each load takes 16 bytes for 4 pixels' 12: stop while 4 spare bytes remain in the row.
        for (; x + 6 <= roi.width; x += 4) {
            fetchAhead(s + 3 * x);
            fetchAheadForWrite(d + 4 * x);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
        }
        rgbToRgbaTail(s, d, x, roi.width);
    }
}

__attribute__((target("avx2"))) inline void greyToRgbaRowsAvx2(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    // Both lanes hold the same 16 grey bytes; each mask spreads four of them
    // per lane into grey, grey, grey, zero, and the alpha is or-ed in.
    const __m256i spreadLo = _mm256_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1,
                                              4, 4, 4, -1, 5, 5, 5, -1, 6, 6, 6, -1, 7, 7, 7, -1);
    const __m256i spreadHi = _mm256_setr_epi8(8, 8, 8, -1, 9, 9, 9, -1, 10, 10, 10, -1, 11, 11, 11, -1,
                                              12, 12, 12, -1, 13, 13, 13, -1, 14, 14, 14, -1, 15, 15, 15, -1);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep) {
        int x = 0;
        for (; x + 16 <= roi.width; x += 16) {
            const __m256i g = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)));
            __m256i* o = reinterpret_cast<__m256i*>(d + 4 * x);
            _mm256_storeu_si256(o, _mm256_or_si256(_mm256_shuffle_epi8(g, spreadLo), alpha));
            _mm256_storeu_si256(o + 1, _mm256_or_si256(_mm256_shuffle_epi8(g, spreadHi), alpha));
        }
        greyToRgbaTail(s, d, x, roi.width);
    }
}

__attribute__((target("avx2"))) inline void rgbToRgbaRowsAvx2(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep) {
        int x = 0;
        // Each lane loads 16 bytes for 4 pixels' 12, the upper one 12 bytes on:
        // 8 pixels take bytes 0..27, so stop while 2 spare pixels remain in the row.
        for (; x + 10 <= roi.width; x += 8) {
            const Ipp8u* p = s + 3 * x;
            const __m256i v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), _mm256_or_si256(_mm256_shuffle_epi8(v, spread), alpha));
        }
        rgbToRgbaTail(s, d, x, roi.width);
    }
}

// ---- AVX-512: 16 pixels into one 64-byte vector ----
// Each 128-bit lane of the vector receives the source bytes of its four
// pixels, one in-lane shuffle spreads them, and the alpha is or-ed in. A
// step's mask covers the source bytes of the pixels it takes, so the steps
// at either end of a row read and write only that row's bytes. The
// broadcast and permute take their masked forms with every lane set: the
// unmasked ones trip GCC 12's uninitialised-value warning.

#define PIXROWS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline

struct GreyQuads
{
    static constexpr int kIn = 1;
    // A lane holds all 16 grey bytes; lane j spreads pixels 4j..4j+3.
    PIXROWS_AVX512 static __m512i spread()
    {
        return _mm512_set_epi32(0x800f0f0f, 0x800e0e0e, 0x800d0d0d, 0x800c0c0c, 0x800b0b0b, 0x800a0a0a, 0x80090909,
                                0x80080808, 0x80070707, 0x80060606, 0x80050505, 0x80040404, 0x80030303, 0x80020202,
                                0x80010101, 0x80000000);
    }
    PIXROWS_AVX512 static __m512i lanes(const Ipp8u* s, __mmask64 m)
    {
        return _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), _mm_maskz_loadu_epi8(__mmask16(m), s));
    }
};

struct RgbQuads
{
    static constexpr int kIn = 3;
    // Lane j holds source bytes 12j..12j+11 (its pixels' colours).
    PIXROWS_AVX512 static __m512i spread()
    {
        return _mm512_set4_epi32(int(0x800b0a09), int(0x80080706), int(0x80050403), int(0x80020100));
    }
    PIXROWS_AVX512 static __m512i lanes(const Ipp8u* s, __mmask64 m)
    {
        const __m512i words = _mm512_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11);
        return _mm512_maskz_permutexvar_epi32(__mmask16(0xFFFF), words, _mm512_maskz_loadu_epi8(m, s));
    }
};

// n source bytes as a load mask (n <= 64).
PIXROWS_AVX512 __mmask64 firstBytes(int n) { return n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1; }

template <typename Q>
PIXROWS_AVX512 __m512i rgbaOf(const Ipp8u* s, __mmask64 m, const __m512i& spread)
{
    return _mm512_or_si512(_mm512_shuffle_epi8(Q::lanes(s, m), spread), _mm512_set1_epi32(int(0xFF000000u)));
}

// One row of width pixels, or a run of rows without padding. Streamed
// stores start at the first pixel on a 64-byte line (the pixels before it
// stored plainly); the caller fences after its last row.
template <typename Q>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline void toRgbaRowAvx512(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                                bool stream)
{
    const __m512i spread = Q::spread();
    const __mmask64 whole = firstBytes(16 * Q::kIn);
    std::ptrdiff_t x = 0;
    if (stream) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(d);
        const std::ptrdiff_t head = std::ptrdiff_t((64 - (at & 63)) & 63) / 4;
        stream = at % 4 == 0 && width >= head + 16;
        if (stream && head > 0) {
            _mm512_mask_storeu_epi8(d, firstBytes(int(4 * head)), rgbaOf<Q>(s, firstBytes(int(Q::kIn * head)), spread));
            x = head;
        }
    }
    if (stream)
        for (; x + 16 <= width; x += 16)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 4 * x), rgbaOf<Q>(s + Q::kIn * x, whole, spread));
    else
        for (; x + 16 <= width; x += 16)
            _mm512_storeu_si512(d + 4 * x, rgbaOf<Q>(s + Q::kIn * x, whole, spread));
    if (x < width) {
        const int rest = int(width - x);
        _mm512_mask_storeu_epi8(d + 4 * x, firstBytes(4 * rest), rgbaOf<Q>(s + Q::kIn * x, firstBytes(Q::kIn * rest), spread));
    }
}

#undef PIXROWS_AVX512

template <typename Q>
inline void toRgbaRowsAvx512(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi, bool stream)
{
    if (sStep == roi.width * Q::kIn && dStep == 4 * roi.width)
        toRgbaRowAvx512<Q>(s, d, std::ptrdiff_t(roi.width) * roi.height, stream);
    else
        for (int y = 0; y < roi.height; ++y, s += sStep, d += dStep)
            toRgbaRowAvx512<Q>(s, d, roi.width, stream);
    if (stream)
        fenceStreams();
}

// The rows in the given form (one the processor has); stream applies to
// the AVX-512 form only, the narrower ones given as avx2, sse and plain.
using RgbaRows = void (*)(const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi);

template <typename Q>
inline void toRgbaRows(RgbaForm form, const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi, bool stream, RgbaRows avx2,
                       RgbaRows sse, RgbaRows plain)
{
    if (form == RgbaForm::Avx512)
        toRgbaRowsAvx512<Q>(s, sStep, d, dStep, roi, stream);
    else
        (form == RgbaForm::Avx2 ? avx2 : form == RgbaForm::Sse ? sse : plain)(s, sStep, d, dStep, roi);
}

inline void greyToRgbaRows(RgbaForm form, const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi, bool stream)
{
    toRgbaRows<GreyQuads>(form, s, sStep, d, dStep, roi, stream, greyToRgbaRowsAvx2, greyToRgbaRowsSse, greyToRgbaRowsPlain);
}

inline void rgbToRgbaRows(RgbaForm form, const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi, bool stream)
{
    toRgbaRows<RgbQuads>(form, s, sStep, d, dStep, roi, stream, rgbToRgbaRowsAvx2, rgbToRgbaRowsSse, rgbToRgbaRowsPlain);
}

} // namespace pixrows
