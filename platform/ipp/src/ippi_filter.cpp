// The general kernel filter with border: a correlation with the kernel the
// specification holds, summed in double; integer results round by the
// specification's mode and saturate.
#include "neighbourhood.h"

#include <cmath>
#include <cstring>

using namespace ippkit;
using namespace ippkit::nbh;

// Applies a caller's float kernel to an image with a border. The caller asks for two sizes, has
// the initialiser copy the kernel and its settings into the specification, then passes that to the
// filter calls. They check it against their own channel count and element size, and hand its
// kernel to filterBordered with a function that turns a double sum into a pixel. The specification
// is one flat block that ends in the kernel, so it must have the size reported for the same kernel
// dimensions.
struct IppiFilterBorderSpecTag
{
    // Written by the initialiser and compared in each filter call; a block without it is refused
    // before its other fields are used.
    unsigned magic;
    int width, height, channels;
    IppDataType dataType;
    IppRoundMode roundMode;
    // Declared with one element, but the coefficients run on past the end of the struct: a 3 x 3
    // kernel uses indices 0 to 8.
    Ipp32f kernel[1]; // width x height, row by row
};

namespace {

constexpr unsigned kMagic = 0x46424b31u;

// The struct already counts one coefficient, so a 3 x 3 kernel adds 8 x 4 = 32 bytes to it. The
// product is taken in 64 bits to keep large kernels from overflowing int.
long long specBytes(IppiSize kernel)
{
    return static_cast<long long>(sizeof(IppiFilterBorderSpecTag))
           + (static_cast<long long>(kernel.width) * kernel.height - 1) * static_cast<long long>(sizeof(Ipp32f));
}

bool channelsKnown(int channels) { return channels == 1 || channels == 3 || channels == 4; }

// Floating results skip the rounding mode. For integers, 2.7 becomes 2 when rounding to zero and 3
// in financial mode, where ties go away from zero: -2.5 becomes -3.
template <typename D>
D rounded(double v, IppRoundMode mode)
{
    if constexpr (std::is_floating_point<D>::value) {
        (void)mode;
        return static_cast<D>(v);
    } else {
        if (mode == ippRndZero)
            return roundSaturate<D>(std::trunc(v));
        if (mode == ippRndFinancial)
            return roundSaturate<D>(std::round(v));
        // What remains is ippRndNear, as the initialiser refuses modes other than these three.
        return fromDouble<D>(v);
    }
}

template <typename T, int Channels>
IppStatus filter(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiBorderType border, const T* value,
                 const IppiFilterBorderSpec* spec, Ipp8u* buffer)
{
    if (!spec)
        return ippStsNullPtrErr;
    // The data type is matched by its size in bytes, the channel count exactly.
    if (spec->magic != kMagic || spec->channels != Channels || bytesOfType(spec->dataType) != int(sizeof(T)))
        return ippStsContextMatchErr;
    if constexpr (std::is_same<T, float>::value)
        return filterBordered<double>(src, srcStep, dst, dstStep, roi, Channels, spec->kernel, spec->width, spec->height, border,
                                      value, buffer, ToFloat());
    // Copied to a local so that the closure holds the mode by value and does not go back to the
    // specification for each sum.
    const IppRoundMode mode = spec->roundMode;
    return filterBordered<double>(src, srcStep, dst, dstStep, roi, Channels, spec->kernel, spec->width, spec->height, border,
                                  value, buffer, [mode](double s) { return rounded<T>(s, mode); });
}

} // namespace

IppStatus ippiFilterBorderGetSize(IppiSize kernelSize, IppiSize dstRoiSize, IppDataType dataType, IppDataType kernelType,
                                  int numChannels, int* pSpecSize, int* pBufferSize)
{
    // Both pointers are checked before either is written. The sizes are then zeroed, so the
    // argument errors below leave zeros behind.
    if (!pSpecSize || !pBufferSize)
        return ippStsNullPtrErr;
    *pSpecSize = 0;
    *pBufferSize = 0;
    if (checkRoi(dstRoiSize))
        return ippStsSizeErr;
    // The kernel may not exceed the region in either direction: a 5 x 5 kernel on a region 4 wide
    // is a mask error.
    if (kernelSize.width <= 0 || kernelSize.height <= 0 || kernelSize.width > dstRoiSize.width
        || kernelSize.height > dstRoiSize.height)
        return ippStsMaskSizeErr;
    // The specification stores Ipp32f coefficients, so no other kernel type is accepted.
    if (kernelType != ipp32f || bytesOfType(dataType) == 0 || !channelsKnown(numChannels))
        return ippStsBadArgErr;
    if (IppStatus st = paddedSize(dstRoiSize, kernelSize.width, kernelSize.height, bytesOfType(dataType), numChannels, pBufferSize, true))
        return st;
    return answerSize(specBytes(kernelSize), pSpecSize);
}

IppStatus ippiFilterBorderInit_32f(const Ipp32f* pKernel, IppiSize kernelSize, IppDataType dataType, int numChannels,
                                   IppRoundMode roundMode, IppiFilterBorderSpec* pSpec)
{
    if (!pKernel || !pSpec)
        return ippStsNullPtrErr;
    // The region is not known here, so the kernel's fit inside it is tested in the size query
    // alone.
    if (kernelSize.width <= 0 || kernelSize.height <= 0)
        return ippStsMaskSizeErr;
    if (bytesOfType(dataType) == 0 || !channelsKnown(numChannels)
        || (roundMode != ippRndZero && roundMode != ippRndNear && roundMode != ippRndFinancial))
        return ippStsBadArgErr;
    pSpec->magic = kMagic;
    pSpec->width = kernelSize.width;
    pSpec->height = kernelSize.height;
    pSpec->channels = numChannels;
    pSpec->dataType = dataType;
    pSpec->roundMode = roundMode;
    // The coefficients are copied, so the caller's array may go once this returns. They keep their
    // order, as the filter correlates and does not flip the kernel.
    std::memcpy(pSpec->kernel, pKernel, sizeof(Ipp32f) * static_cast<std::size_t>(kernelSize.width) * kernelSize.height);
    return ippStsNoErr;
}

// T borderValue[n] is a plain pointer to the compiler; n tells the reader how many values the
// caller must supply.
#define KERNEL_ENTRY(suffix, T, n)                                                                                          \
    IppStatus ippiFilterBorder_##suffix(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, \
                                        const T borderValue[n], const IppiFilterBorderSpec* pSpec, Ipp8u* pBuffer)           \
    {                                                                                                                       \
        return filter<T, n>(pSrc, srcStep, pDst, dstStep, roi, border, borderValue, pSpec, pBuffer);                        \
    }
KERNEL_ENTRY(8u_C1R, Ipp8u, 1)
KERNEL_ENTRY(16u_C1R, Ipp16u, 1)
KERNEL_ENTRY(16s_C1R, Ipp16s, 1)
KERNEL_ENTRY(32f_C1R, Ipp32f, 1)
KERNEL_ENTRY(8u_C3R, Ipp8u, 3)
KERNEL_ENTRY(8u_C4R, Ipp8u, 4)
#undef KERNEL_ENTRY
