#ifndef IPP_SRC_NEIGHBOURHOOD_H
#define IPP_SRC_NEIGHBOURHOOD_H

// The neighbourhood families' common ground: the border rules, the padded
// rows of the source that the bordered filters read (a whole plane, a ring
// of rows, or the source's own rows with margins taken from a column pass),
// and the work-buffer layout behind the size queries. A filter reads pixel
// (x + i, y + j) of the padded rows for mask element (i, j) of output pixel
// (x, y), so the loops never test a border.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace nbh {

constexpr int kInMemFlags = ippBorderInMemTop | ippBorderInMemBottom;

// The rule without the in-memory flags, or -1 for a code we do not know.
inline int ruleOf(int border)
{
    if (border & ~(kInMemFlags | 0x7))
        return -1;
    const int rule = border & 0x7;
    return rule == ippBorderConst || rule == ippBorderRepl || rule == ippBorderMirror || rule == ippBorderMirrorR ? rule : -1;
}

// Where position p of a line of n (n >= 1) comes from; -1 for the border value.
inline int sourceIndex(int p, int n, int rule)
{
    if (p >= 0 && p < n)
        return p;
    switch (rule) {
    case ippBorderRepl: return p < 0 ? 0 : n - 1;
    case ippBorderMirror: {
        if (n == 1)
            return 0;
        const int period = 2 * n - 2;
        int q = p % period;
        if (q < 0)
            q += period;
        return q < n ? q : period - q;
    }
    case ippBorderMirrorR: {
        const int period = 2 * n;
        int q = p % period;
        if (q < 0)
            q += period;
        return q < n ? q : period - 1 - q;
    }
    default: return -1;
    }
}

struct Margins
{
    int left, top, right, bottom;
};

// The margins of a w x h mask with the anchor at ((w - 1) / 2, (h - 1) / 2).
inline Margins centred(int w, int h) { return {(w - 1) / 2, (h - 1) / 2, w - 1 - (w - 1) / 2, h - 1 - (h - 1) / 2}; }

constexpr long long kAlign = 64;
constexpr long long kLaneBytes = 8;

