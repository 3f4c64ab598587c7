#ifndef IPP_SRC_DEMOSAIC_H
#define IPP_SRC_DEMOSAIC_H

// Adaptive homogeneity-directed demosaicing, written out. The region goes
// by strips of columns; each strip runs down the region's rows through six
// steps, each a few rows behind the one before, so that every step reads
// the rows around its own from rings of a few rows each: the mosaic as floats (6 rows beyond the region each side,
// mirrored at the image's edges, through a row of the caller's temporary
// image), green along rows and along columns,
// red and blue of each direction with their CIELab and its differences
// to the pixels on the left and above, the homogeneity of each direction,
// the chosen colours, and their 3 x 3 median of colour differences. Every
// result pixel so depends on the mirrored mosaic alone, never on where a
// strip or a region starts. Columns -1 and width of the CIELab's
// differences along the row, the homogeneity and chosen planes are
// mirrored.
//
// Each step is one loop over W lanes of GCC vectors: 16 in the AVX-512
// build, 8 in the AVX2 one, 4 (SSE2) in the plain one; the AVX-512 rows
// for bytes keep the mosaic, the greens, the colours and the chosen colours
// as exact words instead, 32 lanes at a time, in the first half of the
// rings' rows, and floats only for CIELab. Every lane does the
// same float operations in the same order, without fused multiply-adds
// except where a fused form is shown to give the same result (the
// white-point quotients, the curve indices, sums with a product by a power
// of two, which is exact), so every build gives the same
// bits (a 3 x 3 median is one value, however it is found; no step makes -0
// or NaN). The CIELab curve is a table read by plain loads (gathers are
// slower here); the AVX-512 rows for bytes work its values out instead,
// bit for bit.
#include "bayer.h"
#include "cpu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace ahd {

// Columns of a strip: even, so that the grid's phase is the same in every
// strip. A 4K row is one strip: each step then reads whole rows, which the
// processor streams in ahead by itself, and no columns at the strips'
// edges are worked twice (measured faster than strips of 1024, 2048 or
// 3072 columns, although the rings then outgrow the second-level cache).
constexpr int kStripColumns = 4096;
// Floats kept before a strip's first column and after its last in every
// row: the 6 columns the steps reach out, and room for a last vector
// running past the strip's end.
constexpr int kPad = 32;
constexpr int kRowFloats = kStripColumns + 2 * kPad;
// Rows of the caller's temporary image (width + 6 samples each): the
// mosaic rows pass through them, mirrored 3 columns out.
constexpr int kTmpRows = 30;
// A curve index row of a strip (whole vectors of its columns and 3 more
// each side) fits a row of the index storage, and of the scratch rows from
// the strip's first column on.
static_assert((kStripColumns + 6 + 15) / 16 * 16 <= kRowFloats - kPad, "curve rows too long");

// CIELab's f(t) over t in [0, 1] at 1/65536 steps.
inline const float* labCurve()
{
    static const std::vector<float> curve = [] {
        std::vector<float> c(65537);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const double t = double(i) / 65536.0;
            c[i] = float(t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0);
        }
        return c;
    }();
    return curve.data();
}

// The curve's last index on its straight part (t <= 0.008856).
constexpr int kCurveStraightEnd = 580;
static_assert(kCurveStraightEnd / 65536.0 <= 0.008856 && (kCurveStraightEnd + 1) / 65536.0 > 0.008856, "the curve's bend");

