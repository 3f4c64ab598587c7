#include "pixcore/cImgTypeSInt8.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<signed char>(cImgType::SInt8);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt8::cImgTypeSInt8()
    : cImgType(1, SInt8, cRange<double>(-128.0, 127.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt8::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt8>(channels);
}

bool cImgTypeSInt8::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeSInt8::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<signed char>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeSInt8::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<signed char>(hex));
}

QImage cImgTypeSInt8::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, SInt8))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    // Rounded, halves up.
    pixdisplay::mapPerPixel<signed char>(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, true, image);
    applyGamma(image);
    return image;
}

void cImgTypeSInt8::fill(cImg& img, const QVariant& value) const
{
    signed char v = 0;
    if (pixdisplay::fillValue<signed char>(img, SInt8, value, v))
        fillImage<signed char>(img, v);
}
