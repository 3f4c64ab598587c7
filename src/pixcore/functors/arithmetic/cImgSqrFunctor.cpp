/*
 * Squares each pixel value by handing a table of IPP calls to unaryImage::apply.
 */
#include "pixcore/cImgSqrFunctor.h"

#include "pixcore/cImg.h"

#include "unaryImage.h"

namespace {

const char* const kWhere = "cImgSqrFunctor::operator ()";

unaryImage::Primitives primitives()
{
    unaryImage::Primitives p;
    // Squares soon outgrow the pixel type, 20 * 20 being 400 in a byte image, so the integer calls
    // take a scale factor, which halved supplies.
    p.uint8 = unaryImage::halved<Ipp8u, ippiSqr_8u_C1RSfs>;
    p.uint16 = unaryImage::halved<Ipp16u, ippiSqr_16u_C1RSfs>;
    p.sint16 = unaryImage::halved<Ipp16s, ippiSqr_16s_C1RSfs>;
    p.float32 = ippiSqr_32f_C1R;
    p.rgb24 = unaryImage::halved<Ipp8u, ippiSqr_8u_C3RSfs>;
    p.rgb32 = unaryImage::halved<Ipp8u, ippiSqr_8u_AC4RSfs>;
    // The AC4 call above does not write the fourth channel of its destination, so this flag has to
    // go with it.
    p.rgb32KeepsFourth = true;
    return p;
}

} // namespace

cImgSqrFunctor::cImgSqrFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cImgSqrFunctor::~cImgSqrFunctor() = default;

cImg cImgSqrFunctor::operator()(const cImg& source) const
{
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
