/*
 * Applies a Hamming window to a one-channel image, into a new image or in place. Both forms check
 * the image, run the window through the shared work buffer and hand the status to checkCreated.
 */
#include "pixcore/cWinHammingFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "windowPrimitives.h"

namespace {

const char* const kWhere = "cWinHammingFunctor::operator ()";

// Whatever the kit's status, the Hamming window names one failure.
void checkCreated(IppStatus i_status)
{
    // Kit warnings are positive codes, so they count as failures here just as the negative errors
    // do.
    if (i_status != ippStsNoErr)
        functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere),
                                                         QStringLiteral("WinHamming image could not be created.")));
}

} // namespace

cWinHammingFunctor::cWinHammingFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cWinHammingFunctor::~cWinHammingFunctor() = default;

cImg cWinHammingFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, kWhere);
    // Same type and size as the input, because applyCopy writes the input's pixel type over the
    // input's region.
    cImg result(input.getImgType()->getTypeId(), input.getWidth(), input.getHeight(), 1);
    checkCreated(windowPrimitives::applyCopy(windowPrimitives::kHamming, input, result, workBuffer));
    return result;
}

void cWinHammingFunctor::operator()(cImg& image)
{
    functorChecks::checkImage(*this, image, kWhere);
    checkCreated(windowPrimitives::applyInPlace(windowPrimitives::kHamming, image, workBuffer));
}
