#pragma once
// Pixel type Gradient16: pairs of signed 16-bit derivatives, 4 bytes a pixel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeGradient.h"

class PIXCORE_EXPORT cImgTypeGradI16 : public cImgTypeGradient<QPair<short, short>>
{
public:
    cImgTypeGradI16();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

    bool convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const override;
    QSize getPixelTextSize(const QFont& font, bool hex) const override;
};
