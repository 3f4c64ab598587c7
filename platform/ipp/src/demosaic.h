#ifndef IPP_SRC_DEMOSAIC_H
#define IPP_SRC_DEMOSAIC_H

// Adaptive homogeneity-directed demosaicing, written out. A tile of at most
// 56 result rows goes through six steps, each over the rows the next one
// reads: the mosaic (6 rows beyond the tile each side, mirrored at the
// image's edges, through the caller's temporary image 30 rows at a time),
// green along rows and along columns (4), red and blue of each direction
// (3), CIELab of both
// (3), the homogeneity of each direction (2), the chosen colours (1) and
// their 3 x 3 median of colour differences. Every result pixel so depends
// on the mirrored mosaic alone, never on where a tile or an ROI starts.
// Columns are mirrored at every step, the ROI spanning the width.
//
// Loops that must vectorise (marked "must vectorise"; the ipp_vectorised
// test fails when one is left scalar): the greens, the colour differences,
// the homogeneity and the choice. The CIELab curve and the median have
// AVX2 rows of their own.
#include "bayer.h"
#include "cpu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace ahd {

constexpr int kBorder = 6;
constexpr int kTmpRows = 30;
// Green rows per load of the mosaic into the temporary image: each reads
// two mosaic rows either side.
constexpr int kPieceRows = kTmpRows - 4;
// Result rows per tile: the rows of its border are computed once per tile.
constexpr int kTileRows = 56;
// Even, so that every strip starts at an even column.
constexpr int kStripColumns = 128;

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

inline float curveAt(const float* curve, float t)
{
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return curve[int(clamped * 65536.0f + 0.5f)];
}

// Linear RGB of 0 .. 1 (after `scale`) into L, a, b.
inline void toLab(float red, float green, float blue, float scale, const float* curve, float& lum, float& a, float& b)
{
    const float r = red * scale, g = green * scale, bl = blue * scale;
    const float fx = curveAt(curve, (0.412453f * r + 0.357580f * g + 0.180423f * bl) / 0.950456f);
    const float fy = curveAt(curve, 0.212671f * r + 0.715160f * g + 0.072169f * bl);
    const float fz = curveAt(curve, (0.019334f * r + 0.119193f * g + 0.950227f * bl) / 1.088754f);
    lum = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

// CIELab of a row of red, green and blue planes (n values), as toLab.
inline void labRow(const float* red, const float* green, const float* blue, int n, float scale, const float* curve, float* lum,
                   float* a, float* b)
{
    for (int x = 0; x < n; ++x)
        toLab(red[x], green[x], blue[x], scale, curve, lum[x], a[x], b[x]);
}

#ifdef __x86_64__
// curveAt of eight values; finite ones, so max and min clamp as it does.
__attribute__((target("avx2"), always_inline)) inline __m256 curveAtAvx2(const float* curve, __m256 t)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256i index = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(65536.0f)), _mm256_set1_ps(0.5f)));
    // Eight loads: here a gather takes longer than they do.
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm256_setr_ps(curve[at[0]], curve[at[1]], curve[at[2]], curve[at[3]], curve[at[4]], curve[at[5]], curve[at[6]],
                          curve[at[7]]);
}

// cr r + cg g + cb b, left to right.
__attribute__((target("avx2"), always_inline)) inline __m256 mixAvx2(__m256 r, __m256 g, __m256 b, float cr, float cg, float cb)
{
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(cr), r), _mm256_mul_ps(_mm256_set1_ps(cg), g)),
                         _mm256_mul_ps(_mm256_set1_ps(cb), b));
}

