/*
 * Inverts the bits of byte images, so 0x0F becomes 0xF0. The in-place operator picks its IPP
 * primitive itself, while the copying one leaves that to unaryImage with a table of primitives.
 */
#include "pixcore/cNotFunctor.h"

#include "pixcore/cImg.h"

#include "../arithmetic/unaryImage.h"
#include "../functorChecks.h"

namespace {

const char* const kWhere = "cNotFunctor::operator ()";

unaryImage::Primitives primitives()
{
    unaryImage::Primitives p;
    p.uint8 = ippiNot_8u_C1R;
    p.rgb24 = ippiNot_8u_C3R;
    // The four-channel primitive inverts the fourth channel as well, so 255 there becomes 0.
    p.rgb32 = ippiNot_8u_C4R;
    return p;
}

} // namespace

cNotFunctor::cNotFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cNotFunctor::~cNotFunctor() = default;

void cNotFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // One pointer type fits the three cases because their pixels are all made of bytes.
    IppStatus (*primitive)(Ipp8u*, int, IppiSize) = nullptr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: primitive = ippiNot_8u_C1IR; break;
    case cImgType::RGB24: primitive = ippiNot_8u_C3IR; break;
    case cImgType::RGB32: primitive = ippiNot_8u_C4IR; break;
    default: return;
    }
    Ipp8u* data = image.getPixel<Ipp8u>(0, 0); // detaches first
    functorChecks::checkStatus(primitive(data, int(image.getYPitch()), functorChecks::roiOf(image)), kWhere);
}

cImg cNotFunctor::operator()(const cImg& source) const
{
    // Filled on the first call and reused afterwards.
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
