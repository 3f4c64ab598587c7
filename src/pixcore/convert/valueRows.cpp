// The sign flips and the exact floating rows of valueRows.h. The floating
// rows take each value through the same double operations as the scalar
// rule, four at a time with AVX2 and eight with AVX-512 (no fused
// multiply-add: the file is built with contraction off and the targets leave
// FMA out), so the bytes are the rule's; the scalar rule does what the wide
// steps leave of a row. A frame too large for the cache streams its stores
// on each row's whole 64-byte lines, as the other conversion rows do.
#include "valueRows.h"

#include "pixcore/cImageConverter.h"

#include "fetchAhead.h"
#include "packStores.h"
#include "rowIsa.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixrows {

namespace {

// Whole runs: rows that follow each other without padding are one row.
struct Run
{
    std::size_t count, rows;
};

Run runOf(std::size_t count, std::size_t rows, std::size_t sPitch, std::size_t dPitch, std::size_t sBytes,
          std::size_t dBytes)
{
    if (rows > 1 && sPitch == count * sBytes && dPitch == count * dBytes)
        return {count * rows, 1};
    return {count, rows};
}

// ---- sign flips ----

template <typename T>
void flipScalar(const T* s, T* d, std::size_t from, std::size_t to)
{
    constexpr T top = T(T(1) << (8 * sizeof(T) - 1));
    for (std::size_t x = from; x < to; ++x)
        d[x] = T(s[x] ^ top);
}

template <typename T>
__m128i topBits128()
{
    return sizeof(T) == 1 ? _mm_set1_epi8(char(0x80)) : _mm_set1_epi16(short(0x8000));
}

// 64 bytes a step; returns the values done. Stream: d + from lies on a line.
template <typename T, bool Stream>
__attribute__((target("avx2"))) std::size_t flipAvx2(const T* s, T* d, std::size_t from, std::size_t to)
{
    const __m256i top = sizeof(T) == 1 ? _mm256_set1_epi8(char(0x80)) : _mm256_set1_epi16(short(0x8000));
    constexpr std::size_t step = 64 / sizeof(T);
    std::size_t x = from;
    for (; x + step <= to; x += step) {
        fetchAheadUnlessStreamed<Stream>(s + x);
        const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), top);
        const __m256i b = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + step / 2)), top);
        if (Stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), a);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x + step / 2), b);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + step / 2), b);
        }
    }
    return x;
}

template <typename T, bool Stream>
std::size_t flipSse2(const T* s, T* d, std::size_t from, std::size_t to)
{
    const __m128i top = topBits128<T>();
    constexpr std::size_t step = 16 / sizeof(T);
    std::size_t x = from;
    for (; x + step <= to; x += step) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), top);
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
    }
    return x;
}

template <typename T>
void flipRows(const T* s, std::size_t sPitch, T* d, std::size_t dPitch, std::size_t count, std::size_t rows, bool stream)
{
    const Run run = runOf(count, rows, sPitch, dPitch, sizeof(T), sizeof(T));
    const bool avx2 = widestRows() >= RowIsa::Avx2;
    bool streamed = false;
    for (std::size_t y = 0; y < run.rows; ++y) {
        const T* sr = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(s) + y * sPitch);
        T* dr = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(d) + y * dPitch);
        streamed |= storeRow(
            dr, run.count, sizeof(T), stream,
            [&](std::size_t from, std::size_t to) {
                flipScalar(sr, dr, avx2 ? flipAvx2<T, false>(sr, dr, from, to) : flipSse2<T, false>(sr, dr, from, to), to);
            },
            [&](std::size_t from, std::size_t to) {
                flipScalar(sr, dr, avx2 ? flipAvx2<T, true>(sr, dr, from, to) : flipSse2<T, true>(sr, dr, from, to), to);
            });
    }
    if (streamed)
        fenceStreams();
}

} // namespace

void flipTopBitRows(const unsigned char* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch,
                    std::size_t count, std::size_t rows, unsigned int elemBytes, bool stream)
{
    if (elemBytes == 2)
        flipRows(reinterpret_cast<const std::uint16_t*>(s), sPitch, reinterpret_cast<std::uint16_t*>(d), dPitch, count,
                 rows, stream);
    else
        flipRows(s, sPitch, d, dPitch, count, rows, stream);
}

// ---- the exact rule onto floats, doubles and bytes ----

