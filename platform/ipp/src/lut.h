#ifndef IPP_SRC_LUT_H
#define IPP_SRC_LUT_H

// Look-up tables with nearest, linear or cubic interpolation between levels.
// Integer data gets a dense table at Init (one entry per value the type
// holds), so the lookup copies entries: byte shuffles for bytes of one
// table (cv::LUT when channels differ), eight loads at a time for 16 bits,
// whose table keeps one entry a block where it is constant over aligned
// blocks; else a 16-bit table that is a line over aligned blocks, of any
// interpolation, also keeps, for the vector rows (lut16rows.h), one pair
// of words a block over the widest such blocks past 16 values, else one
// word a block of 16 where the lines join (nodes), else one packed line a
// block over its levels' grid, else pairs over blocks of 16. Beside these,
// a table of at most 256 lines over aligned blocks of 256 to 1024 values
// (at every value or at its equal blocks' steps: levels every 256 values
// on any curve, say) keeps them for the AVX-512 rows, which then read no
// table at all.
// Float data keeps its levels and values and finds the interval of every
// pixel from its bucket (vector rows for nearest and linear, past 256
// levels with a record a bucket of its first interval and the two after
// it), or up to 256 levels by a search in the lanes or byte planes.
// Interpolation is in double; integer results are rounded to nearest with
// ties to even and saturated.
#include "cpu.h"
#include "image.h"
#include "lut16rows.h"
#include "lutbytes.h"
#include "lutrows.h"
#include "offgrid.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {

// The opaque specification: a header, then the tables at an offset that
// suits their element type at the address Init saw. The header is copied in
// and out, so any buffer holds it.
struct LutHeader
{
    Ipp8u magic[4];
    Ipp32s type;
    Ipp32s channels;
    Ipp32s interpolation;
    Ipp32s nLevels; // float data: the level count of its one channel
    Ipp32s dataOffset;
    Ipp32s shift; // 16-bit data: the table holds one entry per 2^shift values
    Ipp32s lineShift; // 16-bit linear data: the packed lines are one per 2^lineShift values; 0: none
    Ipp32s lineOffset; // where they start
    Ipp32s lineForm; // LutLineForm of the lines
    Ipp32s offsets; // float data: its lines may take float differences (lutOffsetsExact)
    Ipp32s registerLines; // 16-bit data: 0 none, 1 the register lines from their blocks' starts, 2 from their ends
    Ipp32s registerBits; // their blocks are of 2^registerBits values
};

constexpr Ipp8u kLutMagic[4] = {'L', 'U', 'T', 'K'};
// Room for moving the tables to their alignment.
constexpr int kLutSlack = 8;
// The packed lines of a 16-bit linear table start on a cache line after
// the whole table.
constexpr int kLutLineAlign = 64;
constexpr long long kLutLineBytes = 4LL * (65536 >> kLutLineMinShift) + kLutLineAlign;
// The register lines, on a cache line after the packed lines' room.
constexpr long long kLutRegisterBytes = static_cast<long long>(sizeof(LutRegisterLines)) + kLutLineAlign;

inline int channelCount(IppChannels ch) { return ch == ippC1 ? 1 : ch == ippC3 ? 3 : ch == ippC4 ? 4 : 0; }

inline bool interpolationKnown(int mode) { return mode == ippNearest || mode == ippLinear || mode == ippCubic; }

inline int maxLevels(IppDataType type) { return type == ipp8u ? 256 : 65536; }

// Bytes take one, three or four channels; the wider types one.
inline int lutChannels(IppDataType type, IppChannels channels)
{
    const int n = channelCount(channels);
    return type == ipp8u || n == 1 ? n : 0;
}

inline int lutElementSize(IppDataType type) { return type == ipp8u ? 1 : type == ipp32f ? 4 : 2; }

// Float data: the span of the levels cut into even buckets, each knowing
// the interval its start lies in, so that a pixel's search covers the few
// levels of its bucket.
// Past 256 levels the vector rows look intervals up by bucket, and with at
// least 16 buckets a level a sample mostly needs no step from its bucket's
// interval (4096 of them, 16 KB, up to 2048 levels).
inline int lutBuckets(int nLevels) { return nLevels > 256 ? std::max(2 * nLevels, 4096) : 2 * nLevels; }

// Past 256 levels the vector rows read each bucket's record (lutrows.h),
// 32 bytes on a 32-byte boundary after the bucket index.
constexpr int kLutRecordsFrom = 257;
constexpr int kLutRecordAlign = 32;

inline long long lutRecordBytes(int nLevels)
{
    return nLevels >= kLutRecordsFrom ? 4LL * kLutRecordFloats * lutBuckets(nLevels) + kLutRecordAlign : 0;
}

// Bytes of the tables of one channel.
inline long long lutTableBytes(IppDataType type, int nLevels)
{
    switch (type) {
    case ipp8u: return 256;
    case ipp32f: return (2LL * nLevels + lutBuckets(nLevels) + 1) * 4 + lutRecordBytes(nLevels); // levels, values, bucket index, records
    default: return 65536LL * 2;
    }
}

template <typename T> struct LutType;
template <> struct LutType<Ipp8u> { static constexpr IppDataType value = ipp8u; };
template <> struct LutType<Ipp16u> { static constexpr IppDataType value = ipp16u; };
template <> struct LutType<Ipp16s> { static constexpr IppDataType value = ipp16s; };
template <> struct LutType<Ipp32f> { static constexpr IppDataType value = ipp32f; };

