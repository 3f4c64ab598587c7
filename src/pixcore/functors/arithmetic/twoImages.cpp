/*
 * Combines two images of one type pixel by pixel with IPP. combine() writes a new image and
 * combineInPlace() overwrites the second; both look up the operation's row in kCalls and then
 * choose the call by the first image's type. Absolute difference has no row and goes through
 * difference(), in the copying form only. Small templates fetch the pixels and row pitches so that
 * each case only names its call.
 */
#include "twoImages.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

namespace twoImages {

namespace {

// The last int is the scale factor, which the integer calls need and the float and
// absolute-difference calls do not have.
template <typename T>
using Scaled = IppStatus (*)(const T*, int, const T*, int, T*, int, IppiSize, int);
template <typename T>
using ScaledInPlace = IppStatus (*)(const T*, int, T*, int, IppiSize, int);
using Float = IppStatus (*)(const Ipp32f*, int, const Ipp32f*, int, Ipp32f*, int, IppiSize);
using FloatInPlace = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize);

// The kit's calls of one operation, by pixel type.
struct Calls
{
    Scaled<Ipp8u> u8, rgb24, rgb32;
    Scaled<Ipp16u> u16;
    Scaled<Ipp16s> s16;
    Float f32;
    ScaledInPlace<Ipp8u> u8I, rgb24I, rgb32I;
    ScaledInPlace<Ipp16u> u16I;
    ScaledInPlace<Ipp16s> s16I;
    FloatInPlace f32I;
};

// The operation indexes these rows for add, subtract, multiply and divide, so their order must
// match EOperation. Within a row the order must match the fields of Calls: calls of the same
// signature, such as those for rgb24 and rgb32, could be swapped without a compile error.
const Calls kCalls[] = {
    {ippiAdd_8u_C1RSfs, ippiAdd_8u_C3RSfs, ippiAdd_8u_C4RSfs, ippiAdd_16u_C1RSfs, ippiAdd_16s_C1RSfs, ippiAdd_32f_C1R,
     ippiAdd_8u_C1IRSfs, ippiAdd_8u_C3IRSfs, ippiAdd_8u_C4IRSfs, ippiAdd_16u_C1IRSfs, ippiAdd_16s_C1IRSfs, ippiAdd_32f_C1IR},
    {ippiSub_8u_C1RSfs, ippiSub_8u_C3RSfs, ippiSub_8u_C4RSfs, ippiSub_16u_C1RSfs, ippiSub_16s_C1RSfs, ippiSub_32f_C1R,
     ippiSub_8u_C1IRSfs, ippiSub_8u_C3IRSfs, ippiSub_8u_C4IRSfs, ippiSub_16u_C1IRSfs, ippiSub_16s_C1IRSfs, ippiSub_32f_C1IR},
    {ippiMul_8u_C1RSfs, ippiMul_8u_C3RSfs, ippiMul_8u_C4RSfs, ippiMul_16u_C1RSfs, ippiMul_16s_C1RSfs, ippiMul_32f_C1R,
     ippiMul_8u_C1IRSfs, ippiMul_8u_C3IRSfs, ippiMul_8u_C4IRSfs, ippiMul_16u_C1IRSfs, ippiMul_16s_C1IRSfs, ippiMul_32f_C1IR},
    {ippiDiv_8u_C1RSfs, ippiDiv_8u_C3RSfs, ippiDiv_8u_C4RSfs, ippiDiv_16u_C1RSfs, ippiDiv_16s_C1RSfs, ippiDiv_32f_C1R,
     ippiDiv_8u_C1IRSfs, ippiDiv_8u_C3IRSfs, ippiDiv_8u_C4IRSfs, ippiDiv_16u_C1IRSfs, ippiDiv_16s_C1IRSfs, ippiDiv_32f_C1IR},
};

int stepOf(const cImg& i_image)
{
    return int(i_image.getYPitch());
}

template <typename T>
IppStatus scaled(Scaled<T> i_call, const cImg& a, const cImg& b, cImg& d)
{
    // The order of a and b matters for two operations: IPP computes b - a and b / a. The area
    // comes from a, so b and d must be at least that large. Scale 0 keeps the plain saturated
    // result, so 20 * 20 in bytes gives 255.
    return i_call(a.getConstPixel<T>(0, 0), stepOf(a), b.getConstPixel<T>(0, 0), stepOf(b), d.getPixel<T>(0, 0), stepOf(d),
                  functorChecks::roiOf(a), 0);
}

template <typename T>
IppStatus scaledInPlace(ScaledInPlace<T> i_call, const cImg& a, cImg& d)
{
    // Here d is the second source as well, so it ends as d - a when subtracting and d / a when
    // dividing.
    return i_call(a.getConstPixel<T>(0, 0), stepOf(a), d.getPixel<T>(0, 0), stepOf(d), functorChecks::roiOf(a), 0);
}

// Serves both the float calls and the absolute differences, which share this shape without a scale
// factor.
template <typename T>
IppStatus unscaled(IppStatus (*i_call)(const T*, int, const T*, int, T*, int, IppiSize), const cImg& a, const cImg& b, cImg& d)
{
    return i_call(a.getConstPixel<T>(0, 0), stepOf(a), b.getConstPixel<T>(0, 0), stepOf(b), d.getPixel<T>(0, 0), stepOf(d),
                  functorChecks::roiOf(a));
}

// Computes |a - b|, so the order of the images does not matter: 30 and 100 give 70 either way,
// where an unsigned subtraction could saturate to 0.
IppStatus difference(const cImg& a, const cImg& b, cImg& d)
{
    switch (a.getImgType()->getTypeId()) {
    case cImgType::UInt8: return unscaled<Ipp8u>(ippiAbsDiff_8u_C1R, a, b, d);
    case cImgType::RGB24: return unscaled<Ipp8u>(ippiAbsDiff_8u_C3R, a, b, d);
    case cImgType::UInt16: return unscaled<Ipp16u>(ippiAbsDiff_16u_C1R, a, b, d);
    case cImgType::Float32: return unscaled<Ipp32f>(ippiAbsDiff_32f_C1R, a, b, d);
    // SInt16 and RGB32 end up here: d stays unwritten and no error is reported, so callers must
    // not offer these types.
    default: return ippStsNoErr;
    }
}

} // namespace

