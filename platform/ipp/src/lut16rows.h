#ifndef IPP_SRC_LUT16ROWS_H
#define IPP_SRC_LUT16ROWS_H

// Sixteen-bit tables that are a line over each aligned block of 2^s values
// (linear levels on a grid of 2^s, and the kept values outside the levels;
// any table Init finds so) hold one 32-bit entry a block: the block's first value q and the rise
// per value S in 2^-s, packed as q << 14 | S (q in [-2^17, 2^17), S in
// [-2^13, 2^13)). Value v = block start + j is the round-half-even of
// (q 2^s + j S) / 2^s, saturated; every term stays below 2^30. Grids of
// 16 and wider make at most 4096 entries (16 KB), which stay in the
// nearest cache where the whole table (128 KB) does not.
//
// Rows with AVX2 and BMI1 for every 16-bit table: each entry's index is
// one bit-field extract from a 64-bit load of four pixels, each entry one
// insert into a vector. Both take eight pixels a step, the lines with the
// arithmetic in 32-bit lanes; with AVX-512 the lines take sixteen in 16
// lanes (once the words stay in registers the count of operations sets
// the pace, not the inserts). The rows return how many pixels they did; the
// caller looks the rest up one by one. A step reads all its pixels before
// it stores, so the rows run in place. The rows store plainly: at 4K
// (frames past the cache) streamed stores measured 20-25 % slower for the
// entries (medians of ten runs in turns against memcpy: 0.35 against 0.43
// on a curve), no faster for the lines rows, whose arithmetic, not the
// memory, sets their pace, and no nearer memcpy for the register lines
// (their own time fell by up to a fifth, memcpy's beside them as much; a
// median of 0.80 against 0.88 for 256 lines). Asking for the source ahead
// made 4K frames slower here.
//
// Tables that are a line over aligned blocks of 2^s values, s from 4 to
// 8, whatever the levels (collinear intervals make one block), mostly fit
// a tighter form, one pair of words a block: the rise per value S in 2^-s
// (low word) and the block's value A at its first or, for the whole
// table, at its end (value at offset 2^s), less 32768 for unsigned data
// (high word). With j' the pixel's offset in its block, or that less
// 2^s, value = round-half-even((A 2^s + S j') / 2^s), saturated: one
// multiply-add of word pairs against (j', 2^s) gives the numerator, whose
// magnitude stays within 2^24, so a float holds it exactly and the
// processor's conversion rounds it half to even (AVX-512; AVX2 rounds in
// integers). Thirty-two pixels a step: the entries of pixels 8k .. 8k+3
// go to lane k of one vector and 8k+4 .. 8k+7 to lane k of another, so
// that the pixels' words interleaved with 2^s give each its pair and one
// signed pack of the two results puts the 32 in order.
//
// A table that is continuous over blocks of 16 (each block's line ends
// where the next block's starts, none saturates inside a block: linear
// levels every 16 values, say) keeps one word a block, its value at the
// block's start (a node), less 32768 for unsigned data, and one past the
// top that closes the last block. A pixel's entry is the 32-bit word at
// its block's node, the two nodes N0, N1 at the block's ends, which the
// pairs' rows multiply with (2^s - j, j): (2^s N0 + j (N1 - N0)) / 2^s
// rounded half to even. Half the packed lines' table (8 KB), which stays
// in the nearest cache better beside a frame that passes through it.
#include <ipp/ippi.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

constexpr int kLutLineMinShift = 4;
constexpr int kLutLineMaxShift = 12;
constexpr int kLutLineSlopeBits = 14;

inline Ipp32s lutLinePack(long long q, long long slope)
{
    return Ipp32s((std::uint32_t(q) << kLutLineSlopeBits) | (std::uint32_t(slope) & ((1u << kLutLineSlopeBits) - 1)));
}

