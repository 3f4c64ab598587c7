/*
 * Builds the signed 8-bit image type from the shared template, keeping the default display and
 * fill.
 */
#include "pixcore/cImgTypeSInt8.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeSInt8Traits : pixtypes::ScalarTraits<signed char, cImgType::SInt8>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<signed char>(cImgType::SInt8);
        // Replaces the plain value conversion with a range scaling step; the other standard routes
        // stay.
        r.set(cImgType::UInt8, scaleRangeSInt8ToUInt8);
        return r;
    }
};

template class cImgTypeT<signed char, 1, cImgTypeSInt8Traits>;

cImgTypeSInt8::cImgTypeSInt8()
    : cImgTypeT(SInt8, cRange<double>(-128.0, 127.0))
{
}

cImgType* cImgTypeSInt8::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt8>(channels);
}
