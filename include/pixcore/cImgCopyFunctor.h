#pragma once
// A region of an image as a new image, whole or only where a UInt8 mask is
// set (the other pixels 0). Every image is accepted.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cRect.h"

class cImg;

class PIXCORE_EXPORT cImgCopyFunctor : public cImgFunctor
{
public:
    cImgCopyFunctor();
    cImgCopyFunctor(const cImgCopyFunctor&) = default;
    cImgCopyFunctor(cImgCopyFunctor&&) = default;
    cImgCopyFunctor& operator=(const cImgCopyFunctor&) = default;
    cImgCopyFunctor& operator=(cImgCopyFunctor&&) = default;
    ~cImgCopyFunctor() override;

    void refreshParams(cObj* params) override;

    // roi clipped to the image; an empty or outside roi means the whole
    // image. Throw std::runtime_error.
    cImg operator()(const cImg& image) const;
    cImg operator()(const cImg& image, const cImg& mask) const;

    cRect<int> roi;
};
