// Adaptive thresholds: each pixel against the exact mean of the mask around
// it (box), or the mean under Gaussian weights normalised to 1 (Gauss),
// less delta; computed in double over the padded plane.
#include "neighbourhood.h"

#include <cmath>

using namespace ippkit;
using namespace ippkit::nbh;

// Thresholds 8-bit single-channel images against a local mean, in a box and a Gaussian form. Both
// run checkCall, align the caller's buffer, set up RowSources over a plane in it, and let
// separableRows hand each row of sums or means to a lambda that writes the destination row. The
// box form keeps nothing between calls. The Gaussian form needs this spec: ask for the sizes,
// allocate, let Init store the limits and weights, then pass the spec and a buffer to each call.
struct IppiThresholdAdaptiveSpecTag
{
    unsigned magic;
    IppiSize roi, mask;
    // Used as a trailing array: the size query adds room for mask.width + mask.height doubles
    // after the struct. A mask 5 wide and 3 high fills weights[0] to [4] across and weights[5] to
    // [7] down.
    double weights[1]; // mask.width across, then mask.height down
};

namespace {

// Init writes this mark and the Gaussian call compares it before it reads any other field of the
// spec.
constexpr unsigned kMagic = 0x41475331u;

// Shared by both size queries and Init, so they accept the same arguments. The order fixes which
// status wins when several are wrong: ROI, mask, then type and channels.
IppStatus checkKind(IppiSize roi, IppiSize mask, IppDataType type, int channels)
{
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    return type != ipp8u || channels != 1 ? ippStsBadArgErr : ippStsNoErr;
}

// The checks common to both threshold calls. They come before the margins are worked out and the
// buffer is touched.
IppStatus checkCall(const Ipp8u* src, int srcStep, const Ipp8u* dst, int dstStep, IppiSize roi, IppiSize mask, int border,
                    const Ipp8u* buffer)
{
    if (IppStatus st = checkBordered(src, srcStep, 1, dst, dstStep, 1, roi, border, buffer))
        return st;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    // Only the rule taken out of border is judged here; the full value still goes on to
    // RowSources.
    const int rule = ruleOf(border);
    return rule != ippBorderConst && rule != ippBorderRepl ? ippStsBorderErr : ippStsNoErr;
}

// The Gaussian of one axis of k taps, centred, normalised to 1.
void gaussian(int k, double sigma, double* out)
{
    // Without a positive sigma the width follows from the taps: k = 3 gives 0.8 and k = 5 gives
    // 1.1. Even k = 1 gives 0.5, so the division by sigma squared below stays defined.
    if (sigma <= 0)
        sigma = 0.3 * ((k - 1) * 0.5 - 1) + 0.8;
    const double centre = (k - 1) * 0.5;
    double sum = 0;
    for (int i = 0; i < k; ++i) {
        const double d = i - centre;
        out[i] = std::exp(-d * d / (2 * sigma * sigma));
        sum += out[i];
    }
    // With a sum of 1 the weighted result is a mean: a flat area yields its own grey value.
    for (int i = 0; i < k; ++i)
        out[i] /= sum;
}

} // namespace

IppStatus ippiThresholdAdaptiveBoxGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels,
                                                int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    *pBufferSize = 0;
    // The size is already 0 here, so a refused request does not leave an old value behind.
    if (IppStatus st = checkKind(roiSize, maskSize, dataType, numChannels))
        return st;
    return paddedSize(roiSize, maskSize.width, maskSize.height, 1, 1, pBufferSize);
}

IppStatus ippiThresholdAdaptiveBox_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask,
                                          Ipp32f delta, Ipp8u valGT, Ipp8u valLE, IppiBorderType border, Ipp8u borderValue,
                                          Ipp8u* pBuffer)
{
    if (IppStatus st = checkCall(pSrc, srcStep, pDst, dstStep, roi, mask, border, pBuffer))
        return st;
    // Taken in double, since the product of two large mask sides could overflow an int.
    const double count = static_cast<double>(mask.width) * mask.height;
    const Margins m = centred(mask.width, mask.height);
    Ipp8u* plane = reinterpret_cast<Ipp8u*>(aligned(pBuffer));
    const RowSources<Ipp8u> rows(pSrc, srcStep, roi, 1, m, border, &borderValue, plane);
    const double shift = static_cast<double>(delta);
    // v > sum / n - delta, as (v + delta) n > sum: no division to round.
    // Sums of bytes are exact in double, so they are taken in integers
    // where they fit.
    const auto threshold = [&](auto sumsTag) {
        using Acc = decltype(sumsTag);
        // The null weights ask for plain sums, which the lambda compares with the pixel times the
        // mask's area. Acc, the type of the tag argument, is the type of both the scratch rows and
        // the sums.
        separableRows<Acc>(rows, roi, 1, mask, nullptr, nullptr, reinterpret_cast<Acc*>(scratchOf(plane, roi, m, 1, 0)),
                           reinterpret_cast<Acc*>(scratchOf(plane, roi, m, 1, 1)), [&](int y, const Acc* sums) {
                               // Locals: the closure is in memory, and the
                               // byte stores could change it.
                               const int width = roi.width;
                               // For a 3 by 3 mask, delta 2 and a sum of 900 (mean 100), pixel 98
                               // gives (98 + 2) * 9 = 900, which is not greater, so valLE; pixel
                               // 99 gives 909, so valGT.
                               const double by = shift, n = count;
                               const Ipp8u gt = valGT, le = valLE;
                               // Source rows are counted from the top margin: with a margin of 2,
                               // output row 0 compares against row 2.
                               const Ipp8u* v = rows.row(y + m.top);
                               Ipp8u* d = rowAt(pDst, dstStep, y);
#pragma omp simd
                               for (int x = 0; x < width; ++x)
                                   d[x] = (v[x] + by) * n > static_cast<double>(sums[x]) ? gt : le;
                           });
    };
    // 255 per mask pixel is the largest possible sum. An int holds it up to 8421504 mask pixels,
    // so a 2901 by 2901 mask still fits and a 2903 by 2903 one takes double.
    if (count * 255 <= INT_MAX)
        threshold(int());
    else
        threshold(double());
    return ippStsNoErr;
}

