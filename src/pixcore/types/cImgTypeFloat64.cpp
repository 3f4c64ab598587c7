/*
 * Plugs double pixels into the shared cImgTypeT template and gives them an automatic range taken
 * from the plain extremes, with no quantile step. The result goes to takeAutoRange with the two
 * history lists.
 */
#include "pixcore/cImgTypeFloat64.h"

#include "cImgTypeT_impl.h"

#include "basecore/cMathOP.h"

#include <cmath>

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeFloat64Traits : pixtypes::ScalarTraits<double, cImgType::Float64>
{
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<double>(cImgType::Float64);
        r.set(cImgType::Float32, scaleRangeFloat64ToFloat32);
        return r;
    }

    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapFloat64(img, channel, range, image);
    }
};

template class cImgTypeT<double, 1, cImgTypeFloat64Traits>;

// The range spans the finite doubles; its width, max - min, overflows to infinity.
cImgTypeFloat64::cImgTypeFloat64()
    : cImgTypeT(Float64, cRange<double>(-1.7976931348623157e308, 1.7976931348623157e308))
{
}

cImgType* cImgTypeFloat64::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat64>(channels);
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
        // A row whose extremes come out as NaN is left out. The flag any makes the first usable
        // row set both bounds, so rows within 5..9 give 5 and not the initial 0.
        if (std::isnan(a) || std::isnan(b))
            continue;
        mn = !any || a < mn ? a : mn;
        mx = !any || b > mx ? b : mx;
        any = true;
    }
    if (!any)
        return;
    takeAutoRange(mn, mx, minHistory, maxHistory);
}
