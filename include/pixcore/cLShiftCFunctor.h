#pragma once
// The left shift of every value of a one-channel UInt8, UInt16 or SInt32 image
// by "constant" bits; the count passes unchanged (a count at or beyond the
// width gives 0, or -1 for negative SInt32 values shifted right).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cLShiftCFunctor : public cImgFunctor
{
public:
    cLShiftCFunctor();
    cLShiftCFunctor(const cLShiftCFunctor&) = default;
    cLShiftCFunctor& operator=(const cLShiftCFunctor&) = default;
    ~cLShiftCFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    unsigned int constant = 0;
};
