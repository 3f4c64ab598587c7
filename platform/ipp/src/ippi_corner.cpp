// Corner detectors. Harris: cv::cornerHarris for Sobel and Scharr, whose
// derivative scaling is the kit's; the central difference by hand over two
// planes of the caller's buffer and the destination, with cv::boxFilter for
// the window. FAST-N: the segment test per pixel (a compass pre-test, then
// the ring as a bit mask), the scores and the suppression over a plane of
// whole scores in the caller's buffer; the spec keeps each corner's type and
// angle for the listing.
#include "image.h"
#include "neighbourhood.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>

using namespace ippkit;

// ---------------------------------------------------------------- Harris

namespace {

bool harrisBorderValid(int border) { return border == ippBorderConst || border == ippBorderRepl; }

// The aperture of cv::cornerHarris for the kernel, or 0 for a pair it has not.
int apertureOf(int filter, int mask)
{
    if (filter == ippFilterSobel)
        return mask == ippMskSize3x3 ? 3 : mask == ippMskSize5x5 ? 5 : 0;
    if (filter == ippFilterScharr || filter == ippFilterCentralDiff)
        return mask == ippMskSize3x3 ? (filter == ippFilterScharr ? -1 : 3) : 0;
    return 0;
}

bool maskKnown(int mask) { return mask == ippMskSize3x3 || mask == ippMskSize5x5; }

long long floatPlaneBytes(IppiSize roi) { return nbh::alignUp(static_cast<long long>(roi.width) * roi.height * 4); }

// R from the summed products, in place over xy.
void response(const cv::Mat& xx, cv::Mat& xy, const cv::Mat& yy, float k, float scale)
{
    for (int y = 0; y < xy.rows; ++y) {
        const float* a = xx.ptr<float>(y);
        float* b = xy.ptr<float>(y);
        const float* c = yy.ptr<float>(y);
        for (int x = 0; x < xy.cols; ++x) {
            const float trace = a[x] + c[x];
            b[x] = scale * (a[x] * c[x] - b[x] * b[x] - k * trace * trace);
        }
    }
}

template <typename T>
void centralDiff(const T* src, int srcStep, IppiSize roi, int border, T value, float derivScale, cv::Mat& ix, cv::Mat& iy)
{
    const bool repl = border == ippBorderRepl;
    auto at = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= roi.width || y >= roi.height) {
            if (!repl)
                return float(value);
            x = std::clamp(x, 0, roi.width - 1);
            y = std::clamp(y, 0, roi.height - 1);
        }
        return float(rowAt(src, srcStep, y)[x]);
    };
    for (int y = 0; y < roi.height; ++y) {
        const T* row = rowAt(src, srcStep, y);
        const T* up = rowAt(src, srcStep, std::max(y - 1, 0));
        const T* down = rowAt(src, srcStep, std::min(y + 1, roi.height - 1));
        const bool inner = y > 0 && y < roi.height - 1;
        float* dx = ix.ptr<float>(y);
        float* dy = iy.ptr<float>(y);
        for (int x = 0; x < roi.width; ++x) {
            if (inner && x > 0 && x < roi.width - 1) {
                dx[x] = derivScale * (float(row[x + 1]) - float(row[x - 1]));
                dy[x] = derivScale * (float(down[x]) - float(up[x]));
            } else {
                dx[x] = derivScale * (at(x + 1, y) - at(x - 1, y));
                dy[x] = derivScale * (at(x, y + 1) - at(x, y - 1));
            }
        }
    }
}

