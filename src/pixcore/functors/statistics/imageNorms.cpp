/*
 * Computes L1, L2 and infinity norms for the norm functors. A mode text becomes a Kind, the
 * image's type selects a table of IPP functions, and the Kind indexes that table directly. Without
 * a mask, run calls either the plain or the difference form; with one, maskedNorm uses IPP where
 * it has a masked form and maskedLoop for SInt16 and RGB32. Failures come back as a status for the
 * caller to check.
 */
#include "imageNorms.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgNormDiffFunctor.h"
#include "pixcore/cImgNormFunctor.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace imageNorms {

template <typename T>
Kind kindOf(const QString& i_mode)
{
    switch (enumKeyToValue<T>(i_mode, QStringLiteral("EMode"), 0)) {
    case 0: return L1;
    case 1: return L2;
    default: return Inf;
    }
}

// The template's body is in this source file, so each functor type that uses it must be
// instantiated here, or linking fails.
template Kind kindOf<cImgNormFunctor>(const QString&);
template Kind kindOf<cImgNormDiffFunctor>(const QString&);

namespace {

using functorChecks::roiOf;

int stepOf(const cImg& i_image)
{
    return int(i_image.getYPitch());
}

template <typename T>
const T* firstOf(const cImg& i_image)
{
    return i_image.getConstLine<T>(0);
}

// The kit's forms of one layout, one per kind. The float forms take the
// algorithm hint, which is always none.
template <typename T, typename V>
struct Plain
{
    // Indexed by Kind, so each table must list its functions in the order L1, L2, Inf.
    IppStatus (*f[3])(const T*, int, IppiSize, V);
};
template <typename T, typename V>
struct Diff
{
    IppStatus (*f[3])(const T*, int, const T*, int, IppiSize, V);
};

const Plain<Ipp8u, Ipp64f*> kPlain8u = {{ippiNorm_L1_8u_C1R, ippiNorm_L2_8u_C1R, ippiNorm_Inf_8u_C1R}};
const Plain<Ipp16u, Ipp64f*> kPlain16u = {{ippiNorm_L1_16u_C1R, ippiNorm_L2_16u_C1R, ippiNorm_Inf_16u_C1R}};
const Plain<Ipp16s, Ipp64f*> kPlain16s = {{ippiNorm_L1_16s_C1R, ippiNorm_L2_16s_C1R, ippiNorm_Inf_16s_C1R}};
// Lambdas without captures convert to plain function pointers, which lets the L1 and L2 forms fit
// the table despite their extra hint argument. The infinity form has no hint and fits as it is.
const Plain<Ipp32f, Ipp64f*> kPlain32f = {
    {[](const Ipp32f* s, int st, IppiSize r, Ipp64f* v) { return ippiNorm_L1_32f_C1R(s, st, r, v, ippAlgHintNone); },
     [](const Ipp32f* s, int st, IppiSize r, Ipp64f* v) { return ippiNorm_L2_32f_C1R(s, st, r, v, ippAlgHintNone); },
     ippiNorm_Inf_32f_C1R}};
// These write three and four doubles, and the one-channel forms write one, so the caller's array
// must be sized for the layout.
const Plain<Ipp8u, Ipp64f*> kPlainC3 = {{ippiNorm_L1_8u_C3R, ippiNorm_L2_8u_C3R, ippiNorm_Inf_8u_C3R}};
const Plain<Ipp8u, Ipp64f*> kPlainC4 = {{ippiNorm_L1_8u_C4R, ippiNorm_L2_8u_C4R, ippiNorm_Inf_8u_C4R}};

const Diff<Ipp8u, Ipp64f*> kDiff8u = {{ippiNormDiff_L1_8u_C1R, ippiNormDiff_L2_8u_C1R, ippiNormDiff_Inf_8u_C1R}};
const Diff<Ipp16u, Ipp64f*> kDiff16u = {{ippiNormDiff_L1_16u_C1R, ippiNormDiff_L2_16u_C1R, ippiNormDiff_Inf_16u_C1R}};
const Diff<Ipp16s, Ipp64f*> kDiff16s = {{ippiNormDiff_L1_16s_C1R, ippiNormDiff_L2_16s_C1R, ippiNormDiff_Inf_16s_C1R}};
const Diff<Ipp32f, Ipp64f*> kDiff32f = {
    {[](const Ipp32f* a, int as, const Ipp32f* b, int bs, IppiSize r, Ipp64f* v) {
         return ippiNormDiff_L1_32f_C1R(a, as, b, bs, r, v, ippAlgHintNone);
     },
     [](const Ipp32f* a, int as, const Ipp32f* b, int bs, IppiSize r, Ipp64f* v) {
         return ippiNormDiff_L2_32f_C1R(a, as, b, bs, r, v, ippAlgHintNone);
     },
     ippiNormDiff_Inf_32f_C1R}};
const Diff<Ipp8u, Ipp64f*> kDiffC3 = {{ippiNormDiff_L1_8u_C3R, ippiNormDiff_L2_8u_C3R, ippiNormDiff_Inf_8u_C3R}};
const Diff<Ipp8u, Ipp64f*> kDiffC4 = {{ippiNormDiff_L1_8u_C4R, ippiNormDiff_L2_8u_C4R, ippiNormDiff_Inf_8u_C4R}};

template <typename T>
IppStatus run(const Plain<T, Ipp64f*>& i_plain, const Diff<T, Ipp64f*>& i_diff, Kind i_kind, const cImg& i_image,
              const cImg* i_second, double* o_values)
{
    // The region comes from the first image alone, so the second must be at least as large.
    if (i_second)
        return i_diff.f[i_kind](firstOf<T>(i_image), stepOf(i_image), firstOf<T>(*i_second), stepOf(*i_second), roiOf(i_image),
                                o_values);
    return i_plain.f[i_kind](firstOf<T>(i_image), stepOf(i_image), roiOf(i_image), o_values);
}

// The layouts the kit has no masked form for: a loop over one channel of
// the pixels under the mask, integers summed exactly.
template <typename T, int Channels>
double maskedLoop(Kind i_kind, const cImg& i_image, const cImg& i_mask, int i_channel)
{
    // Squares of SInt16 values reach at most 1073741824, so 64 bits hold the sum of billions of
    // them. A mask that selects nothing leaves 0 for each kind.
    long long sum = 0;
    for (unsigned int y = 0; y < i_image.getHeight(); ++y) {
        const T* row = i_image.getConstLine<T>(y);
        const Ipp8u* mask = i_mask.getConstLine<Ipp8u>(y);
        for (unsigned int x = 0; x < i_image.getWidth(); ++x) {
            if (!mask[x])
                continue;
            // Widened before the absolute value is taken, so -32768 becomes 32768. With four
            // channels, pixel 2 and channel index 1 read element 2 * 4 + 1 = 9.
            const long long v = std::llabs(static_cast<long long>(row[std::size_t(x) * Channels + i_channel]));
            // For the values -3 and 4 this ends at 4 for Inf, 7 for L1 and 25 for L2, whose root
            // below is 5.
            sum = i_kind == Inf ? std::max(sum, v) : i_kind == L1 ? sum + v : sum + v * v;
        }
    }
    return i_kind == L2 ? std::sqrt(double(sum)) : double(sum);
}

} // namespace

