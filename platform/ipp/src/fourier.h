/*
 * Runs real 2-D transforms in single precision between an image and its packed spectrum, and
 * converts that spectrum to and from a full complex image. A caller asks getSize for the memory,
 * lets init fill the specification, then passes it with a work buffer to forward or inverse; both
 * go through checkCall and, for rows off the element grid, through aligned copies. A specification
 * holds just numbers, so the plan is looked up on each call. The conversions need neither
 * specification nor buffer and apply no scaling.
 */
#ifndef IPP_SRC_FOURIER_H
#define IPP_SRC_FOURIER_H

// Two-dimensional real Fourier transforms over FFTW: the input is copied
// into the work buffer's in-place layout, transformed there, and written
// out in the packed form with the flag's scaling; the inverse unpacks into
// the same layout first. The packed form is the one cv::dft writes for a
// real input ("CCS").
#include "fftwPlans.h"
#include "image.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <climits>
#include <cmath>

namespace ippkit {
namespace fourier {

constexpr unsigned kDftMagic = 0x44465452u; // "DFTR"
constexpr unsigned kFftMagic = 0x46465452u; // "FFTR"

// The specification's whole content; the plans live in the cache.
struct Spec
{
    // Set by init and compared in checkCall, so a specification made with one constant is refused
    // with ippStsContextMatchErr by calls that pass the other.
    unsigned magic;
    int width;
    int height;
    int flag;
};

// Other values must be turned away here, because forwardScale and inverseScale treat a flag they
// do not match as a scale of 1.
inline bool flagValid(int flag)
{
    return flag == IPP_FFT_DIV_FWD_BY_N || flag == IPP_FFT_DIV_INV_BY_N || flag == IPP_FFT_DIV_BY_SQRTN
           || flag == IPP_FFT_NODIV_BY_ANY;
}

// Complex values of the half spectrum, rows of W / 2 + 1, plus the alignment.
inline long long workBytes(IppiSize size)
{
    // For a 4 x 4 image this is 4 rows of 3 complex values of 8 bytes, 96 bytes, plus
    // fftw::kAlign.
    return static_cast<long long>(size.height) * (size.width / 2 + 1) * 8 + fftw::kAlign;
}

// The three results are written only after every check has passed, so a failed call leaves them as
// they were.
inline IppStatus getSize(IppiSize size, int flag, int* pSizeSpec, int* pSizeInit, int* pSizeBuf)
{
    if (!pSizeSpec || !pSizeInit || !pSizeBuf)
        return ippStsNullPtrErr;
    if (size.width <= 0 || size.height <= 0)
        return ippStsSizeErr;
    if (!flagValid(flag))
        return ippStsFftFlagErr;
    const long long bytes = workBytes(size);
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pSizeSpec = static_cast<int>(sizeof(Spec));
    *pSizeInit = 0;
    *pSizeBuf = static_cast<int>(bytes);
    return ippStsNoErr;
}

// Repeats the size limit of getSize, so that no specification is made for an image whose buffer
// size getSize would refuse to report.
inline IppStatus init(unsigned magic, IppiSize size, int flag, void* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (size.width <= 0 || size.height <= 0 || workBytes(size) > INT_MAX)
        return ippStsSizeErr;
    if (!flagValid(flag))
        return ippStsFftFlagErr;
    *static_cast<Spec*>(pSpec) = Spec{magic, size.width, size.height, flag};
    return ippStsNoErr;
}

// Orders 0 to 15 on each side: beyond, the size no longer fits the kit's
// buffer sizes.
inline IppStatus sizeOfOrders(int orderX, int orderY, IppiSize* size)
{
    // Each order is checked on its own, so a pair can pass here and still be too large: 15 and 15
    // give 32768 x 32768, whose work size exceeds INT_MAX and is refused by getSize and init.
    if (orderX < 0 || orderY < 0 || orderX > 15 || orderY > 15)
        return ippStsFftOrderErr;
    *size = IppiSize{1 << orderX, 1 << orderY};
    return ippStsNoErr;
}

// FFTW does not normalise, so a forward and an inverse run multiply the image by n = W * H. For
// each dividing flag this scale times inverseScale is 1 / n, which restores the input; for 4 x 4,
// that is 1/16 on one side or 1/4 on both.
inline float forwardScale(const Spec& s)
{
    // The product is taken in double, as W * H may not fit an int.
    const double n = static_cast<double>(s.width) * s.height;
    return s.flag == IPP_FFT_DIV_FWD_BY_N ? static_cast<float>(1.0 / n)
           : s.flag == IPP_FFT_DIV_BY_SQRTN ? static_cast<float>(1.0 / std::sqrt(n))
                                            : 1.0f;
}

inline float inverseScale(const Spec& s)
{
    const double n = static_cast<double>(s.width) * s.height;
    return s.flag == IPP_FFT_DIV_INV_BY_N ? static_cast<float>(1.0 / n)
           : s.flag == IPP_FFT_DIV_BY_SQRTN ? static_cast<float>(1.0 / std::sqrt(n))
                                            : 1.0f;
}

// The null tests come first because the specification is read next, and its magic must match
// before its width and height are used to judge the steps.
inline IppStatus checkCall(unsigned magic, const void* pSrc, int srcStep, const void* pDst, int dstStep, const void* pSpec,
                           const void* pBuffer)
{
    if (!pSrc || !pDst || !pSpec || !pBuffer)
        return ippStsNullPtrErr;
    const Spec& s = *static_cast<const Spec*>(pSpec);
    if (s.magic != magic)
        return ippStsContextMatchErr;
    const IppiSize roi{s.width, s.height};
    if (!stepHolds(srcStep, roi, 4) || !stepHolds(dstStep, roi, 4))
        return ippStsStepErr;
    return ippStsNoErr;
}

// One column of the half spectrum (k = 0, or W / 2 for an even width) as a
// real 1-D pack down the rows: Re Y(0), Re Y(1), Im Y(1), ..., and for an
// even height Re Y(H / 2) last.
inline void packColumn(const Ipp32fc* half, int halfRow, int k, int height, float scale, Ipp32f* dst, int dstStep, int column)
{
    rowAt(dst, dstStep, 0)[column] = half[k].re * scale;
    // Height 4 puts Re Y(1), Im Y(1), Re Y(2) in rows 1 to 3; height 5 puts Re and Im of Y(1) and
    // Y(2) in rows 1 to 4. The imaginary parts of Y(0) and, for an even height, Y(H / 2) are zero
    // for a real image and are not stored.
    for (int j = 1; 2 * j - 1 < height; ++j) {
        const Ipp32fc y = half[static_cast<long long>(j) * halfRow + k];
        rowAt(dst, dstStep, 2 * j - 1)[column] = y.re * scale;
        if (2 * j < height)
            rowAt(dst, dstStep, 2 * j)[column] = y.im * scale;
    }
}

// Y(j, k) of a packed column for every row j, the lower half conjugated.
template <typename Read>
inline Ipp32fc unpackColumn(int j, int height, Read at)
{
    // For height 4, row 3 is mirrored to r = 1 and reads rows 1 and 2 of the column, then flips
    // the imaginary sign. Row 2 is not mirrored and reads row 3 alone, its imaginary part staying
    // 0.
    const bool mirrored = j > height / 2;
    const int r = mirrored ? height - j : j;
    Ipp32fc y{at(r == 0 ? 0 : 2 * r - 1), 0.0f};
    if (r != 0 && 2 * r < height)
        y.im = at(2 * r);
    if (mirrored)
        y.im = -y.im;
    return y;
}

// The source is read in full before the first write to pDst, so within this function both may be
// the same image.
inline IppStatus forwardRows(const Spec& s, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp8u* pBuffer)
{
    const int width = s.width, height = s.height;
    const int halfRow = width / 2 + 1;
    float* buffer = fftw::alignedIn(pBuffer);
    // The plan is taken before the samples are loaded, so that planning on this buffer cannot
    // overwrite them. A failure returns with pDst untouched.
    const fftw::PlanHandle plan = fftw::plan(fftw::EKind::RealToComplex, width, height, buffer);
    if (!plan)
        return ippStsMemAllocErr;
    for (int y = 0; y < height; ++y) {
        const Ipp32f* in = rowAt(pSrc, srcStep, y);
        // Rows are 2 * (W / 2 + 1) floats apart, the padding FFTW needs to write the half spectrum
        // over its input: width 4 takes 6 floats a row, two of them unused on input.
        float* row = buffer + static_cast<long long>(y) * 2 * halfRow;
        for (int x = 0; x < width; ++x)
            row[x] = in[x];
    }
    fftw::execute(*plan, buffer);
    const auto* half = reinterpret_cast<const Ipp32fc*>(buffer);
    const float scale = forwardScale(s);
    // Columns 2k - 1, 2k: Re and Im of Y(j, k) for 0 < k < W / 2, every row.
    const int inner = (width - 1) / 2;
    // Skipping two floats passes over k = 0, and the packed side starts at column 1. Width 4
    // copies one complex value a row into columns 1 and 2, width 5 copies two into columns 1 to 4.
    for (int y = 0; y < height; ++y) {
        const float* from = buffer + static_cast<long long>(y) * 2 * halfRow + 2;
        float* to = rowAt(pDst, dstStep, y) + 1;
        for (int i = 0; i < 2 * inner; ++i)
            to[i] = from[i] * scale;
    }
    packColumn(half, halfRow, 0, height, scale, pDst, dstStep, 0);
    // An even width leaves its last column free for k = W / 2, which has the same symmetry down
    // the rows as k = 0. An odd width has no such k, and its columns are already full.
    if (width % 2 == 0 && width > 1)
        packColumn(half, halfRow, width / 2, height, scale, pDst, dstStep, width - 1);
    return ippStsNoErr;
}

// Mirrors forwardRows: the whole packed source is unpacked into the buffer before pDst is written,
// so here too both may be the same image.
inline IppStatus inverseRows(const Spec& s, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp8u* pBuffer)
{
    const int width = s.width, height = s.height;
    const int halfRow = width / 2 + 1;
    float* buffer = fftw::alignedIn(pBuffer);
    const fftw::PlanHandle plan = fftw::plan(fftw::EKind::ComplexToReal, width, height, buffer);
    if (!plan)
        return ippStsMemAllocErr;
    auto* half = reinterpret_cast<Ipp32fc*>(buffer);
    const int inner = (width - 1) / 2;
    for (int y = 0; y < height; ++y) {
        const float* from = rowAt(pSrc, srcStep, y) + 1;
        float* to = buffer + static_cast<long long>(y) * 2 * halfRow + 2;
        for (int i = 0; i < 2 * inner; ++i)
            to[i] = from[i];
    }
    const bool nyquist = width % 2 == 0 && width > 1;
    // FFTW wants every row of the half spectrum, so the rows below the middle are rebuilt by
    // conjugation. Each value may come from other source rows than y, hence the reader that takes
    // a row number.
    for (int y = 0; y < height; ++y) {
        Ipp32fc* row = half + static_cast<long long>(y) * halfRow;
        row[0] = unpackColumn(y, height, [&](int r) { return rowAt(pSrc, srcStep, r)[0]; });
        if (nyquist)
            row[width / 2] = unpackColumn(y, height, [&](int r) { return rowAt(pSrc, srcStep, r)[width - 1]; });
    }
    fftw::execute(*plan, buffer);
    const float scale = inverseScale(s);
    for (int y = 0; y < height; ++y) {
        // The real result lies in the same padded rows, so the step is 2 * halfRow floats and not
        // the width.
        const float* from = buffer + static_cast<long long>(y) * 2 * halfRow;
        Ipp32f* to = rowAt(pDst, dstStep, y);
        for (int x = 0; x < width; ++x)
            to[x] = from[x] * scale;
    }
    return ippStsNoErr;
}

// The transforms with their checks. Images with rows off the element grid
// go through aligned copies; the specification and the work buffer stay.
template <bool Forward>
inline IppStatus rowsOf(const Spec& s, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp8u* pBuffer)
{
    return Forward ? forwardRows(s, pSrc, srcStep, pDst, dstStep, pBuffer) : inverseRows(s, pSrc, srcStep, pDst, dstStep, pBuffer);
}

template <bool Forward>
inline IppStatus transform(unsigned magic, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const void* pSpec,
                           Ipp8u* pBuffer)
{
    // ippStsNoErr is zero, so a nonzero status ends the call here, before the specification is
    // read for the image size.
    if (IppStatus st = checkCall(magic, pSrc, srcStep, pDst, dstStep, pSpec, pBuffer))
        return st;
    const Spec& s = *static_cast<const Spec*>(pSpec);
    if (!rowsOnGrid(pSrc, srcStep) || !rowsOnGrid(pDst, dstStep))
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, IppiSize{s.width, s.height}, Around{0, 0, 0, 0},
                               [&](const Ipp32f* a, int as, Ipp32f* d, int ds) { return rowsOf<Forward>(s, a, as, d, ds, pBuffer); });
    return rowsOf<Forward>(s, pSrc, srcStep, pDst, dstStep, pBuffer);
}

// The direction is chosen by the call and not stored, so one specification serves both forward and
// inverse.
inline IppStatus forward(unsigned magic, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const void* pSpec,
                         Ipp8u* pBuffer)
{
    return transform<true>(magic, pSrc, srcStep, pDst, dstStep, pSpec, pBuffer);
}

inline IppStatus inverse(unsigned magic, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const void* pSpec,
                         Ipp8u* pBuffer)
{
    return transform<false>(magic, pSrc, srcStep, pDst, dstStep, pSpec, pBuffer);
}

// Y(j, k) of the packed form for 0 <= k <= W / 2.
inline Ipp32fc packedAt(const Ipp32f* pSrc, int srcStep, IppiSize size, int j, int k)
{
    const int width = size.width, height = size.height;
    // These columns are packed down the rows, so a value of row j may lie in other rows; the
    // remaining k lie side by side in row j, k = 1 in columns 1 and 2.
    if (k == 0 || (width % 2 == 0 && k == width / 2)) {
        const int column = k == 0 ? 0 : width - 1;
        return unpackColumn(j, height, [&](int r) { return rowAt(pSrc, srcStep, r)[column]; });
    }
    const Ipp32f* row = rowAt(pSrc, srcStep, j);
    return Ipp32fc{row[2 * k - 1], row[2 * k]};
}

// Output rows are written while the packed columns are still to be read for later rows, so source
// and destination must not overlap.
inline IppStatus packToComplexRows(const Ipp32f* pSrc, IppiSize size, int srcStep, Ipp32fc* pDst, int dstStep)
{
    const int width = size.width, height = size.height;
    for (int j = 0; j < height; ++j) {
        Ipp32fc* out = rowAt(pDst, dstStep, j);
        // The remainder keeps row 0 as its own mirror; for height 4, rows 1 and 3 swap and row 2
        // maps to itself.
        const int mirror = (height - j) % height;
        for (int k = 0; k <= width / 2; ++k)
            out[k] = packedAt(pSrc, srcStep, size, j, k);
        // The right half follows from Y(j, k) = conj Y(H - j, W - k), indices taken modulo the
        // size. For width 4, k = 3 reads k = 1 of the mirror row; W - k stays within 1 to (W - 1)
        // / 2, so the two specially packed columns are not met here.
        for (int k = width / 2 + 1; k < width; ++k) {
            const Ipp32fc y = packedAt(pSrc, srcStep, size, mirror, width - k);
            out[k] = Ipp32fc{y.re, -y.im};
        }
    }
    return ippStsNoErr;
}

// Takes the input's symmetry for granted: values with k > W / 2 are not read, nor are the rows
// below the middle for k = 0 and W / 2. A spectrum without that symmetry loses those values with
// no error.
inline IppStatus complexToPackRows(const Ipp32fc* pSrc, int srcStep, IppiSize size, Ipp32f* pDst, int dstStep)
{
    const int width = size.width, height = size.height;
    const int inner = (width - 1) / 2;
    for (int j = 0; j < height; ++j) {
        const Ipp32fc* in = rowAt(pSrc, srcStep, j);
        Ipp32f* out = rowAt(pDst, dstStep, j);
        for (int k = 1; k <= inner; ++k) {
            out[2 * k - 1] = in[k].re;
            out[2 * k] = in[k].im;
        }
    }
    const int columns[2] = {0, width / 2};
    // For width 1 or an odd width only k = 0 is packed down the rows, since there is no separate
    // middle column.
    const int count = width % 2 == 0 && width > 1 ? 2 : 1;
    for (int c = 0; c < count; ++c) {
        const int k = columns[c];
        const int column = c == 0 ? 0 : width - 1;
        rowAt(pDst, dstStep, 0)[column] = pSrc[k].re;
        for (int j = 1; 2 * j - 1 < height; ++j) {
            const Ipp32fc y = rowAt(pSrc, srcStep, j)[k];
            rowAt(pDst, dstStep, 2 * j - 1)[column] = y.re;
            if (2 * j < height)
                rowAt(pDst, dstStep, 2 * j)[column] = y.im;
        }
    }
    return ippStsNoErr;
}

// A conversion between the packed form and a complex image with its
// checks; images with rows off the element grid go through aligned copies.
template <typename S, typename D, typename Rows>
inline IppStatus converted(const S* pSrc, int srcStep, D* pDst, int dstStep, IppiSize size, Rows rows)
{
    // Element sizes are passed for each side because a packed value takes 4 bytes and a complex
    // one 8, so the two steps have different minimums.
    if (IppStatus st = checkPair(pSrc, srcStep, int(sizeof(S)), pDst, dstStep, int(sizeof(D)), size))
        return st;
    if (!rowsOnGrid(pSrc, srcStep) || !rowsOnGrid(pDst, dstStep))
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, size, Around{0, 0, 0, 0}, rows);
    return rows(pSrc, srcStep, pDst, dstStep);
}

// The size is captured in the lambda, since rows is called with just pointers and steps, which may
// be those of the aligned copies.
inline IppStatus packToComplex(const Ipp32f* pSrc, IppiSize size, int srcStep, Ipp32fc* pDst, int dstStep)
{
    return converted(pSrc, srcStep, pDst, dstStep, size,
                     [size](const Ipp32f* a, int as, Ipp32fc* d, int ds) { return packToComplexRows(a, size, as, d, ds); });
}

inline IppStatus complexToPack(const Ipp32fc* pSrc, int srcStep, IppiSize size, Ipp32f* pDst, int dstStep)
{
    return converted(pSrc, srcStep, pDst, dstStep, size,
                     [size](const Ipp32fc* a, int as, Ipp32f* d, int ds) { return complexToPackRows(a, as, size, d, ds); });
}

} // namespace fourier
} // namespace ippkit

#endif
