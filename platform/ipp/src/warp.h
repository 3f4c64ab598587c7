/*
 * Prepares an affine map and applies it to an image, one rectangle of the destination at a time.
 * init checks the arguments and fills a spec with the forward transform, its inverse, the border
 * and the kernel parameters; bufferSize and warp then refuse a spec that lacks init's tag. warp
 * checks the tile and the steps, sends rows off the element grid through copies, and hands the
 * work to cubic or to OpenCV. The cubic path reads the stored inverse and the OpenCV path the
 * forward coefficients, so the two must describe the same map. The rotation and bound helpers work
 * on bare coefficients and need no spec.
 */
#ifndef IPP_SRC_WARP_H
#define IPP_SRC_WARP_H

// Affine warp family. Nearest and Linear are cv::warpAffine, which inverts
// the transform itself; Cubic samples the source at the exact inverse in
// double with the (B, C) kernel, taps outside taking the border value.
#include "geometry.h"
#include "offgrid.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

// Holds plain values and no pointers, so its size is the same for each image size, type and
// interpolation.
struct IppiWarpSpec
{
    std::uint32_t magic;
    IppiSize src;
    IppiSize dst;
    int dataType;
    int channels;
    int interpolation;
    // Source to destination, in coordinates of the whole images rather than of a tile.
    double coeffs[2][3];
    // Destination to source, computed from coeffs by init.
    double inverse[2][3];
    // One value per channel; entries from channels upwards are 0.
    double border[4];
    double b;
    double c;
};

