/*
 * Runs IPP's bitwise and, or and xor on pairs of images. The pixel type of the first image picks a
 * table of primitives, and the operation indexes into it. Both entry points check the images
 * before touching pixels and check the IPP status afterwards.
 */
#include "twoImageLogical.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include <ipp/ippi.h>

namespace twoImageLogical {

namespace {

template <typename T>
using Copying = IppStatus (*)(const T*, int, const T*, int, T*, int, IppiSize);
template <typename T>
using InPlace = IppStatus (*)(const T*, int, T*, int, IppiSize);

// Per kind: the primitives of and, or, xor.
template <typename T>
struct Kind
{
    // EOp is the index here, so the entries must keep the enum's order: And 0, Or 1, Xor 2.
    Copying<T> copying[3];
    InPlace<T> inPlace[3];
};

const Kind<Ipp8u> kUInt8 = {{ippiAnd_8u_C1R, ippiOr_8u_C1R, ippiXor_8u_C1R}, {ippiAnd_8u_C1IR, ippiOr_8u_C1IR, ippiXor_8u_C1IR}};
const Kind<Ipp16u> kUInt16 = {{ippiAnd_16u_C1R, ippiOr_16u_C1R, ippiXor_16u_C1R},
                              {ippiAnd_16u_C1IR, ippiOr_16u_C1IR, ippiXor_16u_C1IR}};
const Kind<Ipp8u> kRgb24 = {{ippiAnd_8u_C3R, ippiOr_8u_C3R, ippiXor_8u_C3R}, {ippiAnd_8u_C3IR, ippiOr_8u_C3IR, ippiXor_8u_C3IR}};
// The C4 primitives treat the fourth byte like the colour bytes, so an xor of two images with 255
// there leaves 0.
const Kind<Ipp8u> kRgb32 = {{ippiAnd_8u_C4R, ippiOr_8u_C4R, ippiXor_8u_C4R}, {ippiAnd_8u_C4IR, ippiOr_8u_C4IR, ippiXor_8u_C4IR}};

template <typename T>
IppStatus runCopying(const Kind<T>& i_kind, EOp i_op, const cImg& i_first, const cImg& i_second, cImg& io_result)
{
    // The steps are in bytes, as IPP expects. The region comes from the first image and is applied
    // to all three buffers, which is why the images are checked beforehand.
    return i_kind.copying[i_op](i_first.getConstPixel<T>(0, 0), int(i_first.getYPitch()), i_second.getConstPixel<T>(0, 0),
                                int(i_second.getYPitch()), io_result.getPixel<T>(0, 0), int(io_result.getYPitch()),
                                functorChecks::roiOf(i_first));
}

template <typename T>
IppStatus runInPlace(const Kind<T>& i_kind, EOp i_op, const cImg& i_first, cImg& io_second)
{
    // C++ leaves the order of argument evaluation open, so the writable pointer is taken in its
    // own statement. The pitch, and the source pointer when both arguments are the same image, are
    // then read after the detach.
    T* data = io_second.getPixel<T>(0, 0); // detaches first
    return i_kind.inPlace[i_op](i_first.getConstPixel<T>(0, 0), int(i_first.getYPitch()), data,
                                int(io_second.getYPitch()), functorChecks::roiOf(i_first));
}

} // namespace

cImg copy(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, EOp i_op, const char* i_where)
{
    functorChecks::checkImages(i_functor, i_first, i_second, i_where);
    cImg result(i_first.getImgType()->getTypeId(), i_first.getWidth(), i_first.getHeight(), 1);
    IppStatus status = ippStsNoErr;
    switch (i_first.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = runCopying(kUInt8, i_op, i_first, i_second, result); break;
    case cImgType::UInt16: status = runCopying(kUInt16, i_op, i_first, i_second, result); break;
    case cImgType::RGB24: status = runCopying(kRgb24, i_op, i_first, i_second, result); break;
    case cImgType::RGB32: status = runCopying(kRgb32, i_op, i_first, i_second, result); break;
    // A type without a case keeps ippStsNoErr and leaves the result unfilled, so a newly accepted
    // type needs a case here and in inPlace.
    default: break;
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

void inPlace(const cImgFunctor& i_functor, const cImg& i_first, cImg& io_second, EOp i_op, const char* i_where)
{
    functorChecks::checkImages(i_functor, i_first, io_second, i_where);
    IppStatus status = ippStsNoErr;
    switch (i_first.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = runInPlace(kUInt8, i_op, i_first, io_second); break;
    case cImgType::UInt16: status = runInPlace(kUInt16, i_op, i_first, io_second); break;
    case cImgType::RGB24: status = runInPlace(kRgb24, i_op, i_first, io_second); break;
    case cImgType::RGB32: status = runInPlace(kRgb32, i_op, i_first, io_second); break;
    default: break;
    }
    functorChecks::checkStatus(status, i_where);
}

} // namespace twoImageLogical
