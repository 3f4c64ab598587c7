// The double rule of convertRange onto bytes, four values per operation with
// AVX2 where the processor has it, eight with AVX-512. Each value takes the same double operations as
// the scalar rule (no fused multiply-add: the target leaves FMA off), so the
// bytes are the same; the scalar rule does what the wide steps leave of a
// row. A frame too large for the cache writes past it with streamed stores
// on each row's whole 64-byte lines: its bytes would leave the cache before
// anyone read them, and a streamed line is not read from memory before it
// is written.
#include "pixcore/cImageConverter.h"

#include "fetchAhead.h"
#include "packStores.h"
#include "rowIsa.h"

#include <algorithm>
#include <cmath>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixconvert {

namespace {

#ifdef __x86_64__
struct WideMap
{
    __m256d inMin, inMax, scale, outMin, half, top;
};

// min(inMax, v) and max(inMin, v) give v for a NaN, as the scalar clamp does.
// Then y + 0.5 truncated is qRound64 for y > 0, and min(255, t) saturates
// above, passing a NaN. Below, the truncation gives 0 or a negative int, and
// a NaN the lowest int: the saturating packs take all of those to 0.
// Without Clamp the input range's ends must map to 0 and 255 (see
// clampSaturates); adding an outMin of 0 changes no value.
template <bool Clamp = true, bool Add = true>
__attribute__((target("avx2"), always_inline)) inline __m128i mapped4(__m256d v, const WideMap& k)
{
    if (Clamp)
        v = _mm256_max_pd(k.inMin, _mm256_min_pd(k.inMax, v));
    __m256d y = _mm256_mul_pd(_mm256_sub_pd(v, k.inMin), k.scale);
    if (Add)
        y = _mm256_add_pd(y, k.outMin);
    return _mm256_cvttpd_epi32(_mm256_min_pd(k.top, _mm256_add_pd(y, k.half)));
}

__attribute__((target("avx2"), always_inline)) inline __m128i packed16(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

__attribute__((target("avx2"))) WideMap wideOf(const ByteMap& m)
{
    return {_mm256_set1_pd(m.inMin), _mm256_set1_pd(m.inMax), _mm256_set1_pd(m.scale), _mm256_set1_pd(m.outMin),
            _mm256_set1_pd(0.5),     _mm256_set1_pd(255.0)};
}

// The sixteen values of s as four groups of four doubles.
__attribute__((target("avx2"))) __m128i exact16(const short* s, const WideMap& k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i lo = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(v));
    const __m256i hi = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1));
    const __m128i a = mapped4(_mm256_cvtepi32_pd(_mm256_castsi256_si128(lo)), k);
    const __m128i b = mapped4(_mm256_cvtepi32_pd(_mm256_extracti128_si256(lo, 1)), k);
    const __m128i c = mapped4(_mm256_cvtepi32_pd(_mm256_castsi256_si128(hi)), k);
    const __m128i e = mapped4(_mm256_cvtepi32_pd(_mm256_extracti128_si256(hi, 1)), k);
    return packed16(a, b, c, e);
}

// The same map in single precision, eight values per step, as
// t = x * scale + c with c = outMin + 0.5 - inMin * scale, truncated; the
// saturating packs do the saturation. It is taken only for constants under
// which it gives every one of the 65536 inputs the exact rule's byte: that is
// checked once per set of constants over all of them.
struct NarrowMap
{
    __m256 inMin, inMax, scale, c;
    bool clamp;
};

template <bool Clamp>
__attribute__((target("avx2"), always_inline)) inline __m256i narrow8(__m256i v, const NarrowMap& k)
{
    __m256 x = _mm256_cvtepi32_ps(v);
    if (Clamp)
        x = _mm256_max_ps(k.inMin, _mm256_min_ps(k.inMax, x));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(x, k.scale), k.c));
}

template <bool Clamp>
__attribute__((target("avx2"), always_inline)) inline __m128i narrow16(const short* s, const NarrowMap& k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i a = narrow8<Clamp>(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v)), k);
    const __m256i b = narrow8<Clamp>(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1)), k);
    const __m256i w = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    return _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
}

