#pragma once
// Sampled cosine waves: "magnitude" * cos(2 pi "frequency" n + phase), with
// the sine as imaginary part of complex samples.

#include "mediacore/mediacore_export.h"

#include "generators/cWaveStation.h"

template <typename T, typename M, typename P>
class MEDIACORE_EXPORT cToneStation : public cWaveStation<T, M, P>
{
public:
    cToneStation();
    ~cToneStation() override;

    bool createData() override;
};
