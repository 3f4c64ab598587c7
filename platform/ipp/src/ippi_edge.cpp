// First-derivative edge filters with border: fixed integer kernels over
// the padded plane; integer sources sum exactly and saturate to 16s, floats
// sum in double.
#include "derivative.h"
#include "neighbourhood.h"

#include <algorithm>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

// Computes edge filters by turning an Edge value and a mask size into small integer coefficients,
// then running them over the image by the cheapest route that fits. The public functions at the
// end pass their Edge value to bufferSize or edge, and both consult kernelOf, so they accept the
// same masks. In edge, floats take the full kernel in double, byte derivatives mostly a single
// pass over the rows around each pixel, and the rest two separable passes or the full kernel. The
// caller sizes the work buffer with the matching query before filtering.
enum Edge { PrewittHoriz, PrewittVert, RobertsDown, RobertsUp, ScharrHoriz, ScharrVert, SobelHoriz, SobelVert, SobelCross };

// The coefficients of one filter, centred on the pixel. A default-constructed Kernel means that
// the mask was refused, so callers test size before using anything else.
struct Kernel
{
    int size = 0; // 3 or 5, 0 for a mask the filter does not take
    // Stored row by row with a stride of size, not of 5: a 3 x 3 kernel fills k[0] to k[8], and
    // its centre is k[4].
    int k[25] = {};
    // When this is false, across and down stay all zero, so such a kernel has to be applied
    // through k.
    bool separable = false; // k(i, j) = across[i] * down[j]
    int across[5] = {}, down[5] = {};
};

// k(i, j) = a[i] * b[j] over a side of n.
Kernel outer(int n, const int* a, const int* b)
{
    Kernel kernel;
    kernel.size = n;
    kernel.separable = true;
    // For SobelHoriz at 3 x 3, a = {1, 2, 1} and b = {-1, 0, 1} give the rows -1 -2 -1, 0 0 0 and
    // 1 2 1.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            kernel.k[j * n + i] = a[i] * b[j];
    std::copy(a, a + n, kernel.across);
    std::copy(b, b + n, kernel.down);
    return kernel;
}

// Picks the two factors by direction. The horizontal masks smooth along the row and difference
// downwards, with the positive row at the bottom; the vertical ones difference along the row, with
// the positive column on the left. The result applies as a correlation, without mirroring.
Kernel kernelOf(Edge edge, int mask)
{
    // The back tables are the diff tables negated, which is what puts the positive column of the
    // vertical masks on the left. Swapping one for the other flips the sign of the output.
    static const int diff3[3] = {-1, 0, 1}, back3[3] = {1, 0, -1};
    static const int prewitt[3] = {1, 1, 1}, sobel3[3] = {1, 2, 1}, scharr[3] = {3, 10, 3};
    static const int diff5[5] = {-1, -2, 0, 2, 1}, back5[5] = {1, 2, 0, -2, -1}, sobel5[5] = {1, 4, 6, 4, 1};
    static const int prewitt5[5] = {1, 1, 1, 1, 1};
    // Scharr exists at 3 x 3 only, so ScharrHoriz with a 5 x 5 mask yields size 0, as does any
    // mask other than these two.
    if (mask != ippMskSize3x3 && (mask != ippMskSize5x5 || edge == ScharrHoriz || edge == ScharrVert))
        return Kernel();
    const bool five = mask == ippMskSize5x5;
    switch (edge) {
    case PrewittHoriz: return five ? outer(5, prewitt5, diff5) : outer(3, prewitt, diff3);
    case PrewittVert: return five ? outer(5, back5, prewitt5) : outer(3, back3, prewitt);
    case SobelHoriz: return five ? outer(5, sobel5, diff5) : outer(3, sobel3, diff3);
    case SobelVert: return five ? outer(5, back5, sobel5) : outer(3, back3, sobel3);
    // Differences along both axes: at 3 x 3 the rows are 1 0 -1, 0 0 0 and -1 0 1.
    case SobelCross: return five ? outer(5, diff5, diff5) : outer(3, diff3, diff3);
    case ScharrHoriz: return outer(3, scharr, diff3);
    case ScharrVert: return outer(3, back3, scharr);
    case RobertsDown:
    case RobertsUp: {
        Kernel kernel;
        kernel.size = five ? 5 : 3;
        // Roberts has just two taps at either size: the pixel itself minus its diagonal neighbour
        // in the row above, on the left for RobertsDown and on the right for RobertsUp. At 5 x 5,
        // c is 2, so k[12] is 1 and k[6] or k[8] is -1; the larger mask only adds zeros. This is
        // not a product of two factors, so separable stays false.
        const int c = kernel.size / 2;
        kernel.k[c * kernel.size + c] = 1;
        kernel.k[(c - 1) * kernel.size + (edge == RobertsDown ? c - 1 : c + 1)] = -1;
        return kernel;
    }
    }
    return Kernel();
}