inline int alignedOffset(const void* base, int alignment)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + sizeof(LutHeader);
    const std::uintptr_t aligned = (start + std::uintptr_t(alignment) - 1) / std::uintptr_t(alignment) * std::uintptr_t(alignment);
    return int(aligned - reinterpret_cast<std::uintptr_t>(base));
}

inline IppStatus lutGetSize(IppiInterpolationType interpolation, IppDataType type, IppChannels channels, IppiSize roi,
                            const int nLevels[], int* pSpecSize)
{
    if (nLevels == nullptr || pSpecSize == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    const bool typeKnown = type == ipp8u || type == ipp16u || type == ipp16s || type == ipp32f;
    const int n = typeKnown ? lutChannels(type, channels) : 0;
    if (!interpolationKnown(interpolation) || n == 0)
        return ippStsBadArgErr;
    long long bytes = static_cast<long long>(sizeof(LutHeader)) + kLutSlack;
    for (int c = 0; c < n; ++c) {
        if (nLevels[c] < 2 || nLevels[c] > maxLevels(type))
            return ippStsBadArgErr;
        bytes += lutTableBytes(type, nLevels[c]);
    }
    if (type == ipp16u || type == ipp16s)
        bytes += kLutLineBytes + kLutRegisterBytes;
    *pSpecSize = int(bytes);
    return ippStsNoErr;
}

// The value at x, lv[k] <= x < lv[k + 1], of n levels lv with values vl.
// Cubic is the polynomial through the four levels k - 1 .. k + 2, its window
// moved inside the table at the ends, through all levels when there are
// fewer than four; Lagrange's form keeps it in plain double arithmetic.
template <typename L>
inline double lutInterpolate(int mode, const L* lv, const L* vl, int n, int k, double x)
{
    if (mode == ippNearest)
        return double(vl[k]);
    if (mode == ippLinear)
        return lutLineAt(double(lv[k]), double(lv[k + 1]), double(vl[k]), double(vl[k + 1]), x);
    const int m = n < 4 ? n : 4;
    const int first = std::max(0, std::min(k - 1, n - m));
    double sum = 0.0;
    for (int i = first; i < first + m; ++i) {
        double term = double(vl[i]);
        for (int j = first; j < first + m; ++j)
            if (j != i)
                term *= (x - double(lv[j])) / (double(lv[i]) - double(lv[j]));
        sum += term;
    }
    return sum;
}

template <typename L>
inline bool levelsRise(const L* lv, int n)
{
    for (int k = 1; k < n; ++k)
        if (!(lv[k] > lv[k - 1]))
            return false;
    return true;
}

inline void writeHeader(IppiLUT_Spec* pSpec, IppDataType type, int channels, int mode, int nLevels, int offset, int shift = 0,
                        int lineShift = 0, int lineOffset = 0, LutLineForm lineForm = LutLineForm::Packed,
                        bool offsets = false, int registerLines = 0, int registerBits = 0)
{
    LutHeader h;
    std::memcpy(h.magic, kLutMagic, 4);
    h.type = type;
    h.channels = channels;
    h.interpolation = mode;
    h.nLevels = nLevels;
    h.dataOffset = offset;
    h.shift = shift;
    h.lineShift = lineShift;
    h.lineOffset = lineOffset;
    h.lineForm = int(lineForm);
    h.offsets = offsets;
    h.registerLines = registerLines;
    h.registerBits = registerBits;
    std::memcpy(pSpec, &h, sizeof(h));
}

// Where the packed lines of a 16-bit table at dataOffset start.
inline int lutLineOffset(const void* base, int dataOffset)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(dataOffset) + 65536 * 2;
    const std::uintptr_t aligned = (start + kLutLineAlign - 1) / kLutLineAlign * kLutLineAlign;
    return int(aligned - reinterpret_cast<std::uintptr_t>(base));
}

// Where the register lines of a 16-bit table at dataOffset start.
inline int lutRegisterOffset(const void* base, int dataOffset)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(lutLineOffset(base, dataOffset))
                               + 4 * std::uintptr_t(65536 >> kLutLineMinShift);
    const std::uintptr_t aligned = (start + kLutLineAlign - 1) / kLutLineAlign * kLutLineAlign;
    return int(aligned - reinterpret_cast<std::uintptr_t>(base));
}

// Where the bucket records of a float table of n levels at dataOffset start.
inline int lutRecordOffset(const void* base, int dataOffset, int nLevels)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(dataOffset)
                               + 4 * std::uintptr_t(2 * nLevels + lutBuckets(nLevels) + 1);
    const std::uintptr_t aligned = (start + kLutRecordAlign - 1) / kLutRecordAlign * kLutRecordAlign;
    return int(aligned - reinterpret_cast<std::uintptr_t>(base));
}

