#pragma once
// Triangle waves with the tone's phase rule and an "asymmetry" that moves
// the turning point (0: symmetric).

#include "mediacore/mediacore_export.h"

#include "generators/cWaveStation.h"

template <typename T, typename M, typename P>
class MEDIACORE_EXPORT cTriangleStation : public cWaveStation<T, M, P>
{
public:
    cTriangleStation();
    ~cTriangleStation() override;

    bool createData() override;

private:
    P m_asymmetry = P(0);
};