// labRow eight values at a time: the same operations in the same order,
// the curve read by eight loads. Returns the values done.
__attribute__((target("avx2"))) inline int labRowAvx2(const float* red, const float* green, const float* blue, int n, float scale,
                                                       const float* curve, float* lum, float* a, float* b)
{
    const __m256 s = _mm256_set1_ps(scale);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256 r = _mm256_mul_ps(_mm256_loadu_ps(red + x), s);
        const __m256 g = _mm256_mul_ps(_mm256_loadu_ps(green + x), s);
        const __m256 bl = _mm256_mul_ps(_mm256_loadu_ps(blue + x), s);
        const __m256 fx = curveAtAvx2(curve, _mm256_div_ps(mixAvx2(r, g, bl, 0.412453f, 0.357580f, 0.180423f), _mm256_set1_ps(0.950456f)));
        const __m256 fy = curveAtAvx2(curve, mixAvx2(r, g, bl, 0.212671f, 0.715160f, 0.072169f));
        const __m256 fz = curveAtAvx2(curve, _mm256_div_ps(mixAvx2(r, g, bl, 0.019334f, 0.119193f, 0.950227f), _mm256_set1_ps(1.088754f)));
        _mm256_storeu_ps(lum + x, _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(116.0f), fy), _mm256_set1_ps(16.0f)));
        _mm256_storeu_ps(a + x, _mm256_mul_ps(_mm256_set1_ps(500.0f), _mm256_sub_ps(fx, fy)));
        _mm256_storeu_ps(b + x, _mm256_mul_ps(_mm256_set1_ps(200.0f), _mm256_sub_ps(fy, fz)));
    }
    return x;
}
#endif

#ifdef __x86_64__
// lower and upper of eight values: MIN and MAX give their first operand
// exactly when the comparison holds, as they do.
__attribute__((target("avx2"), always_inline)) inline void sortAvx2(__m256& a, __m256& b)
{
    const __m256 lo = _mm256_min_ps(b, a);
    b = _mm256_max_ps(b, a);
    a = lo;
}

// median9 of eight pixels: the same network.
__attribute__((target("avx2"), always_inline)) inline __m256 median9Avx2(const float* up, const float* mid, const float* down)
{
    __m256 p0 = _mm256_loadu_ps(up - 1), p1 = _mm256_loadu_ps(up), p2 = _mm256_loadu_ps(up + 1);
    __m256 p3 = _mm256_loadu_ps(mid - 1), p4 = _mm256_loadu_ps(mid), p5 = _mm256_loadu_ps(mid + 1);
    __m256 p6 = _mm256_loadu_ps(down - 1), p7 = _mm256_loadu_ps(down), p8 = _mm256_loadu_ps(down + 1);
    sortAvx2(p1, p2); sortAvx2(p4, p5); sortAvx2(p7, p8);
    sortAvx2(p0, p1); sortAvx2(p3, p4); sortAvx2(p6, p7);
    sortAvx2(p1, p2); sortAvx2(p4, p5); sortAvx2(p7, p8);
    sortAvx2(p0, p3); sortAvx2(p5, p8); sortAvx2(p4, p7);
    sortAvx2(p3, p6); sortAvx2(p1, p4); sortAvx2(p2, p5);
    sortAvx2(p4, p7); sortAvx2(p4, p2); sortAvx2(p6, p4);
    sortAvx2(p4, p2);
    return p4;
}

// The float results of a row of the refinement, eight pixels at a time
// from an even column on; returns the pixels done.
__attribute__((target("avx2"))) inline int refineRowAvx2(int parity, bool redRow, const float* samples, const float* g,
                                                          const float* ru, const float* rm, const float* rd, const float* bu,
                                                          const float* bm, const float* bd, int n, float* reds, float* greens,
                                                          float* blues)
{
    // Lane j is green when j & 1 is the parity (blocks start at even columns).
    const __m256 green = parity == 0 ? _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0))
                                     : _mm256_castsi256_ps(_mm256_setr_epi32(0, -1, 0, -1, 0, -1, 0, -1));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256 sample = _mm256_loadu_ps(samples + x);
        const __m256 gx = _mm256_blendv_ps(_mm256_loadu_ps(g + x), sample, green);
        const __m256 red = _mm256_add_ps(gx, median9Avx2(ru + x, rm + x, rd + x));
        const __m256 blue = _mm256_add_ps(gx, median9Avx2(bu + x, bm + x, bd + x));
        // The measured red or blue stays where the pixel is not green.
        _mm256_storeu_ps(reds + x, redRow ? _mm256_blendv_ps(sample, red, green) : red);
        _mm256_storeu_ps(greens + x, gx);
        _mm256_storeu_ps(blues + x, redRow ? blue : _mm256_blendv_ps(sample, blue, green));
    }
    return x;
}
#endif