namespace {

#ifdef __x86_64__
#define PIXROWS_AVX2 __attribute__((target("avx2"), always_inline)) inline

PIXROWS_AVX2 __m256d load4(const int* p) { return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
PIXROWS_AVX2 __m256d load4(const short* p)
{
    return _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
PIXROWS_AVX2 __m256d load4(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
PIXROWS_AVX2 __m256d load4(const double* p) { return _mm256_loadu_pd(p); }

struct Wide
{
    __m256d inMin, inMax, scale, outMin, big, inf, sign, half, top;
};

__attribute__((target("avx2"))) Wide wideOf(const ExactMap& m)
{
    return {_mm256_set1_pd(m.inMin),   _mm256_set1_pd(m.inMax), _mm256_set1_pd(m.scale),
            _mm256_set1_pd(m.outMin),  _mm256_set1_pd(double(FLT_MAX)), _mm256_set1_pd(HUGE_VAL),
            _mm256_set1_pd(-0.0),      _mm256_set1_pd(0.5),     _mm256_set1_pd(255.0)};
}

// min(inMax, v) and max(inMin, v) give v for a NaN, as the scalar clamp does.
PIXROWS_AVX2 __m256d mapped4(__m256d v, const Wide& k)
{
    v = _mm256_max_pd(k.inMin, _mm256_min_pd(k.inMax, v));
    return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(v, k.inMin), k.scale), k.outMin);
}

// Finite values beyond the largest single saturate there; infinities and
// NaN (which the min and max pass) convert as they are.
PIXROWS_AVX2 __m128 single4(__m256d y, const Wide& k)
{
    const __m256d held = _mm256_max_pd(_mm256_xor_pd(k.big, k.sign), _mm256_min_pd(k.big, y));
    const __m256d infinite = _mm256_cmp_pd(_mm256_andnot_pd(k.sign, y), k.inf, _CMP_EQ_OQ);
    return _mm256_cvtpd_ps(_mm256_blendv_pd(held, y, infinite));
}

// y + 0.5 truncated is qRound64 for y > 0 and min(255, .) saturates above;
// below 0 the truncation gives 0 or a negative int, which the saturating
// packs take to 0 (the integer sources give no NaN).
PIXROWS_AVX2 __m128i byte4(__m256d y, const Wide& k)
{
    return _mm256_cvttpd_epi32(_mm256_min_pd(k.top, _mm256_add_pd(y, k.half)));
}

template <bool Stream>
PIXROWS_AVX2 void put(float* d, __m128 v)
{
    if (Stream)
        _mm_stream_ps(d, v);
    else
        _mm_storeu_ps(d, v);
}

template <bool Stream>
PIXROWS_AVX2 void put(float* d, __m256 v)
{
    if (Stream)
        _mm256_stream_ps(d, v);
    else
        _mm256_storeu_ps(d, v);
}

template <bool Stream>
PIXROWS_AVX2 void put(double* d, __m256d v)
{
    if (Stream)
        _mm256_stream_pd(d, v);
    else
        _mm256_storeu_pd(d, v);
}

// Integers onto singles where the rule leaves every value as it is: one
// rounding of the exact value either way.
template <typename S, bool Stream>
__attribute__((target("avx2"))) std::size_t keptAvx2(const S* s, float* d, std::size_t from, std::size_t to)
{
    std::size_t x = from;
    for (; x + 16 <= to; x += 16) {
        fetchAheadUnlessStreamed<Stream>(s + x);
        __m256i a, b;
        if constexpr (std::is_same<S, short>::value) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            a = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(v));
            b = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1));
        } else {
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 8));
        }
        put<Stream>(d + x, _mm256_cvtepi32_ps(a));
        put<Stream>(d + x + 8, _mm256_cvtepi32_ps(b));
    }
    return x;
}

// The wide part of a row from from on; returns the values done. Stream: d +
// from lies on a 64-byte line.
template <typename S, typename D, bool Stream>
__attribute__((target("avx2"))) std::size_t exactAvx2(const S* s, D* d, std::size_t from, std::size_t to, const ExactMap& m)
{
    const Wide k = wideOf(m);
    std::size_t x = from;
    if constexpr (std::is_same<D, unsigned char>::value) {
        for (; x + 16 <= to; x += 16) {
            fetchAheadUnlessStreamed<Stream>(s + x);
            const __m128i a = byte4(mapped4(load4(s + x), k), k), b = byte4(mapped4(load4(s + x + 4), k), k);
            const __m128i c = byte4(mapped4(load4(s + x + 8), k), k), e = byte4(mapped4(load4(s + x + 12), k), k);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e));
            if (Stream)
                _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), bytes);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), bytes);
        }
    } else {
        for (; x + 8 <= to; x += 8) {
            fetchAheadUnlessStreamed<Stream>(s + x);
            const __m256d a = mapped4(load4(s + x), k), b = mapped4(load4(s + x + 4), k);
            if constexpr (std::is_same<D, float>::value) {
                put<Stream>(d + x, single4(a, k));
                put<Stream>(d + x + 4, single4(b, k));
            } else {
                put<Stream>(d + x, a);
                put<Stream>(d + x + 4, b);
            }
        }
    }
    return x;
}