// Pointer, region, mask and types are tested in that order, and the first failure decides the
// status. Once the pointer has passed, a refused region, mask or type leaves the size at 0.
IppStatus bufferSize(Edge edge, IppiSize roi, IppiMaskSize mask, IppDataType srcType, IppDataType dstType, int channels, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const Kernel kernel = kernelOf(edge, mask);
    if (kernel.size == 0)
        return ippStsMaskSizeErr;
    const bool pairKnown = (srcType == ipp8u && dstType == ipp16s) || (srcType == ipp16s && dstType == ipp16s)
                           || (srcType == ipp32f && dstType == ipp32f);
    if (!pairKnown || channels != 1)
        return ippStsBadArgErr;
    // The size follows from the region, the kernel's side and the source type; the kind of edge
    // matters only through the side, so Sobel and Prewitt need the same for equal masks.
    return paddedSize(roi, kernel.size, kernel.size, bytesOfType(srcType), 1, pSize, srcType == ipp32f);
}

// An integer source through the kernel's two factors: the sums are exact,
// so they equal the correlation's.
template <typename Acc, typename T, typename D>
IppStatus separableEdge(const Kernel& kernel, const T* src, int srcStep, D* dst, int dstStep, IppiSize roi, int border, T value,
                        Ipp8u* buffer)
{
    // Must come first: the steps below form pointers into the buffer and read the source on the
    // strength of these checks.
    if (IppStatus st = checkBordered(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(D)), roi, border, buffer))
        return st;
    const int n = kernel.size;
    const Margins m = centred(n, n);
    T* plane = reinterpret_cast<T*>(aligned(buffer));
    const RowSources<T> rows(src, srcStep, roi, 1, m, border, &value, plane);
    // The factors are converted to the accumulator's type so that the passes work in it
    // throughout. No tap exceeds 10 in magnitude, so short holds them all.
    Acc across[5], down[5];
    std::copy(kernel.across, kernel.across + n, across);
    std::copy(kernel.down, kernel.down + n, down);
    separableRows<Acc>(rows, roi, 1, {n, n}, across, down, reinterpret_cast<Acc*>(scratchOf(plane, roi, m, 1, 0)),
                       reinterpret_cast<Acc*>(scratchOf(plane, roi, m, 1, 1)), [&](int y, const Acc* sums) {
                           // A local width: the closure is in memory.
                           const int width = roi.width;
                           // Clamping matters for 16s sources: a 3 x 3 SobelVert on a step from
                           // 32767 to -32768 sums to 4 x 32767 + 4 x 32768 = 262140 and is stored
                           // as 32767.
                           D* out = rowAt(dst, dstStep, y);
#pragma omp simd
                           for (int x = 0; x < width; ++x)
                               out[x] = saturateSum<D>(sums[x]);
                       });
    return ippStsNoErr;
}

