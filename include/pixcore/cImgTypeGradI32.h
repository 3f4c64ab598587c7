#pragma once
// Pixel type Gradient32: pairs of signed 32-bit derivatives, 8 bytes a pixel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeGradient.h"

class PIXCORE_EXPORT cImgTypeGradI32 : public cImgTypeGradient<QPair<int, int>>
{
public:
    cImgTypeGradI32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
};
