#ifndef IPP_SRC_ARITHIMAGE_H
#define IPP_SRC_ARITHIMAGE_H

// Image arithmetic with a constant. Integer forms: v op value, scaled by
// 2^-scaleFactor, ties to even, saturated. Written by hand: OpenCV's scaled
// forms round in float and miss a few values.
//
// Loops that must vectorise (marked "must vectorise"; the ipp_vectorised
// test builds the family and fails when one is left scalar): the flat and
// block loops of scaledRow and the row loop of arithConst32f. Where the
// vectoriser would widen 16-bit lanes to 32 bits or shift bytes (bytes and
// 16-bit data op a constant, shifted right), hand-written AVX2 or AVX-512
// rows run first and the plain loops take what is left (fastScaledRow).
// Unscaled unsigned sums and differences are one saturating instruction a
// vector (saturatingRowAvx2/Avx512, written by hand) at any channel count;
// signed 16-bit sums and differences, unscaled or shifted by 1..15 either
// way, take hand-written rows in 16-bit lanes (addSub*SignedWordsAvx2/Avx512);
// unsigned sums halved with one constant are a rounding average put right
// at its ties (halvedSumAvx2/Avx512, written by hand).
// Otherwise with AVX-512 VBMI a byte call of one constant (a thousand values or more)
// looks each byte up in a table of the 256 results, made by one row of
// those forms (byteTableRowAvx512, written by hand). Any new Sfs entry point
// takes its row function from ScaledRows, which settles lanes, constants
// and the table once per call.
#include "cpu.h"
#include "fetchahead.h"
#include "image.h"
#include "lutbytes.h"
#include "offgrid.h"
#include "scaledrowsavx2.h"

#include <limits>
#include <type_traits>
#include <vector>

