/*
 * Raises e to the power of each pixel value by handing a table of IPP calls to unaryImage::apply.
 */
#include "pixcore/cImgExpFunctor.h"

#include "pixcore/cImg.h"

#include "unaryImage.h"

namespace {

const char* const kWhere = "cImgExpFunctor::operator ()";

unaryImage::Primitives primitives()
{
    unaryImage::Primitives p;
    // The Sfs calls take a trailing scale factor that the table's slots have no place for, so
    // halved wraps them and supplies it. The float call fits as it is.
    p.uint8 = unaryImage::halved<Ipp8u, ippiExp_8u_C1RSfs>;
    p.uint16 = unaryImage::halved<Ipp16u, ippiExp_16u_C1RSfs>;
    p.sint16 = unaryImage::halved<Ipp16s, ippiExp_16s_C1RSfs>;
    p.float32 = ippiExp_32f_C1R;
    p.rgb24 = unaryImage::halved<Ipp8u, ippiExp_8u_C3RSfs>;
    return p;
}

} // namespace

cImgExpFunctor::cImgExpFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cImgExpFunctor::~cImgExpFunctor() = default;

cImg cImgExpFunctor::operator()(const cImg& source) const
{
    // Built on the first call, then shared by all instances.
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
