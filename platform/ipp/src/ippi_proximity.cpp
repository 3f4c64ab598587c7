// Proximity measures over cv::matchTemplate. The regions other than Valid
// pad the source with zeros into the work buffer (16u is converted to 32f
// there, exactly), so one valid-region match computes every mode; the
// normalised squared distances are assembled from OpenCV's sums and the
// windows' sums.
#include "exchange.h"
#include "neighbourhood.h"

#include <ipp/ippi.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

enum EMeasure
{
    CrossCorrelation,
    SqrDistance
};

bool regionOf(IppEnum algType, IppiSize src, IppiSize tpl, Margins& margins)
{
    switch (algType & 0x00ff0000) {
    case ippiROIFull: margins = {tpl.width - 1, tpl.height - 1, tpl.width - 1, tpl.height - 1}; return true;
    case ippiROISame: margins = {(tpl.width - 1) / 2, (tpl.height - 1) / 2, tpl.width / 2, tpl.height / 2}; return true;
    case ippiROIValid: margins = {0, 0, 0, 0}; return src.width >= tpl.width && src.height >= tpl.height;
    default: return false;
    }
}

bool normOf(IppEnum algType, int& norm)
{
    norm = algType & 0x0000ff00;
    return norm == ippiNormNone || norm == ippiNorm || norm == ippiNormCoefficient;
}

struct Layout
{
    IppiSize plane;
    long long planeBytes, templateBytes, sumsBytes;
    long long total() const { return planeBytes + templateBytes + 2 * sumsBytes; }
};

Layout layoutOf(EMeasure measure, IppiSize src, IppiSize tpl, const Margins& m, int norm)
{
    Layout l;
    l.plane = IppiSize{src.width + m.left + m.right, src.height + m.top + m.bottom};
    // Room for a 32f plane and template whatever the data type: the query
    // does not name it.
    l.planeBytes = alignUp(static_cast<long long>(l.plane.width) * l.plane.height * 4);
    l.templateBytes = alignUp(static_cast<long long>(tpl.width) * tpl.height * 4);
    l.sumsBytes = measure == SqrDistance && norm != ippiNormNone
        ? alignUp(static_cast<long long>(l.plane.width + 1) * (l.plane.height + 1) * 8)
        : 0;
    return l;
}

IppStatus bufferSize(EMeasure measure, IppiSize src, IppiSize tpl, IppEnum algType, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(src) || checkRoi(tpl))
        return ippStsSizeErr;
    Margins m;
    int norm = 0;
    if (!normOf(algType, norm))
        return ippStsNotSupportedModeErr;
    if (!regionOf(algType, src, tpl, m))
        return (algType & 0x00ff0000) == ippiROIValid ? ippStsSizeErr : ippStsNotSupportedModeErr;
    return answerSize(layoutOf(measure, src, tpl, m, norm).total(), pSize);
}

// The normalised squared distances from the windows' sums (the plane's
// integrals) and the plain correlation c = sum S T: sum(S - T)^2 =
// sum S^2 - 2c + sum T^2 over sqrt(sum S^2 sum T^2) (OpenCV's own normalised
// form stops at 1); centred, sum((S - s) - (T - t))^2 / sqrt(sum(S - s)^2
// sum(T - t)^2) with s, t the window's and the template's means, where
// sum (S - s)(T - t) = c - sum S * t. Only the correlation comes from
// matchTemplate: its squared-distance and centred forms would build the
// same integrals a second time.
void normalisedSqrDistance(const cv::Mat& plane, const cv::Mat& tpl, cv::Mat& result, cv::Mat& sum, cv::Mat& sqsum, bool centred)
{
    cv::matchTemplate(plane, tpl, result, cv::TM_CCORR);
    cv::integral(plane, sum, sqsum, CV_64F, CV_64F);
    const double n = double(tpl.rows) * tpl.cols;
    cv::Scalar mean, dev;
    cv::meanStdDev(tpl, mean, dev);
    const double b = centred ? dev[0] * dev[0] * n : (dev[0] * dev[0] + mean[0] * mean[0]) * n;
    for (int y = 0; y < result.rows; ++y) {
        const double* s0 = sum.ptr<double>(y);
        const double* s1 = sum.ptr<double>(y + tpl.rows);
        const double* q0 = sqsum.ptr<double>(y);
        const double* q1 = sqsum.ptr<double>(y + tpl.rows);
        float* out = result.ptr<float>(y);
        for (int x = 0; x < result.cols; ++x) {
            const int x1 = x + tpl.cols;
            const double q = q1[x1] - q1[x] - q0[x1] + q0[x];
            double a = q;
            double num = 0;
            if (centred) {
                const double s = s1[x1] - s1[x] - s0[x1] + s0[x];
                a = q - s * s / n;
                // Below the rounding of the sums a window counts as flat.
                if (a <= 1e-12 * q)
                    a = 0;
                num = a + b - 2.0 * (double(out[x]) - s * mean[0]);
            } else {
                num = std::max(0.0, q - 2.0 * double(out[x]) + b);
            }
            const double t = std::sqrt(a * b);
            out[x] = t > 0 ? float(num / t) : 1.0f;
        }
    }
}