namespace ippkit {

// ---- the scaled integer rule in lanes ----
// v op c lands exactly in an unsigned lane (a negative difference is 0: it
// rounds to 0 or below and saturates there). v * 2^-n, ties to even, is then
// q + ((r + (q & 1)) > half) with q = v >> n and r its low n bits: no
// division, no value beyond the lane; q is the floor also for a negative v
// (arithmetic shift) and r is taken unsigned. n < 0 shifts left, saturating
// first.
// Lanes: 16 bits for bytes, 32 for 16-bit data; the doubled lane only for a
// product shifted by at least the narrow lane's width. An unsigned sum or
// difference shifted right by 1 .. bits - 1 stays in the data's own width
// (twice the values per vector): the difference fits as it is, the sum's
// carry is the bit above the lane and lands on bit bits - n after the shift.

template <typename T> struct Lanes;
template <> struct Lanes<Ipp8u> { using Narrow = Ipp16u; using Wide = Ipp32u; };
template <> struct Lanes<Ipp16u> { using Narrow = Ipp32u; using Wide = unsigned long long; };
template <> struct Lanes<Ipp16s> { using Narrow = Ipp32s; using Wide = long long; };

struct IntAdd
{
    static long long apply(long long a, long long c) { return a + c; }
    template <typename L> static L lane(L a, L c) { return L(a + c); }
};
struct IntSub
{
    static long long apply(long long a, long long c) { return a - c; }
    template <typename L> static L lane(L a, L c)
    {
        static_assert(std::is_unsigned<L>::value, "the difference lane clips at 0");
        return L(a > c ? a - c : 0);
    }
};
struct IntMul
{
    static long long apply(long long a, long long c) { return a * c; }
    template <typename L> static L lane(L a, L c) { return L(a * c); }
};

// A signed lane holds every difference of two 16-bit signed values exactly.
struct IntSubSigned
{
    static long long apply(long long a, long long c) { return a - c; }
    template <typename L> static L lane(L a, L c)
    {
        static_assert(std::is_signed<L>::value, "the signed difference needs a signed lane");
        return L(a - c);
    }
};

// The exact rule for one value; the reference of the lane forms.
template <typename T, typename Op>
inline T scaledOp(T a, T c, int scaleFactor)
{
    return scaleRoundSaturate<T>(Op::apply(a, c), 1, scaleFactor);
}

enum class Shift { None, Right, Left };

// One call's constants, made once.
template <typename L>
struct ScaleConsts
{
    L top = 0;   // the data type's largest value
    L bottom = 0; // and its smallest
    int n = 0;   // shift count, kept below the lane width
    L mask = 0;  // low n bits (Right)
    L half = 0;  // 2^(n-1) (Right)
    L limit = 0; // largest value that survives the left shift (Left)
    L lowLimit = 0; // and the smallest (Left)
    L carry = 0; // 2^(lane bits - n), where a carry out of the lane lands (Right)
};

template <typename T, typename L>
ScaleConsts<L> scaleConsts(int scaleFactor)
{
    ScaleConsts<L> k;
    k.top = std::numeric_limits<T>::max();
    k.bottom = std::numeric_limits<T>::min();
    constexpr int laneBits = int(sizeof(L)) * 8;
    if (scaleFactor > 0) {
        // Every lane value stays below 2^(laneBits - 2) where the count is
        // cut (see laneIsWide), so the cut count gives 0 like the true one.
        k.n = scaleFactor < laneBits - 1 ? scaleFactor : laneBits - 1;
        using U = std::make_unsigned_t<L>;
        k.mask = L((U(1) << k.n) - 1u);
        k.half = L(U(1) << (k.n - 1));
        k.carry = L(U(1) << (laneBits - k.n));
    } else if (scaleFactor < 0) {
        constexpr int typeBits = int(sizeof(T)) * 8;
        k.n = -scaleFactor < typeBits ? -scaleFactor : typeBits;
        k.limit = L(k.top >> k.n);
        k.lowLimit = L(k.bottom >> k.n); // the smallest value is minus a power of two
    }
    return k;
}

template <typename T, typename Op, typename L, Shift S>
inline T scaledLane(T a, L c, const ScaleConsts<L>& k)
{
    using U = std::make_unsigned_t<L>;
    const int n = k.n;
    // Unscaled unsigned sums and differences saturate in the data's own
    // width: twice the values per vector.
    if constexpr (S == Shift::None && std::is_unsigned<T>::value && !std::is_same<Op, IntMul>::value) {
        const T b = static_cast<T>(c);
        if constexpr (std::is_same<Op, IntAdd>::value) {
            const T sum = static_cast<T>(a + b);
            return sum < a ? std::numeric_limits<T>::max() : sum;
        } else {
            return a > b ? static_cast<T>(a - b) : T(0);
        }
    }
    if constexpr (S == Shift::Right && std::is_same<L, T>::value && std::is_same<Op, IntAdd>::value) {
        const T s = T(a + c);
        const T q = T(T(s >> n) | (s < a ? k.carry : T(0)));
        const T r = T(s & k.mask);
        return T(q + T(T(r + T(q & 1)) > k.half));
    }
    L v = Op::template lane<L>(L(a), c);
    if (S == Shift::Right) {
        const L q = L(v >> n);
        const U r = U(U(v) & U(k.mask));
        v = L(q + L(U(r + U(q & 1)) > U(k.half)));
    } else if (S == Shift::Left) {
        if constexpr (std::is_signed<L>::value)
            v = v > k.limit ? k.top : (v < k.lowLimit ? k.bottom : L(U(v) << n));
        else
            v = v > k.limit ? k.top : L(v << n);
    }
    if constexpr (std::is_signed<L>::value)
        v = v < k.bottom ? k.bottom : v;
    return static_cast<T>(v > k.top ? k.top : v);
}

// The wide lane: a byte product shifted by 16 or more may reach 2^16, a
// 16-bit product shifted by 32 or more 2^32.
template <typename T, typename Op>
inline bool laneIsWide(int scaleFactor)
{
    return std::is_same<Op, IntMul>::value && scaleFactor >= int(sizeof(T)) * 16;
}

// The data's own width as the lane: unsigned sums and differences shifted
// right by less than the data's width (see Lanes above).
template <typename T, typename Op>
constexpr bool hasOwnLane()
{
    return std::is_unsigned<T>::value && (std::is_same<Op, IntAdd>::value || std::is_same<Op, IntSub>::value);
}

template <typename T, typename Op>
inline bool laneIsOwn(int scaleFactor)
{
    return hasOwnLane<T, Op>() && scaleFactor > 0 && scaleFactor < int(sizeof(T)) * 8;
}

// Whole pixels one block of the per-element loop takes (below).
constexpr int kBlockPixels = 32;

// The constants of a block laid out per element, and all ones in the
// elements of a channel that is copied: with these, pixels of several
// constants, or with a copied last channel, go through one flat loop.
template <typename T, typename L, int Channels>
struct BlockConsts
{
    static constexpr int size = Channels * kBlockPixels;
    L c[size] = {};
    T keep[size] = {};

