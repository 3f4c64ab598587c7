/*
 * Erodes an image, replacing a pixel by the minimum under the structuring element, once per
 * iteration through the shared morphology passes.
 */
#include "pixcore/cMorphErodeFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

// IppiMorphState selects the matching apply overload; the size, init and erode primitives must
// belong to the same state type.
const morphology::Primitives<IppiMorphState> kPrimitives = MORPH_PRIMITIVES(ippiMorphologyBorderGetSize, ippiMorphologyBorderInit, ippiErodeBorder, false);

} // namespace

cMorphErodeFunctor::cMorphErodeFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphErodeFunctor::~cMorphErodeFunctor() = default;

void cMorphErodeFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, nullptr, shape, shapeParam1, shapeParam2, iterations);
}

cImg cMorphErodeFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphErodeFunctor::operator ()");
}
