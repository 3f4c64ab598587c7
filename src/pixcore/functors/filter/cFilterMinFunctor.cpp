/*
 * Replaces each pixel by the minimum under a mask. Settings, scratch buffer and the table of IPP
 * minimum primitives are kept here, and the call operator passes them to rankFilter::apply for the
 * filtering itself.
 */
#include "pixcore/cFilterMinFunctor.h"

#include "pixcore/cImg.h"

#include "rankFilter.h"

namespace {

// The order is that of the members of Primitives: size query, one-channel forms, then three and
// four channels. The compiler cannot tell the last two apart.
const rankFilter::Primitives kPrimitives = {
    ippiFilterMinBorderGetBufferSize, ippiFilterMinBorder_8u_C1R, ippiFilterMinBorder_16u_C1R, ippiFilterMinBorder_16s_C1R,
    ippiFilterMinBorder_32f_C1R,      ippiFilterMinBorder_8u_C3R, ippiFilterMinBorder_8u_C4R};

} // namespace

cFilterMinFunctor::cFilterMinFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cFilterMinFunctor::~cFilterMinFunctor() = default;

void cFilterMinFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, maskSize, QStringLiteral("maskSize"));
    filterSupport::bindEnum<cFilterMinFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cFilterMinFunctor::operator()(const cImg& input)
{
    const int border = filterSupport::valueOf<cFilterMinFunctor>(borderType, "EBorderType", 0);
    return rankFilter::apply(*this, input, maskSize, border, workBuffer, kPrimitives, "cFilterMinFunctor::operator ()");
}
