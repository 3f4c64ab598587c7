/*
 * Computes the morphological closing of an image, a dilation followed by an erosion, through the
 * shared morphology passes and IPP's advanced state.
 */
#include "pixcore/cMorphCloseFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

// The false flag keeps the fourth RGB32 byte as the closing produced it, processed like a colour
// byte.
const morphology::Primitives<IppiMorphAdvState> kPrimitives = MORPH_PRIMITIVES(ippiMorphAdvGetSize, ippiMorphAdvInit, ippiMorphCloseBorder, false);

} // namespace

cMorphCloseFunctor::cMorphCloseFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphCloseFunctor::~cMorphCloseFunctor() = default;

void cMorphCloseFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, &anchor, shape, shapeParam1, shapeParam2, iterations);
}

cImg cMorphCloseFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphCloseFunctor::operator ()");
}
