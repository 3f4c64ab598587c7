#pragma once
// "ipp/image/geometryTransforms/mirror": the image mirrored by
// cImgMirrorFunctor; every image is accepted, and with neither axis the
// input itself is sent.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgMirrorFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgMirrorStation : public cFunctorStationT<cImgMirrorFunctor, cImg, cImg, void>
{
public:
    cImgMirrorStation();
    ~cImgMirrorStation() override;
};
