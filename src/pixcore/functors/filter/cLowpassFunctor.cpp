/*
 * Smooths a one-channel 8-bit or float image with IPP's fixed low-pass masks. The call operator
 * checks the input, makes a result like it, sizes workBuffer for the region and mask, and filters
 * the whole image in one call.
 */
#include "pixcore/cLowpassFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

cLowpassFunctor::cLowpassFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cLowpassFunctor::~cLowpassFunctor() = default;

void cLowpassFunctor::refreshParams(cObj* params)
{
    bindEnum<cLowpassFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cLowpassFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cLowpassFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cLowpassFunctor::operator ()");
    cImg result = newLike(input);
    const IppiSize roi = functorChecks::roiOf(result);
    const IppiBorderType border = IppiBorderType(valueOf<cLowpassFunctor>(borderType, "EBorderType", 0));
    const IppiMaskSize mask = IppiMaskSize(valueOf<cLowpassFunctor>(maskSize, "EMaskSize", 33));
    // One flag is enough as only two types are registered; a third would be treated as 8-bit until
    // both choices below are extended.
    const bool isFloat = input.getImgType()->getTypeId() == cImgType::Float32;
    int size = 0;
    // Each pixel type has its own size query, which must be the one belonging to the filter called
    // below.
    checkIPPStatus(isFloat ? ippiFilterLowpassGetBufferSize_32f_C1R(roi, mask, &size)
                           : ippiFilterLowpassGetBufferSize_8u_C1R(roi, mask, &size));
    workBuffer.resize(size);
    // Fetched only after the resize, since that may reallocate and leave an earlier pointer
    // dangling.
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(workBuffer.data());
    const int s = stepOf(input), d = stepOf(result);
    checkIPPStatus(isFloat ? ippiFilterLowpassBorder_32f_C1R(firstOf<Ipp32f>(input), s, firstOf<Ipp32f>(result), d, roi, mask,
                                                             border, 0.0f, buffer)
                           : ippiFilterLowpassBorder_8u_C1R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, mask,
                                                            border, 0, buffer));
    return result;
}