    BlockConsts() = default;
    BlockConsts(const L* values, int used)
    {
        for (int j = 0; j < size; ++j) {
            const int ch = j % Channels;
            c[j] = ch < used ? values[ch] : L(0);
            keep[j] = ch < used ? T(0) : T(~T(0));
        }
    }
};

// The hand-written AVX2 row of this lane form where there is one (see
// scaledrowsavx2.h): the elements it did, 0 otherwise. c and keep hold one
// entry per element, repeating every period elements.
template <typename T, typename Op, typename L, Shift S, int Channels>
inline int fastScaledRow(const T* src, T* dst, int count, const L* c, const T* keep, int period, const ScaleConsts<L>& k)
{
#ifdef __x86_64__
    if constexpr (S == Shift::Right && std::is_same<T, Ipp8u>::value && (std::is_same<L, Ipp16u>::value || std::is_same<L, Ipp8u>::value)
                  && (std::is_same<Op, IntAdd>::value || std::is_same<Op, IntSub>::value || std::is_same<Op, IntMul>::value)) {
        constexpr int op = std::is_same<Op, IntAdd>::value ? 0 : (std::is_same<Op, IntSub>::value ? 1 : 2);
        if (k.n <= 8 && widestIsa() != Isa::Baseline)
            return bytesRightAvx2<op>(src, dst, count, k.n, c, keep, period);
    }
    if constexpr (S == Shift::Right && Channels == 1 && std::is_same<T, Ipp16u>::value && std::is_same<L, Ipp16u>::value
                  && (std::is_same<Op, IntAdd>::value || std::is_same<Op, IntSub>::value)) {
        if (widestIsa() == Isa::Avx512)
            return addSubRightWordsAvx512<std::is_same<Op, IntAdd>::value>(src, dst, count, k.n, c[0]);
        if (widestIsa() != Isa::Baseline)
            return addSubRightWordsAvx2<std::is_same<Op, IntAdd>::value>(src, dst, count, k.n, c[0]);
    }
    if constexpr (S == Shift::Right && Channels == 1 && std::is_same<T, Ipp16u>::value && std::is_same<L, Ipp32u>::value
                  && std::is_same<Op, IntMul>::value) {
        if (k.n <= 16 && widestIsa() == Isa::Avx512)
            return mulRightWordsAvx512(src, dst, count, k.n, Ipp16u(c[0]));
    }
    if constexpr (Channels == 1 && std::is_same<T, Ipp16s>::value && std::is_same<L, Ipp32s>::value
                  && (std::is_same<Op, IntAdd>::value || std::is_same<Op, IntSubSigned>::value)) {
        constexpr bool add = std::is_same<Op, IntAdd>::value;
        const Ipp16s c0 = Ipp16s(c[0]);
        if (k.n <= 15 && widestIsa() == Isa::Avx512)
            return S == Shift::Left ? addSubLeftSignedWordsAvx512<add>(src, dst, count, k.n, c0)
                                    : addSubRightSignedWordsAvx512<add>(src, dst, count, k.n, c0);
        if (k.n <= 15 && widestIsa() != Isa::Baseline)
            return S == Shift::Left ? addSubLeftSignedWordsAvx2<add>(src, dst, count, k.n, c0)
                                    : addSubRightSignedWordsAvx2<add>(src, dst, count, k.n, c0);
    }
    if constexpr (S == Shift::Right && Channels == 1 && std::is_same<T, Ipp16s>::value && std::is_same<L, Ipp32s>::value
                  && std::is_same<Op, IntMul>::value) {
        if (k.n <= 15 && widestIsa() == Isa::Avx512 && hasAvx512vbmi2())
            return mulRightSignedWordsVbmi2(src, dst, count, k.n, Ipp16s(c[0]));
        if (k.n <= 16 && widestIsa() == Isa::Avx512)
            return mulRightSignedWordsAvx512(src, dst, count, k.n, Ipp16s(c[0]));
    }
#endif
    (void)src, (void)dst, (void)count, (void)c, (void)keep, (void)period, (void)k;
    return 0;
}

// A sum halved with one constant for every element: the rounding
// average's rows (scaledrowsavx2.h), three operations a vector; the
// elements they did, 0 without vectors.
template <typename T>
inline int halvedSumRow(const T* src, T* dst, int count, T c)
{
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512)
        return (c & 1u) ? halvedSumAvx512<T, true>(src, dst, count, c) : halvedSumAvx512<T, false>(src, dst, count, c);
    if (widestIsa() != Isa::Baseline)
        return (c & 1u) ? halvedSumAvx2<T, true>(src, dst, count, c) : halvedSumAvx2<T, false>(src, dst, count, c);
#endif
    (void)src, (void)dst, (void)count, (void)c;
    return 0;
}

