/*
 * Compares the pixels of a colour image with one colour and returns a one-channel UInt8 mask. IPP
 * tests channel by channel and sets a mask pixel to 255 only if all its channels pass. The call
 * follows a fixed path: check, comparison mode, new mask, then the three- or four-channel
 * primitive.
 */
#include "pixcore/cCompareConstantRGBFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "enumParameter.h"
#include "maskImage.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {
const char* const kWhere = "cCompareConstantRGBFunctor::operator ()";
}

cCompareConstantRGBFunctor::cCompareConstantRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cCompareConstantRGBFunctor::~cCompareConstantRGBFunctor() = default;

void cCompareConstantRGBFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
    addEnumParameter<cCompareConstantRGBFunctor>(params, compareMode, QStringLiteral("compareMode"), QStringLiteral("ECmpMode"));
}

cImg cCompareConstantRGBFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    const IppCmpOp cmp = IppCmpOp(enumKeyToValue<cCompareConstantRGBFunctor>(compareMode, QStringLiteral("ECmpMode"), 0));
    cImg mask = newMask(source);
    // Entry n is compared with channel n of the pixel. The C3R form reads the first three entries;
    // the C4R form reads alpha too, so an RGB32 pixel with a differing fourth channel fails an
    // equality test.
    const Ipp8u colour[4] = {Ipp8u(constant.red() & 0xFF), Ipp8u(constant.green() & 0xFF), Ipp8u(constant.blue() & 0xFF),
                             Ipp8u(constant.alpha() & 0xFF)};
    const Ipp8u* s = source.getConstPixel<Ipp8u>(0, 0);
    const int ss = int(source.getYPitch());
    Ipp8u* d = mask.getPixel<Ipp8u>(0, 0);
    const int ds = int(mask.getYPitch());
    // The region counts pixels, not channel values, so one region fits both the colour source and
    // the one-channel mask.
    const IppiSize roi = functorChecks::roiOf(source);
    IppStatus status = ippStsNoErr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::RGB24: status = ippiCompareC_8u_C3R(s, ss, colour, d, ds, roi, cmp); break;
    case cImgType::RGB32: status = ippiCompareC_8u_C4R(s, ss, colour, d, ds, roi, cmp); break;
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
    return mask;
}
