#ifndef IPP_SRC_FLOATSUMS_H
#define IPP_SRC_FLOATSUMS_H

// One pass over a float region, optionally under a byte mask: the sum of
// the samples (or of their magnitudes), of their squares, and how many
// were taken, in double. The mean, deviation and the L1/L2 norms read
// these; the infinity norm reads largestMagnitude below. Samples outside the mask are never read into a sum, so a NaN
// there stays out. The AVX2 and AVX-512 rows keep several sums per lane
// (a different order from the scalar loop: values agree to rounding).
#include "cpu.h"
#include "fetchahead.h"

#include <ipp/ippi.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ippkit {

struct FloatSums
{
    double sum = 0;
    double squares = 0;
    unsigned long long count = 0;
};

#ifdef __x86_64__
// Horizontal sum of four doubles (in a fixed order).
__attribute__((target("avx2"), always_inline)) inline double laneSumAvx2(__m256d v)
{
    const __m128d pair = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
    return _mm_cvtsd_f64(_mm_add_sd(pair, _mm_unpackhi_pd(pair, pair)));
}

// Sixteen samples a step; returns the samples done, the caller takes the rest.
template <bool Masked, bool Magnitudes>
__attribute__((target("avx2"))) inline int floatSumsAvx2(const float* a, const Ipp8u* m, int n, FloatSums& io)
{
    __m256d s[4], q[4];
    for (int i = 0; i < 4; ++i)
        s[i] = q[i] = _mm256_setzero_pd();
    __m256i taken = _mm256_setzero_si256();
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        __m256 v[2] = {_mm256_loadu_ps(a + k), _mm256_loadu_ps(a + k + 8)};
        if constexpr (Masked) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + k));
            const __m128i off = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
            // All ones where the mask is set.
            const __m128i on = _mm_xor_si128(off, _mm_set1_epi8(-1));
            const __m256i lanes[2] = {_mm256_cvtepi8_epi32(on), _mm256_cvtepi8_epi32(_mm_srli_si128(on, 8))};
            for (int h = 0; h < 2; ++h) {
                v[h] = _mm256_and_ps(v[h], _mm256_castsi256_ps(lanes[h]));
                taken = _mm256_sub_epi32(taken, lanes[h]);
            }
        }
        for (int h = 0; h < 2; ++h) {
            if constexpr (Magnitudes)
                v[h] = _mm256_and_ps(v[h], magnitude);
            const __m256d d[2] = {_mm256_cvtps_pd(_mm256_castps256_ps128(v[h])), _mm256_cvtps_pd(_mm256_extractf128_ps(v[h], 1))};
            for (int j = 0; j < 2; ++j) {
                s[2 * h + j] = _mm256_add_pd(s[2 * h + j], d[j]);
                q[2 * h + j] = _mm256_add_pd(q[2 * h + j], _mm256_mul_pd(d[j], d[j]));
            }
        }
    }
    io.sum += laneSumAvx2(_mm256_add_pd(_mm256_add_pd(s[0], s[1]), _mm256_add_pd(s[2], s[3])));
    io.squares += laneSumAvx2(_mm256_add_pd(_mm256_add_pd(q[0], q[1]), _mm256_add_pd(q[2], q[3])));
    if constexpr (Masked) {
        alignas(32) std::uint32_t counts[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(counts), taken);
        for (std::uint32_t c : counts)
            io.count += c;
    } else {
        io.count += static_cast<unsigned long long>(k);
    }
    return k;
}

// Horizontal sum of eight doubles. (The zero-masked extraction: the plain
// one starts from an undefined register, which GCC 12 reports as
// uninitialised.)
__attribute__((target("avx512f,avx512dq,avx2"), always_inline)) inline double laneSumAvx512(__m512d v)
{
    return laneSumAvx2(_mm256_add_pd(_mm512_maskz_extractf64x4_pd(0xF, v, 0), _mm512_maskz_extractf64x4_pd(0xF, v, 1)));
}