template <typename T>
IppStatus harris(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiDifferentialKernel filter,
                 IppiMaskSize mask, Ipp32u window, float k, float scale, IppiBorderType border, T value, Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, int(sizeof(T)), pDst, dstStep, 4, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (window < 1 || window > 0x7fff)
        return ippStsSizeErr;
    if (filter != ippFilterSobel && filter != ippFilterScharr && filter != ippFilterCentralDiff)
        return ippStsBadArgErr;
    const int aperture = apertureOf(filter, mask);
    if (aperture == 0)
        return ippStsMaskSizeErr;
    if (!harrisBorderValid(border))
        return ippStsBorderErr;

    constexpr bool bytes = std::is_same<T, Ipp8u>::value;
    const int depth = bytes ? CV_8U : CV_32F;
    const int cvBorder = border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT;
    const int blockSize = int(window);
    cv::Mat dst(roi.height, roi.width, CV_32F, pDst, static_cast<size_t>(dstStep));
    unsigned char* plane = nbh::aligned(pBuffer);
    try {
        if (filter == ippFilterCentralDiff) {
            cv::Mat ix(roi.height, roi.width, CV_32F, plane);
            cv::Mat iy(roi.height, roi.width, CV_32F, plane + floatPlaneBytes(roi));
            const float derivScale = float(1.0 / (2.0 * blockSize * (bytes ? 255.0 : 1.0)));
            centralDiff(pSrc, srcStep, roi, border, value, derivScale, ix, iy);
            cv::multiply(ix, iy, dst);
            cv::multiply(ix, ix, ix);
            cv::multiply(iy, iy, iy);
            for (cv::Mat* m : {&ix, &dst, &iy})
                cv::boxFilter(*m, *m, CV_32F, cv::Size(blockSize, blockSize), cv::Point(-1, -1), false, cvBorder);
            response(ix, dst, iy, k, scale);
            return ippStsNoErr;
        }
        const cv::Mat src(roi.height, roi.width, depth, const_cast<T*>(pSrc), static_cast<size_t>(srcStep));
        if (value == T(0) || border == ippBorderRepl) {
            cv::cornerHarris(src, dst, blockSize, aperture, double(k), cvBorder);
        } else {
            // The derivatives are linear and read the border only through
            // differences: shifting the image by the border value gives the
            // border 0 and leaves every derivative; 8u takes its 1/255 here.
            cv::Mat shifted(roi.height, roi.width, CV_32F, plane);
            src.convertTo(shifted, CV_32F, bytes ? 1.0 / 255.0 : 1.0, bytes ? -double(value) / 255.0 : -double(value));
            cv::cornerHarris(shifted, dst, blockSize, aperture, double(k), cvBorder);
        }
        if (dst.data != reinterpret_cast<uchar*>(pDst))
            return ippStsErr;
        if (scale != 1.0f)
            dst *= double(scale);
    } catch (...) {
        return ippStsErr;
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiHarrisCornerGetBufferSize(IppiSize roi, IppiMaskSize mask, Ipp32u avgWndSize, IppDataType dataType, int numChannels,
                                        int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    *pBufferSize = 0;
    if (checkRoi(roi) || avgWndSize < 1 || avgWndSize > 0x7fff)
        return ippStsSizeErr;
    if (!maskKnown(mask))
        return ippStsMaskSizeErr;
    if ((dataType != ipp8u && dataType != ipp32f) || numChannels != 1)
        return ippStsBadArgErr;
    return nbh::answerSize(2 * floatPlaneBytes(roi), pBufferSize);
}

IppStatus ippiHarrisCorner_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,
                                     IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize, float k,
                                     float scale, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer)
{
    return harris(pSrc, srcStep, pDst, dstStep, roi, filterType, filterMask, avgWndSize, k, scale, borderType, borderValue, pBuffer);
}

IppStatus ippiHarrisCorner_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,
                                   IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize, float k,
                                   float scale, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer)
{
    return harris(pSrc, srcStep, pDst, dstStep, roi, filterType, filterMask, avgWndSize, k, scale, borderType, borderValue, pBuffer);
}

// ---------------------------------------------------------------- FAST-N

struct IppiFastNSpecTag
{
    std::uint32_t magic;
    IppiSize size;
    int radius;
    int n;
    int bins;
    int option;
    float threshold;
    // Of the last detection: where its region lay. Behind the record, per
    // pixel of the image, the corner type and the angle (written at corners
    // only); reached from the record itself, so a copied spec stays whole.
    IppiPoint offset;
    IppiSize roi;

    static long long headBytes() { return (static_cast<long long>(sizeof(IppiFastNSpecTag)) + 63) / 64 * 64; }
    Ipp8u* types() { return reinterpret_cast<Ipp8u*>(this) + headBytes(); }
    float* angles()
    {
        const long long plane = (static_cast<long long>(size.width) * size.height + 63) / 64 * 64;
        return reinterpret_cast<float*>(types() + plane);
    }
};

