#include "pixcore/cImgTypeFloat64.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

#include "basecore/cMathOP.h"

#include <cmath>

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<double>(cImgType::Float64);
        return r;
    }();
    return table;
}

} // namespace

cImgTypeFloat64::cImgTypeFloat64()
    : cImgType(8, Float64, cRange<double>(-1.7976931348623157e308, 1.7976931348623157e308))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat64>(channels);
}

bool cImgTypeFloat64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeFloat64::getPixelText(const uchar* pixel, bool) const
{
    return pixdisplay::floatText<double>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels));
}

QSize cImgTypeFloat64::getPixelTextSize(const QFont& font, bool) const
{
    return pixdisplay::textSize(font, QString::number(-32768.0, 'f', 5));
}

QImage cImgTypeFloat64::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, Float64))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    pixdisplay::mapFloat64(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, image);
    applyGamma(image);
    return image;
}

void cImgTypeFloat64::fill(cImg& img, const QVariant& value) const
{
    double v = 0.0;
    if (pixdisplay::fillValue<double>(img, Float64, value, v))
        fillImage<double>(img, v);
}

// Minimum and maximum of a one-channel image, row by row, then averaged over
// the last BufferSize frames.
void cImgTypeFloat64::adjustRange(const cImg& img)
{
    if (!autoRangeUse || img.getNumChannels() != 1 || !pixdisplay::isImageOf(img, Float64))
        return;
    const unsigned int width = img.getWidth();
    double mn = 0.0;
    double mx = 0.0;
    bool any = false;
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        double a = 0.0;
        double b = 0.0;
        cMathOP::cStatistic::minMax<double>(img.getConstLine<double>(y), width, a, b, nullptr, nullptr);
        if (std::isnan(a) || std::isnan(b))
            continue;
        mn = !any || a < mn ? a : mn;
        mx = !any || b > mx ? b : mx;
        any = true;
    }
    if (!any)
        return;
    double lo = mn;
    double hi = mx;
    if (lo == range.getMin() && hi == range.getMax())
        return;
    if (autoRangeBufferSize > 1) {
        minHistory.append(lo);
        maxHistory.append(hi);
        if (minHistory.size() > pixdisplay::historyLimit(autoRangeBufferSize)) {
            minHistory.removeFirst();
            if (!maxHistory.isEmpty())
                maxHistory.removeFirst();
        }
        double sum = 0.0;
        for (double v : minHistory)
            sum += v;
        lo = sum / minHistory.size();
        sum = 0.0;
        for (double v : maxHistory)
            sum += v;
        hi = maxHistory.isEmpty() ? hi : sum / maxHistory.size();
    }
    const cRange<double> ordered(lo, hi);
    applyRange(ordered);
    gammaTableDirty = true;
    emit rangeChanged(ordered);
}
