#ifndef IPP_SRC_DEMOSAIC_H
#define IPP_SRC_DEMOSAIC_H

// Adaptive homogeneity-directed demosaicing, written out. A tile of at most
// 18 result rows goes through six steps, each over the rows the next one
// reads: the mosaic (6 rows beyond the tile each side, mirrored at the
// image's edges, in the caller's temporary image), green along rows and
// along columns (4), red and blue of each direction (3), CIELab of both
// (3), the homogeneity of each direction (2), the chosen colours (1) and
// their 3 x 3 median of colour differences. Every result pixel so depends
// on the mirrored mosaic alone, never on where a tile or an ROI starts.
// Columns are mirrored at every step, the ROI spanning the width.
#include "bayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace ippkit {
namespace ahd {

constexpr int kBorder = 6;
constexpr int kTmpRows = 30;
constexpr int kTileRows = kTmpRows - 2 * kBorder;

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
inline void toLab(const float* rgb, float scale, const float* curve, float* lab)
{
    const float r = rgb[0] * scale, g = rgb[1] * scale, b = rgb[2] * scale;
    const float fx = curveAt(curve, (0.412453f * r + 0.357580f * g + 0.180423f * b) / 0.950456f);
    const float fy = curveAt(curve, 0.212671f * r + 0.715160f * g + 0.072169f * b);
    const float fz = curveAt(curve, (0.019334f * r + 0.119193f * g + 0.950227f * b) / 1.088754f);
    lab[0] = 116.0f * fy - 16.0f;
    lab[1] = 500.0f * (fx - fy);
    lab[2] = 200.0f * (fy - fz);
}

// The median of nine values (the values are reordered), without branches.
__attribute__((always_inline)) inline float median9(float* p)
{
    auto sort = [](float& a, float& b) {
        const float lo = std::min(a, b);
        b = std::max(a, b);
        a = lo;
    };
    sort(p[1], p[2]); sort(p[4], p[5]); sort(p[7], p[8]);
    sort(p[0], p[1]); sort(p[3], p[4]); sort(p[6], p[7]);
    sort(p[1], p[2]); sort(p[4], p[5]); sort(p[7], p[8]);
    sort(p[0], p[3]); sort(p[5], p[8]); sort(p[4], p[7]);
    sort(p[3], p[6]); sort(p[1], p[4]); sort(p[2], p[5]);
    sort(p[4], p[7]); sort(p[4], p[2]); sort(p[6], p[4]);
    sort(p[4], p[2]);
    return p[4];
}

inline float clampTo(float v, float top) { return v < 0.0f ? 0.0f : (v > top ? top : v); }

template <typename T>
T roundTo(float v, float top)
{
    return static_cast<T>(std::nearbyint(clampTo(v, top)));
}

// One tile's planes, reused by the thread from call to call.
struct Planes
{
    int width = 0;
    float *greenH, *greenV; // rows -4 .. n + 3, columns -1 .. width
    float *rgbH, *rgbV, *labH, *labV; // rows -3 .. n + 2, 3 values a pixel
    float *homoH, *homoV; // rows -2 .. n + 1
    float* chosen; // rows -1 .. n, 3 values a pixel

