#pragma once
// Rows and columns swapped: pixel (x, y) of the result is pixel (y, x) of
// the source.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cImgTransposeFunctor : public cImgFunctor
{
public:
    cImgTransposeFunctor();
    ~cImgTransposeFunctor() override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& input) const;
};
