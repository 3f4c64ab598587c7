#ifndef IPP_SRC_CORRELATE_H
#define IPP_SRC_CORRELATE_H

// The plain cross-correlation c(x, y) = sum over (i, j) of P(x + i, y + j)
// T(i, j), summed directly over the template: for small templates this
// beats a transform. Each output sums at most kChunk taps of one template
// row in float and adds the pieces in double, so that 8-bit data (products
// below 2^16, pieces below 2^24) is summed exactly and float data carries
// only the rounding of a short sum. Every output runs the same operations
// in the same order whichever block computes it, so a row's last block may
// overlap the one before and the wide rows agree with the one-by-one rule
// bit for bit.
#include "cpu.h"

#include <ipp/ippi.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>

namespace ippkit {
namespace corr {

constexpr int kChunk = 32;

// Templates of up to this many pixels are summed directly: on 4K frames
// 28 x 28 still takes 0.7-0.8 of the transform's time (8u and 32f), 32 x 32
// about as long.
constexpr long long kDirectArea = 28 * 28;

inline bool summedDirectly(IppiSize tpl) { return static_cast<long long>(tpl.width) * tpl.height <= kDirectArea; }

// One output, one by one; Fused: with the wide rows' fused multiply-add.
template <bool Fused>
__attribute__((always_inline)) inline float correlateOne(const float* p, std::ptrdiff_t stride, const float* t, int w, int h)
{
    double total = 0;
    for (int j = 0; j < h; ++j) {
        const float* row = p + j * stride;
        const float* tr = t + static_cast<std::ptrdiff_t>(j) * w;
        for (int i0 = 0; i0 < w; i0 += kChunk) {
            const int i1 = std::min(w, i0 + kChunk);
            float piece = 0;
            for (int i = i0; i < i1; ++i)
                piece = Fused ? __builtin_fmaf(row[i], tr[i], piece) : piece + row[i] * tr[i];
            total += double(piece);
        }
    }
    return float(total);
}

#ifdef __x86_64__
__attribute__((target("avx2,fma"))) inline float correlateOneFused(const float* p, std::ptrdiff_t stride, const float* t, int w, int h)
{
    return correlateOne<true>(p, stride, t, w, h);
}

// K vectors of 16 outputs from p on, in R output rows (outStride floats
// apart) that share each plane row's loads: plane row r gives output row q
// the piece of template row r - q.
template <int K, int R>
__attribute__((target("avx512f,avx512dq,avx2,fma"))) inline void blockAvx512(const float* p, std::ptrdiff_t stride, const float* t, int w,
                                                                             int h, float* out, std::ptrdiff_t outStride)
{
    __m512d lo[R][K], hi[R][K];
#pragma GCC unroll 4
    for (int q = 0; q < R; ++q)
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k)
            lo[q][k] = hi[q][k] = _mm512_setzero_pd();
    for (int r = 0; r < h + R - 1; ++r) {
        const float* row = p + r * stride;
        // A row outside an output's template still runs (on a template row
        // of its own) and is dropped, so that the loop has no branch.
        const float* tr[R];
#pragma GCC unroll 4
        for (int q = 0; q < R; ++q)
            tr[q] = t + static_cast<std::ptrdiff_t>(std::min(std::max(r - q, 0), h - 1)) * w;
        for (int i0 = 0; i0 < w; i0 += kChunk) {
            const int i1 = std::min(w, i0 + kChunk);
            __m512 acc[R][K];
#pragma GCC unroll 4
            for (int q = 0; q < R; ++q)
#pragma GCC unroll 4
                for (int k = 0; k < K; ++k)
                    acc[q][k] = _mm512_setzero_ps();
            for (int i = i0; i < i1; ++i) {
                __m512 v[K];
#pragma GCC unroll 4
                for (int k = 0; k < K; ++k) {
                    v[k] = _mm512_loadu_ps(row + i + 16 * k);
                    // Kept in a register: folded into each multiply-add
                    // it would be loaded once per output row again.
                    if (R > 1)
                        __asm__("" : "+v"(v[k]));
                }
#pragma GCC unroll 4
                for (int q = 0; q < R; ++q) {
                    const __m512 tv = _mm512_set1_ps(tr[q][i]);
#pragma GCC unroll 4
                    for (int k = 0; k < K; ++k)
                        acc[q][k] = _mm512_fmadd_ps(v[k], tv, acc[q][k]);
                }
            }
#pragma GCC unroll 4
            for (int q = 0; q < R; ++q) {
                if (r - q < 0 || r - q >= h)
                    continue;
#pragma GCC unroll 4
                for (int k = 0; k < K; ++k) {
                    // The zero-masked forms: the plain ones start from an
                    // undefined register, which the compiler warns of.
                    lo[q][k] = _mm512_add_pd(lo[q][k], _mm512_maskz_cvtps_pd(0xff, _mm512_maskz_extractf32x8_ps(0xff, acc[q][k], 0)));
                    hi[q][k] = _mm512_add_pd(hi[q][k], _mm512_maskz_cvtps_pd(0xff, _mm512_maskz_extractf32x8_ps(0xff, acc[q][k], 1)));
                }
            }
        }
    }
#pragma GCC unroll 4
    for (int q = 0; q < R; ++q)
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            _mm256_storeu_ps(out + q * outStride + 16 * k, _mm512_maskz_cvtpd_ps(0xff, lo[q][k]));
            _mm256_storeu_ps(out + q * outStride + 16 * k + 8, _mm512_maskz_cvtpd_ps(0xff, hi[q][k]));
        }
}

