#include "pixcore/cImgTypeUInt16.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<unsigned short>(cImgType::UInt16);
        r.set(cImgType::UInt8, scaleRangeUInt16ToUInt8);
        r.set(cImgType::UInt16, scaleRangeUInt16ToUInt16);
        r.set(cImgType::Float32, scaleRangeUInt16ToFloat32);
        r.floatKeepsRange = false;
        return r;
    }();
    return table;
}

} // namespace

cImgTypeUInt16::cImgTypeUInt16()
    : cImgType(2, UInt16, cRange<double>(0.0, 65535.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgTypeUInt16::cImgTypeUInt16(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(2, typeId_, maxRange_)
{
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeUInt16::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt16>(channels);
}

bool cImgTypeUInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeUInt16::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<unsigned short>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeUInt16::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<unsigned short>(hex));
}

QImage cImgTypeUInt16::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, typeId))
        return QImage();
    QImage image;
    makeDisplayImageHelperIPP(img, image);
    if (image.isNull() || !displayScratch || !displayScratch->isValid())
        return QImage();
    pixdisplay::mapUnsigned16(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, *displayScratch,
                              image);
    applyGamma(image);
    return image;
}

void cImgTypeUInt16::fill(cImg& img, const QVariant& value) const
{
    unsigned short v = 0;
    if (pixdisplay::fillValue<unsigned short>(img, typeId, value, v))
        pixdisplay::fillUInt16(img, v);
}