// The header of a specification made for type and channels, at the address
// it was made at; null when it is none.
inline const Ipp8u* lutTables(const IppiLUT_Spec* pSpec, IppDataType type, int channels, LutHeader& h)
{
    std::memcpy(&h, pSpec, sizeof(h));
    if (std::memcmp(h.magic, kLutMagic, 4) != 0 || h.type != type || h.channels != channels
        || h.dataOffset != alignedOffset(pSpec, lutElementSize(type)) || h.shift < 0 || h.shift > 15)
        return nullptr;
    const bool pairs = h.lineForm == int(LutLineForm::PairsFromStart) || h.lineForm == int(LutLineForm::PairsFromEnd)
                    || h.lineForm == int(LutLineForm::Nodes);
    if (h.lineShift != 0
        && (h.lineShift < kLutLineMinShift || h.lineShift > (pairs ? kLutPairMaxShift : kLutLineMaxShift)
            || h.lineOffset != lutLineOffset(pSpec, h.dataOffset) || (!pairs && h.lineForm != int(LutLineForm::Packed))))
        return nullptr;
    if (h.registerLines < 0 || h.registerLines > 2
        || (h.registerLines != 0
            && (h.registerBits < kLutRegisterMinBlockBits || h.registerBits > kLutRegisterMaxBlockBits || h.shift > h.registerBits)))
        return nullptr;
    return reinterpret_cast<const Ipp8u*>(pSpec) + h.dataOffset;
}

// A 16-bit table that is constant over aligned blocks of 2^shift entries
// (levels on a grid of 2^shift spanning every value) may keep one entry
// per block: 8 KB instead of 128 KB for a grid of 16, so that its lookups
// stay in the processor's nearest cache on data of any spread. The widest
// such blocks' shift, 0 when the table has none.
template <typename T>
int equalBlocksShift(const T* table)
{
    constexpr int kMaxShift = 12;
    int shift = kMaxShift;
    // Every change of value must start a block.
    for (int i = 1; i < 65536 && shift > 0; ++i)
        if (table[i] != table[i - 1])
            shift = std::min(shift, __builtin_ctz(unsigned(i)));
    return shift;
}

// Moves each block's entry to the front, in place.
template <typename T>
void compactBlocks(T* table, int shift)
{
    for (int b = 1; b < (65536 >> shift); ++b)
        table[b] = table[b << shift];
}

// The line of a 16-bit table over the block of 2^s values from v0: its
// value q at v0 and its rise per value in 2^-s, from the interval v0 lies
// in (k moves up to it) or the kept values outside the levels; false when
// either is not a whole number.
inline bool blockLine(long long v0, int s, const Ipp32s* lv, const Ipp32s* vl, int count, int& k, long long& q, long long& slope)
{
    q = v0;
    slope = 1LL << s;
    if (v0 < lv[0] || v0 >= lv[count - 1])
        return true;
    while (v0 >= lv[k + 1])
        ++k;
    const long long span = static_cast<long long>(lv[k + 1]) - lv[k];
    const long long rise = static_cast<long long>(vl[k + 1]) - vl[k];
    const long long along = (v0 - lv[k]) * rise;
    const long long scaled = rise * (1LL << s);
    if (scaled % span != 0 || along % span != 0)
        return false;
    slope = scaled / span;
    q = vl[k] + along / span;
    return true;
}

// The rises S (in 2^-s a value) of the lines through value a at offset 0
// that could give a block's 2^s values y, pixel j at offset j - 2^s
// (fromEnd) or j, rounded and saturated to T: every value bounds S j' / 2^s
// to within a half of y - a (one side only where y is at one of T's ends),
// and check(S) is asked for the whole rises inside all the bounds, at
// most four from the lower bound (from the upper one where only that
// bounds them); true when it took one. check tests the block's values
// exactly: the bounds only narrow the search.
template <typename T, typename Check>
bool fitRise(const T* y, int s, long long a, bool fromEnd, Check&& check)
{
    constexpr double lowest = std::numeric_limits<T>::lowest(), highest = std::numeric_limits<T>::max();
    const double size = double(1 << s), inf = std::numeric_limits<double>::infinity();
    double lo = -inf, hi = inf;
    for (int j = 0; j < (1 << s); ++j) {
        const double at = double(j - (fromEnd ? (1 << s) : 0));
        if (at == 0)
            continue;
        const double below = y[j] == lowest ? -inf : y[j] - 0.5 - double(a), above = y[j] == highest ? inf : y[j] + 0.5 - double(a);
        const double first = below * size / at, second = above * size / at;
        lo = std::max(lo, at > 0 ? first : second);
        hi = std::min(hi, at > 0 ? second : first);
    }
    // A rise past a word holds no block of 16-bit values.
    constexpr double kWord = 65536;
    lo = std::max(lo, -kWord);
    hi = std::min(hi, kWord);
    const bool up = lo > -kWord;
    const double first = up ? std::ceil(lo - 1e-9) : std::floor(hi + 1e-9);
    for (int i = 0; i < 4; ++i) {
        const double r = up ? first + i : first - i;
        if (r < lo - 1e-9 || r > hi + 1e-9)
            return false;
        if (check(static_cast<long long>(r)))
            return true;
    }
    return false;
}

// Asks check(q, S) for the lines (value q at the block's start, rise S in
// 2^-s) a block's values allow through its first value, then through the
// next block's first value (next null for the table's last block), which
// serves a block whose start is saturated.
template <typename T, typename Check>
bool fitBlock(const T* block, const T* next, int s, Check&& check)
{
    if (fitRise(block, s, block[0], false, [&](long long rise) { return check(block[0], rise); }))
        return true;
    return next != nullptr && fitRise(block, s, *next, true, [&](long long rise) { return check(*next - rise, rise); });
}

