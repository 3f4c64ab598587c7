/*
 * Takes the absolute value of signed 16-bit and float images by handing a table of IPP calls to
 * unaryImage::apply.
 */
#include "pixcore/cImageAbsFunctor.h"

#include "pixcore/cImg.h"

#include "unaryImage.h"

namespace {

const char* const kWhere = "cImageAbsFunctor::operator ()";

unaryImage::Primitives primitives()
{
    // The slots filled here match the types the constructor registers; change both together.
    unaryImage::Primitives p;
    p.sint16 = [](const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize r) { return ippiAbs_16s_C1R(s, ss, d, ds, r); };
    p.float32 = ippiAbs_32f_C1R;
    return p;
}

} // namespace

cImageAbsFunctor::cImageAbsFunctor()
{
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cImageAbsFunctor::~cImageAbsFunctor() = default;

cImg cImageAbsFunctor::operator()(const cImg& source) const
{
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
