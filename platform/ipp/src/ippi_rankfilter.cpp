// Rank and box filters with border: the maximum, minimum or mean of the
// mask around each pixel, over the padded plane. Means of integers are the
// exact sum divided with ties to even; floats sum in double.
#include "neighbourhood.h"

#include <algorithm>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

// Plane of the data type plus one line of eight-byte column values.
IppStatus rankBufferSize(IppiSize roi, IppiSize mask, IppDataType type, int channels, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    const int bytes = bytesOfType(type);
    if (bytes == 0 || (channels != 1 && channels != 3 && channels != 4))
        return ippStsBadArgErr;
    const Margins m = centred(mask.width, mask.height);
    const long long pw = static_cast<long long>(roi.width) + m.left + m.right;
    const long long plane = alignUp(pw * (static_cast<long long>(roi.height) + m.top + m.bottom) * channels * bytes);
    return answerSize(plane + alignUp(pw * channels * 8), pSize);
}

template <typename T>
struct Plane
{
    T* data;
    unsigned char* line; // after the plane
};

template <typename T>
IppStatus prepare(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border,
                  const T* value, int channels, Ipp8u* buffer, Plane<T>& out)
{
    const int pixel = static_cast<int>(sizeof(T)) * channels;
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    if (IppStatus st = checkBordered(src, srcStep, pixel, dst, dstStep, pixel, roi, border, buffer))
        return st;
    if (!value)
        return ippStsNullPtrErr;
    const Margins m = centred(mask.width, mask.height);
    out.data = reinterpret_cast<T*>(aligned(buffer));
    out.line = reinterpret_cast<unsigned char*>(out.data) + planeBytes<T>(roi, m, channels);
    pad(src, srcStep, roi, channels, m, border, value, out.data);
    return ippStsNoErr;
}

template <typename T, bool IsMax>
IppStatus rank(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border, const T* value,
               int channels, Ipp8u* buffer)
{
    Plane<T> plane;
    if (IppStatus st = prepare(src, srcStep, dst, dstStep, roi, mask, border, value, channels, buffer, plane))
        return st;
    const Margins m = centred(mask.width, mask.height);
    const int pw = roi.width + m.left + m.right;
    const std::size_t rowLen = static_cast<std::size_t>(pw) * channels;
    T* column = reinterpret_cast<T*>(plane.line);
    const auto pick = [](T a, T b) { return IsMax ? (b > a ? b : a) : (b < a ? b : a); };
    for (int y = 0; y < roi.height; ++y) {
        const T* first = plane.data + rowLen * y;
        std::copy(first, first + rowLen, column);
        for (int j = 1; j < mask.height; ++j) {
            const T* in = plane.data + rowLen * (y + j);
            for (std::size_t k = 0; k < rowLen; ++k)
                column[k] = pick(column[k], in[k]);
        }
        T* out = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const T* in = column + static_cast<std::size_t>(x) * channels + c;
                T v = in[0];
                for (int i = 1; i < mask.width; ++i)
                    v = pick(v, in[static_cast<std::size_t>(i) * channels]);
                out[static_cast<std::size_t>(x) * channels + c] = v;
            }
    }
    return ippStsNoErr;
}

template <typename T>
IppStatus box(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border, const T* value,
              int channels, Ipp8u* buffer)
{
    using Acc = std::conditional_t<std::is_floating_point<T>::value, double, long long>;
    Plane<T> plane;
    if (IppStatus st = prepare(src, srcStep, dst, dstStep, roi, mask, border, value, channels, buffer, plane))
        return st;
    const Margins m = centred(mask.width, mask.height);
    const int pw = roi.width + m.left + m.right;
    const std::size_t rowLen = static_cast<std::size_t>(pw) * channels;
    const long long count = static_cast<long long>(mask.width) * mask.height;
    Acc* column = reinterpret_cast<Acc*>(plane.line);
    for (int y = 0; y < roi.height; ++y) {
        std::fill(column, column + rowLen, Acc(0));
        for (int j = 0; j < mask.height; ++j) {
            const T* in = plane.data + rowLen * (y + j);
            for (std::size_t k = 0; k < rowLen; ++k)
                column[k] += static_cast<Acc>(in[k]);
        }
        T* out = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const Acc* in = column + static_cast<std::size_t>(x) * channels + c;
                Acc sum = 0;
                for (int i = 0; i < mask.width; ++i)
                    sum += in[static_cast<std::size_t>(i) * channels];
                if constexpr (std::is_floating_point<T>::value)
                    out[static_cast<std::size_t>(x) * channels + c] = static_cast<T>(sum / static_cast<double>(count));
                else
                    out[static_cast<std::size_t>(x) * channels + c] = saturate<T>(divRoundHalfEven(sum, count));
            }
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFilterMaxBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize) { return rankBufferSize(roiSize, maskSize, dataType, numChannels, pBufferSize); }
IppStatus ippiFilterMinBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize) { return rankBufferSize(roiSize, maskSize, dataType, numChannels, pBufferSize); }
IppStatus ippiFilterBoxBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize) { return rankBufferSize(roiSize, maskSize, dataType, numChannels, pBufferSize); }

#define RANK_ENTRIES(name, isMax)                                                                                                                              \
    IppStatus ippiFilter##name##Border_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border,   \
                                              Ipp8u value, Ipp8u* pBuffer) { return rank<Ipp8u, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, 1, pBuffer); } \
    IppStatus ippiFilter##name##Border_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, \
                                               Ipp16u value, Ipp8u* pBuffer) { return rank<Ipp16u, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, 1, pBuffer); } \
    IppStatus ippiFilter##name##Border_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, \
                                               Ipp16s value, Ipp8u* pBuffer) { return rank<Ipp16s, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, 1, pBuffer); } \
    IppStatus ippiFilter##name##Border_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, \
                                               Ipp32f value, Ipp8u* pBuffer) { return rank<Ipp32f, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, 1, pBuffer); } \
    IppStatus ippiFilter##name##Border_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border,   \
                                              const Ipp8u value[3], Ipp8u* pBuffer) { return rank<Ipp8u, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 3, pBuffer); } \
    IppStatus ippiFilter##name##Border_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border,   \
                                              const Ipp8u value[4], Ipp8u* pBuffer) { return rank<Ipp8u, isMax>(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 4, pBuffer); }
RANK_ENTRIES(Max, true)
RANK_ENTRIES(Min, false)
#undef RANK_ENTRIES

IppStatus ippiFilterBoxBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp8u* value, Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 1, pBuffer); }
IppStatus ippiFilterBoxBorder_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp16u* value, Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 1, pBuffer); }
IppStatus ippiFilterBoxBorder_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp16s* value, Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 1, pBuffer); }
IppStatus ippiFilterBoxBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp32f* value, Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 1, pBuffer); }
IppStatus ippiFilterBoxBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp8u value[3], Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 3, pBuffer); }
IppStatus ippiFilterBoxBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiBorderType border, const Ipp8u value[4], Ipp8u* pBuffer) { return box(pSrc, srcStep, pDst, dstStep, roi, mask, border, value, 4, pBuffer); }