inline long long alignUp(long long n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Bytes of the padded plane of T for the ROI.
template <typename T>
long long planeBytes(IppiSize roi, Margins m, int channels)
{
    return alignUp(static_cast<long long>(roi.width + m.left + m.right) * (roi.height + m.top + m.bottom) * channels
                   * static_cast<long long>(sizeof(T)));
}

// A size query's answer: the bytes (plus room to align the buffer) when
// they fit an int, else ippStsSizeErr with 0.
inline IppStatus answerSize(long long bytes, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (bytes <= 0 || bytes + kAlign > INT_MAX)
        return ippStsSizeErr;
    *pSize = static_cast<int>(bytes + kAlign);
    return ippStsNoErr;
}

inline bool maskValid(IppiSize mask) { return mask.width > 0 && mask.height > 0; }

// The work buffer's first aligned byte.
inline unsigned char* aligned(Ipp8u* buffer)
{
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(buffer);
    return reinterpret_cast<unsigned char*>((p + kAlign - 1) / kAlign * kAlign);
}

// The source row that row y (of a ROI h rows high, y outside it too)
// copies, per the border type: from the source's memory where the
// in-memory flags allow, else the row the rule maps it to, or null for the
// border value.
template <typename T>
const T* sourceRow(const T* src, int srcStep, int h, int border, int y)
{
    const bool inMemory = (y < 0 && (border & ippBorderInMemTop)) || (y >= h && (border & ippBorderInMemBottom));
    const int sy = inMemory ? y : sourceIndex(y, h, ruleOf(border));
    return !inMemory && sy == -1 ? nullptr : rowAt(src, srcStep, sy);
}

// Padded row py of the source with its margins, per the border type, into
// out (interleaved, (w + left + right) pixels). Rows that the in-memory
// flags allow are read from the source's memory above and below the ROI.
template <typename T>
void padRow(const T* src, int srcStep, IppiSize roi, int channels, Margins m, int border, const T* value, int py, T* out)
{
    const int rule = ruleOf(border);
    const int w = roi.width;
    const int pw = w + m.left + m.right;
    const T* in = sourceRow(src, srcStep, roi.height, border, py - m.top);
    if (!in) {
        for (int px = 0; px < pw; ++px)
            std::memcpy(out + static_cast<std::size_t>(px) * channels, value, sizeof(T) * channels);
        return;
    }
    std::memcpy(out + static_cast<std::size_t>(m.left) * channels, in, sizeof(T) * channels * static_cast<std::size_t>(w));
    for (int px = 0; px < pw; ++px) {
        if (px == m.left) {
            px = m.left + w - 1;
            continue;
        }
        const int sx = sourceIndex(px - m.left, w, rule);
        const T* from = sx < 0 ? value : in + static_cast<std::size_t>(sx) * channels;
        std::memcpy(out + static_cast<std::size_t>(px) * channels, from, sizeof(T) * channels);
    }
}

// The whole padded plane.
template <typename T>
void pad(const T* src, int srcStep, IppiSize roi, int channels, Margins m, int border, const T* value, T* plane)
{
    const std::size_t rowLen = static_cast<std::size_t>(roi.width + m.left + m.right) * channels;
    for (int py = 0; py < roi.height + m.top + m.bottom; ++py)
        padRow(src, srcStep, roi, channels, m, border, value, py, plane + rowLen * py);
}

// The margins of a padded row whose centre (w pixels of c channels from
// m.left on) is filled: each margin pixel is the centre's pixel the rule
// maps it to, or the border value.
template <typename A, typename V>
void fillRowMargins(A* line, int w, int c, Margins m, int rule, const V* value)
{
    const int pw = w + m.left + m.right;
    for (int px = 0; px < pw; ++px) {
        if (px == m.left) {
            px = m.left + w - 1;
            continue;
        }
        const int sx = sourceIndex(px - m.left, w, rule);
        for (int k = 0; k < c; ++k)
            line[static_cast<std::size_t>(px) * c + k] =
                sx < 0 ? static_cast<A>(value[k]) : line[static_cast<std::size_t>(m.left + sx) * c + k];
    }
}

// The elements from one ring slot to the next for padded rows of len
// elements: whole 64-byte lines even for bytes, so that every slot starts
// on a line (slots of at most eight-byte elements from an aligned start),
// with a vector of eight elements to spare after the row, which the
// aligned loads of the multi-row sums read past its end.
inline std::size_t ringStride(std::size_t len) { return (len + 8 + 63) / 64 * 64; }

// The padded rows a mask of `count` rows reads, each built once into a ring
// of `count` rows, so the rows stay in cache and the image is copied once.
// Slots of another type S hold the padded row converted (exactly) from a
// line of T, which `line` provides. Rows are asked for in order: the
// window of output row y is rows y .. y + count - 1.
template <typename T, typename S = T>
class RowRing
{
public:
    // With extraRows, room for that many more rows, so that the windows
    // of as many more output rows stay in the ring together.
    // With aligned, every slot starts on a 64-byte line (slots from an
    // aligned start, ringStride apart).
    RowRing(const T* src, int srcStep, IppiSize roi, int channels, Margins m, int border, const T* value, S* slots, T* line = nullptr,
            int extraRows = 0, bool aligned = false)
        : m_src(src), m_srcStep(srcStep), m_roi(roi), m_channels(channels), m_margins(m), m_border(border), m_value(value),
          m_slots(slots), m_line(line), m_count(m.top + m.bottom + 1 + extraRows),
          m_rowLen(static_cast<std::size_t>(roi.width + m.left + m.right) * channels), m_stride(aligned ? ringStride(m_rowLen) : m_rowLen)
    {
    }

    const S* row(int py)
    {
        for (; m_next <= py; ++m_next) {
            if constexpr (std::is_same<S, T>::value) {
                padRow(m_src, m_srcStep, m_roi, m_channels, m_margins, m_border, m_value, m_next, slot(m_next));
            } else if (const T* in = sourceOf(m_next)) {
                // The source row converted straight into the slot, then
                // the margins from the converted centre.
                S* out = slot(m_next);
                const int c = m_channels, w = m_roi.width, rule = ruleOf(m_border);
                const std::size_t left = static_cast<std::size_t>(m_margins.left) * c, len = static_cast<std::size_t>(w) * c;
                S* centre = out + left;
#pragma omp simd
                for (std::size_t k = 0; k < len; ++k)
                    centre[k] = static_cast<S>(in[k]);
                fillRowMargins(out, w, c, m_margins, rule, m_value);
            } else {
                padRow(m_src, m_srcStep, m_roi, m_channels, m_margins, m_border, m_value, m_next, m_line);
                S* out = slot(m_next);
                const T* line = m_line;
                const std::size_t len = m_rowLen;
#pragma omp simd
                for (std::size_t k = 0; k < len; ++k)
                    out[k] = static_cast<S>(line[k]);
            }
        }
        return slot(py);
    }

    // The source row that padded row py copies, or null for the border
    // value: a row loop asks for it ahead while it works on the rows before.
    const T* sourceOf(int py) const { return sourceRow(m_src, m_srcStep, m_roi.height, m_border, py - m_margins.top); }

    // How many windows of consecutive output rows the ring holds at once.
    int windows() const { return m_count - m_margins.top - m_margins.bottom; }

private:
    S* slot(int py) const { return m_slots + m_stride * static_cast<std::size_t>(py % m_count); }

    const T* m_src;
    int m_srcStep;
    IppiSize m_roi;
    int m_channels;
    Margins m_margins;
    int m_border;
    const T* m_value;
    S* m_slots;
    T* m_line;
    int m_count;
    std::size_t m_rowLen;
    std::size_t m_stride;
    int m_next = 0;
};

// The checks of a bordered filter, in order: pointers, ROI, steps, border,
// work buffer.
template <typename S, typename D>
IppStatus checkBordered(const S* src, int srcStep, int srcPixel, const D* dst, int dstStep, int dstPixel, IppiSize roi,
                        int border, const void* buffer)
{
    if (IppStatus st = checkPair(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi))
        return st;
    if (ruleOf(border) < 0)
        return ippStsBorderErr;
    return buffer ? ippStsNoErr : ippStsNullPtrErr;
}

// Whether a row of the source or the destination is off the element grid.
template <typename S, typename D>
inline bool rowsOffGrid(const S* src, int srcStep, const D* dst, int dstStep)
{
    return !rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep);
}

// A bordered filter's call(src, srcStep, dst, dstStep) on aligned copies of
// a region with rows off the element grid (after the filter's checks): the
// copied source holds the rows above and below the ROI that the in-memory
// flags let the filter read, and no more (the caller's memory may end
// there). The filter's loops then load every element as its type.
template <typename S, typename D, typename Call>
IppStatus onAlignedRows(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, int channels, Margins m, int border,
                        Call call)
{
    const Around around{0, (border & ippBorderInMemTop) ? m.top : 0, 0, (border & ippBorderInMemBottom) ? m.bottom : 0};
    return onAlignedCopies(src, srcStep, channels, dst, dstStep, channels, roi, around, call);
}

