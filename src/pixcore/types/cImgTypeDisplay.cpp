// The display machinery every pixel type shares: the grey display image, the
// work image, the gamma table and the automatic range.
#include "pixcore/cImgType.h"

#include "pixcore/cImg.h"
#include "pixcore/cMinMaxFunctor.h"

#include "basecore/cRect.h"

#include "../display/displayPaths.h"
#include "../functors/checkIPPStatus.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Histogram set-up of the types whose automatic range refines by quantiles.
struct QuantileSetup
{
    // adjustRange switches on this value to choose the histogram call, so a new sample type needs
    // a case there too; without one the measured minimum and maximum stand.
    IppDataType data;
    // Counts level boundaries, not bins: N levels enclose N - 1 bins, so 256 levels from 0 to 255
    // give 255 bins of width 1.
    int levels;
    float lowest;
    float highest;
};

// Types without an entry return false with setup untouched, and adjustRange then keeps the plain
// minimum and maximum.
bool quantileSetup(cImgType::ImageTypes id, QuantileSetup& setup)
{
    switch (id) {
    case cImgType::RGB24: setup = {ipp8u, 256, 0.0f, 255.0f}; return true;
    case cImgType::RGB32: setup = {ipp8u, 255, 0.0f, 255.0f}; return true;
    case cImgType::UInt8: setup = {ipp8u, 256, 0.0f, 255.0f}; return true;
    case cImgType::UInt16: setup = {ipp16u, 65536, 0.0f, 65535.0f}; return true;
    case cImgType::SInt16: setup = {ipp16s, 65536, -32768.0f, 32767.0f}; return true;
    default: return false;
    }
}

// Rounds toward zero into int, saturating: history entries come from bounds
// that a file may have made anything.
int truncToInt(double v)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, where
    // a value that int cannot hold is undefined behaviour.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Sums in double, so a history of large ints cannot overflow; an empty list gives 0 instead of
// dividing by zero.
double meanOf(const QList<int>& list)
{
    double sum = 0.0;
    for (int v : list)
        sum += v;
    return list.isEmpty() ? 0.0 : sum / list.size();
}

} // namespace

const QVector<QRgb>& cImgType::greyColorTable()
{
    // Built once on the first call. Entry i is grey level i, so in an indexed image with this
    // table the pixel byte is its own brightness.
    static const QVector<QRgb> table = [] {
        QVector<QRgb> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = qRgb(i, i, i);
        return t;
    }();
    return table;
}

// Keeps an image that already has the right size, format and some colour table, so repeated frames
// need no allocation and a table set earlier survives. A newly allocated image has undefined
// pixels until the caller writes them.
void cImgType::makeDisplayImageHelper(const cImg& img, QImage& image) const
{
    const int width = int(img.getWidth());
    const int height = int(img.getHeight());
    if (!image.isNull() && image.width() == width && image.height() == height
        && image.format() == QImage::Format_Indexed8 && image.colorCount() > 0)
        return;
    image = QImage(width, height, QImage::Format_Indexed8);
    image.setColorTable(greyColorTable());
}

// Besides the display image this prepares displayScratch, a one-channel work image of img's type
// and size. It is replaced when type, size or channel count differ, so its contents are not to be
// relied on between calls.
void cImgType::makeDisplayImageHelperIPP(const cImg& img, QImage& image) const
{
    makeDisplayImageHelper(img, image);
    const cImgType* type = img.getImgType();
    const ImageTypes id = type ? type->getTypeId() : Invalid;
    const cImgType* scratchType = displayScratch ? displayScratch->getImgType() : nullptr;
    if (!displayScratch || !scratchType || scratchType->getTypeId() != id || displayScratch->getWidth() != img.getWidth()
        || displayScratch->getHeight() != img.getHeight() || displayScratch->getNumChannels() != 1)
        displayScratch.reset(new cImg(id, img.getWidth(), img.getHeight(), 1));
}

