/*
 * Compares an image with a template by squared distance: proximity::measure receives IPP's
 * SqrDistanceNorm primitives together with mode, the numeric value of norm and workBuffer.
 */
#include "pixcore/cSqrDistanceFunctor.h"

#include "proximity.h"

namespace {

const proximity::Primitives kPrimitives = {ippiSqrDistanceNormGetBufferSize, ippiSqrDistanceNorm_8u32f_C1R, ippiSqrDistanceNorm_16u32f_C1R,
                                           ippiSqrDistanceNorm_32f_C1R};

} // namespace

cSqrDistanceFunctor::cSqrDistanceFunctor() = default;

cSqrDistanceFunctor::~cSqrDistanceFunctor() = default;

cImg cSqrDistanceFunctor::operator()(const cImg& image, const cImg& templ)
{
    return proximity::measure(*this, image, templ, mode, enumValue("ENorm", norm), workBuffer, kPrimitives,
                              "cSqrDistanceFunctor::operator ()");
}