// Thirty-two samples a step, the mask as load masks.
template <bool Masked, bool Magnitudes>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,popcnt"))) inline int floatSumsAvx512(const float* a, const Ipp8u* m,
                                                                                                     int n, FloatSums& io)
{
    __m512d s[4], q[4];
    for (int i = 0; i < 4; ++i)
        s[i] = q[i] = _mm512_setzero_pd();
    unsigned long long taken = 0;
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        __m256 v[4];
        if constexpr (Masked) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + k));
            const std::uint32_t on = _mm256_test_epi8_mask(bytes, bytes);
            taken += static_cast<unsigned long long>(__builtin_popcount(on));
            for (int j = 0; j < 4; ++j)
                v[j] = _mm256_maskz_loadu_ps(static_cast<__mmask8>(on >> (8 * j)), a + k + 8 * j);
        } else {
            for (int j = 0; j < 4; ++j)
                v[j] = _mm256_loadu_ps(a + k + 8 * j);
        }
        for (int j = 0; j < 4; ++j) {
            if constexpr (Magnitudes)
                v[j] = _mm256_and_ps(v[j], magnitude);
            const __m512d d = _mm512_maskz_cvtps_pd(0xFF, v[j]);
            s[j] = _mm512_add_pd(s[j], d);
            q[j] = _mm512_add_pd(q[j], _mm512_mul_pd(d, d));
        }
    }
    io.sum += laneSumAvx512(_mm512_add_pd(_mm512_add_pd(s[0], s[1]), _mm512_add_pd(s[2], s[3])));
    io.squares += laneSumAvx512(_mm512_add_pd(_mm512_add_pd(q[0], q[1]), _mm512_add_pd(q[2], q[3])));
    io.count += Masked ? taken : static_cast<unsigned long long>(k);
    return k;
}
#endif

// The scalar loop, for the baseline and for the samples a vector row leaves.
// Samples are copied out: a row need not start on a whole float.
template <bool Masked, bool Magnitudes>
inline void floatSumsTail(const float* a, const Ipp8u* m, int from, int n, FloatSums& io)
{
    const Ipp8u* bytes = reinterpret_cast<const Ipp8u*>(a);
    for (int i = from; i < n; ++i) {
        if (Masked && !m[i])
            continue;
        float f;
        std::memcpy(&f, bytes + static_cast<std::size_t>(i) * sizeof(float), sizeof(float));
        const double v = Magnitudes ? std::fabs(double(f)) : double(f);
        io.sum += v;
        io.squares += v * v;
        ++io.count;
    }
}

// The sums over a region; mask null: every sample.
// row(target, a, m, done) for each row of the region (m null without a
// mask), in the widest instruction set; done: the samples that set's
// hand-written row took, vector(a, m) giving it.
template <typename Vector, typename Rest>
void eachFloatRow(const float* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, Vector vector, Rest rest)
{
    onWidestIsa([&](auto target) {
        for (int y = 0; y < roi.height; ++y) {
            const float* a = reinterpret_cast<const float*>(reinterpret_cast<const Ipp8u*>(src) + static_cast<std::ptrdiff_t>(y) * srcStep);
            const Ipp8u* m = mask ? mask + static_cast<std::ptrdiff_t>(y) * maskStep : nullptr;
            rest(a, m, vector(target, a, m));
        }
    });
}

template <bool Magnitudes>
FloatSums floatSums(const float* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi)
{
    FloatSums sums;
    const int n = roi.width;
    eachFloatRow(
        src, srcStep, mask, maskStep, roi,
        [&](auto target, const float* a, const Ipp8u* m) {
            (void)target, (void)a, (void)m;
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512)
                return m ? floatSumsAvx512<true, Magnitudes>(a, m, n, sums) : floatSumsAvx512<false, Magnitudes>(a, m, n, sums);
            else if constexpr (decltype(target)::value == Isa::Avx2)
                return m ? floatSumsAvx2<true, Magnitudes>(a, m, n, sums) : floatSumsAvx2<false, Magnitudes>(a, m, n, sums);
#endif
            return 0;
        },
        [&](const float* a, const Ipp8u* m, int done) {
            if (m)
                floatSumsTail<true, Magnitudes>(a, m, done, n, sums);
            else
                floatSumsTail<false, Magnitudes>(a, m, done, n, sums);
        });
    return sums;
}

