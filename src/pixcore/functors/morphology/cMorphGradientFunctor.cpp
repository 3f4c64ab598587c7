/*
 * Computes the morphological gradient of an image, its dilation minus its erosion, through the
 * shared morphology passes.
 */
#include "pixcore/cMorphGradientFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

// A flat fourth byte has a gradient of 0, so the true flag asks for 255 there in RGB32 results
// after the passes.
const morphology::Primitives<IppiMorphAdvState> kPrimitives = MORPH_PRIMITIVES(ippiMorphAdvGetSize, ippiMorphAdvInit, ippiMorphGradientBorder, true);

} // namespace

cMorphGradientFunctor::cMorphGradientFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphGradientFunctor::~cMorphGradientFunctor() = default;

void cMorphGradientFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, &anchor, shape, shapeParam1, shapeParam2, iterations);
}

cImg cMorphGradientFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphGradientFunctor::operator ()");
}
