/*
 * Combines two images of the same kind pixel by pixel with an in-place IPP primitive. The pair is
 * checked, the second image is copied, and the first image's type selects the primitive that run
 * applies to the copy, which becomes the result.
 */
#include "everyImage.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include "../functorChecks.h"
#include "img/cImgData.h"

namespace everyImage {

namespace {

// T is deduced from the primitive's signature, so the row pointers match its pixel type; colour
// images are passed as Ipp8u.
template <typename T>
IppStatus run(IppStatus (*i_f)(const T*, int, T*, int, IppiSize), const cImg& i_first, cImg& io_result)
{
    return i_f(i_first.getConstLine<T>(0), int(i_first.getYPitch()), io_result.getLine<T>(0), int(io_result.getYPitch()),
               functorChecks::roiOf(io_result));
}

} // namespace

cImg apply(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, const Primitives& i_p, const char* i_where)
{
    functorChecks::checkImages(i_functor, i_first, i_second, i_where);
    // A frame's copy comes from the image pool: warm, nothing is allocated.
    cImg result = cImgAccess::pooledCopy(i_second);
    IppStatus status = ippStsNoErr;
    switch (i_first.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = run(i_p.u8, i_first, result); break;
    case cImgType::UInt16: status = run(i_p.u16, i_first, result); break;
    case cImgType::SInt16: status = run(i_p.s16, i_first, result); break;
    case cImgType::Float32: status = run(i_p.f32, i_first, result); break;
    case cImgType::RGB24: status = run(i_p.rgb24, i_first, result); break;
    case cImgType::RGB32: status = run(i_p.rgb32, i_first, result); break;
    // A type without a case would return the plain copy of the second image with no error, so a
    // newly registered type needs one here.
    default: break;
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace everyImage