// The padded rows of a separable pass without copying them: padded row py
// is a row of the source (inside the ROI, from memory by the in-memory
// flags, or as the border rule maps it) or, for the border value, a line
// of value pixels (constLine, which the constructor fills); either way the
// ROI's w pixels. A padded row's margins are pixels of that same row as
// the rule maps them, or the value, so a column pass over the window
// gives the margins of its result from its own centre (see fillMargins).
template <typename T>
class RowSources
{
public:
    RowSources(const T* src, int srcStep, IppiSize roi, int channels, Margins m, int border, const T* value, T* constLine)
        : m_src(src), m_srcStep(srcStep), m_roi(roi), m_channels(channels), m_margins(m), m_border(border), m_value(value),
          m_constLine(constLine)
    {
        // The value's pixel, then the line doubled from its start: a few
        // block copies, where a copy per pixel cost a call each when the
        // channels are not known here.
        const std::size_t total = static_cast<std::size_t>(roi.width) * channels;
        std::memcpy(constLine, value, sizeof(T) * channels);
        for (std::size_t done = channels; done < total;) {
            const std::size_t n = std::min(done, total - done);
            std::memcpy(constLine + done, constLine, sizeof(T) * n);
            done += n;
        }
    }

    const T* row(int py) const
    {
        const T* in = sourceRow(m_src, m_srcStep, m_roi.height, m_border, py - m_margins.top);
        return in ? in : m_constLine;
    }

    // The margins of a padded line of A whose centre (from position
    // left * channels) holds a column pass: each margin pixel is the
    // centre's pixel the rule maps it to, or atValue for the border value.
    template <typename A>
    void fillMargins(A* line, const A* atValue) const
    {
        fillRowMargins(line, m_roi.width, m_channels, m_margins, ruleOf(m_border), atValue);
    }

    const T* value() const { return m_value; }

private:
    const T* m_src;
    int m_srcStep;
    IppiSize m_roi;
    int m_channels;
    Margins m_margins;
    int m_border;
    const T* m_value;
    T* m_constLine;
};

// The output rows a block of the multi-row sums below covers, and the
// elements of each row it takes at a time: 20 accumulators, six source
// vectors and the five shifted from them, as many registers as fit beside
// the weight.
constexpr int kRowsAtOnce = 4;
constexpr int kRowBlock = 40;

// The finish of sums whose result is the nearest float: the multi-row sums
// then write their registers straight to the destination rows.
struct ToFloat
{
    float operator()(double v) const { return static_cast<float>(v); }
};

#ifdef __x86_64__
#define IPPKIT_AVX512 "avx512f,avx512bw,avx512vl,avx512dq,avx2"