inline bool lutLineFits(long long q, long long slope)
{
    return q >= -(1LL << 17) && q < (1LL << 17) && slope >= -(1LL << 13) && slope < (1LL << 13);
}

// n / 2^shift rounded half to even.
inline int lutRoundedShift(int n, int shift) { return (n + (1 << (shift - 1)) - 1 + ((n >> shift) & 1)) >> shift; }

// The unsaturated value at offset j of the block of entry e.
inline int lutLineValue(Ipp32s e, int j, int shift)
{
    const int q = e >> kLutLineSlopeBits;
    const int slope = int(std::uint32_t(e) << (32 - kLutLineSlopeBits)) >> (32 - kLutLineSlopeBits);
    return lutRoundedShift(q * (1 << shift) + j * slope, shift);
}

// Forms of the 16-bit lines of a linear table.
enum class LutLineForm : int { Packed = 0, PairsFromStart = 1, PairsFromEnd = 2, Nodes = 3 };
constexpr int kLutPairMaxShift = 8;

// Tables that are a line over each aligned block of 2^B values, B from 8
// to 10 (256 to 64 lines), sampled at steps of 2^q values (q = 0, or the
// equal blocks' shift up to B), keep the lines in registers for the
// AVX-512 rows, the pairs' words A and S apart: value =
// round-half-even((A 2^m + S j') / 2^m), saturated, m = B - q,
// j = (v mod 2^B) >> q, j' = j or j - 2^m (m = 0: A). Permutes over two
// registers each give a pixel's A and S from 64 lines, blends between
// them from more, so that the rows read nothing but the pixels and run at
// the pace of the memory.
constexpr int kLutRegisterMinBlockBits = 8;
constexpr int kLutRegisterMaxBlockBits = 10;
constexpr int kLutRegisterLines = 65536 >> kLutRegisterMinBlockBits;

inline Ipp32s lutPairPack(long long a, long long slope)
{
    return Ipp32s((std::uint32_t(std::uint16_t(a)) << 16) | std::uint32_t(std::uint16_t(slope)));
}

// The unsaturated value, less the bias, at offset j' (j or j - 2^shift by
// the form) of the block of pair entry e.
inline int lutPairValue(Ipp32s e, int j, int shift)
{
    const int a = std::int16_t(std::uint32_t(e) >> 16), slope = std::int16_t(std::uint32_t(e) & 0xFFFFu);
    return lutRoundedShift(a * (1 << shift) + j * slope, shift);
}

// The value at offset j of a block whose nodes (its values at its start
// and at the next block's) are first and next: within both, unsaturated.
inline int lutNodeValue(int first, int next, int j, int shift) { return lutRoundedShift(first * (1 << shift) + j * (next - first), shift); }

#ifdef __x86_64__
// Every processor with AVX2 has BMI1, but the rows ask.
inline bool lut16RowsRun() { return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("avx2"); }

#define IPP_LUT16_TARGET "bmi,avx2"

// Extract controls (start | length << 8) of the entry indices in a 64-bit
// word of four pixels' v - lowest, for entries of 2^shift values. (The top
// field by a shift would take the count register each time.)
struct Lut16Fields
{
    std::uint64_t c[4];
    explicit Lut16Fields(unsigned shift)
    {
        for (unsigned k = 0; k < 4; ++k)
            c[k] = (16 * k + shift) | (16 - shift) << 8;
    }
};

// The word is held in a register: left to itself the compiler reads it
// again for each of its four extracts (a load and an extract each, two
// operations), and the operations, not the inserts, set the pace (a third
// faster from the register).
template <typename T>
__attribute__((target(IPP_LUT16_TARGET), always_inline)) inline std::uint64_t lut16Word(const T* s)
{
    constexpr std::uint64_t flip = std::is_signed<T>::value ? 0x8000800080008000ull : 0;
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    w ^= flip;
    asm("" : "+r"(w));
    return w;
}

