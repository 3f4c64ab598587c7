#pragma once
// The bitwise exclusive or of two images of one kind: UInt8, UInt16, RGB24 or
// RGB32, every byte or word of every channel (the fourth of RGB32 too).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cXorImagesFunctor : public cImgFunctor
{
public:
    cXorImagesFunctor();
    cXorImagesFunctor(const cXorImagesFunctor&) = default;
    cXorImagesFunctor& operator=(const cXorImagesFunctor&) = default;
    ~cXorImagesFunctor() override;

    // Into a new image of the first's type and size.
    cImg operator()(const cImg& first, const cImg& second) const;
    // second := second xor first; shared pixels of second are copied first.
    void operator()(const cImg& first, cImg& second) const;
};
