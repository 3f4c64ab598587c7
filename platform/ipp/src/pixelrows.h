#ifndef IPP_SRC_PIXELROWS_H
#define IPP_SRC_PIXELROWS_H

// One-channel pixel-wise rows in AVX-512 for the thresholds and clamps, the
// bit shifts, the bitwise operations (of two images and with a constant)
// and the comparisons with a constant: 64 bytes of output a step, the constants broadcast once
// per run, loads and stores under masks at a run's end, so that no byte
// outside the run is read or written. A call whose source and output
// together pass half the last-level cache writes the whole 64-byte lines of
// its output with streamed stores: that output leaves the cache before
// anyone reads it again, and a streamed line is not read from memory before
// it is written (plain stores read every destination line first, a third
// stream of memory traffic). The caller fences once after its last row.
//
// These rows are intrinsics, vector by construction; the plain loops the
// families keep for other processors (or a cap by ORV_IPP_TARGET) are the
// ones marked "must vectorise" there. Results are those of the plain
// loops bit for bit: float minima and maxima take the source as the second
// operand, so a NaN source comes out as itself, and every float comparison
// is ordered and quiet (false for NaN).
#include "cpu.h"
#include "image.h"

#include <cstddef>
#include <cstdint>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

enum class BitOp
{
    And,
    Or,
    Xor
};

namespace pixelrows {

#ifdef __x86_64__

inline bool canRun() { return widestIsa() == Isa::Avx512; }

inline void fenceStreams() { _mm_sfence(); }

#define IPP_PIXELROWS_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"), always_inline)) inline
#define IPP_PIXELROWS_ROW __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"))) inline

// Bits 0..n-1 of a 64-bit mask, n clamped to 0..64.
IPP_PIXELROWS_TARGET __mmask64 firstBytes(std::ptrdiff_t n)
{
    return n <= 0 ? __mmask64(0) : (n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1);
}

// The lanes of one element type: a broadcast, minimum and maximum, a
// relation's mask and a blend (b where the mask is set, else a).
enum class Rel { Lt, Gt, Le, Ge, Eq };

template <typename T>
struct Lanes;

template <>
struct Lanes<Ipp8u>
{
    using Mask = __mmask64;
    static IPP_PIXELROWS_TARGET __m512i set(Ipp8u v) { return _mm512_set1_epi8(char(v)); }
    static IPP_PIXELROWS_TARGET __m512i min(__m512i a, __m512i b) { return _mm512_min_epu8(a, b); }
    static IPP_PIXELROWS_TARGET __m512i max(__m512i a, __m512i b) { return _mm512_max_epu8(a, b); }
    template <int P>
    static IPP_PIXELROWS_TARGET Mask cmp(__m512i a, __m512i b) { return _mm512_cmp_epu8_mask(a, b, P); }
    static IPP_PIXELROWS_TARGET __m512i blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi8(m, a, b); }
};

template <>
struct Lanes<Ipp16u>
{
    using Mask = __mmask32;
    static IPP_PIXELROWS_TARGET __m512i set(Ipp16u v) { return _mm512_set1_epi16(short(v)); }
    static IPP_PIXELROWS_TARGET __m512i min(__m512i a, __m512i b) { return _mm512_min_epu16(a, b); }
    static IPP_PIXELROWS_TARGET __m512i max(__m512i a, __m512i b) { return _mm512_max_epu16(a, b); }
    template <int P>
    static IPP_PIXELROWS_TARGET Mask cmp(__m512i a, __m512i b) { return _mm512_cmp_epu16_mask(a, b, P); }
    static IPP_PIXELROWS_TARGET __m512i blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi16(m, a, b); }
};

template <>
struct Lanes<Ipp16s>
{
    using Mask = __mmask32;
    static IPP_PIXELROWS_TARGET __m512i set(Ipp16s v) { return _mm512_set1_epi16(v); }
    static IPP_PIXELROWS_TARGET __m512i min(__m512i a, __m512i b) { return _mm512_min_epi16(a, b); }
    static IPP_PIXELROWS_TARGET __m512i max(__m512i a, __m512i b) { return _mm512_max_epi16(a, b); }
    template <int P>
    static IPP_PIXELROWS_TARGET Mask cmp(__m512i a, __m512i b) { return _mm512_cmp_epi16_mask(a, b, P); }
    static IPP_PIXELROWS_TARGET __m512i blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi16(m, a, b); }
};