__attribute__((target("avx2"))) NarrowMap narrowOf(const ByteMap& m)
{
    const double c = m.outMin + 0.5 - m.inMin * m.scale;
    return {_mm256_set1_ps(static_cast<float>(m.inMin)), _mm256_set1_ps(static_cast<float>(m.inMax)),
            _mm256_set1_ps(static_cast<float>(m.scale)), _mm256_set1_ps(static_cast<float>(c)),
            m.inMin > -32768.0 || m.inMax < 32767.0};
}

// Whether the single-precision map gives every 16-bit input the exact byte.
__attribute__((target("avx2"))) bool narrowHolds(const ByteMap& m)
{
    if (!std::isfinite(m.inMin) || !std::isfinite(m.scale) || !std::isfinite(m.outMin) || std::isnan(m.inMax)
        || std::fabs(m.inMin) > 1e30 || std::fabs(m.scale) > 1e30 || std::fabs(m.outMin) > 1e30)
        return false;
    const WideMap k = wideOf(m);
    const NarrowMap f = narrowOf(m);
    alignas(32) short all[16];
    for (int v = -32768; v < 32768; v += 16) {
        for (int i = 0; i < 16; ++i)
            all[i] = static_cast<short>(v + i);
        const __m128i diff = _mm_xor_si128(f.clamp ? narrow16<true>(all, f) : narrow16<false>(all, f), exact16(all, k));
        if (!_mm_testz_si128(diff, diff))
            return false;
    }
    return true;
}

// The last constants checked on this thread: a call maps many rows with one set.
bool narrowHoldsCached(const ByteMap& m)
{
    thread_local ByteMap last{0, 0, 0, 0};
    thread_local bool known = false, holds = false;
    if (!known || last.inMin != m.inMin || last.inMax != m.inMax || last.scale != m.scale || last.outMin != m.outMin
        || std::isnan(m.inMax)) {
        holds = narrowHolds(m);
        last = m;
        known = true;
    }
    return holds;
}

// Sixteen bytes at d, streamed (d on a 16-byte line) or not.
template <bool Stream>
__attribute__((target("avx2"), always_inline)) inline void store16(unsigned char* d, __m128i v)
{
    if (Stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
}

template <bool Clamp, bool Stream>
__attribute__((target("avx2"))) std::size_t narrowRowAvx2(const short* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const NarrowMap f = narrowOf(m);
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x);
        store16<Stream>(d + x, narrow16<Clamp>(s + x, f));
    }
    return x;
}

template <bool Stream>
__attribute__((target("avx2"))) std::size_t exactRowAvx2(const short* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const WideMap k = wideOf(m);
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x);
        store16<Stream>(d + x, exact16(s + x, k));
    }
    return x;
}

#define PIXROWS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2")))

// The single-precision map sixteen values an operation with AVX-512, 64 a
// step: the same operations and the same saturating packs as narrow16, so
// the same bytes; the packs interleave the 128-bit lanes and one permute
// puts the values back in order. The zero-masked forms with every lane set
// are the plain instructions (GCC 12 warns about the undefined source of
// the unmasked ones).
template <bool Clamp>
PIXROWS_AVX512 __attribute__((always_inline)) inline __m512i narrowInts16(__m256i shorts, __m512 inMin, __m512 inMax, __m512 scale, __m512 c)
{
    const __mmask16 all = 0xFFFF;
    __m512 x = _mm512_maskz_cvtepi32_ps(all, _mm512_maskz_cvtepi16_epi32(all, shorts));
    if (Clamp)
        x = _mm512_maskz_max_ps(all, inMin, _mm512_maskz_min_ps(all, inMax, x));
    return _mm512_maskz_cvttps_epi32(all, _mm512_add_ps(_mm512_mul_ps(x, scale), c));
}

