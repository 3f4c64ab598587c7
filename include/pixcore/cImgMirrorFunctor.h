#pragma once
// Mirrors an image about its horizontal axis (top and bottom exchanged), its
// vertical axis (left and right exchanged) or both, in place or into a
// copy, for every pixel type and channel count. Throws std::runtime_error
// for an invalid image.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cImgMirrorFunctor : public cImgFunctor
{
public:
    cImgMirrorFunctor();
    cImgMirrorFunctor(const cImgMirrorFunctor&) = default;
    cImgMirrorFunctor& operator=(const cImgMirrorFunctor&) = default;
    ~cImgMirrorFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; a shared image is detached first.
    void operator()(cImg& img) const;
    // A mirrored copy; with neither axis the source itself.
    cImg operator()(const cImg& src) const;

    bool horizontal = false;
    bool vertical = true;
};