#ifdef __x86_64__
// Eight floats clamped to 0 .. top and rounded in the processor's mode
// (to nearest, ties to even, as nearbyint), as unsigned words.
__attribute__((target("avx2"), always_inline)) inline __m128i roundedWordsAvx2(const float* p, float top)
{
    const __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p), _mm256_setzero_ps()), _mm256_set1_ps(top));
    const __m256i i = _mm256_cvtps_epi32(v);
    return _mm_packus_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
}

// The byte shuffles that interleave eight pixels of E-byte samples from
// three planes: output byte o is byte o % E of element o / E, pixel
// o / E / 3 of channel o / E % 3; 16 output bytes a chunk.
template <int E>
struct InterleavePicks
{
    static constexpr int kBytes = 24 * E; // of eight pixels
    static constexpr int kChunks = (kBytes + 15) / 16;
    alignas(16) std::uint8_t pick[kChunks][3][16];
    constexpr InterleavePicks() : pick()
    {
        for (int k = 0; k < kChunks; ++k)
            for (int c = 0; c < 3; ++c)
                for (int b = 0; b < 16; ++b) {
                    const int o = 16 * k + b, j = o / E;
                    pick[k][c][b] = o < kBytes && j % 3 == c ? std::uint8_t(j / 3 * E + o % E) : 0x80;
                }
    }
};

// A row's three float planes as interleaved pixels, eight at a time: each
// 16 bytes of output gather their bytes from the three planes by byte
// shuffles. Returns the pixels done; writes nothing past them.
template <typename T>
__attribute__((target("avx2"))) inline int storePixelsAvx2(const float* reds, const float* greens, const float* blues, int n,
                                                            float top, T* out)
{
    constexpr int E = int(sizeof(T));
    using Picks = InterleavePicks<E>;
    constexpr int kBytes = Picks::kBytes, kChunks = Picks::kChunks;
    // Made once, at compile time: a row is only a strip's width.
    static constexpr Picks picks{};
    __m128i pick[kChunks][3];
    for (int k = 0; k < kChunks; ++k)
        for (int c = 0; c < 3; ++c)
            pick[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(picks.pick[k][c]));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m128i plane[3] = {roundedWordsAvx2(reds + x, top), roundedWordsAvx2(greens + x, top), roundedWordsAvx2(blues + x, top)};
        if (E == 1)
            for (__m128i& q : plane)
                q = _mm_packus_epi16(q, q);
        auto* d = reinterpret_cast<std::uint8_t*>(out + 3 * x);
        for (int k = 0; k < kChunks; ++k) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(plane[0], pick[k][0]), _mm_shuffle_epi8(plane[1], pick[k][1])),
                                           _mm_shuffle_epi8(plane[2], pick[k][2]));
            if (16 * (k + 1) <= kBytes)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), v);
            else
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16 * k), v);
        }
    }
    return x;
}
#endif

// std::min and std::max by value: the same results, and selects the
// vectoriser takes (a choice between references is a conditional load).
inline float lower(float a, float b) { return b < a ? b : a; }
inline float upper(float a, float b) { return a < b ? b : a; }

// a where m holds, else b, by bits: both are loaded either way, so the
// vectoriser sees no conditional load.
inline float pick(bool m, float a, float b)
{
    const std::uint32_t mask = 0u - std::uint32_t(m);
    const std::uint32_t r = (__builtin_bit_cast(std::uint32_t, a) & mask) | (__builtin_bit_cast(std::uint32_t, b) & ~mask);
    return __builtin_bit_cast(float, r);
}

