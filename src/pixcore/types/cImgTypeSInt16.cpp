#include "pixcore/cImgTypeSInt16.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<short>(cImgType::SInt16);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt16::cImgTypeSInt16()
    : cImgType(2, SInt16, cRange<double>(-32768.0, 32767.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt16>(channels);
}

bool cImgTypeSInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeSInt16::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<short>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeSInt16::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<short>(hex));
}

QImage cImgTypeSInt16::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, SInt16))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    // Rounded, halves up.
    pixdisplay::mapPerPixel<short>(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, true, image);
    applyGamma(image);
    return image;
}

void cImgTypeSInt16::fill(cImg& img, const QVariant& value) const
{
    short v = 0;
    if (pixdisplay::fillValue<short>(img, SInt16, value, v))
        pixdisplay::fillSInt16(img, v);
}
