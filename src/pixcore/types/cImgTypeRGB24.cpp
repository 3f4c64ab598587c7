/*
 * Instantiates the shared image type template for three-byte cRgb pixels; the traits name the
 * scaling steps that convertTo passes on for each target type.
 */
#include "pixcore/cImgTypeRGB24.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeRGB24Traits : pixtypes::ColourTraits<cImgTypeRGB24>
{
    static constexpr const char* kPixelName = "cRgb";
    static constexpr RangeStep kToRGB24 = scaleRangeRGB24ToRGB24;
    static constexpr RangeStep kToRGB32 = scaleRangeRGB24ToRGB32;
    static constexpr RangeStep kToUInt8 = scaleRangeRGB24ToUInt8;
};

template class cImgTypeT<cRgb, 3, cImgTypeRGB24Traits>;

cImgTypeRGB24::cImgTypeRGB24()
    : cImgTypeT(RGB24, cRange<double>(0.0, 255.0))
{
}

cImgType* cImgTypeRGB24::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB24>(channels);
}

void cImgTypeRGB24::setNumChannels(unsigned int)
{
    // The requested count is ignored: the type gets 3 channels and its first mode key as style.
    setColourChannels();
}