// A 16-bit table t (index v - lowest) that is a line over every aligned
// block of 2^s values, s the largest power of two (at most 2^12) that
// every level inside the type's values lies on from the lowest: the
// blocks then never straddle a level. Writes one packed line a block
// (lut16rows.h) and returns s, or 0 when the grid is finer than 2^4 or a
// block holds no line that fits its entry. A linear table's block takes
// its interval's line where that gives the block, any table's a line its
// values allow (fitBlock). Every block is checked against t, so the
// vector rows give exactly the table's bits.
template <typename T>
int packLines(const T* t, const Ipp32s* lv, const Ipp32s* vl, int count, bool linear, Ipp32s* lines)
{
    constexpr long long lowest = std::numeric_limits<T>::lowest();
    int s = kLutLineMaxShift;
    for (int k = 0; k < count; ++k) {
        const long long u = lv[k] - lowest;
        if (u > 0 && u < 65536)
            s = std::min(s, __builtin_ctzll(static_cast<unsigned long long>(u)));
    }
    if (s < kLutLineMinShift)
        return 0;
    int k = 0;
    for (int b = 0; b < (65536 >> s); ++b) {
        const T* block = t + (b << s);
        const auto gives = [&](long long q, long long slope) {
            if (!lutLineFits(q, slope))
                return false;
            lines[b] = lutLinePack(q, slope);
            for (int j = 0; j < (1 << s); ++j)
                if (saturate<T>(lutLineValue(lines[b], j, s)) != block[j])
                    return false;
            return true;
        };
        long long q = 0, slope = 0;
        if (linear && blockLine(lowest + (static_cast<long long>(b) << s), s, lv, vl, count, k, q, slope) && gives(q, slope))
            continue;
        if (!fitBlock(block, b + 1 < (65536 >> s) ? block + (1 << s) : nullptr, s, gives))
            return 0;
    }
    return s;
}

// A 16-bit table t (index v - lowest) in the pair form of lut16rows.h
// over blocks of 2^s values, A at each block's first value (fromEnd
// false) or at its end. A linear table's block takes its interval's line
// (or the kept values') where that gives the block; else any table's
// block a line its values allow (fitBlock). False at the first block no
// pair gives exactly. With steps, t holds one entry per 2^steps values
// (equal blocks) and the blocks are of 2^s entries.
template <typename T>
bool packPairs(const T* t, const Ipp32s* lv, const Ipp32s* vl, int count, bool linear, int s, bool fromEnd, Ipp32s* lines, int steps = 0)
{
    constexpr long long lowest = std::numeric_limits<T>::lowest();
    constexpr long long bias = std::is_signed<T>::value ? 0 : 32768;
    const auto fits = [](long long w) { return w >= -32768 && w < 32768; };
    const int size = 1 << s, blocks = (65536 >> steps) >> s;
    int k = 0;
    for (int b = 0; b < blocks; ++b) {
        const T* block = t + (b << s);
        // q: the value at the block's start.
        const auto gives = [&](long long q, long long slope) {
            const long long a = fromEnd ? q + slope : q;
            if (!fits(a - bias) || !fits(slope))
                return false;
            lines[b] = lutPairPack(a - bias, slope);
            for (int j = 0; j < size; ++j)
                if (saturate<T>(lutPairValue(lines[b], j - (fromEnd ? size : 0), s) + bias) != block[j])
                    return false;
            return true;
        };
        long long q = 0, slope = 0;
        if (linear && steps == 0 && blockLine(lowest + (static_cast<long long>(b) << s), s, lv, vl, count, k, q, slope)
            && gives(q, slope))
            continue;
        if (!fitBlock(block, b + 1 < blocks ? block + size : nullptr, s, gives))
            return false;
    }
    return true;
}

// A 16-bit table t (index v - lowest) in the nodes form of lut16rows.h
// over blocks of 2^s values: its value at each block's start (the next
// block's start closes the block's line), and one past the top that
// closes the last block's line (a rise its values allow, fitRise). Every
// block's values lie between its two nodes, so none saturates: a table
// that steps or saturates inside a block, or whose last line leaves the
// type, has no nodes. False at the first block they do not give exactly.
template <typename T>
bool packNodes(const T* t, int s, Ipp16s* nodes)
{
    constexpr long long bias = std::is_signed<T>::value ? 0 : 32768;
    constexpr long long lowest = std::numeric_limits<T>::lowest(), highest = std::numeric_limits<T>::max();
    const int size = 1 << s, blocks = 65536 >> s;
    const auto gives = [&](const T* block, long long first, long long next) {
        for (int j = 0; j < size; ++j)
            if (lutNodeValue(int(first), int(next), j, s) != block[j])
                return false;
        return true;
    };
    for (int b = 0; b < blocks; ++b) {
        const T* block = t + (b << s);
        nodes[b] = Ipp16s(block[0] - bias);
        if (b + 1 < blocks) {
            if (!gives(block, block[0], block[size]))
                return false;
            continue;
        }
        const auto last = [&](long long rise) {
            const long long next = block[0] + rise;
            if (next < lowest || next > highest || !gives(block, block[0], next))
                return false;
            nodes[blocks] = Ipp16s(next - bias);
            return true;
        };
        if (!fitRise(block, s, block[0], false, last))
            return false;
    }
    return true;
}

