#include "pixcore/cImgTypeUInt8.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<unsigned char>(cImgType::UInt8);
        r.set(cImgType::RGB24, scaleRangeUInt8ToRGB24);
        r.set(cImgType::RGB32, scaleRangeUInt8ToRGB32);
        r.set(cImgType::UInt8, scaleRangeUInt8ToUInt8);
        r.set(cImgType::UInt16, scaleRangeUInt8ToUInt16);
        r.set(cImgType::UInt32, nullptr);
        r.set(cImgType::Float32, scaleRangeUInt8ToFloat32);
        r.colourViaGrey = false;
        r.floatKeepsRange = false;
        return r;
    }();
    return table;
}

} // namespace

cImgTypeUInt8::cImgTypeUInt8()
    : cImgType(1, UInt8, cRange<double>(0.0, 255.0))
    , colorize(Qt::black)
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeUInt8::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeUInt8>(channels);
}

bool cImgTypeUInt8::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

cMapObj cImgTypeUInt8::getParams() const
{
    cMapObj params = cImgType::getParams();
    params.setSubObject(new cDataValObj<QColor>(colorize, 0), QStringLiteral("Colorize"), true);
    return params;
}

void cImgTypeUInt8::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if (static_cast<const cObj*>(&params) != cObj::voidObject())
        params.getValue(colorize, QStringLiteral("Colorize"));
}

QString cImgTypeUInt8::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<unsigned char>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeUInt8::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<unsigned char>(hex));
}

QImage cImgTypeUInt8::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, UInt8))
        return QImage();
    QImage image;
    makeDisplayImageHelperIPP(img, image);
    if (image.isNull() || !displayScratch || !displayScratch->isValid())
        return QImage();
    pixdisplay::mapUnsigned8(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, *displayScratch,
                             image);
    if (colorize.redF() > 0.0 || colorize.greenF() > 0.0 || colorize.blueF() > 0.0) {
        if (colorizeTable.isEmpty() || colorizeTableFor != colorize) {
            colorizeTable.resize(256);
            const double r = colorize.redF();
            const double g = colorize.greenF();
            const double b = colorize.blueF();
            for (int i = 0; i < 256; ++i)
                colorizeTable[i] = qRgb(int(i * r), int(i * g), int(i * b));
            colorizeTableFor = colorize;
        }
        image.setColorTable(colorizeTable);
    }
    applyGamma(image);
    return image;
}

void cImgTypeUInt8::fill(cImg& img, const QVariant& value) const
{
    unsigned char v = 0;
    if (pixdisplay::fillValue<unsigned char>(img, UInt8, value, v))
        pixdisplay::fillUInt8(img, v);
}
