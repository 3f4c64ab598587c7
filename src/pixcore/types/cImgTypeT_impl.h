#pragma once
// The members of cImgTypeT and the defaults of its traits. Only the sources
// that instantiate a pixel type include this; everyone else links the
// instantiation made there.

#include "pixcore/cImgTypeT.h"

#include "colourViews.h"
#include "typeRoutes.h"

#include "../display/displayPaths.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgTypeColour.h"
#include "pixcore/cImgTypeUtils.h"

#include <QMetaType>

#include <memory>
#include <type_traits>

namespace pixtypes {

// What a one-value-per-channel type does unless its traits say otherwise:
// the plain value conversions, the per-pixel display, rounded halves up, and
// the plain fill.
template <typename T, cImgType::ImageTypes Id>
struct ScalarTraits
{
    static pixsteps::ScalarRoutes makeRoutes() { return pixsteps::standardRoutes<T>(Id); }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapPerPixel<T>(img, channel, range, true, image);
    }
    static void fill(cImg& img, T v) { fillImage<T>(img, v); }
};

// The display modes of the colour types under one numbering; each type maps
// its own mode keys onto it.
enum ColourMode { Default, Red, Green, Blue, Alpha, Intensity, Hue, Value, Saturation };

// The mode of a colour type's style: its Modes key read under ColourMode; a
// style that is no key of the type shows the default view.
template <typename Type>
ColourMode colourMode(const QString& style)
{
    static const char* const keys[] = {"Default", "Red", "Green", "Blue", "Alpha", "Intensity", "Hue", "Value",
                                       "Saturation"};
    if (!enumKeys<Type>(QStringLiteral("Modes")).contains(style))
        return Default;
    for (int m = 0; m < int(sizeof(keys) / sizeof(keys[0])); ++m)
        if (style == QLatin1String(keys[m]))
            return ColourMode(m);
    return Default;
}

// Enters one frame's bounds into the automatic range histories (at most the
// history limit of bufferSize kept) and answers their means in lo and hi.
template <typename T>
void averageHistory(QList<T>& minHistory, QList<T>& maxHistory, T newMin, T newMax, int bufferSize, double& lo,
                    double& hi)
{
    minHistory.append(newMin);
    maxHistory.append(newMax);
    if (minHistory.size() > pixdisplay::historyLimit(bufferSize)) {
        minHistory.removeFirst();
        if (!maxHistory.isEmpty())
            maxHistory.removeFirst();
    }
    double sum = 0.0;
    for (T v : minHistory)
        sum += v;
    lo = sum / minHistory.size();
    sum = 0.0;
    for (T v : maxHistory)
        sum += v;
    hi = maxHistory.isEmpty() ? hi : sum / maxHistory.size();
}

// The step table of a one-value-per-channel type, built once.
template <typename Traits>
const pixsteps::ScalarRoutes& scalarRoutes()
{
    static const pixsteps::ScalarRoutes table = Traits::makeRoutes();
    return table;
}

// The colour traits a named colour type TType gets from its own class: its
// colour parts and its Modes keys.
template <typename TType>
struct ColourTraits
{
    static cImgTypeColourParts& parts(cImgType& type) { return static_cast<TType&>(type); }
    static const cImgTypeColourParts& parts(const cImgType& type) { return static_cast<const TType&>(type); }
    static ColourMode mode(const QString& style) { return colourMode<TType>(style); }
    static QStringList modeKeys() { return enumKeys<TType>(QStringLiteral("Modes")); }
};

} // namespace pixtypes

template <typename Pixel, unsigned int Channels, typename Traits>
cImgTypeT<Pixel, Channels, Traits>::cImgTypeT(ImageTypes typeId_, const cRange<double>& maxRange_)
    : cImgType(sizeof(Pixel), typeId_, maxRange_)
{
    // Filled here, never by a conversion: type objects are shared across threads.
    if constexpr (Channels > 1) {
        // Known by name before the first variant of a pixel value is made.
        qRegisterMetaType<Pixel>(Traits::kPixelName);
        pixsteps::addColourTargets(conversionTargets);
    } else {
        pixtypes::scalarRoutes<Traits>().addTargets(conversionTargets);
    }
    // Floating images start on [-1, 1], not on the whole value scale.
    if constexpr (std::is_floating_point<Pixel>::value)
        setRange(cRange<double>(-1.0, 1.0));
}