// The cube root of t over [2^-7, 1] in 32 pieces, for rows that work the
// curve out instead of reading it: piece 4 k + j holds the t of exponent
// k - 7 whose mantissa starts with the two bits j, and is the polynomial
// sum c[d][4 k + j] v^d in v = m - 1.125, m the mantissa with those two
// bits cleared (1 <= m < 1.25). Chebyshev interpolants of degree 3 (in
// long double, rounded to floats), within 13 ulps of the root; the one
// correction the rows make then meets every curve entry from the bend on
// within 1.3e-5 of an ulp before rounding, each nearer its own value than
// a rounding boundary by at least 4.2e-6 of an ulp (another processor's
// reciprocal estimate, refined, could move a result by 2e-6 of an ulp at
// most, so none can change one).
alignas(64) inline constexpr float kCubeRootPieces[4][32] = {
    {0x1.a6a5a4p-3, 0x1.c3e27ep-3, 0x1.ddc2f2p-3, 0x1.f51a66p-3,
     0x1.0a403ep-2, 0x1.1cab68p-2, 0x1.2cf88cp-2, 0x1.3bacd8p-2,
     0x1.4f7486p-2, 0x1.66a942p-2, 0x1.7b3316p-2, 0x1.8db9cep-2,
     0x1.a6a5a4p-2, 0x1.c3e27ep-2, 0x1.ddc2f2p-2, 0x1.f51a66p-2,
     0x1.0a403ep-1, 0x1.1cab68p-1, 0x1.2cf88cp-1, 0x1.3bacd8p-1,
     0x1.4f7486p-1, 0x1.66a942p-1, 0x1.7b3316p-1, 0x1.8db9cep-1,
     0x1.a6a5a4p-1, 0x1.c3e27ep-1, 0x1.ddc2f2p-1, 0x1.f51a66p-1,
     0x1.0a403ep+0, 0x1.1cab68p+0, 0x1.2cf88cp+0, 0x1.3bacd8p+0},
    {0x1.f4e9eap-5, 0x1.b630d6p-5, 0x1.88025cp-5, 0x1.645702p-5,
     0x1.3b8e4ep-4, 0x1.140afap-4, 0x1.ede692p-5, 0x1.c0f5cap-5,
     0x1.8d9352p-4, 0x1.5bcadp-4, 0x1.37235p-4, 0x1.1ad3cp-4,
     0x1.f4e9eap-4, 0x1.b630d6p-4, 0x1.88025cp-4, 0x1.645702p-4,
     0x1.3b8e4ep-3, 0x1.140afap-3, 0x1.ede692p-4, 0x1.c0f5cap-4,
     0x1.8d9352p-3, 0x1.5bcadp-3, 0x1.37235p-3, 0x1.1ad3cp-3,
     0x1.f4e9eap-3, 0x1.b630d6p-3, 0x1.88025cp-3, 0x1.645702p-3,
     0x1.3b8e4ep-2, 0x1.140afap-2, 0x1.ede692p-3, 0x1.c0f5cap-3},
    {-0x1.2a3438p-6, -0x1.aa37f6p-7, -0x1.425b1p-7, -0x1.fba174p-8,
     -0x1.77b6a6p-6, -0x1.0c803ap-6, -0x1.96248cp-7, -0x1.3fc98cp-7,
     -0x1.d95e8cp-6, -0x1.524a38p-6, -0x1.ffb532p-7, -0x1.92e82p-7,
     -0x1.2a3438p-5, -0x1.aa37f6p-6, -0x1.425b1p-6, -0x1.fba174p-7,
     -0x1.77b6a6p-5, -0x1.0c803ap-5, -0x1.96248cp-6, -0x1.3fc98cp-6,
     -0x1.d95e8cp-5, -0x1.524a38p-5, -0x1.ffb532p-6, -0x1.92e82p-6,
     -0x1.2a3438p-4, -0x1.aa37f6p-5, -0x1.425b1p-5, -0x1.fba174p-6,
     -0x1.77b6a6p-4, -0x1.0c803ap-4, -0x1.96248cp-5, -0x1.3fc98cp-5},
    {0x1.26f48ap-7, 0x1.58c1e4p-8, 0x1.b9235ap-9, 0x1.2cfa14p-9,
     0x1.739eccp-7, 0x1.b25dfap-8, 0x1.15e64cp-8, 0x1.7b3504p-9,
     0x1.d43656p-7, 0x1.11a256p-7, 0x1.5e21aep-8, 0x1.ddc562p-9,
     0x1.26f48ap-6, 0x1.58c1e4p-7, 0x1.b9235ap-8, 0x1.2cfa14p-8,
     0x1.739eccp-6, 0x1.b25dfap-7, 0x1.15e64cp-7, 0x1.7b3504p-8,
     0x1.d43656p-6, 0x1.11a256p-6, 0x1.5e21aep-7, 0x1.ddc562p-8,
     0x1.26f48ap-5, 0x1.58c1e4p-6, 0x1.b9235ap-7, 0x1.2cfa14p-7,
     0x1.739eccp-5, 0x1.b25dfap-6, 0x1.15e64cp-6, 0x1.7b3504p-7}
};