template <>
struct Lanes<Ipp32f>
{
    using Mask = __mmask16;
    static IPP_PIXELROWS_TARGET __m512i set(Ipp32f v) { return _mm512_castps_si512(_mm512_set1_ps(v)); }
    // min(t, v) is t < v ? t : v and max(t, v) is t > v ? t : v: with the
    // source second, a NaN source and every pair of zeros give the source.
    // (The zero-masked forms: GCC 12 warns of the plain ones' undefined
    // merge source.)
    static IPP_PIXELROWS_TARGET __m512i min(__m512i t, __m512i v)
    {
        return _mm512_castps_si512(_mm512_maskz_min_ps(__mmask16(0xffff), _mm512_castsi512_ps(t), _mm512_castsi512_ps(v)));
    }
    static IPP_PIXELROWS_TARGET __m512i max(__m512i t, __m512i v)
    {
        return _mm512_castps_si512(_mm512_maskz_max_ps(__mmask16(0xffff), _mm512_castsi512_ps(t), _mm512_castsi512_ps(v)));
    }
    template <int P>
    static IPP_PIXELROWS_TARGET Mask cmp(__m512i a, __m512i b)
    {
        return _mm512_cmp_ps_mask(_mm512_castsi512_ps(a), _mm512_castsi512_ps(b), P);
    }
    static IPP_PIXELROWS_TARGET __m512i blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi32(m, a, b); }
};

// The predicate of a relation: ordered and quiet for floats.
template <typename T, Rel R>
constexpr int predicate()
{
    if constexpr (std::is_floating_point<T>::value)
        return R == Rel::Lt ? _CMP_LT_OQ : R == Rel::Gt ? _CMP_GT_OQ : R == Rel::Le ? _CMP_LE_OQ : R == Rel::Ge ? _CMP_GE_OQ : _CMP_EQ_OQ;
    else
        return R == Rel::Lt ? _MM_CMPINT_LT : R == Rel::Gt ? _MM_CMPINT_NLE : R == Rel::Le ? _MM_CMPINT_LE : R == Rel::Ge ? _MM_CMPINT_NLT : _MM_CMPINT_EQ;
}

// n bytes of d from as many of each source through op, a map of one
// 64-byte vector of whole elements of ElementBytes from each source (n is a
// whole number of them). Streamed where stream and d's line offset lies on
// the element grid.
template <int ElementBytes, typename Op, typename... Sources>
IPP_PIXELROWS_TARGET void mapRows(unsigned char* d, std::ptrdiff_t n, bool stream, const Op& op, const Sources*... s)
{
    std::ptrdiff_t x = 0;
    if (stream) {
        const std::ptrdiff_t head = std::ptrdiff_t((64 - (reinterpret_cast<std::uintptr_t>(d) & 63u)) & 63u);
        stream = head % ElementBytes == 0 && n >= head + 64;
        if (stream && head > 0) {
            const __mmask64 m = firstBytes(head);
            _mm512_mask_storeu_epi8(d, m, op(_mm512_maskz_loadu_epi8(m, s)...));
            x = head;
        }
    }
    if (stream)
        for (; x + 64 <= n; x += 64)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), op(_mm512_loadu_si512(s + x)...));
    else
        for (; x + 64 <= n; x += 64)
            _mm512_storeu_si512(d + x, op(_mm512_loadu_si512(s + x)...));
    if (x < n) {
        const __mmask64 m = firstBytes(n - x);
        _mm512_mask_storeu_epi8(d + x, m, op(_mm512_maskz_loadu_epi8(m, s + x)...));
    }
}

template <int ElementBytes, typename Op>
IPP_PIXELROWS_TARGET void mapRow(const unsigned char* s, unsigned char* d, std::ptrdiff_t n, bool stream, const Op& op)
{
    mapRows<ElementBytes>(d, n, stream, op, s);
}

