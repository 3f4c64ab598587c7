// Proximity measures. The regions other than Valid pad the source with
// zeros into the work buffer, so one valid-region pass computes every mode.
// The plain correlation of a small template is summed directly (over the
// source, or a float copy of it in the work buffer); a larger one comes from
// our tiled transform. Every other measure is assembled from that
// correlation, the windows' sums and the template's, in double.
#include "correlate.h"
#include "exchange.h"
#include "neighbourhood.h"

#include <ipp/ippi.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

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

bool needsWindowSums(EMeasure measure, int norm) { return measure == SqrDistance || norm != ippiNormNone; }

struct Layout
{
    IppiSize plane;
    long long planeBytes, templateBytes, lineBytes, tiledBytes;
    // The window sums' four lines (column sums and their prefixes, of
    // samples and of squares), then the transform's tiles.
    long long total() const { return planeBytes + templateBytes + 4 * lineBytes + tiledBytes; }
    long long tilesAt() const { return planeBytes + templateBytes + 4 * lineBytes; }
};

Layout layoutOf(EMeasure measure, IppiSize src, IppiSize tpl, const Margins& m, int norm)
{
    Layout l;
    l.plane = IppiSize{src.width + m.left + m.right, src.height + m.top + m.bottom};
    // Room for a 32f plane and template whatever the data type: the query
    // does not name it.
    l.planeBytes = alignUp(static_cast<long long>(l.plane.width) * l.plane.height * 4);
    l.templateBytes = alignUp(static_cast<long long>(tpl.width) * tpl.height * 4);
    l.lineBytes = needsWindowSums(measure, norm) ? alignUp(static_cast<long long>(l.plane.width + 1) * 8) : 0;
    l.tiledBytes = corr::summedDirectly(tpl) ? 0 : alignUp(corr::tiledBytes(l.plane, tpl));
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

struct TemplateSums
{
    double n = 0, sum = 0, squares = 0, mean = 0, centred = 0;
};

TemplateSums templateSums(const cv::Mat& t)
{
    TemplateSums r;
    r.n = double(t.total());
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < t.cols; ++x) {
            const double v = t.at<float>(y, x);
            r.sum += v;
            r.squares += v * v;
        }
    r.mean = r.sum / r.n;
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < t.cols; ++x) {
            const double d = t.at<float>(y, x) - r.mean;
            r.centred += d * d;
        }
    return r;
}

// A window whose centred squares are below the rounding of its squares
// counts as flat (OpenCV's rule).
inline bool flat(double centred, double squares) { return centred <= std::min(0.5, 10 * double(FLT_EPSILON) * squares); }

// OpenCV's end of a normalised correlation: the quotient within the
// denominator, +-1 a little above it, else 0. Written as selects, so that
// the loops vectorise (a quotient by 0 is computed, never kept).
inline double bounded(double num, double t)
{
    const double a = std::fabs(num), quotient = num / t, unit = num > 0 ? 1.0 : -1.0;
    return a < t ? quotient : a < t * 1.125 ? unit : 0.0;
}

// The normalised squared distances: 1 over a zero denominator.
inline float orOne(double num, double t)
{
    const double quotient = num / t;
    return t > 0 ? float(quotient) : 1.0f;
}

// Every measure but the plain correlation from the plain correlation c in
// result and, per window, the sums s of the samples and q of their squares
// (n samples; the template's t, tt and tc likewise, tc centred):
// - normalised correlation c / sqrt(q tt);
// - coefficient (c - s t / n) / sqrt((q - s^2 / n) tc);
// - squared distance q - 2c + tt, over sqrt(q tt) normalised (OpenCV's own
//   form stops at 1);
// - centred squared distance sum((S - s / n) - (T - t / n))^2 over
//   sqrt((q - s^2 / n) tc), the numerator (q - s^2 / n) + tc - 2 (c - s t / n).
// A flat window or template gives OpenCV's values: 0 for the correlations
// (1 for the coefficient of a flat template), 1 for the normalised squared
// distances. The window sums are column sums over the template's rows,
// taken afresh every kBand output rows and moved by a row in between, and
// each window's from the running prefix of a row's column sums: exact for
// integer samples, and a float source drifts over a band and a row only.
constexpr int kBand = 32;

