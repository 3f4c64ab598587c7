#pragma once
// A one-channel UInt8, UInt16 or Float32 image weighed by the two-dimensional
// Bartlett window, w(x, y) = w(x) w(y) over its width and height.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cWinBartlettFunctor : public cImgFunctor
{
public:
    cWinBartlettFunctor();
    ~cWinBartlettFunctor() override;

    // A new image of the input's type and size; throws std::runtime_error.
    cImg operator()(const cImg& input);
    // The image windowed in place (its data made private first).
    void operator()(cImg& image);

private:
    // The kit's work buffer (the row and column weights), kept.
    QVarLengthArray<char, 256> workBuffer;
};
