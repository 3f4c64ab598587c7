/*
 * Measures the mean and standard deviation of an image, either over all pixels or only where a
 * mask is non-zero. Both forms check their images first, choose the IPP primitive by pixel type
 * and return the results through the reference parameters. For RGB24 the figures are those of
 * channelOfInterest alone.
 */
#include "pixcore/cMeanStdDevFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "maskCheck.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cMeanStdDevFunctor::operator ()";

// A channel of interest beyond int is as wrong as 4: the kit refuses both.
int coiOf(unsigned int i_channel)
{
    // Channels count from 1, so 1 to 3 pass unchanged. A value such as 4294967295 becomes 0, which
    // IPP rejects, instead of turning into -1 in the conversion.
    return i_channel > 3u ? 0 : int(i_channel);
}

} // namespace

cMeanStdDevFunctor::cMeanStdDevFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cMeanStdDevFunctor::~cMeanStdDevFunctor() = default;

void cMeanStdDevFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(channelOfInterest, cObj::ObjFlagNone),
                             QStringLiteral("channelOfInterest"), true);
}

void cMeanStdDevFunctor::operator()(const cImg& image, double& mean, double& stdDev) const
{
    functorChecks::checkImage(*this, image, kWhere);
    const int step = int(image.getYPitch());
    const IppiSize roi = functorChecks::roiOf(image);
    // Each type registered in the constructor needs a case below: the default leaves the status at
    // no error, and mean and stdDev unwritten.
    IppStatus status = ippStsNoErr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = ippiMean_StdDev_8u_C1R(image.getConstLine<Ipp8u>(0), step, roi, &mean, &stdDev); break;
    case cImgType::UInt16: status = ippiMean_StdDev_16u_C1R(image.getConstLine<Ipp16u>(0), step, roi, &mean, &stdDev); break;
    case cImgType::Float32: status = ippiMean_StdDev_32f_C1R(image.getConstLine<Ipp32f>(0), step, roi, &mean, &stdDev); break;
    case cImgType::RGB24:
        status = ippiMean_StdDev_8u_C3CR(image.getConstLine<Ipp8u>(0), step, roi, coiOf(channelOfInterest), &mean, &stdDev);
        break;
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
}

void cMeanStdDevFunctor::operator()(const cImg& image, const cImg& mask, double& mean, double& stdDev) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // Runs after the image check because it compares the mask's size with the image's.
    statistics::checkMask(image, mask, kWhere);
    const int step = int(image.getYPitch());
    const Ipp8u* m = mask.getConstLine<Ipp8u>(0);
    const int ms = int(mask.getYPitch());
    // The region is the image's, so a larger mask is read only over that area from its top-left
    // corner, with its own pitch for the row step.
    const IppiSize roi = functorChecks::roiOf(image);
    IppStatus status = ippStsNoErr;
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = ippiMean_StdDev_8u_C1MR(image.getConstLine<Ipp8u>(0), step, m, ms, roi, &mean, &stdDev); break;
    case cImgType::UInt16:
        status = ippiMean_StdDev_16u_C1MR(image.getConstLine<Ipp16u>(0), step, m, ms, roi, &mean, &stdDev);
        break;
    case cImgType::Float32:
        status = ippiMean_StdDev_32f_C1MR(image.getConstLine<Ipp32f>(0), step, m, ms, roi, &mean, &stdDev);
        break;
    case cImgType::RGB24:
        status = ippiMean_StdDev_8u_C3CMR(image.getConstLine<Ipp8u>(0), step, m, ms, roi, coiOf(channelOfInterest), &mean,
                                          &stdDev);
        break;
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
}
