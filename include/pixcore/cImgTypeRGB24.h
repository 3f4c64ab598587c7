#pragma once
// Pixel type RGB24: 3 bytes per pixel, red first. The display mode is the
// style, one key of Modes.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"
#include "pixcore/cImgTypeColour.h"

#include <QMetaType>

// One RGB24 pixel: red, green, blue.
struct PIXCORE_EXPORT cRgb
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;

    cRgb() = default;
    cRgb(unsigned char red, unsigned char green, unsigned char blue) : r(red), g(green), b(blue) {}
    bool operator==(const cRgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const cRgb& o) const { return !(*this == o); }
};
static_assert(sizeof(cRgb) == 3, "cRgb is one RGB24 pixel");
Q_DECLARE_METATYPE(cRgb)

struct PIXCORE_EXPORT cImgTypeRGB24Traits;
extern template class cImgTypeT<cRgb, 3, cImgTypeRGB24Traits>;

class PIXCORE_EXPORT cImgTypeRGB24 : public cImgTypeT<cRgb, 3, cImgTypeRGB24Traits>, public cImgTypeColourParts
{
    Q_OBJECT

public:
    enum Modes
    {
        Default = 0,
        Red = 1,
        Green = 2,
        Blue = 3,
        Intensity = 4,
        Hue = 5,
        Value = 6,
        Saturation = 7
    };
    Q_ENUM(Modes)

    cImgTypeRGB24();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

private:
    void setNumChannels(unsigned int n) override;
};
