/*
 * Computes the L1, L2 or infinity norm of an image in three forms: the first channel's norm, one
 * norm under a mask, or every channel's norm into a caller's array. The mode text is turned into a
 * kind at each call, and imageNorms does the computing.
 */
#include "pixcore/cImgNormFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "../threshold/enumParameter.h"
#include "imageNorms.h"
#include "statisticsKinds.h"
#include "maskCheck.h"

namespace {

const char* const kWhere = "cImgNormFunctor::operator ()";

} // namespace

cImgNormFunctor::cImgNormFunctor()
{
    for (const auto& kind : statistics::scalarAndColourKinds())
        addSupportedInput(kind.first, kind.second);
}

cImgNormFunctor::~cImgNormFunctor() = default;

void cImgNormFunctor::refreshParams(cObj* params)
{
    if (params)
        addEnumParameter<cImgNormFunctor>(params, mode, QStringLiteral("mode"), QStringLiteral("EMode"));
}

double cImgNormFunctor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    double values[4] = {0, 0, 0, 0};
    functorChecks::checkStatus(imageNorms::channelNorms(imageNorms::kindOf<cImgNormFunctor>(mode), image, nullptr, values),
                               kWhere);
    return values[0];
}

double cImgNormFunctor::operator()(const cImg& image, const cImg& mask) const
{
    functorChecks::checkImage(*this, image, kWhere);
    statistics::checkMask(image, mask, kWhere);
    double value = 0;
    functorChecks::checkStatus(
        imageNorms::maskedNorm(imageNorms::kindOf<cImgNormFunctor>(mode), image, mask, channelOfInterest, value), kWhere);
    return value;
}

void cImgNormFunctor::operator()(const cImg& image, double* norms) const
{
    // Unsuitable images, including those with fewer than three channels, return early and leave
    // norms as it was. Otherwise norms needs one double per channel, four for RGB32.
    if (!image.isValid() || !isSupported(image) || image.getNumChannels() < 3)
        return;
    imageNorms::channelNorms(imageNorms::kindOf<cImgNormFunctor>(mode), image, nullptr, norms);
}
