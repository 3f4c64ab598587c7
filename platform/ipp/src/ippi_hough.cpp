// Hough lines through OpenCV's standard and probabilistic transforms, cut
// to the caller's capacity. OpenCV keeps its own accumulator, so the work
// buffers only have to exist.
#include "image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

using namespace ippkit;

struct IppiHoughProbSpecTag
{
    unsigned magic;
    IppiSize roi;
    IppPointPolar delta;
};

namespace {

constexpr unsigned kProbMagic = 0x48504c31; // "HPL1"
constexpr int kBufferBytes = 64;

bool deltaValid(IppPointPolar delta) { return delta.rho > 0 && delta.theta > 0 && std::isfinite(delta.rho) && std::isfinite(delta.theta); }

cv::Mat imageOf(const Ipp8u* pSrc, int srcStep, IppiSize roi)
{
    return cv::Mat(roi.height, roi.width, CV_8U, const_cast<Ipp8u*>(pSrc), static_cast<std::size_t>(srcStep));
}

// The lines in OpenCV's order, cut to the capacity.
IppStatus deliver(const std::vector<cv::Vec2f>& lines, IppPointPolar* pLine, int maxLineCount, int* pLineCount)
{
    const std::size_t n = std::min(lines.size(), static_cast<std::size_t>(maxLineCount));
    for (std::size_t i = 0; i < n; ++i)
        pLine[i] = IppPointPolar{lines[i][0], lines[i][1]};
    *pLineCount = int(n);
    return lines.size() > n ? ippStsDstSizeLessExpected : ippStsNoErr;
}

IppStatus checkLines(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar delta, int threshold, const void* pLine,
                     int maxLineCount, const int* pLineCount, const Ipp8u* pBuffer)
{
    if (!pSrc || !pLine || !pLineCount || !pBuffer)
        return ippStsNullPtrErr;
    if (checkRoi(roi) || maxLineCount <= 0)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, 1))
        return ippStsStepErr;
    return deltaValid(delta) && threshold > 0 ? ippStsNoErr : ippStsBadArgErr;
}

} // namespace

IppStatus ippiHoughLineGetSize_8u_C1R(IppiSize roi, IppPointPolar delta, int maxLineCount, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi) || maxLineCount <= 0)
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    *pBufSize = kBufferBytes;
    return ippStsNoErr;
}

IppStatus ippiHoughLine_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar delta, int threshold, IppPointPolar* pLine,
                                  int maxLineCount, int* pLineCount, Ipp8u* pBuffer)
{
    if (IppStatus st = checkLines(pSrc, srcStep, roi, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    std::vector<cv::Vec2f> lines;
    cv::HoughLines(imageOf(pSrc, srcStep, roi), lines, delta.rho, delta.theta, threshold);
    return deliver(lines, pLine, maxLineCount, pLineCount);
}

IppStatus ippiHoughLine_Region_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar* pLine, IppPointPolar dstRoi[2],
                                         int maxLineCount, int* pLineCount, IppPointPolar delta, int threshold, Ipp8u* pBuffer)
{
    if (!dstRoi)
        return ippStsNullPtrErr;
    if (IppStatus st = checkLines(pSrc, srcStep, roi, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    const IppPointPolar lower = dstRoi[0], upper = dstRoi[1];
    // OpenCV needs at least one angle step between the bounds.
    if (!(lower.rho <= upper.rho) || !(upper.theta - lower.theta >= delta.theta) || !std::isfinite(lower.theta)
        || !std::isfinite(upper.theta))
        return ippStsBadArgErr;
    std::vector<cv::Vec2f> found;
    try {
        cv::HoughLines(imageOf(pSrc, srcStep, roi), found, delta.rho, delta.theta, threshold, 0, 0, lower.theta, upper.theta);
    } catch (const cv::Exception&) {
        return ippStsBadArgErr;
    }
    std::vector<cv::Vec2f> kept;
    for (const cv::Vec2f& line : found)
        if (line[0] >= lower.rho && line[0] <= upper.rho)
            kept.push_back(line);
    return deliver(kept, pLine, maxLineCount, pLineCount);
}

IppStatus ippiHoughProbLineGetSize_8u_C1R(IppiSize roi, IppPointPolar delta, int* pSpecSize, int* pBufSize)
{
    if (!pSpecSize || !pBufSize)
        return ippStsNullPtrErr;
    *pSpecSize = *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    *pSpecSize = int(sizeof(IppiHoughProbSpec));
    *pBufSize = kBufferBytes;
    return ippStsNoErr;
}

IppStatus ippiHoughProbLineInit_8u32f_C1R(IppiSize roi, IppPointPolar delta, IppHintAlgorithm, IppiHoughProbSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    *pSpec = IppiHoughProbSpec{kProbMagic, roi, delta};
    return ippStsNoErr;
}

IppStatus ippiHoughProbLine_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, int threshold, int lineLength, int lineGap,
                                      IppiPoint* pLine, int maxLineCount, int* pLineCount, Ipp8u* pBuffer, const IppiHoughProbSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (pSpec->magic != kProbMagic)
        return ippStsContextMatchErr;
    if (IppStatus st = checkLines(pSrc, srcStep, roi, pSpec->delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    if (roi.width != pSpec->roi.width || roi.height != pSpec->roi.height)
        return ippStsSizeErr;
    if (lineLength < 0 || lineGap < 0)
        return ippStsBadArgErr;
    // OpenCV seeds the pixel order with a fixed value on every call.
    std::vector<cv::Vec4i> lines;
    cv::HoughLinesP(imageOf(pSrc, srcStep, roi), lines, pSpec->delta.rho, pSpec->delta.theta, threshold, lineLength, lineGap);
    const std::size_t n = std::min(lines.size(), static_cast<std::size_t>(maxLineCount));
    for (std::size_t i = 0; i < n; ++i) {
        pLine[2 * i] = IppiPoint{lines[i][0], lines[i][1]};
        pLine[2 * i + 1] = IppiPoint{lines[i][2], lines[i][3]};
    }
    *pLineCount = int(n);
    return lines.size() > n ? ippStsDstSizeLessExpected : ippStsNoErr;
}