// One row of count values (Channels interleaved): dst = src op c[channel]
// scaled; with Used < Channels the last channel is copied. These are the
// loops that must vectorise: with one constant for every channel the row is
// one flat loop; otherwise blocks of whole pixels take their constants and
// the copied channel from BlockConsts, and the pixels after the last whole
// block go one by one.
template <typename T, typename Op, typename L, Shift S, int Channels, int Used>
inline void scaledRow(const T* src, T* dst, int width, const L* c, bool sameConst, const ScaleConsts<L>& consts,
                      const BlockConsts<T, L, Channels>* block)
{
    // Local copies: the stores to dst could otherwise alias the constants.
    const ScaleConsts<L> k = consts;
    const L c0 = c[0];
    constexpr int size = BlockConsts<T, L, Channels>::size;
    if (sameConst && Used == Channels) {
        const int count = width * Channels;
        int from;
        if constexpr (S == Shift::Right && std::is_same<T, Ipp8u>::value && std::is_same<L, T>::value && std::is_same<Op, IntAdd>::value)
            from = k.n == 1 ? halvedSumRow<T>(src, dst, count, c0) : fastScaledRow<T, Op, L, S, Channels>(src, dst, count, block->c, nullptr, size, k);
        else
            from = fastScaledRow<T, Op, L, S, Channels>(src, dst, count, block->c, nullptr, size, k);
#pragma omp simd
        for (int i = from; i < count; ++i) // must vectorise
            dst[i] = scaledLane<T, Op, L, S>(src[i], c0, k);
        return;
    }
    const int blocks = width / kBlockPixels;
    const int from = fastScaledRow<T, Op, L, S, Channels>(src, dst, blocks * size, block->c,
                                                          Used < Channels ? block->keep : nullptr, size, k);
    for (int b = from / size; b < blocks; ++b) {
        const T* s = src + std::ptrdiff_t(b) * size;
        T* d = dst + std::ptrdiff_t(b) * size;
#pragma omp simd
        for (int j = 0; j < size; ++j) { // must vectorise
            const T v = s[j];
            const T r = scaledLane<T, Op, L, S>(v, block->c[j], k);
            d[j] = T((r & T(~block->keep[j])) | (v & block->keep[j]));
        }
    }
    for (int x = blocks * kBlockPixels; x < width; ++x) {
        for (int ch = 0; ch < Used; ++ch)
            dst[x * Channels + ch] = scaledLane<T, Op, L, S>(src[x * Channels + ch], c[ch], k);
        if (Used < Channels)
            dst[x * Channels + Channels - 1] = src[x * Channels + Channels - 1];
    }
}

// A byte table pays where a call has at least this many values: its 256
// entries are one row of the lane forms.
constexpr long long kByteTableValues = 1024;

