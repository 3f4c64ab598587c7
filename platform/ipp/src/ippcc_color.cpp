// Entry points of the colour conversion family. OpenCV's 8-bit RGB to grey
// is the kit's rule exactly: (9798 R + 19235 G + 3735 B + 16384) >> 15. With
// AVX2 (or AVX-512) the kit's own rows compute it (a
// continuous image as one run); without, OpenCV does.
#include "cpu.h"
#include "grayrows.h"
#include "image.h"

#include <ipp/ippcc.h>

#include <opencv2/imgproc.hpp>

#include <cstddef>

using namespace ippkit;

namespace {

template <int Channels>
IppStatus rgbToGray(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, Channels) || !stepHolds(dstStep, roi, 1))
        return ippStsStepErr;
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512) {
        // Streamed past the cache: the grey frame would leave it before
        // anyone reads it, and a streamed line is not read first.
        const bool stream = streamsPastCache(std::size_t(Channels + 1) * std::size_t(roi.width) * std::size_t(roi.height));
        const IppStatus st = forRuns(src, srcStep, Channels, dst, dstStep, 1, roi, [stream](const Ipp8u* s, Ipp8u* d, int pixels) {
            if (stream)
                grayRowAvx512<Channels, true>(s, d, pixels);
            else
                grayRowAvx512<Channels, false>(s, d, pixels);
        });
        if (stream)
            _mm_sfence();
        return st;
    }
    if (widestIsa() != Isa::Baseline)
        return forRuns(src, srcStep, Channels, dst, dstStep, 1, roi, [](const Ipp8u* s, Ipp8u* d, int pixels) {
            grayRowPlain<Channels>(s, d, grayRowAvx2<Channels>(s, d, pixels), pixels);
        });
#endif
    const cv::Mat s(roi.height, roi.width, CV_8UC(Channels), const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC1, dst, static_cast<std::size_t>(dstStep));
    cv::cvtColor(s, d, Channels == 3 ? cv::COLOR_RGB2GRAY : cv::COLOR_RGBA2GRAY);
    return ippStsNoErr;
}

} // namespace

IppStatus ippiRGBToGray_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return rgbToGray<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiRGBToGray_8u_AC4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return rgbToGray<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