// Eight elements as doubles, exactly. (The zero-masked conversions, with
// every lane taken: the plain ones start from an undefined register, which
// GCC 12 reports as uninitialised.)
template <typename T>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline __m512d eightAsDouble(const T* p)
{
    const __mmask8 all = 0xFF;
    if constexpr (std::is_same<T, double>::value)
        return _mm512_loadu_pd(p);
    else if constexpr (std::is_same<T, float>::value)
        return _mm512_maskz_cvtps_pd(all, _mm256_loadu_ps(p));
    else if constexpr (std::is_same<T, Ipp8u>::value)
        return _mm512_maskz_cvtepi32_pd(all, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return _mm512_maskz_cvtepi32_pd(all, _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    else
        return _mm512_maskz_cvtepi32_pd(all, _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

// One tap's step of a double sum: acc + w x v. Products of a float weight
// and a value of at most 24 significant bits (a float or a 16-bit integer)
// are exact in double, so a fused multiply-add rounds once where the two
// steps round once as well: the same bits in half the instructions.
template <bool Fused>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline __m512d tapAvx512(__m512d acc, __m512d w, __m512d v)
{
    if constexpr (Fused)
        return _mm512_fmadd_pd(w, v, acc);
    else
        return _mm512_add_pd(acc, _mm512_mul_pd(w, v));
}

// The double sums of `count` taps (tap t: weight w[t] times the line at
// taps[t]) over elements 0 .. n - 1, each sum from 0 in the taps' order
// with a product and an add per tap, as the scalar loop does; 64 and then
// 8 elements at a time in registers, each block handed to emit(k, sums,
// count) while it is in cache. Returns the elements done; the caller sums
// the rest.
template <bool Fused, typename T, typename Emit>
__attribute__((target(IPPKIT_AVX512))) inline int sumTapsAvx512(const T* const* taps, const double* w, int count, int n, Emit& emit,
                                                               int k = 0)
{
    alignas(64) double block[64];
    // Eight independent sums hide the adds' latency.
    for (; k + 64 <= n; k += 64) {
        __m512d a[8];
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q)
            a[q] = _mm512_setzero_pd();
        for (int t = 0; t < count; ++t) {
            const T* p = taps[t] + k;
            const __m512d wt = _mm512_set1_pd(w[t]);
#pragma GCC unroll 8
            for (int q = 0; q < 8; ++q)
                a[q] = tapAvx512<Fused>(a[q], wt, eightAsDouble(p + 8 * q));
        }
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q)
            _mm512_store_pd(block + 8 * q, a[q]);
        emit(k, static_cast<const double*>(block), 64);
    }
    for (; k + 8 <= n; k += 8) {
        __m512d a0 = _mm512_setzero_pd();
        for (int t = 0; t < count; ++t)
            a0 = tapAvx512<Fused>(a0, _mm512_set1_pd(w[t]), eightAsDouble(taps[t] + k));
        _mm512_store_pd(block, a0);
        emit(k, static_cast<const double*>(block), 8);
    }
    return k;
}

// One source vector's taps in the multi-row sums below: the rows of
// Mask (bit o for output row o) add w[o] x v.
template <bool Fused, int Mask, int Q>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline void addToRows(__m512d (*a)[Q], const double* w, const __m512d* v)
{
#pragma GCC unroll 4
    for (int o = 0; o < kRowsAtOnce; ++o)
        if (Mask & (1 << o)) {
            const __m512d wv = _mm512_set1_pd(w[o]);
#pragma GCC unroll 8
            for (int q = 0; q < Q; ++q)
                a[o][q] = tapAvx512<Fused>(a[o][q], wv, v[q]);
        }
}

// addToRows for the set of rows given at run time.
template <bool Fused, int Q>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline void addToSet(__m512d (*a)[Q], int set, const double* w, const __m512d* v)
{
    switch (set) {
#define IPPKIT_ROWS_CASE(m)                                                                                                        \
    case m: addToRows<Fused, m, Q>(a, w, v); break;
        IPPKIT_ROWS_CASE(1) IPPKIT_ROWS_CASE(2) IPPKIT_ROWS_CASE(3) IPPKIT_ROWS_CASE(4) IPPKIT_ROWS_CASE(5)
        IPPKIT_ROWS_CASE(6) IPPKIT_ROWS_CASE(7) IPPKIT_ROWS_CASE(8) IPPKIT_ROWS_CASE(9) IPPKIT_ROWS_CASE(10)
        IPPKIT_ROWS_CASE(11) IPPKIT_ROWS_CASE(12) IPPKIT_ROWS_CASE(13) IPPKIT_ROWS_CASE(14) IPPKIT_ROWS_CASE(15)
#undef IPPKIT_ROWS_CASE
    default: break;
    }
}

// A block's sums of the multi-row sums below, at element k: as nearest
// floats straight into the destination rows `direct`, or through block
// to emit.
template <int Q, typename Emit>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline void finishRows(__m512d (*a)[Q], int k, float* const* direct,
                                                                             double (*block)[kRowBlock], Emit& emit)
{
    if (direct) {
#pragma GCC unroll 4
        for (int o = 0; o < kRowsAtOnce; ++o)
#pragma GCC unroll 8
            for (int q = 0; q < Q; ++q)
                _mm256_storeu_ps(direct[o] + k + 8 * q, _mm512_maskz_cvtpd_ps(0xFF, a[o][q]));
        emit(k, nullptr);
        return;
    }
#pragma GCC unroll 4
    for (int o = 0; o < kRowsAtOnce; ++o)
#pragma GCC unroll 8
        for (int q = 0; q < Q; ++q)
            _mm512_store_pd(block[o] + 8 * q, a[o][q]);
    emit(k, static_cast<const double(*)[kRowBlock]>(block));
}

// The same double sums for kRowsAtOnce output rows at once, kRowBlock
// elements of each: output row o reads padded rows lines[o .. o + kh - 1],
// tap (i, j) at element offset i x channels. Each source vector is loaded
// once and added to every output row whose window holds it and whose
// weight there is not zero: rows[s] is that set of rows for source vector
// s = r x kw + i (padded row r of the block, column i), weights[s][o]
// their weights. A row's sum still takes its taps in the kernel's order
// (row j, then column i), zero weights skipped, so every sum has the bits
// of the one-row loop. Hands each block to emit(k, sums) (sums[o][e],
// e < kRowBlock) and returns the elements done.
//
// With `direct` (the destination's kRowsAtOnce rows), the sums go there as
// the nearest floats instead, each block from the registers, and emit gets
// null for them.
template <bool Fused, typename T, typename Emit>
__attribute__((target(IPPKIT_AVX512))) inline int sumTapRowsAvx512(const T* const* lines, int channels, const unsigned char* rows,
                                                                  const double (*weights)[kRowsAtOnce], int kw, int kh, int n,
                                                                  Emit& emit, float* const* direct = nullptr)
{
    constexpr int R = kRowsAtOnce, Q = kRowBlock / 8;
    static_assert(R == 4, "one case per set of rows");
    alignas(64) double block[R][kRowBlock];
    int k = 0;
    for (; k + kRowBlock <= n; k += kRowBlock) {
        __m512d a[R][Q];
#pragma GCC unroll 4
        for (int o = 0; o < R; ++o)
#pragma GCC unroll 8
            for (int q = 0; q < Q; ++q)
                a[o][q] = _mm512_setzero_pd();
        for (int s = 0, r = 0; r < kh + R - 1; ++r)
            for (int i = 0; i < kw; ++i, ++s) {
            const int set = rows[s];
            if (set == 0)
                continue;
            const T* p = lines[r] + k + static_cast<std::size_t>(i) * channels;
            __m512d v[Q];
#pragma GCC unroll 8
            for (int q = 0; q < Q; ++q)
                v[q] = eightAsDouble(p + 8 * q);
            addToSet<Fused, Q>(a, set, weights[s], v);
        }
        finishRows<Q>(a, k, direct, block, emit);
    }
    return k;
}

// Eight elements from element Off of the two vectors lo, hi (Off < 8).
// (The zero-masked form with every lane taken, as in eightAsDouble.)
template <int Off>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline __m512d shiftedBy(__m512d lo, __m512d hi)
{
    if constexpr (Off == 0)
        return lo;
    else
        return _mm512_castsi512_pd(_mm512_maskz_alignr_epi64(0xFF, _mm512_castpd_si512(hi), _mm512_castpd_si512(lo), Off));
}

// Tap I of a padded row's block in the multi-row sums below: its vectors
// shifted out of the row's whole ones, added to the rows of its set.
template <bool Fused, int I, int Q>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline void addShiftedTap(__m512d (*a)[Q], const __m512d* whole, int set,
                                                                                const double* w)
{
    if (set == 0)
        return;
    __m512d v[Q];
#pragma GCC unroll 8
    for (int q = 0; q < Q; ++q)
        v[q] = shiftedBy<I>(whole[q], whole[q + 1]);
    addToSet<Fused, Q>(a, set, w, v);
}

template <bool Fused, int Q, int... I>
__attribute__((target(IPPKIT_AVX512), always_inline)) inline void addShiftedTaps(__m512d (*a)[Q], const __m512d* whole,
                                                                                 const unsigned char* sets,
                                                                                 const double (*weights)[kRowsAtOnce],
                                                                                 std::integer_sequence<int, I...>)
{
    (addShiftedTap<Fused, I, Q>(a, whole, sets[I], weights[I]), ...);
}

// sumTapRowsAvx512 for one channel, a mask Kw wide (Kw <= 8) and padded
// rows that start on 64-byte lines: each padded row's block is loaded once,
// as whole aligned vectors, and the taps' vectors are shifted out of them
// in registers (unaligned loads straddle two lines and cost the load port
// twice). The same sums in the same order; a padded row is read up to
// eight elements past its end.
template <bool Fused, int Kw, typename T, typename Emit>
__attribute__((target(IPPKIT_AVX512))) inline int sumAlignedTapRowsAvx512(const T* const* lines, const unsigned char* rows,
                                                                         const double (*weights)[kRowsAtOnce], int kh, int n,
                                                                         Emit& emit, float* const* direct = nullptr)
{
    constexpr int R = kRowsAtOnce, Q = kRowBlock / 8;
    static_assert(R == 4 && Kw <= 8, "one case per set of rows; taps within two vectors");
    alignas(64) double block[R][kRowBlock];
    int k = 0;
    for (; k + kRowBlock <= n; k += kRowBlock) {
        __m512d a[R][Q];
#pragma GCC unroll 4
        for (int o = 0; o < R; ++o)
#pragma GCC unroll 8
            for (int q = 0; q < Q; ++q)
                a[o][q] = _mm512_setzero_pd();
        for (int r = 0; r < kh + R - 1; ++r) {
            const T* p = lines[r] + k;
            __m512d whole[Q + 1];
#pragma GCC unroll 8
            for (int q = 0; q <= Q; ++q)
                whole[q] = eightAsDouble(p + 8 * q);
            addShiftedTaps<Fused, Q>(a, whole, rows + r * Kw, weights + r * Kw, std::make_integer_sequence<int, Kw>());
        }
        finishRows<Q>(a, k, direct, block, emit);
    }
    return k;
}

// The register sums of one block row: the aligned form for one channel and
// masks 3, 5 or 7 wide, else the one that loads each tap.
template <bool Fused, typename T, typename Emit>
__attribute__((target(IPPKIT_AVX512))) inline int sumTapRowsOfAvx512(const T* const* lines, int channels, const unsigned char* rows,
                                                                    const double (*weights)[kRowsAtOnce], int kw, int kh, int n,
                                                                    Emit& emit, float* const* direct)
{
    if (channels == 1) {
        switch (kw) {
        case 3: return sumAlignedTapRowsAvx512<Fused, 3>(lines, rows, weights, kh, n, emit, direct);
        case 5: return sumAlignedTapRowsAvx512<Fused, 5>(lines, rows, weights, kh, n, emit, direct);
        case 7: return sumAlignedTapRowsAvx512<Fused, 7>(lines, rows, weights, kh, n, emit, direct);
        default: break;
        }
    }
    return sumTapRowsAvx512<Fused>(lines, channels, rows, weights, kw, kh, n, emit, direct);
}

// The same sums of double lines with fused multiply-adds (exact products
// only, see tapAvx512) in AVX2 registers: 32 and then 4 elements at a time.
template <typename Emit>
__attribute__((target("avx2,fma"))) inline int sumTapsFusedAvx2(const double* const* taps, const double* w, int count, int n,
                                                                  Emit& emit)
{
    alignas(32) double block[32];
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        __m256d a[8];
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q)
            a[q] = _mm256_setzero_pd();
        for (int t = 0; t < count; ++t) {
            const double* p = taps[t] + k;
            const __m256d wt = _mm256_set1_pd(w[t]);
#pragma GCC unroll 8
            for (int q = 0; q < 8; ++q)
                a[q] = _mm256_fmadd_pd(wt, _mm256_loadu_pd(p + 4 * q), a[q]);
        }
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q)
            _mm256_store_pd(block + 4 * q, a[q]);
        emit(k, static_cast<const double*>(block), 32);
    }
    for (; k + 4 <= n; k += 4) {
        __m256d a0 = _mm256_setzero_pd();
        for (int t = 0; t < count; ++t)
            a0 = _mm256_fmadd_pd(_mm256_set1_pd(w[t]), _mm256_loadu_pd(taps[t] + k), a0);
        _mm256_store_pd(block, a0);
        emit(k, static_cast<const double*>(block), 4);
    }
    return k;
}
#endif