// ---- thresholds and clamps ----

// v op t ? value : v, op < or > (with the value t itself: the minimum or the
// maximum of t and v).
template <typename T, Rel R>
struct Replace
{
    __m512i t, value;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        return Lanes<T>::blend(Lanes<T>::template cmp<predicate<T, R>()>(v, t), v, value);
    }
};

template <typename T, Rel R>
struct Bound
{
    __m512i t;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        return R == Rel::Gt ? Lanes<T>::min(t, v) : Lanes<T>::max(t, v);
    }
};

// v < lt ? lv : (v > gt ? gv : v).
template <typename T>
struct Clamp
{
    __m512i lt, lv, gt, gv;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        using L = Lanes<T>;
        const __m512i upper = L::blend(L::template cmp<predicate<T, Rel::Gt>()>(v, gt), v, gv);
        return L::blend(L::template cmp<predicate<T, Rel::Lt>()>(v, lt), upper, lv);
    }
};

// n elements: where v < t (less) or v > t, value (withValue) or t; every
// other element, NaN included, copied.
template <typename T>
IPP_PIXELROWS_ROW void thresholdRow(const T* s, T* d, std::ptrdiff_t n, bool stream, bool less, bool withValue, T t, T value)
{
    const auto* from = reinterpret_cast<const unsigned char*>(s);
    auto* to = reinterpret_cast<unsigned char*>(d);
    const std::ptrdiff_t bytes = n * std::ptrdiff_t(sizeof(T));
    const __m512i vt = Lanes<T>::set(t);
    if (withValue) {
        const __m512i vv = Lanes<T>::set(value);
        if (less)
            mapRow<sizeof(T)>(from, to, bytes, stream, Replace<T, Rel::Lt>{vt, vv});
        else
            mapRow<sizeof(T)>(from, to, bytes, stream, Replace<T, Rel::Gt>{vt, vv});
    } else if (less) {
        mapRow<sizeof(T)>(from, to, bytes, stream, Bound<T, Rel::Lt>{vt});
    } else {
        mapRow<sizeof(T)>(from, to, bytes, stream, Bound<T, Rel::Gt>{vt});
    }
}

template <typename T>
IPP_PIXELROWS_ROW void clampRow(const T* s, T* d, std::ptrdiff_t n, bool stream, T lt, T lv, T gt, T gv)
{
    using L = Lanes<T>;
    mapRow<sizeof(T)>(reinterpret_cast<const unsigned char*>(s), reinterpret_cast<unsigned char*>(d),
                      n * std::ptrdiff_t(sizeof(T)), stream, Clamp<T>{L::set(lt), L::set(lv), L::set(gt), L::set(gv)});
}

// ---- bitwise operations with a constant ----

template <BitOp Op>
struct Bits
{
    __m512i pattern;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        return Op == BitOp::And ? _mm512_and_si512(v, pattern)
                                : Op == BitOp::Or ? _mm512_or_si512(v, pattern) : _mm512_xor_si512(v, pattern);
    }
};

// bytes from s to d, each pixel of PixelBytes (1, 2 or 4) combined with the
// pixel's constant, whose bytes in memory order make the word pattern.
template <int PixelBytes>
IPP_PIXELROWS_ROW void bitsRow(BitOp op, const unsigned char* s, unsigned char* d, std::ptrdiff_t bytes, bool stream,
                               std::uint32_t pattern)
{
    static_assert(64 % PixelBytes == 0 && 4 % PixelBytes == 0, "a pixel's constant repeats in each 32-bit word");
    const __m512i p = _mm512_set1_epi32(int(pattern));
    switch (op) {
    case BitOp::And: mapRow<PixelBytes>(s, d, bytes, stream, Bits<BitOp::And>{p}); return;
    case BitOp::Or: mapRow<PixelBytes>(s, d, bytes, stream, Bits<BitOp::Or>{p}); return;
    case BitOp::Xor: mapRow<PixelBytes>(s, d, bytes, stream, Bits<BitOp::Xor>{p}); return;
    }
}

