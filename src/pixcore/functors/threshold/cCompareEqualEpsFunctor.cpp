/*
 * Compares two Float32 images pixel by pixel and returns a UInt8 mask, 255 where the values differ
 * by at most epsilon and 0 elsewhere.
 */
#include "pixcore/cCompareEqualEpsFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "maskImage.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {
const char* const kWhere = "cCompareEqualEpsFunctor::operator ()";
}

cCompareEqualEpsFunctor::cCompareEqualEpsFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
}

cCompareEqualEpsFunctor::~cCompareEqualEpsFunctor() = default;

void cCompareEqualEpsFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<float>(epsilon, cObj::ObjFlagNone), QStringLiteral("epsilon"), true);
}

cImg cCompareEqualEpsFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    cImg mask = newMask(first);
    // Mask and region take their size from the first image alone, so checkImages has to run before
    // this: it makes the same region valid for the second. With epsilon 0.25, the pair 1.0 and
    // 1.25 still counts as equal.
    const IppStatus status = ippiCompareEqualEps_32f_C1R(
        first.getConstPixel<Ipp32f>(0, 0), int(first.getYPitch()), second.getConstPixel<Ipp32f>(0, 0),
        int(second.getYPitch()), mask.getPixel<Ipp8u>(0, 0), int(mask.getYPitch()), functorChecks::roiOf(first), epsilon);
    functorChecks::checkStatus(status, kWhere);
    return mask;
}
