#include "pixcore/cImgTypeFloat32.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"
#include "../functors/checkIPPStatus.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

#include <cmath>
#include <vector>

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<float>(cImgType::Float32);
        r.set(cImgType::UInt8, scaleRangeFloat32ToUInt8);
        r.set(cImgType::UInt16, scaleRangeFloat32ToUInt16);
        r.set(cImgType::SInt8, scaleRangeFloat32ToSInt8);
        r.set(cImgType::SInt16, scaleRangeFloat32ToSInt16);
        r.set(cImgType::Float32, scaleRange32f);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeFloat32::cImgTypeFloat32()
    : cImgType(4, Float32, cRange<double>(-3.4028234663852886e38, 3.4028234663852886e38))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat32>(channels);
}

bool cImgTypeFloat32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeFloat32::getPixelText(const uchar* pixel, bool) const
{
    return pixdisplay::floatText<float>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels));
}

QSize cImgTypeFloat32::getPixelTextSize(const QFont& font, bool) const
{
    return pixdisplay::textSize(font, QString::number(-32768.0, 'f', 5));
}

QImage cImgTypeFloat32::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, Float32))
        return QImage();
    QImage image;
    makeDisplayImageHelperIPP(img, image);
    if (image.isNull() || !displayScratch || !displayScratch->isValid())
        return QImage();
    pixdisplay::mapFloat32(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, *displayScratch,
                           image);
    applyGamma(image);
    return image;
}

void cImgTypeFloat32::fill(cImg& img, const QVariant& value) const
{
    float v = 0.0f;
    if (pixdisplay::fillValue<float>(img, Float32, value, v))
        pixdisplay::fillFloat32(img, v);
}

// Minimum and maximum of a one-channel image (NaN skipped), optionally cut to
// quantiles of a 65535-bin histogram between them, then averaged over the
// last BufferSize frames.
void cImgTypeFloat32::adjustRange(const cImg& img)
{
    if (!autoRangeUse || img.getNumChannels() != 1 || !pixdisplay::isImageOf(img, Float32))
        return;
    const IppiSize roi{int(img.getWidth()), int(img.getHeight())};
    const int step = int(img.getYPitch());
    const Ipp32f* pixels = img.getConstLine<Ipp32f>(0);
    Ipp32f mn = 0.0f;
    Ipp32f mx = 0.0f;
    ippiMinMax_32f_C1R(pixels, step, roi, &mn, &mx);
    // An image of NaN only has no range to offer.
    if (std::isnan(mn) || std::isnan(mx))
        return;
    double lo = mn;
    double hi = mx;
    const double q = autoRangeQuantile;
    if (mn != mx && q > 0.0) {
        int nLevels[1] = {65536};
        Ipp32f lower[1] = {mn};
        Ipp32f upper[1] = {mx};
        int specSize = 0;
        int bufferSize = 0;
        checkIPPStatus(ippiHistogramGetBufferSize(ipp32f, roi, nLevels, 1, 1, &specSize, &bufferSize));
        QVarLengthArray<uchar, 256> spec(specSize);
        QVarLengthArray<uchar, 256> buffer(bufferSize > 0 ? bufferSize : 1);
        IppiHistogramSpec* histSpec = reinterpret_cast<IppiHistogramSpec*>(spec.data());
        // Infinite extremes have no uniform levels: the range stays as measured.
        if (ippiHistogramUniformInit(ipp32f, lower, upper, nLevels, 1, histSpec) == ippStsNoErr) {
            std::vector<Ipp32u> bins(65535);
            if (ippiHistogram_32f_C1R(pixels, step, roi, bins.data(), histSpec, buffer.data()) == ippStsNoErr) {
                unsigned long long total = 0;
                for (Ipp32u b : bins)
                    total += b;
                const int kLo = pixdisplay::quantileIndex(bins.data(), 65535, std::trunc(double(total) * q));
                const int kHi = pixdisplay::quantileIndex(bins.data(), 65535, std::trunc(double(total) * (1.0 - q)));
                const double w = (double(mx) - double(mn)) / 65536.0;
                lo = mn + kLo * w;
                hi = mn + kHi * w;
            }
        }
    }
    if (lo == range.getMin() && hi == range.getMax())
        return;
    if (autoRangeBufferSize > 1) {
        minHistory.append(float(lo));
        maxHistory.append(float(hi));
        if (minHistory.size() > pixdisplay::historyLimit(autoRangeBufferSize)) {
            minHistory.removeFirst();
            if (!maxHistory.isEmpty())
                maxHistory.removeFirst();
        }
        double sum = 0.0;
        for (float v : minHistory)
            sum += v;
        lo = sum / minHistory.size();
        sum = 0.0;
        for (float v : maxHistory)
            sum += v;
        hi = maxHistory.isEmpty() ? hi : sum / maxHistory.size();
    }
    const cRange<double> ordered(lo, hi);
    applyRange(ordered);
    gammaTableDirty = true;
    emit rangeChanged(ordered);
}