// Eight entries of a table of 16-bit values from two words of four
// pixels. The first comes with its neighbour in one 32-bit load (the next
// insert overwrites it), which saves the move of a loaded entry into the
// vector: the table keeps two readable bytes past its last entry.
template <typename T>
__attribute__((target(IPP_LUT16_TARGET), always_inline)) inline __m128i lut16Entries(std::uint64_t a, std::uint64_t b, const T* table,
                                                                                     const Lut16Fields& f)
{
    const auto at = [table](std::uint64_t i) { return int(table[i]); };
    int first;
    std::memcpy(&first, table + __builtin_ia32_bextr_u64(a, f.c[0]), 4);
    __m128i r = _mm_cvtsi32_si128(first);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(a, f.c[1])), 1);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(a, f.c[2])), 2);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(a, f.c[3])), 3);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(b, f.c[0])), 4);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(b, f.c[1])), 5);
    r = _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(b, f.c[2])), 6);
    return _mm_insert_epi16(r, at(__builtin_ia32_bextr_u64(b, f.c[3])), 7);
}

// Sixteen pixels a step (half the loop's own operations a pixel).
template <typename T>
__attribute__((target(IPP_LUT16_TARGET), noinline)) int lut16EntriesRow(const T* s, T* d, int n, const T* table, unsigned shift)
{
    const Lut16Fields f(shift);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const std::uint64_t a = lut16Word(s + x), b = lut16Word(s + x + 4), c = lut16Word(s + x + 8), e = lut16Word(s + x + 12);
        const __m128i low = lut16Entries(a, b, table, f), high = lut16Entries(c, e, table, f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 8), high);
    }
    return x;
}

// The 32-bit entries of four pixels in one vector's lanes: packed lines or
// pairs (a stride of 4 bytes), or two neighbouring nodes (a stride of 2).
template <int Stride = 4, typename T>
__attribute__((target(IPP_LUT16_TARGET), always_inline)) inline __m128i lutLineFour(const void* table, const T* s, const Lut16Fields& f)
{
    const std::uint64_t w = lut16Word(s);
    const auto at = [table](std::uint64_t i) {
        Ipp32s e;
        std::memcpy(&e, static_cast<const char*>(table) + i * Stride, 4);
        return e;
    };
    __m128i r = _mm_cvtsi32_si128(at(__builtin_ia32_bextr_u64(w, f.c[0])));
    r = _mm_insert_epi32(r, at(__builtin_ia32_bextr_u64(w, f.c[1])), 1);
    r = _mm_insert_epi32(r, at(__builtin_ia32_bextr_u64(w, f.c[2])), 2);
    return _mm_insert_epi32(r, at(__builtin_ia32_bextr_u64(w, f.c[3])), 3);
}

template <typename T>
__attribute__((target(IPP_LUT16_TARGET), always_inline)) inline __m256i lutLineEight(const Ipp32s* table, const T* s, const Lut16Fields& f)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lutLineFour(table, s, f)), lutLineFour(table, s + 4, f), 1);
}

// v / 2^count rounded half to even, bias 2^(count - 1) - 1.
__attribute__((target(IPP_LUT16_TARGET), always_inline)) inline __m256i lutRoundedHalfEven(__m256i v, __m256i bias, __m128i count)
{
    const __m256i odd = _mm256_and_si256(_mm256_sra_epi32(v, count), _mm256_set1_epi32(1));
    return _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(v, bias), odd), count);
}

