// Status texts, the aligned allocator and the cache size.
#include "cpu.h"

#include <ipp/ippcore.h>

#include <climits>
#include <cstdlib>

namespace {
// Serves as both the address alignment and the size granularity in ippMalloc; aligned_alloc needs
// a power of two here.
constexpr size_t kAlignment = 64;
}

// The switch has no default, so a compiler that checks enum switches can point out a status added
// without a text. The results are string literals: they live as long as the program and must not
// be freed or modified.
const char* ippGetStatusString(IppStatus status)
{
    switch (status) {
    case ippStsNoErr: return "ippStsNoErr: No errors";
    case ippStsErr: return "ippStsErr: Unknown or unspecified error";
    case ippStsBadArgErr: return "ippStsBadArgErr: Incorrect argument or argument value";
    case ippStsSizeErr: return "ippStsSizeErr: Incorrect size or length argument";
    case ippStsNullPtrErr: return "ippStsNullPtrErr: Null pointer";
    case ippStsMemAllocErr: return "ippStsMemAllocErr: Not enough memory for the operation";
    case ippStsDivByZeroErr: return "ippStsDivByZeroErr: Division by zero";
    case ippStsContextMatchErr: return "ippStsContextMatchErr: Invalid or uninitialised state structure";
    case ippStsStepErr: return "ippStsStepErr: Step value is not valid";
    case ippStsChannelOrderErr: return "ippStsChannelOrderErr: Incorrect order of the destination channels";
    case ippStsNotSupportedModeErr: return "ippStsNotSupportedModeErr: The requested mode is not supported";
    case ippStsMirrorFlipErr: return "ippStsMirrorFlipErr: Invalid flip mode";
    case ippStsDivByZero: return "ippStsDivByZero: Division by zero, IEEE result written";
    case ippStsLnZeroArg: return "ippStsLnZeroArg: Zero value(s) for the argument of the natural logarithm";
    case ippStsLnNegArg: return "ippStsLnNegArg: Negative value(s) for the argument of the natural logarithm";
    case ippStsSqrtNegArg: return "ippStsSqrtNegArg: Negative value(s) for the argument of the square root";
    case ippStsBorderErr: return "ippStsBorderErr: Invalid value for the border type";
    case ippStsNoiseRangeErr: return "ippStsNoiseRangeErr: Noise value for the Wiener filter is out of range";
    case ippStsAnchorErr: return "ippStsAnchorErr: Anchor point is outside the mask";
    case ippStsMaskSizeErr: return "ippStsMaskSizeErr: Invalid mask size";
    case ippStsZeroMaskValuesErr: return "ippStsZeroMaskValuesErr: All values of the mask are zero";
    case ippStsInterpolationErr: return "ippStsInterpolationErr: Invalid interpolation mode";
    case ippStsCoeffErr: return "ippStsCoeffErr: Invalid transformation coefficients";
    case ippStsCOIErr: return "ippStsCOIErr: The channel of interest is outside the image's channels";
    case ippStsFftFlagErr: return "ippStsFftFlagErr: Incorrect value for the FFT flag";
    case ippStsFftOrderErr: return "ippStsFftOrderErr: Incorrect value for the FFT order";
    case ippStsOutOfRangeErr: return "ippStsOutOfRangeErr: Argument is out of range, or point is outside the image";
    case ippStsToneMagnErr: return "ippStsToneMagnErr: The tone magnitude is not positive";
    case ippStsToneFreqErr: return "ippStsToneFreqErr: The tone frequency is outside [0, 0.5), or [0, 1) for complex tones";
    case ippStsTonePhaseErr: return "ippStsTonePhaseErr: The tone phase is outside [0, 2*PI)";
    case ippStsTrnglMagnErr: return "ippStsTrnglMagnErr: The triangle magnitude is not positive";
    case ippStsTrnglFreqErr: return "ippStsTrnglFreqErr: The triangle frequency is outside [0, 0.5), or [0, 1) for complex triangles";
    case ippStsTrnglPhaseErr: return "ippStsTrnglPhaseErr: The triangle phase is outside [0, 2*PI)";
    case ippStsTrnglAsymErr: return "ippStsTrnglAsymErr: The triangle asymmetry is outside [-PI, PI)";
    case ippStsDstSizeLessExpected: return "ippStsDstSizeLessExpected: destination holds fewer entries than were found";
    }
    // Reached by a value that matches no case, for instance an integer cast to IppStatus, so the
    // caller gets a printable text and never null.
    return "Unknown status";
}

// Returns uninitialised memory that the caller owns and releases with ippFree or ippsFree. Null
// means either a length of zero or less or a failed allocation; the two look the same to the
// caller.
void* ippMalloc(int length)
{
    // Must come before the cast to size_t, which would turn a negative length into a huge one.
    if (length <= 0)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment.
    const size_t size = (static_cast<size_t>(length) + kAlignment - 1) / kAlignment * kAlignment;
    // The size is rounded up in size_t, so lengths near INT_MAX do not overflow: 1 becomes 64, 64
    // stays 64, and 100 gives 163 / 64 = 2 blocks, or 128 bytes.
    return std::aligned_alloc(kAlignment, size);
}

// Takes the exact pointer ippMalloc returned, not one advanced into the block; null is accepted
// and does nothing.
void ippFree(void* ptr)
{
    std::free(ptr);
}

// Elements are single bytes, so len passes on unscaled, with ippMalloc's rules for null and
// alignment.
Ipp8u* ippsMalloc_8u(int len)
{
    return static_cast<Ipp8u*>(ippMalloc(len));
}

// Releases the same way as ippFree, so either function can free a block from either allocator.
void ippsFree(void* ptr)
{
    std::free(ptr);
}

// Reports the lastLevelCacheBytes figure that copyStreams also uses, but limited to what an int
// holds; a null pointer is refused before anything is written.
IppStatus ippGetMaxCacheSizeB(int* pSizeByte)
{
    if (!pSizeByte)
        return ippStsNullPtrErr;
    // Kept as size_t until compared, since narrowing first could give a negative size: 3 GiB
    // (3221225472) is reported as INT_MAX, 2147483647.
    const std::size_t bytes = ippkit::lastLevelCacheBytes();
    *pSizeByte = bytes > std::size_t(INT_MAX) ? INT_MAX : int(bytes);
    return ippStsNoErr;
}
