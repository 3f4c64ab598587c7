#include "pixcore/cImgTypeRGB32.h"

#include "colourViews.h"
#include "typeRoutes.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgTypeUtils.h"

using namespace pixsteps;

cImgTypeRGB32::cImgTypeRGB32()
    : cImgType(4, RGB32, cRange<double>(0.0, 255.0))
{
    // Known by name before the first variant of a pixel value is made.
    qRegisterMetaType<cRgba>("cRgba");
    // Filled here, never by a conversion: type objects are shared across threads.
    addColourTargets(conversionTargets);
}

cImgType* cImgTypeRGB32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB32>(channels);
}

unsigned int cImgTypeRGB32::getPixelSize() const
{
    return channelPixelSize;
}

unsigned int cImgTypeRGB32::getChannelPixelSize() const
{
    return 1;
}

void cImgTypeRGB32::setNumChannels(unsigned int)
{
    numChannels = 4;
    styleList = enumKeys<cImgTypeRGB32>(QStringLiteral("Modes"));
    style = styleList.first();
}

cMapObj cImgTypeRGB32::getParams() const
{
    cMapObj params = cImgType::getParams();
    writeColourFactors(params, {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor});
    return params;
}

void cImgTypeRGB32::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    readColourFactors(params, {&brightnessFactor, &hueFactor, &saturationFactor, &redFactor, &greenFactor, &blueFactor});
}

bool cImgTypeRGB32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return convertColour(src, target, dst, in, out, range, scaleRangeRGB32ToRGB24, scaleRangeRGB32ToRGB32,
                         scaleRangeRGB32ToUInt8);
}

QString cImgTypeRGB32::getPixelText(const uchar* pixel, bool hex) const
{
    const int mode = enumKeyToValue<cImgTypeRGB32>(style, QStringLiteral("Modes"), Default);
    return colourviews::pixelText(pixel, mode == Hue || mode == Value || mode == Saturation, true, hex);
}

QSize cImgTypeRGB32::getPixelTextSize(const QFont& font, bool hex) const
{
    return colourviews::pixelTextSize(font, hex, 4);
}

void cImgTypeRGB32::fill(cImg& img, const QVariant& value) const
{
    const int id = qMetaTypeId<cRgba>();
    if (!value.canConvert(id))
        return;
    if (!img.isValid() || img.getImgType()->getTypeId() != RGB32)
        return;
    cRgba colour;
    if (value.userType() == id) {
        colour = value.value<cRgba>();
    } else {
        QVariant converted(value);
        if (converted.convert(id))
            colour = converted.value<cRgba>();
    }
    if (img.getImgType()->getNumChannels() != 4)
        return;
    const unsigned char bytes[4] = {colour.r, colour.g, colour.b, colour.a};
    colourviews::fillColour(img, bytes, 4);
}

QImage cImgTypeRGB32::makeDisplayImage(const cImg& img)
{
    using namespace colourviews;
    if (!img.isValid())
        return QImage();
    adjustRange(img);
    const int mode = enumKeyToValue<cImgTypeRGB32>(style, QStringLiteral("Modes"), Default);
    const Scale scale = displayScale(range);
    QImage image;
    switch (mode) {
    case Red:
    case Green:
    case Blue: {
        const Table which = mode == Red ? Table::Red : mode == Green ? Table::Green : Table::Blue;
        QVector<QRgb>& cache = mode == Red ? redTable : mode == Green ? greenTable : blueTable;
        image = indexedImage(img, colourTable(cache, which));
        copyChannel(img, 4, unsigned(mode - Red), image);
        scaleIndexed(image, scale);
        break;
    }
    case Alpha:
        image = indexedImage(img, colourTable(greyTable, Table::Grey));
        copyChannel(img, 4, 3, image);
        scaleIndexed(image, scale);
        break;
    case Intensity:
        image = indexedImage(img, colourTable(greyTable, Table::Grey));
        intensity(img, 4, image);
        scaleIndexed(image, scale);
        break;
    case Hue:
    case Value:
    case Saturation: {
        image = indexedImage(img, colourTable(greyTable, Table::Grey));
        // Through RGB24 on this type's range, then hue, saturation and value.
        std::unique_ptr<cImgType> rgb24(cImageTypeFactory::create(RGB24, 3));
        cImg colour;
        if (!rgb24 || !img.convertTo(*rgb24, colour) || !colour.isValid())
            break;
        displayScratch.reset(new cImg(RGB24, img.getWidth(), img.getHeight(), 1));
        toHsv(colour, *displayScratch);
        copyChannel(*displayScratch, 3, mode == Hue ? 0u : mode == Value ? 2u : 1u, image);
        scaleIndexed(image, scale);
        break;
    }
    default:
        image = colourView(img, scale);
        break;
    }
    applyGamma(image);
    if (mode == Default)
        factorPass(image, {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor});
    return image;
}
