/*
 * Computes the morphological opening of an image, an erosion followed by a dilation, through the
 * shared morphology passes and IPP's advanced state.
 */
#include "pixcore/cMorphOpenFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

const morphology::Primitives<IppiMorphAdvState> kPrimitives = MORPH_PRIMITIVES(ippiMorphAdvGetSize, ippiMorphAdvInit, ippiMorphOpenBorder, false);

} // namespace

cMorphOpenFunctor::cMorphOpenFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphOpenFunctor::~cMorphOpenFunctor() = default;

void cMorphOpenFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, &anchor, shape, shapeParam1, shapeParam2, iterations);
}

// The call is not const because workBuffer is resized and written, so one functor must not run
// twice at once.
cImg cMorphOpenFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphOpenFunctor::operator ()");
}
