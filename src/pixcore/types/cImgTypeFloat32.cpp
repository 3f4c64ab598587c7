/*
 * Plugs float pixels into the shared cImgTypeT template and gives them their own automatic range.
 * The traits struct supplies the conversion steps, the display mapping and the fill, which the
 * template picks up at compile time. The range is measured with IPP, narrowed by a histogram when
 * a quantile is set, and handed to takeAutoRange together with the two history lists.
 */
#include "pixcore/cImgTypeFloat32.h"

#include "cImgTypeT_impl.h"
#include "../functors/checkIPPStatus.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

#include <cmath>
#include <vector>

using namespace pixsteps;

struct PIXCORE_EXPORT cImgTypeFloat32Traits : pixtypes::ScalarTraits<float, cImgType::Float32>
{
    // Starts from the standard routes and then sets dedicated steps for six targets; the other
    // targets keep what standardRoutes gave them.
    static ScalarRoutes makeRoutes()
    {
        ScalarRoutes r = standardRoutes<float>(cImgType::Float32);
        r.set(cImgType::UInt8, scaleRangeFloat32ToUInt8);
        r.set(cImgType::UInt16, scaleRangeFloat32ToUInt16);
        r.set(cImgType::SInt8, scaleRangeFloat32ToSInt8);
        r.set(cImgType::SInt16, scaleRangeFloat32ToSInt16);
        r.set(cImgType::Float32, scaleRange32f);
        r.set(cImgType::Float64, scaleRangeFloat32ToFloat64);
        return r;
    }

    // The unnamed image parameter belongs to the common signature; the float mapping does without
    // it.
    static void map(const cImg& img, unsigned int channel, const cRange<double>& range, cImg*, QImage& image)
    {
        pixdisplay::mapFloat32(img, channel, range, image);
    }

    static void fill(cImg& img, float v) { pixdisplay::fillFloat32(img, v); }
};

template class cImgTypeT<float, 1, cImgTypeFloat32Traits>;

// The starting range spans the finite float values, from -FLT_MAX to FLT_MAX.
cImgTypeFloat32::cImgTypeFloat32()
    : cImgTypeT(Float32, cRange<double>(-3.4028234663852886e38, 3.4028234663852886e38))
{
}

cImgType* cImgTypeFloat32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeFloat32>(channels);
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
    // Equal extremes leave no interval to divide into bins, so a flat image goes straight to
    // takeAutoRange.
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
            // About 256 KB of counters, hence on the heap rather than in a stack array.
            std::vector<Ipp32u> bins(65535);
            if (ippiHistogram_32f_C1R(pixels, step, roi, bins.data(), histSpec, buffer.data()) == ippStsNoErr) {
                unsigned long long total = 0;
                for (Ipp32u b : bins)
                    total += b;
                // The cuts are pixel counts: 800 counted pixels and q 0.25 give 200 and 600, and
                // quantileIndex turns them into bin indices.
                const int kLo = pixdisplay::quantileIndex(bins.data(), 65535, std::trunc(double(total) * q));
                const int kHi = pixdisplay::quantileIndex(bins.data(), 65535, std::trunc(double(total) * (1.0 - q)));
                const double w = (double(mx) - double(mn)) / 65536.0;
                // The index becomes an offset from the minimum: with mn 0, mx 1 and kLo 16384, lo
                // is 16384 / 65536 = 0.25.
                lo = mn + kLo * w;
                hi = mn + kHi * w;
            }
        }
    }
    takeAutoRange(lo, hi, minHistory, maxHistory);
}
