/*
 * Marks the pixels of a Float32 image that lie within epsilon of a constant, as 255 in a new UInt8
 * mask, and the others as 0. The image check comes first, since the primitive reads the pixels as
 * floats.
 */
#include "pixcore/cCompareEqualEpsConstantFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "maskImage.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {
const char* const kWhere = "cCompareEqualEpsConstantFunctor::operator ()";
}

cCompareEqualEpsConstantFunctor::cCompareEqualEpsConstantFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
}

cCompareEqualEpsConstantFunctor::~cCompareEqualEpsConstantFunctor() = default;

void cCompareEqualEpsConstantFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(epsilon, cObj::ObjFlagNone), QStringLiteral("epsilon"), true);
    params->setSubObject(new cDataRefObj<float>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

cImg cCompareEqualEpsConstantFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    cImg mask = newMask(source);
    // The bound is inclusive: with constant 2 and epsilon 0.5, a pixel of 2.5 gives 255 and one of
    // 2.75 gives 0. IPP answers a negative epsilon with an error status, which goes to
    // checkStatus.
    const IppStatus status =
        ippiCompareEqualEpsC_32f_C1R(source.getConstPixel<Ipp32f>(0, 0), int(source.getYPitch()), constant,
                                     mask.getPixel<Ipp8u>(0, 0), int(mask.getYPitch()), functorChecks::roiOf(source), epsilon);
    functorChecks::checkStatus(status, kWhere);
    return mask;
}