    void reserve(int i_width)
    {
        static thread_local std::vector<float> storage;
        const std::size_t w = std::size_t(i_width);
        const std::size_t green = std::size_t(kTileRows + 8) * (w + 2);
        const std::size_t colour = std::size_t(kTileRows + 6) * w * 3;
        const std::size_t homo = std::size_t(kTileRows + 4) * w;
        const std::size_t chosenSize = std::size_t(kTileRows + 2) * w * 3;
        const std::size_t total = 2 * green + 4 * colour + 2 * homo + chosenSize;
        if (storage.size() < total)
            storage.resize(total);
        width = i_width;
        float* p = storage.data();
        greenH = p; p += green;
        greenV = p; p += green;
        rgbH = p; p += colour;
        rgbV = p; p += colour;
        labH = p; p += colour;
        labV = p; p += colour;
        homoH = p; p += homo;
        homoV = p; p += homo;
        chosen = p;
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
        loadMosaic();
        greens();
        colours();
        homogeneity();
        choose();
        refine(dst, dstStep);
    }

private:
    int w() const { return m_size.width; }
    // Mosaic at tile row r (-6 .. rows + 5) and column x (-3 .. width + 2).
    float raw(int r, int x) const { return float(rowAt(m_tmp, m_tmpStep, r + kBorder)[x + 3]); }
    int colour(int r, int x) const { return bayer::colourAt(m_grid, x, m_first + r); }
    int left(int x) const { return x > 0 ? x - 1 : bayer::mirror(-1, w()); }
    int right(int x) const { return x < w() - 1 ? x + 1 : bayer::mirror(w(), w()); }

    float& green(float* plane, int r, int x) const { return plane[std::size_t(r + 4) * (w() + 2) + (x + 1)]; }
    float* colourOf(float* plane, int r, int x) const { return plane + (std::size_t(r + 3) * w() + x) * 3; }
    float& homo(float* plane, int r, int x) const { return plane[std::size_t(r + 2) * w() + x]; }
    float* chosenOf(int r, int x) const { return m_p.chosen + (std::size_t(r + 1) * w() + x) * 3; }

    void loadMosaic()
    {
        for (int r = -kBorder; r < m_rows + kBorder; ++r) {
            const T* s = rowAt(m_src, m_srcStep, bayer::mirror(m_first + r, m_size.height));
            T* t = rowAt(m_tmp, m_tmpStep, r + kBorder) + 3;
            for (int x = -3; x < 0; ++x)
                t[x] = s[bayer::mirror(x, w())];
            std::copy(s, s + w(), t);
            for (int x = w(); x < w() + 3; ++x)
                t[x] = s[bayer::mirror(x, w())];
        }
    }

    // Green along the row and along the column, corrected by the curvature
    // of the pixel's own colour and kept between its two green neighbours.
    void greens()
    {
        for (int r = -4; r < m_rows + 4; ++r)
            for (int x = -1; x <= w(); ++x) {
                const float c = raw(r, x);
                if (colour(r, x) == bayer::Green) {
                    green(m_p.greenH, r, x) = c;
                    green(m_p.greenV, r, x) = c;
                    continue;
                }
                const float l = raw(r, x - 1), rt = raw(r, x + 1);
                const float h = (l + rt) * 0.5f + (2.0f * c - raw(r, x - 2) - raw(r, x + 2)) * 0.25f;
                green(m_p.greenH, r, x) = std::min(std::max(h, std::min(l, rt)), std::max(l, rt));
                const float u = raw(r - 1, x), d = raw(r + 1, x);
                const float v = (u + d) * 0.5f + (2.0f * c - raw(r - 2, x) - raw(r + 2, x)) * 0.25f;
                green(m_p.greenV, r, x) = std::min(std::max(v, std::min(u, d)), std::max(u, d));
            }
    }

    // Red and blue of one direction from its colour differences.
    void colourOfDirection(float* greens, int r, int x, float* rgb) const
    {
        const float g = green(greens, r, x);
        const int own = colour(r, x);
        auto diff = [&](int rr, int xx) { return raw(rr, xx) - green(greens, rr, xx); };
        rgb[bayer::Green] = g;
        if (own == bayer::Green) {
            rgb[colour(r, x + 1)] = clampTo(g + (diff(r, x - 1) + diff(r, x + 1)) * 0.5f, m_top);
            rgb[colour(r + 1, x)] = clampTo(g + (diff(r - 1, x) + diff(r + 1, x)) * 0.5f, m_top);
        } else {
            rgb[own] = raw(r, x);
            rgb[2 - own] =
                clampTo(g + (diff(r - 1, x - 1) + diff(r - 1, x + 1) + diff(r + 1, x - 1) + diff(r + 1, x + 1)) * 0.25f, m_top);
        }
    }

