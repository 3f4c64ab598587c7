/*
 * Runs one image primitive chosen by pixel type and returns a new image, so the source stays
 * unchanged. apply checks the image, allocates the result, dispatches through run and turns the
 * final status into an error at a single place.
 */
#include "unaryImage.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

namespace unaryImage {

namespace {

template <typename T>
IppStatus run(Primitive<T> i_primitive, const cImg& i_source, cImg& io_result)
{
    // A null entry counts as success, and the result's pixels then stay as the constructor left
    // them.
    if (!i_primitive)
        return ippStsNoErr;
    return i_primitive(i_source.getConstPixel<T>(0, 0), int(i_source.getYPitch()), io_result.getPixel<T>(0, 0),
                       int(io_result.getYPitch()), functorChecks::roiOf(i_source));
}

} // namespace

cImg apply(const cImgFunctor& i_functor, const cImg& i_source, const Primitives& i_primitives, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_source, i_where);
    cImg result(i_source.getImgType()->getTypeId(), i_source.getWidth(), i_source.getHeight(), 1);
    IppStatus status = ippStsNoErr;
    switch (i_source.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = run(i_primitives.uint8, i_source, result); break;
    case cImgType::UInt16: status = run(i_primitives.uint16, i_source, result); break;
    case cImgType::SInt16: status = run(i_primitives.sint16, i_source, result); break;
    case cImgType::Float32: status = run(i_primitives.float32, i_source, result); break;
    case cImgType::RGB24: status = run(i_primitives.rgb24, i_source, result); break;
    case cImgType::RGB32:
        // The copy has to come first: it fills all four channels, and the primitive then
        // overwrites only three. In the other order the source would replace the computed values.
        if (i_primitives.rgb32KeepsFourth)
            status = ippiCopy_8u_C4R(i_source.getConstPixel<Ipp8u>(0, 0), int(i_source.getYPitch()),
                                     result.getPixel<Ipp8u>(0, 0), int(result.getYPitch()), functorChecks::roiOf(i_source));
        // A failed copy keeps its status for the check below.
        if (status == ippStsNoErr)
            status = run(i_primitives.rgb32, i_source, result);
        break;
    default:
        break;
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace unaryImage
