#pragma once
// The bitwise and of every value of a one-channel UInt8, UInt16 or SInt32
// image with "constant", narrowed to the pixel by its low bits (all 32 read
// as signed for SInt32).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cAndCFunctor : public cImgFunctor
{
public:
    cAndCFunctor();
    cAndCFunctor(const cAndCFunctor&) = default;
    cAndCFunctor& operator=(const cAndCFunctor&) = default;
    ~cAndCFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    unsigned int constant = 0;
};