// The median of nine values, without branches.
__attribute__((always_inline)) inline float median9(float p0, float p1, float p2, float p3, float p4, float p5, float p6, float p7,
                                                    float p8)
{
    // Plain statements, not a function taking references: the vectoriser
    // keeps the values in registers.
#define AHD_SORT(a, b)                    \
    do {                                  \
        const float lo##a = lower(a, b);  \
        b = upper(a, b);                  \
        a = lo##a;                        \
    } while (0)
    AHD_SORT(p1, p2); AHD_SORT(p4, p5); AHD_SORT(p7, p8);
    AHD_SORT(p0, p1); AHD_SORT(p3, p4); AHD_SORT(p6, p7);
    AHD_SORT(p1, p2); AHD_SORT(p4, p5); AHD_SORT(p7, p8);
    AHD_SORT(p0, p3); AHD_SORT(p5, p8); AHD_SORT(p4, p7);
    AHD_SORT(p3, p6); AHD_SORT(p1, p4); AHD_SORT(p2, p5);
    AHD_SORT(p4, p7); AHD_SORT(p4, p2); AHD_SORT(p6, p4);
    AHD_SORT(p4, p2);
#undef AHD_SORT
    return p4;
}

inline float clampTo(float v, float top) { return v < 0.0f ? 0.0f : (v > top ? top : v); }

template <typename T>
T roundTo(float v, float top)
{
    return static_cast<T>(std::nearbyint(clampTo(v, top)));
}

// One value a pixel over rows first .. last of a tile, each row with one
// column before 0 and one after width - 1; row(r)[x] for x in -1 .. width.
struct Plane
{
    float* base = nullptr;
    int first = 0;
    int stride = 0;
    float* row(int r) const { return base + std::ptrdiff_t(r - first) * stride + 1; }
};

// A tile's planes, reused by the thread from call to call. Each step reads
// one row and one column around the pixel from the step before, so each
// plane spans the rows its readers need; where a step reads columns -1
// and width, those hold the mirrored columns.
struct Planes
{
    Plane greenH, greenV, diffH, diffV; // rows -4 .. n + 3: green, mosaic minus green
    Plane samples; // rows -4 .. n + 3: the mosaic as floats
    Plane redH, blueH, redV, blueV; // rows -3 .. n + 2
    Plane labH[3], labV[3]; // rows -3 .. n + 2
    Plane homoH, homoV; // rows -2 .. n + 1
    Plane green, redGreen, blueGreen; // rows -1 .. n: the chosen green and differences to it
    Plane outRed, outGreen, outBlue; // one row: the result before rounding

    void reserve(int i_width)
    {
        static thread_local std::vector<float> storage;
        const int stride = i_width + 2;
        struct Span { Plane* plane; int first, last; };
        const Span spans[] = {
            {&greenH, -4, kTileRows + 3}, {&greenV, -4, kTileRows + 3}, {&diffH, -4, kTileRows + 3}, {&diffV, -4, kTileRows + 3},
            {&samples, -4, kTileRows + 3},
            {&redH, -3, kTileRows + 2},   {&blueH, -3, kTileRows + 2},  {&redV, -3, kTileRows + 2},  {&blueV, -3, kTileRows + 2},
            {&labH[0], -3, kTileRows + 2}, {&labH[1], -3, kTileRows + 2}, {&labH[2], -3, kTileRows + 2},
            {&labV[0], -3, kTileRows + 2}, {&labV[1], -3, kTileRows + 2}, {&labV[2], -3, kTileRows + 2},
            {&homoH, -2, kTileRows + 1},  {&homoV, -2, kTileRows + 1},
            {&green, -1, kTileRows},      {&redGreen, -1, kTileRows},   {&blueGreen, -1, kTileRows},
            {&outRed, 0, 0},              {&outGreen, 0, 0},            {&outBlue, 0, 0},
        };
        std::size_t total = 0;
        for (const Span& sp : spans)
            total += std::size_t(sp.last - sp.first + 1) * std::size_t(stride);
        if (storage.size() < total)
            storage.resize(total);
        float* p = storage.data();
        for (const Span& sp : spans) {
            *sp.plane = Plane{p, sp.first, stride};
            p += std::size_t(sp.last - sp.first + 1) * std::size_t(stride);
        }
    }
};

