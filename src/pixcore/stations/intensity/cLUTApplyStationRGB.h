#pragma once
// "ipp/image/intensityTransform/lutRGB": one integer table per channel for RGB24 and RGB32 images.

#include "cLUTApplyStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLUTApplyStationRGB : public cLUTApplyStationT<QVector<QVector<int>>>
{
public:
    cLUTApplyStationRGB();
    ~cLUTApplyStationRGB() override;
};
