/*
 * Builds each target pixel by sampling the source at the position two maps give for it. The entry
 * point, remap, checks its arguments, sends maps or images with rows off the element grid through
 * aligned copies and calls itself again, then brings the maps to float. Catmull-Rom and Lanczos go
 * to byHand, which applies the edge rule tap by tap; the other methods go band by band through
 * cv::remap, and zeroOutside then clears what the edge rule wants as 0. Both routes must agree on
 * what counts as outside, which inside() defines.
 */
#ifndef IPP_SRC_REMAP_H
#define IPP_SRC_REMAP_H

// Remap family. Nearest, Linear and Cubic are cv::remap: with the edge
// repeated, then every position outside the source (or NaN) is written 0,
// band by band;
// with the smooth edge, OpenCV's constant border 0 blends instead.
// Catmull-Rom and Lanczos are written here with the same two rules.
#include "geometry.h"
#include "offgrid.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace ippkit {
namespace remap {

// The top bit of the interpolation argument, a flag beside the method; remap masks it off before
// comparing methods.
constexpr int kSmoothEdge = int(0x80000000u);

inline bool inside(float mx, float my, int w, int h)
{
    // Both ends are included: with w of 10, 9.0 is inside and 9.5 is not. A NaN fails the
    // comparisons and so counts as outside.
    return mx >= 0.0f && mx <= float(w - 1) && my >= 0.0f && my <= float(h - 1);
}

// Taps of one axis around p: `taps` source indices from floor(p) - taps / 2 + 1.
template <int Taps, typename Kernel>
void weightsOf(double p, int& first, double (&w)[Taps], bool normalise, Kernel kernel)
{
    // For p of 2.3 and 4 taps, floor gives 2 and first is 1, so the taps are 1 to 4 at distances
    // 1.3, 0.3, -0.7 and -1.7. The callers must have ruled out NaN and far positions, whose
    // conversion to int would be undefined.
    const double f = std::floor(p);
    first = int(f) - Taps / 2 + 1;
    double sum = 0.0;
    for (int k = 0; k < Taps; ++k)
        sum += (w[k] = kernel(p - (first + k)));
    // A zero sum leaves the weights as they are rather than dividing by it.
    if (normalise && sum != 0.0)
        for (int k = 0; k < Taps; ++k)
            w[k] /= sum;
}

template <typename T, int Channels, int Taps, typename Kernel>
void byHand(const cv::Mat& src, const cv::Mat& mapX, const cv::Mat& mapY, cv::Mat& dst, bool smooth, bool normalise,
            Kernel kernel)
{
    const int w = src.cols, h = src.rows;
    for (int y = 0; y < dst.rows; ++y) {
        const float* px = mapX.ptr<float>(y);
        const float* py = mapY.ptr<float>(y);
        T* to = dst.ptr<T>(y);
        for (int x = 0; x < dst.cols; ++x) {
            const float mx = px[x], my = py[x];
            T* out = to + x * Channels;
            // Decides only without the smooth edge. With it, a position a little outside still has
            // taps in the image: at -1.5, four taps read -3 to 0. The smooth test below is written
            // as a negated "in range" so that a NaN also takes the zero branch, before weightsOf
            // converts it to int.
            const bool within = inside(mx, my, w, h);
            // Far outside, every tap is outside too.
            if (smooth ? !(mx > -Taps && mx < w + Taps && my > -Taps && my < h + Taps) : !within) {
                for (int c = 0; c < Channels; ++c)
                    out[c] = T(0);
                continue;
            }
            int fx = 0, fy = 0;
            double wx[Taps], wy[Taps];
            // The kernel is separable: one set of weights per axis, multiplied together per tap
            // below.
            weightsOf<Taps>(mx, fx, wx, normalise, kernel);
            weightsOf<Taps>(my, fy, wy, normalise, kernel);
            double acc[Channels] = {};
            for (int j = 0; j < Taps; ++j) {
                int r = fy + j;
                if (r < 0 || r >= h) {
                    // A skipped tap counts as a border pixel of 0. Its weight is not shared among
                    // the others, so the result fades towards 0 across the edge.
                    if (smooth)
                        continue;
                    r = r < 0 ? 0 : h - 1;
                }
                const T* row = src.ptr<T>(r);
                for (int i = 0; i < Taps; ++i) {
                    int q = fx + i;
                    if (q < 0 || q >= w) {
                        if (smooth)
                            continue;
                        // Repeats the edge column: at 0.3 with four taps, the indices -1, 0, 1, 2
                        // read 0, 0, 1, 2.
                        q = q < 0 ? 0 : w - 1;
                    }
                    const double wt = wx[i] * wy[j];
                    for (int c = 0; c < Channels; ++c)
                        acc[c] += wt * double(row[q * Channels + c]);
                }
            }
            for (int c = 0; c < Channels; ++c)
                out[c] = geometry::toPixel<T>(acc[c]);
        }
    }
}

// Every position outside the source, or NaN, gets 0. A row is first tested
// as a whole (the test vectorises); most rows of most maps have no such
// position and are left as they are.
template <typename T, int Channels>
void zeroOutside(const cv::Mat& mapX, const cv::Mat& mapY, cv::Mat& dst, int w, int h, bool nanOnly)
{
    // The same limits as in inside(); the row test and the pixel test below must agree, or a row
    // with outside positions could be skipped.
    const float right = float(w - 1), bottom = float(h - 1);
    for (int y = 0; y < dst.rows; ++y) {
        const float* px = mapX.ptr<float>(y);
        const float* py = mapY.ptr<float>(y);
        int any = 0;
        // With the smooth edge the border has already been blended in by cv::remap, and clearing
        // all outside positions would undo that, so only NaN is looked for. Only a NaN differs
        // from itself.
        if (nanOnly) {
#pragma omp simd reduction(| : any)
            for (int x = 0; x < dst.cols; ++x)
                any |= int(px[x] != px[x]) | int(py[x] != py[x]);
        } else {
#pragma omp simd reduction(| : any)
            // Bitwise operators keep the loop free of branches. The four tests give 1 when the
            // position is inside and ^ 1 turns that round; a NaN fails its tests and so sets the
            // flag too.
            for (int x = 0; x < dst.cols; ++x)
                any |= (int(px[x] >= 0.0f) & int(px[x] <= right) & int(py[x] >= 0.0f) & int(py[x] <= bottom)) ^ 1;
        }
        if (!any)
            continue;
        T* to = dst.ptr<T>(y);
        for (int x = 0; x < dst.cols; ++x) {
            const bool zero = nanOnly ? std::isnan(px[x]) || std::isnan(py[x]) : !inside(px[x], py[x], w, h);
            if (zero)
                for (int c = 0; c < Channels; ++c)
                    to[x * Channels + c] = T(0);
        }
    }
}

// Target rows a band: the band's maps and target stay in the processor's
// second-level cache between OpenCV's pass and the outside pass.
inline int bandRows(int width) { return std::max(1, 32768 / std::max(1, width)); }

// Declared ahead because remapOnAlignedMaps and remap call each other.
template <typename T, int Channels, typename M>
IppStatus remap(const T* src, IppiSize srcSize, int srcStep, IppiRect roi, const M* xMap, int xStep, const M* yMap,
                int yStep, T* dst, int dstStep, IppiSize dstSize, int interpolation);

// Maps with rows off the element grid go through aligned copies, as the
// images do through onAlignedCopies: OpenCV's headers take rows on it.
template <typename T, int Channels, typename M>
__attribute__((noinline, cold)) IppStatus remapOnAlignedMaps(const T* src, IppiSize srcSize, int srcStep, IppiRect roi,
                                                             const M* xMap, int xStep, const M* yMap, int yStep, T* dst,
                                                             int dstStep, IppiSize dstSize, int interpolation)
{
    // The copies are packed without padding, so their rows lie on the grid and the nested call
    // does not come back here. The vectors own the maps until that call returns.
    const int step = dstSize.width * int(sizeof(M));
    std::vector<M> mx(static_cast<std::size_t>(dstSize.width) * static_cast<std::size_t>(dstSize.height)), my(mx.size());
    copyRows(xMap, xStep, mx.data(), step, dstSize.width, dstSize.height);
    copyRows(yMap, yStep, my.data(), step, dstSize.width, dstSize.height);
    return remap<T, Channels, M>(src, srcSize, srcStep, roi, mx.data(), step, my.data(), step, dst, dstStep, dstSize,
                                 interpolation);
}

template <typename T, int Channels, typename M>
IppStatus remap(const T* src, IppiSize srcSize, int srcStep, IppiRect roi, const M* xMap, int xStep, const M* yMap,
                int yStep, T* dst, int dstStep, IppiSize dstSize, int interpolation)
{
    if (IppStatus st = checkImage(dstSize, src, xMap, yMap, dst))
        return st;
    // The region of interest must start at the source's origin and fit in it; only its size may
    // differ.
    if (srcSize.width <= 0 || srcSize.height <= 0 || roi.x != 0 || roi.y != 0 || roi.width <= 0 || roi.height <= 0
        || roi.width > srcSize.width || roi.height > srcSize.height)
        return ippStsSizeErr;
    constexpr int pixel = Channels * int(sizeof(T));
    if (!stepHolds(srcStep, srcSize, pixel) || !stepHolds(dstStep, dstSize, pixel)
        || !stepHolds(xStep, dstSize, int(sizeof(M))) || !stepHolds(yStep, dstSize, int(sizeof(M))))
        return ippStsStepErr;
    const bool smooth = (interpolation & kSmoothEdge) != 0;
    const int method = interpolation & ~kSmoothEdge;
    if (method != IPPI_INTER_NN && method != IPPI_INTER_LINEAR && method != IPPI_INTER_CUBIC
        && method != IPPI_INTER_CUBIC2P_CATMULLROM && method != IPPI_INTER_LANCZOS)
        return ippStsInterpolationErr;
    // Maps are settled before images, so the nested call below for copied images already finds its
    // maps on the grid.
    if (!rowsOnGrid(xMap, xStep) || !rowsOnGrid(yMap, yStep))
        return remapOnAlignedMaps<T, Channels, M>(src, srcSize, srcStep, roi, xMap, xStep, yMap, yStep, dst, dstStep, dstSize,
                                                  interpolation);
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, Channels, srcSize, Around{0, 0, 0, 0}, dst, dstStep, Channels, dstSize,
                               [&](const T* s, int ss, T* d, int ds) {
                                   return remap<T, Channels, M>(s, srcSize, ss, roi, xMap, xStep, yMap, yStep, d, ds,
                                                                dstSize, interpolation);
                               });