// Floats from a 64-byte boundary, zeros when first grown.
class AlignedFloats
{
public:
    AlignedFloats() = default;
    AlignedFloats(const AlignedFloats&) = delete;
    AlignedFloats& operator=(const AlignedFloats&) = delete;
    ~AlignedFloats() { std::free(m_data); }
    std::size_t size() const { return m_size; }
    float* data() const { return m_data; }
    void resize(std::size_t n)
    {
        const std::size_t bytes = (n * sizeof(float) + 63) / 64 * 64;
        auto* grown = static_cast<float*>(std::aligned_alloc(64, bytes));
        if (grown == nullptr)
            throw std::bad_alloc();
        std::memset(grown, 0, bytes);
        std::free(m_data);
        m_data = grown;
        m_size = n;
    }

private:
    float* m_data = nullptr;
    std::size_t m_size = 0;
};

// Rows of one plane of a strip, `mask + 1` of them in a ring; row(r)[x]
// for the image's column x.
struct Ring
{
    float* base = nullptr;
    int mask = 0;
    int shift = 0; // kPad - the strip's first column
    float* row(int r) const { return base + std::ptrdiff_t(r & mask) * kRowFloats + shift; }
    // The same row as words, column x at word x + shift (the first half of the row's bytes).
    std::int16_t* words(int r) const { return reinterpret_cast<std::int16_t*>(base + std::ptrdiff_t(r & mask) * kRowFloats) + shift; }
};

// The rings of a strip, reused by the thread from call to call. With row
// i of the mosaic loaded, green is at row i - 2, the colours at i - 3, the
// homogeneity at i - 4, the choice at i - 5 and the result at i - 6; each
// ring holds the rows its readers still need.
struct Rings
{
    Ring samples;                            // 8 rows: the mosaic as floats
    Ring greenH, greenV, diffH, diffV;       // 4 rows: green, mosaic minus green
    Ring redH, blueH, redV, blueV;           // 4 rows
    Ring labH[3], labV[3];                   // 2 rows
    Ring downLH, downCH, downLV, downCV;     // 2 rows: differences to the row below
    Ring nextLH, nextCH, nextLV, nextCV;     // 2 rows: differences to the next column
    Ring homo;                               // 4 rows: count differences summed over 3 columns
    Ring green, redGreen, blueGreen;         // 4 rows: chosen green and differences to it
    Ring one;                                // scratch rows of a step, below
    float* scratch(int k) const { return one.base + std::ptrdiff_t(k) * kRowFloats + one.shift; }
    std::int32_t* index = nullptr;           // three rows of curve indices, kRowFloats apart

