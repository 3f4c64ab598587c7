/*
 * Dilates an image, replacing a pixel by the maximum under the structuring element, once per
 * iteration through the shared morphology passes.
 */
#include "pixcore/cMorphDilateFunctor.h"

#include "pixcore/cImg.h"

#include "morphology.h"

namespace {

const morphology::Primitives<IppiMorphState> kPrimitives = MORPH_PRIMITIVES(ippiMorphologyBorderGetSize, ippiMorphologyBorderInit, ippiDilateBorder, false);

} // namespace

cMorphDilateFunctor::cMorphDilateFunctor()
{
    for (const auto& kind : morphology::acceptedKinds())
        addSupportedInput(kind.first, kind.second);
}

cMorphDilateFunctor::~cMorphDilateFunctor() = default;

// The null pointer stands for the anchor, so bind leaves out the "anchor" entry that the opening
// and closing functors register.
void cMorphDilateFunctor::refreshParams(cObj* params)
{
    morphology::bind(params, mask, nullptr, shape, shapeParam1, shapeParam2, iterations);
}

cImg cMorphDilateFunctor::operator()(const cImg& input)
{
    return morphology::apply(*this, input, {mask, shape, shapeParam1, shapeParam2}, iterations, workBuffer, kPrimitives,
                             "cMorphDilateFunctor::operator ()");
}