// The same eight values an operation with AVX-512. Clamp: the clamp may be
// left out where no value of S lies outside the input range; Add: the
// addition of an outMin of 0, which changes no byte. The zero-masked forms
// with every lane set are the plain instructions (GCC 12 warns about the
// undefined source of the unmasked ones).
#define PIXROWS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2")))
#define PIXROWS_AVX512_INLINE PIXROWS_AVX512 __attribute__((always_inline)) inline

constexpr __mmask8 kAll8 = 0xFF;

PIXROWS_AVX512_INLINE __m512d load8(const int* p)
{
    return _mm512_maskz_cvtepi32_pd(kAll8, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}
PIXROWS_AVX512_INLINE __m512d load8(const short* p)
{
    return _mm512_maskz_cvtepi32_pd(kAll8, _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
PIXROWS_AVX512_INLINE __m512d load8(const float* p) { return _mm512_maskz_cvtps_pd(kAll8, _mm256_loadu_ps(p)); }
PIXROWS_AVX512_INLINE __m512d load8(const double* p) { return _mm512_loadu_pd(p); }

struct Wide512
{
    __m512d inMin, inMax, scale, outMin, big, nbig, inf, half, top;
};

template <bool Clamp, bool Add>
PIXROWS_AVX512_INLINE __m512d mapped8(__m512d v, const Wide512& k)
{
    if (Clamp)
        v = _mm512_maskz_max_pd(kAll8, k.inMin, _mm512_maskz_min_pd(kAll8, k.inMax, v));
    __m512d y = _mm512_mul_pd(_mm512_sub_pd(v, k.inMin), k.scale);
    return Add ? _mm512_add_pd(y, k.outMin) : y;
}

PIXROWS_AVX512_INLINE __m256 single8(__m512d y, const Wide512& k)
{
    const __m512d held = _mm512_maskz_max_pd(kAll8, k.nbig, _mm512_maskz_min_pd(kAll8, k.big, y));
    const __mmask8 infinite = _mm512_cmp_pd_mask(_mm512_abs_pd(y), k.inf, _CMP_EQ_OQ);
    return _mm512_maskz_cvtpd_ps(kAll8, _mm512_mask_blend_pd(infinite, held, y));
}

PIXROWS_AVX512_INLINE __m256i byte8(__m512d y, const Wide512& k)
{
    return _mm512_maskz_cvttpd_epi32(kAll8, _mm512_maskz_min_pd(kAll8, k.top, _mm512_add_pd(y, k.half)));
}

template <bool Stream>
PIXROWS_AVX512_INLINE void put512(double* d, __m512d v)
{
    if (Stream)
        _mm512_stream_pd(d, v);
    else
        _mm512_storeu_pd(d, v);
}

template <typename S, typename D, bool Stream, bool Clamp, bool Add>
PIXROWS_AVX512 std::size_t exactAvx512(const S* s, D* d, std::size_t from, std::size_t to, const ExactMap& m)
{
    const Wide512 k{_mm512_set1_pd(m.inMin),          _mm512_set1_pd(m.inMax),  _mm512_set1_pd(m.scale),
                    _mm512_set1_pd(m.outMin),         _mm512_set1_pd(double(FLT_MAX)), _mm512_set1_pd(-double(FLT_MAX)),
                    _mm512_set1_pd(HUGE_VAL),         _mm512_set1_pd(0.5),      _mm512_set1_pd(255.0)};
    std::size_t x = from;
    if constexpr (std::is_same<D, unsigned char>::value) {
        for (; x + 32 <= to; x += 32) {
            fetchAheadUnlessStreamed<Stream>(s + x);
            if (sizeof(S) > 2)
                fetchAheadUnlessStreamed<Stream>(s + x + 16);
            storeBytes32<Stream>(d + x, byte8(mapped8<Clamp, Add>(load8(s + x), k), k),
                                 byte8(mapped8<Clamp, Add>(load8(s + x + 8), k), k),
                                 byte8(mapped8<Clamp, Add>(load8(s + x + 16), k), k),
                                 byte8(mapped8<Clamp, Add>(load8(s + x + 24), k), k));
        }
    } else {
        for (; x + 16 <= to; x += 16) {
            fetchAheadUnlessStreamed<Stream>(s + x);
            const __m512d a = mapped8<Clamp, Add>(load8(s + x), k), b = mapped8<Clamp, Add>(load8(s + x + 8), k);
            if constexpr (std::is_same<D, float>::value) {
                put<Stream>(d + x, single8(a, k));
                put<Stream>(d + x + 8, single8(b, k));
            } else {
                put512<Stream>(d + x, a);
                put512<Stream>(d + x + 8, b);
            }
        }
    }
    return x;
}
#endif

template <typename S, typename D>
void exactScalar(const S* s, D* d, std::size_t from, std::size_t to, const ExactMap& m)
{
    for (std::size_t x = from; x < to; ++x)
        d[x] = pixconvert::mappedValue<D>(double(s[x]), m.inMin, m.inMax, m.scale, m.outMin);
}

// Whether the input range holds every value of S, so that the clamp changes
// none.
template <typename S>
bool clampsNothing(const ExactMap& m)
{
    if constexpr (std::is_integral<S>::value)
        return m.inMin <= double(std::numeric_limits<S>::min()) && m.inMax >= double(std::numeric_limits<S>::max());
    else
        return false;
}

// Whether the rule gives every value of an integer S back unchanged: no
// clamp, a scale of 1 and an offset that cancels, with each step exact in
// double (the values and the offset are integers well within 2^53).
template <typename S>
bool keepsValues(const ExactMap& m)
{
    if constexpr (std::is_integral<S>::value) {
        return clampsNothing<S>(m) && m.scale == 1.0 && m.outMin == m.inMin && m.inMin == std::trunc(m.inMin) && std::fabs(m.inMin) < 0x1p40;
    } else {
        return false;
    }
}

template <typename S, typename D, bool Stream>
std::size_t exactWide(const S* s, D* d, std::size_t from, std::size_t to, const ExactMap& m, bool kept)
{
#ifdef __x86_64__
    if constexpr (std::is_integral<S>::value && std::is_same<D, float>::value)
        if (kept && widestRows() >= RowIsa::Avx2)
            return keptAvx2<S, Stream>(s, d, from, to);
    if (widestRows() >= RowIsa::Avx512) {
        const bool clamp = !clampsNothing<S>(m), add = !std::is_integral<D>::value || m.outMin != 0.0;
        if (clamp)
            return add ? exactAvx512<S, D, Stream, true, true>(s, d, from, to, m)
                       : exactAvx512<S, D, Stream, true, false>(s, d, from, to, m);
        return add ? exactAvx512<S, D, Stream, false, true>(s, d, from, to, m)
                   : exactAvx512<S, D, Stream, false, false>(s, d, from, to, m);
    }
    if (widestRows() >= RowIsa::Avx2)
        return exactAvx2<S, D, Stream>(s, d, from, to, m);
#endif
    (void)kept;
    return from;
}

} // namespace

template <typename S, typename D>
void exactRows(const S* s, std::size_t sPitch, D* d, std::size_t dPitch, std::size_t count, std::size_t rows,
               const ExactMap& m, bool stream)
{
    const Run run = runOf(count, rows, sPitch, dPitch, sizeof(S), sizeof(D));
    const bool kept = keepsValues<S>(m);
    bool streamed = false;
    for (std::size_t y = 0; y < run.rows; ++y) {
        const S* sr = reinterpret_cast<const S*>(reinterpret_cast<const unsigned char*>(s) + y * sPitch);
        D* dr = reinterpret_cast<D*>(reinterpret_cast<unsigned char*>(d) + y * dPitch);
        streamed |= storeRow(
            dr, run.count, sizeof(D), stream,
            [&](std::size_t from, std::size_t to) { exactScalar(sr, dr, exactWide<S, D, false>(sr, dr, from, to, m, kept), to, m); },
            [&](std::size_t from, std::size_t to) { exactScalar(sr, dr, exactWide<S, D, true>(sr, dr, from, to, m, kept), to, m); });
    }
    if (streamed)
        fenceStreams();
}

template void exactRows<int, float>(const int*, std::size_t, float*, std::size_t, std::size_t, std::size_t,
                                    const ExactMap&, bool);
template void exactRows<short, float>(const short*, std::size_t, float*, std::size_t, std::size_t, std::size_t,
                                      const ExactMap&, bool);
template void exactRows<float, double>(const float*, std::size_t, double*, std::size_t, std::size_t, std::size_t,
                                       const ExactMap&, bool);
template void exactRows<double, float>(const double*, std::size_t, float*, std::size_t, std::size_t, std::size_t,
                                       const ExactMap&, bool);
template void exactRows<int, unsigned char>(const int*, std::size_t, unsigned char*, std::size_t, std::size_t,
                                            std::size_t, const ExactMap&, bool);

} // namespace pixrows