template <bool Clamp, bool Stream>
PIXROWS_AVX512 std::size_t narrowRowAvx512(const short* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const double c = m.outMin + 0.5 - m.inMin * m.scale;
    const __m512 inMin = _mm512_set1_ps(static_cast<float>(m.inMin)), inMax = _mm512_set1_ps(static_cast<float>(m.inMax));
    const __m512 scale = _mm512_set1_ps(static_cast<float>(m.scale)), k = _mm512_set1_ps(static_cast<float>(c));
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::size_t x = 0;
    for (; x + 64 <= n; x += 64) {
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x);
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x + 32);
        const __m256i* p = reinterpret_cast<const __m256i*>(s + x);
        const __m512i a = narrowInts16<Clamp>(_mm256_loadu_si256(p), inMin, inMax, scale, k);
        const __m512i b = narrowInts16<Clamp>(_mm256_loadu_si256(p + 1), inMin, inMax, scale, k);
        const __m512i e = narrowInts16<Clamp>(_mm256_loadu_si256(p + 2), inMin, inMax, scale, k);
        const __m512i f = narrowInts16<Clamp>(_mm256_loadu_si256(p + 3), inMin, inMax, scale, k);
        const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(a, b), _mm512_packs_epi32(e, f));
        const __m512i ordered = _mm512_maskz_permutexvar_epi32(0xFFFF, order, bytes);
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), ordered);
        else
            _mm512_storeu_si512(d + x, ordered);
    }
    return x;
}

template <bool Clamp, bool Add, bool Stream>
__attribute__((target("avx2"))) std::size_t doubleRowAvx2(const double* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const WideMap k = wideOf(m);
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x);
        pixrows::fetchAheadUnlessStreamed<Stream>(s + x + 8);
        const __m128i a = mapped4<Clamp, Add>(_mm256_loadu_pd(s + x), k);
        const __m128i b = mapped4<Clamp, Add>(_mm256_loadu_pd(s + x + 4), k);
        const __m128i c = mapped4<Clamp, Add>(_mm256_loadu_pd(s + x + 8), k);
        const __m128i e = mapped4<Clamp, Add>(_mm256_loadu_pd(s + x + 12), k);
        store16<Stream>(d + x, packed16(a, b, c, e));
    }
    return x;
}

// The same map eight doubles an operation with AVX-512, 32 values a step:
// the same operations in the same order, so the same bytes. The zero-masked
// forms with every lane set are the plain instructions (GCC 12 warns about
// the undefined source of the unmasked ones).

struct WideMap512
{
    __m512d inMin, inMax, scale, outMin, half, top;
};

template <bool Clamp, bool Add>
PIXROWS_AVX512 __attribute__((always_inline)) inline __m256i mapped8(const double* p, const WideMap512& k)
{
    const __mmask8 all = 0xFF;
    __m512d v = _mm512_loadu_pd(p);
    if (Clamp)
        v = _mm512_maskz_max_pd(all, k.inMin, _mm512_maskz_min_pd(all, k.inMax, v));
    __m512d y = _mm512_mul_pd(_mm512_sub_pd(v, k.inMin), k.scale);
    if (Add)
        y = _mm512_add_pd(y, k.outMin);
    return _mm512_maskz_cvttpd_epi32(all, _mm512_maskz_min_pd(all, k.top, _mm512_add_pd(y, k.half)));
}

template <bool Clamp, bool Add, bool Stream>
PIXROWS_AVX512 std::size_t doubleRowAvx512(const double* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const WideMap512 k{_mm512_set1_pd(m.inMin), _mm512_set1_pd(m.inMax), _mm512_set1_pd(m.scale),
                       _mm512_set1_pd(m.outMin), _mm512_set1_pd(0.5), _mm512_set1_pd(255.0)};
    std::size_t x = 0;
    for (; x + 32 <= n; x += 32) {
        const double* p = s + x;
        for (int i = 0; i < 4; ++i)
            pixrows::fetchAheadUnlessStreamed<Stream>(p + 8 * i);
        // The packs of packed16 on 256 bits.
        pixrows::storeBytes32<Stream>(d + x, mapped8<Clamp, Add>(p, k), mapped8<Clamp, Add>(p + 8, k),
                                      mapped8<Clamp, Add>(p + 16, k), mapped8<Clamp, Add>(p + 24, k));
    }
    return x;
}

// Whether the clamp to the input range changes no byte: the range's ends map
// to 0 and 255 with a positive scale, so everything beyond them saturates as
// the ends do (each step rounds monotonically). A NaN passes either way.
bool clampSaturates(const ByteMap& m)
{
    const auto byteOf = [&m](double v) { return storeMapped<unsigned char>((v - m.inMin) * m.scale + m.outMin); };
    return m.scale > 0 && byteOf(m.inMin) == 0 && byteOf(m.inMax) == 255;
}
#endif

