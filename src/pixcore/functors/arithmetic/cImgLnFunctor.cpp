/*
 * Takes the natural logarithm of each pixel value by handing a table of IPP calls to
 * unaryImage::apply.
 */
#include "pixcore/cImgLnFunctor.h"

#include "pixcore/cImg.h"

#include "unaryImage.h"

namespace {

const char* const kWhere = "cImgLnFunctor::operator ()";

unaryImage::Primitives primitives()
{
    unaryImage::Primitives p;
    // The integer calls need a scale factor, which halved supplies, so the scaling of the results
    // is decided there and not here.
    p.uint8 = unaryImage::halved<Ipp8u, ippiLn_8u_C1RSfs>;
    p.uint16 = unaryImage::halved<Ipp16u, ippiLn_16u_C1RSfs>;
    p.sint16 = unaryImage::halved<Ipp16s, ippiLn_16s_C1RSfs>;
    p.float32 = ippiLn_32f_C1R;
    p.rgb24 = unaryImage::halved<Ipp8u, ippiLn_8u_C3RSfs>;
    return p;
}

} // namespace

cImgLnFunctor::cImgLnFunctor()
{
    // Each type registered here has its slot in primitives(); keep the two lists in step.
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cImgLnFunctor::~cImgLnFunctor() = default;

cImg cImgLnFunctor::operator()(const cImg& source) const
{
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
