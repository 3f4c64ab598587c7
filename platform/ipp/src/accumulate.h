#ifndef IPP_SRC_ACCUMULATE_H
#define IPP_SRC_ACCUMULATE_H

// Accumulation into a single-precision image: dst + float(a) * float(b),
// the product rounded, then the sum (the kit's image sources are built
// without contraction, so no fused multiply-add joins the two roundings).
#include "image.h"
#include "offgrid.h"

namespace ippkit {

// The same element by element, for images with rows off the element grid:
// each element's sum is the same as the vector lanes give. Out of line, so
// that the vectorised loop below is compiled as it is alone.
template <typename T>
__attribute__((noinline, cold)) void addProductOffGrid(const T* src1, int s1Step, const T* src2, int s2Step, float* srcDst,
                                                       int dStep, IppiSize roi)
{
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src1, s1Step, y);
        const T* b = rowAt(src2, s2Step, y);
        float* d = rowAt(srcDst, dStep, y);
        for (int x = 0; x < roi.width; ++x)
            storeElement(d + x, loadElement(d + x) + float(loadElement(a + x)) * float(loadElement(b + x)));
    }
}

// dst += a * b over the ROI; the squares pass the one source twice.
template <typename T>
IppStatus addProduct(const T* src1, int s1Step, const T* src2, int s2Step, float* srcDst, int dStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src1, src2, srcDst))
        return st;
    if (!stepHolds(s1Step, roi, int(sizeof(T))) || !stepHolds(s2Step, roi, int(sizeof(T))) || !stepHolds(dStep, roi, 4))
        return ippStsStepErr;
    if (!rowsOnGrid(src1, s1Step) || !rowsOnGrid(src2, s2Step) || !rowsOnGrid(srcDst, dStep)) {
        addProductOffGrid(src1, s1Step, src2, s2Step, srcDst, dStep, roi);
        return ippStsNoErr;
    }
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src1, s1Step, y);
        const T* b = rowAt(src2, s2Step, y);
        float* d = rowAt(srcDst, dStep, y);
        const int width = roi.width;
#pragma omp simd
        for (int x = 0; x < width; ++x) // must vectorise
            d[x] = d[x] + float(a[x]) * float(b[x]);
    }
    return ippStsNoErr;
}

template <typename T>
IppStatus addSquare(const T* src, int sStep, float* srcDst, int dStep, IppiSize roi)
{
    return addProduct<T>(src, sStep, src, sStep, srcDst, dStep, roi);
}

} // namespace ippkit

#endif
