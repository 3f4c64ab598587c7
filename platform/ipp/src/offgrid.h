#ifndef IPP_SRC_OFFGRID_H
#define IPP_SRC_OFFGRID_H

// Rows off the element grid. A view of 16-bit or float elements may start,
// or step, at a byte that is no multiple of the element's size; that is
// legal for the caller, but such a row's elements may not be loaded as T
// (and a vectorised loop that aligns itself first never gets there). Its
// elements are read and written as bytes instead, which compiles to plain
// moves; regions on the grid keep their vectorised loops.
#include "image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ippkit {

template <typename T>
inline T loadElement(const T* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void storeElement(T* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Whether a row starts on the element grid of T.
template <typename T>
inline bool onGrid(const void* i_row)
{
    return reinterpret_cast<std::uintptr_t>(i_row) % alignof(T) == 0;
}

// Whether every row of a region starts on the element grid: its start on
// it and its step a whole number of elements.
template <typename T>
inline bool rowsOnGrid(const T* data, int step)
{
    return onGrid<T>(data) && step % int(alignof(T)) == 0;
}

// n elements d[x] = rule(s[x]) of a run off the element grid.
template <typename S, typename D, typename Rule>
inline void elementsOffGrid(const S* s, D* d, int n, Rule rule)
{
    for (int x = 0; x < n; ++x)
        storeElement(d + x, rule(loadElement(s + x)));
}

// A one-element-per-pixel rule over a region with rows off the element
// grid, element by element (the rows on it too: such views are rare). Out
// of line, so that the family's vectorised loops beside the call, which
// serve every region on the grid, are compiled as they are alone (inlined
// there, this costs them registers: a pointer reloaded from the stack each
// vector step).
template <typename S, typename D, typename Rule>
__attribute__((noinline, cold)) IppStatus forRunsOffGrid(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, Rule rule)
{
    return forRuns(src, srcStep, int(sizeof(S)), dst, dstStep, int(sizeof(D)), roi,
                   [&rule](const S* s, D* d, int n) { elementsOffGrid(s, d, n, rule); });
}

// Runs through buffers on the grid: a region with rows off it goes a chunk
// of pixels at a time through aligned copies of its source and destination
// elements, so that a family's own run, vectorised or not, reads and
// writes every element as its type and gives what it gives on the grid
// (its rule holds element by element). The destination is copied in too:
// runs in place, and channels a run leaves, keep their values.
constexpr int kStageBytes = 1024;

template <typename S, typename D, typename Run>
__attribute__((noinline, cold)) void stagedRun(const S* src, int srcPixel, D* dst, int dstPixel, int pixels, Run& run)
{
    alignas(64) unsigned char s[kStageBytes];
    alignas(64) unsigned char d[kStageBytes];
    const int chunk = kStageBytes / std::max(srcPixel, dstPixel);
    const auto* from = reinterpret_cast<const unsigned char*>(src);
    auto* to = reinterpret_cast<unsigned char*>(dst);
    for (int x = 0; x < pixels; x += chunk) {
        const int n = std::min(chunk, pixels - x);
        std::memcpy(s, from + static_cast<std::ptrdiff_t>(x) * srcPixel, static_cast<std::size_t>(n) * srcPixel);
        std::memcpy(d, to + static_cast<std::ptrdiff_t>(x) * dstPixel, static_cast<std::size_t>(n) * dstPixel);
        run(reinterpret_cast<const S*>(s), reinterpret_cast<D*>(d), n);
        std::memcpy(to + static_cast<std::ptrdiff_t>(x) * dstPixel, d, static_cast<std::size_t>(n) * dstPixel);
    }
}

// forRuns (same checks, same statuses) whose runs go through the buffers
// when a row of the source or the destination is off the element grid.
template <typename S, typename D, typename Fn>
IppStatus forRunsAnyGrid(const S* src, int srcStep, int srcPixel, D* dst, int dstStep, int dstPixel, IppiSize roi, Fn fn)
{
    if (rowsOnGrid(src, srcStep) && rowsOnGrid(dst, dstStep))
        return forRuns(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi, fn);
    return forRuns(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi,
                   [&fn, srcPixel, dstPixel](const S* s, D* d, int pixels) { stagedRun(s, srcPixel, d, dstPixel, pixels, fn); });
}

template <typename T, typename Fn>
IppStatus forRunsInPlaceAnyGrid(T* data, int step, int pixel, IppiSize roi, Fn fn)
{
    return forRunsAnyGrid(static_cast<const T*>(data), step, pixel, data, step, pixel, roi,
                          [&fn](const T*, T* d, int pixels) { fn(d, pixels); });
}

// The same for runs of two sources, count elements of each at a time.
template <typename S, typename D, typename Run>
__attribute__((noinline, cold)) void stagedTriple(const S* a, const S* b, D* dst, int count, Run& run)
{
    alignas(64) unsigned char sa[kStageBytes];
    alignas(64) unsigned char sb[kStageBytes];
    alignas(64) unsigned char d[kStageBytes];
    constexpr int chunk = kStageBytes / int(sizeof(S) > sizeof(D) ? sizeof(S) : sizeof(D));
    for (int x = 0; x < count; x += chunk) {
        const int n = std::min(chunk, count - x);
        std::memcpy(sa, a + x, static_cast<std::size_t>(n) * sizeof(S));
        std::memcpy(sb, b + x, static_cast<std::size_t>(n) * sizeof(S));
        std::memcpy(d, dst + x, static_cast<std::size_t>(n) * sizeof(D));
        run(reinterpret_cast<const S*>(sa), reinterpret_cast<const S*>(sb), reinterpret_cast<D*>(d), n);
        std::memcpy(dst + x, d, static_cast<std::size_t>(n) * sizeof(D));
    }
}

// A call on aligned copies of a region with rows off the element grid, for
// families that hand their images to OpenCV (whose headers take steps of
// whole elements only) or whose loops are too many to stage run by run:
// the source, with the pixels around it that the family reads (`around`),
// and the destination are copied to rows on the grid, call(src, srcStep,
// dst, dstStep) works there, and the destination is copied back, so that
// every value is what the same pixels on the grid give. The copies are
// taken from the heap: such views are rare, and the calls on the grid
// never come here.
struct Around
{
    int left, top, right, bottom;
};

template <typename T>
inline void copyRows(const T* from, int fromStep, T* to, int toStep, int elements, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memcpy(reinterpret_cast<unsigned char*>(to) + static_cast<std::ptrdiff_t>(toStep) * y,
                    reinterpret_cast<const unsigned char*>(from) + static_cast<std::ptrdiff_t>(fromStep) * y,
                    static_cast<std::size_t>(elements) * sizeof(T));
}

template <typename S, typename D, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedCopies(const S* src, int srcStep, int srcChannels, IppiSize srcSize, Around around,
                                                          D* dst, int dstStep, int dstChannels, IppiSize dstSize, Call call)
{
    const int sw = (srcSize.width + around.left + around.right) * srcChannels, sh = srcSize.height + around.top + around.bottom;
    const int dw = dstSize.width * dstChannels;
    std::vector<S> s(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    std::vector<D> d(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dstSize.height));
    const auto* corner = reinterpret_cast<const unsigned char*>(src) - static_cast<std::ptrdiff_t>(around.top) * srcStep
                         - static_cast<std::ptrdiff_t>(around.left) * srcChannels * static_cast<std::ptrdiff_t>(sizeof(S));
    copyRows(reinterpret_cast<const S*>(corner), srcStep, s.data(), sw * int(sizeof(S)), sw, sh);
    copyRows(static_cast<const D*>(dst), dstStep, d.data(), dw * int(sizeof(D)), dw, dstSize.height);
    const S* origin = s.data() + static_cast<std::size_t>(around.top) * sw + static_cast<std::size_t>(around.left) * srcChannels;
    const IppStatus st = call(origin, sw * int(sizeof(S)), d.data(), dw * int(sizeof(D)));
    copyRows(static_cast<const D*>(d.data()), dw * int(sizeof(D)), dst, dstStep, dw, dstSize.height);
    return st;
}

// The same for a source and a destination of one size.
template <typename S, typename D, typename Call>
IppStatus onAlignedCopies(const S* src, int srcStep, int srcChannels, D* dst, int dstStep, int dstChannels, IppiSize roi,
                          Around around, Call call)
{
    return onAlignedCopies(src, srcStep, srcChannels, roi, around, dst, dstStep, dstChannels, roi, call);
}

// call(copy, copyStep) on an aligned copy of a source region with rows off
// the element grid, for reductions and other families that only read it.
// The copy is continuous only when the region is: a family may take a
// region without padding as one run, which can change the order of a float
// sum.
template <typename T, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedSource(const T* src, int step, int elements, int rows, Call call)
{
    const int bytes = elements * int(sizeof(T));
    const int copyStep = step == bytes ? bytes : bytes + int(sizeof(T));
    std::vector<T> copy(static_cast<std::size_t>(copyStep / int(sizeof(T))) * static_cast<std::size_t>(rows));
    copyRows(src, step, copy.data(), copyStep, elements, rows);
    return call(static_cast<const T*>(copy.data()), copyStep);
}

// call(copy, copyStep) on an aligned copy of an image that a family
// changes in place, or only writes, with rows off the element grid; the
// copy goes back afterwards. Continuous only when the image is, as above.
template <typename T, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedImage(T* data, int step, int elements, int rows, Call call)
{
    const int bytes = elements * int(sizeof(T));
    const int copyStep = step == bytes ? bytes : bytes + int(sizeof(T));
    std::vector<T> copy(static_cast<std::size_t>(copyStep / int(sizeof(T))) * static_cast<std::size_t>(rows));
    copyRows(static_cast<const T*>(data), step, copy.data(), copyStep, elements, rows);
    const IppStatus st = call(copy.data(), copyStep);
    copyRows(static_cast<const T*>(copy.data()), copyStep, data, step, elements, rows);
    return st;
}

// call(copy) on an aligned copy of a vector of len elements that starts
// off the element grid, for the families that only read it.
template <typename T, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedVector(const T* src, int len, Call call)
{
    std::vector<T> copy(static_cast<std::size_t>(len));
    std::memcpy(copy.data(), src, static_cast<std::size_t>(len) * sizeof(T));
    return call(static_cast<const T*>(copy.data()));
}

// The same for a vector that a family writes, or changes in place: the
// copy goes back afterwards.
template <typename T, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedOutput(T* data, int len, Call call)
{
    std::vector<T> copy(static_cast<std::size_t>(len));
    std::memcpy(copy.data(), data, static_cast<std::size_t>(len) * sizeof(T));
    const IppStatus st = call(copy.data());
    std::memcpy(data, copy.data(), static_cast<std::size_t>(len) * sizeof(T));
    return st;
}

} // namespace ippkit

#endif