    void colours()
    {
        const float* curve = labCurve();
        const float scale = 1.0f / m_top;
        for (int r = -3; r < m_rows + 3; ++r)
            for (int x = 0; x < w(); ++x) {
                float* h = colourOf(m_p.rgbH, r, x);
                float* v = colourOf(m_p.rgbV, r, x);
                colourOfDirection(m_p.greenH, r, x, h);
                colourOfDirection(m_p.greenV, r, x, v);
                toLab(h, scale, curve, colourOf(m_p.labH, r, x));
                toLab(v, scale, curve, colourOf(m_p.labV, r, x));
            }
    }

    // Per direction, how many of the four neighbours lie within the
    // luminance and chroma differences that the smoother direction shows.
    void homogeneity()
    {
        for (int r = -2; r < m_rows + 2; ++r)
            for (int x = 0; x < w(); ++x) {
                const int xs[4] = {left(x), right(x), x, x};
                const int rs[4] = {r, r, r - 1, r + 1};
                float dL[2][4], dC[2][4];
                float* labs[2] = {m_p.labH, m_p.labV};
                for (int d = 0; d < 2; ++d) {
                    const float* p = colourOf(labs[d], r, x);
                    for (int i = 0; i < 4; ++i) {
                        const float* q = colourOf(labs[d], rs[i], xs[i]);
                        dL[d][i] = std::fabs(p[0] - q[0]);
                        dC[d][i] = (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
                    }
                }
                const float epsL = std::min(std::max(dL[0][0], dL[0][1]), std::max(dL[1][2], dL[1][3]));
                const float epsC = std::min(std::max(dC[0][0], dC[0][1]), std::max(dC[1][2], dC[1][3]));
                float counts[2] = {0.0f, 0.0f};
                for (int d = 0; d < 2; ++d)
                    for (int i = 0; i < 4; ++i)
                        counts[d] += float(int(dL[d][i] <= epsL) & int(dC[d][i] <= epsC));
                homo(m_p.homoH, r, x) = counts[0];
                homo(m_p.homoV, r, x) = counts[1];
            }
    }

    void choose()
    {
        for (int r = -1; r < m_rows + 1; ++r)
            for (int x = 0; x < w(); ++x) {
                const int xs[3] = {left(x), x, right(x)};
                float h = 0.0f, v = 0.0f;
                for (int rr = r - 1; rr <= r + 1; ++rr)
                    for (int xx : xs) {
                        h += homo(m_p.homoH, rr, xx);
                        v += homo(m_p.homoV, rr, xx);
                    }
                const float* a = colourOf(m_p.rgbH, r, x);
                const float* b = colourOf(m_p.rgbV, r, x);
                float* out = chosenOf(r, x);
                for (int c = 0; c < 3; ++c)
                    out[c] = h > v ? a[c] : (v > h ? b[c] : (a[c] + b[c]) * 0.5f);
            }
    }

    // The measured sample stays; the other two follow green plus the median
    // of their difference to green around the pixel.
    void refine(T* dst, int dstStep)
    {
        for (int r = 0; r < m_rows; ++r) {
            T* out = rowAt(dst, dstStep, r);
            for (int x = 0; x < w(); ++x) {
                const int xs[3] = {left(x), x, right(x)};
                float redGreen[9], blueGreen[9];
                int k = 0;
                for (int rr = r - 1; rr <= r + 1; ++rr)
                    for (int xx : xs) {
                        const float* p = chosenOf(rr, xx);
                        redGreen[k] = p[0] - p[1];
                        blueGreen[k] = p[2] - p[1];
                        ++k;
                    }
                const int own = colour(r, x);
                const float g = own == bayer::Green ? raw(r, x) : chosenOf(r, x)[1];
                float rgb[3] = {g + median9(redGreen), g, g + median9(blueGreen)};
                if (own != bayer::Green)
                    rgb[own] = raw(r, x);
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] = roundTo<T>(rgb[c], m_top);
            }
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
