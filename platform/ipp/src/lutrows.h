#ifndef IPP_SRC_LUTROWS_H
#define IPP_SRC_LUTROWS_H

// Hand-written rows of the float look-up tables. Each takes a run of n
// samples (d may be s), returns how many it did in whole blocks, and leaves
// the rest to the plain loop. A block's samples are all read before its
// results are stored, so a row may run in place. The rows stay out of
// line, whole runs at a time. (Sixteen-bit tables look entries up one by
// one, here faster than gathers; lut16rows.h has the rows of their lines.)
#include <ipp/ippi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// The rule's line through (l0, v0) and (l1, v1) at x, in its order.
inline double lutLineAt(double l0, double l1, double v0, double v1, double x) { return v0 + (x - l0) * (v1 - v0) / (l1 - l0); }

// The intervals of the starts of buckets even parts of [lv[0], lv[n - 1]]
// (n rising levels), buckets + 1 entries: a sample's search starts there.
// At most n - 2, so that every entry has an interval after it.
inline void makeBucketIndex(const Ipp32f* lv, int n, int buckets, Ipp32s* index)
{
    const double first = lv[0], width = (double(lv[n - 1]) - first) / buckets;
    int k = 0;
    for (int j = 0; j <= buckets; ++j) {
        const double start = first + j * width;
        while (k + 2 < n && double(lv[k + 1]) <= start)
            ++k;
        index[j] = k;
    }
}

// Past 256 levels each bucket keeps a record of eight floats on a 32-byte
// boundary: those of its first interval k (index as makeBucketIndex makes
// it), lv[k .. k + 3] and vl[k .. k + 3] (levels past the last +inf,
// values past it the last value). A sample's bucket is its record's place,
// and one load brings the interval and the two after it, so up to two
// steps up need no further read. (Records an interval, found through the
// index, took a load more a sample and ran 1.2 to 1.7 times slower from
// 500 to 65,536 levels, measured.)
constexpr int kLutRecordFloats = 8;

inline void makeLutRecords(const Ipp32f* lv, const Ipp32f* vl, int n, const Ipp32s* index, int buckets, Ipp32f* records)
{
    for (int j = 0; j < buckets; ++j)
        for (int i = 0; i < 4; ++i) {
            const int k = index[j];
            records[kLutRecordFloats * j + i] = k + i < n ? lv[k + i] : std::numeric_limits<Ipp32f>::infinity();
            records[kLutRecordFloats * j + 4 + i] = vl[std::min(k + i, n - 1)];
        }
}

#ifdef __x86_64__
#define IPP_LUT_LANES __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"), always_inline)) inline

// The byte offsets of the records of the buckets of 16 samples from s:
// any bucket in range will do for a sample inside the levels (the steps
// find its interval), 0 for the others.
IPP_LUT_LANES void lutRecordOffsetsOf(const Ipp32f* s, __m512 first, __m512 last, __m512 scale, __m512i zero, __m512i top, int* out)
{
    const __mmask16 all = 0xFFFF;
    const __m512 v = _mm512_loadu_ps(s);
    const __mmask16 in = _mm512_cmp_ps_mask(v, first, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, last, _CMP_LT_OQ);
    const __m512i j = _mm512_maskz_cvttps_epi32(all, _mm512_mul_ps(_mm512_sub_ps(v, first), scale));
    const __m512i b = _mm512_maskz_min_epi32(in, _mm512_maskz_max_epi32(all, j, zero), top);
    _mm512_store_si512(out, _mm512_maskz_slli_epi32(all, b, 5));
}

#undef IPP_LUT_LANES

// Up to 256 levels need no gather: the interval is found by a search in
// the lanes over the levels laid out as a complete binary tree (node i's
// children at 2i and 2i + 1; the nodes of depth m are the 2^m entries from
// 2^m on), each step a permute over that depth's nodes, and the entries a
// sample needs are permutes over the tables as well. The levels 0 .. n - 1
// (what a table without levels of its own gets) need no search.
struct LutSearchTables
{
    int depth = 0;                 // steps of the search; 2^depth leaves
    double invStep = 0;            // 1 / (lv[k + 1] - lv[k]) where that is one power of two, else 0
    bool identity = false;         // lv[k] is k
    bool steps = false;            // every vl[k + 1] - vl[k] in double is a float, held in dv
    bool exactLines = false;       // over levels 0 .. n - 1, lines from samples >= 1 are exact in double
    alignas(64) Ipp32f nodes[256]; // node i at i (0 unused); +inf past the levels
    alignas(64) Ipp32f lv[256 + 16], vl[256 + 16], dv[256 + 16];
};