template <typename Pixel, unsigned int Channels, typename Traits>
bool cImgTypeT<Pixel, Channels, Traits>::convertTo(const cImg& src, const cImgType& target, cImg& dst,
                                                   const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    if constexpr (Channels > 1)
        return pixsteps::convertColour(src, target, dst, in, out, range, Traits::kToRGB24, Traits::kToRGB32,
                                       Traits::kToUInt8);
    else
        return pixtypes::scalarRoutes<Traits>().run(*this, target, src, dst, in, out);
}

template <typename Pixel, unsigned int Channels, typename Traits>
unsigned int cImgTypeT<Pixel, Channels, Traits>::getPixelSize() const
{
    // A colour pixel is one value of Pixel whatever the channel count says.
    return Channels > 1 ? channelPixelSize : cImgType::getPixelSize();
}

template <typename Pixel, unsigned int Channels, typename Traits>
unsigned int cImgTypeT<Pixel, Channels, Traits>::getChannelPixelSize() const
{
    return channelPixelSize / Channels;
}

template <typename Pixel, unsigned int Channels, typename Traits>
QString cImgTypeT<Pixel, Channels, Traits>::getPixelText(const uchar* pixel, bool hex) const
{
    using namespace pixtypes;
    if constexpr (Channels > 1) {
        const ColourMode mode = Traits::mode(style);
        return colourviews::pixelText(pixel, mode == Hue || mode == Value || mode == Saturation, Channels == 4, hex);
    } else if constexpr (std::is_floating_point<Pixel>::value) {
        return pixdisplay::floatText<Pixel>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels));
    } else {
        return pixdisplay::integerText<Pixel>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
    }
}

template <typename Pixel, unsigned int Channels, typename Traits>
QSize cImgTypeT<Pixel, Channels, Traits>::getPixelTextSize(const QFont& font, bool hex) const
{
    if constexpr (Channels > 1)
        return colourviews::pixelTextSize(font, hex, Channels);
    else if constexpr (std::is_floating_point<Pixel>::value)
        return pixdisplay::textSize(font, QString::number(-32768.0, 'f', 5));
    else
        return pixdisplay::textSize(font, pixdisplay::integerSizeText<Pixel>(hex));
}

template <typename Pixel, unsigned int Channels, typename Traits>
QImage cImgTypeT<Pixel, Channels, Traits>::makeDisplayImage(const cImg& img)
{
    QImage image = mapDisplay(img);
    if (image.isNull())
        return image;
    applyGamma(image);
    if constexpr (Channels > 1) {
        const cImgTypeColourParts& parts = Traits::parts(*this);
        if (Traits::mode(style) == pixtypes::Default)
            colourviews::factorPass(image, {parts.getBrightnessFactor(), parts.getHueFactor(),
                                            parts.getSaturationFactor(), parts.getRedFactor(),
                                            parts.getGreenFactor(), parts.getBlueFactor()});
    }
    return image;
}

template <typename Pixel, unsigned int Channels, typename Traits>
QImage cImgTypeT<Pixel, Channels, Traits>::mapDisplay(const cImg& img)
{
    using namespace pixtypes;
    if constexpr (Channels > 1) {
        using namespace colourviews;
        if (!img.isValid())
            return QImage();
        adjustRange(img);
        cImgTypeColourParts& parts = Traits::parts(*this);
        const ColourMode mode = Traits::mode(style);
        const Scale scale = displayScale(range);
        QImage image;
        switch (mode) {
        case Red:
        case Green:
        case Blue: {
            const Table which = mode == Red ? Table::Red : mode == Green ? Table::Green : Table::Blue;
            QVector<QRgb>& cache = mode == Red ? parts.redTable : mode == Green ? parts.greenTable : parts.blueTable;
            image = indexedImage(img, colourTable(cache, which));
            colourviews::copyChannel(img, Channels, unsigned(mode - Red), image, scale);
            break;
        }
        case Alpha:
            image = indexedImage(img, colourTable(parts.greyTable, Table::Grey));
            colourviews::copyChannel(img, Channels, 3, image, scale);
            break;
        case Intensity:
            image = indexedImage(img, colourTable(parts.greyTable, Table::Grey));
            intensity(img, Channels, image, scale);
            break;
        case Hue:
        case Value:
        case Saturation: {
            image = indexedImage(img, colourTable(parts.greyTable, Table::Grey));
            if constexpr (Channels == 3) {
                // The hue, saturation and value image is kept while the images keep their layout.
                if (!displayScratch || !displayScratch->isKindOf(RGB24) || !displayScratch->isStructOf(img))
                    displayScratch.reset(new cImg(RGB24, img.getWidth(), img.getHeight(), 1));
                toHsv(img, *displayScratch);
            } else {
                // Through RGB24 on this type's range, then hue, saturation and value.
                std::unique_ptr<cImgType> rgb24(cImageTypeFactory::create(RGB24, 3));
                cImg colour;
                if (!rgb24 || !img.convertTo(*rgb24, colour) || !colour.isValid())
                    break;
                displayScratch.reset(new cImg(RGB24, img.getWidth(), img.getHeight(), 1));
                toHsv(colour, *displayScratch);
            }
            colourviews::copyChannel(*displayScratch, 3, mode == Hue ? 0u : mode == Value ? 2u : 1u, image, scale);
            break;
        }
        default:
            image = colourView(img, scale);
            break;
        }
        return image;
    } else {
        adjustRange(img);
        if (!pixdisplay::isImageOf(img, typeId))
            return QImage();
        QImage image;
        makeDisplayImageHelper(img, image);
        if (image.isNull())
            return QImage();
        Traits::map(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, displayScratch.get(),
                    image);
        return image;
    }
}