    void reserve()
    {
        // Zeros at first: a vector running past a row's end then reads
        // finite values only. Rows start at a cache line, so that the
        // loads and stores at a strip's vectors do not straddle two.
        static thread_local AlignedFloats storage;
        struct Span { Ring* ring; int rows; };
        const Span spans[] = {
            {&samples, 8}, {&greenH, 4}, {&greenV, 4}, {&diffH, 4}, {&diffV, 4}, {&redH, 4}, {&blueH, 4}, {&redV, 4},
            {&blueV, 4}, {&labH[0], 2}, {&labH[1], 2}, {&labH[2], 2}, {&labV[0], 2}, {&labV[1], 2}, {&labV[2], 2},
            {&downLH, 2}, {&downCH, 2}, {&downLV, 2}, {&downCV, 2}, {&nextLH, 2}, {&nextCH, 2}, {&nextLV, 2}, {&nextCV, 2}, {&homo, 4}, {&green, 4}, {&redGreen, 4}, {&blueGreen, 4}, {&one, kScratchRows},
        };
        std::size_t total = 3 * kRowFloats;
        for (const Span& sp : spans)
            total += std::size_t(sp.rows) * kRowFloats;
        if (storage.size() < total)
            storage.resize(total);
        float* p = storage.data();
        for (const Span& sp : spans) {
            *sp.ring = Ring{p, sp.rows - 1, 0};
            p += std::size_t(sp.rows) * kRowFloats;
        }
        index = reinterpret_cast<std::int32_t*>(p);
    }

    // Rows indexed from the strip's first column x0.
    void startStrip(int x0)
    {
        for (Ring* r : {&samples, &greenH, &greenV, &diffH, &diffV, &redH, &blueH, &redV, &blueV, &labH[0], &labH[1], &labH[2],
                        &labV[0], &labV[1], &labV[2], &downLH, &downCH, &downLV, &downCV, &nextLH, &nextCH, &nextLV, &nextCV, &homo, &green, &redGreen, &blueGreen, &one})
            r->shift = kPad - x0;
    }

    // Scratch rows: the curve's values (3), a homogeneity row before its
    // column sums (1, and 1 unused), the result's three colours (3).
    static constexpr int kScratchRows = 8;
};

// The curve at n indices (whole vectors, so a multiple of 4): plain loads, one at a time
// (a vectoriser would make gathers of them).
__attribute__((noinline, optimize("no-tree-vectorize"))) inline void lookUp(const float* curve, const std::int32_t* index,
                                                                               int n, float* values)
{
    for (int k = 0; k < n; k += 4) {
        const std::int32_t i0 = index[k], i1 = index[k + 1], i2 = index[k + 2], i3 = index[k + 3];
        values[k] = curve[i0];
        values[k + 1] = curve[i1];
        values[k + 2] = curve[i2];
        values[k + 3] = curve[i3];
    }
}

#ifdef __x86_64__
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")
// GCC 12's AVX-512 intrinsics start from undefined registers and warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace avx512 {
// The rows' AVX-512 intrinsics (the pragma sets no macros).
#define AHD_AVX512
#include "demosaicRows.h"
#undef AHD_AVX512
}
#pragma GCC diagnostic pop
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define AHD_AVX2
#include "demosaicRows.h"
#undef AHD_AVX2
}
#pragma GCC pop_options
#endif
namespace plain {
#include "demosaicRows.h"
}

template <typename T>
IppStatus demosaic(const T* src, IppiRect roi, IppiSize size, int srcStep, T* dst, int dstStep, int grid, T* tmp, int tmpStep)
{
    if (tmp == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = bayer::checkMosaic(src, roi, size, srcStep, dst, dstStep, grid))
        return st;
    if (roi.x != 0 || roi.width != size.width)
        return ippStsBadArgErr;
    if (!stepHolds(tmpStep, IppiSize{size.width + 6, kTmpRows}, int(sizeof(T))))
        return ippStsStepErr;
    Rings rings;
    try {
        rings.reserve();
    } catch (const std::bad_alloc&) {
        return ippStsMemAllocErr;
    }
    switch (widestIsa()) {
#ifdef __x86_64__
    case Isa::Avx512: avx512::run<T, 16>(src, size, srcStep, grid, tmp, tmpStep, rings, roi, dst, dstStep); break;
    case Isa::Avx2: avx2::run<T, 8>(src, size, srcStep, grid, tmp, tmpStep, rings, roi, dst, dstStep); break;
#endif
    default: plain::run<T, 4>(src, size, srcStep, grid, tmp, tmpStep, rings, roi, dst, dstStep); break;
    }
    return ippStsNoErr;
}

} // namespace ahd
} // namespace ippkit

#endif