// The tables for n rising levels lv with values vl, 2 <= n <= 256: the
// tree holds levels 1 .. 2^depth - 1 in order, so that a descent that goes
// right where a node is at most v ends at leaf k with lv[k] <= v <
// lv[k + 1] for any v in [lv[0], lv[n - 1]).
inline void makeSearchTables(const Ipp32f* lv, const Ipp32f* vl, int n, LutSearchTables& t)
{
    t.depth = 1;
    while ((1 << t.depth) < n)
        ++t.depth;
    const int leaves = 1 << t.depth;
    for (int k = 0; k < 256 + 16; ++k) {
        t.lv[k] = k < n ? lv[k] : lv[n - 1];
        t.vl[k] = k < n ? vl[k] : vl[n - 1];
    }
    const double step = double(lv[1]) - double(lv[0]);
    int exponent = 0;
    bool even = std::isfinite(step) && std::frexp(step, &exponent) == 0.5;
    for (int k = 1; k + 1 < n && even; ++k)
        even = double(lv[k + 1]) - double(lv[k]) == step;
    t.invStep = even ? 1 / step : 0;
    t.identity = true;
    for (int k = 0; k < n && t.identity; ++k)
        t.identity = lv[k] == Ipp32f(k);
    // The line's rise as the plain loop takes it, double(vl[k + 1]) -
    // double(vl[k]); where each is a float, one float entry replaces the
    // second value and the subtraction, with the same double operands.
    t.steps = true;
    for (int k = 0; k < 256 + 16; ++k) {
        const double rise = k + 1 < n ? double(vl[k + 1]) - double(vl[k]) : 0;
        t.dv[k] = Ipp32f(rise);
        t.steps = t.steps && double(t.dv[k]) == rise;
    }
    // Values that are multiples of 2^-a below 2^b in magnitude, a + b <=
    // 23: a rise is a float, and for a sample v >= 1 the offset f = v - k
    // is a multiple of 2^-23, so the line's point vl[k] + f * rise, which
    // lies between two values, is a multiple of 2^(-23 - a) below 2^b: at
    // most 46 bits, exact in double. The plain loop's double arithmetic
    // then rounds once, to float, as one float fused multiply-add does.
    // (Below 1 the offset may be far finer: vl = 1, 60 and v = 0x1.15b1e6p-30
    // give 1 through double but the next float up through one rounding.)
    int fine = 0, wide = -1000;
    bool finite = true;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(vl[k])) {
            finite = false;
            break;
        }
        if (vl[k] == 0)
            continue;
        int e = 0;
        const double m = std::frexp(double(vl[k]), &e);
        long long bits = std::llabs(static_cast<long long>(std::ldexp(m, 24)));
        int low = e - 24;
        for (; (bits & 1) == 0; bits >>= 1)
            ++low;
        fine = std::max(fine, -low);
        wide = std::max(wide, e);
    }
    t.exactLines = t.identity && t.steps && finite && fine + wide <= 23;
    for (Ipp32f& node : t.nodes)
        node = 0;
    // In order over the nodes: the j-th visited takes level j (from 1).
    int j = 1, i = 1, stack[9], top = 0;
    while (true) {
        for (; i < leaves; i = 2 * i)
            stack[top++] = i;
        if (top == 0)
            break;
        i = stack[--top];
        t.nodes[i] = j < n ? lv[j] : std::numeric_limits<Ipp32f>::infinity();
        ++j;
        i = 2 * i + 1;
    }
}

#define IPP_LUT_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl")))

// Entry idx of the 2^bits entries of a table held 16 a register: one
// permute up to 16 entries (the index's low 4 bits), two registers'
// permute for 32 (its low 5 bits), above that the halves' entries blended
// on the index's top bit.
template <int Bits>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512 lutPickHeld(const __m512* table, __m512i idx)
{
    if constexpr (Bits <= 4) {
        // maskz: GCC 12 warns of the plain form's undefined source.
        return _mm512_maskz_permutexvar_ps(0xFFFF, idx, table[0]);
    } else if constexpr (Bits == 5) {
        return _mm512_permutex2var_ps(table[0], idx, table[1]);
    } else {
        const __mmask16 high = _mm512_test_epi32_mask(idx, _mm512_set1_epi32(1 << (Bits - 1)));
        return _mm512_mask_blend_ps(high, lutPickHeld<Bits - 1>(table, idx), lutPickHeld<Bits - 1>(table + (1 << (Bits - 5)), idx));
    }
}

// The same over a table in memory.
template <int Bits>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512 lutPick(const Ipp32f* table, __m512i idx)
{
    constexpr int held = Bits <= 4 ? 1 : (1 << Bits) / 16;
    __m512 r[held];
    for (int i = 0; i < held; ++i)
        r[i] = _mm512_loadu_ps(table + 16 * i);
    return lutPickHeld<Bits>(r, idx);
}

// One step down from the nodes i of depth m: right where the node is at
// most v.
template <int M>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512i lutStep(const Ipp32f* nodes, __m512 v, __m512i i)
{
    const __m512 node = lutPick<(M < 4 ? 0 : M)>(nodes + (M < 4 ? 0 : 1 << M), i);
    const __mmask16 right = _mm512_cmp_ps_mask(node, v, _CMP_LE_OQ);
    i = _mm512_add_epi32(i, i);
    return _mm512_mask_add_epi32(i, right, i, _mm512_set1_epi32(1));
}

template <int... M>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512i lutSteps(const Ipp32f* nodes, __m512 v, std::integer_sequence<int, M...>)
{
    __m512i i = _mm512_set1_epi32(1);
    ((i = lutStep<M>(nodes, v, i)), ...);
    return i;
}

// The leaf of every lane: depth steps down the tree.
template <int Depth>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512i lutDescend(const Ipp32f* nodes, __m512 v)
{
    return _mm512_sub_epi32(lutSteps(nodes, v, std::make_integer_sequence<int, Depth>()), _mm512_set1_epi32(1 << Depth));
}

// Lanes 8 H .. 8 H + 7 of v0 + (v - l0) (v1 - v0) / (l1 - l0) in double, as
// the plain loop computes it; over levels one power of two apart the
// division is the exact product with the step's inverse.
template <int H>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512d lutWide(__m512 f)
{
    return _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_extractf32x8_ps(0xFF, f, H));
}

// The same over the levels 0 .. n - 1 with the rises held as floats: the
// offset f = v - k is exact in float (v itself below 1, else k <= v < 2 k),
// so double(f) is the double v - lv[k] of the plain loop, the rise is its
// double rise, the step 1 divides by nothing, and the sum is the loop's.
template <int H>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m256 lutUnitLine(__m512 f, __m512 v0, __m512 rise)
{
    return _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(lutWide<H>(v0), _mm512_mul_pd(lutWide<H>(f), lutWide<H>(rise))));
}

template <int H>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m256 lutLine(double invStep, __m512 v, __m512 l0, __m512 l1, __m512 v0, __m512 v1)
{
    const __m512d dl0 = lutWide<H>(l0), dv0 = lutWide<H>(v0);
    const __m512d p = _mm512_mul_pd(_mm512_sub_pd(lutWide<H>(v), dl0), _mm512_sub_pd(lutWide<H>(v1), dv0));
    const __m512d q = invStep != 0 ? _mm512_mul_pd(p, _mm512_set1_pd(invStep)) : _mm512_div_pd(p, _mm512_sub_pd(lutWide<H>(l1), dl0));
    return _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(dv0, q));
}