    // The header spans the region of interest, not the whole source, so its size sets the edge:
    // pixels beyond it are not read, and positions there are outside.
    const cv::Mat s = geometry::matOf<T, Channels>(src, srcStep, IppiSize{roi.width, roi.height});
    cv::Mat d = geometry::matOf<T, Channels>(dst, dstStep, dstSize);
    cv::Mat mx = geometry::matOf<M, 1>(xMap, xStep, dstSize), my = geometry::matOf<M, 1>(yMap, yStep, dstSize);
    // cv::remap and the row loops here read float maps. Rounding comes before the outside test, so
    // a double position of 9.00000001 becomes 9 and is inside a width of 10. Assigning nx and ny
    // only repoints the headers; the caller's maps are not written.
    if (!std::is_same<M, Ipp32f>::value) {
        cv::Mat nx, ny;
        mx.convertTo(nx, CV_32F);
        my.convertTo(ny, CV_32F);
        mx = nx, my = ny;
    }
    if (method == IPPI_INTER_CUBIC2P_CATMULLROM) {
        byHand<T, Channels, 4>(s, mx, my, d, smooth, false, [](double t) { return geometry::cubicConvolution(t, -0.5); });
        return ippStsNoErr;
    }
    // Three lobes on each side need six taps; the weights are divided by their sum.
    if (method == IPPI_INTER_LANCZOS) {
        byHand<T, Channels, 6>(s, mx, my, d, smooth, true, [](double t) { return geometry::lanczos(t, 3); });
        return ippStsNoErr;
    }
    const int flag = method == IPPI_INTER_NN ? cv::INTER_NEAREST : (method == IPPI_INTER_LINEAR ? cv::INTER_LINEAR : cv::INTER_CUBIC);
    // A width of 1920 gives bands of 17 rows; from 32769 on, a band is a single row.
    const int band = bandRows(dstSize.width);
    for (int y = 0; y < dstSize.height; y += band) {
        const cv::Range rows(y, std::min(y + band, dstSize.height));
        // Shares the target's memory. Its size and type already match what cv::remap produces, so
        // the call writes in place rather than allocating a new image.
        cv::Mat to = d.rowRange(rows);
        const cv::Mat bx = mx.rowRange(rows), by = my.rowRange(rows);
        // The whole source is passed for each band, since a map row may point anywhere in it.
        // Replicating the edge lets inside positions near it blend with repeated pixels, not with
        // 0; it also fills outside positions, which zeroOutside must therefore clear afterwards.
        cv::remap(s, to, bx, by, flag, smooth ? cv::BORDER_CONSTANT : cv::BORDER_REPLICATE, cv::Scalar::all(0));
        zeroOutside<T, Channels>(bx, by, to, roi.width, roi.height, smooth);
    }
    return ippStsNoErr;
}

} // namespace remap
} // namespace ippkit

#endif
