#include "displayPaths.h"

#include <ipp/ippi.h>

namespace pixdisplay {

namespace {

IppiSize roiOf(const cImg& img)
{
    return IppiSize{int(img.getWidth()), int(img.getHeight())};
}

int stepOf(const cImg& img)
{
    return int(img.getYPitch());
}

} // namespace

int quantileIndex(const unsigned int* bins, int count, double threshold)
{
    unsigned long long running = 0;
    for (int k = 0; k < count; ++k) {
        running += bins[k];
        if (static_cast<double>(running) > threshold)
            return k;
    }
    return count - 1;
}

void unsignedMultiplier(double s, unsigned int threshold, unsigned int top, unsigned int& m, int& k)
{
    k = 0;
    if (!(s > 0.0) || !std::isfinite(s) || s >= double(top)) {
        m = top;
        return;
    }
    double c = 1.0;
    if (s < double(threshold)) {
        // s > 0 is at least 255 / 2^64 here, so the loop ends long before
        // k reaches the shifts the kit takes.
        while (c * s < double(threshold) && k < 31) {
            c *= 2.0;
            ++k;
        }
    }
    const double p = std::trunc(c * s);
    m = p >= double(top) ? top : unsigned(p);
}

void mapPerPixel64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    const double mn = range.getMin();
    const double mx = range.getMax();
    const double div = (mx - mn) / 255.0;
    const unsigned int channels = img.getNumChannels();
    const unsigned int width = img.getWidth();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const qlonglong* row = img.getConstLine<qlonglong>(y) + channel;
        uchar* dst = out.scanLine(int(y));
        for (unsigned int x = 0; x < width; ++x) {
            const double v = static_cast<double>(row[static_cast<std::size_t>(x) * channels]);
            if (!(v > mn)) {
                dst[x] = 0;
            } else if (v >= mx) {
                dst[x] = 255;
            } else {
                const double q = (v - mn) / div;
                dst[x] = uchar(q > 0.0 ? (q < 255.0 ? int(q) : 255) : 0);
            }
        }
    }
}

void mapUnsigned8(const cImg& img, unsigned int channel, const cRange<double>& range, cImg& scratch, QImage& out)
{
    unsigned int m = 0;
    int k = 0;
    unsignedMultiplier(255.0 / (range.getMax() - range.getMin()), 128, 255, m, k);
    const Ipp8u lower = truncTo<Ipp8u>(range.getMin());
    const IppiSize roi = roiOf(img);
    Ipp8u* work = scratch.getLine<Ipp8u>(0);
    const int workStep = stepOf(scratch);
    if (img.getNumChannels() == 1) {
        ippiSubC_8u_C1RSfs(img.getConstLine<Ipp8u>(0), stepOf(img), lower, work, workStep, roi, 0);
    } else {
        copyChannel<unsigned char>(img, scratch, channel);
        ippiSubC_8u_C1IRSfs(lower, work, workStep, roi, 0);
    }
    ippiMulC_8u_C1IRSfs(Ipp8u(m), work, workStep, roi, k);
    ippiCopy_8u_C1R(work, workStep, out.bits(), out.bytesPerLine(), roi);
}

void mapUnsigned16(const cImg& img, unsigned int channel, const cRange<double>& range, cImg& scratch, QImage& out)
{
    unsigned int m = 0;
    int k = 0;
    unsignedMultiplier(255.0 / (range.getMax() - range.getMin()), 32768, 65535, m, k);
    const Ipp16u lower = truncTo<Ipp16u>(range.getMin());
    const IppiSize roi = roiOf(img);
    Ipp16u* work = scratch.getLine<Ipp16u>(0);
    const int workStep = stepOf(scratch);
    if (img.getNumChannels() == 1) {
        ippiSubC_16u_C1RSfs(img.getConstLine<Ipp16u>(0), stepOf(img), lower, work, workStep, roi, 0);
    } else {
        copyChannel<unsigned short>(img, scratch, channel);
        ippiSubC_16u_C1IRSfs(lower, work, workStep, roi, 0);
    }
    ippiMulC_16u_C1IRSfs(Ipp16u(m), work, workStep, roi, k);
    ippiConvert_16u8u_C1R(work, workStep, out.bits(), out.bytesPerLine(), roi);
}

void mapFloat32(const cImg& img, unsigned int channel, const cRange<double>& range, cImg& scratch, QImage& out)
{
    const float lower = static_cast<float>(range.getMin());
    // In double, applied in single: a zero span gives an infinite factor,
    // so values above the bound saturate to 255 and the bound itself (0
    // times infinity, NaN) converts to 0.
    const float factor = static_cast<float>(255.0 / (range.getMax() - range.getMin()));
    const IppiSize roi = roiOf(img);
    Ipp32f* work = scratch.getLine<Ipp32f>(0);
    const int workStep = stepOf(scratch);
    if (img.getNumChannels() == 1) {
        ippiSubC_32f_C1R(img.getConstLine<Ipp32f>(0), stepOf(img), lower, work, workStep, roi);
    } else {
        copyChannel<float>(img, scratch, channel);
        ippiSubC_32f_C1IR(lower, work, workStep, roi);
    }
    ippiMulC_32f_C1IR(factor, work, workStep, roi);
    ippiConvert_32f8u_C1R(work, workStep, out.bits(), out.bytesPerLine(), roi, ippRndNear);
}

void mapFloat64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    const double mn = range.getMin();
    const double mx = range.getMax();
    const double s = 255.0 / (mx - mn);
    // A zero span (or a bound a file made NaN) has no finite scale: the
    // bound and below show 0, above it 255, without qRound(NaN).
    const bool finite = std::isfinite(s);
    const unsigned int channels = img.getNumChannels();
    const unsigned int width = img.getWidth();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const double* row = img.getConstLine<double>(y) + channel;
        uchar* dst = out.scanLine(int(y));
        for (unsigned int x = 0; x < width; ++x) {
            const double v = row[static_cast<std::size_t>(x) * channels];
            if (!finite) {
                dst[x] = v > mn ? 255 : 0;
                continue;
            }
            double c = v <= mx ? v : mx;
            c = c <= mn ? mn : c;
            const double q = (c - mn) * s;
            dst[x] = uchar(q > 0.0 ? (q < 255.0 ? qRound(q) : 255) : 0);
        }
    }
}

void fillUInt8(cImg& img, unsigned char v)
{
    if (img.getNumChannels() != 1) {
        fillImage<unsigned char>(img, v);
        return;
    }
    img.detach();
    ippiSet_8u_C1R(v, img.getLine<Ipp8u>(0), stepOf(img), roiOf(img));
}

void fillUInt16(cImg& img, unsigned short v)
{
    if (img.getNumChannels() != 1) {
        fillImage<unsigned short>(img, v);
        return;
    }
    img.detach();
    ippiSet_16u_C1R(v, img.getLine<Ipp16u>(0), stepOf(img), roiOf(img));
}

void fillSInt16(cImg& img, short v)
{
    if (img.getNumChannels() != 1) {
        fillImage<short>(img, v);
        return;
    }
    img.detach();
    ippiSet_16s_C1R(v, img.getLine<Ipp16s>(0), stepOf(img), roiOf(img));
}

void fillFloat32(cImg& img, float v)
{
    if (img.getNumChannels() != 1) {
        fillImage<float>(img, v);
        return;
    }
    img.detach();
    ippiSet_32f_C1R(v, img.getLine<Ipp32f>(0), stepOf(img), roiOf(img));
}

} // namespace pixdisplay