template <typename T>
class Tile
{
public:
    Tile(const T* src, IppiSize size, int srcStep, int grid, T* tmp, int tmpStep, Planes& planes)
        : m_src(src), m_size(size), m_srcStep(srcStep), m_grid(grid), m_tmp(tmp), m_tmpStep(tmpStep), m_p(planes),
          m_top(float(std::numeric_limits<T>::max()))
    {
    }

    // Result rows first .. first + rows - 1 into dst (the row of `first`).
    void run(int first, int rows, T* dst, int dstStep)
    {
        m_first = first;
        m_rows = rows;
        // Greens of whole rows, -4 .. rows + 3, a temporary image of mosaic at a time.
        for (int r0 = -4; r0 < m_rows + 4; r0 += kPieceRows) {
            const int r1 = std::min(r0 + kPieceRows, m_rows + 4);
            loadMosaic(r0 - 2, r1 + 2);
            for (int r = r0; r < r1; ++r)
                greens(r, Span{-1, w() + 1});
        }
        // Strips of columns keep what the steps share (and the CIELab
        // curve) in the processor's cache; each step covers the columns its
        // reader needs around the strip.
        for (m_x0 = 0; m_x0 < w(); m_x0 += kStripColumns) {
            m_x1 = std::min(m_x0 + kStripColumns, w());
            const Span c = around(3);
            for (int r = -3; r < m_rows + 3; ++r) {
                colours(r, c, m_p.greenH, m_p.diffH, m_p.redH, m_p.blueH, m_p.labH);
                colours(r, c, m_p.greenV, m_p.diffV, m_p.redV, m_p.blueV, m_p.labV);
            }
            const Span h = around(2);
            for (int r = -2; r < m_rows + 2; ++r)
                homogeneity(r, h);
            const Span k = around(1);
            for (int r = -1; r < m_rows + 1; ++r)
                choose(r, k);
            for (int r = 0; r < m_rows; ++r)
                refine(r, around(0), rowAt(dst, dstStep, r));
        }
    }

private:
    // Columns begin .. end - 1.
    struct Span
    {
        int begin, end;
    };
    // The strip's columns and `margin` more each side, inside the image.
    Span around(int margin) const { return {std::max(m_x0 - margin, 0), std::min(m_x1 + margin, w())}; }

    int w() const { return m_size.width; }
    // Mosaic row r of the tile, as loaded last (m_loaded .. m_loaded + 29),
    // columns -3 .. width + 2.
    const T* raw(int r) const { return rowAt(m_tmp, m_tmpStep, r - m_loaded) + 3; }
    // Column x of tile row r is green when x & 1 equals this.
    int greenParity(int r) const { return bayer::colourAt(m_grid, 0, m_first + r) == bayer::Green ? 0 : 1; }
    // The other colour of tile row r: red or blue.
    int rowColour(int r) const { return bayer::colourAt(m_grid, 1 - greenParity(r), m_first + r); }

    // Columns -1 and width of a plane's row, where the span reaches them,
    // as their mirrors inside it.
    void mirrorEdges(float* row, Span sp) const
    {
        if (sp.begin == 0)
            row[-1] = row[bayer::mirror(-1, w())];
        if (sp.end == w())
            row[w()] = row[bayer::mirror(w(), w())];
    }

    // Mosaic rows first .. last - 1 of the tile (at most kTmpRows).
    void loadMosaic(int first, int last)
    {
        m_loaded = first;
        for (int r = first; r < last; ++r) {
            const T* s = rowAt(m_src, m_srcStep, bayer::mirror(m_first + r, m_size.height));
            T* t = rowAt(m_tmp, m_tmpStep, r - first) + 3;
            for (int x = -3; x < 0; ++x)
                t[x] = s[bayer::mirror(x, w())];
            std::copy(s, s + w(), t);
            for (int x = w(); x < w() + 3; ++x)
                t[x] = s[bayer::mirror(x, w())];
        }
    }