// All 16 lanes of that line.
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512 lutLines(double invStep, __m512 v, __m512 l0, __m512 l1, __m512 v0, __m512 v1)
{
    const __m512 low = _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), lutLine<0>(invStep, v, l0, l1, v0, v1), 0);
    return _mm512_maskz_insertf32x8(0xFFFF, low, lutLine<1>(invStep, v, l0, l1, v0, v1), 1);
}

// The line again, from the offset dx = v - l0, the rise dv = v1 - v0 and
// the span q = l1 - l0 taken in float where each is exact there (see
// lutOffsetsExact): then their doubles are the plain loop's double
// differences, and the line is its product, quotient and sum of them, with
// two conversions and three subtractions fewer a half.
template <int H>
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m256 lutOffsetLine(__m512 dx, __m512 dv, __m512 q, __m512 v0)
{
    const __m512d p = _mm512_mul_pd(lutWide<H>(dx), lutWide<H>(dv));
    return _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(lutWide<H>(v0), _mm512_div_pd(p, lutWide<H>(q))));
}

IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512 lutOffsetLines(__m512 v, __m512 l0, __m512 l1, __m512 v0, __m512 v1)
{
    const __m512 dx = _mm512_sub_ps(v, l0), dv = _mm512_sub_ps(v1, v0), q = _mm512_sub_ps(l1, l0);
    const __m512 low = _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), lutOffsetLine<0>(dx, dv, q, v0), 0);
    return _mm512_maskz_insertf32x8(0xFFFF, low, lutOffsetLine<1>(dx, dv, q, v0), 1);
}

#undef IPP_LUT_AVX512
#endif

// Whether every interval's float differences are exact for lutOffsetLines:
// its span and rise, and the offset of every sample inside it. An offset
// v - l0 of l0 <= v < l1 is a multiple of the smaller end's unit in the
// last place u (for l0 = 0 it is v itself); it is a float when the span is
// at most 2^24 u.
inline bool lutOffsetsExact(const Ipp32f* lv, const Ipp32f* vl, int n)
{
    const auto exactDifference = [](Ipp32f a, Ipp32f b) { return double(a) - double(b) == double(Ipp32f(a - b)); };
    const auto unit = [](Ipp32f f) {
        int e = 0;
        std::frexp(f, &e);
        return std::ldexp(1.0, std::max(e, -125) - 24);
    };
    for (int k = 0; k + 1 < n; ++k) {
        const Ipp32f l0 = lv[k], l1 = lv[k + 1];
        if (!exactDifference(l1, l0) || !exactDifference(vl[k + 1], vl[k]))
            return false;
        if (l0 == 0)
            continue;
        if (l0 < 0 && l1 > 0)
            return false;
        const double u = l0 > 0 ? unit(l0) : l1 == 0 ? std::ldexp(1.0, -149) : unit(l1);
        if (!(double(l1) - double(l0) <= std::ldexp(u, 24)))
            return false;
    }
    return true;
}

#ifdef __x86_64__
#define IPP_LUT_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl")))

// Floats through the search tables, nearest or linear, as lut32fRecords.
template <bool Linear, int Depth>
IPP_LUT_AVX512 __attribute__((noinline)) int lut32fSearchAvx512(const Ipp32f* s, Ipp32f* d, int n, const LutSearchTables& t)
{
    constexpr int bits = Depth < 4 ? 4 : Depth;
    const __m512 first = _mm512_set1_ps(t.lv[0]), last = _mm512_set1_ps(t.lv[255 + 16]);
    // The values stay in registers (the compiler cannot keep entries it
    // reads through a pointer that the stores might change).
    constexpr int held = (1 << bits) / 16;
    __m512 values[held];
    for (int i = 0; i < held; ++i)
        values[i] = _mm512_loadu_ps(t.vl + 16 * i);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m512 v = _mm512_loadu_ps(s + x);
        const __mmask16 in = _mm512_cmp_ps_mask(v, first, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, last, _CMP_LT_OQ);
        if (in == 0) {
            _mm512_storeu_ps(d + x, v);
            continue;
        }
        // Levels 0, 1, 2, ... put v in interval trunc(v); lanes outside
        // [lv[0], lv[n - 1]) may pick any entry.
        const __m512i k = t.identity ? _mm512_maskz_cvttps_epi32(0xFFFF, v) : lutDescend<Depth>(t.nodes, v);
        __m512 r;
        if constexpr (Linear) {
            if (t.identity && t.steps) {
                const __m512 f = _mm512_sub_ps(v, _mm512_maskz_cvtepi32_ps(0xFFFF, k));
                const __m512 v0 = lutPickHeld<bits>(values, k), rise = lutPick<bits>(t.dv, k);
                if (t.exactLines && _mm512_mask_cmp_ps_mask(in, v, _mm512_set1_ps(1), _CMP_LT_OQ) == 0)
                    r = _mm512_fmadd_ps(f, rise, v0);
                else
                    r = _mm512_maskz_insertf32x8(0xFFFF, _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), lutUnitLine<0>(f, v0, rise), 0),
                                             lutUnitLine<1>(f, v0, rise), 1);
                _mm512_storeu_ps(d + x, _mm512_mask_mov_ps(v, in, r));
                continue;
            }
            const __m512 l0 = t.identity ? _mm512_maskz_cvtepi32_ps(0xFFFF, k) : lutPick<bits>(t.lv, k);
            // Lanes inside have k + 1 < n; the others may wrap.
            const __m512 v0 = lutPickHeld<bits>(values, k), v1 = lutPickHeld<bits>(values, _mm512_add_epi32(k, _mm512_set1_epi32(1)));
            const __m512 l1 = t.invStep != 0 ? l0 : lutPick<bits>(t.lv + 1, k);
            r = lutLines(t.invStep, v, l0, l1, v0, v1);
        } else {
            r = lutPickHeld<bits>(values, k);
        }
        _mm512_storeu_ps(d + x, _mm512_mask_mov_ps(v, in, r));
    }
    return x;
}

