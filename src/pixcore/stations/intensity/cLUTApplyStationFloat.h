#pragma once
// "ipp/image/intensityTransform/lutFloat32": float tables for one-channel Float32 images.

#include "cLUTApplyStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLUTApplyStationFloat : public cLUTApplyStationT<QVector<float>>
{
public:
    cLUTApplyStationFloat();
    ~cLUTApplyStationFloat() override;
};