// The most taps the register rows take; larger kernels sum a tap at a time.
constexpr int kMaxTaps = 64;

// Whether products of value type T and weight w are exact in double: w
// holds a float's 24 significant bits and T at most as many.
template <typename T>
bool exactProduct(double w)
{
    constexpr bool narrow = std::is_same<T, float>::value || (std::is_integral<T>::value && sizeof(T) <= 2);
    return narrow && static_cast<double>(static_cast<float>(w)) == w;
}

// Correlation of the padded rows with a kernel of kw x kh weights, a row
// at a time: each weight adds its shifted padded row to the row's sums
// (acc, a scratch line of Acc), then finish(sum) gives the destination
// value. Double sums of up to kMaxTaps taps run in registers on AVX-512
// (kRowsAtOnce rows at a time where the ring holds their windows, so each
// source vector is loaded once for all of them) and, where every product
// is exact (the fused form), on AVX2, in the same order.
template <typename T, typename D, typename Acc, typename K, typename Finish, typename Ring>
void correlate(Ring& ring, IppiSize roi, int channels, const K* kernel, int kw, int kh, D* dst, int dstStep, Acc* acc,
               Finish finish)
{
    bool fused = true;
    for (int t = 0; t < kw * kh; ++t)
        fused = fused && exactProduct<T>(static_cast<double>(kernel[t]));
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    onWidestIsa([&, n = roi.width * channels, fused](auto target) {
        (void)target;
        (void)fused;
        const int height = roi.height, c = channels, width = kw, rows = kh, step = dstStep;
        const K* const weightsOf = kernel;
        Acc* const sums = acc;
        D* const base = dst;
        // Output row y from element `from` on: the register rows where
        // they apply, then a plain loop for the rest.
        const auto oneRow = [&](int y, int from) {
            // Elements summed in registers, and those of them already
            // written.
            int done = from, finished = from;
#ifdef __x86_64__
            constexpr Isa isa = decltype(target)::value;
            if constexpr (isa != Isa::Baseline && std::is_same<Acc, double>::value) {
                using Row = typename std::remove_cv<typename std::remove_pointer<decltype(ring.row(0))>::type>::type;
                const Row* taps[kMaxTaps];
                double weights[kMaxTaps];
                int count = 0;
                for (int j = 0; j < rows && count <= kMaxTaps; ++j)
                    for (int i = 0; i < width && count <= kMaxTaps; ++i) {
                        const Acc w = static_cast<Acc>(weightsOf[static_cast<std::size_t>(j) * width + i]);
                        if (w == 0)
                            continue;
                        if (count < kMaxTaps) {
                            taps[count] = ring.row(y + j) + static_cast<std::size_t>(i) * c;
                            weights[count] = w;
                        }
                        ++count;
                    }
                if (count <= kMaxTaps) {
                    D* out = rowAt(base, step, y);
                    // The row the ring copies next, requested a block at a
                    // time while this one is summed.
                    const char* upcoming = y + 1 < height ? reinterpret_cast<const char*>(ring.sourceOf(y + rows)) : nullptr;
                    auto emit = [out, finish, upcoming](int k, const double* block, int len) {
                        if (upcoming)
                            for (std::size_t b = std::size_t(k) * sizeof(T); b < std::size_t(k + len) * sizeof(T); b += 64)
                                __builtin_prefetch(upcoming + b, 0, 3);
                        const Finish last = finish;
                        D* to = out + k;
#pragma omp simd
                        for (int q = 0; q < len; ++q)
                            to[q] = last(block[q]);
                    };
                    if constexpr (isa == Isa::Avx512)
                        done = fused ? sumTapsAvx512<true>(taps, weights, count, n, emit, from)
                                     : sumTapsAvx512<false>(taps, weights, count, n, emit, from);
                    else if constexpr (std::is_same<Row, double>::value)
                        done = fused && hasFma() ? sumTapsFusedAvx2(taps, weights, count, n, emit) : 0;
                    finished = done;
                }
            }
#endif
            for (int k = done; k < n; ++k)
                sums[k] = 0;
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < width; ++i) {
                    const Acc w = static_cast<Acc>(weightsOf[static_cast<std::size_t>(j) * width + i]);
                    if (w == 0)
                        continue;
                    const auto* in = ring.row(y + j) + static_cast<std::size_t>(i) * c;
#pragma omp simd
                    for (int k = done; k < n; ++k)
                        sums[k] += w * static_cast<Acc>(in[k]);
                }
            D* out = rowAt(base, step, y);
            const Finish last = finish;
#pragma omp simd
            for (int k = finished; k < n; ++k)
                out[k] = last(sums[k]);
        };
        int y = 0;
#ifdef __x86_64__
        if constexpr (decltype(target)::value == Isa::Avx512 && std::is_same<Acc, double>::value) {
            // Several output rows at once where the ring holds their
            // windows: each source vector is then loaded once for all of
            // them. The elements past the last whole block go row by row.
            constexpr int R = kRowsAtOnce;
            if (ring.windows() >= R && width * rows <= kMaxTaps && n >= kRowBlock) {
                using Row = typename std::remove_cv<typename std::remove_pointer<decltype(ring.row(0))>::type>::type;
                // Per source vector of a block, the output rows it adds to
                // and their weights.
                unsigned char sets[(kMaxTaps + R) * R] = {};
                double weights[(kMaxTaps + R) * R][R] = {};
                for (int r = 0; r < rows + R - 1; ++r)
                    for (int i = 0; i < width; ++i)
                        for (int o = 0; o < R; ++o) {
                            const int j = r - o;
                            if (j < 0 || j >= rows)
                                continue;
                            const Acc w = static_cast<Acc>(weightsOf[static_cast<std::size_t>(j) * width + i]);
                            if (w == 0)
                                continue;
                            sets[r * width + i] = static_cast<unsigned char>(sets[r * width + i] | (1 << o));
                            weights[r * width + i][o] = w;
                        }
                for (; y + R <= height; y += R) {
                    ring.row(y + rows + R - 2);
                    const Row* lines[kMaxTaps + R];
                    for (int r = 0; r < rows + R - 1; ++r)
                        lines[r] = ring.row(y + r);
                    // The rows the ring copies next, requested a block at a
                    // time while these are summed.
                    const char* upcoming[R] = {};
                    for (int o = 0; o < R; ++o)
                        if (y + R + o < height)
                            upcoming[o] = reinterpret_cast<const char*>(ring.sourceOf(y + rows + R - 1 + o));
                    D* outs[R];
                    for (int o = 0; o < R; ++o)
                        outs[o] = rowAt(base, step, y + o);
                    auto emit = [&outs, &upcoming, finish](int k, const double (*block)[kRowBlock]) {
                        const Finish last = finish;
                        for (int o = 0; o < R; ++o) {
                            if (upcoming[o])
                                for (std::size_t b = std::size_t(k) * sizeof(T); b < std::size_t(k + kRowBlock) * sizeof(T); b += 64)
                                    __builtin_prefetch(upcoming[o] + b, 0, 3);
                            if (!block)
                                continue;
                            D* to = outs[o] + k;
                            const double* from = block[o];
#pragma omp simd
                            for (int q = 0; q < kRowBlock; ++q)
                                to[q] = last(from[q]);
                        }
                    };
                    float* const* direct = nullptr;
                    if constexpr (std::is_same<Finish, ToFloat>::value)
                        direct = outs;
                    const int done = fused ? sumTapRowsOfAvx512<true>(lines, c, sets, weights, width, rows, n, emit, direct)
                                           : sumTapRowsOfAvx512<false>(lines, c, sets, weights, width, rows, n, emit, direct);
                    if (done < n)
                        for (int o = 0; o < R; ++o)
                            oneRow(y + o, done);
                }
            }
        }
#endif
        for (; y < height; ++y)
            oneRow(y, 0);
    });
}

