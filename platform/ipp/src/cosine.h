#ifndef IPP_SRC_COSINE_H
#define IPP_SRC_COSINE_H

// Orthonormal two-dimensional cosine transforms over FFTW's REDFT10 (the
// DCT-II) and REDFT01 (the DCT-III). FFTW leaves out the normalisation:
// per dimension the forward's output is scaled by c(u) / 2, the inverse's
// input by c(0) and c(u) / 2, which makes forward then inverse the identity.
#include "fftwPlans.h"
#include "image.h"

#include <ipp/ippi.h>

#include <climits>
#include <cmath>

namespace ippkit {
namespace cosine {

constexpr unsigned kFwdMagic = 0x44435446u; // "DCTF"
constexpr unsigned kInvMagic = 0x44435449u; // "DCTI"

struct Spec
{
    unsigned magic;
    int width;
    int height;
};

// The image in place, then the W column and H row factors.
inline long long workBytes(IppiSize size)
{
    return (static_cast<long long>(size.width) * size.height + size.width + size.height) * 4 + fftw::kAlign;
}

inline IppStatus getSize(IppiSize size, int* pSizeSpec, int* pSizeInit, int* pSizeBuf)
{
    if (!pSizeSpec || !pSizeInit || !pSizeBuf)
        return ippStsNullPtrErr;
    if (size.width <= 0 || size.height <= 0 || workBytes(size) > INT_MAX)
        return ippStsSizeErr;
    *pSizeSpec = static_cast<int>(sizeof(Spec));
    *pSizeInit = 0;
    *pSizeBuf = static_cast<int>(workBytes(size));
    return ippStsNoErr;
}

inline IppStatus init(unsigned magic, void* pSpec, IppiSize size)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (size.width <= 0 || size.height <= 0 || workBytes(size) > INT_MAX)
        return ippStsSizeErr;
    *static_cast<Spec*>(pSpec) = Spec{magic, size.width, size.height};
    return ippStsNoErr;
}

// c(u) / 2 of the forward, or the inverse's c(0) and c(u) / 2, for n points.
inline void factors(bool forward, int n, float* out)
{
    const double first = std::sqrt(1.0 / n);
    const double other = std::sqrt(2.0 / n) / 2.0;
    out[0] = static_cast<float>(forward ? first / 2.0 : first);
    for (int u = 1; u < n; ++u)
        out[u] = static_cast<float>(other);
}

template <bool Forward>
IppStatus transform(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const void* pSpec, Ipp8u* pBuffer)
{
    if (!pSrc || !pDst || !pSpec || !pBuffer)
        return ippStsNullPtrErr;
    const Spec& s = *static_cast<const Spec*>(pSpec);
    if (s.magic != (Forward ? kFwdMagic : kInvMagic))
        return ippStsContextMatchErr;
    const int width = s.width, height = s.height;
    const IppiSize roi{width, height};
    if (!stepHolds(srcStep, roi, 4) || !stepHolds(dstStep, roi, 4))
        return ippStsStepErr;
    float* buffer = fftw::alignedIn(pBuffer);
    float* fx = buffer + static_cast<long long>(width) * height;
    float* fy = fx + width;
    const fftw::PlanHandle plan =
        fftw::plan(Forward ? fftw::EKind::CosineII : fftw::EKind::CosineIII, width, height, buffer);
    if (!plan)
        return ippStsMemAllocErr;
    factors(Forward, width, fx);
    factors(Forward, height, fy);
    for (int y = 0; y < height; ++y) {
        const Ipp32f* in = rowAt(pSrc, srcStep, y);
        float* row = buffer + static_cast<long long>(y) * width;
        if (Forward) {
            for (int x = 0; x < width; ++x)
                row[x] = in[x];
        } else {
            const float wy = fy[y];
            for (int x = 0; x < width; ++x)
                row[x] = in[x] * (wy * fx[x]);
        }
    }
    fftw::execute(*plan, buffer);
    for (int y = 0; y < height; ++y) {
        const float* row = buffer + static_cast<long long>(y) * width;
        Ipp32f* out = rowAt(pDst, dstStep, y);
        if (Forward) {
            const float wy = fy[y];
            for (int x = 0; x < width; ++x)
                out[x] = row[x] * (wy * fx[x]);
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = row[x];
        }
    }
    return ippStsNoErr;
}

} // namespace cosine
} // namespace ippkit

#endif
