/*
 * Computes the top-hat of an image, the image minus its opening, by handing IPP's primitives to
 * the shared morphology passes.
 */
#include "pixcore/cMorphTophatFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

const morphology::Primitives<IppiMorphAdvState> kPrimitives = MORPH_PRIMITIVES(ippiMorphAdvGetSize, ippiMorphAdvInit, ippiMorphTophatBorder, true);

} // namespace

cMorphTophatFunctor::cMorphTophatFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphTophatFunctor::~cMorphTophatFunctor() = default;

void cMorphTophatFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, &anchor, shape, shapeParam1, shapeParam2, iterations);
}

// With two iterations the second pass takes the top-hat of the first pass's result, not of the
// input again.
cImg cMorphTophatFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphTophatFunctor::operator ()");
}