// K vectors of 8 outputs from p on.
template <int K>
__attribute__((target("avx2,fma"))) inline void blockAvx2(const float* p, std::ptrdiff_t stride, const float* t, int w,
                                                                         int h, float* out)
{
    __m256d lo[K], hi[K];
    #pragma GCC unroll 4
    for (int k = 0; k < K; ++k)
        lo[k] = hi[k] = _mm256_setzero_pd();
    for (int j = 0; j < h; ++j) {
        const float* row = p + j * stride;
        const float* tr = t + static_cast<std::ptrdiff_t>(j) * w;
        for (int i0 = 0; i0 < w; i0 += kChunk) {
            const int i1 = std::min(w, i0 + kChunk);
            __m256 acc[K];
            #pragma GCC unroll 4
            for (int k = 0; k < K; ++k)
                acc[k] = _mm256_setzero_ps();
            for (int i = i0; i < i1; ++i) {
                const __m256 tv = _mm256_set1_ps(tr[i]);
                #pragma GCC unroll 4
                for (int k = 0; k < K; ++k)
                    acc[k] = _mm256_fmadd_ps(_mm256_loadu_ps(row + i + 8 * k), tv, acc[k]);
            }
            #pragma GCC unroll 4
            for (int k = 0; k < K; ++k) {
                lo[k] = _mm256_add_pd(lo[k], _mm256_cvtps_pd(_mm256_castps256_ps128(acc[k])));
                hi[k] = _mm256_add_pd(hi[k], _mm256_cvtps_pd(_mm256_extractf128_ps(acc[k], 1)));
            }
        }
    }
    #pragma GCC unroll 4
    for (int k = 0; k < K; ++k)
        _mm256_storeu_ps(out + 8 * k, _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo[k])), _mm256_cvtpd_ps(hi[k]), 1));
}

template <int Lanes, typename Block, typename Single>
inline void eachBlock(int n, Block block, Single single)
{
    int x = 0;
    for (; x + 4 * Lanes <= n; x += 4 * Lanes)
        block(std::integral_constant<int, 4>(), x);
    for (; x + Lanes <= n; x += Lanes)
        block(std::integral_constant<int, 1>(), x);
    if (x < n && n >= Lanes)
        block(std::integral_constant<int, 1>(), n - Lanes);
    else
        for (; x < n; ++x)
            single(x);
}
#endif

// R output rows of n outputs each (outStride floats apart): p is the
// plane's row of the first output row's first template row, stride the
// plane's row step in floats, t the template (w x h, packed).
template <int R, typename Tag>
void correlateRows(Tag, const float* p, std::ptrdiff_t stride, const float* t, int w, int h, int n, float* out, std::ptrdiff_t outStride)
{
#ifdef __x86_64__
    if constexpr (Tag::value == Isa::Avx512) {
        eachBlock<16>(
            n, [&](auto k, int x) { blockAvx512<decltype(k)::value, R>(p + x, stride, t, w, h, out + x, outStride); },
            [&](int x) {
                for (int q = 0; q < R; ++q)
                    out[q * outStride + x] = correlateOneFused(p + q * stride + x, stride, t, w, h);
            });
        return;
    } else if constexpr (Tag::value == Isa::Avx2) {
        if (hasFma()) {
            for (int q = 0; q < R; ++q)
                eachBlock<8>(
                    n, [&](auto k, int x) { blockAvx2<decltype(k)::value>(p + q * stride + x, stride, t, w, h, out + q * outStride + x); },
                    [&](int x) { out[q * outStride + x] = correlateOneFused(p + q * stride + x, stride, t, w, h); });
            return;
        }
    }
#endif
    for (int q = 0; q < R; ++q)
        for (int x = 0; x < n; ++x)
            out[q * outStride + x] = correlateOne<false>(p + q * stride + x, stride, t, w, h);
}

// The whole map: out is outSize, each row at outStep bytes (a multiple of
// 4); the plane's rows at planeStep bytes (a multiple of 4). Output rows
// go in pairs.
inline void correlate(const float* plane, int planeStep, const float* t, IppiSize tpl, float* out, int outStep, IppiSize outSize)
{
    const std::ptrdiff_t stride = planeStep / static_cast<std::ptrdiff_t>(sizeof(float));
    const std::ptrdiff_t outStride = outStep / static_cast<std::ptrdiff_t>(sizeof(float));
    onWidestIsa([&](auto target) {
        int y = 0;
        for (; y + 2 <= outSize.height; y += 2)
            correlateRows<2>(target, plane + y * stride, stride, t, tpl.width, tpl.height, outSize.width, out + y * outStride, outStride);
        if (y < outSize.height)
            correlateRows<1>(target, plane + y * stride, stride, t, tpl.width, tpl.height, outSize.width, out + y * outStride, outStride);
    });
}

} // namespace corr
} // namespace ippkit

#endif
