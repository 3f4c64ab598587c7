#pragma once
// Pixel type Float32: every channel is an IEEE single value.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

class PIXCORE_EXPORT cImgTypeFloat32 : public cImgType
{
    Q_OBJECT

public:
    typedef float ValueType;

    cImgTypeFloat32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;

private:
    // Last bounds of the automatic range.
    mutable QList<float> minHistory;
    mutable QList<float> maxHistory;
};