// A 16-bit table t (one entry per 2^steps values, its equal blocks) as
// the register lines of lut16rows.h over blocks of 2^bits values: 1 from
// the blocks' starts, 2 from their ends, 0 when the pairs do not hold it.
template <typename T>
int packRegisterLines(const T* t, const Ipp32s* lv, const Ipp32s* vl, int count, bool linear, int bits, int steps, LutRegisterLines& lines)
{
    constexpr long long bias = std::is_signed<T>::value ? 0 : 32768;
    const int m = bits - steps, blocks = 65536 >> bits;
    if (m == 0) {
        // One step a block: its value.
        for (int b = 0; b < blocks; ++b) {
            lines.a[b] = Ipp16s(t[b] - bias);
            lines.rise[b] = 0;
        }
        return 1;
    }
    Ipp32s pairs[kLutRegisterLines];
    for (bool fromEnd : {false, true})
        if (packPairs(t, lv, vl, count, linear, m, fromEnd, pairs, steps)) {
            bool held = true;
            for (int b = 0; b < blocks; ++b) {
                lines.a[b] = Ipp16s(std::uint32_t(pairs[b]) >> 16);
                lines.rise[b] = Ipp16s(std::uint32_t(pairs[b]) & 0xFFFFu);
                // The row's multiply of a rise of -2^15 by a step of -2^m overflows.
                held = held && !(fromEnd && lines.rise[b] == -32768);
            }
            if (held)
                return fromEnd ? 2 : 1;
        }
    return 0;
}