// Automatic range and gamma exclude each other here. The test is written as !(gamma > 0.0) so that
// NaN is turned away together with zero and negative values, before 1.0 / gamma is formed.
void cImgType::applyGamma(QImage& image)
{
    if (autoRangeUse || gamma == 1.0 || !(gamma > 0.0))
        return;
    gammaValues.resize(256);
    gammaLevels.resize(256);
    if (gammaTableDirty) {
        const double exponent = 1.0 / gamma;
        for (int i = 0; i < 256; ++i) {
            // With gamma 2 the exponent is 0.5, and level 64 becomes sqrt(0.25) * 256 = 128.
            // Values are truncated and kept within 0..255.
            const double v = std::pow(i / 256.0, exponent) * 256.0;
            gammaValues[i] = v > 255.0 ? 255 : v > 0.0 ? static_cast<int>(v) : 0;
            gammaLevels[i] = i;
        }
        gammaTableDirty = false;
    }
    if (image.isNull())
        return;

    IppChannels channels = ippC1;
    if (image.format() == QImage::Format_RGB888)
        channels = ippC3;
    else if (image.format() == QImage::Format_ARGB32)
        channels = ippC4;
    const IppiSize roi{image.width(), image.height()};
    // All four slots are filled whatever the channel count, with pointers to one shared table, so
    // the same curve applies to each channel.
    int nLevels[4] = {256, 256, 256, 256};
    const Ipp32s* values[4];
    const Ipp32s* levels[4];
    for (int c = 0; c < 4; ++c) {
        values[c] = gammaValues.data();
        levels[c] = gammaLevels.data();
    }
    int specSize = 0;
    if (ippiLUT_GetSize(ippNearest, ipp8u, channels, roi, nLevels, &specSize) != ippStsNoErr || specSize <= 0)
        return;
    QVarLengthArray<uchar, 256> spec(specSize);
    IppiLUT_Spec* lut = reinterpret_cast<IppiLUT_Spec*>(spec.data());
    if (ippiLUT_Init_8u(ippNearest, channels, roi, values, levels, nLevels, lut) != ippStsNoErr)
        return;
    // bits() detaches an implicitly shared QImage, so the in-place lookup does not alter other
    // copies of it.
    uchar* bits = image.bits();
    const int step = image.bytesPerLine();
    if (channels == ippC3)
        ippiLUT_8u_C3IR(bits, step, roi, lut);
    else if (channels == ippC4)
        ippiLUT_8u_C4IR(bits, step, roi, lut);
    else
        ippiLUT_8u_C1IR(bits, step, roi, lut);
}