IppStatus ippiThresholdAdaptiveGaussGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels,
                                                  int* pSpecSize, int* pBufferSize)
{
    if (!pSpecSize || !pBufferSize)
        return ippStsNullPtrErr;
    *pSpecSize = 0;
    *pBufferSize = 0;
    if (IppStatus st = checkKind(roiSize, maskSize, dataType, numChannels))
        return st;
    // A failure here leaves the spec size at 0, as it is set only at the end.
    if (IppStatus st = paddedSize(roiSize, maskSize.width, maskSize.height, 1, 1, pBufferSize))
        return st;
    // Summed in long long, so large mask sides cannot overflow before answerSize sees the total.
    // The struct's own element of weights comes on top of the taps.
    const long long spec = static_cast<long long>(sizeof(IppiThresholdAdaptiveSpecTag))
                           + (static_cast<long long>(maskSize.width) + maskSize.height) * static_cast<long long>(sizeof(double));
    return answerSize(spec, pSpecSize);
}

// Fills a spec that the caller has allocated with the size from the query for the same mask; a
// larger mask here would write past its end.
IppStatus ippiThresholdAdaptiveGaussInit(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, Ipp32f sigma,
                                         IppiThresholdAdaptiveSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (IppStatus st = checkKind(roiSize, maskSize, dataType, numChannels))
        return st;
    // NaN would pass the sigma <= 0 test in gaussian, as comparisons with it are false, and would
    // make the weights NaN.
    if (std::isnan(sigma))
        return ippStsBadArgErr;
    pSpec->magic = kMagic;
    pSpec->roi = roiSize;
    pSpec->mask = maskSize;
    gaussian(maskSize.width, sigma, pSpec->weights);
    gaussian(maskSize.height, sigma, pSpec->weights + maskSize.width);
    return ippStsNoErr;
}

IppStatus ippiThresholdAdaptiveGauss_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, Ipp32f delta,
                                            Ipp8u valGT, Ipp8u valLE, IppiBorderType border, Ipp8u borderValue,
                                            IppiThresholdAdaptiveSpec* pSpec, Ipp8u* pBuffer)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (pSpec->magic != kMagic)
        return ippStsContextMatchErr;
    // The mask comes from the spec and not from the caller, so it agrees with the number of stored
    // weights.
    const IppiSize mask = pSpec->mask;
    if (IppStatus st = checkCall(pSrc, srcStep, pDst, dstStep, roi, mask, border, pBuffer))
        return st;
    // The ROI given to Init is an upper limit. A smaller one works with the same spec, since the
    // weights depend on the mask and sigma alone.
    if (roi.width > pSpec->roi.width || roi.height > pSpec->roi.height)
        return ippStsSizeErr;
    const double* wx = pSpec->weights;
    const double* wy = pSpec->weights + mask.width;
    const Margins m = centred(mask.width, mask.height);
    Ipp8u* plane = reinterpret_cast<Ipp8u*>(aligned(pBuffer));
    const RowSources<Ipp8u> rows(pSrc, srcStep, roi, 1, m, border, &borderValue, plane);
    const double shift = static_cast<double>(delta);
    // With weights that sum to 1 the rows arrive as means, so the lambda needs no pixel count and
    // the scratch is double whatever the mask size.
    separableRows<double>(rows, roi, 1, mask, wx, wy, reinterpret_cast<double*>(scratchOf(plane, roi, m, 1, 0)),
                          reinterpret_cast<double*>(scratchOf(plane, roi, m, 1, 1)), [&](int y, const double* means) {
                              // Locals, as above.
                              const int width = roi.width;
                              const double by = shift;
                              const Ipp8u gt = valGT, le = valLE;
                              const Ipp8u* v = rows.row(y + m.top);
                              Ipp8u* d = rowAt(pDst, dstStep, y);
#pragma omp simd
                              // Equality goes to valLE, as in the box form: with mean 100 and
                              // delta 2, pixel 98 gets valLE and 99 gets valGT.
                              for (int x = 0; x < width; ++x)
                                  d[x] = v[x] > means[x] - by ? gt : le;
                          });
    return ippStsNoErr;
}
