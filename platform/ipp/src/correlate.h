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
#include "fftwPlans.h"

#include <ipp/ippi.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace ippkit {
namespace corr {

constexpr int kChunk = 32;

// The direct sums' work per output in half taps: output rows go in pairs,
// so each sums h + 1 template rows, and each row's float piece of up to
// kChunk taps costs about three and a half taps more for its add in double.
constexpr long long directCost(IppiSize tpl)
{
    return (tpl.height + 1LL) * (2LL * tpl.width + 7LL * ((tpl.width + kChunk - 1LL) / kChunk));
}

// Templates up to this cost are summed directly, larger ones transformed:
// on 4K frames (32f, one core) 12 x 12 (403) and 60 x 2 (402) take 0.9-1.0
// of the tiled transform's time, 20 x 8 (423) as long, 13 x 13 (462),
// 100 x 1 (456) and 32 x 6 (497) 1.04-1.3 times as long.
constexpr long long kDirectLimit = 440;

constexpr bool summedDirectly(IppiSize tpl) { return directCost(tpl) <= kDirectLimit; }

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

// Larger templates are correlated tile by tile through the transform
// (overlap-save): a tile of nW x nH plane samples, multiplied in the
// frequency domain by the conjugate of the template's spectrum, gives the
// circular correlation, whose first (nW - w + 1) x (nH - h + 1) outputs
// read no wrapped sample and so are the plain correlation there. The next
// tile starts where those outputs end.
struct Tiling
{
    int width = 0, height = 0; // of one transform
    // Output columns and rows each tile gives.
    int stepX(IppiSize tpl) const { return width - tpl.width + 1; }
    int stepY(IppiSize tpl) const { return height - tpl.height + 1; }
    // Floats of one transform's buffer: rows padded to whole complex pairs.
    long long floats() const { return static_cast<long long>(height) * 2 * (width / 2 + 1); }
};

// The transform lengths FFTW runs fast (2^a, 3 * 2^a and 5 * 2^a) from
// least on, up to the first that reaches enough (a tile longer than the
// plane only adds zeros).
template <typename Each>
void eachLength(int least, int enough, Each each)
{
    long long cover = 0;
    for (long long base : {1, 3, 5})
        for (long long n = base * 8; n < (1LL << 24); n *= 2) {
            if (n < least)
                continue;
            if (n >= enough) {
                cover = cover == 0 ? n : std::min(cover, n);
                break;
            }
            each(int(n));
        }
    if (cover > 0)
        each(int(cover));
}

// Nanoseconds per sample of a forward and an inverse transform of a warm tile,
// measured with the kit's plans on one core for widths 16 ... 2048 (across)
// and heights 8 ... 1024 (down), powers of two. The cost hardly grows
// with the width; tall tiles pay for their long, strided columns.
constexpr float kTransformCost[8][8] = {
    {3.3f, 2.8f, 3.4f, 4.2f, 3.2f, 3.4f, 3.7f, 3.3f}, {2.7f, 3.0f, 3.4f, 4.0f, 3.3f, 3.5f, 4.0f, 4.7f},
    {2.8f, 3.3f, 3.5f, 4.0f, 3.4f, 3.5f, 3.8f, 3.8f}, {3.0f, 3.2f, 3.6f, 4.1f, 3.4f, 3.7f, 3.8f, 3.8f},
    {3.3f, 3.4f, 3.7f, 4.1f, 3.6f, 3.8f, 4.0f, 4.0f}, {3.6f, 4.0f, 4.3f, 4.7f, 4.2f, 4.7f, 5.3f, 5.3f},
    {4.0f, 4.2f, 4.6f, 5.1f, 4.6f, 5.0f, 5.3f, 5.3f}, {4.6f, 4.7f, 5.1f, 5.8f, 6.1f, 6.4f, 6.7f, 7.9f}};
// Our own passes over each sample (loading, centring, the product,
// storing) and over each row of a tile (the short loops' set-up).
constexpr double kPassCost = 0.8, kRowCost = 20;

// The table's entry for the power of two at or above each length (the
// mixed lengths measured about a tenth slower), continued past its ends.
inline double transformCost(int nw, int nh)
{
    auto index = [](int n, int first) {
        int k = 0;
        while ((1LL << (k + first)) < n)
            ++k;
        return k;
    };
    const int i = index(nw, 4), j = index(nh, 3);
    double cost = kTransformCost[std::min(j, 7)][std::min(i, 7)];
    cost += 0.3 * std::max(0, i - 7) + 0.8 * std::max(0, j - 7);
    for (int n : {nw, nh})
        if ((n & (n - 1)) != 0)
            cost *= 1.1;
    // Measured with a warm tile alone; in the loop a tile and the template's
    // spectrum beyond the second-level cache were about a third slower.
    if (double(nw) * nh > double(1 << 18))
        cost *= 1.3;
    return cost + kPassCost;
}

// The tile shape that costs least by that table.
inline Tiling tilingOf(IppiSize plane, IppiSize tpl)
{
    const long long ow = plane.width - tpl.width + 1, oh = plane.height - tpl.height + 1;
    Tiling best;
    double bestCost = 0;
    eachLength(tpl.width, plane.width, [&](int nw) {
        eachLength(tpl.height, plane.height, [&](int nh) {
            const long long sx = nw - tpl.width + 1, sy = nh - tpl.height + 1;
            const long long across = (ow + sx - 1) / sx, down = (oh + sy - 1) / sy;
            const double cost = double(across) * double(down) * nh * (double(nw) * transformCost(nw, nh) + kRowCost);
            if (best.width == 0 || cost < bestCost) {
                best = Tiling{nw, nh};
                bestCost = cost;
            }
        });
    });
    return best;
}

// Bytes of work the tiled correlation needs: the template's spectrum and
// one tile, each 64-byte aligned.
inline long long tiledBytes(IppiSize plane, IppiSize tpl) { return 2 * (tilingOf(plane, tpl).floats() * 4 + fftw::kAlign); }

// A tile's spectrum times the prepared (conjugated, scaled) template
// spectrum, complex pairs in place.
inline void multiplySpectra(float* __restrict tile, const float* __restrict spectrum, long long pairs)
{
#pragma omp simd
    for (long long i = 0; i < pairs; ++i) {
        const float a = tile[2 * i], b = tile[2 * i + 1], c = spectrum[2 * i], d = spectrum[2 * i + 1];
        tile[2 * i] = a * c - b * d;
        tile[2 * i + 1] = a * d + b * c;
    }
}

// The plain correlation of the template t (w x h, packed floats) less
// shift over the plane of P (stride elements a row) into out (outSize,
// outStride floats a row), in tiles of the tiling's size (at least the
// template's); work holds two of its buffers and 128 bytes. False, with
// nothing written, when FFTW cannot plan the tiles.
template <typename P>
bool correlateTiled(const P* plane, std::ptrdiff_t stride, IppiSize planeSize, const float* t, IppiSize tpl, float* out,
                    std::ptrdiff_t outStride, IppiSize outSize, const Tiling& tiling, unsigned char* work, float shift = 0)
{
    if (tiling.width < tpl.width || tiling.height < tpl.height || tiling.width == 0)
        return false;
    const int nw = tiling.width, nh = tiling.height;
    const std::ptrdiff_t row = 2 * (nw / 2 + 1);
    float* spectrum = fftw::alignedIn(work);
    float* tile = fftw::alignedIn(spectrum + tiling.floats());
    const fftw::PlanHandle forward = fftw::plan(fftw::EKind::RealToComplex, nw, nh, tile);
    const fftw::PlanHandle inverse = forward ? fftw::plan(fftw::EKind::ComplexToReal, nw, nh, tile) : nullptr;
    if (!inverse)
        return false;

    // The template at the tile's origin, zeros elsewhere; its spectrum
    // conjugated (a correlation, not a convolution) and scaled by the
    // inverse transform's 1 / (nw nh).
    std::memset(spectrum, 0, std::size_t(tiling.floats()) * 4);
    double templateSum = 0;
    for (int j = 0; j < tpl.height; ++j) {
        const float* from = t + static_cast<std::ptrdiff_t>(j) * tpl.width;
        float* to = spectrum + j * row;
        for (int i = 0; i < tpl.width; ++i) {
            to[i] = from[i] - shift;
            templateSum += double(to[i]);
        }
    }
    fftw::execute(*forward, spectrum);
    const long long pairs = tiling.floats() / 2;
    const float scale = float(1.0 / (double(nw) * nh));
#pragma omp simd
    for (long long i = 0; i < pairs; ++i) {
        spectrum[2 * i] *= scale;
        spectrum[2 * i + 1] *= -scale;
    }

    const int sx = tiling.stepX(tpl), sy = tiling.stepY(tpl);
    onWidestIsa([&](auto) {
        for (int y0 = 0; y0 < outSize.height; y0 += sy) {
            const int rows = std::min(nh, planeSize.height - y0);
            const int keepRows = std::min(sy, outSize.height - y0);
            for (int x0 = 0; x0 < outSize.width; x0 += sx) {
                const int cols = std::min(nw, planeSize.width - x0);
                // The tile less its mean m: the rounding of a transform
                // grows with its input's size, and every kept output's
                // window lies inside the plane, so it lacks exactly m times
                // the template's sum, added back when it is stored. m need
                // not be exact, only the same both times.
                float total = 0;
                for (int j = 0; j < rows; ++j) {
                    float* __restrict to = tile + j * row;
                    const P* __restrict from = plane + (y0 + j) * stride + x0;
#pragma omp simd reduction(+ : total)
                    for (int i = 0; i < cols; ++i) {
                        to[i] = float(from[i]);
                        total += to[i];
                    }
                }
                const float mean = total / (float(rows) * float(cols));
                for (int j = 0; j < nh; ++j) {
                    float* __restrict to = tile + j * row;
                    if (j >= rows) {
                        std::memset(to, 0, std::size_t(nw) * 4);
                        continue;
                    }
#pragma omp simd
                    for (int i = 0; i < cols; ++i)
                        to[i] -= mean;
                    std::memset(to + cols, 0, std::size_t(nw - cols) * 4);
                }
                fftw::execute(*forward, tile);
                multiplySpectra(tile, spectrum, pairs);
                fftw::execute(*inverse, tile);
                const int keepCols = std::min(sx, outSize.width - x0);
                const double lacking = double(mean) * templateSum;
                for (int j = 0; j < keepRows; ++j) {
                    const float* __restrict from = tile + j * row;
                    float* __restrict to = out + (y0 + j) * outStride + x0;
#pragma omp simd
                    for (int i = 0; i < keepCols; ++i)
                        to[i] = float(double(from[i]) + lacking);
                }
            }
        }
    });
    return true;
}

} // namespace corr
} // namespace ippkit

#endif