template <bool Linear>
inline int lut32fSearch(const Ipp32f* s, Ipp32f* d, int n, const LutSearchTables& t)
{
    switch (t.depth) {
    case 1: return lut32fSearchAvx512<Linear, 1>(s, d, n, t);
    case 2: return lut32fSearchAvx512<Linear, 2>(s, d, n, t);
    case 3: return lut32fSearchAvx512<Linear, 3>(s, d, n, t);
    case 4: return lut32fSearchAvx512<Linear, 4>(s, d, n, t);
    case 5: return lut32fSearchAvx512<Linear, 5>(s, d, n, t);
    case 6: return lut32fSearchAvx512<Linear, 6>(s, d, n, t);
    case 7: return lut32fSearchAvx512<Linear, 7>(s, d, n, t);
    default: return lut32fSearchAvx512<Linear, 8>(s, d, n, t);
    }
}

// Past a few dozen spread levels the search's permute trees grow with the
// depth and reload their levels every block. Instead the interval comes
// from one of 256 or 512 even buckets over the levels' span and a step up
// over each level after it (up to three), and every entry a sample needs
// is picked 64 samples at a time from a table of 2^Bits entries (up to
// 256) held as four planes of bytes: byte permutes of 128 entries and a
// blend on the index's top bit, then four unpacks make the 32-bit entries.
// Intervals and steps stay in index bytes from the bucket's pick on.
template <int Bits>
struct LutBytePlanes
{
    static_assert(Bits <= 8, "an interval is one byte");
    static constexpr int entries = 1 << Bits;
    static constexpr int maxBuckets = 512;
    enum { l0, l1, v0, v1, l2, l3, l4, tables };
    int steps = -1;      // levels inside a bucket at most; -1: the planes do not suit the levels
    int bucketBits = 8;  // 2^bucketBits buckets
    bool offsets = false; // lines from float differences (lutOffsetsExact)
    Ipp32f first = 0, last = 0, scale = 0;
    // The interval at each bucket's start, or below it where a sample just
    // below the start may land in the bucket.
    alignas(64) Ipp8u bucket[maxBuckets];
    alignas(64) Ipp8u planes[tables][4][entries]; // entry k: lv[k], lv[k + 1], vl[k], vl[k + 1], lv[k + 2], lv[k + 3], lv[k + 4]
};

// A sample's bucket is the float product (v - first) * scale, which with
// the float scale itself rounds three times by at most 2^-24 of a value
// below the span: it may land in the bucket of a point up to 3 * 2^-24
// spans away, so a bucket's first interval is that of a point this far
// (with room to spare) below its start and its steps reach as far past
// its end. Then no sample inside the levels starts above its interval,
// and its steps reach it.
constexpr double kLutBucketSlack = 0x1p-21;

// The most levels inside one of 2^bucketBits such buckets, and their
// first intervals into bucket (when not null).
inline int lutBucketSteps(const Ipp32f* lv, int n, int bucketBits, Ipp8u* bucket)
{
    const int count = 1 << bucketBits;
    const double span = double(lv[n - 1]) - double(lv[0]), slack = kLutBucketSlack * span;
    int steps = 0, k = 0;
    for (int j = 0; j < count; ++j) {
        const double start = double(lv[0]) + span * j / count - slack, end = double(lv[0]) + span * (j + 1) / count + slack;
        while (k + 2 < n && double(lv[k + 1]) <= start)
            ++k;
        if (bucket != nullptr)
            bucket[j] = Ipp8u(k);
        int inside = 0;
        while (k + 1 + inside < n - 1 && double(lv[k + 1 + inside]) <= end)
            ++inside;
        steps = std::max(steps, inside);
    }
    return steps;
}

// The planes for n rising levels lv with values vl, 2 <= n <= 2^Bits, of
// finite ends; steps stays -1 where a bucket holds more than three levels.
// 512 buckets where they need a step fewer than 256 (a step costs more
// than the larger bucket table).
template <int Bits>
void makeBytePlanes(const Ipp32f* lv, const Ipp32f* vl, int n, LutBytePlanes<Bits>& t)
{
    using Planes = LutBytePlanes<Bits>;
    constexpr int entries = Planes::entries;
    t.steps = -1;
    if (n < 2 || n > entries || !std::isfinite(lv[0]) || !std::isfinite(lv[n - 1]))
        return;
    const double span = double(lv[n - 1]) - double(lv[0]);
    const int fine = lutBucketSteps(lv, n, 9, nullptr), coarse = lutBucketSteps(lv, n, 8, nullptr);
    t.bucketBits = fine < coarse ? 9 : 8;
    t.first = lv[0];
    t.last = lv[n - 1];
    t.scale = Ipp32f((1 << t.bucketBits) / span);
    if (!std::isfinite(t.scale) || !(t.scale > 0))
        return;
    const int steps = lutBucketSteps(lv, n, t.bucketBits, t.bucket);
    if (steps > 3)
        return;
    const float inf = std::numeric_limits<Ipp32f>::infinity();
    for (int e = 0; e < entries; ++e) {
        const auto at = [&](const Ipp32f* a, int i) { return a[std::min(i, n - 1)]; };
        const auto level = [&](int i) { return i < n ? lv[i] : inf; };
        const Ipp32f entry[Planes::tables] = {at(lv, e), at(lv, e + 1), at(vl, e), at(vl, e + 1), level(e + 2), level(e + 3), level(e + 4)};
        for (int i = 0; i < Planes::tables; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &entry[i], 4);
            for (int b = 0; b < 4; ++b)
                t.planes[i][b][e] = Ipp8u(bits >> (8 * b));
        }
    }
    t.offsets = lutOffsetsExact(lv, vl, n);
    t.steps = steps;
}

// Lanes the byte-plane and record rows settled one by one on this thread,
// their slow path: a fault in a row's index path only slows it down, so
// the tests read this to see that the rows found the intervals.
inline long long& lutPlanesSettled()
{
    static thread_local long long lanes = 0;
    return lanes;
}

