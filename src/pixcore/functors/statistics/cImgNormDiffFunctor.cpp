/*
 * Gives one norm of the pixel-wise difference of two images, handing the checked pair to
 * imageNorms::channelNorms with the kind that the text in mode selects.
 */
#include "pixcore/cImgNormDiffFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "../threshold/enumParameter.h"
#include "imageNorms.h"
#include "statisticsKinds.h"

namespace {

const char* const kWhere = "cImgNormDiffFunctor::operator ()";

} // namespace

cImgNormDiffFunctor::cImgNormDiffFunctor()
{
    for (const auto& kind : statistics::scalarAndColourKinds())
        addSupportedInput(kind.first, kind.second);
}

cImgNormDiffFunctor::~cImgNormDiffFunctor() = default;

void cImgNormDiffFunctor::refreshParams(cObj* params)
{
    if (params)
        addEnumParameter<cImgNormDiffFunctor>(params, mode, QStringLiteral("mode"), QStringLiteral("EMode"));
}

double cImgNormDiffFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // The three- and four-channel primitives write one norm per channel, so there is room for
    // four; the first channel's is returned.
    double values[4] = {0, 0, 0, 0};
    functorChecks::checkStatus(
        imageNorms::channelNorms(imageNorms::kindOf<cImgNormDiffFunctor>(mode), first, &second, values), kWhere);
    return values[0];
}
