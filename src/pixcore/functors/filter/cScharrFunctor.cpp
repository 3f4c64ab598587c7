/*
 * Adapts the Scharr mask primitives to the shared edge-filter body. A call resolves the border
 * text, chooses the horizontal or vertical row and hands everything to edgeFilter::apply, which
 * throws on an image kind not registered in the constructor.
 */
#include "pixcore/cScharrFunctor.h"

#include "pixcore/cImg.h"

#include "edgeFilter.h"

namespace {

const edgeFilter::Primitives kTrue = {ippiFilterScharrHorizMaskBorderGetBufferSize, ippiFilterScharrHorizMaskBorder_8u16s_C1R,
                                      ippiFilterScharrHorizMaskBorder_16s_C1R, ippiFilterScharrHorizMaskBorder_32f_C1R};
const edgeFilter::Primitives kFalse = {ippiFilterScharrVertMaskBorderGetBufferSize, ippiFilterScharrVertMaskBorder_8u16s_C1R,
                                       ippiFilterScharrVertMaskBorder_16s_C1R, ippiFilterScharrVertMaskBorder_32f_C1R};

} // namespace

cScharrFunctor::cScharrFunctor()
{
    // apply treats a type that is neither UInt8 nor SInt16 as Float32, so a type added here needs
    // its own branch there.
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cScharrFunctor::~cScharrFunctor() = default;

void cScharrFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, horizontal, QStringLiteral("horizontal"));
    filterSupport::bindEnum<cScharrFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cScharrFunctor::operator()(const cImg& input)
{
    const int border = filterSupport::valueOf<cScharrFunctor>(borderType, "EBorderType", 0);
    return edgeFilter::apply(*this, input, ippMskSize3x3, border, workBuffer, horizontal ? kTrue : kFalse,
                             "cScharrFunctor::operator ()");
}