template <typename T>
__attribute__((target(IPP_LUT16_TARGET), noinline)) int lut16LinesRow(const T* s, T* d, int n, const Ipp32s* table, unsigned shift)
{
    const Lut16Fields fields(shift);
    const __m128i count = _mm_cvtsi32_si128(int(shift)), qCount = _mm_cvtsi32_si128(kLutLineSlopeBits - int(shift));
    const __m256i low = _mm256_set1_epi32((1 << shift) - 1), qBits = _mm256_set1_epi32(-(1 << kLutLineSlopeBits));
    const __m256i bias = _mm256_set1_epi32((1 << (shift - 1)) - 1);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i e = lutLineEight(table, s + x, fields);
        // The offset in the block: the flip of a signed pixel's top bit never reaches it.
        const __m256i j = _mm256_and_si256(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x))), low);
        // q 2^s, by the packed word's top bits shifted down to it.
        const __m256i base = _mm256_sra_epi32(_mm256_and_si256(e, qBits), qCount);
        const __m256i slope = _mm256_srai_epi32(_mm256_slli_epi32(e, 32 - kLutLineSlopeBits), 32 - kLutLineSlopeBits);
        const __m256i v = _mm256_add_epi32(base, _mm256_mullo_epi32(j, slope));
        const __m256i r = lutRoundedHalfEven(v, bias, count);
        const __m128i lo = _mm256_castsi256_si128(r), hi = _mm256_extracti128_si256(r, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), std::is_signed<T>::value ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi));
    }
    return x;
}

// The same sixteen pixels a step, the arithmetic in 16 lanes (half the
// operations a pixel: the operations, not the inserts, set the pace).
template <typename T>
__attribute__((target("bmi,avx2,avx512f,avx512bw,avx512vl"), noinline)) int lut16LinesRow512(const T* s, T* d, int n, const Ipp32s* table,
                                                                                               unsigned shift)
{
    const Lut16Fields fields(shift);
    const __m128i count = _mm_cvtsi32_si128(int(shift)), qCount = _mm_cvtsi32_si128(kLutLineSlopeBits - int(shift));
    const __m512i low = _mm512_set1_epi32((1 << shift) - 1), qBits = _mm512_set1_epi32(-(1 << kLutLineSlopeBits));
    const __m512i bias = _mm512_set1_epi32((1 << (shift - 1)) - 1), one = _mm512_set1_epi32(1), zero = _mm512_setzero_si512();
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        // maskz: GCC 12 warns of the plain forms' undefined sources.
        const __m512i e = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(lutLineEight(table, s + x, fields)),
                                                   lutLineEight(table, s + x + 8, fields), 1);
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m512i j = _mm512_and_si512(_mm512_maskz_cvtepu16_epi32(0xFFFF, pixels), low);
        const __m512i base = _mm512_maskz_sra_epi32(0xFFFF, _mm512_and_si512(e, qBits), qCount);
        const __m512i raised = _mm512_maskz_slli_epi32(0xFFFF, e, 32 - kLutLineSlopeBits);
        const __m512i slope = _mm512_maskz_srai_epi32(0xFFFF, raised, 32 - kLutLineSlopeBits);
        const __m512i v = _mm512_add_epi32(base, _mm512_maskz_mullo_epi32(0xFFFF, j, slope));
        const __m512i odd = _mm512_and_si512(_mm512_maskz_sra_epi32(0xFFFF, v, count), one);
        const __m512i r = _mm512_maskz_sra_epi32(0xFFFF, _mm512_add_epi32(_mm512_add_epi32(v, bias), odd), count);
        // Saturated to the type as the packs of the narrower row do.
        const __m256i narrow = std::is_signed<T>::value ? _mm512_maskz_cvtsepi32_epi16(0xFFFF, r)
                                                        : _mm512_maskz_cvtusepi32_epi16(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, r, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), narrow);
    }
    return x;
}

// Each pixel's entry is multiplied with the word pair (first, second):
// (j', 2^s) for pairs, j' = v & (2^s - 1) or from the block's end
// v | ~(2^s - 1), which is j - 2^s in 16 bits; (2^s - j, j) for the two
// nodes at the block's ends.
template <LutLineForm Form>
inline std::uint16_t lutPairOffsetBits(unsigned shift)
{
    return std::uint16_t(Form == LutLineForm::PairsFromEnd ? ~((1u << shift) - 1) : (1u << shift) - 1);
}

