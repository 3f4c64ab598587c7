/*
 * Joins a magnitude and a phase image, both Float32, into one Complex image. A pixel's real part
 * is magnitude times cos(phase) and its imaginary part magnitude times sin(phase), with the phase
 * in radians: 2 and 0 give 2 + 0i.
 */
#include "pixcore/cPolarToCartFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cPolarToCartFunctor::operator ()";

} // namespace

cPolarToCartFunctor::cPolarToCartFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
}

cPolarToCartFunctor::~cPolarToCartFunctor() = default;

cImg cPolarToCartFunctor::operator()(const cImg& magnitude, const cImg& phase) const
{
    functorChecks::checkImages(*this, magnitude, phase, kWhere);
    // The two channels are written together as one Ipp32fc, so the region still counts pixels.
    cImg result(cImgType::Complex, magnitude.getWidth(), magnitude.getHeight(), 2);
    // One step for both sources: their layouts are equal by the checks.
    functorChecks::checkStatus(ippiPolarToCart_32fc_C1R(magnitude.getConstPixel<Ipp32f>(0, 0), phase.getConstPixel<Ipp32f>(0, 0),
                                                        int(phase.getYPitch()), functorChecks::roiOf(magnitude),
                                                        result.getPixel<Ipp32fc>(0, 0), int(result.getYPitch())),
                               kWhere);
    return result;
}