namespace ippkit {
namespace warp {

constexpr std::uint32_t kMagic = 0x57525031u;

// sin and cos of an angle in degrees, exact at the quarter turns so that
// a turn by 90 degrees moves whole pixels.
inline void sinCosDegrees(double angle, double& s, double& c)
{
    // fmod keeps the sign, so a negative rest is lifted by one turn: -90 becomes 270 and 450
    // becomes 90. The quarter turns can then be matched by equality; through M_PI the cosine of 90
    // degrees would come out near 6e-17 instead of 0.
    const double turns = std::fmod(angle, 360.0);
    const double r = turns < 0 ? turns + 360.0 : turns;
    if (r == 0.0) {
        s = 0.0, c = 1.0;
    } else if (r == 90.0) {
        s = 1.0, c = 0.0;
    } else if (r == 180.0) {
        s = 0.0, c = -1.0;
    } else if (r == 270.0) {
        s = -1.0, c = 0.0;
    } else {
        s = std::sin(r * M_PI / 180.0);
        c = std::cos(r * M_PI / 180.0);
    }
}

inline bool finite(const double coeffs[2][3])
{
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(coeffs[i][j]))
                return false;
    return true;
}

// The inverse transform, or false for a non-finite or singular one.
inline bool invert(const double m[2][3], double inv[2][3])
{
    if (!finite(m))
        return false;
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // The second test also catches a determinant so small that its reciprocal overflows, and a
    // NaN.
    if (det == 0.0 || !std::isfinite(1.0 / det))
        return false;
    const double d = 1.0 / det;
    inv[0][0] = m[1][1] * d;
    inv[0][1] = -m[0][1] * d;
    inv[1][0] = -m[1][0] * d;
    inv[1][1] = m[0][0] * d;
    // The inverse shift is the inverted linear part applied to the negated shift, so the four
    // entries above must be set first. With scale 2 and shift 10 the inverse is 0.5 and -5: source
    // 5 goes to 20, and 0.5 * 20 - 5 gives 5 again.
    inv[0][2] = -(inv[0][0] * m[0][2] + inv[0][1] * m[1][2]);
    inv[1][2] = -(inv[1][0] * m[0][2] + inv[1][1] * m[1][2]);
    // Finite factors can still overflow when multiplied, so the result is tested as well.
    return finite(inv);
}

// The shift that makes rotateTransform leave the point (xc, yc) where it is. For centre (2, 1) and
// 90 degrees, s = 1 and c = 0 give the shift (1, 3); the transform then maps x to 1 + 1 = 2 and y
// to -2 + 3 = 1.
inline IppStatus rotateShift(double xc, double yc, double angle, double* xShift, double* yShift)
{
    if (anyNull(xShift, yShift))
        return ippStsNullPtrErr;
    if (!std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(angle))
        return ippStsCoeffErr;
    double s = 0, c = 0;
    sinCosDegrees(angle, s, c);
    *xShift = xc - xc * c - yc * s;
    *yShift = yc + xc * s - yc * c;
    return ippStsNoErr;
}

inline IppStatus rotateTransform(double angle, double xShift, double yShift, double coeffs[2][3])
{
    if (!coeffs)
        return ippStsNullPtrErr;
    if (!std::isfinite(angle) || !std::isfinite(xShift) || !std::isfinite(yShift))
        return ippStsCoeffErr;
    double s = 0, c = 0;
    sinCosDegrees(angle, s, c);
    coeffs[0][0] = c, coeffs[0][1] = s, coeffs[0][2] = xShift;
    coeffs[1][0] = -s, coeffs[1][1] = c, coeffs[1][2] = yShift;
    return ippStsNoErr;
}

// An affine map takes its extremes over a rectangle at the corners, so four points are enough.
// bound[0] receives the smallest x and y, bound[1] the largest. Corners are pixel positions, hence
// the -1: a 4 by 3 region at the origin under scale 2 gives (0, 0) and (6, 4).
inline IppStatus affineBound(IppiRect roi, double bound[2][2], const double coeffs[2][3])
{
    if (anyNull(bound, coeffs))
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    if (!finite(coeffs))
        return ippStsCoeffErr;
    // Summed in double, so a region near the end of the int range does not overflow.
    const double xs[2] = {double(roi.x), double(roi.x) + roi.width - 1};
    const double ys[2] = {double(roi.y), double(roi.y) + roi.height - 1};
    bound[0][0] = bound[0][1] = std::numeric_limits<double>::infinity();
    bound[1][0] = bound[1][1] = -std::numeric_limits<double>::infinity();
    for (double y : ys)
        for (double x : xs) {
            const double u = coeffs[0][0] * x + coeffs[0][1] * y + coeffs[0][2];
            const double v = coeffs[1][0] * x + coeffs[1][1] * y + coeffs[1][2];
            bound[0][0] = std::min(bound[0][0], u), bound[1][0] = std::max(bound[1][0], u);
            bound[0][1] = std::min(bound[0][1], v), bound[1][1] = std::max(bound[1][1], v);
        }
    return ippStsNoErr;
}

inline bool knownType(IppDataType type) { return type == ipp8u || type == ipp16u || type == ipp32f; }

inline IppStatus getSize(IppiSize src, IppiSize dst, IppDataType type, const double coeffs[2][3], IppiInterpolationType interpolation,
                         IppiWarpDirection direction, IppiBorderType border, int* specSize, int* initSize)
{
    if (anyNull(coeffs, specSize, initSize))
        return ippStsNullPtrErr;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    if (!knownType(type) || direction != ippWarpForward || border != ippBorderConst)
        return ippStsBadArgErr;
    if (interpolation != ippNearest && interpolation != ippLinear && interpolation != ippCubic)
        return ippStsInterpolationErr;
    // Computed only to refuse a singular transform this early; init inverts again and keeps the
    // result.
    double inv[2][3];
    if (!invert(coeffs, inv))
        return ippStsCoeffErr;
    *specSize = int(sizeof(IppiWarpSpec));
    *initSize = 0;
    return ippStsNoErr;
}

// The interpolation is stored unchecked; warp later compares it with the method it is called for.
// b and c must be finite even when the method is not cubic.
inline IppStatus init(IppiSize src, IppiSize dst, IppDataType type, const double coeffs[2][3], IppiWarpDirection direction,
                      int channels, int interpolation, double b, double c, IppiBorderType border, const Ipp64f* borderValue,
                      int smoothEdge, IppiWarpSpec* spec)
{
    if (anyNull(coeffs, spec))
        return ippStsNullPtrErr;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    if (!knownType(type) || direction != ippWarpForward || border != ippBorderConst || smoothEdge != 0
        || (channels != 1 && channels != 3 && channels != 4) || !std::isfinite(b) || !std::isfinite(c))
        return ippStsBadArgErr;
    if (!invert(coeffs, spec->inverse))
        return ippStsCoeffErr;
    // Reached only after each check has passed, so a refused call does not write the tag.
    spec->magic = kMagic;
    spec->src = src;
    spec->dst = dst;
    spec->dataType = type;
    spec->channels = channels;
    spec->interpolation = interpolation;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            spec->coeffs[i][j] = coeffs[i][j];
    // borderValue may be null, which means 0; otherwise no more than channels entries are read
    // from it.
    for (int i = 0; i < 4; ++i)
        spec->border[i] = borderValue && i < channels ? borderValue[i] : 0.0;
    spec->b = b;
    spec->c = c;
    return ippStsNoErr;
}

// Neither path of warp takes a work buffer, so the size is a constant 1, whatever the tile.
inline IppStatus bufferSize(const IppiWarpSpec* spec, IppiSize dst, int* size)
{
    if (anyNull(spec, size))
        return ippStsNullPtrErr;
    if (spec->magic != kMagic)
        return ippStsContextMatchErr;
    if (dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    *size = 1;
    return ippStsNoErr;
}

// A type other than Ipp8u and Ipp16u counts as ipp32f.
template <typename T>
constexpr IppDataType dataTypeOf()
{
    return std::is_same<T, Ipp8u>::value ? ipp8u : (std::is_same<T, Ipp16u>::value ? ipp16u : ipp32f);
}

// src is the origin of the whole source, dst that of the tile. Both need rows on the element grid,
// which warp has ensured.
template <typename T, int Channels>
void cubic(const T* src, int srcStep, T* dst, int dstStep, IppiPoint offset, IppiSize size, const IppiWarpSpec* spec)
{
    const double(&m)[2][3] = spec->inverse;
    const int w = spec->src.width, h = spec->src.height;
    for (int y = 0; y < size.height; ++y) {
        T* to = rowAt(dst, dstStep, y);
        const double Y = double(y + offset.y);
        for (int x = 0; x < size.width; ++x) {
            const double X = double(x + offset.x);
            const double sx = m[0][0] * X + m[0][1] * Y + m[0][2];
            const double sy = m[1][0] * X + m[1][1] * Y + m[1][2];
            const double fx = std::floor(sx), fy = std::floor(sy);
            double acc[Channels];
            // The taps run from fx - 1 to fx + 2; when they lie wholly outside on either axis the
            // result is the border itself. The test is made in double because it also bounds fx
            // and fy before the casts to int below.
            if (fx + 2 < 0 || fy + 2 < 0 || fx - 1 >= w || fy - 1 >= h) {
                for (int c = 0; c < Channels; ++c)
                    acc[c] = spec->border[c];
            } else {
                const int ix = int(fx), iy = int(fy);
                double wx[4], wy[4];
                for (int k = 0; k < 4; ++k) {
                    // Each weight depends on the signed distance from the sample point to its tap:
                    // sx = 5.25 has taps 4 to 7 at 1.25, 0.25, -0.75 and -1.75.
                    wx[k] = geometry::cubicBC(sx - (ix - 1 + k), spec->b, spec->c);
                    wy[k] = geometry::cubicBC(sy - (iy - 1 + k), spec->b, spec->c);
                }
                for (int c = 0; c < Channels; ++c)
                    acc[c] = 0.0;
                for (int j = 0; j < 4; ++j) {
                    const int r = iy - 1 + j;
                    // A null row marks a tap line outside the source, so its four taps take the
                    // border value and no address is formed for it.
                    const T* row = r >= 0 && r < h ? rowAt(src, srcStep, r) : nullptr;
                    for (int i = 0; i < 4; ++i) {
                        const int q = ix - 1 + i;
                        const double wt = wx[i] * wy[j];
                        for (int c = 0; c < Channels; ++c)
                            acc[c] += wt * (row && q >= 0 && q < w ? double(row[q * Channels + c]) : spec->border[c]);
                    }
                }
            }
            for (int c = 0; c < Channels; ++c)
                to[x * Channels + c] = geometry::toPixel<T>(acc[c]);
        }
    }
}

template <typename T, int Channels>
IppStatus warp(const T* src, int srcStep, T* dst, int dstStep, IppiPoint offset, IppiSize size, const IppiWarpSpec* spec,
               int method)
{
    if (IppStatus st = checkImage(size, src, dst, spec))
        return st;
    if (spec->magic != kMagic || spec->dataType != dataTypeOf<T>() || spec->channels != Channels
        || spec->interpolation != method)
        return ippStsContextMatchErr;
    // The tile must lie inside the destination given to init; the sums are widened so that offset
    // plus size cannot overflow int.
    if (offset.x < 0 || offset.y < 0 || static_cast<long long>(offset.x) + size.width > spec->dst.width
        || static_cast<long long>(offset.y) + size.height > spec->dst.height)
        return ippStsSizeErr;
    constexpr int pixel = Channels * int(sizeof(T));
    // The source step is held against the full source, the destination step against the tile
    // alone.
    if (!stepHolds(srcStep, spec->src, pixel) || !stepHolds(dstStep, size, pixel))
        return ippStsStepErr;
    // OpenCV's headers and the cubic rows take rows on the element grid;
    // the others go through aligned copies.
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, Channels, spec->src, Around{0, 0, 0, 0}, dst, dstStep, Channels, size,
                               [&](const T* s, int ss, T* d, int ds) { return warp<T, Channels>(s, ss, d, ds, offset, size, spec, method); });
    if (method == ippCubic) {
        cubic<T, Channels>(src, srcStep, dst, dstStep, offset, size, spec);
        return ippStsNoErr;
    }
    const cv::Mat s = geometry::matOf<T, Channels>(src, srcStep, spec->src);
    cv::Mat d = geometry::matOf<T, Channels>(dst, dstStep, size);
    // The tile's own origin: the forward transform ends shifted by the offset.
    const cv::Matx23d forward(spec->coeffs[0][0], spec->coeffs[0][1], spec->coeffs[0][2] - offset.x, spec->coeffs[1][0],
                              spec->coeffs[1][1], spec->coeffs[1][2] - offset.y);
    const cv::Scalar border(spec->border[0], spec->border[1], spec->border[2], spec->border[3]);
    // d already has the requested size and type, so OpenCV writes into the caller's memory instead
    // of allocating. With a shift of 30 and offset.x of 20, forward holds 10: destination column
    // 30 is the tile's column 10.
    cv::warpAffine(s, d, forward, d.size(), method == ippNearest ? cv::INTER_NEAREST : cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, border);
    return ippStsNoErr;
}

} // namespace warp
} // namespace ippkit

#endif
