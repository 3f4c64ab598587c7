#pragma once
// The bitwise complement of every byte of a UInt8, RGB24 or RGB32 image,
// the fourth byte of RGB32 included.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cNotFunctor : public cImgFunctor
{
public:
    cNotFunctor();
    cNotFunctor(const cNotFunctor&) = default;
    cNotFunctor& operator=(const cNotFunctor&) = default;
    ~cNotFunctor() override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
