/*
 * Reconstructs a marker image by erosion above a mask: the marker sinks until the mask stops it.
 * The shared reconstruction body does the work.
 */
#include "pixcore/cMorphReconstructErodeFunctor.h"

#include "pixcore/cImg.h"

#include "reconstruction.h"

cMorphReconstructErodeFunctor::cMorphReconstructErodeFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cMorphReconstructErodeFunctor::~cMorphReconstructErodeFunctor() = default;

void cMorphReconstructErodeFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cMorphReconstructErodeFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
}

// The order is mask, then marker. In one row, mask 1 1 4 1 and marker 9 3 9 9 give 3 3 4 4.
cImg cMorphReconstructErodeFunctor::operator()(const cImg& mask, const cImg& marker)
{
    static const reconstruction::Primitives primitives = {ippiMorphReconstructErode_8u_C1IR, ippiMorphReconstructErode_16u_C1IR, ippiMorphReconstructErode_32f_C1IR};
    const int value = filterSupport::valueOf<cMorphReconstructErodeFunctor>(norm, "ENorm", L1);
    return reconstruction::apply(*this, mask, marker, value, byteBuffer, floatBuffer, primitives, "cMorphReconstructErodeFunctor::operator ()");
}