template <typename Pixel, unsigned int Channels, typename Traits>
cMapObj cImgTypeT<Pixel, Channels, Traits>::getParams() const
{
    cMapObj params = cImgType::getParams();
    if constexpr (Channels > 1) {
        const cImgTypeColourParts& p = Traits::parts(*this);
        pixsteps::writeColourFactors(params, {p.getBrightnessFactor(), p.getHueFactor(), p.getSaturationFactor(),
                                              p.getRedFactor(), p.getGreenFactor(), p.getBlueFactor()});
    }
    return params;
}

template <typename Pixel, unsigned int Channels, typename Traits>
void cImgTypeT<Pixel, Channels, Traits>::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if constexpr (Channels > 1) {
        cImgTypeColourParts& p = Traits::parts(*this);
        pixsteps::readColourFactors(params, {&p.brightnessFactor, &p.hueFactor, &p.saturationFactor, &p.redFactor,
                                             &p.greenFactor, &p.blueFactor});
    }
}

template <typename Pixel, unsigned int Channels, typename Traits>
void cImgTypeT<Pixel, Channels, Traits>::fill(cImg& img, const QVariant& value) const
{
    if constexpr (Channels > 1) {
        const int id = qMetaTypeId<Pixel>();
        if (!value.canConvert(id))
            return;
        if (!img.isValid() || img.getImgType()->getTypeId() != typeId)
            return;
        Pixel colour;
        if (value.userType() == id) {
            colour = value.value<Pixel>();
        } else {
            QVariant converted(value);
            if (converted.convert(id))
                colour = converted.value<Pixel>();
        }
        if (img.getImgType()->getNumChannels() != Channels)
            return;
        // The pixel structs are their channel bytes in order.
        static_assert(sizeof(Pixel) == Channels, "a colour pixel is one byte a channel");
        colourviews::fillColour(img, reinterpret_cast<const unsigned char*>(&colour), Channels);
    } else {
        Pixel v = 0;
        if (pixdisplay::fillValue<Pixel>(img, typeId, value, v))
            Traits::fill(img, v);
    }
}

template <typename Pixel, unsigned int Channels, typename Traits>
void cImgTypeT<Pixel, Channels, Traits>::setColourChannels()
{
    if constexpr (Channels > 1) {
        numChannels = Channels;
        styleList = Traits::modeKeys();
        style = styleList.first();
    }
}

template <typename Pixel, unsigned int Channels, typename Traits>
void cImgTypeT<Pixel, Channels, Traits>::takeAutoRange(double lo, double hi, QList<Pixel>& minHistory,
                                                       QList<Pixel>& maxHistory)
{
    // Only the one-value-per-channel types measure a range.
    if constexpr (Channels == 1) {
        if (lo == range.getMin() && hi == range.getMax())
            return;
        if (autoRangeBufferSize > 1)
            pixtypes::averageHistory(minHistory, maxHistory, Pixel(lo), Pixel(hi), autoRangeBufferSize, lo, hi);
        const cRange<double> ordered(lo, hi);
        applyRange(ordered);
        gammaTableDirty = true;
        emit rangeChanged(ordered);
    }
}
