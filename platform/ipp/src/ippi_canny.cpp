// Canny edges: the shared derivatives into the work buffer (read straight
// from the source where OpenCV's border is the kit's; the 3 x 3 Sobel pair
// with a replicated border in one sweep), then OpenCV's
// non-maximum suppression and hysteresis on them, within the one call. A
// side read from memory adds one row of derivatives there, so that the
// suppression at a strip's seam sees the neighbour's magnitudes; a strip
// thus reads 1 + the kernel's reach rows beyond each such seam.
#include "derivative.h"

using namespace ippkit;

namespace {

bool cannyKernel(int filter) { return filter == ippFilterSobel || filter == ippFilterScharr; }

// The ROI with a seam row on either side, as the widest call sees it.
IppiSize widest(IppiSize roi) { return IppiSize{roi.width, roi.height + 2}; }

// dx or dy of the rows as 16-bit sums, with a spare row on either side for
// the one-sweep derivatives' rows read from memory.
long long sumBytes(IppiSize rows) { return nbh::alignUp(static_cast<long long>(rows.width) * (rows.height + 2) * 2); }

// The padded plane, dx and dy, then the edges of the rows.
long long cannyBytes(IppiSize roi, int reach)
{
    const IppiSize rows = widest(roi);
    return deriv::paddedBytes<Ipp8u>(rows, reach, 1) + 2 * sumBytes(rows) + nbh::alignUp(static_cast<long long>(rows.width) * rows.height);
}

// The 3 x 3 Sobel pair with a replicated border in one sweep over the
// source, the values of the two cv::Sobel calls: the sweep covers the
// rows the in-memory flags let it read and writes their sums into the
// spare rows around dx and dy, which nothing reads; its own border applies
// only beyond them.
bool sobelPairInOneSweep(const Ipp8u* first, int srcStep, IppiSize rows, int border, int filter, int reach, cv::Mat& dx,
                         cv::Mat& dy)
{
    if (filter != ippFilterSobel || reach != 1 || !(border & ippBorderRepl))
        return false;
    const int top = border & ippBorderInMemTop ? 1 : 0;
    const int bottom = border & ippBorderInMemBottom ? 1 : 0;
    const int height = rows.height + top + bottom;
    const cv::Mat whole(height, rows.width, CV_8U, const_cast<Ipp8u*>(rowAt(first, srcStep, -top)), static_cast<std::size_t>(srcStep));
    cv::Mat wholeDx(height, rows.width, CV_16S, dx.ptr<Ipp16s>(0) - static_cast<std::ptrdiff_t>(top) * rows.width);
    cv::Mat wholeDy(height, rows.width, CV_16S, dy.ptr<Ipp16s>(0) - static_cast<std::ptrdiff_t>(top) * rows.width);
    cv::spatialGradient(whole, wholeDx, wholeDy, 3, cv::BORDER_REPLICATE);
    return true;
}

} // namespace

IppStatus ippiCannyBorderGetSize(IppiSize roi, IppiDifferentialKernel filter, IppiMaskSize mask, IppDataType dataType, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (dataType != ipp8u || !cannyKernel(filter))
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(filter, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    return nbh::answerSize(cannyBytes(roi, reach), pSize);
}

IppStatus ippiCannyBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiDifferentialKernel filter,
                                 IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp32f low, Ipp32f high, IppNormType norm,
                                 Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 1, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (!cannyKernel(filter) || (norm != ippNormL1 && norm != ippNormL2))
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(filter, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    if (!deriv::borderValid(border))
        return ippStsBorderErr;
    const int above = border & ippBorderInMemTop ? 1 : 0;
    const int below = border & ippBorderInMemBottom ? 1 : 0;
    const IppiSize rows{roi.width, roi.height + above + below};
    Ipp8u* plane = nbh::aligned(pBuffer);
    Ipp8u* sums = plane + deriv::paddedBytes<Ipp8u>(rows, reach, 1);
    const std::ptrdiff_t spare = static_cast<std::ptrdiff_t>(rows.width) * 2;
    cv::Mat dx(rows.height, rows.width, CV_16S, sums + spare);
    cv::Mat dy(rows.height, rows.width, CV_16S, sums + sumBytes(rows) + spare);
    const Ipp8u* first = rowAt(pSrc, srcStep, -above);
    if (!sobelPairInOneSweep(first, srcStep, rows, border, filter, reach, dx, dy)
        && !deriv::derivativesInPlace(first, srcStep, rows, reach, filter, border, value, dx, dy)) {
        const cv::Mat padded = deriv::padSource(first, srcStep, rows, 1, reach, border, &value, plane);
        deriv::derivatives(padded, reach, filter, dx, dy);
    }
    const cv::Mat dst(roi.height, roi.width, CV_8U, pDst, static_cast<std::size_t>(dstStep));
    // Without seam rows the edges are the destination's; with them, the
    // seam rows' edges belong to the neighbour and stay in the buffer.
    if (above == 0 && below == 0) {
        cv::Mat edges = dst;
        cv::Canny(dx, dy, edges, low, high, norm == ippNormL2);
        return ippStsNoErr;
    }
    cv::Mat edges(rows.height, rows.width, CV_8U, sums + 2 * sumBytes(rows));
    cv::Canny(dx, dy, edges, low, high, norm == ippNormL2);
    edges.rowRange(above, above + roi.height).copyTo(dst);
    return ippStsNoErr;
}