// One derivative of a kernel's factor tables: along the row (the vertical
// masks, whose left column is the positive one) or down the column.
template <typename K, bool AlongRow>
struct OneWay
{
    // The reach is the number of pixels on either side of the centre: 1 gives n = 3 and 2 gives n
    // = 5.
    static constexpr int reach = K::reach, n = 2 * K::reach + 1;
    // The minus matches the back tables of kernelOf. Both must keep the same sign, because the
    // mask size and type decide which route a filter takes.
    static constexpr int across(int i) { return AlongRow ? -K::diff[i] : K::smooth[i]; }
    static constexpr int down(int j) { return AlongRow ? K::smooth[j] : K::diff[j]; }
};

// One row of bytes to words from the n rows around it in a single pass:
// every tap a constant, so the zero ones vanish and the inner pixels run
// in 16-bit lanes (exact: no partial sum of these kernels passes 96 x 255).
// Beyond the row's ends a pixel is the one the rule maps it to, or value.
template <typename W>
inline void oneWayRow(const Ipp8u* const* rows, int w, int rule, Ipp8u value, Ipp16s* out)
{
    constexpr int r = W::reach, n = W::n;
    // The slow path for pixels whose window crosses an end of the row. Only columns are mapped
    // here; the rows above and below the image are already settled in the pointers passed in.
    const auto bordered = [&](int x) {
        int sum = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // A negative index means that the rule names no source pixel, and the constant
                // value is used instead.
                const int at = sourceIndex(x + i - r, w, rule);
                sum += W::down(j) * W::across(i) * (at < 0 ? value : rows[j][at]);
            }
        out[x] = static_cast<Ipp16s>(sum);
    };
    // Both bounds are clamped so that narrow rows work. With r = 2 and w = 3, first and last are
    // both 2: the inner loop is empty and bordered does pixels 0, 1 and 2 once each. With w = 1
    // and r = 2, an unclamped last would be -1 and the final loop would write before the row.
    const int first = std::min(r, w), last = std::max(first, w - r);
    for (int x = 0; x < first; ++x)
        bordered(x);
    const Ipp8u* in[n];
    // Shifted left by the reach so that tap i of pixel x is simply in[j][x + i]: with r = 1, pixel
    // 5 reads columns 4, 5 and 6.
    for (int j = 0; j < n; ++j)
        in[j] = rows[j] - r;
#pragma omp simd
    for (int x = first; x < last; ++x) {
        // The casts back to short undo C++'s promotion to int at each step, which keeps the
        // arithmetic in 16-bit lanes. A kernel with larger coefficients would need a wider sum.
        short sum = 0;
#pragma GCC unroll 5
        for (int j = 0; j < n; ++j)
#pragma GCC unroll 5
            for (int i = 0; i < n; ++i)
                sum = static_cast<short>(sum + static_cast<short>(W::down(j) * W::across(i)) * static_cast<short>(in[j][x + i]));
        out[x] = sum;
    }
    for (int x = last; x < w; ++x)
        bordered(x);
}

// Takes the same buffer as the other routes but calculates straight from n row pointers, with no
// intermediate sums stored between rows.
template <typename W>
IppStatus oneWayEdge(const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi, int border, Ipp8u value, Ipp8u* buffer)
{
    if (IppStatus st = checkBordered(src, srcStep, 1, dst, dstStep, int(sizeof(Ipp16s)), roi, border, buffer))
        return st;
    const Margins m = centred(W::n, W::n);
    const RowSources<Ipp8u> rows(src, srcStep, roi, 1, m, border, &value, aligned(buffer));
    const int rule = ruleOf(border);
    onWidestIsa([&](auto) {
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* window[W::n];
            // Row numbers here start at the top margin, so window[j] is the source row y + j -
            // reach and the middle entry is the row of the output pixel.
            for (int j = 0; j < W::n; ++j)
                window[j] = rows.row(y + j);
            oneWayRow<W>(window, roi.width, rule, value, rowAt(dst, dstStep, y));
        }
    });
    return ippStsNoErr;
}