namespace {

constexpr std::uint32_t kFastMagic = 0x7a5f0c31u;
constexpr int kKnownOptions = IPP_FASTN_ORIENTATION | IPP_FASTN_NMS | IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0;

struct Offset
{
    int dx, dy;
};

// Clockwise from (0, -r), y growing downwards.
constexpr Offset kRing8[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
constexpr Offset kRing12[12] = {{0, -2}, {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2}};
constexpr Offset kRing16[16] = {{0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0}, {3, 1}, {2, 2}, {1, 3},
                                {0, 3},  {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3}};

int ringLength(int radius) { return radius == 1 ? 8 : radius == 2 ? 12 : radius == 3 ? 16 : 0; }

const Offset* ringOf(int radius) { return radius == 1 ? kRing8 : radius == 2 ? kRing12 : kRing16; }

IppStatus checkFastArgs(IppiSize size, int radius, int n, int bins, int option, IppDataType dataType, int channels)
{
    if (size.width <= 0 || size.height <= 0)
        return ippStsSizeErr;
    const int length = ringLength(radius);
    if (length == 0 || n <= length / 2 || n > length || bins < 1 || (option & ~kKnownOptions) != 0 || dataType != ipp8u
        || channels != 1)
        return ippStsBadArgErr;
    return ippStsNoErr;
}

long long pixelsOf(IppiSize s) { return static_cast<long long>(s.width) * s.height; }

long long specBytes(IppiSize size)
{
    return IppiFastNSpecTag::headBytes() + nbh::alignUp(pixelsOf(size)) + nbh::alignUp(pixelsOf(size) * 4);
}

bool specValid(const IppiFastNSpecTag* spec) { return spec && spec->magic == kFastMagic; }

// True when the ring mask (bits 0 .. length - 1) holds n contiguous ones, cyclically.
bool hasArc(std::uint32_t mask, int length, int n)
{
    std::uint64_t run = mask | (std::uint64_t(mask) << length);
    for (int i = 1; i < n && run; ++i)
        run &= run >> 1;
    return run != 0;
}

// The largest whole threshold at which an arc of n ring differences stays
// above it: the best arc's smallest difference minus 1. diff holds the ring
// twice over, so no arc wraps; the minima of runs of 2, 4 and 8 make every
// arc's minimum two lookups (two runs of the largest power of two <= n that
// cover it).
int arcScore(int* diff, int length, int n)
{
    int k = 1;
    for (; k * 2 <= n; k *= 2) {
        for (int i = 0; i + k < 2 * length; ++i)
            diff[i] = std::min(diff[i], diff[i + k]);
    }
    int best = INT_MIN;
    for (int s = 0; s < length; ++s)
        best = std::max(best, std::min(diff[s], diff[s + n - k]));
    return best - 1;
}

float centroidAngle(const Ipp8u* src, int step, int radius)
{
    long long m01 = 0, m10 = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        const Ipp8u* row = rowAt(src, step, dy);
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy > radius * radius)
                continue;
            m10 += static_cast<long long>(dx) * row[dx];
            m01 += static_cast<long long>(dy) * row[dx];
        }
    }
    // atan2 of +0 against a negative m10 is pi, so the range is (-pi, pi].
    return float(std::atan2(double(m01), double(m10)));
}

int binOf(float angle, int bins)
{
    const double pi = 3.14159265358979323846;
    const int bin = int(std::floor((double(angle) + pi) / (2.0 * pi) * bins));
    return ((bin % bins) + bins) % bins;
}

} // namespace

IppStatus ippiFastNGetSize(IppiSize srcSize, int circleRadius, int N, int orientationBins, int option, IppDataType dataType,
                           int nChannels, int* pSpecSize)
{
    if (!pSpecSize)
        return ippStsNullPtrErr;
    *pSpecSize = 0;
    if (IppStatus st = checkFastArgs(srcSize, circleRadius, N, orientationBins, option, dataType, nChannels))
        return st;
    return nbh::answerSize(specBytes(srcSize), pSpecSize);
}

IppStatus ippiFastNInit(IppiSize srcSize, int circleRadius, int N, int orientationBins, int option, Ipp32f threshold,
                        IppDataType dataType, int nChannels, IppiFastNSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (IppStatus st = checkFastArgs(srcSize, circleRadius, N, orientationBins, option, dataType, nChannels))
        return st;
    if (!(threshold >= 0.0f) || std::isinf(threshold))
        return ippStsBadArgErr;
    if (specBytes(srcSize) + nbh::kAlign > INT_MAX)
        return ippStsSizeErr;
    new (pSpec) IppiFastNSpecTag{kFastMagic, srcSize, circleRadius, N, orientationBins, option, threshold,
                                 IppiPoint{0, 0}, IppiSize{0, 0}};
    return ippStsNoErr;
}

IppStatus ippiFastNGetBufferSize(IppiFastNSpec* pSpec, IppiSize dstRoiSize, int* pBufSize)
{
    if (!pBufSize || !pSpec)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    if (dstRoiSize.width <= 0 || dstRoiSize.height <= 0)
        return ippStsSizeErr;
    return nbh::answerSize(nbh::alignUp(pixelsOf(dstRoiSize) * 4) + nbh::alignUp(dstRoiSize.width), pBufSize);
}