// Nodes are words a block apart: an entry is the two at its block's ends.
template <LutLineForm Form>
constexpr int kLutPairStride = Form == LutLineForm::Nodes ? 2 : 4;

template <LutLineForm Form, typename T>
__attribute__((target("bmi,avx2,avx512f,avx512bw,avx512vl"), noinline)) int lut16PairsRow512(const T* s, T* d, int n, const void* table,
                                                                                               unsigned shift)
{
    constexpr int stride = kLutPairStride<Form>;
    const Lut16Fields f(shift);
    const __m512i offsetBits = _mm512_set1_epi16(short(lutPairOffsetBits<Form>(shift)));
    const __m512i blockSize = _mm512_set1_epi16(short(1 << shift));
    const __m512 scale = _mm512_set1_ps(1.0f / float(1 << shift));
    const __m512i flip = _mm512_set1_epi16(std::is_signed<T>::value ? 0 : short(0x8000));
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        const T* p = s + x;
        // Zero-extended: the plain casts leave lanes the compiler warns of.
        __m512i a = _mm512_zextsi128_si512(lutLineFour<stride>(table, p, f)), b = _mm512_zextsi128_si512(lutLineFour<stride>(table, p + 4, f));
        a = _mm512_inserti32x4(a, lutLineFour<stride>(table, p + 8, f), 1);
        b = _mm512_inserti32x4(b, lutLineFour<stride>(table, p + 12, f), 1);
        a = _mm512_inserti32x4(a, lutLineFour<stride>(table, p + 16, f), 2);
        b = _mm512_inserti32x4(b, lutLineFour<stride>(table, p + 20, f), 2);
        a = _mm512_inserti32x4(a, lutLineFour<stride>(table, p + 24, f), 3);
        b = _mm512_inserti32x4(b, lutLineFour<stride>(table, p + 28, f), 3);
        const __m512i pixels = _mm512_loadu_si512(p);
        const __m512i j = Form == LutLineForm::PairsFromEnd ? _mm512_or_si512(pixels, offsetBits) : _mm512_and_si512(pixels, offsetBits);
        const __m512i first = Form == LutLineForm::Nodes ? _mm512_sub_epi16(blockSize, j) : j;
        const __m512i second = Form == LutLineForm::Nodes ? j : blockSize;
        const __m512i na = _mm512_madd_epi16(a, _mm512_unpacklo_epi16(first, second));
        const __m512i nb = _mm512_madd_epi16(b, _mm512_unpackhi_epi16(first, second));
        constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
        // maskz: GCC 12 warns of the plain forms' undefined sources.
        const __m512i ra = _mm512_maskz_cvt_roundps_epi32(0xFFFF, _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, na), scale), kNearest);
        const __m512i rb = _mm512_maskz_cvt_roundps_epi32(0xFFFF, _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, nb), scale), kNearest);
        _mm512_storeu_si512(d + x, _mm512_xor_si512(_mm512_packs_epi32(ra, rb), flip));
    }
    return x;
}

