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

// The vertical weights (a, b, a) of a 3 x 3 kernel whose dx is
// [-1 0 1] along the row and dy the same down the column; 0 for a kernel
// or mask without them.
struct Weights3
{
    int a = 0, b = 0;
};

inline Weights3 weights3Of(int kernel, int mask)
{
    if (mask != ippMskSize3x3)
        return {};
    switch (kernel) {
    case ippFilterSobel: return {1, 2};
    case ippFilterScharr: return {3, 10};
    case kPrewitt: return {1, 1};
    default: return {};
    }
}

// dx and dy of one row of bytes for the 3 x 3 weights, from the rows up,
// mid and down (each of w pixels): the exact integer sums OpenCV's
// kernels give. Beyond the row's ends a pixel is the row's own end pixel
// (replicate) or value.
template <int A, int B>
inline void pairRow3(const Ipp8u* up, const Ipp8u* mid, const Ipp8u* down, int w, bool replicate, int value, Ipp16s* dx, Ipp16s* dy)
{
    const auto at = [&](const Ipp8u* r, int x) -> int {
        if (x >= 0 && x < w)
            return r[x];
        return replicate ? r[x < 0 ? 0 : w - 1] : value;
    };
    const auto end = [&](int x) {
        const int l = x - 1, r = x + 1;
        dx[x] = Ipp16s(A * (at(up, r) - at(up, l)) + B * (at(mid, r) - at(mid, l)) + A * (at(down, r) - at(down, l)));
        dy[x] = Ipp16s(A * (at(down, l) - at(up, l)) + B * (at(down, x) - at(up, x)) + A * (at(down, r) - at(up, r)));
    };
    end(0);
#pragma omp simd
    for (int x = 1; x < w - 1; ++x) {
        dx[x] = Ipp16s(A * (up[x + 1] - up[x - 1]) + B * (mid[x + 1] - mid[x - 1]) + A * (down[x + 1] - down[x - 1]));
        dy[x] = Ipp16s(A * (down[x - 1] - up[x - 1]) + B * (down[x] - up[x]) + A * (down[x + 1] - up[x + 1]));
    }
    if (w > 1)
        end(w - 1);
}

} // namespace deriv
} // namespace ippkit

#endif
