#pragma once
// Jaehne test vectors: "magnitude" * sin(pi/2 * n^2 / "length"), the same
// vector every cycle.

#include "mediacore/mediacore_export.h"

#include "generators/cGeneratorStation.h"

template <typename T>
class MEDIACORE_EXPORT cJaehneStation : public cGeneratorStation<T>
{
public:
    cJaehneStation();
    ~cJaehneStation() override;

    bool createData() override;

private:
    T m_magnitude = T(100);
};