// An integer sum as T, saturated; plain compares, so the loops vectorise.
template <typename T, typename S>
inline T saturateSum(S v)
{
    const S lo = static_cast<S>(std::numeric_limits<T>::lowest()), hi = static_cast<S>(std::numeric_limits<T>::max());
    const S clamped = std::min(std::max(v, lo), hi);
    return static_cast<T>(clamped);
}

// A double as the destination type: integers to nearest with ties to even
// (the add-and-subtract of 1.5 x 2^52 rounds in the default mode and
// vectorises) and saturated, NaN as 0; floats the nearest float.
template <typename D>
inline D fromDouble(double v)
{
    if constexpr (std::is_floating_point<D>::value) {
        return static_cast<D>(v);
    } else {
        constexpr double magic = 6755399441055744.0;
        const double lo = double(std::numeric_limits<D>::lowest()), hi = double(std::numeric_limits<D>::max());
        const double r = (v + magic) - magic;
        // Beyond 2^51 the rounding trick does not hold, but those values
        // saturate anyway; NaN gives 0. The types here fit an int.
        const double c = std::min(std::max(v == v ? r : 0.0, lo), hi);
        return static_cast<D>(static_cast<int>(c));
    }
}

#ifdef __x86_64__
// One pass of separable double sums in registers: out[k] for k < n, 32
// elements at a time, each from 0 over the lines in order with a product
// and an add per line (weight w[j], or 1 with w null), as the plain loop
// does. Returns the elements done; the caller sums the rest.
template <typename T>
__attribute__((target(IPPKIT_AVX512))) inline int sumLinesAvx512(const T* const* lines, const double* w, int count, double* out, int n)
{
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        __m512d a[4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q)
            a[q] = _mm512_setzero_pd();
        for (int j = 0; j < count; ++j) {
            const __m512d wj = _mm512_set1_pd(w ? w[j] : 1.0);
            const T* p = lines[j] + k;
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q)
                a[q] = _mm512_add_pd(a[q], _mm512_mul_pd(wj, eightAsDouble(p + 8 * q)));
        }
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q)
            _mm512_storeu_pd(out + k + 8 * q, a[q]);
    }
    return k;
}
#endif