// The lanes off of samples v, whose picked entries do not enclose them,
// settled one by one by the plain rule into d.
template <bool Linear>
IPP_LUT_AVX512 __attribute__((always_inline)) inline void lutSettleLanes(__mmask16 off, __m512 v, Ipp32f* d, const Ipp32f* lv,
                                                                         const Ipp32f* vl, int nLevels)
{
    alignas(64) Ipp32f sample[16];
    _mm512_store_ps(sample, v);
    for (int i = 0; i < 16; ++i) {
        if (!((off >> i) & 1))
            continue;
        const int kk = int(std::upper_bound(lv, lv + nLevels, sample[i]) - lv) - 1;
        const Ipp32f r = Linear ? Ipp32f(lutLineAt(lv[kk], lv[kk + 1], vl[kk], vl[kk + 1], sample[i])) : vl[kk];
        std::memcpy(d + i, &r, 4); // d may lie off the element grid
    }
}

// Samples asked for ahead of the block (2 KB): with a block's scattered
// reads of records in flight the processor's own prefetch fell behind, and
// the rows waited on the source (a third of their time at 1024 levels).
constexpr int kLutFetchAhead = 512;

// e[0], or e[1] in lanes one, or e[2] in lanes two.
IPP_LUT_AVX512 __attribute__((always_inline)) inline __m512 lutStepped(const __m512* e, __mmask16 one, __mmask16 two)
{
    return _mm512_mask_mov_ps(_mm512_mask_mov_ps(e[0], one, e[1]), two, e[2]);
}

