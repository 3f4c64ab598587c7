#pragma once
// One level of a separable wavelet transform of a one-channel Float32 image
// with the filters "tapsLow" and "tapsHigh" (the first row of each; its
// column count is the length) anchored at "anchorLow" and "anchorHigh".
// The filters need e = max(lenLow - anchorLow - 1, lenHigh - anchorHigh - 1)
// pixels left of and above the transformed region and f = max(anchorLow,
// anchorHigh) right of and below it, so the sub-bands measure
// ((width - e - f) / 2, (height - e - f) / 2), never less than 0.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cMatrix.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cWTFwdFunctor : public cImgFunctor
{
public:
    cWTFwdFunctor();
    ~cWTFwdFunctor() override;

    void refreshParams(cObj* params) override;

    // Replaces the four sub-bands with new images; throws std::runtime_error.
    void operator()(const cImg& input, cImg& approx, cImg& detailX, cImg& detailY, cImg& detailXY);

    cMatrix<float> tapsLow;
    cMatrix<float> tapsHigh;
    int anchorLow = 1;
    int anchorHigh = 1;

private:
    // The kit's work buffer, kept from call to call.
    QVarLengthArray<char, 256> workBuffer;
};
