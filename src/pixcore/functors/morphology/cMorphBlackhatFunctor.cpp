/*
 * Computes the black-hat of an image, its closing minus the image itself, by handing IPP's
 * primitives to the shared morphology passes.
 */
#include "pixcore/cMorphBlackhatFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

// The difference turns a constant fourth byte of 255 into 0, so the true flag has RGB32 results
// set back to 255.
const morphology::Primitives<IppiMorphAdvState> kPrimitives = MORPH_PRIMITIVES(ippiMorphAdvGetSize, ippiMorphAdvInit, ippiMorphBlackhatBorder, true);

} // namespace

cMorphBlackhatFunctor::cMorphBlackhatFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphBlackhatFunctor::~cMorphBlackhatFunctor() = default;

void cMorphBlackhatFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, &anchor, shape, shapeParam1, shapeParam2, iterations);
}

cImg cMorphBlackhatFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphBlackhatFunctor::operator ()");
}