// Floats through n rising levels lv with values vl by their buckets (index,
// buckets as at Init) and the records, nearest or linear, 16 samples a
// block; samples outside [lv[0], lv[n - 1]) and NaN keep their value. The
// 16 records of a block, two to a register, are turned into the eight
// fields' vectors by unpacks and shuffles in each 128-bit part and a
// permute across them; each lane then steps up over the next one or two
// levels without a branch. A lane whose record does not enclose its
// sample (more than two steps, or a bucket product rounded past a level)
// is settled one by one. Linear arithmetic is the plain loop's (from the
// float differences where offsets says they are exact).
template <bool Linear, bool Offsets>
IPP_LUT_AVX512 __attribute__((noinline)) int lut32fRecordsRow(const Ipp32f* s, Ipp32f* d, int n, const Ipp32f* lv, const Ipp32f* vl,
                                                              int nLevels, int buckets, const Ipp32f* records)
{
    static_assert(kLutRecordFloats * sizeof(Ipp32f) == 32, "a record's offset is its bucket shifted by 5");
    const char* recordBytes = reinterpret_cast<const char*>(records);
    const auto recordOf = [recordBytes](int offset) { return reinterpret_cast<const Ipp32f*>(recordBytes + offset); };
    const __m512 first = _mm512_set1_ps(lv[0]), last = _mm512_set1_ps(lv[nLevels - 1]);
    const __m512 scale = _mm512_set1_ps(float(buckets / (double(lv[nLevels - 1]) - double(lv[0]))));
    const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi32(buckets - 1);
    // After the in-part steps the 128-bit parts of field f's register hold
    // samples 0-3, 8-11 (field f) and the same for field f + 4, and those
    // of f's partner register samples 4-7, 12-15.
    const __m512i levelParts = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
    const __m512i valueParts = _mm512_add_epi32(levelParts, _mm512_set1_epi32(4));
    // The buckets of a block, stored a block ahead (a vector store does not
    // forward to the scalar loads of the indices).
    alignas(64) int buckets2[2][16];
    if (n >= 16)
        lutRecordOffsetsOf(s, first, last, scale, zero, top, buckets2[0]);
    long long settled = 0;
    int x = 0;
    for (int b = 0; x + 16 <= n; x += 16, b ^= 1) {
        if (x + 32 <= n)
            lutRecordOffsetsOf(s + x + 16, first, last, scale, zero, top, buckets2[b ^ 1]);
        _mm_prefetch(reinterpret_cast<const char*>(s + x + kLutFetchAhead), _MM_HINT_T0);
        const __m512 v = _mm512_loadu_ps(s + x);
        const __mmask16 in = _mm512_cmp_ps_mask(v, first, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, last, _CMP_LT_OQ);
        if (in == 0) {
            _mm512_storeu_ps(d + x, v);
            continue;
        }
        const int* bucket = buckets2[b];
        // Register m: the records of samples m and m + 8. Unrolled, the
        // block keeps its vectors in registers, not on the stack.
        __m512 r[8];
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m) {
            const __m256 low = _mm256_load_ps(recordOf(bucket[m]));
            const __m256 high = _mm256_load_ps(recordOf(bucket[m + 8]));
            r[m] = _mm512_maskz_insertf32x8(0xFFFF, _mm512_castps256_ps512(low), high, 1);
        }
        // maskz: GCC 12 warns of the plain forms' undefined sources.
        __m512 t[8], f[8];
#pragma GCC unroll 4
        for (int m = 0; m < 8; m += 2) {
            t[m] = _mm512_maskz_unpacklo_ps(0xFFFF, r[m], r[m + 1]);
            t[m + 1] = _mm512_maskz_unpackhi_ps(0xFFFF, r[m], r[m + 1]);
        }
#pragma GCC unroll 2
        for (int g = 0; g < 8; g += 4) {
            f[g] = _mm512_maskz_shuffle_ps(0xFFFF, t[g], t[g + 2], _MM_SHUFFLE(1, 0, 1, 0));
            f[g + 1] = _mm512_maskz_shuffle_ps(0xFFFF, t[g], t[g + 2], _MM_SHUFFLE(3, 2, 3, 2));
            f[g + 2] = _mm512_maskz_shuffle_ps(0xFFFF, t[g + 1], t[g + 3], _MM_SHUFFLE(1, 0, 1, 0));
            f[g + 3] = _mm512_maskz_shuffle_ps(0xFFFF, t[g + 1], t[g + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        __m512 level[4], value[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            level[i] = _mm512_permutex2var_ps(f[i], levelParts, f[i + 4]);
            value[i] = _mm512_permutex2var_ps(f[i], valueParts, f[i + 4]);
        }
        // Rising levels: a lane past the second level is past the first.
        const __mmask16 one = _mm512_mask_cmp_ps_mask(in, v, level[1], _CMP_GE_OQ);
        const __mmask16 two = _mm512_mask_cmp_ps_mask(in, v, level[2], _CMP_GE_OQ);
        const __mmask16 off = _mm512_mask_cmp_ps_mask(in, v, level[0], _CMP_LT_OQ) | _mm512_mask_cmp_ps_mask(in, v, level[3], _CMP_GE_OQ);
        __m512 result = lutStepped(value, one, two);
        if constexpr (Linear) {
            const __m512 l0 = lutStepped(level, one, two), l1 = lutStepped(level + 1, one, two), v1 = lutStepped(value + 1, one, two);
            result = Offsets ? lutOffsetLines(v, l0, l1, result, v1) : lutLines(0, v, l0, l1, result, v1);
        }
        _mm512_storeu_ps(d + x, _mm512_mask_mov_ps(v, in, result));
        if (off != 0) {
            settled += __builtin_popcount(off);
            lutSettleLanes<Linear>(off, v, d + x, lv, vl, nLevels);
        }
    }
    if (settled != 0)
        lutPlanesSettled() += settled;
    return x;
}

// The records row, its lines from float differences where offsets says
// they are exact (a row of their own: a branch between the two forms in
// one loop cost a tenth of its speed).
template <bool Linear>
inline int lut32fRecords(const Ipp32f* s, Ipp32f* d, int n, const Ipp32f* lv, const Ipp32f* vl, int nLevels, int buckets,
                         const Ipp32f* records, bool offsets = false)
{
    return Linear && offsets ? lut32fRecordsRow<Linear, true>(s, d, n, lv, vl, nLevels, buckets, records)
                             : lut32fRecordsRow<Linear, false>(s, d, n, lv, vl, nLevels, buckets, records);
}

#define IPP_LUT_VBMI __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,avx512vbmi,bmi2")))

// 64 indices below 256 as the byte permutes take them: the bytes, and
// their top bits as a mask.
struct LutIndex
{
    __m512i low;
    __mmask64 bit7;
};

// The low bytes of four vectors' 32-bit lanes as index bytes: byte
// 16 L + 4 m + q takes lane 4 L + q of vector m.
IPP_LUT_VBMI __attribute__((always_inline)) inline __m512i lutIndexBytes(const __m512i w[4], __m512i order)
{
    const __m512i even = _mm512_permutex2var_epi8(w[0], order, w[1]), odd = _mm512_permutex2var_epi8(w[2], order, w[3]);
    return _mm512_mask_blend_epi8(0xFF00FF00FF00FF00ull, even, odd);
}

// The order lutIndexBytes takes: byte p = 16 L + 4 m + q of the index
// bytes comes from byte 4 (4 L + q) of vector m, m taken in pairs.
IPP_LUT_VBMI __attribute__((always_inline)) inline __m512i lutIndexOrder()
{
    alignas(64) Ipp8u orderBytes[64];
    for (int p = 0; p < 64; ++p)
        orderBytes[p] = Ipp8u(((p >> 2) & 1) * 64 + 4 * (4 * (p >> 4) + (p & 3)));
    return _mm512_load_si512(orderBytes);
}

// Indices below 256 of four vectors' lanes.
IPP_LUT_VBMI __attribute__((always_inline)) inline LutIndex lutIndexOf(const __m512i w[4], __m512i order)
{
    LutIndex i;
    i.low = lutIndexBytes(w, order);
    i.bit7 = _mm512_movepi8_mask(i.low);
    return i;
}

// Entry i of the first 2^Bits bytes of table: a permute over 128 entries,
// for 256 the halves blended on the top bit.
template <int Bits>
IPP_LUT_VBMI __attribute__((always_inline)) inline __m512i lutPickByte(const Ipp8u* table, const LutIndex& i)
{
    static_assert(Bits <= 8, "indices are bytes");
    if constexpr (Bits <= 7)
        return _mm512_permutex2var_epi8(_mm512_load_si512(table), i.low, _mm512_load_si512(table + 64));
    else
        return _mm512_mask_blend_epi8(i.bit7, lutPickByte<7>(table, i), lutPickByte<7>(table + 128, i));
}

// The 32-bit entries of 64 indices (laid out by lutIndexOf) from the first
// Planes byte planes of a table (the others 0), Stride bytes apart, into
// four vectors of 16 lanes in the samples' order: the unpacks give lane
// 4 L + q of vector m from index byte 16 L + 4 m + q.
template <int Bits, int Planes, int Stride>
IPP_LUT_VBMI __attribute__((always_inline)) inline void lutPickPlanes(const Ipp8u* planes, const LutIndex& i, __m512i out[4])
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i b0 = lutPickByte<Bits>(planes, i);
    const __m512i b1 = Planes > 1 ? lutPickByte<Bits>(planes + Stride, i) : zero;
    const __m512i b2 = Planes > 2 ? lutPickByte<Bits>(planes + 2 * Stride, i) : zero;
    const __m512i b3 = Planes > 3 ? lutPickByte<Bits>(planes + 3 * Stride, i) : zero;
    const __m512i lo01 = _mm512_unpacklo_epi8(b0, b1), hi01 = _mm512_unpackhi_epi8(b0, b1);
    const __m512i lo23 = _mm512_unpacklo_epi8(b2, b3), hi23 = _mm512_unpackhi_epi8(b2, b3);
    out[0] = _mm512_unpacklo_epi16(lo01, lo23);
    out[1] = _mm512_unpackhi_epi16(lo01, lo23);
    out[2] = _mm512_unpacklo_epi16(hi01, hi23);
    out[3] = _mm512_unpackhi_epi16(hi01, hi23);
}

// The floats of table `which` at 64 indices.
template <int Bits, int Store>
IPP_LUT_VBMI __attribute__((always_inline)) inline void lutPickFloats(const LutBytePlanes<Store>& t, int which, const LutIndex& i,
                                                                      __m512 out[4])
{
    __m512i w[4];
    lutPickPlanes<Bits, 4, LutBytePlanes<Store>::entries>(t.planes[which][0], i, w);
    for (int m = 0; m < 4; ++m)
        out[m] = _mm512_castsi512_ps(w[m]);
}

// A block of 64 samples from s, which of them lie in [first, last), and
// their buckets trunc((v - first) * scale) held to [0, top] (lanes outside
// may take any bucket).
IPP_LUT_VBMI __attribute__((always_inline)) inline void lutBlockOf(const Ipp32f* s, __m512 first, __m512 last, __m512 scale, __m512i top,
                                                                   __m512 v[4], __mmask16 in[4], __m512i b[4])
{
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m) {
        v[m] = _mm512_loadu_ps(s + 16 * m);
        in[m] = _mm512_cmp_ps_mask(v[m], first, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v[m], last, _CMP_LT_OQ);
        const __m512i j = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_mul_ps(_mm512_sub_ps(v[m], first), scale));
        b[m] = _mm512_maskz_min_epi32(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, j, _mm512_setzero_si512()), top);
    }
}