// One output row's measures from its correlations in out (written over)
// and its windows' prefix sums; the loops vectorise. Shifted: out holds the
// correlation with the template less shift, c - shift s, which the
// transform computes with less rounding (the coefficient's numerator
// itself when shift is the template's mean).
template <bool Shifted>
void assembleRow(EMeasure kind, int norm, const TemplateSums& ts, double shift, int w, const double* __restrict preS,
                 const double* __restrict preQ, float* __restrict out, int ow)
{
    const double n = ts.n, tMean = ts.mean, tt = ts.squares, tc = ts.centred;
    const double tNorm = std::sqrt(tt), tcNorm = std::sqrt(tc);
    if (kind == CrossCorrelation && norm == ippiNorm) {
#pragma omp simd
        for (int x = 0; x < ow; ++x) {
            const double q = preQ[x + w] - preQ[x];
            const double c = Shifted ? double(out[x]) + shift * (preS[x + w] - preS[x]) : double(out[x]);
            out[x] = float(bounded(c, q > 0 ? std::sqrt(q) * tNorm : 0.0));
        }
    } else if (kind == CrossCorrelation) {
        if (tc / n < DBL_EPSILON) {
            std::fill(out, out + ow, 1.0f);
            return;
        }
#pragma omp simd
        for (int x = 0; x < ow; ++x) {
            const double s = preS[x + w] - preS[x], q = preQ[x + w] - preQ[x];
            const double centred = std::max(q - s * s / n, 0.0);
            const double t = flat(centred, q) ? 0.0 : std::sqrt(centred) * tcNorm;
            const double num = Shifted ? double(out[x]) + s * (shift - tMean) : double(out[x]) - s * tMean;
            out[x] = float(bounded(num, t));
        }
    } else if (norm == ippiNormNone) {
#pragma omp simd
        for (int x = 0; x < ow; ++x) {
            const double q = preQ[x + w] - preQ[x];
            const double c = Shifted ? double(out[x]) + shift * (preS[x + w] - preS[x]) : double(out[x]);
            out[x] = float(std::max(0.0, q - 2.0 * c + tt));
        }
    } else if (norm == ippiNorm) {
#pragma omp simd
        for (int x = 0; x < ow; ++x) {
            const double q = preQ[x + w] - preQ[x];
            const double c = Shifted ? double(out[x]) + shift * (preS[x + w] - preS[x]) : double(out[x]);
            const double num = std::max(0.0, q - 2.0 * c + tt);
            out[x] = orOne(num, std::sqrt(q * tt));
        }
    } else {
#pragma omp simd
        for (int x = 0; x < ow; ++x) {
            const double s = preS[x + w] - preS[x], q = preQ[x + w] - preQ[x];
            const double raw = q - s * s / n;
            const double centred = flat(raw, q) ? 0.0 : raw;
            const double num = centred + tc - 2.0 * (Shifted ? double(out[x]) + s * (shift - tMean) : double(out[x]) - s * tMean);
            out[x] = orOne(num, std::sqrt(centred * tc));
        }
    }
}

template <typename P>
void assemble(EMeasure kind, int norm, const cv::Mat& plane, IppiSize tpl, const TemplateSums& ts, double shift, cv::Mat& result,
              double* lines, long long lineBytes)
{
    const int pw = plane.cols, w = tpl.width, h = tpl.height;
    double* __restrict colS = lines;
    double* __restrict colQ = reinterpret_cast<double*>(reinterpret_cast<char*>(lines) + lineBytes);
    double* __restrict preS = reinterpret_cast<double*>(reinterpret_cast<char*>(lines) + 2 * lineBytes);
    double* __restrict preQ = reinterpret_cast<double*>(reinterpret_cast<char*>(lines) + 3 * lineBytes);
    onWidestIsa([&, colS, colQ, preS, preQ](auto) {
        for (int y = 0; y < result.rows; ++y) {
            if (y % kBand == 0) {
                std::fill(colS, colS + pw, 0.0);
                std::fill(colQ, colQ + pw, 0.0);
                for (int j = 0; j < h; ++j) {
                    const P* __restrict row = plane.ptr<P>(y + j);
#pragma omp simd
                    for (int x = 0; x < pw; ++x) {
                        const double v = row[x];
                        colS[x] += v;
                        colQ[x] += v * v;
                    }
                }
            } else {
                const P* __restrict in = plane.ptr<P>(y + h - 1);
                const P* __restrict off = plane.ptr<P>(y - 1);
#pragma omp simd
                for (int x = 0; x < pw; ++x) {
                    const double a = in[x], b = off[x];
                    colS[x] += a - b;
                    colQ[x] += a * a - b * b;
                }
            }
            double s = 0, q = 0;
            preS[0] = preQ[0] = 0;
            for (int x = 0; x < pw; ++x) {
                s += colS[x];
                q += colQ[x];
                preS[x + 1] = s;
                preQ[x + 1] = q;
            }
            if (shift != 0)
                assembleRow<true>(kind, norm, ts, shift, w, preS, preQ, result.ptr<float>(y), result.cols);
            else
                assembleRow<false>(kind, norm, ts, 0.0, w, preS, preQ, result.ptr<float>(y), result.cols);
        }
    });
}