// The same sixteen pixels a step with AVX2, rounding in integers.
template <LutLineForm Form, typename T>
__attribute__((target(IPP_LUT16_TARGET), noinline)) int lut16PairsRow(const T* s, T* d, int n, const void* table, unsigned shift)
{
    constexpr int stride = kLutPairStride<Form>;
    const Lut16Fields f(shift);
    const __m256i offsetBits = _mm256_set1_epi16(short(lutPairOffsetBits<Form>(shift)));
    const __m256i blockSize = _mm256_set1_epi16(short(1 << shift));
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const __m256i bias = _mm256_set1_epi32((1 << (shift - 1)) - 1);
    const __m256i flip = _mm256_set1_epi16(std::is_signed<T>::value ? 0 : short(0x8000));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const T* p = s + x;
        const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(lutLineFour<stride>(table, p, f)), lutLineFour<stride>(table, p + 8, f), 1);
        const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(lutLineFour<stride>(table, p + 4, f)), lutLineFour<stride>(table, p + 12, f), 1);
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i j = Form == LutLineForm::PairsFromEnd ? _mm256_or_si256(pixels, offsetBits) : _mm256_and_si256(pixels, offsetBits);
        const __m256i first = Form == LutLineForm::Nodes ? _mm256_sub_epi16(blockSize, j) : j;
        const __m256i second = Form == LutLineForm::Nodes ? j : blockSize;
        const __m256i ra = lutRoundedHalfEven(_mm256_madd_epi16(a, _mm256_unpacklo_epi16(first, second)), bias, count);
        const __m256i rb = lutRoundedHalfEven(_mm256_madd_epi16(b, _mm256_unpackhi_epi16(first, second)), bias, count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_xor_si256(_mm256_packs_epi32(ra, rb), flip));
    }
    return x;
}

// The register lines' words: the value A at each block's start or end
// (less 32768 for unsigned data) and the rise S over the block.
struct LutRegisterLines
{
    Ipp16s a[kLutRegisterLines];
    Ipp16s rise[kLutRegisterLines];
};

// The words of 64, 128 or 256 lines (Lines / 32 registers) at each
// lane's block: a permute over each two registers, then blends by the
// block's bits 6 and 7.
template <int Lines>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i lutRegisterWords(const __m512i* t, __m512i block, __mmask32 bit6,
                                                                                       __mmask32 bit7)
{
    const __m512i first = _mm512_permutex2var_epi16(t[0], block, t[1]);
    if constexpr (Lines == 64)
        return first;
    const __m512i low = _mm512_mask_blend_epi16(bit6, first, _mm512_permutex2var_epi16(t[2], block, t[3]));
    if constexpr (Lines == 128)
        return low;
    const __m512i high = _mm512_mask_blend_epi16(bit6, _mm512_permutex2var_epi16(t[4], block, t[5]), _mm512_permutex2var_epi16(t[6], block, t[7]));
    return _mm512_mask_blend_epi16(bit7, low, high);
}

// The register lines' constants for blocks of 2^BlockBits values and
// steps of 2^(BlockBits - m) values. The arithmetic stays in 16-bit lanes
// (a third fewer operations than widening to the pairs' sums): with the
// step j' (j or j - 2^m) held as h = j' 2^(15 - m), the multiply with
// rounding gives r = floor(S j' / 2^m + 1/2) and the low product's bits
// below 2^15 are 2^14 exactly at a tie, where r is one too high if A + r
// is odd; the saturating add of A then gives the value. h = -2^15 with
// S = -2^15 would overflow the multiply: Init keeps such lines out.
template <bool FromEnd, int BlockBits, typename T>
struct LutRegisterSteps
{
    __m512i inFlip, outFlip, bit6, bit7, keep, endBit, low15, tie, one;
    __m128i blockCount;
    __attribute__((target("avx512f,avx512bw"), always_inline)) explicit LutRegisterSteps(unsigned m)
    {
        // The block of v - lowest: a signed pixel's bits with the top one flipped.
        inFlip = _mm512_set1_epi16(std::is_signed<T>::value ? short(0x8000) : 0);
        outFlip = _mm512_set1_epi16(std::is_signed<T>::value ? 0 : short(0x8000));
        bit6 = _mm512_set1_epi16(64);
        bit7 = _mm512_set1_epi16(128);
        keep = _mm512_set1_epi16(short(((1u << m) - 1) << (15 - m)));
        // j - 2^m in h is j 2^(15 - m) - 2^15.
        endBit = _mm512_set1_epi16(short(FromEnd ? 0x8000 : 0));
        low15 = _mm512_set1_epi16(0x7FFF);
        tie = _mm512_set1_epi16(0x4000);
        one = _mm512_set1_epi16(1);
        blockCount = _mm_cvtsi32_si128(BlockBits);
    }
};