// The bit of each of the 16 lanes of the four masks at its index byte
// (lane 4 L + q of vector m at byte 16 L + 4 m + q), as a byte mask.
IPP_LUT_VBMI __attribute__((always_inline)) inline __mmask64 lutByteMask(const __mmask16 lanes[4])
{
    // Unrolled: rolled up, the masks went through the stack on the path
    // from the steps' compares to the picks that wait for them (a tenth of
    // the rows' time, measured).
    std::uint64_t bytes = 0;
#pragma GCC unroll 4
    for (int m = 0; m < 4; ++m)
        bytes |= _pdep_u64(_cvtmask16_u32(lanes[m]), 0x000F000F000F000Full << (4 * m));
    return _cvtu64_mask64(bytes);
}

// The first intervals of 64 samples' buckets b (bucket bits 8 or 9) as
// index bytes.
template <int BucketBits>
IPP_LUT_VBMI __attribute__((always_inline)) inline LutIndex lutStartOf(const Ipp8u* bucket, const __m512i b[4], __m512i order)
{
    const LutIndex low = lutIndexOf(b, order);
    LutIndex start;
    if constexpr (BucketBits == 8) {
        start.low = lutPickByte<8>(bucket, low);
    } else {
        const __m512i high = lutIndexBytes(b, _mm512_add_epi8(order, _mm512_set1_epi8(1)));
        start.low = _mm512_mask_blend_epi8(_mm512_test_epi8_mask(high, high), lutPickByte<8>(bucket, low), lutPickByte<8>(bucket + 256, low));
    }
    start.bit7 = _mm512_movepi8_mask(start.low);
    return start;
}

// Floats through the byte planes of n rising levels lv with values vl,
// nearest or linear, 64 samples a block, as lut32fSearch: tables of
// 2^Store entries, up to 2^Bits levels, 2^BucketBits buckets, Steps the
// table's. A sample's steps compare it with the levels after its bucket's
// first interval; the count moves its index bytes. A lane left above the
// interval it reached (past the steps for the nearest value, past the
// next level for a line) or below it is settled one by one: with the
// buckets' slack that is none, unless the bucket bytes are wrong.
// Unrolled, the blocks keep their vectors in registers (rolled up, the
// loops over the four vectors went through the stack and ran at 60 % of
// the speed).
template <bool Linear, int Store, int Bits, int BucketBits, int Steps>
IPP_LUT_VBMI __attribute__((noinline)) int lut32fPlanesRow(const Ipp32f* s, Ipp32f* d, int n, const LutBytePlanes<Store>& t,
                                                         const Ipp32f* lv, const Ipp32f* vl, int nLevels, double invStep)
{
    using Planes = LutBytePlanes<Store>;
    const __m512 first = _mm512_set1_ps(t.first), last = _mm512_set1_ps(t.last), scale = _mm512_set1_ps(t.scale);
    const __m512i top = _mm512_set1_epi32((1 << BucketBits) - 1);
    const __m512i oneByte = _mm512_set1_epi8(1);
    const __m512i order = lutIndexOrder();
    // The nearest value checks one level more than it steps over.
    constexpr int compared = Linear ? Steps : Steps + 1;
    // Counted in a register and added once: the thread-local's access may
    // be a call, which would spill the loop's vectors around it.
    long long settled = 0;
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        __m512 v[4];
        __mmask16 in[4];
        __m512i b[4];
        lutBlockOf(s + x, first, last, scale, top, v, in, b);
        if ((in[0] | in[1] | in[2] | in[3]) == 0) {
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m)
                _mm512_storeu_ps(d + x + 16 * m, v[m]);
            continue;
        }
        const LutIndex start = lutStartOf<BucketBits>(t.bucket, b, order);
        __m512i k = start.low;
        __mmask16 off[4] = {0, 0, 0, 0};
#pragma GCC unroll 4
        for (int step = 0; step < compared; ++step) {
            __m512 level[4];
            lutPickFloats<Bits>(t, step == 0 ? Planes::l1 : Planes::l2 + step - 1, start, level);
            __mmask16 past[4];
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m)
                past[m] = _mm512_mask_cmp_ps_mask(in[m], v[m], level[m], _CMP_GE_OQ);
            if (step < Steps) {
                k = _mm512_mask_add_epi8(k, lutByteMask(past), k, oneByte);
            } else {
                for (int m = 0; m < 4; ++m)
                    off[m] = past[m];
            }
        }
        const LutIndex at{k, _mm512_movepi8_mask(k)};
        __m512 v0[4];
        lutPickFloats<Bits>(t, Planes::v0, at, v0);
        if constexpr (Linear) {
            __m512 l0[4], l1[4], v1[4];
            lutPickFloats<Bits>(t, Planes::l0, at, l0);
            lutPickFloats<Bits>(t, Planes::l1, at, l1);
            lutPickFloats<Bits>(t, Planes::v1, at, v1);
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) {
                off[m] = _mm512_mask_cmp_ps_mask(in[m], v[m], l0[m], _CMP_LT_OQ) | _mm512_mask_cmp_ps_mask(in[m], v[m], l1[m], _CMP_GE_OQ);
                v0[m] = t.offsets ? lutOffsetLines(v[m], l0[m], l1[m], v0[m], v1[m]) : lutLines(invStep, v[m], l0[m], l1[m], v0[m], v1[m]);
            }
        }
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m)
            _mm512_storeu_ps(d + x + 16 * m, _mm512_mask_mov_ps(v[m], in[m], v0[m]));
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m) {
            if (off[m] == 0)
                continue;
            settled += __builtin_popcount(off[m]);
            lutSettleLanes<Linear>(off[m], v[m], d + x + 16 * m, lv, vl, nLevels);
        }
    }
    if (settled != 0)
        lutPlanesSettled() += settled;
    return x;
}

