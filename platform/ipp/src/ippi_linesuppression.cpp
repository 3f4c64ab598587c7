// Line suppression by the ratio of the structure tensor's principal
// curvatures: the shared derivatives, their products summed over the
// window, then the test per feature pixel.
#include "derivative.h"

using namespace ippkit;

namespace {

// Sizes one single-channel float plane, 4 bytes a pixel. The width is widened to 64 bits before
// multiplying, so a large image can't overflow int, and rounding each plane up keeps the start of
// the next one aligned.
long long planeBytes(IppiSize roi) { return nbh::alignUp(static_cast<long long>(roi.width) * roi.height * 4); }

// The padded source, Ix and Iy, then the three summed products.
long long suppressionBytes(IppiSize roi, int reach) { return deriv::paddedBytes<Ipp8u>(roi, reach, 1) + 5 * planeBytes(roi); }

} // namespace

// Answers with the work buffer that ippiLineSuppression_8u_C1R carves up. The kernel isn't an
// argument here, so the padding is sized from Sobel's reach for the mask.
IppStatus ippiLineSuppressionGetBufferSize(IppiSize roi, IppiMaskSize mask, Ipp32u avgWndSize, IppDataType dataType, int numChannels,
                                           int* pSize)
{
    // Zeroed before the remaining checks, so a rejected call leaves 0 in *pSize.
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi) || avgWndSize < 1 || avgWndSize > 0x7fff)
        return ippStsSizeErr;
    if (dataType != ipp8u || numChannels != 1)
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(ippFilterSobel, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    return nbh::answerSize(suppressionBytes(roi, reach), pSize);
}

IppStatus ippiLineSuppression_8u_C1R(const Ipp8u* pSrc, int srcStep, const Ipp8u* pFeature, int featureStep, Ipp8u* pDst, int dstStep,
                                     IppiSize roi, IppiDifferentialKernel filter, IppiMaskSize mask, Ipp32u avgWndSize, Ipp32f threshold,
                                     IppiBorderType border, Ipp8u value, Ipp8u* pBuffer)
{
    if (!pFeature)
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 1, roi))
        return st;
    if (!stepHolds(featureStep, roi, 1))
        return ippStsStepErr;
    if (!pBuffer)
        return ippStsNullPtrErr;
    // The upper limit, 32767, also makes the later conversion of the unsigned window size to int
    // exact.
    if (avgWndSize < 1 || avgWndSize > 0x7fff)
        return ippStsSizeErr;
    if (filter != ippFilterSobel && filter != ippFilterScharr && filter != ippFilterCentralDiff)
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(filter, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    if (!deriv::borderValid(border))
        return ippStsBorderErr;

    Ipp8u* plane = nbh::aligned(pBuffer);
    const cv::Mat padded = deriv::padSource(pSrc, srcStep, roi, 1, reach, border, &value, plane);
    unsigned char* next = plane + deriv::paddedBytes<Ipp8u>(roi, reach, 1);
    // Hands out consecutive planes of the caller's buffer as Mat headers that own nothing. The
    // stride must match planeBytes, and the number of calls the 5 planes counted in
    // suppressionBytes.
    auto take = [&]() {
        cv::Mat m(roi.height, roi.width, CV_32F, next);
        next += planeBytes(roi);
        return m;
    };
    cv::Mat ix = take(), iy = take(), xx = take(), xy = take(), yy = take();
    deriv::derivatives(padded, reach, filter, ix, iy);
    cv::multiply(ix, ix, xx);
    cv::multiply(ix, iy, xy);
    cv::multiply(iy, iy, yy);
    const int window = int(avgWndSize);
    const int cvBorder = (border & ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT) | cv::BORDER_ISOLATED;
    // Unnormalised, so these are window sums, filtered in place. Without replication, products
    // outside the image count as 0; the border value only reaches the source padding.
    for (cv::Mat* m : {&xx, &xy, &yy})
        cv::boxFilter(*m, *m, CV_32F, cv::Size(window, window), cv::Point(-1, -1), false, cvBorder);
    const double r = threshold;
    for (int y = 0; y < roi.height; ++y) {
        const float* a = xx.ptr<float>(y);
        const float* b = xy.ptr<float>(y);
        const float* c = yy.ptr<float>(y);
        const Ipp8u* feature = rowAt(pFeature, featureStep, y);
        Ipp8u* out = rowAt(pDst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // A product of two floats is exact in double, so cancellation in the determinant loses
            // nothing before the subtraction.
            const double det = double(a[x]) * c[x] - double(b[x]) * b[x];
            const double trace = double(a[x]) + c[x];
            // Tests trace²/det < (r+1)²/r without dividing. With r = 10, sums a = 4, b = 0, c = 1
            // give 250 < 484 and keep the feature; a = 20 gives 4410 < 2420, which fails and
            // writes 0. A flat window has det 0 and is suppressed too.
            out[x] = det > 0 && trace * trace * r < (r + 1) * (r + 1) * det ? feature[x] : 0;
        }
    }
    return ippStsNoErr;
}
