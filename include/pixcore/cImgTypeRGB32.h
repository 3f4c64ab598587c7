#pragma once
// Pixel type RGB32: 4 bytes per pixel, red first. The display mode is the
// style, one key of Modes.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgTypeT.h"
#include "pixcore/cImgTypeColour.h"

#include <QMetaType>

// One RGB32 pixel: red, green, blue, alpha.
struct PIXCORE_EXPORT cRgba
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;

    cRgba() = default;
    cRgba(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const cRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const cRgba& o) const { return !(*this == o); }
};
static_assert(sizeof(cRgba) == 4, "cRgba is one RGB32 pixel");
Q_DECLARE_METATYPE(cRgba)

struct PIXCORE_EXPORT cImgTypeRGB32Traits;
extern template class cImgTypeT<cRgba, 4, cImgTypeRGB32Traits>;

class PIXCORE_EXPORT cImgTypeRGB32 : public cImgTypeT<cRgba, 4, cImgTypeRGB32Traits>, public cImgTypeColourParts
{
    Q_OBJECT

public:
    enum Modes
    {
        Default = 0,
        Red = 1,
        Green = 2,
        Blue = 3,
        Alpha = 4,
        Intensity = 5,
        Hue = 6,
        Value = 7,
        Saturation = 8
    };
    Q_ENUM(Modes)

    cImgTypeRGB32();

    // The factory's creator: a new object with the channel setup done.
    static cImgType* create(unsigned int channels);

private:
    void setNumChannels(unsigned int n) override;
};
