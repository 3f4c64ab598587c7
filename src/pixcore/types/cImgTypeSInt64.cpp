#include "pixcore/cImgTypeSInt64.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

// Converts only to itself.
const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r;
        r.own = cImgType::SInt64;
        r.set(cImgType::SInt64, convertRange<qint64, qint64>);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt64::cImgTypeSInt64()
    : cImgType(8, SInt64, cRange<double>(-9223372036854775808.0, 9223372036854775808.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt64>(channels);
}

bool cImgTypeSInt64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeSInt64::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<qlonglong>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeSInt64::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<qlonglong>(hex));
}

QImage cImgTypeSInt64::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, SInt64))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    pixdisplay::mapPerPixel64(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, image);
    applyGamma(image);
    return image;
}

void cImgTypeSInt64::fill(cImg& img, const QVariant& value) const
{
    qlonglong v = 0;
    if (pixdisplay::fillValue<qlonglong>(img, SInt64, value, v))
        fillImage<qlonglong>(img, v);
}