// The plain correlation through the transform, over a float or 8u plane,
// of the template less shift.
bool tiled(const cv::Mat& plane, const cv::Mat& templ, float shift, cv::Mat& result, unsigned char* work)
{
    const IppiSize planeSize{plane.cols, plane.rows}, tpl{templ.cols, templ.rows}, out{result.cols, result.rows};
    const corr::Tiling tiling = corr::tilingOf(planeSize, tpl);
    const std::ptrdiff_t resultStride = std::ptrdiff_t(result.step1());
    if (plane.depth() == CV_32F)
        return corr::correlateTiled(plane.ptr<float>(), std::ptrdiff_t(plane.step1()), planeSize, templ.ptr<float>(), tpl,
                                    result.ptr<float>(), resultStride, out, tiling, work, shift);
    return corr::correlateTiled(plane.ptr<Ipp8u>(), std::ptrdiff_t(plane.step1()), planeSize, templ.ptr<float>(), tpl, result.ptr<float>(),
                                resultStride, out, tiling, work, shift);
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

    // The plane the correlation and the window sums read: the source where
    // it serves, else the source with its margins in the work buffer, as
    // float for the direct sums and for 16u (converted exactly); only
    // transformed 8u stays 8u.
    const bool direct = corr::summedDirectly(tplRoi);
    const bool asFloat = direct || !std::is_same<T, Ipp8u>::value;
    unsigned char* base = aligned(buffer);
    const cv::Mat source = viewOf<T, 1>(src, srcStep, srcRoi);
    cv::Mat plane = source;
    const bool padded = m.left || m.top || m.right || m.bottom;
    if (padded || (asFloat && !std::is_same<T, Ipp32f>::value)) {
        const int depth = asFloat ? CV_32F : CV_8U;
        plane = cv::Mat(l.plane.height, l.plane.width, depth, base);
        // Only the margins are zeroed (by hand: cv::Mat::setTo allocates),
        // the conversion writes the rest.
        const std::size_t pixel = plane.elemSize(), left = std::size_t(m.left) * pixel, right = std::size_t(m.right) * pixel;
        for (int y = 0; y < l.plane.height; ++y) {
            unsigned char* row = plane.ptr(y);
            if (y < m.top || y >= l.plane.height - m.bottom) {
                std::memset(row, 0, plane.cols * pixel);
            } else {
                std::memset(row, 0, left);
                std::memset(row + plane.cols * pixel - right, 0, right);
            }
        }
        cv::Mat inner = plane(cv::Rect(m.left, m.top, srcRoi.width, srcRoi.height));
        source.convertTo(inner, depth);
    }
    const cv::Mat templView = viewOf<T, 1>(tpl, tplStep, tplRoi);
    cv::Mat templ(tplRoi.height, tplRoi.width, CV_32F, base + l.planeBytes);
    templView.convertTo(templ, CV_32F);

    Target<Ipp32f, 1> target(dst, dstStep, out);
    cv::Mat& result = target.mat;
    const bool sums = needsWindowSums(kind, norm);
    const TemplateSums ts = sums ? templateSums(templ) : TemplateSums{};
    double shift = 0;
    if (direct) {
        corr::correlate(plane.ptr<float>(), int(plane.step), templ.ptr<float>(), tplRoi, result.ptr<float>(), int(result.step), out);
    } else {
        // The measures built from window sums take the transform of the
        // template less its mean (see assembleRow).
        const float centre = sums ? float(ts.mean) : 0.0f;
        if (tiled(plane, templ, centre, result, base + l.tilesAt()))
            shift = centre;
        else // only where FFTW cannot plan the tiles
            cv::matchTemplate(plane, asFloat ? templ : templView, result, cv::TM_CCORR);
    }
    if (sums) {
        double* lines = reinterpret_cast<double*>(base + l.planeBytes + l.templateBytes);
        if (asFloat)
            assemble<float>(kind, norm, plane, tplRoi, ts, shift, result, lines, l.lineBytes);
        else
            assemble<Ipp8u>(kind, norm, plane, tplRoi, ts, shift, result, lines, l.lineBytes);
    }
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
