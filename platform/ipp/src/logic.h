#ifndef IPP_SRC_LOGIC_H
#define IPP_SRC_LOGIC_H

// Bitwise families: and, or, xor of two images or of an image and one
// value per channel, and not. OpenCV's bitwise operations are exact for
// every depth; two-image and not work on the rows as bytes, so any step
// goes. Two images run the AVX-512 rows of pixelrows.h where they run
// (streamed past the cache), else OpenCV, as not does everywhere (a 4K
// frame of bytes stays in the cache, where our row measured no faster).
// With a constant, one channel and four 8-bit channels run the
// AVX-512 rows of pixelrows.h where they run (any step: the rows work on
// bytes; streamed past the cache); else one channel runs plain loops,
// which must vectorise (marked; checked by the ipp_vectorised test), and
// more channels OpenCV, with whole elements per step; rows off the element
// grid (a step or start that is no whole number of elements) go by hand.
#include "image.h"
#include "offgrid.h"
#include "pixelrows.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ippkit {

template <typename T> struct LogicDepth;
template <> struct LogicDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct LogicDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct LogicDepth<Ipp32s> { static constexpr int value = CV_32S; };

// A region as rows of bytes.
template <typename T>
inline cv::Mat byteRows(const T* data, int step, IppiSize roi, int pixelBytes)
{
    return cv::Mat(roi.height, roi.width * pixelBytes, CV_8UC1, const_cast<std::remove_const_t<T>*>(data),
                   static_cast<std::size_t>(step));
}

inline void bitwise(BitOp op, const cv::Mat& a, const cv::InputArray& b, cv::Mat& d)
{
    switch (op) {
    case BitOp::And: cv::bitwise_and(a, b, d); break;
    case BitOp::Or: cv::bitwise_or(a, b, d); break;
    case BitOp::Xor: cv::bitwise_xor(a, b, d); break;
    }
}

template <typename T>
inline T bitValue(BitOp op, T a, T b)
{
    switch (op) {
    case BitOp::And: return T(a & b);
    case BitOp::Or: return T(a | b);
    case BitOp::Xor: break;
    }
    return T(a ^ b);
}

// dst = src1 op src2; dst may be src2 (the in-place forms).
template <typename T, int Channels>
IppStatus bitwiseImages(BitOp op, const T* src1, int src1Step, const T* src2, int src2Step, T* dst, int dstStep,
                        IppiSize roi)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkImage(roi, src1, src2, dst))
        return st;
    if (!stepHolds(src1Step, roi, pixel) || !stepHolds(src2Step, roi, pixel) || !stepHolds(dstStep, roi, pixel))
        return ippStsStepErr;
#ifdef __x86_64__
    if (pixelrows::canRun()) {
        pixelrows::runRowsOfTwo(src1, src1Step, src2, src2Step, dst, dstStep, std::ptrdiff_t(roi.width) * pixel, roi.height,
                                [op](const unsigned char* a, const unsigned char* b, unsigned char* d, std::ptrdiff_t n, bool stream) {
                                    pixelrows::bitsOfTwoRow(op, a, b, d, n, stream);
                                });
        return ippStsNoErr;
    }
#endif
    const cv::Mat a = byteRows(src1, src1Step, roi, pixel);
    const cv::Mat b = byteRows(src2, src2Step, roi, pixel);
    cv::Mat d = byteRows(dst, dstStep, roi, pixel);
    bitwise(op, a, b, d);
    return ippStsNoErr;
}

// dst = ~src; dst may be src.
template <int Channels>
IppStatus notImage(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkPair(src, srcStep, Channels, dst, dstStep, Channels, roi))
        return st;
    const cv::Mat s = byteRows(src, srcStep, roi, Channels);
    cv::Mat d = byteRows(dst, dstStep, roi, Channels);
    cv::bitwise_not(s, d);
    return ippStsNoErr;
}

// n elements d = s op c: the plain rows of one channel.
template <typename T>
void bitsLoop(BitOp op, const T* s, T* d, int n, T c)
{
    switch (op) {
    case BitOp::And:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = T(s[x] & c);
        return;
    case BitOp::Or:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = T(s[x] | c);
        return;
    case BitOp::Xor:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = T(s[x] ^ c);
        return;
    }
}

// dst = src op values[c] in channel c; dst may be src.
template <typename T, int Channels>
IppStatus bitwiseConst(BitOp op, const T* src, int srcStep, const T* values, T* dst, int dstStep, IppiSize roi)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    T v[Channels];
    for (int c = 0; c < Channels; ++c)
        v[c] = values[c];
#ifdef __x86_64__
    if constexpr (pixel == 1 || pixel == 2 || pixel == 4)
        if (pixelrows::canRun()) {
            // The pixel's constant as it lies in memory, repeated through a word.
            unsigned char word[4];
            for (int i = 0; i < 4; i += pixel)
                std::memcpy(word + i, v, pixel);
            std::uint32_t pattern;
            std::memcpy(&pattern, word, sizeof pattern);
            return pixelrows::runRows(src, srcStep, pixel, dst, dstStep, pixel, roi, [&](const T* s, T* d, int n, bool stream) {
                pixelrows::bitsRow<pixel>(op, reinterpret_cast<const unsigned char*>(s), reinterpret_cast<unsigned char*>(d),
                                          std::ptrdiff_t(n) * pixel, stream, pattern);
            });
        }
#endif
    const bool onTheGrid = rowsOnGrid(src, srcStep) && rowsOnGrid(dst, dstStep);
    if constexpr (Channels == 1)
        if (onTheGrid)
            return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi,
                           [op, c = v[0]](const T* s, T* d, int n) { bitsLoop(op, s, d, n, c); });
    if (onTheGrid) {
        cv::Scalar scalar;
        for (int c = 0; c < Channels; ++c)
            scalar[c] = static_cast<double>(v[c]);
        const int type = CV_MAKETYPE(LogicDepth<T>::value, Channels);
        const cv::Mat s(roi.height, roi.width, type, const_cast<T*>(src), static_cast<std::size_t>(srcStep));
        cv::Mat d(roi.height, roi.width, type, dst, static_cast<std::size_t>(dstStep));
        bitwise(op, s, scalar, d);
        return ippStsNoErr;
    }
    for (int y = 0; y < roi.height; ++y) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(rowAt(src, srcStep, y));
        unsigned char* d = reinterpret_cast<unsigned char*>(rowAt(dst, dstStep, y));
        for (int x = 0; x < roi.width * Channels; ++x) {
            T a;
            std::memcpy(&a, s + std::size_t(x) * sizeof(T), sizeof(T));
            const T r = bitValue(op, a, v[x % Channels]);
            std::memcpy(d + std::size_t(x) * sizeof(T), &r, sizeof(T));
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif
