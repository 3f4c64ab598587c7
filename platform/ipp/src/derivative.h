#ifndef IPP_SRC_DERIVATIVE_H
#define IPP_SRC_DERIVATIVE_H

// The first derivatives that Canny, the gradient vectors and line
// suppression share: the source padded per the border (rows beyond a strip
// read from memory), then OpenCV's kernels on the inner part of the padded
// plane, which reads its margins from the plane itself.
#include "neighbourhood.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace ippkit {
namespace deriv {

// A kernel code of the differential enumeration, or Prewitt, which has none.
constexpr int kPrewitt = -1;

// Only the constant and the replicated border, with the in-memory flags.
inline bool borderValid(int border)
{
    return (border & ~(nbh::kInMemFlags | ippBorderRepl)) == 0;
}

// The margin a kernel reads around a pixel, or 0 for a mask it does not take.
inline int reachOf(int kernel, int mask)
{
    if (mask == ippMskSize3x3)
        return kernel == ippFilterSobel || kernel == ippFilterScharr || kernel == ippFilterCentralDiff || kernel == kPrewitt ? 1 : 0;
    if (mask == ippMskSize5x5)
        return kernel == ippFilterSobel ? 2 : 0;
    return 0;
}

template <typename T>
constexpr int depthOf()
{
    if (std::is_same<T, Ipp8u>::value)
        return CV_8U;
    if (std::is_same<T, Ipp16u>::value)
        return CV_16U;
    if (std::is_same<T, Ipp16s>::value)
        return CV_16S;
    return CV_32F;
}

// Bytes of the padded plane of T for the ROI with the reach on every side.
template <typename T>
long long paddedBytes(IppiSize roi, int reach, int channels)
{
    return nbh::planeBytes<T>(roi, nbh::Margins{reach, reach, reach, reach}, channels);
}

// The padded source in plane, as a matrix over it.
template <typename T>
cv::Mat padSource(const T* src, int srcStep, IppiSize roi, int channels, int reach, int border, const T* value, T* plane)
{
    const nbh::Margins m{reach, reach, reach, reach};
    nbh::pad(src, srcStep, roi, channels, m, border, value, plane);
    return cv::Mat(roi.height + 2 * reach, roi.width + 2 * reach, CV_MAKETYPE(depthOf<T>(), channels), plane);
}

// dx and dy (already of src's size and the wanted type) of src, which may
// be a part of a larger matrix: OpenCV reads the pixels around it from that
// matrix where it has them and takes cvBorder beyond.
inline void derivativesOf(const cv::Mat& src, int reach, int kernel, cv::Mat& dx, cv::Mat& dy, int cvBorder)
{
    const int depth = dx.depth();
    switch (kernel) {
    case ippFilterScharr:
        cv::Scharr(src, dx, depth, 1, 0, 1, 0, cvBorder);
        cv::Scharr(src, dy, depth, 0, 1, 1, 0, cvBorder);
        return;
    case ippFilterCentralDiff: {
        const float k[3] = {-1.f, 0.f, 1.f};
        cv::filter2D(src, dx, depth, cv::Mat(1, 3, CV_32F, const_cast<float*>(k)), cv::Point(-1, -1), 0, cvBorder);
        cv::filter2D(src, dy, depth, cv::Mat(3, 1, CV_32F, const_cast<float*>(k)), cv::Point(-1, -1), 0, cvBorder);
        return;
    }
    case kPrewitt: {
        const float kx[9] = {-1.f, 0.f, 1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f};
        const float ky[9] = {-1.f, -1.f, -1.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f};
        cv::filter2D(src, dx, depth, cv::Mat(3, 3, CV_32F, const_cast<float*>(kx)), cv::Point(-1, -1), 0, cvBorder);
        cv::filter2D(src, dy, depth, cv::Mat(3, 3, CV_32F, const_cast<float*>(ky)), cv::Point(-1, -1), 0, cvBorder);
        return;
    }
    default:
        cv::Sobel(src, dx, depth, 1, 0, 2 * reach + 1, 1, 0, cvBorder);
        cv::Sobel(src, dy, depth, 0, 1, 2 * reach + 1, 1, 0, cvBorder);
        return;
    }
}

// dx and dy of the padded plane's inner part, which reads its margins from
// the plane itself and never reaches beyond it.
inline void derivatives(const cv::Mat& padded, int reach, int kernel, cv::Mat& dx, cv::Mat& dy)
{
    const cv::Mat inner = padded(cv::Rect(reach, reach, padded.cols - 2 * reach, padded.rows - 2 * reach));
    derivativesOf(inner, reach, kernel, dx, dy, cv::BORDER_REPLICATE);
}

// OpenCV's border where it is the kit's: replicated, or constant 0 in every
// channel; -1 for a constant border of another value.
template <typename T>
int cvBorderOf(int border, const T* value, int channels)
{
    if (border & ippBorderRepl)
        return cv::BORDER_REPLICATE;
    for (int c = 0; c < channels; ++c)
        if (value[c] != T(0))
            return -1;
    return cv::BORDER_CONSTANT;
}

// The source as a matrix spanning the rows the in-memory flags let the
// kernel read, so that OpenCV takes them from memory; the ROI starts at row
// top of it.
template <typename T>
cv::Mat sourceInMemory(const T* src, int srcStep, IppiSize roi, int channels, int reach, int border, int& top)
{
    top = border & ippBorderInMemTop ? reach : 0;
    const int bottom = border & ippBorderInMemBottom ? reach : 0;
    const auto* first = reinterpret_cast<const unsigned char*>(src) - static_cast<std::ptrdiff_t>(top) * srcStep;
    return cv::Mat(roi.height + top + bottom, roi.width, CV_MAKETYPE(depthOf<T>(), channels), const_cast<unsigned char*>(first),
                   static_cast<std::size_t>(srcStep));
}

// One channel of 8 bits without a padded copy where OpenCV's own border is
// the kit's; false for a constant border of another value.
inline bool derivativesInPlace(const Ipp8u* src, int srcStep, IppiSize rows, int reach, int kernel, int border, Ipp8u value,
                               cv::Mat& dx, cv::Mat& dy)
{
    const int cvBorder = cvBorderOf(border, &value, 1);
    if (cvBorder < 0)
        return false;
    int top = 0;
    const cv::Mat whole = sourceInMemory(src, srcStep, rows, 1, reach, border, top);
    derivativesOf(whole.rowRange(top, top + rows.height), reach, kernel, dx, dy, cvBorder);
    return true;
}

// The separable kernels the byte rows compute themselves: smoothing
// across the derivative's direction, differences along it (dx is
// diff along the row times smooth down the column, dy the transpose).
struct Sobel3
{
    static constexpr int reach = 1;
    static constexpr int smooth[3] = {1, 2, 1}, diff[3] = {-1, 0, 1};
};
struct Scharr3
{
    static constexpr int reach = 1;
    static constexpr int smooth[3] = {3, 10, 3}, diff[3] = {-1, 0, 1};
};
struct Prewitt3
{
    static constexpr int reach = 1;
    static constexpr int smooth[3] = {1, 1, 1}, diff[3] = {-1, 0, 1};
};
struct Sobel5
{
    static constexpr int reach = 2;
    static constexpr int smooth[5] = {1, 4, 6, 4, 1}, diff[5] = {-1, -2, 0, 2, 1};
};

// dx and dy of one row of integers (bytes or words) for kernel K from its
// 2 * K::reach + 1 rows (each of w pixels of C interleaved channels, the
// sums interleaved alike): the exact integer sums OpenCV's kernels give,
// which float sums hold exactly too for words. Beyond the row's ends a
// pixel is the row's own end pixel (replicate) or value (one per channel).
template <typename K, int C = 1, typename T, typename D>
inline void pairRow(const T* const* rows, int w, bool replicate, const T* value, D* dx, D* dy)
{
    constexpr int r = K::reach, n = 2 * K::reach + 1;
    const auto bordered = [&](int x) {
        for (int c = 0; c < C; ++c) {
            int sx = 0, sy = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const int at = x + i - r;
                    const int v = at >= 0 && at < w ? rows[j][at * C + c] : replicate ? rows[j][(at < 0 ? 0 : w - 1) * C + c] : value[c];
                    sx += K::smooth[j] * K::diff[i] * v;
                    sy += K::diff[j] * K::smooth[i] * v;
                }
            dx[x * C + c] = D(sx);
            dy[x * C + c] = D(sy);
        }
    };
    const int first = std::min(r, w), last = std::max(first, w - r);
    for (int x = 0; x < first; ++x)
        bordered(x);
    // The inner pixels: every tap spelled out, so the row vectorises.
    const T* in[n];
    for (int j = 0; j < n; ++j)
        in[j] = rows[j] - r * C;
#pragma omp simd
    for (int e = first * C; e < last * C; ++e) {
        int sx = 0, sy = 0;
#pragma GCC unroll 5
        for (int j = 0; j < n; ++j)
#pragma GCC unroll 5
            for (int i = 0; i < n; ++i) {
                const int v = in[j][e + i * C];
                sx += K::smooth[j] * K::diff[i] * v;
                sy += K::diff[j] * K::smooth[i] * v;
            }
        dx[e] = D(sx);
        dy[e] = D(sy);
    }
    for (int x = last; x < w; ++x)
        bordered(x);
}

} // namespace deriv
} // namespace ippkit

#endif
