/*
 * Counts the pixels of a UInt8 or Float32 image that lie between lowerBound and upperBound, both
 * included. The bounds are held as float for either type and converted only for byte images; the
 * image is not changed.
 */
#include "pixcore/cCountInRangeFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cCountInRangeFunctor::operator ()";

} // namespace

cCountInRangeFunctor::cCountInRangeFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cCountInRangeFunctor::~cCountInRangeFunctor() = default;

void cCountInRangeFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(lowerBound, cObj::ObjFlagNone), QStringLiteral("lowerBound"), true);
    params->setSubObject(new cDataRefObj<float>(upperBound, cObj::ObjFlagNone), QStringLiteral("upperBound"), true);
}

int cCountInRangeFunctor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    int count = 0;
    IppStatus status = ippStsNoErr;
    // Float pixels are compared with the bounds as they stand. In the byte branch an upper bound
    // of 300 becomes 255, so the brightest pixels still count.
    if (image.getImgType()->getTypeId() == cImgType::Float32)
        status = ippiCountInRange_32f_C1R(image.getConstLine<Ipp32f>(0), int(image.getYPitch()), functorChecks::roiOf(image),
                                          &count, lowerBound, upperBound);
    else
        // Truncated and held to the byte range: for whole pixel values that
        // counts exactly the closed range asked for, where wrapping the
        // bounds would count others.
        status = ippiCountInRange_8u_C1R(image.getConstLine<Ipp8u>(0), int(image.getYPitch()), functorChecks::roiOf(image),
                                         &count, functorChecks::saturateConstant<Ipp8u>(lowerBound),
                                         functorChecks::saturateConstant<Ipp8u>(upperBound));
    // The status is examined before the count is handed out, so a reported error is not mistaken
    // for a count of 0.
    functorChecks::checkStatus(status, kWhere);
    return count;
}