IppStatus channelNorms(Kind i_kind, const cImg& i_image, const cImg* i_second, double* o_values)
{
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt8: return run(kPlain8u, kDiff8u, i_kind, i_image, i_second, o_values);
    case cImgType::UInt16: return run(kPlain16u, kDiff16u, i_kind, i_image, i_second, o_values);
    case cImgType::SInt16: return run(kPlain16s, kDiff16s, i_kind, i_image, i_second, o_values);
    case cImgType::Float32: return run(kPlain32f, kDiff32f, i_kind, i_image, i_second, o_values);
    case cImgType::RGB24: return run(kPlainC3, kDiffC3, i_kind, i_image, i_second, o_values);
    case cImgType::RGB32: return run(kPlainC4, kDiffC4, i_kind, i_image, i_second, o_values);
    // A layout without a table is reported as a bad argument, and o_values stays untouched.
    default: return ippStsBadArgErr;
    }
}

IppStatus maskedNorm(Kind i_kind, const cImg& i_image, const cImg& i_mask, int i_channel, double& o_value)
{
    const Ipp8u* mask = firstOf<Ipp8u>(i_mask);
    const int ms = stepOf(i_mask);
    const int step = stepOf(i_image);
    const IppiSize roi = roiOf(i_image);
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        // As in the tables above, i_kind is the index, so the order L1, L2, Inf matters here and
        // in the cases below.
        static IppStatus (*const f[3])(const Ipp8u*, int, const Ipp8u*, int, IppiSize, Ipp64f*) = {
            ippiNorm_L1_8u_C1MR, ippiNorm_L2_8u_C1MR, ippiNorm_Inf_8u_C1MR};
        return f[i_kind](firstOf<Ipp8u>(i_image), step, mask, ms, roi, &o_value);
    }
    case cImgType::UInt16: {
        static IppStatus (*const f[3])(const Ipp16u*, int, const Ipp8u*, int, IppiSize, Ipp64f*) = {
            ippiNorm_L1_16u_C1MR, ippiNorm_L2_16u_C1MR, ippiNorm_Inf_16u_C1MR};
        return f[i_kind](firstOf<Ipp16u>(i_image), step, mask, ms, roi, &o_value);
    }
    case cImgType::Float32: {
        static IppStatus (*const f[3])(const Ipp32f*, int, const Ipp8u*, int, IppiSize, Ipp64f*) = {
            ippiNorm_L1_32f_C1MR, ippiNorm_L2_32f_C1MR, ippiNorm_Inf_32f_C1MR};
        return f[i_kind](firstOf<Ipp32f>(i_image), step, mask, ms, roi, &o_value);
    }
    case cImgType::RGB24: {
        static IppStatus (*const f[3])(const Ipp8u*, int, const Ipp8u*, int, IppiSize, int, Ipp64f*) = {
            ippiNorm_L1_8u_C3CMR, ippiNorm_L2_8u_C3CMR, ippiNorm_Inf_8u_C3CMR};
        // The channel goes to IPP as given, counted from 1, and IPP does the range check.
        return f[i_kind](firstOf<Ipp8u>(i_image), step, mask, ms, roi, i_channel, &o_value);
    }
    case cImgType::SInt16: o_value = maskedLoop<Ipp16s, 1>(i_kind, i_image, i_mask, 0); return ippStsNoErr;
    case cImgType::RGB32:
        // The loop indexes memory with the channel, so the range is checked here first: 0 would
        // read the byte before the pixel. Channels 1 to 4 become offsets 0 to 3.
        if (i_channel < 1 || i_channel > 4)
            return ippStsCOIErr;
        o_value = maskedLoop<Ipp8u, 4>(i_kind, i_image, i_mask, i_channel - 1);
        return ippStsNoErr;
    default: return ippStsBadArgErr;
    }
}

} // namespace imageNorms
