/*
 * Instantiates the shared template for four-byte cRgba pixels; its hue, saturation and value views
 * go through a temporary RGB24 image.
 */
#include "pixcore/cImgTypeRGB32.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeRGB32Traits : pixtypes::ColourTraits<cImgTypeRGB32>
{
    static constexpr const char* kPixelName = "cRgba";
    static constexpr RangeStep kToRGB24 = scaleRangeRGB32ToRGB24;
    static constexpr RangeStep kToRGB32 = scaleRangeRGB32ToRGB32;
    static constexpr RangeStep kToUInt8 = scaleRangeRGB32ToUInt8;
};

template class cImgTypeT<cRgba, 4, cImgTypeRGB32Traits>;

cImgTypeRGB32::cImgTypeRGB32()
    : cImgTypeT(RGB32, cRange<double>(0.0, 255.0))
{
}

cImgType* cImgTypeRGB32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB32>(channels);
}

void cImgTypeRGB32::setNumChannels(unsigned int)
{
    // Whatever count was asked for, 4 is set, and a style chosen before the call is lost.
    setColourChannels();
}