// Works in four stages: measure the region inside the borders, narrow the result by quantiles,
// average it over recent frames, then apply and announce it.
void cImgType::adjustRange(const cImg& img)
{
    if (!autoRangeUse)
        return;

    // The bordered region, a view on img's pixels.
    cImg region = img;
    if (autoRangeBorderLeft != 0 || autoRangeBorderTop != 0 || autoRangeBorderRight != 0 || autoRangeBorderBottom != 0) {
        auto clampInt = [](long long v) {
            return int(v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                       : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                              : v);
        };
        // Signed 64-bit arithmetic keeps the unsigned image size from wrapping when the borders
        // exceed it. A width of 100 with borders 10 left and 20 right gives 70; borders of 60 and
        // 60 give -20.
        const long long w = static_cast<long long>(img.getWidth()) - autoRangeBorderRight - autoRangeBorderLeft;
        const long long h = static_cast<long long>(img.getHeight()) - autoRangeBorderBottom - autoRangeBorderTop;
        region = cImg(img, false, cRect<int>(autoRangeBorderLeft, autoRangeBorderTop, clampInt(w), clampInt(h)));
    }

    const cMinMaxFunctor minMax;
    double lo = 0.0;
    double hi = 0.0;
    const unsigned int channels = region.getNumChannels();
    if (channels == 1) {
        QVariant a, b;
        minMax(region, a, b);
        lo = a.toDouble();
        hi = b.toDouble();
    } else {
        QVarLengthArray<double, 256> minima(channels > 0 ? int(channels) : 1);
        QVarLengthArray<double, 256> maxima(channels > 0 ? int(channels) : 1);
        minMax(region, minima.data(), maxima.data());
        // With several channels the first one alone sets the range, unless the quantile step below
        // replaces it.
        lo = minima[0];
        hi = maxima[0];
    }

    QuantileSetup setup;
    const cImgType* regionType = region.getImgType();
    const double q = autoRangeQuantile;
    // A flat region or a quantile of 0 skips the histogram, and so does a pixel type without a
    // set-up.
    if (lo != hi && q > 0.0 && regionType && quantileSetup(regionType->getTypeId(), setup)) {
        const IppiSize roi{int(region.getWidth()), int(region.getHeight())};
        // Colour regions count their grey values.
        cImg grey;
        const uchar* pixels = region.getConstLine<uchar>(0);
        int step = int(region.getYPitch());
        if (regionType->getTypeId() == RGB24 || regionType->getTypeId() == RGB32) {
            grey = cImg(UInt8, region.getWidth(), region.getHeight(), 1);
            uchar* g = grey.getLine<uchar>(0);
            if (regionType->getTypeId() == RGB24)
                ippiRGBToGray_8u_C3C1R(pixels, step, g, int(grey.getYPitch()), roi);
            else
                ippiRGBToGray_8u_AC4C1R(pixels, step, g, int(grey.getYPitch()), roi);
            // From here on the histogram reads the 8-bit grey copy, which fits the ipp8u set-up of
            // both colour types.
            pixels = grey.getConstLine<uchar>(0);
            step = int(grey.getYPitch());
        }

        int nLevels[1] = {setup.levels};
        Ipp32f lowest[1] = {setup.lowest};
        Ipp32f highest[1] = {setup.highest};
        int specSize = 0;
        int bufferSize = 0;
        const IppStatus sizeStatus
            = ippiHistogramGetBufferSize(setup.data, roi, nLevels, 1, 1, &specSize, &bufferSize);
        if (sizeStatus != ippStsNoErr)
            checkIPPStatus(sizeStatus);
        // The work buffer is a member that only grows here, so frames of similar size reuse it.
        if (histogramWork.size() < bufferSize)
            histogramWork.resize(bufferSize);
        QVarLengthArray<uchar, 256> specBuffer(specSize);
        IppiHistogramSpec* spec = reinterpret_cast<IppiHistogramSpec*>(specBuffer.data());
        ippiHistogramUniformInit(setup.data, lowest, highest, nLevels, 1, spec);
        QVarLengthArray<Ipp32f, 256> levelValues(setup.levels);
        Ipp32f* levelRows[1] = {levelValues.data()};
        ippiHistogramGetLevels(spec, levelRows);
        const int binCount = setup.levels - 1;
        QVarLengthArray<Ipp32u, 256> bins(binCount);
        IppStatus st = ippStsNoErr;
        switch (setup.data) {
        case ipp8u: st = ippiHistogram_8u_C1R(pixels, step, roi, bins.data(), spec, histogramWork.data()); break;
        case ipp16u:
            st = ippiHistogram_16u_C1R(reinterpret_cast<const Ipp16u*>(pixels), step, roi, bins.data(), spec,
                                       histogramWork.data());
            break;
        case ipp16s:
            st = ippiHistogram_16s_C1R(reinterpret_cast<const Ipp16s*>(pixels), step, roi, bins.data(), spec,
                                       histogramWork.data());
            break;
        default: st = ippStsBadArgErr; break;
        }
        if (st == ippStsNoErr) {
            unsigned long long total = 0;
            for (int k = 0; k < binCount; ++k)
                total += bins[k];
            // The cuts are pixel counts: with q 0.25 and 1000 counted pixels they are 250 and 750.
            const double lowCut = std::trunc(q * static_cast<double>(total));
            const double highCut = std::trunc((1.0 - q) * static_cast<double>(total));
            // Turns a bin index back into a pixel value. For SInt16 the first level is -32768, so
            // index 33000 stands for 232.
            const double first = std::trunc(levelValues[0]);
            lo = pixdisplay::quantileIndex(bins.data(), binCount, lowCut) + first;
            hi = pixdisplay::quantileIndex(bins.data(), binCount, highCut) + first;
        }
    }

    // An unchanged result ends here: nothing enters the histories and no signal is sent.
    if (lo == range.getMin() && hi == range.getMax())
        return;

    if (autoRangeBufferSize > 1) {
        autoRangeMinHistory.append(truncToInt(lo));
        // The upper entry is stored one above the measured bound, so maxima of 200 and 210 enter
        // as 201 and 211 and average 206.
        autoRangeMaxHistory.append(truncToInt(hi + 1.0));
        if (autoRangeMinHistory.size() > pixdisplay::historyLimit(autoRangeBufferSize)) {
            autoRangeMinHistory.removeFirst();
            if (!autoRangeMaxHistory.isEmpty())
                autoRangeMaxHistory.removeFirst();
        }
        lo = meanOf(autoRangeMinHistory);
        hi = meanOf(autoRangeMaxHistory);
    }

    const cRange<double> ordered(lo, hi);
    // Applied before the signal, so that directly connected slots run after the new range has been
    // handed over.
    applyRange(ordered);
    gammaTableDirty = true;
    emit rangeChanged(ordered);
}
