#include "pixcore/cImgTypeSInt32.h"

#include "typeRoutes.h"

#include "../display/displayPaths.h"

#include "basecore/cMathOP.h"

#include <limits>

using namespace pixsteps;

namespace {

const ScalarRoutes& routes()
{
    static const ScalarRoutes table = [] {
        ScalarRoutes r = standardRoutes<int>(cImgType::SInt32);
        r.floatKeepsRange = false;
        return r;
    }();
    return table;
}

} // namespace

cImgTypeSInt32::cImgTypeSInt32()
    : cImgType(4, SInt32, cRange<double>(-2147483648.0, 2147483647.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    routes().addTargets(conversionTargets);
}

cImgType* cImgTypeSInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt32>(channels);
}

bool cImgTypeSInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return routes().run(*this, target, src, dst, in, out);
}

QString cImgTypeSInt32::getPixelText(const uchar* pixel, bool hex) const
{
    return pixdisplay::integerText<int>(pixel, pixdisplay::shownChannel(getStyleID(), numChannels), hex);
}

QSize cImgTypeSInt32::getPixelTextSize(const QFont& font, bool hex) const
{
    return pixdisplay::textSize(font, pixdisplay::integerSizeText<int>(hex));
}

QImage cImgTypeSInt32::makeDisplayImage(const cImg& img)
{
    adjustRange(img);
    if (!pixdisplay::isImageOf(img, SInt32))
        return QImage();
    QImage image;
    makeDisplayImageHelper(img, image);
    if (image.isNull())
        return QImage();
    // Truncated.
    pixdisplay::mapPerPixel<int>(img, pixdisplay::shownChannel(getStyleID(), img.getNumChannels()), range, false, image);
    applyGamma(image);
    return image;
}

void cImgTypeSInt32::fill(cImg& img, const QVariant& value) const
{
    int v = 0;
    if (pixdisplay::fillValue<int>(img, SInt32, value, v))
        fillImage<int>(img, v);
}

// Minimum and maximum of channel 0 over the image's own rows; no quantiles,
// no borders. Only a pair that changes the stored range is stored, entered
// into the histories and signalled: unchanged data leaves everything alone.
void cImgTypeSInt32::adjustRange(const cImg& img)
{
    if (!autoRangeUse || !pixdisplay::isImageOf(img, SInt32))
        return;
    const unsigned int channels = img.getNumChannels();
    const unsigned int width = img.getWidth();
    int mn = std::numeric_limits<int>::max();
    int mx = std::numeric_limits<int>::min();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const int* row = img.getConstLine<int>(y);
        if (channels == 1) {
            int a = 0;
            int b = 0;
            cMathOP::cStatistic::minMax<int>(row, width, a, b, nullptr, nullptr);
            mn = a < mn ? a : mn;
            mx = b > mx ? b : mx;
            continue;
        }
        for (unsigned int x = 0; x < width; ++x) {
            const int v = row[static_cast<std::size_t>(x) * channels];
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
    }

    double lo = mn;
    double hi = mx;
    QList<int> minList = autoRangeMinHistory;
    QList<int> maxList = autoRangeMaxHistory;
    if (autoRangeBufferSize > 1) {
        minList.append(mn);
        maxList.append(pixdisplay::truncTo<int>(static_cast<double>(mx) + 1.0));
        if (minList.size() > pixdisplay::historyLimit(autoRangeBufferSize)) {
            minList.removeFirst();
            if (!maxList.isEmpty())
                maxList.removeFirst();
        }
        double sum = 0.0;
        for (int v : minList)
            sum += v;
        lo = sum / minList.size();
        sum = 0.0;
        for (int v : maxList)
            sum += v;
        hi = maxList.isEmpty() ? hi : sum / maxList.size();
    }

    const cRange<double> ordered(lo, hi);
    const cRange<double> before = range;
    applyRange(ordered);
    if (range == before)
        return;
    autoRangeMinHistory = minList;
    autoRangeMaxHistory = maxList;
    gammaTableDirty = true;
    emit rangeChanged(ordered);
}
