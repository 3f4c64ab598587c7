// Grey-scale reconstruction: a raster and an anti-raster pass, then a FIFO
// of the pixels that can still raise (dilation) or lower (erosion) a
// neighbour. Each pixel is queued at most once at a time, so the queue
// holds at most one entry per pixel; it lives in the caller's buffer with
// one flag byte per pixel.
#include "image.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <climits>
#include <cstdint>

using namespace ippkit;

namespace {

// Fills or carves a marker image in place until no pixel can move further towards its mask, with
// one template serving both directions and three pixel types. The public functions pick direction
// and type, and the size query must come first because the caller allocates the scratch buffer
// from its answer. Two sweeps in opposite directions carry values across most distances cheaply;
// the second also seeds the queue, which finishes the paths that bend back against both sweeps.
constexpr long long kAlign = 64;

// Four index bytes and one flag byte per pixel, plus room to round the caller's pointer up to 64.
// A 100 x 50 region gives 20000 + 5000 + 64 = 25064 bytes.
long long queueBytes(IppiSize roi)
{
    const long long n = static_cast<long long>(roi.width) * roi.height;
    return n * static_cast<long long>(sizeof(std::int32_t)) + n + kAlign;
}

IppStatus bufferSize(IppiSize roi, IppDataType type, int channels, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if ((type != ipp8u && type != ipp16u && type != ipp32f) || channels != 1)
        return ippStsBadArgErr;
    const long long bytes = queueBytes(roi);
    if (bytes > INT_MAX || static_cast<long long>(roi.width) * roi.height > INT_MAX)
        return ippStsSizeErr;
    *pSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

// Dilation keeps the larger value and never passes the mask; erosion the dual.
template <bool Dilate, typename T>
inline bool better(T a, T b)
{
    // Strict on purpose: an equal neighbour counts as no gain, so flat areas are not queued again
    // and again.
    return Dilate ? a > b : a < b;
}
template <bool Dilate, typename T>
inline T bounded(T v, T mask)
{
    return Dilate ? (v < mask ? v : mask) : (v > mask ? v : mask);
}

struct Offset
{
    int dx, dy;
};
// Causal neighbours of the raster order; the anti-raster ones are their negatives.
const Offset kInf[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
// The table length must match the count chosen in reconstruct: two entries here, four for the
// other norm.
const Offset kL1[] = {{0, -1}, {-1, 0}};

// A mask or marker with rows off the element grid goes through aligned copies.
template <bool Dilate, typename T>
IppStatus reconstruct(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, void* pBuf, IppiNorm norm)
{
    if (!src || !dst || !pBuf)
        return ippStsNullPtrErr;
    // Pixel indices are stored as 32-bit integers, so the pixel count has to fit one.
    if (checkRoi(roi) || static_cast<long long>(roi.width) * roi.height > INT_MAX)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, sizeof(T)) || !stepHolds(dstStep, roi, sizeof(T)))
        return ippStsStepErr;
    if (norm != ippiNormInf && norm != ippiNormL1)
        return ippStsBadArgErr;
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, 1, dst, dstStep, 1, roi, Around{0, 0, 0, 0}, [=](const T* s, int ss, T* d, int ds) {
            return reconstruct<Dilate>(s, ss, d, ds, roi, pBuf, norm);
        });
    const int w = roi.width, h = roi.height;
    const Offset* causal = norm == ippiNormInf ? kInf : kL1;
    const int nCausal = norm == ippiNormInf ? 4 : 2;
    auto I = [&](int x, int y) { return rowAt(src, srcStep, y)[x]; };
    auto J = [&](int x, int y) -> T& { return rowAt(dst, dstStep, y)[x]; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The marker may start beyond the mask, so it is clamped before any comparison.
            T v = bounded<Dilate>(J(x, y), I(x, y));
            for (int k = 0; k < nCausal; ++k) {
                const int qx = x + causal[k].dx, qy = y + causal[k].dy;
                if (inside(qx, qy) && better<Dilate>(J(qx, qy), v))
                    v = J(qx, qy);
            }
            // A neighbour's value may pass this pixel's own mask. Dilating with marker 10, mask 50
            // and left neighbour 80, v becomes 80 and 50 is stored.
            J(x, y) = bounded<Dilate>(v, I(x, y));
        }
    }

    const long long n = static_cast<long long>(w) * h;
    unsigned char* base = static_cast<unsigned char*>(pBuf);
    // The outer remainder leaves an already aligned pointer where it is; an address 10 past a
    // boundary moves on by 54.
    base += (kAlign - reinterpret_cast<std::uintptr_t>(base) % kAlign) % kAlign;
    std::int32_t* queue = reinterpret_cast<std::int32_t*>(base);
    unsigned char* queued = base + n * static_cast<long long>(sizeof(std::int32_t));
    std::fill(queued, queued + n, 0);
    long long head = 0, count = 0;
    auto push = [&](int x, int y) {
        const long long i = static_cast<long long>(y) * w + x;
        // Refusing duplicates keeps count at n or below, so the ring never overwrites an entry
        // still waiting.
        if (queued[i])
            return;
        queued[i] = 1;
        queue[(head + count) % n] = static_cast<std::int32_t>(i);
        ++count;
    };

    // Running backwards means the negated offsets point at pixels this sweep has already settled.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            T v = J(x, y);
            for (int k = 0; k < nCausal; ++k) {
                const int qx = x - causal[k].dx, qy = y - causal[k].dy;
                if (inside(qx, qy) && better<Dilate>(J(qx, qy), v))
                    v = J(qx, qy);
            }
            const T p = bounded<Dilate>(v, I(x, y));
            J(x, y) = p;
            for (int k = 0; k < nCausal; ++k) {
                const int qx = x - causal[k].dx, qy = y - causal[k].dy;
                // A visited neighbour that is still worse than p and not yet at its mask would be
                // missed by the sweep. One push is enough, as the pop looks at all neighbours of
                // the pixel.
                if (inside(qx, qy) && better<Dilate>(p, J(qx, qy)) && J(qx, qy) != I(qx, qy)) {
                    push(x, y);
                    break;
                }
            }
        }
    }

    while (count > 0) {
        const std::int32_t i = queue[head];
        head = (head + 1) % n;
        --count;
        // Cleared before the neighbours are handled, so this pixel can be queued again if one of
        // them improves it later.
        queued[i] = 0;
        // Undoes the row-major index: with w = 10, index 23 is x = 3, y = 2.
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        // The value is read at the pop, not stored at the push, so improvements made while the
        // pixel waited are included.
        const T p = J(x, y);
        for (int k = 0; k < 2 * nCausal; ++k) {
            // The first half of k walks the causal offsets, the second half their negatives,
            // giving 4 or 8 neighbours.
            const Offset o = k < nCausal ? causal[k] : Offset{-causal[k - nCausal].dx, -causal[k - nCausal].dy};
            const int qx = x + o.dx, qy = y + o.dy;
            if (!inside(qx, qy))
                continue;
            const T q = J(qx, qy), m = I(qx, qy);
            // Both tests together ensure that each store strictly improves q without passing m,
            // which is what lets the queue run empty.
            if (better<Dilate>(p, q) && q != m) {
                J(qx, qy) = bounded<Dilate>(p, m);
                push(qx, qy);
            }
        }
    }
    return ippStsNoErr;
}

} // namespace

// One answer serves the three accepted types, because the buffer holds indices and flags but no
// pixel values.
IppStatus ippiMorphReconstructGetBufferSize(IppiSize roiSize, IppDataType dataType, int numChannels, int* pBufSize) { return bufferSize(roiSize, dataType, numChannels, pBufSize); }
IppStatus ippiMorphReconstructDilate_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roi, Ipp8u* pBuf, IppiNorm norm) { return reconstruct<true>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
IppStatus ippiMorphReconstructDilate_16u_C1IR(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roi, Ipp8u* pBuf, IppiNorm norm) { return reconstruct<true>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
// The buffer is typed as floats here, yet its required size is still the byte count from the size
// query.
IppStatus ippiMorphReconstructDilate_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roi, Ipp32f* pBuf, IppiNorm norm) { return reconstruct<true>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
IppStatus ippiMorphReconstructErode_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roi, Ipp8u* pBuf, IppiNorm norm) { return reconstruct<false>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
IppStatus ippiMorphReconstructErode_16u_C1IR(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roi, Ipp8u* pBuf, IppiNorm norm) { return reconstruct<false>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
IppStatus ippiMorphReconstructErode_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roi, Ipp32f* pBuf, IppiNorm norm) { return reconstruct<false>(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm); }
