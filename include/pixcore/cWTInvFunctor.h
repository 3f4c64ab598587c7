#pragma once
// The inverse of cWTFwdFunctor's level with the same filters: four
// sub-bands of one size back to an image of twice their width and height.
// Beyond its four images the inverse reads nothing.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cMatrix.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cWTInvFunctor : public cImgFunctor
{
public:
    cWTInvFunctor();
    ~cWTInvFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& approx, const cImg& detailX, const cImg& detailY, const cImg& detailXY);

    cMatrix<float> tapsLow;
    cMatrix<float> tapsHigh;
    int anchorLow = 1;
    int anchorHigh = 1;

private:
    QVarLengthArray<char, 256> workBuffer;
};
