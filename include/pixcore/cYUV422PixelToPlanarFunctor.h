#pragma once
// A packed YUV 4:2:2 frame in a UInt8 image of W x H split into the planes
// Y (W x H / 2), U and V (W / 2 x H / 2).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cYUV422PixelToPlanarFunctor : public cImgFunctor
{
public:
    cYUV422PixelToPlanarFunctor();
    cYUV422PixelToPlanarFunctor(const cYUV422PixelToPlanarFunctor&) = default;
    cYUV422PixelToPlanarFunctor& operator=(const cYUV422PixelToPlanarFunctor&) = default;
    ~cYUV422PixelToPlanarFunctor() override;

    // Replaces y, u and v by new planes; throws std::runtime_error.
    void operator()(const cImg& packed, cImg& y, cImg& u, cImg& v) const;
};
