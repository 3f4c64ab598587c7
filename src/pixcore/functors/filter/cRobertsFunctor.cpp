/*
 * Adapts the Roberts primitives to the shared edge-filter body. The horizontal flag selects the
 * Down row when set and the Up row otherwise; border text and flag are read at each call, and
 * edgeFilter::apply does the checking and filtering.
 */
#include "pixcore/cRobertsFunctor.h"

#include "pixcore/cImg.h"

#include "edgeFilter.h"

namespace {

const edgeFilter::Primitives kTrue = {ippiFilterRobertsDownBorderGetBufferSize, ippiFilterRobertsDownBorder_8u16s_C1R,
                                      ippiFilterRobertsDownBorder_16s_C1R, ippiFilterRobertsDownBorder_32f_C1R};
const edgeFilter::Primitives kFalse = {ippiFilterRobertsUpBorderGetBufferSize, ippiFilterRobertsUpBorder_8u16s_C1R,
                                       ippiFilterRobertsUpBorder_16s_C1R, ippiFilterRobertsUpBorder_32f_C1R};

} // namespace

cRobertsFunctor::cRobertsFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cRobertsFunctor::~cRobertsFunctor() = default;

void cRobertsFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, horizontal, QStringLiteral("horizontal"));
    filterSupport::bindEnum<cRobertsFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cRobertsFunctor::operator()(const cImg& input)
{
    const int border = filterSupport::valueOf<cRobertsFunctor>(borderType, "EBorderType", 0);
    // apply resizes workBuffer and the primitive writes into it, so one functor object must not
    // run on two threads at once.
    return edgeFilter::apply(*this, input, ippMskSize3x3, border, workBuffer, horizontal ? kTrue : kFalse,
                             "cRobertsFunctor::operator ()");
}
