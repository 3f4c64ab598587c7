/*
 * Reconstructs a marker image by dilation under a mask: the marker grows until the mask stops it.
 * The shared reconstruction body does the work.
 */
#include "pixcore/cMorphReconstructDilateFunctor.h"

#include "pixcore/cImg.h"

#include "reconstruction.h"

cMorphReconstructDilateFunctor::cMorphReconstructDilateFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cMorphReconstructDilateFunctor::~cMorphReconstructDilateFunctor() = default;

void cMorphReconstructDilateFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cMorphReconstructDilateFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
}

// The order is mask, then marker. In one row, mask 5 5 2 5 and marker 0 3 0 0 give 3 3 2 2.
cImg cMorphReconstructDilateFunctor::operator()(const cImg& mask, const cImg& marker)
{
    static const reconstruction::Primitives primitives = {ippiMorphReconstructDilate_8u_C1IR, ippiMorphReconstructDilate_16u_C1IR, ippiMorphReconstructDilate_32f_C1IR};
    const int value = filterSupport::valueOf<cMorphReconstructDilateFunctor>(norm, "ENorm", L1);
    return reconstruction::apply(*this, mask, marker, value, byteBuffer, floatBuffer, primitives, "cMorphReconstructDilateFunctor::operator ()");
}
