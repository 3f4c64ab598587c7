#pragma once
// The exact Euclidean distance of every non-zero pixel to the nearest zero
// pixel, as Float32.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cTrueDistanceTransformFunctor : public cImgFunctor
{
public:
    cTrueDistanceTransformFunctor();

    // Throws std::runtime_error.
    cImg operator()(const cImg& img);

    int getKeptSize() const { return buffer.size(); }

private:
    QVarLengthArray<unsigned char, 256> buffer;
};
