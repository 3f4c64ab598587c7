#pragma once
// The absolute value of every value of a one-channel SInt16 or Float32
// image; -32768 saturates to 32767.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImageAbsFunctor : public cImgFunctor
{
public:
    cImageAbsFunctor();
    cImageAbsFunctor(const cImageAbsFunctor&) = default;
    cImageAbsFunctor& operator=(const cImageAbsFunctor&) = default;
    ~cImageAbsFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