// The same sums of the differences a - b of two float regions: the
// magnitudes and the squares of each difference, taken in double (where
// the difference of two floats is exact unless their sizes lie far apart),
// in lanes of their own as above. The rows ask for both sources a few kilobytes ahead:
// two streams leave the hardware prefetcher further behind than one.
#ifdef __x86_64__
__attribute__((target("avx2"), always_inline)) inline void addDiffAvx2(__m128 a, __m128 b, __m256d magnitude, __m256d& s, __m256d& q)
{
    const __m256d d = _mm256_sub_pd(_mm256_cvtps_pd(a), _mm256_cvtps_pd(b));
    s = _mm256_add_pd(s, _mm256_and_pd(d, magnitude));
    q = _mm256_add_pd(q, _mm256_mul_pd(d, d));
}

__attribute__((target("avx2"))) inline int diffSumsAvx2(const float* a, const float* b, int n, FloatSums& io)
{
    __m256d s[4], q[4];
    for (int i = 0; i < 4; ++i)
        s[i] = q[i] = _mm256_setzero_pd();
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        fetchAhead(a + k);
        fetchAhead(b + k);
        for (int h = 0; h < 2; ++h) {
            const __m256 x = _mm256_loadu_ps(a + k + 8 * h), y = _mm256_loadu_ps(b + k + 8 * h);
            addDiffAvx2(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y), magnitude, s[2 * h], q[2 * h]);
            addDiffAvx2(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1), magnitude, s[2 * h + 1], q[2 * h + 1]);
        }
    }
    io.sum += laneSumAvx2(_mm256_add_pd(_mm256_add_pd(s[0], s[1]), _mm256_add_pd(s[2], s[3])));
    io.squares += laneSumAvx2(_mm256_add_pd(_mm256_add_pd(q[0], q[1]), _mm256_add_pd(q[2], q[3])));
    io.count += static_cast<unsigned long long>(k);
    return k;
}

__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2"))) inline int diffSumsAvx512(const float* a, const float* b, int n,
                                                                                              FloatSums& io)
{
    __m512d s[4], q[4];
    for (int i = 0; i < 4; ++i)
        s[i] = q[i] = _mm512_setzero_pd();
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        fetchAhead(a + k);
        fetchAhead(b + k);
        fetchAhead(a + k + 16);
        fetchAhead(b + k + 16);
        for (int j = 0; j < 4; ++j) {
            const __m512d d = _mm512_sub_pd(_mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(a + k + 8 * j)),
                                            _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(b + k + 8 * j)));
            s[j] = _mm512_add_pd(s[j], _mm512_abs_pd(d));
            q[j] = _mm512_add_pd(q[j], _mm512_mul_pd(d, d));
        }
    }
    io.sum += laneSumAvx512(_mm512_add_pd(_mm512_add_pd(s[0], s[1]), _mm512_add_pd(s[2], s[3])));
    io.squares += laneSumAvx512(_mm512_add_pd(_mm512_add_pd(q[0], q[1]), _mm512_add_pd(q[2], q[3])));
    io.count += static_cast<unsigned long long>(k);
    return k;
}
#endif

inline FloatSums floatDiffSums(const float* a, int aStep, const float* b, int bStep, IppiSize roi)
{
    FloatSums sums;
    const int n = roi.width;
    const auto rowOf = [](const float* p, int step, int y) {
        return reinterpret_cast<const float*>(reinterpret_cast<const Ipp8u*>(p) + static_cast<std::ptrdiff_t>(y) * step);
    };
    onWidestIsa([&](auto target) {
        (void)target;
        for (int y = 0; y < roi.height; ++y) {
            const float* x = rowOf(a, aStep, y);
            const float* z = rowOf(b, bStep, y);
            int done = 0;
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512)
                done = diffSumsAvx512(x, z, n, sums);
            else if constexpr (decltype(target)::value == Isa::Avx2)
                done = diffSumsAvx2(x, z, n, sums);
#endif
            const Ipp8u* xb = reinterpret_cast<const Ipp8u*>(x);
            const Ipp8u* zb = reinterpret_cast<const Ipp8u*>(z);
            for (int i = done; i < n; ++i) {
                float f, g;
                std::memcpy(&f, xb + static_cast<std::size_t>(i) * sizeof(float), sizeof(float));
                std::memcpy(&g, zb + static_cast<std::size_t>(i) * sizeof(float), sizeof(float));
                const double d = double(f) - double(g);
                sums.sum += std::fabs(d);
                sums.squares += d * d;
                ++sums.count;
            }
        }
    });
    return sums;
}