// The row function for one call: lane and shift chosen once, per-channel
// constants widened once.
template <typename T, typename Op, int Channels, int Used>
class ScaledRows
{
public:
    // callValues: how many values the call will pass (0: unknown), which
    // decides whether a table of every byte's result pays.
    ScaledRows(const T* values, int scaleFactor, long long callValues = 0)
    {
        same = true;
        for (int ch = 0; ch < Used; ++ch) {
            ownC[ch] = values[ch];
            narrowC[ch] = values[ch];
            wideC[ch] = values[ch];
            same = same && values[ch] == values[0];
        }
        shift = scaleFactor > 0 ? Shift::Right : (scaleFactor < 0 ? Shift::Left : Shift::None);
        wide = laneIsWide<T, Op>(scaleFactor);
        own = laneIsOwn<T, Op>(scaleFactor);
        ownK = scaleConsts<T, T>(scaleFactor);
        narrowK = scaleConsts<T, Narrow>(scaleFactor);
        wideK = scaleConsts<T, Wide>(scaleFactor);
        ownB = BlockConsts<T, T, Channels>(ownC, Used);
        narrowB = BlockConsts<T, Narrow, Channels>(narrowC, Used);
        wideB = BlockConsts<T, Wide, Channels>(wideC, Used);
        if constexpr (hasOwnLane<T, Op>())
            if (shift == Shift::None)
                makeSaturating();
        // A byte sum halved with one constant runs the average's rows
        // (scaledRow), faster than the table.
        const bool halved = std::is_same<T, Ipp8u>::value && std::is_same<Op, IntAdd>::value && scaleFactor == 1 && same &&
                            Used == Channels && widestIsa() != Isa::Baseline;
        if constexpr (std::is_same<T, Ipp8u>::value && (Used == Channels || 64 % Channels == 0))
            if (!saturating && !halved)
                makeTable(values[0], scaleFactor, callValues);
    }

    void operator()(const T* src, T* dst, int width) const
    {
#ifdef __x86_64__
        if constexpr (hasOwnLane<T, Op>()) {
            if (saturating) {
                constexpr bool add = std::is_same<Op, IntAdd>::value;
                if (widestIsa() == Isa::Avx512)
                    saturatingRowAvx512<add>(src, dst, width * Channels, satPattern);
                else
                    saturatingRowAvx2<add>(src, dst, width * Channels, satPattern);
                return;
            }
        }
        if constexpr (std::is_same<T, Ipp8u>::value) {
            if (tabled) {
                byteTableRowAvx512(src, dst, width * Channels, table, keepLanes);
                return;
            }
        }
#endif
        if constexpr (hasOwnLane<T, Op>()) {
            if (own) {
                scaledRow<T, Op, T, Shift::Right, Channels, Used>(src, dst, width, ownC, same, ownK, &ownB);
                return;
            }
        }
        if (wide)
            scaledRow<T, Op, Wide, Shift::Right, Channels, Used>(src, dst, width, wideC, same, wideK, &wideB);
        else if (shift == Shift::Right)
            scaledRow<T, Op, Narrow, Shift::Right, Channels, Used>(src, dst, width, narrowC, same, narrowK, &narrowB);
        else if (shift == Shift::Left)
            scaledRow<T, Op, Narrow, Shift::Left, Channels, Used>(src, dst, width, narrowC, same, narrowK, &narrowB);
        else
            scaledRow<T, Op, Narrow, Shift::None, Channels, Used>(src, dst, width, narrowC, same, narrowK, &narrowB);
    }

private:
    // Unscaled unsigned sums and differences are one saturating instruction
    // a vector, faster than the table and the plain loop alike; a copied
    // channel's constant is 0, which leaves it as it is.
    void makeSaturating()
    {
#ifdef __x86_64__
        if (widestIsa() == Isa::Baseline)
            return;
        for (int j = 0; j < kSaturatingPatternBytes / int(sizeof(T)); ++j)
            satPattern[j] = j % Channels < Used ? ownC[j % Channels] : T(0);
        saturating = true;
#endif
    }

    // With AVX-512 VBMI a byte's result, whatever the operation and scale,
    // is one look-up of two byte permutes: every byte is the lane forms'
    // result (the table is one of their rows over 0..255), in place of some
    // twenty vector operations per 64 bytes. Only for one constant in every
    // channel that is not copied.
    void makeTable(T value, int scaleFactor, long long callValues)
    {
#ifdef __x86_64__
        if (same && callValues >= kByteTableValues && widestIsa() == Isa::Avx512 && hasAvx512vbmi()) {
            T ramp[256];
            for (int i = 0; i < 256; ++i)
                ramp[i] = T(i);
            const ScaledRows<T, Op, 1, 1> one(&value, scaleFactor);
            one(ramp, table, 256);
            for (int j = 0; j < 64; ++j)
                if (j % Channels >= Used)
                    keepLanes |= 1ULL << j;
            tabled = true;
        }
#endif
        (void)value, (void)scaleFactor, (void)callValues;
    }