// Integer types: one dense table per channel, index v - lowest.
template <typename T>
IppStatus lutInitInt(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                     const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    constexpr IppDataType type = LutType<T>::value;
    if (pValues == nullptr || pLevels == nullptr || nLevels == nullptr || pSpec == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    const int n = lutChannels(type, channels);
    if (!interpolationKnown(interpolation) || n == 0)
        return ippStsBadArgErr;
    for (int c = 0; c < n; ++c) {
        if (pValues[c] == nullptr || pLevels[c] == nullptr)
            return ippStsNullPtrErr;
        if (nLevels[c] < 2 || nLevels[c] > maxLevels(type) || !levelsRise(pLevels[c], nLevels[c]))
            return ippStsBadArgErr;
    }
    constexpr long long lowest = std::numeric_limits<T>::lowest();
    constexpr long long entries = 1LL << (8 * sizeof(T));
    const int offset = alignedOffset(pSpec, int(sizeof(T)));
    T* tables = reinterpret_cast<T*>(reinterpret_cast<Ipp8u*>(pSpec) + offset);
    for (int c = 0; c < n; ++c) {
        T* t = tables + c * entries;
        const Ipp32s* lv = pLevels[c];
        const Ipp32s* vl = pValues[c];
        const int count = nLevels[c];
        int k = 0;
        for (long long i = 0; i < entries; ++i) {
            const long long v = lowest + i;
            if (v < lv[0] || v >= lv[count - 1]) {
                t[i] = static_cast<T>(v);
                continue;
            }
            while (v >= lv[k + 1])
                ++k;
            // Nearest values are integers already: no rounding to do.
            t[i] = interpolation == ippNearest ? saturate<T>(vl[k])
                                               : roundSaturate<T>(lutInterpolate(interpolation, lv, vl, count, k, double(v)));
        }
    }
    int shift = 0, lineShift = 0, lineOffset = 0, registerLines = 0, registerBits = 0;
    LutLineForm lineForm = LutLineForm::Packed;
    if constexpr (sizeof(T) == 2) {
        // The forms follow from the whole table, whatever the
        // interpolation made it: nearest steps on an aligned grid are
        // equal blocks, and cubic tables may be lines over blocks.
        // Equal blocks make the smaller table (2 bytes a block against 4;
        // a line over a wider block does not step on their grid), and on
        // nearest steps every 16 values their entries row ran 1.1-1.9
        // times as fast at 4K as the packed lines of the same steps
        // (alternating in one session): the lines are sought only without
        // them.
        shift = equalBlocksShift(tables);
        if (shift != 0) {
            compactBlocks(tables, shift);
        } else {
            const bool linear = interpolation == ippLinear;
            lineOffset = lutLineOffset(pSpec, offset);
            Ipp32s* lines = reinterpret_cast<Ipp32s*>(reinterpret_cast<Ipp8u*>(pSpec) + lineOffset);
            // The pairs over blocks wider than 16 values make the smaller
            // table, the widest the smallest; over blocks of 16 the packed
            // lines of the same 16 KB ran as fast or faster at 4K (measured
            // in one process, both of the host's states), so the pairs take
            // those only where the packed lines cannot hold the table.
            const auto pairsAt = [&](int s) {
                for (bool fromEnd : {false, true})
                    if (packPairs(tables, pLevels[0], pValues[0], nLevels[0], linear, s, fromEnd, lines)) {
                        lineForm = fromEnd ? LutLineForm::PairsFromEnd : LutLineForm::PairsFromStart;
                        return s;
                    }
                return 0;
            };
            for (int s = kLutPairMaxShift; s > kLutLineMinShift && lineShift == 0; --s)
                lineShift = pairsAt(s);
            // Over blocks of 16 the nodes make half the table (8 KB).
            if (lineShift == 0 && packNodes(tables, kLutLineMinShift, reinterpret_cast<Ipp16s*>(lines))) {
                lineShift = kLutLineMinShift;
                lineForm = LutLineForm::Nodes;
            }
            if (lineShift == 0)
                lineShift = packLines(tables, pLevels[0], pValues[0], nLevels[0], linear, lines);
            if (lineShift == 0)
                lineShift = pairsAt(kLutLineMinShift);
            if (lineShift == 0) {
                lineOffset = 0;
                lineForm = LutLineForm::Packed;
            }
        }
        // Any table that at most 256 register lines hold, the fewest that
        // do (the fewer, the fewer operations a pixel), over its equal
        // blocks' entries where it has them, beside the form the other
        // rows take.
        LutRegisterLines held;
        for (int bits = kLutRegisterMaxBlockBits; bits >= kLutRegisterMinBlockBits && registerLines == 0; --bits)
            if (shift <= bits) {
                registerLines = packRegisterLines(tables, pLevels[0], pValues[0], nLevels[0], interpolation == ippLinear, bits, shift, held);
                registerBits = registerLines != 0 ? bits : 0;
            }
        if (registerLines != 0)
            std::memcpy(reinterpret_cast<Ipp8u*>(pSpec) + lutRegisterOffset(pSpec, offset), &held, sizeof(held));
    }
    writeHeader(pSpec, type, n, interpolation, nLevels[0], offset, shift, lineShift, lineOffset, lineForm, false, registerLines, registerBits);
    return ippStsNoErr;
}

inline IppStatus lutInit32f(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32f* pValues[],
                            const Ipp32f* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    if (pValues == nullptr || pLevels == nullptr || nLevels == nullptr || pSpec == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    if (!interpolationKnown(interpolation) || lutChannels(ipp32f, channels) != 1)
        return ippStsBadArgErr;
    if (pValues[0] == nullptr || pLevels[0] == nullptr)
        return ippStsNullPtrErr;
    const int count = nLevels[0];
    // Rising levels also keep NaN out of them.
    if (count < 2 || count > maxLevels(ipp32f) || !levelsRise(pLevels[0], count))
        return ippStsBadArgErr;
    const int offset = alignedOffset(pSpec, 4);
    Ipp32f* tables = reinterpret_cast<Ipp32f*>(reinterpret_cast<Ipp8u*>(pSpec) + offset);
    std::memcpy(tables, pLevels[0], sizeof(Ipp32f) * std::size_t(count));
    std::memcpy(tables + count, pValues[0], sizeof(Ipp32f) * std::size_t(count));
    const Ipp32f* lv = tables;
    makeBucketIndex(lv, count, lutBuckets(count), reinterpret_cast<Ipp32s*>(tables + 2 * count));
    if (count >= kLutRecordsFrom) {
        Ipp32f* records = reinterpret_cast<Ipp32f*>(reinterpret_cast<Ipp8u*>(pSpec) + lutRecordOffset(pSpec, offset, count));
        makeLutRecords(lv, tables + count, count, reinterpret_cast<const Ipp32s*>(tables + 2 * count), lutBuckets(count), records);
    }
    writeHeader(pSpec, ipp32f, 1, interpolation, count, offset, 0, 0, 0, LutLineForm::Packed,
                interpolation == ippLinear && count >= kLutRecordsFrom && lutOffsetsExact(lv, tables + count, count));
    return ippStsNoErr;
}

template <int Channels>
IppStatus lut8u(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const IppiLUT_Spec* pSpec)
{
    if (IppStatus st = checkPair(src, srcStep, Channels, dst, dstStep, Channels, roi))
        return st;
    if (pSpec == nullptr)
        return ippStsNullPtrErr;
    LutHeader h;
    const Ipp8u* tables = lutTables(pSpec, ipp8u, Channels, h);
    if (tables == nullptr)
        return ippStsContextMatchErr;
    // One table for every channel: the row is one run of bytes.
    bool same = true;
    for (int c = 1; c < Channels; ++c)
        same = same && std::memcmp(tables, tables + c * 256, 256) == 0;
    if (same)
        return forRuns(src, srcStep, Channels, dst, dstStep, Channels, roi,
                       [tables](const Ipp8u* s, Ipp8u* d, int pixels) { lutBytes(s, d, std::ptrdiff_t(pixels) * Channels, tables); });
    const cv::Mat in(roi.height, roi.width * Channels, CV_8UC1, const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat out(roi.height, roi.width * Channels, CV_8UC1, dst, static_cast<std::size_t>(dstStep));
    Ipp8u table[256 * Channels];
    for (int b = 0; b < 256; ++b)
        for (int c = 0; c < Channels; ++c)
            table[b * Channels + c] = tables[c * 256 + b];
    const cv::Mat lut(1, 256, CV_8UC(Channels), table);
    const cv::Mat inC = in.reshape(Channels);
    cv::Mat outC = out.reshape(Channels);
    cv::LUT(inC, lut, outC);
    return ippStsNoErr;
}

// The table's entry of v: one per 2^shift values from the lowest on.
template <typename T>
inline unsigned lut16Index(T v, unsigned shift)
{
    return unsigned(int(v) - int(std::numeric_limits<T>::lowest())) >> shift;
}

// One run of 16-bit lookups: eight entry loads go into one vector for one
// 16-byte store, their indices taken from two 64-bit loads of the source
// (the plain form, for processors without AVX2 and the ends of runs; the
// rows of lut16rows.h take the rest). The entry loads set the pace: four
// at a time (one 64-bit store) and vector gathers were slower on random
// data. The inserts are written out: left to itself the compiler merged
// entries in general registers and spilled halves of them, which made
// every group wait for a stored word to be read back wider. In place a
// group's source is read before it is written.
template <typename T>
inline void lut16Run(const T* s, T* d, int pixels, const T* table, unsigned shift)
{
    int x = 0;
#ifdef __SSE2__
    // v - lowest of a signed pixel is its bits with the top one flipped.
    constexpr std::uint64_t flip = std::is_signed<T>::value ? 0x8000800080008000ull : 0;
    // Words shifted whole: the bits a field takes from the one above it
    // fall outside the mask.
    const std::uint64_t mask = 0xFFFFu >> shift;
    const auto entry = [&](std::uint64_t w, unsigned k) { return int(table[(w >> (16 * k)) & mask]); };
    for (; x + 8 <= pixels; x += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s + x, 8);
        std::memcpy(&b, s + x + 4, 8);
        a = (a ^ flip) >> shift;
        b = (b ^ flip) >> shift;
        __m128i r = _mm_cvtsi32_si128(entry(a, 0));
        r = _mm_insert_epi16(r, entry(a, 1), 1);
        r = _mm_insert_epi16(r, entry(a, 2), 2);
        r = _mm_insert_epi16(r, entry(a, 3), 3);
        r = _mm_insert_epi16(r, entry(b, 0), 4);
        r = _mm_insert_epi16(r, entry(b, 1), 5);
        r = _mm_insert_epi16(r, entry(b, 2), 6);
        r = _mm_insert_epi16(r, entry(b, 3), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), r);
    }
#endif
    for (; x < pixels; ++x)
        d[x] = table[lut16Index(s[x], shift)];
}

template <typename T>
IppStatus lut16(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const IppiLUT_Spec* pSpec)
{
    if (IppStatus st = checkPair(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(T)), roi))
        return st;
    if (pSpec == nullptr)
        return ippStsNullPtrErr;
    LutHeader h;
    const T* table = reinterpret_cast<const T*>(lutTables(pSpec, LutType<T>::value, 1, h));
    if (table == nullptr)
        return ippStsContextMatchErr;
    // The rows below load elements as T: a region with rows off the
    // element grid goes through aligned copies.
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, 1, dst, dstStep, 1, roi, Around{0, 0, 0, 0},
                               [roi, pSpec](const T* s, int ss, T* d, int ds) { return lut16(s, ss, d, ds, roi, pSpec); });
    const unsigned shift = unsigned(h.shift);
