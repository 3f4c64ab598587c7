#ifndef IPP_SRC_PEAKS_H
#define IPP_SRC_PEAKS_H

// Local maxima of 3 x 3 neighbourhoods, found row by row, left to right,
// until the list is full. A peak lies above the threshold and is not
// smaller than any of its 8 (ippiNormInf) or 4 (ippiNormL1) neighbours;
// pixels closer than the border to an edge are never peaks, and the border
// is at least 1, so every neighbour lies inside the image. No work buffer
// is needed.
#include "image.h"

namespace ippkit {

inline IppStatus peaksBufferSize(int roiWidth, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roiWidth <= 0)
        return ippStsSizeErr;
    *size = 0;
    return ippStsNoErr;
}

template <typename T>
IppStatus findPeaks3x3(const T* src, int srcStep, IppiSize roi, T threshold, IppiPoint* peaks, int maxPeaks, int* count,
                       IppiNorm norm, int border)
{
    if (IppStatus st = checkImage(roi, src, peaks, count))
        return st;
    if (!stepHolds(srcStep, roi, int(sizeof(T))))
        return ippStsStepErr;
    if (maxPeaks <= 0 || border < 0)
        return ippStsBadArgErr;
    if (norm != ippiNormInf && norm != ippiNormL1)
        return ippStsNotSupportedModeErr;
    const int edge = border < 1 ? 1 : border;
    const bool eight = norm == ippiNormInf;
    int n = 0;
    for (int y = edge; y < roi.height - edge && n < maxPeaks; ++y) {
        const T* up = rowAt(src, srcStep, y - 1);
        const T* row = rowAt(src, srcStep, y);
        const T* down = rowAt(src, srcStep, y + 1);
        for (int x = edge; x < roi.width - edge; ++x) {
            const T v = row[x];
            if (!(v > threshold) || v < row[x - 1] || v < row[x + 1] || v < up[x] || v < down[x])
                continue;
            if (eight && (v < up[x - 1] || v < up[x + 1] || v < down[x - 1] || v < down[x + 1]))
                continue;
            peaks[n].x = x;
            peaks[n].y = y;
            if (++n == maxPeaks)
                break;
        }
    }
    *count = n;
    return ippStsNoErr;
}

} // namespace ippkit

#endif