    using Narrow = typename Lanes<T>::Narrow;
    using Wide = typename Lanes<T>::Wide;
    T ownC[4] = {};
    Narrow narrowC[4] = {};
    Wide wideC[4] = {};
    ScaleConsts<T> ownK;
    ScaleConsts<Narrow> narrowK;
    ScaleConsts<Wide> wideK;
    BlockConsts<T, T, Channels> ownB;
    BlockConsts<T, Narrow, Channels> narrowB;
    BlockConsts<T, Wide, Channels> wideB;
    Shift shift = Shift::None;
    bool wide = false;
    bool own = false;
    bool same = true;
    bool tabled = false;
    bool saturating = false;
    T satPattern[kSaturatingPatternBytes / sizeof(T)] = {};
    unsigned long long keepLanes = 0; // lanes of a copied channel in each 64 bytes
    T table[256] = {};
};

// The values of a region (0 for a region the checks will refuse).
inline long long valuesIn(IppiSize roi, int channels)
{
    return roi.width > 0 && roi.height > 0 ? static_cast<long long>(roi.width) * roi.height * channels : 0;
}

// In place: data = data op values[channel], scaled, saturated.
template <typename T, int Channels, int Used, typename Op>
IppStatus arithConst(const T* values, T* data, int step, IppiSize roi, int scaleFactor)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    const ScaledRows<T, Op, Channels, Used> rows(values, scaleFactor, valuesIn(roi, Channels));
    return forRunsInPlaceAnyGrid(data, step, Channels * int(sizeof(T)), roi, [&](T* row, int pixels) { rows(row, row, pixels); });
}

// From src into dst: dst = src op value, scaled, saturated.
template <typename T, typename Op>
IppStatus arithConstTo(const T* src, int srcStep, T value, T* dst, int dstStep, IppiSize roi, int scaleFactor)
{
    const ScaledRows<T, Op, 1, 1> rows(&value, scaleFactor, valuesIn(roi, 1));
    return forRunsAnyGrid(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(T)), roi,
                          [&](const T* s, T* d, int pixels) { rows(s, d, pixels); });
}

struct FltAdd { static float apply(float a, float c) { return a + c; } };
struct FltSub { static float apply(float a, float c) { return a - c; } };
struct FltMul { static float apply(float a, float c) { return a * c; } };
struct FltDiv { static float apply(float a, float c) { return a / c; } };

// In place, a 64-byte line at a time, each line asked for a few kilobytes
// ahead: the hardware prefetcher alone left the pass no faster than
// OpenCV's, whose loop is the same as the plain one here.
template <typename Op>
inline void floatConstRow(float* row, int pixels, float value)
{
    constexpr int line = 16;
    int x = 0;
    for (; x + line <= pixels; x += line) {
        fetchAhead(row + x);
#pragma omp simd
        for (int k = 0; k < line; ++k) // must vectorise
            row[x + k] = Op::apply(row[x + k], value);
    }
    for (; x < pixels; ++x)
        row[x] = Op::apply(row[x], value);
}

template <typename Op>
IppStatus arithConst32f(float value, float* data, int step, IppiSize roi)
{
    return forRunsInPlaceAnyGrid(data, step, 4, roi, [value](float* row, int pixels) { floatConstRow<Op>(row, pixels, value); });
}

// ---- copying forms and division ----

// From src into dst with one constant per channel.
template <typename T, int Channels, typename Op>
IppStatus arithConstToChannels(const T* src, int srcStep, const T* values, T* dst, int dstStep, IppiSize roi,
                               int scaleFactor)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    const ScaledRows<T, Op, Channels, Channels> rows(values, scaleFactor, valuesIn(roi, Channels));
    constexpr int pixel = Channels * int(sizeof(T));
    return forRunsAnyGrid(src, srcStep, pixel, dst, dstStep, pixel, roi, [&](const T* s, T* d, int pixels) { rows(s, d, pixels); });
}

