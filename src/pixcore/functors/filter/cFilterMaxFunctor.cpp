/*
 * Replaces each pixel by the maximum under a mask. The class only holds the settings, the scratch
 * buffer and the table of IPP maximum primitives; the call operator passes them to
 * rankFilter::apply, which does the work.
 */
#include "pixcore/cFilterMaxFunctor.h"

#include "pixcore/cImg.h"

#include "rankFilter.h"

namespace {

// Filled by position, so the order must follow the members of Primitives. The two colour entries
// have the same signature: swapped, they would still compile.
const rankFilter::Primitives kPrimitives = {
    ippiFilterMaxBorderGetBufferSize, ippiFilterMaxBorder_8u_C1R, ippiFilterMaxBorder_16u_C1R, ippiFilterMaxBorder_16s_C1R,
    ippiFilterMaxBorder_32f_C1R,      ippiFilterMaxBorder_8u_C3R, ippiFilterMaxBorder_8u_C4R};

} // namespace

cFilterMaxFunctor::cFilterMaxFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cFilterMaxFunctor::~cFilterMaxFunctor() = default;

void cFilterMaxFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, maskSize, QStringLiteral("maskSize"));
    filterSupport::bindEnum<cFilterMaxFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cFilterMaxFunctor::operator()(const cImg& input)
{
    const int border = filterSupport::valueOf<cFilterMaxFunctor>(borderType, "EBorderType", 0);
    return rankFilter::apply(*this, input, maskSize, border, workBuffer, kPrimitives, "cFilterMaxFunctor::operator ()");
}
