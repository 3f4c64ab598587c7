#pragma once
// Linear ramps: "offset" + "slope" * n in the sample type.

#include "mediacore/mediacore_export.h"

#include "generators/cGeneratorStation.h"

template <typename T>
class MEDIACORE_EXPORT cSlopeStation : public cGeneratorStation<T>
{
public:
    cSlopeStation();
    ~cSlopeStation() override;

    bool createData() override;

private:
    double m_offset = 0.0;
    double m_slope = 1.0;
};
