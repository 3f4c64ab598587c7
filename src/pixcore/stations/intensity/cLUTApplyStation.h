#pragma once
// "ipp/image/intensityTransform/lut": integer tables for one-channel UInt8, UInt16 and SInt16 images.

#include "cLUTApplyStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLUTApplyStation : public cLUTApplyStationT<QVector<int>>
{
public:
    cLUTApplyStation();
    ~cLUTApplyStation() override;
};
