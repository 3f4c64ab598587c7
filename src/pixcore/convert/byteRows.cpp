// The double rule of convertRange onto bytes, four values per step with AVX2
// where the processor has it. Each value takes the same double operations as
// the scalar rule (no fused multiply-add: the target leaves FMA off), so the
// bytes are the same; the caller finishes the row with the scalar rule.
#include "pixcore/cImageConverter.h"

#include "fetchAhead.h"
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
    __m256d inMin, inMax, scale, outMin, half, zero, top;
};

// min(inMax, v) and max(inMin, v) give v for a NaN, as the scalar clamp does.
// Then y + 0.5 truncated is qRound64 for y > 0; the max with zero takes a NaN
// and everything at or below zero to 0, the min with 255 saturates.
__attribute__((target("avx2"), always_inline)) inline __m128i mapped4(__m256d v, const WideMap& k)
{
    v = _mm256_max_pd(k.inMin, _mm256_min_pd(k.inMax, v));
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(v, k.inMin), k.scale), k.outMin);
    const __m256d t = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(y, k.half), k.zero), k.top);
    return _mm256_cvttpd_epi32(t);
}

__attribute__((target("avx2"), always_inline)) inline __m128i packed16(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

__attribute__((target("avx2"))) WideMap wideOf(const ByteMap& m)
{
    return {_mm256_set1_pd(m.inMin), _mm256_set1_pd(m.inMax), _mm256_set1_pd(m.scale), _mm256_set1_pd(m.outMin),
            _mm256_set1_pd(0.5),     _mm256_setzero_pd(),      _mm256_set1_pd(255.0)};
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

__attribute__((target("avx2"), always_inline)) inline __m256i narrow8(__m256i v, const NarrowMap& k)
{
    __m256 x = _mm256_cvtepi32_ps(v);
    if (k.clamp)
        x = _mm256_max_ps(k.inMin, _mm256_min_ps(k.inMax, x));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(x, k.scale), k.c));
}

__attribute__((target("avx2"), always_inline)) inline __m128i narrow16(const short* s, const NarrowMap& k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i a = narrow8(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v)), k);
    const __m256i b = narrow8(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1)), k);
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
        const __m128i diff = _mm_xor_si128(narrow16(all, f), exact16(all, k));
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

__attribute__((target("avx2"))) std::size_t rowAvx2(const short* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    std::size_t x = 0;
    if (narrowHoldsCached(m)) {
        const NarrowMap f = narrowOf(m);
        for (; x + 16 <= n; x += 16) {
            pixrows::fetchAhead(s + x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), narrow16(s + x, f));
        }
        return x;
    }
    const WideMap k = wideOf(m);
    for (; x + 16 <= n; x += 16) {
        pixrows::fetchAhead(s + x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), exact16(s + x, k));
    }
    return x;
}

__attribute__((target("avx2"))) std::size_t rowAvx2(const double* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    const WideMap k = wideOf(m);
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        pixrows::fetchAhead(s + x);
        pixrows::fetchAhead(s + x + 8);
        const __m128i a = mapped4(_mm256_loadu_pd(s + x), k);
        const __m128i b = mapped4(_mm256_loadu_pd(s + x + 4), k);
        const __m128i c = mapped4(_mm256_loadu_pd(s + x + 8), k);
        const __m128i e = mapped4(_mm256_loadu_pd(s + x + 12), k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), packed16(a, b, c, e));
    }
    return x;
}

bool hasAvx2() { return pixrows::widestRows() >= pixrows::RowIsa::Avx2; }
#endif

template <typename T>
std::size_t mapRow(const T* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
#ifdef __x86_64__
    if (hasAvx2())
        return rowAvx2(s, d, n, m);
#endif
    (void)s;
    (void)d;
    (void)n;
    (void)m;
    return 0;
}

} // namespace

std::size_t mapRowToBytes(const short* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    return mapRow(s, d, n, m);
}

std::size_t mapRowToBytes(const double* s, unsigned char* d, std::size_t n, const ByteMap& m)
{
    return mapRow(s, d, n, m);
}

} // namespace pixconvert