// Separable sums over the mask, a row at a time: column[k] is the sum of
// the mask's rows at padded position k (each row weighted by wy, or 1 with
// wy null), sums[k] that of the mask's columns (weights wx, or 1); then
// emit(y, sums) takes output row y. The column pass reads the source's
// rows and gives the margins from its centre (the border value's column
// is the same sum of the value). Both passes run along rows and
// vectorise; column and sums are scratch lines of Acc. Integer sums are
// exact, so they skip zero weights and start from their first term;
// double sums start from 0 and take every term in order.
template <typename Acc, typename T, typename Emit>
void separableRows(const RowSources<T>& rows, IppiSize roi, int channels, IppiSize mask, const Acc* wx, const Acc* wy, Acc* column,
                   Acc* sums, Emit emit)
{
    const Margins m = centred(mask.width, mask.height);
    const int n = roi.width * channels;
    constexpr bool exact = std::is_integral<Acc>::value;
    const auto foldDown = [&](auto&& in, Acc* col, int count) {
        bool started = false;
        if (!exact)
            for (int k = 0; k < count; ++k)
                col[k] = 0;
        for (int j = 0; j < mask.height; ++j) {
            const T* line = in(j);
            const Acc w = wy ? wy[j] : Acc(1);
            if (exact && w == 0)
                continue;
            if (exact && !started) {
#pragma omp simd
                for (int k = 0; k < count; ++k)
                    col[k] = w * static_cast<Acc>(line[k]);
            } else {
#pragma omp simd
                for (int k = 0; k < count; ++k)
                    col[k] += w * static_cast<Acc>(line[k]);
            }
            started = true;
        }
        if (!started)
            for (int k = 0; k < count; ++k)
                col[k] = 0;
    };
    // The border value's column, by the same sums.
    Acc atValue[4] = {};
    foldDown([&](int) { return rows.value(); }, atValue, channels);
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    onWidestIsa([&, n](auto target) {
        (void)target;
        const int height = roi.height, maskWidth = mask.width, c = channels;
        const Acc* const across = wx;
        Acc* const col = column;
        Acc* const total = sums;
        Acc* const centre = col + static_cast<std::size_t>(m.left) * c;
        for (int y = 0; y < height; ++y) {
            // Elements of each pass summed in registers.
            int down = 0, along = 0;
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512 && std::is_same<Acc, double>::value) {
                if (mask.height <= kMaxTaps) {
                    const T* lines[kMaxTaps];
                    for (int j = 0; j < mask.height; ++j)
                        lines[j] = rows.row(y + j);
                    down = sumLinesAvx512(lines, wy, mask.height, centre, n);
                }
            }
#endif
            foldDown([&](int j) { return rows.row(y + j) + down; }, centre + down, n - down);
            rows.fillMargins(col, atValue);
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512 && std::is_same<Acc, double>::value) {
                if (maskWidth <= kMaxTaps) {
                    const double* lines[kMaxTaps];
                    for (int i = 0; i < maskWidth; ++i)
                        lines[i] = col + static_cast<std::size_t>(i) * c;
                    along = sumLinesAvx512(lines, across, maskWidth, total, n);
                }
            }
#endif
            bool started = false;
            if (!exact)
                for (int k = along; k < n; ++k)
                    total[k] = 0;
            for (int i = 0; i < maskWidth; ++i) {
                const Acc* in = col + static_cast<std::size_t>(i) * c;
                const Acc w = across ? across[i] : Acc(1);
                if (exact && w == 0)
                    continue;
                if (exact && !started) {
#pragma omp simd
                    for (int k = 0; k < n; ++k)
                        total[k] = w * in[k];
                } else {
#pragma omp simd
                    for (int k = along; k < n; ++k)
                        total[k] += w * in[k];
                }
                started = true;
            }
            if (!started)
                for (int k = 0; k < n; ++k)
                    total[k] = 0;
            emit(y, static_cast<const Acc*>(total));
        }
    });
}

