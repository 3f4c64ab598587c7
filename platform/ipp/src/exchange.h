#ifndef IPP_SRC_EXCHANGE_H
#define IPP_SRC_EXCHANGE_H

// Data-exchange families: masked copies, borders and transposes; where no
// hand-written row (exchangeRows.h) serves, each is a view of the kit's memory handed to the OpenCV call
// that computes the same rule (views of the right size and type are written
// in place, never reallocated).
#include "exchangeRows.h"
#include "image.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace ippkit {

template <typename T, int Channels>
int cvTypeOf()
{
    constexpr int depth = std::is_same<T, Ipp8u>::value    ? CV_8U
                          : std::is_same<T, Ipp16u>::value ? CV_16U
                          : std::is_same<T, Ipp16s>::value ? CV_16S
                          : std::is_same<T, Ipp32s>::value ? CV_32S
                          : std::is_same<T, Ipp64f>::value ? CV_64F
                                                           : CV_32F;
    return CV_MAKETYPE(depth, Channels);
}

// A source as OpenCV takes it. cv::Mat wants whole elements per row step:
// rows at another step are read through a packed copy.
template <typename T, int Channels>
cv::Mat viewOf(const T* data, int step, IppiSize roi)
{
    if (step % int(sizeof(T)) == 0)
        return cv::Mat(roi.height, roi.width, cvTypeOf<T, Channels>(), const_cast<T*>(data), static_cast<std::size_t>(step));
    cv::Mat packed(roi.height, roi.width, cvTypeOf<T, Channels>());
    for (int y = 0; y < roi.height; ++y)
        std::memcpy(packed.ptr(y), rowAt(data, step, y), static_cast<std::size_t>(roi.width) * Channels * sizeof(T));
    return packed;
}

// A destination as OpenCV writes it: the memory itself, or at an odd step
// a packed copy (of the old pixels, for calls that keep some) written back
// row by row by done().
template <typename T, int Channels>
class Target
{
public:
    Target(T* data, int step, IppiSize roi, bool keepOld = false) : m_data(data), m_step(step), m_roi(roi)
    {
        if (step % int(sizeof(T)) == 0)
            mat = cv::Mat(roi.height, roi.width, cvTypeOf<T, Channels>(), data, static_cast<std::size_t>(step));
        else
            mat = keepOld ? viewOf<T, Channels>(data, step, roi) : cv::Mat(roi.height, roi.width, cvTypeOf<T, Channels>());
    }
    void done()
    {
        if (mat.data == reinterpret_cast<uchar*>(m_data))
            return;
        for (int y = 0; y < m_roi.height; ++y)
            std::memcpy(rowAt(m_data, m_step, y), mat.ptr(y), static_cast<std::size_t>(m_roi.width) * Channels * sizeof(T));
    }

    cv::Mat mat;

private:
    T* m_data;
    int m_step;
    IppiSize m_roi;
};

template <typename T, int Channels>
IppStatus copyMasked(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep)
{
    const int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    if (!mask)
        return ippStsNullPtrErr;
    if (!stepHolds(maskStep, roi, 1))
        return ippStsStepErr;
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512) {
        xrows::maskedCopyAvx512<Channels * int(sizeof(T))>(reinterpret_cast<const unsigned char*>(src), srcStep,
                                                           reinterpret_cast<unsigned char*>(dst), dstStep, mask, maskStep, roi.width,
                                                           roi.height);
        return ippStsNoErr;
    }
#endif
    Target<T, Channels> out(dst, dstStep, roi, true);
    viewOf<T, Channels>(src, srcStep, roi).copyTo(out.mat, viewOf<Ipp8u, 1>(mask, maskStep, roi));
    out.done();
    return ippStsNoErr;
}

// borderType cv::BORDER_CONSTANT (with value) or cv::BORDER_REPLICATE.
template <typename T, int Channels>
IppStatus copyBorder(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi, int top, int left,
                     int borderType, const T* value)
{
    const int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkImage(srcRoi, src, dst))
        return st;
    if (checkRoi(dstRoi) || top < 0 || left < 0 || static_cast<long long>(srcRoi.width) + left > dstRoi.width
        || static_cast<long long>(srcRoi.height) + top > dstRoi.height)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, srcRoi, pixel) || !stepHolds(dstStep, dstRoi, pixel))
        return ippStsStepErr;
    // Row by row, as copyMakeBorder's rule: the source moved in, the
    // margins filled beside it, then the rows above and below (copies of
    // the first and last rows when replicating). A source that already
    // lies at (left, top) of the destination stays where it is.
    T fill[Channels] = {};
    if (value)
        for (int c = 0; c < Channels; ++c)
            fill[c] = value[c];
    const bool replicate = borderType == cv::BORDER_REPLICATE;
    const std::size_t bytes = std::size_t(pixel);
    const int right = dstRoi.width - srcRoi.width - left;
    const unsigned char* constant = reinterpret_cast<const unsigned char*>(fill);
    for (int j = 0; j < srcRoi.height; ++j) {
        unsigned char* d = reinterpret_cast<unsigned char*>(rowAt(dst, dstStep, top + j));
        std::memmove(d + left * bytes, rowAt(src, srcStep, j), std::size_t(srcRoi.width) * bytes);
        const unsigned char* first = d + left * bytes;
        const unsigned char* last = first + (std::size_t(srcRoi.width) - 1) * bytes;
        xrows::fillPixels(d, left, replicate ? first : constant, bytes);
        xrows::fillPixels(d + (std::size_t(left) + srcRoi.width) * bytes, right, replicate ? last : constant, bytes);
    }
    const std::size_t row = std::size_t(dstRoi.width) * bytes;
    const auto outside = [&](int y, int from) {
        unsigned char* d = reinterpret_cast<unsigned char*>(rowAt(dst, dstStep, y));
        if (replicate)
            std::memcpy(d, rowAt(dst, dstStep, from), row);
        else
            xrows::fillPixels(d, dstRoi.width, constant, bytes);
    };
    for (int y = 0; y < top; ++y)
        outside(y, top);
    for (int y = top + srcRoi.height; y < dstRoi.height; ++y)
        outside(y, top + srcRoi.height - 1);
    return ippStsNoErr;
}

template <typename T, int Channels>
IppStatus transpose(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    const int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    const IppiSize turned{roi.height, roi.width};
    if (!stepHolds(srcStep, roi, pixel) || !stepHolds(dstStep, turned, pixel))
        return ippStsStepErr;
#ifdef __x86_64__
    if (pixel == 4 && widestIsa() != Isa::Baseline) {
        xrows::transpose4Avx2(reinterpret_cast<const unsigned char*>(src), srcStep, reinterpret_cast<unsigned char*>(dst), dstStep,
                              roi.width, roi.height);
        return ippStsNoErr;
    }
#endif
    Target<T, Channels> out(dst, dstStep, turned);
    cv::transpose(viewOf<T, Channels>(src, srcStep, roi), out.mat);
    out.done();
    return ippStsNoErr;
}

} // namespace ippkit

#endif