#ifdef __x86_64__
    if (widestIsa() != Isa::Baseline && lut16RowsRun()) {
        const Ipp32s* lines = reinterpret_cast<const Ipp32s*>(reinterpret_cast<const Ipp8u*>(pSpec) + h.lineOffset);
        const unsigned lineShift = unsigned(h.lineShift);
        const LutLineForm form = LutLineForm(h.lineForm);
        const bool wide = widestIsa() == Isa::Avx512;
        const LutRegisterLines* held =
            h.registerLines != 0
                ? reinterpret_cast<const LutRegisterLines*>(reinterpret_cast<const Ipp8u*>(pSpec) + lutRegisterOffset(pSpec, h.dataOffset))
                : nullptr;
        // The register lines' row of the table's anchor and count of lines,
        // past 64 lines from byte planes where the processor permutes bytes.
        const auto registersRow = [held, steps = unsigned(h.registerBits) - shift, fromEnd = h.registerLines == 2, bits = h.registerBits,
                                   bytes = hasAvx512vbmi()](const T* s, T* d, int n) {
            const auto run = [&](auto lines) {
                constexpr int L = decltype(lines)::value;
                if constexpr (L > 64)
                    if (bytes)
                        return fromEnd ? lut16RegisterBytesRow512<true, L>(s, d, n, *held, steps)
                                       : lut16RegisterBytesRow512<false, L>(s, d, n, *held, steps);
                return fromEnd ? lut16RegistersRow512<true, L>(s, d, n, *held, steps) : lut16RegistersRow512<false, L>(s, d, n, *held, steps);
            };
            return bits == 10 ? run(std::integral_constant<int, 64>())
                 : bits == 9  ? run(std::integral_constant<int, 128>())
                              : run(std::integral_constant<int, 256>());
        };
        // The AVX-512 row of the pairs' or nodes' form where it runs, then
        // the AVX2 one for what it leaves.
        const auto pairsRow = [wide, lines, lineShift, form](const T* s, T* d, int n) {
            const auto run = [&](auto tag) {
                constexpr LutLineForm F = decltype(tag)::value;
                const int x = wide ? lut16PairsRow512<F>(s, d, n, lines, lineShift) : 0;
                return x + lut16PairsRow<F>(s + x, d + x, n - x, lines, lineShift);
            };
            using F = LutLineForm;
            return form == F::PairsFromEnd ? run(std::integral_constant<F, F::PairsFromEnd>())
                 : form == F::Nodes        ? run(std::integral_constant<F, F::Nodes>())
                                           : run(std::integral_constant<F, F::PairsFromStart>());
        };
        return forRuns(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(T)), roi, [=](const T* s, T* d, int pixels) {
            int x = 0;
            if (wide && held != nullptr) {
                x = registersRow(s, d, pixels);
            } else if (lineShift == 0) {
                x = lut16EntriesRow(s, d, pixels, table, shift);
            } else if (form == LutLineForm::Packed) {
                if (wide)
                    x = lut16LinesRow512(s, d, pixels, lines, lineShift);
                x += lut16LinesRow(s + x, d + x, pixels - x, lines, lineShift);
            } else {
                x = pairsRow(s, d, pixels);
            }
            lut16Run(s + x, d + x, pixels - x, table, shift);
        });
    }