template <typename Op>
IppStatus arithConst32fTo(const float* src, int srcStep, float value, float* dst, int dstStep, IppiSize roi)
{
    return forRunsAnyGrid(src, srcStep, 4, dst, dstStep, 4, roi, [value](const float* s, float* d, int pixels) {
#pragma omp simd
        for (int x = 0; x < pixels; ++x) // must vectorise
            d[x] = Op::apply(s[x], value);
    });
}

inline IppStatus divConst32fTo(const float* src, int srcStep, float value, float* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkPair(src, srcStep, 4, dst, dstStep, 4, roi))
        return st;
    if (value == 0.0f)
        return ippStsDivByZeroErr;
    return arithConst32fTo<FltDiv>(src, srcStep, value, dst, dstStep, roi);
}

// v / c scaled by 2^-scaleFactor, nearest with ties to even, saturated (c != 0).
template <typename T>
inline T divScaled(T v, T c, int scaleFactor)
{
    const long long num = c < 0 ? -static_cast<long long>(v) : static_cast<long long>(v);
    const long long den = c < 0 ? -static_cast<long long>(c) : static_cast<long long>(c);
    return scaleRoundSaturate<T>(num, den, scaleFactor);
}

// dst = src / values[channel], scaled. Every quotient is the exact rule; an
// image of at least as many values as the type has goes through a table of
// the quotients of every value (one exact division per table entry). A zero
// divisor in any channel gives ippStsDivByZeroErr and writes nothing.
template <typename T, int Channels>
IppStatus divConstTo(const T* src, int srcStep, const T* values, T* dst, int dstStep, IppiSize roi, int scaleFactor)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    for (int ch = 0; ch < Channels; ++ch)
        if (values[ch] == 0)
            return ippStsDivByZeroErr;
    using U = std::make_unsigned_t<T>;
    constexpr long long kValues = 1LL << (8 * sizeof(T));
    const long long count = static_cast<long long>(roi.width) * roi.height * Channels;
    if (count < kValues) {
        for (int y = 0; y < roi.height; ++y) {
            const T* s = rowAt(src, srcStep, y);
            T* d = rowAt(dst, dstStep, y);
            for (int x = 0; x < roi.width; ++x)
                for (int ch = 0; ch < Channels; ++ch)
                    storeElement(d + x * Channels + ch, divScaled<T>(loadElement(s + x * Channels + ch), values[ch], scaleFactor));
        }
        return ippStsNoErr;
    }
    std::vector<T> table(static_cast<std::size_t>(kValues) * Channels);
    for (int ch = 0; ch < Channels; ++ch)
        for (long long i = 0; i < kValues; ++i)
            table[static_cast<std::size_t>(ch * kValues + i)] = divScaled<T>(static_cast<T>(static_cast<U>(i)), values[ch], scaleFactor);
    if constexpr (sizeof(T) == 1) {
        // One divisor for every channel: the rows are runs of bytes through
        // the kit's byte look-up (an element at a time ran at 0.06 of memcpy).
        bool same = true;
        for (int ch = 1; ch < Channels; ++ch)
            same = same && values[ch] == values[0];
        if (same)
            return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [&table](const T* s, T* d, int pixels) {
                lutBytes(reinterpret_cast<const Ipp8u*>(s), reinterpret_cast<Ipp8u*>(d),
                         std::ptrdiff_t(pixels) * Channels, reinterpret_cast<const Ipp8u*>(table.data()));
            });
    }
    for (int y = 0; y < roi.height; ++y) {
        const T* s = rowAt(src, srcStep, y);
        T* d = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int ch = 0; ch < Channels; ++ch)
                storeElement(d + x * Channels + ch, table[static_cast<std::size_t>(ch * kValues + static_cast<U>(loadElement(s + x * Channels + ch)))]);
    }
    return ippStsNoErr;
}

template <typename T, int Channels>
IppStatus divConst(const T* values, T* data, int step, IppiSize roi, int scaleFactor)
{
    return divConstTo<T, Channels>(data, step, values, data, step, roi, scaleFactor);
}

} // namespace ippkit

#endif