inline int bytesOfType(IppDataType type)
{
    switch (type) {
    case ipp8u: return 1;
    case ipp16u:
    case ipp16s: return 2;
    case ipp32f: return 4;
    }
    return 0;
}

// The size query of a filter that only pads: a plane of `bytes`-sized
// elements around the ROI for a kw x kh mask (with doubleRows, room for
// the ring that correlations summed in double read).
inline IppStatus paddedSize(IppiSize roi, int kw, int kh, int bytes, int channels, int* pSize, bool doubleRows = false)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (kw <= 0 || kh <= 0)
        return ippStsMaskSizeErr;
    if (bytes <= 0 || (channels != 1 && channels != 3 && channels != 4))
        return ippStsBadArgErr;
    const Margins m = centred(kw, kh);
    const long long pw = static_cast<long long>(roi.width) + m.left + m.right;
    const long long plane = alignUp(pw * (static_cast<long long>(roi.height) + m.top + m.bottom) * channels * bytes);
    // The plane, two scratch lines, then for sums in double a ring of
    // padded rows of doubles: the windows of kRowsAtOnce output rows.
    const long long ring =
        doubleRows ? alignUp(static_cast<long long>(ringStride(static_cast<std::size_t>(pw * channels))) * (static_cast<long long>(kh) + kRowsAtOnce - 1) * 8)
                   : 0;
    return answerSize(plane + 2 * alignUp(pw * channels * kLaneBytes) + ring, pSize);
}

// The two scratch lines after the plane in the work buffer, each of a
// padded row's elements in lanes of up to eight bytes (which 0 and 1);
// which 2 is where the ring of double rows starts.
template <typename T>
unsigned char* scratchOf(T* plane, IppiSize roi, Margins m, int channels, int which)
{
    const long long pw = static_cast<long long>(roi.width) + m.left + m.right;
    return reinterpret_cast<unsigned char*>(plane) + planeBytes<T>(roi, m, channels) + which * alignUp(pw * channels * kLaneBytes);
}

// A bordered correlation with a centred kw x kh kernel: the checks, the
// padded rows in the buffer, then finish(sum) into the destination.
template <typename Acc, typename T, typename D, typename K, typename Finish>
IppStatus filterBordered(const T* src, int srcStep, D* dst, int dstStep, IppiSize roi, int channels, const K* kernel, int kw,
                         int kh, int border, const T* value, Ipp8u* buffer, Finish finish)
{
    if (IppStatus st = checkBordered(src, srcStep, static_cast<int>(sizeof(T)) * channels, dst, dstStep,
                                     static_cast<int>(sizeof(D)) * channels, roi, border, buffer))
        return st;
    if (!value || !kernel)
        return ippStsNullPtrErr;
    const Margins m = centred(kw, kh);
    if (rowsOffGrid(src, srcStep, dst, dstStep))
        return onAlignedRows(src, srcStep, dst, dstStep, roi, channels, m, border, [=](const T* s, int ss, D* d, int ds) {
            return filterBordered<Acc>(s, ss, d, ds, roi, channels, kernel, kw, kh, border, value, buffer, finish);
        });
    T* plane = reinterpret_cast<T*>(aligned(buffer));
    static_assert(sizeof(Acc) <= kLaneBytes, "a sum fits a scratch lane");
    Acc* acc = reinterpret_cast<Acc*>(scratchOf(plane, roi, m, channels, 0));
    if constexpr (std::is_same<Acc, double>::value) {
        // Double sums read rows converted once, not once per weight; the
        // AVX-512 rows sum several output rows at once, whose windows the
        // ring then holds together.
        const bool wide = widestIsa() == Isa::Avx512;
        const int extra = wide ? kRowsAtOnce - 1 : 0;
        unsigned char* slots = scratchOf(plane, roi, m, channels, 2);
        if constexpr (std::is_same<T, float>::value) {
            if (wide) {
                // Floats convert in registers as cheaply as doubles load,
                // so the ring copies the rows as they are: half the bytes,
                // and no pass that converts them.
                RowRing<T> ring(src, srcStep, roi, channels, m, border, value, reinterpret_cast<T*>(slots), nullptr, extra, true);
                correlate<T, D, Acc>(ring, roi, channels, kernel, kw, kh, dst, dstStep, acc, finish);
                return ippStsNoErr;
            }
        }
        RowRing<T, double> ring(src, srcStep, roi, channels, m, border, value, reinterpret_cast<double*>(slots),
                                reinterpret_cast<T*>(scratchOf(plane, roi, m, channels, 1)), extra, true);
        correlate<T, D, Acc>(ring, roi, channels, kernel, kw, kh, dst, dstStep, acc, finish);
    } else {
        RowRing<T> ring(src, srcStep, roi, channels, m, border, value, plane);
        correlate<T, D, Acc>(ring, roi, channels, kernel, kw, kh, dst, dstStep, acc, finish);
    }
    return ippStsNoErr;
}

} // namespace nbh
} // namespace ippkit

#endif
