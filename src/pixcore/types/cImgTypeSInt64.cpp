/*
 * Builds the signed 64-bit image type from the shared template, with a route table made from
 * scratch and a display path of its own.
 */
#include "pixcore/cImgTypeSInt64.h"

#include "cImgTypeT_impl.h"

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeSInt64Traits : pixtypes::ScalarTraits<qint64, cImgType::SInt64>
{
    static ScalarRoutes makeRoutes()
    {
        // Converts only to itself.
        ScalarRoutes r;
        // Set by hand because this table does not start from standardRoutes.
        r.own = cImgType::SInt64;
        r.set(cImgType::SInt64, convertRange<qint64, qint64>);
        return r;
    }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapPerPixel64(img, channel, range, image);
    }
};

template class cImgTypeT<qint64, 1, cImgTypeSInt64Traits>;

cImgTypeSInt64::cImgTypeSInt64()
    : cImgTypeT(SInt64, cRange<double>(-9223372036854775808.0, 9223372036854775808.0))
{
}

cImgType* cImgTypeSInt64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt64>(channels);
}