// Two images' bytes combined.
template <BitOp Op>
struct BitsOfTwo
{
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i a, __m512i b) const
    {
        return Op == BitOp::And ? _mm512_and_si512(a, b) : Op == BitOp::Or ? _mm512_or_si512(a, b) : _mm512_xor_si512(a, b);
    }
};

// bytes of d = a op b.
IPP_PIXELROWS_ROW void bitsOfTwoRow(BitOp op, const unsigned char* a, const unsigned char* b, unsigned char* d,
                                    std::ptrdiff_t bytes, bool stream)
{
    switch (op) {
    case BitOp::And: mapRows<1>(d, bytes, stream, BitsOfTwo<BitOp::And>{}, a, b); return;
    case BitOp::Or: mapRows<1>(d, bytes, stream, BitsOfTwo<BitOp::Or>{}, a, b); return;
    case BitOp::Xor: mapRows<1>(d, bytes, stream, BitsOfTwo<BitOp::Xor>{}, a, b); return;
    }
}

// ---- shifts by one count ----

// Bytes shifted in 16-bit lanes, the bits that cross into the neighbouring
// byte masked off.
template <bool Left>
struct ByteShift
{
    __m128i count;
    __m512i keep;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        return _mm512_and_si512(Left ? _mm512_sll_epi16(v, count) : _mm512_srl_epi16(v, count), keep);
    }
};

template <int Bits, bool Left, bool Arithmetic>
struct WordShift
{
    __m128i count;
    IPP_PIXELROWS_TARGET __m512i operator()(__m512i v) const
    {
        // The zero-masked forms with every lane kept: GCC 12 warns of the
        // plain ones' undefined merge source.
        constexpr __mmask16 all = 0xffff;
        if constexpr (Bits == 16)
            return Left ? _mm512_sll_epi16(v, count) : _mm512_srl_epi16(v, count);
        else if constexpr (Left)
            return _mm512_maskz_sll_epi32(all, v, count);
        else
            return Arithmetic ? _mm512_maskz_sra_epi32(all, v, count) : _mm512_maskz_srl_epi32(all, v, count);
    }
};

// n elements shifted by count, below the type's width (the signed right
// shift's count clamped to width - 1 by the caller).
template <typename T, bool Left>
IPP_PIXELROWS_ROW void shiftRow(const T* s, T* d, std::ptrdiff_t n, bool stream, Ipp32u count)
{
    const auto* from = reinterpret_cast<const unsigned char*>(s);
    auto* to = reinterpret_cast<unsigned char*>(d);
    const std::ptrdiff_t bytes = n * std::ptrdiff_t(sizeof(T));
    const __m128i c = _mm_cvtsi32_si128(int(count));
    if constexpr (sizeof(T) == 1) {
        const __m512i keep = _mm512_set1_epi8(static_cast<char>(Left ? (0xffu << count) & 0xffu : 0xffu >> count));
        mapRow<1>(from, to, bytes, stream, ByteShift<Left>{c, keep});
    } else {
        mapRow<sizeof(T)>(from, to, bytes, stream, WordShift<8 * sizeof(T), Left, std::is_signed<T>::value>{c});
    }
}

// ---- comparisons with a constant ----

// The relation of up to 64 elements from p with the constant c, one bit an
// element (Partial: count of them, count < 64; the bits past it unset or
// not, their bytes are never stored).
template <typename T, Rel R, bool Partial>
IPP_PIXELROWS_TARGET __mmask64 related(const T* p, std::ptrdiff_t count, __m512i c)
{
    constexpr int lanes = 64 / int(sizeof(T));
    __mmask64 bits = 0;
    for (int k = 0; k < int(sizeof(T)); ++k) {
        const unsigned char* at = reinterpret_cast<const unsigned char*>(p) + 64 * k;
        const __m512i v = Partial ? _mm512_maskz_loadu_epi8(firstBytes((count - std::ptrdiff_t(k) * lanes) * std::ptrdiff_t(sizeof(T))), at)
                                  : _mm512_loadu_si512(at);
        bits |= __mmask64(Lanes<T>::template cmp<predicate<T, R>()>(v, c)) << (k * lanes);
    }
    return bits;
}