cImg combine(const cImg& i_first, const cImg& i_second, EOperation i_operation, const char* i_where)
{
    cImg result(i_first.getImgType()->getTypeId(), i_first.getWidth(), i_first.getHeight(), 1);
    IppStatus status = ippStsNoErr;
    // Has to be tested before the table is indexed, since kCalls has no row for Difference.
    if (i_operation == Difference) {
        status = difference(i_first, i_second, result);
    } else {
        const Calls& c = kCalls[i_operation];
        // Only the first image's type is looked at; the second is read as the same type, so the
        // caller must have made sure that they match.
        switch (i_first.getImgType()->getTypeId()) {
        case cImgType::UInt8: status = scaled<Ipp8u>(c.u8, i_first, i_second, result); break;
        case cImgType::RGB24: status = scaled<Ipp8u>(c.rgb24, i_first, i_second, result); break;
        case cImgType::RGB32: status = scaled<Ipp8u>(c.rgb32, i_first, i_second, result); break;
        case cImgType::UInt16: status = scaled<Ipp16u>(c.u16, i_first, i_second, result); break;
        case cImgType::SInt16: status = scaled<Ipp16s>(c.s16, i_first, i_second, result); break;
        case cImgType::Float32: status = unscaled<Ipp32f>(c.f32, i_first, i_second, result); break;
        default: break;
        }
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

void combineInPlace(const cImg& i_first, cImg& io_second, EOperation i_operation, const char* i_where)
{
    // There is no in-place difference: the second image stays as it was and no status is checked.
    if (i_operation == Difference)
        return;
    const Calls& c = kCalls[i_operation];
    IppStatus status = ippStsNoErr;
    switch (i_first.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = scaledInPlace<Ipp8u>(c.u8I, i_first, io_second); break;
    case cImgType::RGB24: status = scaledInPlace<Ipp8u>(c.rgb24I, i_first, io_second); break;
    case cImgType::RGB32: status = scaledInPlace<Ipp8u>(c.rgb32I, i_first, io_second); break;
    case cImgType::UInt16: status = scaledInPlace<Ipp16u>(c.u16I, i_first, io_second); break;
    case cImgType::SInt16: status = scaledInPlace<Ipp16s>(c.s16I, i_first, io_second); break;
    case cImgType::Float32:
        // Called directly, because scaledInPlace() would pass a scale factor that the float call
        // does not take.
        status = c.f32I(i_first.getConstPixel<Ipp32f>(0, 0), stepOf(i_first), io_second.getPixel<Ipp32f>(0, 0),
                        stepOf(io_second), functorChecks::roiOf(i_first));
        break;
    default: break;
    }
    // Runs after the pixels have been written, so a status reported here does not bring back the
    // old contents of io_second.
    functorChecks::checkStatus(status, i_where);
}

} // namespace twoImages