    // Green along the row and along the column, corrected by the curvature
    // of the pixel's own colour and kept between its two green neighbours;
    // columns -1 .. width from the mirrored mosaic.
    void greens(int r, Span sp)
    {
        const T* up2 = raw(r - 2);
        const T* up = raw(r - 1);
        const T* mid = raw(r);
        const T* down = raw(r + 1);
        const T* down2 = raw(r + 2);
        float* gh = m_p.greenH.row(r);
        float* gv = m_p.greenV.row(r);
        float* dh = m_p.diffH.row(r);
        float* dv = m_p.diffV.row(r);
        float* sm = m_p.samples.row(r);
        const int parity = greenParity(r);
#pragma omp simd
        for (int x = sp.begin; x < sp.end; ++x) { // must vectorise
            const float c = float(mid[x]);
            const float l = float(mid[x - 1]), rt = float(mid[x + 1]);
            const float h = (l + rt) * 0.5f + (2.0f * c - float(mid[x - 2]) - float(mid[x + 2])) * 0.25f;
            const float u = float(up[x]), d = float(down[x]);
            const float v = (u + d) * 0.5f + (2.0f * c - float(up2[x]) - float(down2[x])) * 0.25f;
            const bool isGreen = (x & 1) == parity;
            const float hh = isGreen ? c : lower(upper(h, lower(l, rt)), upper(l, rt));
            const float vv = isGreen ? c : lower(upper(v, lower(u, d)), upper(u, d));
            gh[x] = hh;
            gv[x] = vv;
            dh[x] = c - hh;
            dv[x] = c - vv;
            sm[x] = c;
        }
    }

    // Red and blue of one direction from its colour differences, then the
    // direction's CIELab.
    void colours(int r, Span sp, const Plane& greens, const Plane& diffs, const Plane& reds, const Plane& blues, const Plane* lab)
    {
        const float* curve = labCurve();
        const float top = m_top, scale = 1.0f / m_top;
        const float* mid = m_p.samples.row(r);
        const float* g = greens.row(r);
        const float* du = diffs.row(r - 1);
        const float* dm = diffs.row(r);
        const float* dd = diffs.row(r + 1);
        const bool redRow = rowColour(r) == bayer::Red;
        float* own = redRow ? reds.row(r) : blues.row(r);
        float* other = redRow ? blues.row(r) : reds.row(r);
        const int parity = greenParity(r);
#pragma omp simd
        for (int x = sp.begin; x < sp.end; ++x) { // must vectorise
            const float gx = g[x];
            const float along = clampTo(gx + (dm[x - 1] + dm[x + 1]) * 0.5f, top);
            const float across = clampTo(gx + (du[x] + dd[x]) * 0.5f, top);
            const float diagonal = clampTo(gx + (du[x - 1] + du[x + 1] + dd[x - 1] + dd[x + 1]) * 0.25f, top);
            const bool isGreen = (x & 1) == parity;
            own[x] = pick(isGreen, along, float(mid[x]));
            other[x] = pick(isGreen, across, diagonal);
        }
        const float* red = reds.row(r);
        const float* blue = blues.row(r);
        float* lum = lab[0].row(r);
        float* ca = lab[1].row(r);
        float* cb = lab[2].row(r);
        int done = sp.begin;
#ifdef __x86_64__
        if (widestIsa() != Isa::Baseline)
            done += labRowAvx2(red + done, g + done, blue + done, sp.end - done, scale, curve, lum + done, ca + done, cb + done);
#endif
        labRow(red + done, g + done, blue + done, sp.end - done, scale, curve, lum + done, ca + done, cb + done);
        mirrorEdges(lum, sp);
        mirrorEdges(ca, sp);
        mirrorEdges(cb, sp);
    }