template <typename T>
using WideRow = std::size_t (*)(const T*, unsigned char*, std::size_t, const ByteMap&);

// The wide steps of a frame's rows, with plain and with streamed stores (each
// step stores 16, 32 or 64 bytes, so whole lines end on a step).
template <typename T>
struct WideRows
{
    WideRow<T> plain = nullptr, streamed = nullptr;
};

#ifdef __x86_64__
WideRows<short> wideRowsOf(const short*, const ByteMap& m)
{
    if (pixrows::widestRows() < pixrows::RowIsa::Avx2)
        return {};
    if (!narrowHoldsCached(m))
        return {exactRowAvx2<false>, exactRowAvx2<true>};
    const bool clamp = narrowOf(m).clamp;
    if (pixrows::widestRows() >= pixrows::RowIsa::Avx512)
        return clamp ? WideRows<short>{narrowRowAvx512<true, false>, narrowRowAvx512<true, true>}
                     : WideRows<short>{narrowRowAvx512<false, false>, narrowRowAvx512<false, true>};
    return clamp ? WideRows<short>{narrowRowAvx2<true, false>, narrowRowAvx2<true, true>}
                 : WideRows<short>{narrowRowAvx2<false, false>, narrowRowAvx2<false, true>};
}

template <bool Clamp, bool Add>
WideRows<double> doubleRows(bool avx512)
{
    return avx512 ? WideRows<double>{doubleRowAvx512<Clamp, Add, false>, doubleRowAvx512<Clamp, Add, true>}
                  : WideRows<double>{doubleRowAvx2<Clamp, Add, false>, doubleRowAvx2<Clamp, Add, true>};
}

WideRows<double> wideRowsOf(const double*, const ByteMap& m)
{
    if (pixrows::widestRows() < pixrows::RowIsa::Avx2)
        return {};
    const bool clamp = !clampSaturates(m), add = m.outMin != 0.0;
    const bool avx512 = pixrows::widestRows() >= pixrows::RowIsa::Avx512;
    if (clamp)
        return add ? doubleRows<true, true>(avx512) : doubleRows<true, false>(avx512);
    return add ? doubleRows<false, true>(avx512) : doubleRows<false, false>(avx512);
}
#else
template <typename T>
WideRows<T> wideRowsOf(const T*, const ByteMap&)
{
    return {};
}
#endif

// Every row: the wide steps where they fit, the scalar rule for the rest;
// streamed only on the row's whole 64-byte lines.
template <typename T>
void mapRows(const T* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch, std::size_t n, std::size_t rows,
             const ByteMap& m, ByteStores stores)
{
    const WideRows<T> wide = wideRowsOf(s, m);
    const bool stream = wide.plain
                        && (stores == ByteStores::Streamed
                            || (stores == ByteStores::Automatic && pixrows::streamsFrame(n * rows * (sizeof(T) + 1))));
    bool streamed = false;
    for (std::size_t y = 0; y < rows; ++y) {
        const T* sr = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(s) + y * sPitch);
        unsigned char* dr = d + y * dPitch;
        const auto part = [&](WideRow<T> row, std::size_t from, std::size_t to) {
            std::size_t x = from + (row ? row(sr + from, dr + from, to - from, m) : 0);
            for (; x < to; ++x)
                dr[x] = mappedValue<unsigned char>(double(sr[x]), m.inMin, m.inMax, m.scale, m.outMin);
        };
        streamed |= pixrows::storeRow(
            dr, n, 1, stream, [&](std::size_t from, std::size_t to) { part(wide.plain, from, to); },
            [&](std::size_t from, std::size_t to) { part(wide.streamed, from, to); });
    }
    if (streamed)
        pixrows::fenceStreams();
}

} // namespace

void mapRowsToBytes(const short* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch, std::size_t n,
                    std::size_t rows, const ByteMap& m, ByteStores stores)
{
    mapRows(s, sPitch, d, dPitch, n, rows, m, stores);
}

void mapRowsToBytes(const double* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch, std::size_t n,
                    std::size_t rows, const ByteMap& m, ByteStores stores)
{
    mapRows(s, sPitch, d, dPitch, n, rows, m, stores);
}

} // namespace pixconvert
