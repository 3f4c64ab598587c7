#include "pixcore/cImgTypeUInt32.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<unsigned int>(cImgType::UInt32);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeUInt32::cImgTypeUInt32()
    : cImgType(4, UInt32, cRange<double>(0.0, 4294967295.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgTypeUInt32::cImgTypeUInt32(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(4, typeId_, maxRange_)
{
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeUInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt32>(channels);
}

bool cImgTypeUInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeUInt32::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<unsigned int>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeUInt32::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<unsigned int>(hex));
}

QImage cImgTypeUInt32::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, typeId))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    // Rounded, halves up.
    pixdisplay::mapPerPixel<unsigned int>(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, true, image);
    applyGamma(image);
    return image;
}

void cImgTypeUInt32::fill(cImg& img, const QVariant& value) const
{
    unsigned int v = 0;
    if (pixdisplay::fillValue<unsigned int>(img, typeId, value, v))
        fillImage<unsigned int>(img, v);
}
