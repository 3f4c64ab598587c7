#pragma once
// Line segments of an 8-bit edge image by the probabilistic Hough
// transform; the same image always gives the same segments.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DLine.h"

#include <QVarLengthArray>
#include <QVector>

class cImg;

namespace cipp {

class PIXCORE_EXPORT cHoughLinesPFunctor : public cImgFunctor
{
public:
    cHoughLinesPFunctor();

    void refreshParams(cObj* params) override;

    // At most maxLineCount segments; throws std::runtime_error.
    QVector<c2DLine<float>> operator()(const cImg& img);

    int getKeptSize() const { return buffer.size(); }

    int lineLength = 10;
    int lineGap = 1;
    int threshold = 5;
    unsigned int maxLineCount = 1000;
    double rho = 1.0;
    double theta = 0.017453292519943295;

private:
    QVarLengthArray<unsigned char, 256> buffer;
};

} // namespace cipp
