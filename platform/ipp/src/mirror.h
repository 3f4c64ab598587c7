#ifndef IPP_SRC_MIRROR_H
#define IPP_SRC_MIRROR_H

// Mirror family. Top and bottom exchange whole rows; left and right
// reverse each row's pixels (mirrorRows.h). The axis codes follow
// cv::flip's: 0 for top and bottom, 1 for left and right and -1 for both.
// A pixel goes as its bytes, so any row step in bytes is taken. The source
// may be the destination: in place, rows and pixels are exchanged in pairs.
#include "image.h"
#include "mirrorRows.h"

#include <cstdint>
#include <cstring>

namespace ippkit {

inline bool flipCode(IppiAxis axis, int& code)
{
    switch (axis) {
    case ippAxsHorizontal:
        code = 0;
        return true;
    case ippAxsVertical:
        code = 1;
        return true;
    case ippAxsBoth:
        code = -1;
        return true;
    }
    return false;
}

// The mirror of pixels of `Pixel` bytes; `code` as cv::flip's.
template <int Pixel>
void mirrorBytes(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, IppiSize roi, int code, bool wide)
{
    using namespace mirrorRows;
    const int w = roi.width, h = roi.height;
    const std::size_t rowBytes = std::size_t(w) * Pixel;
    if (src != dst && code == 0) {
        // Rows in pairs from both ends: the reads and writes walk forward
        // and backward together.
        for (int y = 0; y < (h + 1) / 2; ++y) {
            std::memcpy(rowAt(dst, dstStep, y), rowAt(src, srcStep, h - 1 - y), rowBytes);
            std::memcpy(rowAt(dst, dstStep, h - 1 - y), rowAt(src, srcStep, y), rowBytes);
        }
        return;
    }
    if (src != dst) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* to = rowAt(dst, dstStep, y);
            const std::uint8_t* from = rowAt(src, srcStep, code == 1 ? y : h - 1 - y);
            reverseRow<Pixel>(from, to, w, wide);
        }
        return;
    }
    if (code == 1) {
        for (int y = 0; y < h; ++y)
            exchangeReversed<Pixel>(rowAt(dst, dstStep, y), rowAt(dst, dstStep, y), w, wide);
        return;
    }
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = rowAt(dst, dstStep, y);
        std::uint8_t* b = rowAt(dst, dstStep, h - 1 - y);
        if (code == 0)
            exchangeRows(a, b, rowBytes);
        else
            exchangeReversed<Pixel>(a, b, w, wide);
    }
    if (code == -1 && h % 2)
        exchangeReversed<Pixel>(rowAt(dst, dstStep, h / 2), rowAt(dst, dstStep, h / 2), w, wide);
}

template <typename T, int Channels>
IppStatus mirror(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiAxis axis)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    int code = 0;
    if (!flipCode(axis, code))
        return ippStsMirrorFlipErr;
    // In place with two steps the rows of the two views differ: not a mirror's input.
    if (src == dst && srcStep != dstStep)
        return ippStsStepErr;
    mirrorBytes<pixel>(reinterpret_cast<const std::uint8_t*>(src), srcStep, reinterpret_cast<std::uint8_t*>(dst), dstStep, roi,
                       code, widestIsa() != Isa::Baseline);
    return ippStsNoErr;
}

} // namespace ippkit

#endif