IppStatus ippiFastN_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDstCorner, int dstCornerStep, Ipp8u* pDstScore, int dstScoreStep,
                           int* pNumCorner, IppiPoint offset, IppiSize roi, IppiFastNSpec* pSpec, Ipp8u* pBuffer)
{
    if (anyNull(pSrc, pDstCorner, pDstScore, pNumCorner, pBuffer) || !pSpec)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    IppiFastNSpecTag& spec = *pSpec;
    if (offset.x < 0 || offset.y < 0 || offset.x + static_cast<long long>(roi.width) > spec.size.width
        || offset.y + static_cast<long long>(roi.height) > spec.size.height)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstCornerStep, roi, 1) || !stepHolds(dstScoreStep, roi, 1))
        return ippStsStepErr;

    const int r = spec.radius;
    const int length = ringLength(r);
    const Offset* ring = ringOf(r);
    const int n = spec.n;
    const float t = spec.threshold;
    const bool sumScore = (spec.option & IPP_FASTN_SCORE_MODE0) != 0;
    const bool nms = (spec.option & IPP_FASTN_NMS) != 0;
    const bool orientation = (spec.option & IPP_FASTN_ORIENTATION) != 0;
    std::ptrdiff_t ringAt[16];
    for (int i = 0; i < length; ++i)
        ringAt[i] = static_cast<std::ptrdiff_t>(ring[i].dy) * srcStep + ring[i].dx;
    const int half = length / 2;
    // The pixels are whole numbers: v > p + t is v > p + floor(t).
    const int whole = t >= 512.0f ? 512 : int(std::floor(t));
    // A candidate's score; -1 marks a pixel that is none.
    std::int32_t* scores = reinterpret_cast<std::int32_t*>(nbh::aligned(pBuffer));
    auto scoreAt = [&](int x, int y) -> std::int32_t& { return scores[static_cast<std::ptrdiff_t>(y) * roi.width + x]; };
    // Per row, the pixels whose four compass points pass the pair test.
    Ipp8u* candidates = reinterpret_cast<Ipp8u*>(scores) + nbh::alignUp(pixelsOf(roi) * 4);
    auto typeAt = [&](int x, int y) -> Ipp8u& {
        return spec.types()[static_cast<std::ptrdiff_t>(y + offset.y) * spec.size.width + x + offset.x];
    };

    int count = 0;
    auto emit = [&](int x, int y, std::int32_t score) {
        rowAt(pDstCorner, dstCornerStep, y)[x] = 255;
        rowAt(pDstScore, dstScoreStep, y)[x] = Ipp8u(std::min(score, 255));
        spec.angles()[static_cast<std::ptrdiff_t>(y + offset.y) * spec.size.width + x + offset.x] =
            orientation ? centroidAngle(rowAt(pSrc, srcStep, y) + x, srcStep, r) : 0.0f;
        ++count;
    };

    // Image coordinates that may hold corners, as region columns and rows.
    const int x0 = std::max(0, r - offset.x), x1 = std::min(roi.width, spec.size.width - r - offset.x);
    const int y0 = std::max(0, r - offset.y), y1 = std::min(roi.height, spec.size.height - r - offset.y);
    for (int y = 0; y < roi.height; ++y) {
        std::fill(rowAt(pDstCorner, dstCornerStep, y), rowAt(pDstCorner, dstCornerStep, y) + roi.width, Ipp8u(0));
        std::fill(rowAt(pDstScore, dstScoreStep, y), rowAt(pDstScore, dstScoreStep, y) + roi.width, Ipp8u(0));
        // Without suppression a corner is final when found: no plane of scores.
        if (nms)
            std::fill(&scoreAt(0, y), &scoreAt(0, y) + roi.width, -1);
        if (y < y0 || y >= y1)
            continue;
        const Ipp8u* row = rowAt(pSrc, srcStep, y);
        const Ipp8u* up = row - static_cast<std::ptrdiff_t>(r) * srcStep;
        const Ipp8u* down = row + static_cast<std::ptrdiff_t>(r) * srcStep;
#pragma omp simd
        for (int x = x0; x < x1; ++x) {
            const int hi = int(row[x]) + whole, lo = int(row[x]) - whole;
            const int a = up[x], b = down[x], c = row[x + r], d = row[x - r];
            const int bright = (int(a > hi) | int(b > hi)) & (int(c > hi) | int(d > hi));
            const int dark = (int(a < lo) | int(b < lo)) & (int(c < lo) | int(d < lo));
            candidates[x] = Ipp8u(bright | dark);
        }
        for (int x = x0; x < x1; ++x) {
            if (!candidates[x])
                continue;
            const Ipp8u* p = row + x;
            const int hi = int(*p) + whole, lo = int(*p) - whole;
            auto kind = [&](int v) { return int(v > hi) | int(v < lo) << 1; };
            // n > length / 2 contiguous pixels hold one of every opposite pair.
            int possible = 3;
            for (int i = 0; i < half && possible; ++i)
                possible &= kind(p[ringAt[i]]) | kind(p[ringAt[i + half]]);
            if (!possible)
                continue;
            std::uint32_t brightMask = 0, darkMask = 0;
            int diff[32];
            for (int i = 0; i < length; ++i) {
                const int v = p[ringAt[i]];
                diff[i] = v - int(*p);
                brightMask |= std::uint32_t(v > hi) << i;
                darkMask |= std::uint32_t(v < lo) << i;
            }
            const bool isBright = (possible & 1) && hasArc(brightMask, length, n);
            if (!isBright && !((possible & 2) && hasArc(darkMask, length, n)))
                continue;
            std::int32_t score = 0;
            if (sumScore) {
                double up = 0, down = 0;
                for (int i = 0; i < length; ++i) {
                    if (brightMask >> i & 1)
                        up += double(diff[i]) - t;
                    if (darkMask >> i & 1)
                        down += -double(diff[i]) - t;
                }
                score = std::int32_t(std::max(up, down));
            } else {
                for (int i = 0; i < length; ++i) {
                    if (!isBright)
                        diff[i] = -diff[i];
                    diff[i + length] = diff[i];
                }
                score = arcScore(diff, length, n);
            }
            typeAt(x, y) = isBright ? 1 : 2;
            if (nms)
                scoreAt(x, y) = std::max(score, 0);
            else
                emit(x, y, std::max(score, 0));
        }
    }

    for (int y = y0; y < y1 && nms; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::int32_t s = scoreAt(x, y);
            if (s < 0)
                continue;
            bool keep = true;
            for (int dy = -1; dy <= 1 && keep; ++dy) {
                for (int dx = -1; dx <= 1 && keep; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= roi.width || ny >= roi.height)
                        continue;
                    const std::int32_t other = scoreAt(nx, ny);
                    const bool before = dy < 0 || (dy == 0 && dx < 0);
                    keep = before ? s > other : s >= other;
                }
            }
            if (keep)
                emit(x, y, s);
        }
    }
    spec.offset = offset;
    spec.roi = roi;
    *pNumCorner = count;
    return ippStsNoErr;
}

IppStatus ippiFastN2DToVec_8u(const Ipp8u* pSrcCorner, int srcCornerStep, const Ipp8u* pSrcScore, int srcScoreStep, IppiCornerFastN* pDst,
                              IppiSize roi, int maxLen, int* pNumCorners, IppiFastNSpec* pSpec)
{
    if (anyNull(pSrcCorner, pSrcScore, pNumCorners) || !pDst || !pSpec)
        return ippStsNullPtrErr;
    *pNumCorners = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    const IppiFastNSpecTag& spec = *pSpec;
    if (roi.width > spec.roi.width || roi.height > spec.roi.height)
        return ippStsSizeErr;
    if (maxLen < 0)
        return ippStsBadArgErr;
    if (!stepHolds(srcCornerStep, roi, 1) || !stepHolds(srcScoreStep, roi, 1))
        return ippStsStepErr;
    const bool orientation = (spec.option & IPP_FASTN_ORIENTATION) != 0;
    int written = 0;
    for (int y = 0; y < roi.height && written < maxLen; ++y) {
        const Ipp8u* corner = rowAt(pSrcCorner, srcCornerStep, y);
        const Ipp8u* score = rowAt(pSrcScore, srcScoreStep, y);
        for (int x = 0; x < roi.width && written < maxLen; ++x) {
            if (!corner[x])
                continue;
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y + spec.offset.y) * spec.size.width + x + spec.offset.x;
            const float angle = orientation ? pSpec->angles()[at] : 0.0f;
            pDst[written++] = IppiCornerFastN{x, y, pSpec->types()[at], orientation ? binOf(angle, spec.bins) : 0, angle,
                                              float(score[x])};
        }
    }
    *pNumCorners = written;
    return ippStsNoErr;
}
