#include "pixcore/cImgTypeRGB24.h"

#include "colourViews.h"
#include "typeRoutes.h"

#include "pixcore/cImgTypeUtils.h"

using namespace pixsteps;

cImgTypeRGB24::cImgTypeRGB24()
    : cImgType(3, RGB24, cRange<double>(0.0, 255.0))
{
    // Known by name before the first variant of a pixel value is made.
    qRegisterMetaType<cRgb>("cRgb");
    // Filled here, never by a conversion: type objects are shared across threads.
    addColourTargets(conversionTargets);
}

cImgType* cImgTypeRGB24::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB24>(channels);
}

unsigned int cImgTypeRGB24::getPixelSize() const
{
    return channelPixelSize;
}

unsigned int cImgTypeRGB24::getChannelPixelSize() const
{
    return 1;
}

void cImgTypeRGB24::setNumChannels(unsigned int)
{
    numChannels = 3;
    styleList = enumKeys<cImgTypeRGB24>(QStringLiteral("Modes"));
    style = styleList.first();
}

cMapObj cImgTypeRGB24::getParams() const
{
    cMapObj params = cImgType::getParams();
    writeColourFactors(params, {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor});
    return params;
}

void cImgTypeRGB24::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    readColourFactors(params, {&brightnessFactor, &hueFactor, &saturationFactor, &redFactor, &greenFactor, &blueFactor});
}

bool cImgTypeRGB24::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return convertColour(src, target, dst, in, out, range, scaleRangeRGB24ToRGB24, scaleRangeRGB24ToRGB32,
                         scaleRangeRGB24ToUInt8);
}

QString cImgTypeRGB24::getPixelText(const uchar* pixel, bool hex) const
{
    const int mode = enumKeyToValue<cImgTypeRGB24>(style, QStringLiteral("Modes"), Default);
    return colourviews::pixelText(pixel, mode == Hue || mode == Value || mode == Saturation, false, hex);
}

QSize cImgTypeRGB24::getPixelTextSize(const QFont& font, bool hex) const
{
    return colourviews::pixelTextSize(font, hex, 3);
}

void cImgTypeRGB24::fill(cImg& img, const QVariant& value) const
{
    const int id = qMetaTypeId<cRgb>();
    if (!value.canConvert(id))
        return;
    if (!img.isValid() || img.getImgType()->getTypeId() != RGB24)
        return;
    cRgb colour;
    if (value.userType() == id) {
        colour = value.value<cRgb>();
    } else {
        QVariant converted(value);
        if (converted.convert(id))
            colour = converted.value<cRgb>();
    }
    if (img.getImgType()->getNumChannels() != 3)
        return;
    const unsigned char bytes[3] = {colour.r, colour.g, colour.b};
    colourviews::fillColour(img, bytes, 3);
}

QImage cImgTypeRGB24::makeDisplayImage(const cImg& img)
{
    using namespace colourviews;
    if (!img.isValid())
        return QImage();
    adjustRange(img);
    const int mode = enumKeyToValue<cImgTypeRGB24>(style, QStringLiteral("Modes"), Default);
    const Scale scale = displayScale(range);
    QImage image;
    switch (mode) {
    case Red:
    case Green:
    case Blue: {
        const Table which = mode == Red ? Table::Red : mode == Green ? Table::Green : Table::Blue;
        QVector<QRgb>& cache = mode == Red ? redTable : mode == Green ? greenTable : blueTable;
        image = indexedImage(img, colourTable(cache, which));
        copyChannel(img, 3, unsigned(mode - Red), image);
        scaleIndexed(image, scale);
        break;
    }
    case Intensity:
        image = indexedImage(img, colourTable(greyTable, Table::Grey));
        intensity(img, 3, image);
        scaleIndexed(image, scale);
        break;
    case Hue:
    case Value:
    case Saturation: {
        image = indexedImage(img, colourTable(greyTable, Table::Grey));
        // The hue, saturation and value image is kept while the images keep their layout.
        if (!displayScratch || !displayScratch->isKindOf(RGB24) || !displayScratch->isStructOf(img))
            displayScratch.reset(new cImg(RGB24, img.getWidth(), img.getHeight(), 1));
        toHsv(img, *displayScratch);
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
