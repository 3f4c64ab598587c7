#pragma once
// The planes Y (W x H), U and V (W / 2 x H) packed into a YUV 4:2:2 frame in
// a UInt8 image of W x 2H.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cYUV422PlanarToPixelFunctor : public cImgFunctor
{
public:
    cYUV422PlanarToPixelFunctor();
    cYUV422PlanarToPixelFunctor(const cYUV422PlanarToPixelFunctor&) = default;
    cYUV422PlanarToPixelFunctor& operator=(const cYUV422PlanarToPixelFunctor&) = default;
    ~cYUV422PlanarToPixelFunctor() override;

    // A new packed image; throws std::runtime_error.
    cImg operator()(const cImg& y, const cImg& u, const cImg& v) const;
};
