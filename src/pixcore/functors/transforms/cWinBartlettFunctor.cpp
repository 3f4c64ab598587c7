/*
 * Applies a Bartlett window to a one-channel image, into a new image or in place. Both forms check
 * the image first and share one work buffer.
 */
#include "pixcore/cWinBartlettFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "../functorChecks.h"
#include "windowPrimitives.h"

namespace {

const char* const kWhere = "cWinBartlettFunctor::operator ()";

} // namespace

cWinBartlettFunctor::cWinBartlettFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cWinBartlettFunctor::~cWinBartlettFunctor() = default;

cImg cWinBartlettFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, kWhere);
    // The primitive is chosen by the input's type and writes the same pixel type, so the result
    // must match it.
    cImg result(input.getImgType()->getTypeId(), input.getWidth(), input.getHeight(), 1);
    checkIPPStatus(windowPrimitives::applyCopy(windowPrimitives::kBartlett, input, result, workBuffer));
    return result;
}

void cWinBartlettFunctor::operator()(cImg& image)
{
    functorChecks::checkImage(*this, image, kWhere);
    // Unlike the copying form, this one reports a failure under kWhere.
    functorChecks::checkStatus(windowPrimitives::applyInPlace(windowPrimitives::kBartlett, image, workBuffer), kWhere);
}