// The derivative masks of bytes to words in one pass; false for the others.
inline bool oneWayOf(Edge which, int mask, const Ipp8u* src, int srcStep, Ipp16s* dst, int dstStep, IppiSize roi, int border,
                     Ipp8u value, Ipp8u* buffer, IppStatus& status)
{
    using namespace deriv;
    // Anything but 3 x 3 is taken to be 5 x 5, which holds because edge has already had the mask
    // accepted by kernelOf.
    const bool three = mask == ippMskSize3x3;
    // Returning true means that the case was handled, not that it succeeded: an argument error
    // travels in status and must not lead to a second attempt by another route.
    const auto run = [&](auto way) {
        status = oneWayEdge<decltype(way)>(src, srcStep, dst, dstStep, roi, border, value, buffer);
        return true;
    };
    switch (which) {
    case SobelHoriz: return three ? run(OneWay<Sobel3, false>()) : run(OneWay<Sobel5, false>());
    case SobelVert: return three ? run(OneWay<Sobel3, true>()) : run(OneWay<Sobel5, true>());
    // The mask is not consulted because kernelOf lets Scharr through at 3 x 3 only.
    case ScharrHoriz: return run(OneWay<Scharr3, false>());
    case ScharrVert: return run(OneWay<Scharr3, true>());
    // At 5 x 5 the && stops before run, so nothing is written and the caller goes on to the
    // separable route.
    case PrewittHoriz: return three && run(OneWay<Prewitt3, false>());
    case PrewittVert: return three && run(OneWay<Prewitt3, true>());
    default: return false;
    }
}

// Chooses the route. For rows off the element grid it calls itself once more on aligned copies,
// but only if the arguments pass the check; otherwise it carries on, and the chosen route reports
// the error itself.
template <typename T, typename D>
IppStatus edge(Edge which, const T* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border,
               T value, Ipp8u* buffer)
{
    const Kernel kernel = kernelOf(which, mask);
    if (kernel.size == 0) {
        // Bad pointers, steps or regions take precedence over the refused mask in the status
        // returned.
        if (IppStatus st = checkPair(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(D)), roi))
            return st;
        return ippStsMaskSizeErr;
    }
    // A region with rows off the element grid whose arguments hold runs on
    // aligned copies. Here, not in the rows' functions: there a second call
    // kept them from being inlined, and the byte rows lost a little.
    if (rowsOffGrid(src, srcStep, dst, dstStep)
        && checkBordered(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(D)), roi, border, buffer) == ippStsNoErr)
        return onAlignedRows(src, srcStep, dst, dstStep, roi, 1, centred(kernel.size, kernel.size), border,
                             [=](const T* s, int ss, D* d, int ds) { return edge(which, s, ss, d, ds, roi, mask, border, value, buffer); });
    // The full kernel is summed in double and narrowed once at the end, without saturation, so the
    // factors are not used for floats.
    if constexpr (std::is_floating_point<T>::value)
        return filterBordered<double>(src, srcStep, dst, dstStep, roi, 1, kernel.k, kernel.size, kernel.size, border, &value,
                                      buffer, [](double s) { return static_cast<D>(s); });
    else if constexpr (std::is_same<T, Ipp8u>::value) {
        // The single pass is tried first. What it declines is Prewitt at 5 x 5 and the Sobel
        // cross, which are separable, and the two Roberts filters, which need the full kernel.
        IppStatus status = ippStsNoErr;
        if constexpr (std::is_same<D, Ipp16s>::value)
            if (oneWayOf(which, mask, src, srcStep, dst, dstStep, roi, border, value, buffer, status))
                return status;
        // |sum| <= 96 x 255 for every kernel here, and a column's at most
        // 16 x 255: exact in 16 bits, which gives twice the lanes of 32.
        return kernel.separable ? separableEdge<short>(kernel, src, srcStep, dst, dstStep, roi, border, value, buffer)
                                : filterBordered<short>(src, srcStep, dst, dstStep, roi, 1, kernel.k, kernel.size, kernel.size, border, &value,
                                     buffer, [](short s) { return saturateSum<D>(s); });
    } else
        // |sum| <= 96 x 32768: exact in 32 bits.
        return kernel.separable ? separableEdge<int>(kernel, src, srcStep, dst, dstStep, roi, border, value, buffer)
                                : filterBordered<int>(src, srcStep, dst, dstStep, roi, 1, kernel.k, kernel.size, kernel.size, border, &value,
                                   buffer, [](int s) { return saturateSum<D>(s); });
}

} // namespace

