/*
 * Counts, separately for each channel of an RGB24 image, the values that lie between the matching
 * components of two colours. A pixel may therefore count in one channel and not in another.
 */
#include "pixcore/cCountInRangeRGBFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cCountInRangeRGBFunctor::operator ()";

} // namespace

cCountInRangeRGBFunctor::cCountInRangeRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
}

cCountInRangeRGBFunctor::~cCountInRangeRGBFunctor() = default;

void cCountInRangeRGBFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<QColor>(lowerBound, cObj::ObjFlagNone), QStringLiteral("lowerBound"), true);
    params->setSubObject(new cDataRefObj<QColor>(upperBound, cObj::ObjFlagNone), QStringLiteral("upperBound"), true);
}

// IPP writes one count per channel, so counts must have room for three ints, in red, green, blue
// order.
void cCountInRangeRGBFunctor::operator()(const cImg& image, int* counts) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // QColor gives components from 0 to 255, so the casts to bytes lose nothing.
    Ipp8u low[3] = {Ipp8u(lowerBound.red()), Ipp8u(lowerBound.green()), Ipp8u(lowerBound.blue())};
    Ipp8u high[3] = {Ipp8u(upperBound.red()), Ipp8u(upperBound.green()), Ipp8u(upperBound.blue())};
    functorChecks::checkStatus(ippiCountInRange_8u_C3R(image.getConstLine<Ipp8u>(0), int(image.getYPitch()),
                                                       functorChecks::roiOf(image), counts, low, high),
                               kWhere);
}
