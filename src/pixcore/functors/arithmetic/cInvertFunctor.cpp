/*
 * Inverts unsigned images by flipping the bits of each value with IPP's XorC calls, run through
 * unaryImage::apply.
 */
#include "pixcore/cInvertFunctor.h"

#include "pixcore/cImg.h"

#include "unaryImage.h"

namespace {

const char* const kWhere = "cInvertFunctor::operator ()";

unaryImage::Primitives primitives()
{
    unaryImage::Primitives p;
    // XOR with all bits set equals the maximum minus the value: 200 becomes 255 - 200 = 55, and on
    // 16 bits 1000 becomes 64535. Nothing can overflow.
    p.uint8 = [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiXorC_8u_C1R(s, ss, 255, d, ds, r); };
    p.uint16 = [](const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize r) { return ippiXorC_16u_C1R(s, ss, 65535, d, ds, r); };
    p.rgb24 = [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
        const Ipp8u all[3] = {255, 255, 255};
        return ippiXorC_8u_C3R(s, ss, all, d, ds, r);
    };
    p.rgb32 = [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
        // XOR with 0 changes nothing, so the fourth channel is copied as it is while the three
        // colours are inverted.
        const Ipp8u colours[4] = {255, 255, 255, 0};
        return ippiXorC_8u_C4R(s, ss, colours, d, ds, r);
    };
    return p;
}

} // namespace

cInvertFunctor::cInvertFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cInvertFunctor::~cInvertFunctor() = default;

cImg cInvertFunctor::operator()(const cImg& source) const
{
    static const unaryImage::Primitives kPrimitives = primitives();
    return unaryImage::apply(*this, source, kPrimitives, kWhere);
}