template <bool Linear, int Store, int Bits, int BucketBits>
inline int lut32fPlanesOf(const Ipp32f* s, Ipp32f* d, int n, const LutBytePlanes<Store>& t, const Ipp32f* lv, const Ipp32f* vl,
                          int nLevels, double invStep)
{
    switch (t.steps) {
    case 0: return lut32fPlanesRow<Linear, Store, Bits, BucketBits, 0>(s, d, n, t, lv, vl, nLevels, invStep);
    case 1: return lut32fPlanesRow<Linear, Store, Bits, BucketBits, 1>(s, d, n, t, lv, vl, nLevels, invStep);
    case 2: return lut32fPlanesRow<Linear, Store, Bits, BucketBits, 2>(s, d, n, t, lv, vl, nLevels, invStep);
    default: return lut32fPlanesRow<Linear, Store, Bits, BucketBits, 3>(s, d, n, t, lv, vl, nLevels, invStep);
    }
}

// Up to 256 levels: tables of 256 entries, the first 128 where that holds.
template <bool Linear>
inline int lut32fPlanes(const Ipp32f* s, Ipp32f* d, int n, const LutBytePlanes<8>& t, const Ipp32f* lv, const Ipp32f* vl, int nLevels,
                        double invStep)
{
    if (t.bucketBits == 9)
        return nLevels > 128 ? lut32fPlanesOf<Linear, 8, 8, 9>(s, d, n, t, lv, vl, nLevels, invStep)
                             : lut32fPlanesOf<Linear, 8, 7, 9>(s, d, n, t, lv, vl, nLevels, invStep);
    return nLevels > 128 ? lut32fPlanesOf<Linear, 8, 8, 8>(s, d, n, t, lv, vl, nLevels, invStep)
                         : lut32fPlanesOf<Linear, 8, 7, 8>(s, d, n, t, lv, vl, nLevels, invStep);
}

// Floats through the levels 0 .. n - 1 (65 to 256 of them) as
// lut32fSearch takes them, the interval trunc(v), but with the values
// picked from the byte planes 64 samples at a time instead of by permutes
// over registers 16 at a time. Lines as that row's: from the float rise
// where every rise is one (then the fused form where that is exact),
// else the plain loop's line over the step 1.
template <bool Linear, int Bits>
IPP_LUT_VBMI __attribute__((noinline)) int lut32fUnitPlanesRow(const Ipp32f* s, Ipp32f* d, int n, const LutBytePlanes<8>& t,
                                                             const LutSearchTables& search)
{
    using Planes = LutBytePlanes<8>;
    const __m512 first = _mm512_set1_ps(t.first), last = _mm512_set1_ps(t.last), oneFloat = _mm512_set1_ps(1);
    const __m512i top = _mm512_set1_epi32((1 << Bits) - 1);
    const __m512i order = lutIndexOrder();
    const bool rises = search.steps, fused = search.exactLines;
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        __m512 v[4];
        __mmask16 in[4];
        __m512i k[4];
        // Over levels from 0 a step apart v - 0 and its product by 1 are v.
        lutBlockOf(s + x, first, last, oneFloat, top, v, in, k);
        if ((in[0] | in[1] | in[2] | in[3]) == 0) {
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m)
                _mm512_storeu_ps(d + x + 16 * m, v[m]);
            continue;
        }
        const LutIndex at = lutIndexOf(k, order);
        __m512 v0[4];
        lutPickFloats<Bits>(t, Planes::v0, at, v0);
        if constexpr (Linear) {
            __m512 v1[4];
            lutPickFloats<Bits>(t, Planes::v1, at, v1);
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) {
                const __m512 l0 = _mm512_maskz_cvtepi32_ps(0xFFFF, k[m]);
                if (!rises) {
                    v0[m] = lutLines(1, v[m], l0, l0, v0[m], v1[m]);
                    continue;
                }
                // Every rise is a float, so the float difference is it.
                const __m512 f = _mm512_sub_ps(v[m], l0), rise = _mm512_sub_ps(v1[m], v0[m]);
                if (fused && _mm512_mask_cmp_ps_mask(in[m], v[m], oneFloat, _CMP_LT_OQ) == 0)
                    v0[m] = _mm512_fmadd_ps(f, rise, v0[m]);
                else
                    v0[m] = _mm512_maskz_insertf32x8(0xFFFF, _mm512_maskz_insertf32x8(0xFFFF, _mm512_setzero_ps(), lutUnitLine<0>(f, v0[m], rise), 0),
                                                     lutUnitLine<1>(f, v0[m], rise), 1);
            }
        }
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m)
            _mm512_storeu_ps(d + x + 16 * m, _mm512_mask_mov_ps(v[m], in[m], v0[m]));
    }
    return x;
}

template <bool Linear>
inline int lut32fUnitPlanes(const Ipp32f* s, Ipp32f* d, int n, const LutBytePlanes<8>& t, const LutSearchTables& search, int nLevels)
{
    return nLevels > 128 ? lut32fUnitPlanesRow<Linear, 8>(s, d, n, t, search) : lut32fUnitPlanesRow<Linear, 7>(s, d, n, t, search);
}

#undef IPP_LUT_VBMI
#undef IPP_LUT_AVX512
#endif

} // namespace ippkit

#endif
