/*
 * Builds the unsigned 16-bit image type from the shared template, with its own scaling, display
 * and fill paths.
 */
#include "pixcore/cImgTypeUInt16.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeUInt16Traits : pixtypes::ScalarTraits<unsigned short, cImgType::UInt16>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<unsigned short>(cImgType::UInt16);
        r.set(cImgType::UInt8, scaleRangeUInt16ToUInt8);
        // Even the conversion to the same type goes through a scaling step, so the values may
        // change with the ranges.
        r.set(cImgType::UInt16, scaleRangeUInt16ToUInt16);
        r.set(cImgType::SInt16, scaleRangeUInt16ToSInt16);
        r.set(cImgType::Float32, scaleRangeUInt16ToFloat32);
        r.floatKeepsRange = false;
        return r;
    }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapUnsigned16(img, channel, range, image);
    }

    static void fill(cImg& img, unsigned short v) { pixdisplay::fillUInt16(img, v); }
};

template class cImgTypeT<unsigned short, 1, cImgTypeUInt16Traits>;

cImgTypeUInt16::cImgTypeUInt16()
    : cImgTypeT(UInt16, cRange<double>(0.0, 65535.0))
{
}

cImgTypeUInt16::cImgTypeUInt16(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgTypeT(typeId_, maxRange_)
{
}

cImgType* cImgTypeUInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt16>(channels);
}
