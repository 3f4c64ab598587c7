/*
 * Displays and converts signed 32-bit images, fitting the display range to the data. The shared
 * mapDisplay calls adjustRange first, which measures the image, may average the bounds over recent
 * frames and stores the range. The traits' map then draws the pixels with that range.
 */
#include "pixcore/cImgTypeSInt32.h"

#include "cImgTypeT_impl.h"

#include "basecore/cMathOP.h"

#include <limits>

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeSInt32Traits : pixtypes::ScalarTraits<int, cImgType::SInt32>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<int>(cImgType::SInt32);
        r.set(cImgType::Float32, scaleRangeSInt32ToFloat32);
        r.set(cImgType::UInt8, scaleRangeSInt32ToUInt8);
        r.floatKeepsRange = false;
        return r;
    }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        // Truncated.
        pixdisplay::mapPerPixel<int>(img, channel, range, false, image);
    }
};

template class cImgTypeT<int, 1, cImgTypeSInt32Traits>;

cImgTypeSInt32::cImgTypeSInt32()
    : cImgTypeT(SInt32, cRange<double>(-2147483648.0, 2147483647.0))
{
}

cImgType* cImgTypeSInt32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeSInt32>(channels);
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
    // Starting from the opposite extremes lets the first pixel replace both bounds.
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
            // Channels are interleaved: with 3 channels, x = 2 reads index 6. The cast keeps the
            // product from wrapping in 32 bits where size_t is wider.
            const int v = row[static_cast<std::size_t>(x) * channels];
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
    }

    double lo = mn;
    double hi = mx;
    // Working on copies leaves the stored histories untouched when the function returns early
    // below.
    QList<int> minList = autoRangeMinHistory;
    QList<int> maxList = autoRangeMaxHistory;
    // The maximum enters the history one above the measured value.
    if (autoRangeBufferSize > 1)
        pixtypes::averageHistory(minList, maxList, mn, pixdisplay::truncTo<int>(static_cast<double>(mx) + 1.0),
                                 autoRangeBufferSize, lo, hi);

    const cRange<double> ordered(lo, hi);
    const cRange<double> before = range;
    applyRange(ordered);
    // Compared after applyRange, so the test is on the range really stored, not on the one
    // measured.
    if (range == before)
        return;
    autoRangeMinHistory = minList;
    autoRangeMaxHistory = maxList;
    gammaTableDirty = true;
    emit rangeChanged(ordered);
}
