// Fixed low-pass and high-pass filters with border: the mean of 3 x 3 or
// 5 x 5 (exact, ties to even), and the mask of -1 with 8 or 24 at the centre.
#include "neighbourhood.h"

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

// Smooths or sharpens an image with a fixed square mask. Size queries and filters both turn the
// mask code into a side length here, with 0 for a mask that is not supported. The filters then go
// through fixed, which sends float images to the general correlation and integer images to
// integerFixed, where box sums do the work. The caller's buffer must come from the size query for
// the same region, mask, type and channels.
int sideOf(IppiMaskSize mask) { return mask == ippMskSize3x3 ? 3 : mask == ippMskSize5x5 ? 5 : 0; }

// The mask error is returned here only when the pointer and the region are good; otherwise the
// call goes on to paddedSize, so that those errors come before the mask's.
IppStatus fixedSize(IppiSize roi, IppiMaskSize mask, int bytes, int channels, int* pSize)
{
    if (pSize)
        *pSize = 0;
    if (pSize && !checkRoi(roi) && sideOf(mask) == 0)
        return ippStsMaskSizeErr;
    return paddedSize(roi, sideOf(mask), sideOf(mask), bytes, channels, pSize, bytes == 4);
}

// Integer sources: the box sums of the mask (exact, so equal to the
// correlation's), then the mean or n^2 times the centre less the sum.
template <typename Acc, typename T, int Channels>
IppStatus integerFixed(bool lowpass, int n, const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int border,
                       const T* value, Ipp8u* buffer)
{
    const int pixel = static_cast<int>(sizeof(T)) * Channels;
    if (IppStatus st = checkBordered(src, srcStep, pixel, dst, dstStep, pixel, roi, border, buffer))
        return st;
    // Required whatever the border type. The single-channel entry points pass the address of their
    // own argument, so this concerns the callers that pass an array.
    if (!value)
        return ippStsNullPtrErr;
    // A centred mask needs one pixel on each side for 3 x 3 and two for 5 x 5.
    const Margins m = centred(n, n);
    // Such rows are handed to onAlignedRows, which calls this function again with the pointers and
    // steps it supplies. The recursion ends because those must no longer be off the grid.
    if (rowsOffGrid(src, srcStep, dst, dstStep))
        return onAlignedRows(src, srcStep, dst, dstStep, roi, Channels, m, border, [=](const T* s, int ss, T* d, int ds) {
            return integerFixed<Acc, T, Channels>(lowpass, n, s, ss, d, ds, roi, border, value, buffer);
        });
    // The buffer is divided from its aligned start: first the plane for the row sources, then the
    // two scratch areas, numbered 0 and 1, for the sums.
    T* plane = reinterpret_cast<T*>(aligned(buffer));
    const RowSources<T> rows(src, srcStep, roi, Channels, m, border, value, plane);
    // The row length counts elements, not pixels: 10 pixels of 3 channels make 30. Channels do not
    // mix, so one flat loop serves all of them.
    const int count = roi.width * Channels, area = n * n;
    separableRows<Acc>(rows, roi, Channels, {n, n}, nullptr, nullptr, reinterpret_cast<Acc*>(scratchOf(plane, roi, m, Channels, 0)),
                       reinterpret_cast<Acc*>(scratchOf(plane, roi, m, Channels, 1)), [&](int y, const Acc* sums) {
                           // Locals: the closure is in memory, and the byte
                           // stores could change it.
                           const int width = count, cells = area;
                           T* out = rowAt(dst, dstStep, y);
                           if (lowpass) {
                               // A mean of 9 or 25 values is never a tie: it
                               // rounds as (2 sum + count) / (2 count), a
                               // division by a constant.
                               if (cells == 9) {
#pragma omp simd
                                   // A sum of 13 gives 35 / 18 = 1 (mean 1.44) and 14 gives 37 /
                                   // 18 = 2 (mean 1.56). Division truncates, so the formula needs
                                   // sums of zero or more; the integer low-pass entry point takes
                                   // bytes.
                                   for (int k = 0; k < width; ++k)
                                       out[k] = T((2 * int(sums[k]) + 9) / 18);
                               } else {
#pragma omp simd
                                   // The same with 25 cells: a sum of 37 gives 99 / 50 = 1 and 38
                                   // gives 101 / 50 = 2.
                                   for (int k = 0; k < width; ++k)
                                       out[k] = T((2 * int(sums[k]) + 25) / 50);
                               }
                               // Leaves the closure for this row; the remaining rows still follow.
                               return;
                           }
                           // The row sources count from the top margin, so output row y has its
                           // centre at y + m.top.
                           const T* centre = rows.row(y + m.top);
#pragma omp simd
                           // Nine times the centre less the whole sum equals eight times the
                           // centre less its neighbours. A pixel of 110 among 100s gives 990 - 910
                           // = 80; a flat area gives 0. The work is in int, as the result can be
                           // negative or too large for T.
                           for (int k = 0; k < width; ++k)
                               out[k] = saturateSum<T>(cells * int(centre[k]) - int(sums[k]));
                       });
    return ippStsNoErr;
}

