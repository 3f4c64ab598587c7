// Rank and box filters with border: the maximum, minimum or mean of the
// mask around each pixel, over the padded rows. Means of integers are the
// exact sum divided with ties to even; floats sum in double.
#include "neighbourhood.h"

#include <algorithm>
#include <cstring>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

IppStatus rankBufferSize(IppiSize roi, IppiSize mask, IppDataType type, int channels, int* pSize)
{
    return paddedSize(roi, mask.width, mask.height, bytesOfType(type), channels, pSize);
}

// The checks; plane is where the padded rows go.
template <typename T>
IppStatus prepare(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border,
                  const T* value, int channels, Ipp8u* buffer, T*& plane)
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
    plane = reinterpret_cast<T*>(aligned(buffer));
    return ippStsNoErr;
}

template <bool IsMax, typename T>
inline T pick(T a, T b)
{
    if constexpr (IsMax)
        return a > b ? a : b;
    else
        return a < b ? a : b;
}

// 64 bytes of T as one value (GCC's vector extension: the target's widest
// registers, or several narrower ones), loaded and stored unaligned.
template <typename T>
struct Block
{
    typedef T Type __attribute__((vector_size(64)));
    static constexpr int kLanes = 64 / int(sizeof(T));
    // By reference: a 64-byte vector passed by value would change the ABI
    // between the builds for each instruction set.
    static void load(Type& v, const T* p) { std::memcpy(&v, p, sizeof(v)); }
    static void store(T* p, const Type& v) { std::memcpy(p, &v, sizeof(v)); }
};

// The most lines a fold takes in registers; longer folds go line by line.
constexpr int kMaxLines = 64;

// out[k] = the extreme of lines[0][k], lines[1][k], ... (count >= 2),
// folded in that order: a block of every line in registers, one store.
// Counts up to 8 go through a copy for that count (Count), whose lines'
// addresses stay in registers and whose fold is unrolled.
template <bool IsMax, typename T, int Count = 0>
inline void foldLines(const T* const* lines, int count, T* out, int n)
{
    if constexpr (Count == 0) {
        switch (count) {
        case 2: return foldLines<IsMax, T, 2>(lines, count, out, n);
        case 3: return foldLines<IsMax, T, 3>(lines, count, out, n);
        case 4: return foldLines<IsMax, T, 4>(lines, count, out, n);
        case 5: return foldLines<IsMax, T, 5>(lines, count, out, n);
        case 6: return foldLines<IsMax, T, 6>(lines, count, out, n);
        case 7: return foldLines<IsMax, T, 7>(lines, count, out, n);
        case 8: return foldLines<IsMax, T, 8>(lines, count, out, n);
        default: break;
        }
    }
    const int total = Count ? Count : count;
    const T* fixed[Count ? Count : 1];
    for (int j = 0; j < Count; ++j)
        fixed[j] = lines[j];
    const T* const* in = Count ? fixed : lines;
    using B = Block<T>;
    int k = 0;
    for (; k + B::kLanes <= n; k += B::kLanes) {
        typename B::Type m, v;
        B::load(m, in[0] + k);
#pragma GCC unroll 8
        for (int j = 1; j < total; ++j) {
            B::load(v, in[j] + k);
            m = IsMax ? (m > v ? m : v) : (m < v ? m : v);
        }
        B::store(out + k, m);
    }
    for (; k < n; ++k) {
        T m = in[0][k];
        for (int j = 1; j < total; ++j)
            m = pick<IsMax>(m, in[j][k]);
        out[k] = m;
    }
}

