#pragma once
// Sets small blobs (at most "maxSpeckleSize" 4-connected pixels whose
// neighbours differ by at most "maxPixelDiff") to "speckleVal".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cMarkSpecklesFunctor : public cImgFunctor
{
public:
    cMarkSpecklesFunctor();
    ~cMarkSpecklesFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; throws std::runtime_error.
    void operator()(cImg& img);
    // The caller's image stays as it is.
    cImg operator()(const cImg& img);

    float speckleVal = 0.0f;
    int maxSpeckleSize = 10;
    int maxPixelDiff = 0;

private:
    // Kept from image to image, never shrunk.
    QVarLengthArray<unsigned char, 256> workBuffer;
};