template <typename T, int Channels>
IppStatus fixed(bool lowpass, const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border,
                const T* value, Ipp8u* buffer)
{
    const int n = sideOf(mask);
    // Image errors take precedence over the unsupported mask, as in the size query.
    if (n == 0) {
        if (IppStatus st = checkPair(src, srcStep, int(sizeof(T)) * Channels, dst, dstStep, int(sizeof(T)) * Channels, roi))
            return st;
        return ippStsMaskSizeErr;
    }
    if constexpr (std::is_floating_point<T>::value) {
        // Room for the 5 x 5 mask; a 3 x 3 one uses the first nine entries.
        int kernel[25];
        for (int i = 0; i < n * n; ++i)
            kernel[i] = lowpass ? 1 : -1;
        // The middle index is 9 / 2 = 4 or 25 / 2 = 12. With 8 or 24 there the coefficients add up
        // to zero, so flat areas vanish.
        if (!lowpass)
            kernel[n * n / 2] = n * n - 1;
        // The coefficients stay whole and the sum is divided once at the end, in double; the
        // high-pass divides by 1.
        const double count = lowpass ? n * n : 1;
        return filterBordered<double>(src, srcStep, dst, dstStep, roi, Channels, kernel, n, n, border, value, buffer,
                                      [count](double s) { return static_cast<T>(s / count); });
    } else if constexpr (std::is_same<T, Ipp8u>::value) {
        // Sums of at most 25 bytes: exact in 16 bits (twice the lanes of 32).
        return integerFixed<short, T, Channels>(lowpass, n, src, srcStep, dst, dstStep, roi, border, value, buffer);
    } else {
        // Sums of 25 values of 16 bits reach 819200 in magnitude, so they need 32-bit
        // accumulators.
        return integerFixed<int, T, Channels>(lowpass, n, src, srcStep, dst, dstStep, roi, border, value, buffer);
    }
}

} // namespace

IppStatus ippiFilterLowpassGetBufferSize_8u_C1R(IppiSize roi, IppiMaskSize mask, int* pBufferSize) { return fixedSize(roi, mask, 1, 1, pBufferSize); }
IppStatus ippiFilterLowpassGetBufferSize_32f_C1R(IppiSize roi, IppiMaskSize mask, int* pBufferSize) { return fixedSize(roi, mask, 4, 1, pBufferSize); }
// The border value arrives by value, and its address serves as an array of one for the length of
// the call.
IppStatus ippiFilterLowpassBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp8u* pBuffer) { return fixed<Ipp8u, 1>(true, pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, pBuffer); }
IppStatus ippiFilterLowpassBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp32f value, Ipp8u* pBuffer) { return fixed<Ipp32f, 1>(true, pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, pBuffer); }

IppStatus ippiFilterHipassBorderGetBufferSize(IppiSize roi, IppiMaskSize mask, IppDataType srcType, IppDataType dstType, int numChannels, int* pBufferSize)
{
    // Source and destination must have the same type. A null size pointer skips this test and is
    // left to fixedSize.
    if (pBufferSize && srcType != dstType) {
        *pBufferSize = 0;
        return ippStsBadArgErr;
    }
    return fixedSize(roi, mask, bytesOfType(srcType), numChannels, pBufferSize);
}
IppStatus ippiFilterHipassBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp8u* pBuffer) { return fixed<Ipp8u, 1>(false, pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, pBuffer); }
IppStatus ippiFilterHipassBorder_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp16s value, Ipp8u* pBuffer) { return fixed<Ipp16s, 1>(false, pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, pBuffer); }
IppStatus ippiFilterHipassBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp32f value, Ipp8u* pBuffer) { return fixed<Ipp32f, 1>(false, pSrc, srcStep, pDst, dstStep, roi, mask, border, &value, pBuffer); }
IppStatus ippiFilterHipassBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, const Ipp8u value[3], Ipp8u* pBuffer) { return fixed<Ipp8u, 3>(false, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer); }
IppStatus ippiFilterHipassBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, const Ipp8u value[4], Ipp8u* pBuffer) { return fixed<Ipp8u, 4>(false, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer); }
