#pragma once
// The fast-marching arrival time of every non-zero pixel from the zero
// pixels, as Float32; "radius" is the kit's clamp on the times.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cFastMarchingFunctor : public cImgFunctor
{
public:
    cFastMarchingFunctor();

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& img);

    int getKeptSize() const { return buffer.size(); }

    float radius = 1.0f;

private:
    QVarLengthArray<unsigned char, 256> buffer;
};
