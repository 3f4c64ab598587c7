/*
 * Adapts the Prewitt primitives to the shared edge-filter body. A call turns the border text into
 * a number, picks a row of primitives by the horizontal flag and leaves the image check, buffer
 * sizing and filtering to edgeFilter::apply. UInt8 and SInt16 input give an SInt16 result, Float32
 * input gives Float32.
 */
#include "pixcore/cPrewittFunctor.h"

#include "pixcore/cImg.h"

#include "edgeFilter.h"

namespace {

const edgeFilter::Primitives kTrue = {ippiFilterPrewittHorizBorderGetBufferSize, ippiFilterPrewittHorizBorder_8u16s_C1R,
                                      ippiFilterPrewittHorizBorder_16s_C1R, ippiFilterPrewittHorizBorder_32f_C1R};
const edgeFilter::Primitives kFalse = {ippiFilterPrewittVertBorderGetBufferSize, ippiFilterPrewittVertBorder_8u16s_C1R,
                                       ippiFilterPrewittVertBorder_16s_C1R, ippiFilterPrewittVertBorder_32f_C1R};

} // namespace

cPrewittFunctor::cPrewittFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cPrewittFunctor::~cPrewittFunctor() = default;

void cPrewittFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, horizontal, QStringLiteral("horizontal"));
    filterSupport::bindEnum<cPrewittFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cPrewittFunctor::operator()(const cImg& input)
{
    // The text is looked up at each call, so a changed parameter counts from the next call on; an
    // unknown text gives 0.
    const int border = filterSupport::valueOf<cPrewittFunctor>(borderType, "EBorderType", 0);
    return edgeFilter::apply(*this, input, ippMskSize3x3, border, workBuffer, horizontal ? kTrue : kFalse,
                             "cPrewittFunctor::operator ()");
}