template <typename T>
IppStatus measure(EMeasure kind, const T* src, int srcStep, IppiSize srcRoi, const T* tpl, int tplStep, IppiSize tplRoi,
                  Ipp32f* dst, int dstStep, IppEnum algType, Ipp8u* buffer)
{
    if (anyNull(src, tpl, dst, buffer))
        return ippStsNullPtrErr;
    if (checkRoi(srcRoi) || checkRoi(tplRoi))
        return ippStsSizeErr;
    Margins m;
    int norm = 0;
    if (!normOf(algType, norm))
        return ippStsNotSupportedModeErr;
    if (!regionOf(algType, srcRoi, tplRoi, m))
        return (algType & 0x00ff0000) == ippiROIValid ? ippStsSizeErr : ippStsNotSupportedModeErr;
    const Layout l = layoutOf(kind, srcRoi, tplRoi, m, norm);
    const IppiSize out{l.plane.width - tplRoi.width + 1, l.plane.height - tplRoi.height + 1};
    if (!stepHolds(srcStep, srcRoi, int(sizeof(T))) || !stepHolds(tplStep, tplRoi, int(sizeof(T))) || !stepHolds(dstStep, out, 4))
        return ippStsStepErr;

    constexpr bool converted = std::is_same<T, Ipp16u>::value;
    const int depth = std::is_same<T, Ipp8u>::value ? CV_8U : CV_32F;
    unsigned char* base = aligned(buffer);
    const cv::Mat source = viewOf<T, 1>(src, srcStep, srcRoi);
    cv::Mat plane = source;
    const bool padded = m.left || m.top || m.right || m.bottom;
    if (padded || converted) {
        plane = cv::Mat(l.plane.height, l.plane.width, depth, base);
        if (converted) {
            // Only the margins are zeroed: the conversion writes the rest.
            const int w = l.plane.width, h = l.plane.height;
            plane.rowRange(0, m.top).setTo(0);
            plane.rowRange(h - m.bottom, h).setTo(0);
            plane(cv::Rect(0, m.top, m.left, srcRoi.height)).setTo(0);
            plane(cv::Rect(w - m.right, m.top, m.right, srcRoi.height)).setTo(0);
            cv::Mat inner = plane(cv::Rect(m.left, m.top, srcRoi.width, srcRoi.height));
            source.convertTo(inner, CV_32F);
        } else {
            cv::copyMakeBorder(source, plane, m.top, m.bottom, m.left, m.right, cv::BORDER_CONSTANT, cv::Scalar(0));
        }
    }
    cv::Mat templ = viewOf<T, 1>(tpl, tplStep, tplRoi);
    if (converted) {
        cv::Mat copy(tplRoi.height, tplRoi.width, CV_32F, base + l.planeBytes);
        templ.convertTo(copy, CV_32F);
        templ = copy;
    }
    Target<Ipp32f, 1> target(dst, dstStep, out);
    cv::Mat& result = target.mat;
    if (kind == SqrDistance && norm != ippiNormNone) {
        unsigned char* sums = base + l.planeBytes + l.templateBytes;
        cv::Mat sum(l.plane.height + 1, l.plane.width + 1, CV_64F, sums);
        cv::Mat sqsum(l.plane.height + 1, l.plane.width + 1, CV_64F, sums + l.sumsBytes);
        normalisedSqrDistance(plane, templ, result, sum, sqsum, norm == ippiNormCoefficient);
        target.done();
        return ippStsNoErr;
    }
    int method = 0;
    if (kind == CrossCorrelation)
        method = norm == ippiNormNone ? cv::TM_CCORR : norm == ippiNorm ? cv::TM_CCORR_NORMED : cv::TM_CCOEFF_NORMED;
    else
        method = cv::TM_SQDIFF;
    cv::matchTemplate(plane, templ, result, method);
    target.done();
    return ippStsNoErr;
}

} // namespace

IppStatus ippiCrossCorrNormGetBufferSize(IppiSize srcRoiSize, IppiSize tplRoiSize, IppEnum algType, int* pBufferSize) { return bufferSize(CrossCorrelation, srcRoiSize, tplRoiSize, algType, pBufferSize); }
IppStatus ippiSqrDistanceNormGetBufferSize(IppiSize srcRoiSize, IppiSize tplRoiSize, IppEnum algType, int* pBufferSize) { return bufferSize(SqrDistance, srcRoiSize, tplRoiSize, algType, pBufferSize); }

#define PROXIMITY(name, kind, suffix, T)                                                                              \
    IppStatus ippi##name##_##suffix(const T* pSrc, int srcStep, IppiSize srcRoi, const T* pTpl, int tplStep,         \
                                    IppiSize tplRoi, Ipp32f* pDst, int dstStep, IppEnum algType, Ipp8u* pBuffer)     \
    {                                                                                                                 \
        return measure<T>(kind, pSrc, srcStep, srcRoi, pTpl, tplStep, tplRoi, pDst, dstStep, algType, pBuffer);      \
    }
PROXIMITY(CrossCorrNorm, CrossCorrelation, 8u32f_C1R, Ipp8u)
PROXIMITY(CrossCorrNorm, CrossCorrelation, 16u32f_C1R, Ipp16u)
PROXIMITY(CrossCorrNorm, CrossCorrelation, 32f_C1R, Ipp32f)
PROXIMITY(SqrDistanceNorm, SqrDistance, 8u32f_C1R, Ipp8u)
PROXIMITY(SqrDistanceNorm, SqrDistance, 16u32f_C1R, Ipp16u)
PROXIMITY(SqrDistanceNorm, SqrDistance, 32f_C1R, Ipp32f)