#endif
    return forRuns(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(T)), roi,
                   [table, shift](const T* s, T* d, int pixels) { lut16Run(s, d, pixels, table, shift); });
}

inline IppStatus lut32f(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi, const IppiLUT_Spec* pSpec)
{
    if (IppStatus st = checkPair(src, srcStep, 4, dst, dstStep, 4, roi))
        return st;
    if (pSpec == nullptr)
        return ippStsNullPtrErr;
    LutHeader h;
    const Ipp32f* lv = reinterpret_cast<const Ipp32f*>(lutTables(pSpec, ipp32f, 1, h));
    if (lv == nullptr)
        return ippStsContextMatchErr;
    const int n = h.nLevels;
    const int mode = h.interpolation;
    const Ipp32f* vl = lv + n;
    const Ipp32s* index = reinterpret_cast<const Ipp32s*>(lv + 2 * n);
    const int buckets = lutBuckets(n);
    const Ipp32f first = lv[0], last = lv[n - 1];
    const double scale = buckets / (double(last) - double(first));
    IppStatus status = ippStsNoErr;
#ifdef __x86_64__
    // Up to 256 levels the AVX-512 rows search the levels in their lanes;
    // past them they read the buckets' records.
    LutSearchTables search;
    const bool searched = widestIsa() == Isa::Avx512 && n <= 256 && (mode == ippNearest || mode == ippLinear);
    if (searched)
        makeSearchTables(lv, vl, n, search);
    // Deeper searches cost more than picking the entries from byte planes,
    // 64 samples a block (the search takes the last blocks): past 16
    // levels for lines, past 32 for the nearest value (measured). Past 256
    // levels the records made at Init beat planes of 512 entries
    // (measured at 500 levels) and the records up to 256 levels did not
    // beat the planes.
    const bool planesRun = widestIsa() == Isa::Avx512 && hasAvx512vbmi() && __builtin_cpu_supports("bmi2") && (mode == ippNearest || mode == ippLinear);
    // Over the levels 0 .. n - 1 the search is a conversion, but the permutes
    // of a line's values and rises over registers cost more than the
    // planes' past 64 levels; the nearest value alone stays with the
    // search (at 4K it kept pace with memory better, measured).
    LutBytePlanes<8> planes;
    const bool planesWanted = search.identity ? mode == ippLinear && n > 64 : n > (mode == ippLinear ? 16 : 32);
    if (planesRun && searched && planesWanted)
        makeBytePlanes(lv, vl, n, planes);
    const double invStep = search.invStep;
    const Ipp32f* records =
        reinterpret_cast<const Ipp32f*>(reinterpret_cast<const Ipp8u*>(pSpec) + lutRecordOffset(pSpec, h.dataOffset, n));
#endif
    onWidestIsa([&](auto target) {
        status = forRuns(src, srcStep, 4, dst, dstStep, 4, roi, [&](const Ipp32f* s, Ipp32f* d, int pixels) {
            int x = 0;
#ifdef __x86_64__
            if constexpr (decltype(target)::value == Isa::Avx512) {
                const bool linear = mode == ippLinear;
                if (planes.steps >= 0 && search.identity)
                    x = linear ? lut32fUnitPlanes<true>(s, d, pixels, planes, search, n)
                               : lut32fUnitPlanes<false>(s, d, pixels, planes, search, n);
                else if (planes.steps >= 0)
                    x = linear ? lut32fPlanes<true>(s, d, pixels, planes, lv, vl, n, invStep)
                               : lut32fPlanes<false>(s, d, pixels, planes, lv, vl, n, invStep);
                if (searched)
                    x += linear ? lut32fSearch<true>(s + x, d + x, pixels - x, search)
                                : lut32fSearch<false>(s + x, d + x, pixels - x, search);
                else if (mode == ippNearest)
                    x += lut32fRecords<false>(s + x, d + x, pixels - x, lv, vl, n, buckets, records);
                else if (mode == ippLinear)
                    x += lut32fRecords<true>(s + x, d + x, pixels - x, lv, vl, n, buckets, records, h.offsets != 0);
            }
#else
            (void)target;
#endif
            // Rows off the element grid (steps no whole number of floats)
            // are read and written as bytes.
            for (; x < pixels; ++x) {
                Ipp32f v;
                std::memcpy(&v, s + x, 4);
                // NaN fails the test too and keeps its value.
                if (!(v >= first && v < last)) {
                    std::memcpy(d + x, &v, 4);
                    continue;
                }
                // The bucket narrows the search; the levels themselves settle the
                // interval, whatever the bucket's rounding.
                // A first level of -inf makes the scale 0 and the product NaN:
                // such samples start from the last bucket.
                const double t = (double(v) - double(first)) * scale;
                const int j = t < double(buckets - 1) ? int(t) : buckets - 1;
                int k = int(std::upper_bound(lv + index[j], lv + index[j + 1] + 2, v) - lv) - 1;
                while (k > 0 && v < lv[k])
                    --k;
                while (k + 2 < n && v >= lv[k + 1])
                    ++k;
                const Ipp32f r = static_cast<Ipp32f>(lutInterpolate(mode, lv, vl, n, k, double(v)));
                std::memcpy(d + x, &r, 4);
            }
        });
    });
    return status;
}

} // namespace ippkit

#endif