// The values of 32 pixels from their lines' words at and by.
template <bool FromEnd, int BlockBits, typename T>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i lutRegisterLine(__m512i pixels, __m512i at, __m512i by,
                                                                                      const LutRegisterSteps<FromEnd, BlockBits, T>& k)
{
    constexpr int blockBits = BlockBits;
    // The step's bits of the offset in the block raised to the top, with the end's bit: (x & keep) | endBit.
    const __m512i h = _mm512_ternarylogic_epi32(_mm512_slli_epi16(pixels, 15 - blockBits), k.keep, k.endBit, 0xEA);
    const __m512i r = _mm512_mulhrs_epi16(by, h);
    const __mmask32 tie = _mm512_cmpeq_epi16_mask(_mm512_and_si512(_mm512_mullo_epi16(by, h), k.low15), k.tie);
    const __mmask32 down = _mm512_mask_test_epi16_mask(tie, _mm512_add_epi16(at, r), k.one);
    return _mm512_xor_si512(_mm512_adds_epi16(at, _mm512_mask_sub_epi16(r, down, r, k.one)), k.outFlip);
}

template <bool FromEnd, int Lines, typename T>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i
lutRegisterValues(__m512i pixels, const __m512i* a, const __m512i* rise, const LutRegisterSteps<FromEnd, __builtin_ctz(65536 / Lines), T>& k)
{
    const __m512i block = _mm512_srl_epi16(_mm512_xor_si512(pixels, k.inFlip), k.blockCount);
    const __mmask32 b6 = _mm512_test_epi16_mask(block, k.bit6), b7 = _mm512_test_epi16_mask(block, k.bit7);
    return lutRegisterLine(pixels, lutRegisterWords<Lines>(a, block, b6, b7), lutRegisterWords<Lines>(rise, block, b6, b7), k);
}

// Sixty-four pixels a step from the register lines over blocks of
// 2^blockBits values, steps of 2^(blockBits - m) values, 2^m of them a
// block (two steps of 32 overlap their permutes: a tenth faster in the
// cache). Nothing is read but the pixels.
template <bool FromEnd, int Lines, typename T>
__attribute__((target("bmi,avx2,avx512f,avx512bw,avx512vl"), noinline)) int lut16RegistersRow512(const T* s, T* d, int n,
                                                                                                   const LutRegisterLines& lines, unsigned m)
{
    constexpr int blockBits = __builtin_ctz(65536 / Lines);
    __m512i a[Lines / 32], rise[Lines / 32];
    for (int k = 0; k < Lines / 32; ++k) {
        a[k] = _mm512_loadu_si512(lines.a + 32 * k);
        rise[k] = _mm512_loadu_si512(lines.rise + 32 * k);
    }
    const LutRegisterSteps<FromEnd, blockBits, T> k(m);
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        const __m512i first = lutRegisterValues<FromEnd, Lines>(_mm512_loadu_si512(s + x), a, rise, k);
        const __m512i second = lutRegisterValues<FromEnd, Lines>(_mm512_loadu_si512(s + x + 32), a, rise, k);
        _mm512_storeu_si512(d + x, first);
        _mm512_storeu_si512(d + x + 32, second);
    }
    if (x + 32 <= n) {
        _mm512_storeu_si512(d + x, lutRegisterValues<FromEnd, Lines>(_mm512_loadu_si512(s + x), a, rise, k));
        x += 32;
    }
    return x;
}
// 128 or 256 lines as byte planes (the words' low and high bytes, 64 a
// register) for processors with byte permutes: 64 pixels' blocks packed
// into one register of bytes pick each plane with one permute over two
// registers (and a blend on the block's top bit for 256 lines), and two
// unpacks make the words again: a third of the word permutes' and blends'
// operations.
template <int Lines>
struct LutRegisterBytes
{
    __m512i aLow[Lines / 64], aHigh[Lines / 64], riseLow[Lines / 64], riseHigh[Lines / 64];
    __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) explicit LutRegisterBytes(const LutRegisterLines& lines)
    {
        planes(lines.a, aLow, aHigh);
        planes(lines.rise, riseLow, riseHigh);
    }
    // Each register: the low or high bytes of 64 words, picked from two.
    __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) static void planes(const Ipp16s* words, __m512i* low, __m512i* high)
    {
        alignas(64) Ipp8u evens[64];
        for (int i = 0; i < 64; ++i)
            evens[i] = Ipp8u(2 * i);
        const __m512i lowBytes = _mm512_load_si512(evens), highBytes = _mm512_add_epi8(lowBytes, _mm512_set1_epi8(1));
        for (int r = 0; r < Lines / 64; ++r) {
            const __m512i first = _mm512_loadu_si512(words + 64 * r), second = _mm512_loadu_si512(words + 64 * r + 32);
            low[r] = _mm512_permutex2var_epi8(first, lowBytes, second);
            high[r] = _mm512_permutex2var_epi8(first, highBytes, second);
        }
    }
};