// The largest magnitude over a region, under a mask where one is given; a
// NaN never wins (a > b ? a : b keeps b), as in OpenCV's infinity norm, and
// a region without a sample taken gives 0. Order does not change it.
#ifdef __x86_64__
template <bool Masked>
__attribute__((target("avx2"))) inline int largestAvx2(const float* a, const Ipp8u* m, int n, float& io)
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 r[2] = {_mm256_set1_ps(io), _mm256_set1_ps(io)};
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i on = _mm_setzero_si128();
        if constexpr (Masked)
            on = _mm_xor_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + k)), _mm_setzero_si128()),
                               _mm_set1_epi8(-1));
        for (int h = 0; h < 2; ++h) {
            __m256 v = _mm256_and_ps(_mm256_loadu_ps(a + k + 8 * h), magnitude);
            if constexpr (Masked)
                v = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_cvtepi8_epi32(h ? _mm_srli_si128(on, 8) : on)));
            r[h] = _mm256_max_ps(v, r[h]); // a NaN in v keeps r
        }
    }
    alignas(32) float lanes[16];
    _mm256_store_ps(lanes, r[0]);
    _mm256_store_ps(lanes + 8, r[1]);
    for (float v : lanes)
        io = v > io ? v : io;
    return k;
}

template <bool Masked>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2"))) inline int largestAvx512(const float* a, const Ipp8u* m, int n,
                                                                                             float& io)
{
    __m512 r[2] = {_mm512_set1_ps(io), _mm512_set1_ps(io)};
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        std::uint32_t on = 0xFFFFFFFFu;
        if constexpr (Masked) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + k));
            on = _mm256_test_epi8_mask(bytes, bytes);
        }
        for (int h = 0; h < 2; ++h) {
            const __m512 v = _mm512_abs_ps(_mm512_maskz_loadu_ps(static_cast<__mmask16>(on >> (16 * h)), a + k + 16 * h));
            r[h] = _mm512_maskz_max_ps(0xFFFF, v, r[h]); // a NaN in v keeps r
        }
    }
    alignas(64) float lanes[32];
    _mm512_store_ps(lanes, r[0]);
    _mm512_store_ps(lanes + 16, r[1]);
    for (float v : lanes)
        io = v > io ? v : io;
    return k;
}
#endif

inline float largestMagnitude(const float* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi)
{
    float largest = 0;
    const int n = roi.width;
    eachFloatRow(
        src, srcStep, mask, maskStep, roi,
        [&](auto target, const float* a, const Ipp8u* m) {
            (void)target, (void)a, (void)m;
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512)
                return m ? largestAvx512<true>(a, m, n, largest) : largestAvx512<false>(a, m, n, largest);
            else if constexpr (decltype(target)::value == Isa::Avx2)
                return m ? largestAvx2<true>(a, m, n, largest) : largestAvx2<false>(a, m, n, largest);
#endif
            return 0;
        },
        [&](const float* a, const Ipp8u* m, int done) {
            const Ipp8u* bytes = reinterpret_cast<const Ipp8u*>(a);
            for (int i = done; i < n; ++i) {
                if (m && !m[i])
                    continue;
                float f;
                std::memcpy(&f, bytes + static_cast<std::size_t>(i) * sizeof(float), sizeof(float));
                const float e = std::fabs(f);
                largest = e > largest ? e : largest;
            }
        });
    return largest;
}

} // namespace ippkit

#endif
