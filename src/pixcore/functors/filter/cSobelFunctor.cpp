/*
 * Adapts three Sobel derivatives to the shared edge-filter body. Three texts are resolved to
 * numbers at each call: the derivative chooses a row of kRows, while mask size and border go on to
 * edgeFilter::apply.
 */
#include "pixcore/cSobelFunctor.h"

#include "pixcore/cImg.h"

#include "edgeFilter.h"

namespace {

// The order is fixed by sobelType: 0 horizontal, 1 vertical, 2 cross.
const edgeFilter::Primitives kRows[3] = {
    {ippiFilterSobelHorizBorderGetBufferSize, ippiFilterSobelHorizBorder_8u16s_C1R, ippiFilterSobelHorizBorder_16s_C1R,
     ippiFilterSobelHorizBorder_32f_C1R},
    {ippiFilterSobelVertBorderGetBufferSize, ippiFilterSobelVertBorder_8u16s_C1R, ippiFilterSobelVertBorder_16s_C1R,
     ippiFilterSobelVertBorder_32f_C1R},
    // No SInt16 form of the cross derivative.
    {edgeFilter::crossSizeQuery, ippiFilterSobelCrossBorder_8u16s_C1R, nullptr, ippiFilterSobelCrossBorder_32f_C1R},
};

} // namespace

cSobelFunctor::cSobelFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cSobelFunctor::~cSobelFunctor() = default;

void cSobelFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cSobelFunctor>(params, sobelType, QStringLiteral("sobelType"), "ESobelType");
    filterSupport::bindEnum<cSobelFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    filterSupport::bindEnum<cSobelFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cSobelFunctor::operator()(const cImg& input)
{
    const int border = filterSupport::valueOf<cSobelFunctor>(borderType, "EBorderType", 0);
    // apply casts this number straight to IppiMaskSize, so the values of EMaskSize must be IPP's
    // own.
    const int mask = filterSupport::valueOf<cSobelFunctor>(maskSize, "EMaskSize", 33);
    const int type = filterSupport::valueOf<cSobelFunctor>(sobelType, "ESobelType", 0);
    // A type outside 0 to 2 falls back to row 0, which keeps the index inside kRows.
    return edgeFilter::apply(*this, input, mask, border, workBuffer, kRows[type >= 0 && type <= 2 ? type : 0],
                             "cSobelFunctor::operator ()");
}