template <typename T, Rel R>
IPP_PIXELROWS_TARGET void compareRowOf(const T* s, unsigned char* d, std::ptrdiff_t n, bool stream, __m512i c)
{
    std::ptrdiff_t x = 0;
    if (stream) {
        const std::ptrdiff_t head = std::ptrdiff_t((64 - (reinterpret_cast<std::uintptr_t>(d) & 63u)) & 63u);
        stream = n >= head + 64;
        if (stream && head > 0) {
            _mm512_mask_storeu_epi8(d, firstBytes(head), _mm512_movm_epi8(related<T, R, true>(s, head, c)));
            x = head;
        }
    }
    if (stream)
        for (; x + 64 <= n; x += 64)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), _mm512_movm_epi8(related<T, R, false>(s + x, 64, c)));
    else
        for (; x + 64 <= n; x += 64)
            _mm512_storeu_si512(d + x, _mm512_movm_epi8(related<T, R, false>(s + x, 64, c)));
    if (x < n)
        _mm512_mask_storeu_epi8(d + x, firstBytes(n - x), _mm512_movm_epi8(related<T, R, true>(s + x, n - x, c)));
}

// n bytes of d: 255 where s op value holds, else 0. op is one of the five
// relations (the caller refuses the others).
template <typename T>
IPP_PIXELROWS_ROW void compareRow(const T* s, unsigned char* d, std::ptrdiff_t n, bool stream, IppCmpOp op, T value)
{
    const __m512i c = Lanes<T>::set(value);
    switch (op) {
    case ippCmpLess: compareRowOf<T, Rel::Lt>(s, d, n, stream, c); return;
    case ippCmpLessEq: compareRowOf<T, Rel::Le>(s, d, n, stream, c); return;
    case ippCmpEq: compareRowOf<T, Rel::Eq>(s, d, n, stream, c); return;
    case ippCmpGreaterEq: compareRowOf<T, Rel::Ge>(s, d, n, stream, c); return;
    case ippCmpGreater: compareRowOf<T, Rel::Gt>(s, d, n, stream, c); return;
    }
}

#undef IPP_PIXELROWS_ROW
#undef IPP_PIXELROWS_TARGET

// row(s, d, pixels, stream) over a region's runs (one run without padding),
// stream set where the call's source and output pass half the cache; one
// fence after the last row.
template <typename S, typename D, typename Row>
IppStatus runRows(const S* src, int srcStep, int srcPixel, D* dst, int dstStep, int dstPixel, IppiSize roi, Row row)
{
    const std::size_t pixels = roi.width > 0 && roi.height > 0 ? std::size_t(roi.width) * std::size_t(roi.height) : 0;
    const bool stream = streamsPastCache(pixels * std::size_t(srcPixel + dstPixel));
    const IppStatus st = forRuns(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi,
                                 [&row, stream](const S* s, D* d, int n) { row(s, d, n, stream); });
    if (stream)
        fenceStreams();
    return st;
}

// row(a, b, d, bytes, stream) over the rows of two sources and an output
// of rowBytes a row (one run where none has padding), stream set where
// the call's bytes pass half the cache; one fence after the last row. The
// caller has checked the region.
template <typename Row>
void runRowsOfTwo(const void* a, int aStep, const void* b, int bStep, void* d, int dStep, std::ptrdiff_t rowBytes, int height, Row row)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    auto* pd = static_cast<unsigned char*>(d);
    const bool stream = streamsPastCache(3 * std::size_t(rowBytes) * std::size_t(height));
    if (aStep == rowBytes && bStep == rowBytes && dStep == rowBytes)
        row(pa, pb, pd, rowBytes * height, stream);
    else
        for (int y = 0; y < height; ++y)
            row(pa + std::ptrdiff_t(aStep) * y, pb + std::ptrdiff_t(bStep) * y, pd + std::ptrdiff_t(dStep) * y, rowBytes, stream);
    if (stream)
        fenceStreams();
}

#else
inline bool canRun() { return false; }
inline void fenceStreams() {}
#endif

} // namespace pixelrows
} // namespace ippkit

#endif