// The extreme of the mask's rows per padded column, read from the
// source's rows (the margins follow from the centre; the border value's
// column is the value), then of the mask's columns: passes along rows that
// vectorise, each fold starting from its first two terms.
template <typename T, bool IsMax>
IppStatus rank(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border, const T* value,
               int channels, Ipp8u* buffer)
{
    T* plane = nullptr;
    if (IppStatus st = prepare(src, srcStep, dst, dstStep, roi, mask, border, value, channels, buffer, plane))
        return st;
    const Margins m = centred(mask.width, mask.height);
    if (rowsOffGrid(src, srcStep, dst, dstStep))
        return onAlignedRows(src, srcStep, dst, dstStep, roi, channels, m, border, [=](const T* s, int ss, T* d, int ds) {
            return rank<T, IsMax>(s, ss, d, ds, roi, mask, border, value, channels, buffer);
        });
    const RowSources<T> rows(src, srcStep, roi, channels, m, border, value, plane);
    const int n = roi.width * channels;
    T* const scratch = reinterpret_cast<T*>(scratchOf(plane, roi, m, channels, 0));
    // Integer extremes take their terms in any order (a float's depends on
    // where a NaN is), so output rows go in pairs that share mask rows.
    T* const shared = reinterpret_cast<T*>(scratchOf(plane, roi, m, channels, 1));
    const bool pairs = std::is_integral<T>::value && mask.height >= 3 && mask.height <= kMaxLines;
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    onWidestIsa([&, n](auto) {
        T* const column = scratch;
        T* const centre = column + static_cast<std::size_t>(m.left) * channels;
        const int height = roi.height, maskWidth = mask.width, maskHeight = mask.height, c = channels, step = dstStep;
        T* const base = dst;
        T* const common = shared;
        const T* lines[kMaxLines];
        // Output row y from the column extremes in centre: the margins,
        // then the extreme of the mask's columns.
        const auto across = [&](int y) {
            rows.fillMargins(column, rows.value());
            T* out = rowAt(base, step, y);
            if (maskWidth == 1) {
                std::copy(centre, centre + n, out);
                return;
            }
            if (maskWidth <= kMaxLines) {
                const T* taps[kMaxLines];
                for (int i = 0; i < maskWidth; ++i)
                    taps[i] = column + static_cast<std::size_t>(i) * c;
                foldLines<IsMax>(taps, maskWidth, out, n);
                return;
            }
            const T* next = column + c;
#pragma omp simd
            for (int k = 0; k < n; ++k)
                out[k] = pick<IsMax>(column[k], next[k]);
            for (int i = 2; i < maskWidth; ++i) {
                const T* in = column + static_cast<std::size_t>(i) * c;
#pragma omp simd
                for (int k = 0; k < n; ++k)
                    out[k] = pick<IsMax>(out[k], in[k]);
            }
        };
        for (int y = 0; y < height; ++y) {
            if (pairs && y + 1 < height) {
                // Rows y and y + 1 share the mask rows between the first of
                // y's and the last of y + 1's: their extreme once, then one
                // more row for each.
                for (int j = 1; j < maskHeight; ++j)
                    lines[j - 1] = rows.row(y + j);
                foldLines<IsMax>(lines, maskHeight - 1, common, n);
                const T* two[2] = {rows.row(y), common};
                foldLines<IsMax>(two, 2, centre, n);
                across(y);
                two[0] = common;
                two[1] = rows.row(y + maskHeight);
                foldLines<IsMax>(two, 2, centre, n);
                across(++y);
                continue;
            }
            const T* first = rows.row(y);
            if (maskHeight == 1) {
                std::copy(first, first + n, centre);
            } else if (maskHeight <= kMaxLines) {
                for (int j = 0; j < maskHeight; ++j)
                    lines[j] = rows.row(y + j);
                foldLines<IsMax>(lines, maskHeight, centre, n);
            } else {
                const T* second = rows.row(y + 1);
#pragma omp simd
                for (int k = 0; k < n; ++k)
                    centre[k] = pick<IsMax>(first[k], second[k]);
                for (int j = 2; j < maskHeight; ++j) {
                    const T* in = rows.row(y + j);
#pragma omp simd
                    for (int k = 0; k < n; ++k)
                        centre[k] = pick<IsMax>(centre[k], in[k]);
                }
            }
            across(y);
        }
    });
    return ippStsNoErr;
}

// The box sums in Acc (exact for integers); the mean divides once. The
// quotient of two exact integers is correctly rounded in double, so a tie
// stays a tie and rounds to even.
template <typename Acc, typename T>
void boxRows(const RowSources<T>& rows, T* dst, int dstStep, IppiSize roi, IppiSize mask, int channels, Acc* column, Acc* sums)
{
    const int n = roi.width * channels;
    const double count = static_cast<double>(mask.width) * mask.height;
    separableRows<Acc>(rows, roi, channels, mask, nullptr, nullptr, column, sums, [dst, dstStep, n, count](int y, const Acc* s) {
        // Locals again: this closure is in memory too.
        const int width = n;
        const double area = count;
        T* out = rowAt(dst, dstStep, y);
        if constexpr (std::is_same<Acc, short>::value) {
            // Sums below 2^15 of at most 128 values: the float quotient is
            // correctly rounded and no closer than 1/256 to a tie it is not,
            // so the float add-and-subtract of 1.5 x 2^23 rounds it exactly.
            const float countF = static_cast<float>(area);
#pragma omp simd
            for (int k = 0; k < width; ++k) {
                const float q = static_cast<float>(s[k]) / countF;
                out[k] = static_cast<T>(static_cast<int>((q + 12582912.0f) - 12582912.0f));
            }
        } else {
#pragma omp simd
            for (int k = 0; k < width; ++k)
                out[k] = fromDouble<T>(static_cast<double>(s[k]) / area);
        }
    });
}

template <typename T>
IppStatus box(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, int border, const T* value,
              int channels, Ipp8u* buffer)
{
    T* plane = nullptr;
    if (IppStatus st = prepare(src, srcStep, dst, dstStep, roi, mask, border, value, channels, buffer, plane))
        return st;
    const Margins m = centred(mask.width, mask.height);
    if (rowsOffGrid(src, srcStep, dst, dstStep))
        return onAlignedRows(src, srcStep, dst, dstStep, roi, channels, m, border, [=](const T* s, int ss, T* d, int ds) {
            return box(s, ss, d, ds, roi, mask, border, value, channels, buffer);
        });
    const RowSources<T> rows(src, srcStep, roi, channels, m, border, value, plane);
    unsigned char* column = scratchOf(plane, roi, m, channels, 0);
    unsigned char* sums = scratchOf(plane, roi, m, channels, 1);
    const long long area = static_cast<long long>(mask.width) * mask.height;
    if constexpr (std::is_floating_point<T>::value)
        boxRows<double>(rows, dst, dstStep, roi, mask, channels, reinterpret_cast<double*>(column), reinterpret_cast<double*>(sums));
    else if (std::is_same<T, Ipp8u>::value && area <= 128) // bytes summed 128 times fit 16 bits
        boxRows<short>(rows, dst, dstStep, roi, mask, channels, reinterpret_cast<short*>(column), reinterpret_cast<short*>(sums));
    else if (area <= 32767) // 16-bit values summed 32767 times fit 32 bits
        boxRows<int>(rows, dst, dstStep, roi, mask, channels, reinterpret_cast<int*>(column), reinterpret_cast<int*>(sums));
    else
        boxRows<long long>(rows, dst, dstStep, roi, mask, channels, reinterpret_cast<long long*>(column),
                           reinterpret_cast<long long*>(sums));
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