    // Per direction, how many of the four neighbours lie within the
    // luminance and chroma differences that the smoother direction shows.
    void homogeneity(int r, Span sp)
    {
        const float *hL = m_p.labH[0].row(r), *hA = m_p.labH[1].row(r), *hB = m_p.labH[2].row(r);
        const float *vL = m_p.labV[0].row(r), *vA = m_p.labV[1].row(r), *vB = m_p.labV[2].row(r);
        const float *huL = m_p.labH[0].row(r - 1), *huA = m_p.labH[1].row(r - 1), *huB = m_p.labH[2].row(r - 1);
        const float *hdL = m_p.labH[0].row(r + 1), *hdA = m_p.labH[1].row(r + 1), *hdB = m_p.labH[2].row(r + 1);
        const float *vuL = m_p.labV[0].row(r - 1), *vuA = m_p.labV[1].row(r - 1), *vuB = m_p.labV[2].row(r - 1);
        const float *vdL = m_p.labV[0].row(r + 1), *vdA = m_p.labV[1].row(r + 1), *vdB = m_p.labV[2].row(r + 1);
        float* outH = m_p.homoH.row(r);
        float* outV = m_p.homoV.row(r);
        auto chroma = [](float a, float b, float qa, float qb) { return (a - qa) * (a - qa) + (b - qb) * (b - qb); };
        // Neighbours: left, right, above, below.
#pragma omp simd
        for (int x = sp.begin; x < sp.end; ++x) { // must vectorise
            const float l = hL[x], a = hA[x], b = hB[x];
            const float lh0 = std::fabs(l - hL[x - 1]), lh1 = std::fabs(l - hL[x + 1]);
            const float lh2 = std::fabs(l - huL[x]), lh3 = std::fabs(l - hdL[x]);
            const float ch0 = chroma(a, b, hA[x - 1], hB[x - 1]), ch1 = chroma(a, b, hA[x + 1], hB[x + 1]);
            const float ch2 = chroma(a, b, huA[x], huB[x]), ch3 = chroma(a, b, hdA[x], hdB[x]);
            const float m = vL[x], c = vA[x], d = vB[x];
            const float lv0 = std::fabs(m - vL[x - 1]), lv1 = std::fabs(m - vL[x + 1]);
            const float lv2 = std::fabs(m - vuL[x]), lv3 = std::fabs(m - vdL[x]);
            const float cv0 = chroma(c, d, vA[x - 1], vB[x - 1]), cv1 = chroma(c, d, vA[x + 1], vB[x + 1]);
            const float cv2 = chroma(c, d, vuA[x], vuB[x]), cv3 = chroma(c, d, vdA[x], vdB[x]);
            const float epsL = lower(upper(lh0, lh1), upper(lv2, lv3));
            const float epsC = lower(upper(ch0, ch1), upper(cv2, cv3));
            auto near = [epsL, epsC](float dl, float dc) { return float(int(dl <= epsL) & int(dc <= epsC)); };
            outH[x] = 0.0f + near(lh0, ch0) + near(lh1, ch1) + near(lh2, ch2) + near(lh3, ch3);
            outV[x] = 0.0f + near(lv0, cv0) + near(lv1, cv1) + near(lv2, cv2) + near(lv3, cv3);
        }
        mirrorEdges(outH, sp);
        mirrorEdges(outV, sp);
    }

    // The colours of the direction more homogeneous around the pixel (the
    // mean of both on a tie), kept as green and differences to green.
    void choose(int r, Span sp)
    {
        const float* hu = m_p.homoH.row(r - 1);
        const float* hm = m_p.homoH.row(r);
        const float* hd = m_p.homoH.row(r + 1);
        const float* vu = m_p.homoV.row(r - 1);
        const float* vm = m_p.homoV.row(r);
        const float* vd = m_p.homoV.row(r + 1);
        const float *aR = m_p.redH.row(r), *aG = m_p.greenH.row(r), *aB = m_p.blueH.row(r);
        const float *bR = m_p.redV.row(r), *bG = m_p.greenV.row(r), *bB = m_p.blueV.row(r);
        float* g = m_p.green.row(r);
        float* rg = m_p.redGreen.row(r);
        float* bg = m_p.blueGreen.row(r);
        // Sums of small whole numbers: exact in any order.
#pragma omp simd
        for (int x = sp.begin; x < sp.end; ++x) { // must vectorise
            const float h = hu[x - 1] + hu[x] + hu[x + 1] + hm[x - 1] + hm[x] + hm[x + 1] + hd[x - 1] + hd[x] + hd[x + 1];
            const float v = vu[x - 1] + vu[x] + vu[x + 1] + vm[x - 1] + vm[x] + vm[x + 1] + vd[x - 1] + vd[x] + vd[x + 1];
            const bool horizontal = h > v, vertical = v > h;
            auto choice = [horizontal, vertical](float a, float b) {
                return pick(horizontal, a, pick(vertical, b, (a + b) * 0.5f));
            };
            const float red = choice(aR[x], bR[x]), green = choice(aG[x], bG[x]), blue = choice(aB[x], bB[x]);
            g[x] = green;
            rg[x] = red - green;
            bg[x] = blue - green;
        }
        mirrorEdges(g, sp);
        mirrorEdges(rg, sp);
        mirrorEdges(bg, sp);
    }