// Each use defines four functions: the buffer query and the filters for 8u to 16s, 16s and 32f.
// The first argument only builds the public names, while the second is the Edge value; they differ
// for Scharr, whose public names end in Mask.
#define EDGE_ENTRIES(name, kind)                                                                                                     \
    IppStatus ippiFilter##name##BorderGetBufferSize(IppiSize roi, IppiMaskSize mask, IppDataType srcType, IppDataType dstType,       \
                                                    int numChannels, int* pBufferSize)                                               \
    {                                                                                                                                \
        return bufferSize(kind, roi, mask, srcType, dstType, numChannels, pBufferSize);                                              \
    }                                                                                                                                \
    IppStatus ippiFilter##name##Border_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi,            \
                                                 IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp8u* pBuffer)              \
    {                                                                                                                                \
        return edge(kind, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer);                                          \
    }                                                                                                                                \
    IppStatus ippiFilter##name##Border_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi,             \
                                               IppiMaskSize mask, IppiBorderType border, Ipp16s value, Ipp8u* pBuffer)               \
    {                                                                                                                                \
        return edge(kind, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer);                                          \
    }                                                                                                                                \
    IppStatus ippiFilter##name##Border_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,             \
                                               IppiMaskSize mask, IppiBorderType border, Ipp32f value, Ipp8u* pBuffer)               \
    {                                                                                                                                \
        return edge(kind, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer);                                          \
    }
EDGE_ENTRIES(PrewittHoriz, PrewittHoriz)
EDGE_ENTRIES(PrewittVert, PrewittVert)
EDGE_ENTRIES(RobertsDown, RobertsDown)
EDGE_ENTRIES(RobertsUp, RobertsUp)
EDGE_ENTRIES(ScharrHorizMask, ScharrHoriz)
EDGE_ENTRIES(ScharrVertMask, ScharrVert)
EDGE_ENTRIES(SobelHoriz, SobelHoriz)
EDGE_ENTRIES(SobelVert, SobelVert)
#undef EDGE_ENTRIES

IppStatus ippiFilterSobelCrossGetBufferSize_8u16s_C1R(IppiSize roi, IppiMaskSize mask, int* pBufferSize) { return bufferSize(SobelCross, roi, mask, ipp8u, ipp16s, 1, pBufferSize); }
// The Sobel cross queries have the types in their names, so they supply the types and the single
// channel themselves, and the type test in bufferSize always passes.
IppStatus ippiFilterSobelCrossGetBufferSize_32f_C1R(IppiSize roi, IppiMaskSize mask, int* pBufferSize) { return bufferSize(SobelCross, roi, mask, ipp32f, ipp32f, 1, pBufferSize); }
// The single pass has no case for the cross, so bytes go through the two separable passes in
// short.
IppStatus ippiFilterSobelCrossBorder_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp8u* pBuffer) { return edge(SobelCross, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer); }
IppStatus ippiFilterSobelCrossBorder_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiMaskSize mask, IppiBorderType border, Ipp32f value, Ipp8u* pBuffer) { return edge(SobelCross, pSrc, srcStep, pDst, dstStep, roi, mask, border, value, pBuffer); }