template <int Lines>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline __m512i lutRegisterBytePick(const __m512i* t, __m512i block,
                                                                                                      __mmask64 top)
{
    const __m512i low = _mm512_permutex2var_epi8(t[0], block, t[1]);
    if constexpr (Lines == 128)
        return low;
    return _mm512_mask_blend_epi8(top, low, _mm512_permutex2var_epi8(t[2], block, t[3]));
}

// The register lines' row over 128 or 256 lines with byte permutes, 64
// pixels a step; the word row takes a last step of 32.
template <bool FromEnd, int Lines, typename T>
__attribute__((target("bmi,avx2,avx512f,avx512bw,avx512vl,avx512vbmi"), noinline)) int
lut16RegisterBytesRow512(const T* s, T* d, int n, const LutRegisterLines& lines, unsigned m)
{
    static_assert(Lines == 128 || Lines == 256, "64 lines take the word row");
    constexpr int blockBits = __builtin_ctz(65536 / Lines);
    const LutRegisterBytes<Lines> t(lines);
    const LutRegisterSteps<FromEnd, blockBits, T> k(m);
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        const __m512i first = _mm512_loadu_si512(s + x), second = _mm512_loadu_si512(s + x + 32);
        // Lane L of the packed blocks: those of pixels 8L .. 8L + 7, then of 32 + 8L .. 32 + 8L + 7.
        const __m512i block = _mm512_packus_epi16(_mm512_srl_epi16(_mm512_xor_si512(first, k.inFlip), k.blockCount),
                                                  _mm512_srl_epi16(_mm512_xor_si512(second, k.inFlip), k.blockCount));
        const __mmask64 top = _mm512_movepi8_mask(block);
        const __m512i aLow = lutRegisterBytePick<Lines>(t.aLow, block, top), aHigh = lutRegisterBytePick<Lines>(t.aHigh, block, top);
        const __m512i riseLow = lutRegisterBytePick<Lines>(t.riseLow, block, top);
        const __m512i riseHigh = lutRegisterBytePick<Lines>(t.riseHigh, block, top);
        _mm512_storeu_si512(d + x, lutRegisterLine(first, _mm512_unpacklo_epi8(aLow, aHigh), _mm512_unpacklo_epi8(riseLow, riseHigh), k));
        _mm512_storeu_si512(d + x + 32,
                            lutRegisterLine(second, _mm512_unpackhi_epi8(aLow, aHigh), _mm512_unpackhi_epi8(riseLow, riseHigh), k));
    }
    return x + lut16RegistersRow512<FromEnd, Lines>(s + x, d + x, n - x, lines, m);
}
#undef IPP_LUT16_TARGET
#endif

} // namespace ippkit

#endif