    // The measured sample stays; the other two follow green plus the median
    // of their difference to green around the pixel.
    void refine(int r, Span sp, T* out)
    {
        const float* g = m_p.green.row(r);
        const float* ru = m_p.redGreen.row(r - 1);
        const float* rm = m_p.redGreen.row(r);
        const float* rd = m_p.redGreen.row(r + 1);
        const float* bu = m_p.blueGreen.row(r - 1);
        const float* bm = m_p.blueGreen.row(r);
        const float* bd = m_p.blueGreen.row(r + 1);
        const int parity = greenParity(r);
        const bool redRow = rowColour(r) == bayer::Red;
        const float* samples = m_p.samples.row(r);
        const float top = m_top;
        float* reds = m_p.outRed.row(0);
        float* greens = m_p.outGreen.row(0);
        float* blues = m_p.outBlue.row(0);
        // The strip starts at an even column, as the vector rows want.
        int done = sp.begin;
#ifdef __x86_64__
        if (widestIsa() != Isa::Baseline)
            done += refineRowAvx2(parity, redRow, samples + done, g + done, ru + done, rm + done, rd + done, bu + done, bm + done,
                                  bd + done, sp.end - done, reds + done, greens + done, blues + done);
#endif
        for (int x = done; x < sp.end; ++x) {
            const bool isGreen = (x & 1) == parity;
            const float sample = samples[x];
            const float gx = pick(isGreen, sample, g[x]);
            const float red = gx + median9(ru[x - 1], ru[x], ru[x + 1], rm[x - 1], rm[x], rm[x + 1], rd[x - 1], rd[x], rd[x + 1]);
            const float blue = gx + median9(bu[x - 1], bu[x], bu[x + 1], bm[x - 1], bm[x], bm[x + 1], bd[x - 1], bd[x], bd[x + 1]);
            reds[x] = pick(!isGreen && redRow, sample, red);
            greens[x] = gx;
            blues[x] = pick(!isGreen && !redRow, sample, blue);
        }
        done = sp.begin;
#ifdef __x86_64__
        if (widestIsa() != Isa::Baseline)
            done += storePixelsAvx2(reds + done, greens + done, blues + done, sp.end - done, top, out + 3 * done);
#endif
        for (int x = done; x < sp.end; ++x) {
            out[3 * x] = roundTo<T>(reds[x], top);
            out[3 * x + 1] = roundTo<T>(greens[x], top);
            out[3 * x + 2] = roundTo<T>(blues[x], top);
        }
    }

    const T* m_src;
    IppiSize m_size;
    int m_srcStep;
    int m_grid;
    T* m_tmp;
    int m_tmpStep;
    Planes& m_p;
    float m_top;
    int m_first = 0;
    int m_rows = 0;
    int m_loaded = 0;
    int m_x0 = 0, m_x1 = 0;
};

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
    Planes planes;
    try {
        planes.reserve(size.width);
    } catch (const std::bad_alloc&) {
        return ippStsMemAllocErr;
    }
    Tile<T> tile(src, size, srcStep, grid, tmp, tmpStep, planes);
    for (int first = 0; first < roi.height; first += kTileRows)
        tile.run(roi.y + first, std::min(kTileRows, roi.height - first), rowAt(dst, dstStep, first), dstStep);
    return ippStsNoErr;
}

} // namespace ahd
} // namespace ippkit

#endif
