/*
 * Builds the signed 16-bit image type from the shared template, with scaling steps of its own
 * towards UInt16 and Float32.
 */
#include "pixcore/cImgTypeSInt16.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeSInt16Traits : pixtypes::ScalarTraits<short, cImgType::SInt16>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<short>(cImgType::SInt16);
        // These entries follow standardRoutes so that they replace its plain value conversions.
        r.set(cImgType::UInt16, scaleRangeSInt16ToUInt16);
        r.set(cImgType::Float32, scaleRangeSInt16ToFloat32);
        return r;
    }
    static void fill(cImg& img, short v) { pixdisplay::fillSInt16(img, v); }
};

// Traits::fill is resolved here at compile time, so the version above hides the inherited one.
template class cImgTypeT<short, 1, cImgTypeSInt16Traits>;

cImgTypeSInt16::cImgTypeSInt16()
    : cImgTypeT(SInt16, cRange<double>(-32768.0, 32767.0))
{
}

cImgType* cImgTypeSInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt16>(channels);
}
