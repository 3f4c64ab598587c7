/*
 * Compares a template with an image by IPP's normalised cross-correlation, leaving the whole
 * procedure to proximity::measure.
 */
#include "pixcore/cCrossCorrelationFunctor.h"

#include "proximity.h"

namespace {

// The size query comes first, then the primitives for 8-bit, 16-bit and float sources, each with
// float output.
const proximity::Primitives kPrimitives = {ippiCrossCorrNormGetBufferSize, ippiCrossCorrNorm_8u32f_C1R, ippiCrossCorrNorm_16u32f_C1R,
                                           ippiCrossCorrNorm_32f_C1R};

} // namespace

cCrossCorrelationFunctor::cCrossCorrelationFunctor() = default;

cCrossCorrelationFunctor::~cCrossCorrelationFunctor() = default;

cImg cCrossCorrelationFunctor::operator()(const cImg& image, const cImg& templ)
{
    return proximity::measure(*this, image, templ, mode, enumValue("ENorm", norm), workBuffer, kPrimitives,
                              "cCrossCorrelationFunctor::operator ()");
}
