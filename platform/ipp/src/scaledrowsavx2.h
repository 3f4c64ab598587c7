#ifndef IPP_SRC_SCALEDROWSAVX2_H
#define IPP_SRC_SCALEDROWSAVX2_H

// Hand-written AVX2 and AVX-512 rows of the scaled integer arithmetic for
// the cases the vectoriser widens to 32-bit lanes or shifts in byte lanes
// (it does not shift 16-bit lanes by a count it cannot see): byte sums,
// differences and products shifted right by 1..8, 16-bit sums and
// differences (unsigned and signed; signed ones unscaled and shifted left
// by 1..15 too) shifted right by 1..15 and 16-bit products by 1..16, all in
// 16-bit lanes (a 16-bit sum halved, the commonest scale, is a rounding
// average put right at its ties; signed products take double shifts where
// the processor has them). Each returns how many elements it did (whole vectors); the
// plain loop does the rest, with the same rule, so every value is the plain
// rule's. Beside them the unscaled saturating sums and differences, which
// do whole rows, and the AVX-512 VBMI row that maps bytes through a
// 256-entry table.
#include <ipp/ippi.h>

#include <cstddef>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// dst = (src op c) * 2^-n for bytes, ties to even, saturated, 1 <= n <= 8,
// op a sum (Op 0), a difference clipped at 0 (1) or a product (2); c (bytes
// or 16-bit words) and keep per element, repeating every `period` elements
// (a multiple of 32); where keep is all ones the source byte is kept. The
// value fits 16 bits exactly; (v + half - 1 + bit n of v) >> n is the
// rounded quotient, and the sum may saturate at 65535 only where the
// quotient is 255 or more (n <= 8), which the pack then saturates as well.
template <typename C>
__attribute__((target("avx2"), always_inline)) inline __m256i wordConstantsAvx2(const C* c)
{
    if constexpr (sizeof(C) == 2)
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
    else
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
}

template <int Op>
__attribute__((target("avx2"), always_inline)) inline __m256i byteQuotientAvx2(__m256i v, __m256i k, __m128i shift,
                                                                               __m256i halfLess)
{
    v = Op == 0 ? _mm256_add_epi16(v, k) : (Op == 1 ? _mm256_subs_epu16(v, k) : _mm256_mullo_epi16(v, k));
    return _mm256_srl_epi16(
        _mm256_adds_epu16(_mm256_adds_epu16(v, halfLess), _mm256_and_si256(_mm256_srl_epi16(v, shift), _mm256_set1_epi16(1))),
        shift);
}

template <int Op, typename C>
__attribute__((target("avx2"))) inline int bytesRightAvx2(const Ipp8u* s, Ipp8u* d, int count, int n, const C* c,
                                                          const Ipp8u* keep, int period)
{
    static_assert(sizeof(C) <= 2, "byte or word constants");
    const __m128i shift = _mm_cvtsi32_si128(n);
    const __m256i halfLess = _mm256_set1_epi16(static_cast<short>((1 << (n - 1)) - 1));
    int i = 0, j = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i qlo = byteQuotientAvx2<Op>(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(x)), wordConstantsAvx2(c + j),
                                                 shift, halfLess);
        const __m256i qhi = byteQuotientAvx2<Op>(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(x, 1)),
                                                 wordConstantsAvx2(c + j + 16), shift, halfLess);
        __m256i r = _mm256_permute4x64_epi64(_mm256_packus_epi16(qlo, qhi), 0xD8);
        if (keep)
            r = _mm256_blendv_epi8(r, x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + j)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
        j += 32;
        if (j == period)
            j = 0;
    }
    return i;
}

// dst = (src +/- c) * 2^-n for 16-bit unsigned data, ties to even,
// 1 <= n <= 15. A sum's carry out of the lane lands on bit 16 - n of the
// quotient; a difference below 0 is 0. The remainder plus the quotient's
// low bit is at most 2^n, compared unsigned with half.
// (src + c) / 2 for unsigned bytes or 16-bit data, ties to even: the
// rounding average (a + c + 1) >> 1 is exact in the instruction's wider
// sum and one too high exactly at a tie whose lower neighbour is even, that
// is where a + c is odd (a's low bit differs from c's) and the average is
// odd. The sum never passes twice the largest value, so nothing saturates.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256i averageAvx2(__m256i a, __m256i b)
{
    return sizeof(T) == 1 ? _mm256_avg_epu8(a, b) : _mm256_avg_epu16(a, b);
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256i broadcastAvx2(T v)
{
    return sizeof(T) == 1 ? _mm256_set1_epi8(static_cast<char>(v)) : _mm256_set1_epi16(static_cast<short>(v));
}

template <typename T, bool OddC>
__attribute__((target("avx2"))) inline int halvedSumAvx2(const T* s, T* d, int count, T c)
{
    static_assert(std::is_unsigned<T>::value && sizeof(T) <= 2, "unsigned bytes or 16-bit values");
    constexpr int lanes = 32 / int(sizeof(T));
    const __m256i cv = broadcastAvx2<T>(c), one = broadcastAvx2<T>(1);
    int i = 0;
    for (; i + lanes <= count; i += lanes) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i avg = averageAvx2<T>(a, cv);
        const __m256i tie = OddC ? _mm256_andnot_si256(a, avg) : _mm256_and_si256(a, avg);
        const __m256i low = _mm256_and_si256(tie, one);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sizeof(T) == 1 ? _mm256_sub_epi8(avg, low) : _mm256_sub_epi16(avg, low));
    }
    return i;
}

template <bool Add>
__attribute__((target("avx2"))) inline int addSubRightWordsAvx2(const Ipp16u* s, Ipp16u* d, int count, int n, Ipp16u c)
{
    if (Add && n == 1)
        return (c & 1u) ? halvedSumAvx2<Ipp16u, true>(s, d, count, c) : halvedSumAvx2<Ipp16u, false>(s, d, count, c);
    const __m128i shift = _mm_cvtsi32_si128(n);
    const __m256i cv = _mm256_set1_epi16(static_cast<short>(c));
    const __m256i mask = _mm256_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m256i above = _mm256_set1_epi16(static_cast<short>((1u << (n - 1)) + 1u));
    const __m256i carryBit = _mm256_set1_epi16(static_cast<short>(1u << (16 - n)));
    const __m256i one = _mm256_set1_epi16(1);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        __m256i v, q;
        if constexpr (Add) {
            v = _mm256_add_epi16(a, cv);
            const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_max_epu16(v, a), v);
            q = _mm256_or_si256(_mm256_srl_epi16(v, shift), _mm256_andnot_si256(noCarry, carryBit));
        } else {
            v = _mm256_subs_epu16(a, cv);
            q = _mm256_srl_epi16(v, shift);
        }
        const __m256i t = _mm256_add_epi16(_mm256_and_si256(v, mask), _mm256_and_si256(q, one));
        const __m256i up = _mm256_cmpeq_epi16(_mm256_max_epu16(t, above), t); // t > half
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_sub_epi16(q, up));
    }
    return i;
}

// The AVX-512 forms of 16-bit data shifted right, 32 values a step, for the
// same reason: shifts of 16-bit lanes by a count the compiler cannot see.

// dst = (src * c) * 2^-n for 16-bit unsigned data, ties to even, saturated,
// 1 <= n <= 16. The product is its high and low words: the quotient is
// hi << (16 - n) | lo >> n, which passes 65535 exactly when hi has a bit at
// n or above; the remainder is lo's low n bits, and remainder plus the
// quotient's low bit above half rounds up (a saturating sum: it can only
// saturate where the true sum is above half as well).
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int mulRightWordsAvx512(const Ipp16u* s, Ipp16u* d, int count,
                                                                                   int n, Ipp16u c)
{
    const __m128i shift = _mm_cvtsi32_si128(n), back = _mm_cvtsi32_si128(16 - n);
    const __m512i cv = _mm512_set1_epi16(static_cast<short>(c));
    const __m512i mask = _mm512_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m512i high = _mm512_set1_epi16(static_cast<short>(0xFFFFu << n));
    const __m512i half = _mm512_set1_epi16(static_cast<short>(1u << (n - 1)));
    const __m512i one = _mm512_set1_epi16(1), top = _mm512_set1_epi16(-1);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i v = _mm512_loadu_si512(s + i);
        const __m512i lo = _mm512_mullo_epi16(v, cv), hi = _mm512_mulhi_epu16(v, cv);
        const __m512i q = _mm512_or_si512(_mm512_sll_epi16(hi, back), _mm512_srl_epi16(lo, shift));
        const __mmask32 over = _mm512_test_epi16_mask(hi, high);
        const __m512i t = _mm512_adds_epu16(_mm512_and_si512(lo, mask), _mm512_and_si512(q, one));
        const __m512i r = _mm512_mask_adds_epu16(q, _mm512_cmpgt_epu16_mask(t, half), q, one);
        _mm512_storeu_si512(d + i, _mm512_mask_mov_epi16(r, over, top));
    }
    return i;
}

// The same for 16-bit signed data: the product's high word signed, the
// quotient's bits above 16 (hi >> n, arithmetic) must be the sign of its low
// 16 bits, or the result saturates towards hi's sign; rounding up may pass
// 32767 only where the true value does, so it saturates too.
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int mulRightSignedWordsAvx512(const Ipp16s* s, Ipp16s* d,
                                                                                         int count, int n, Ipp16s c)
{
    const __m128i shift = _mm_cvtsi32_si128(n), back = _mm_cvtsi32_si128(16 - n);
    const __m512i cv = _mm512_set1_epi16(c);
    const __m512i mask = _mm512_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m512i half = _mm512_set1_epi16(static_cast<short>(1u << (n - 1)));
    const __m512i one = _mm512_set1_epi16(1), top = _mm512_set1_epi16(0x7FFF);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i v = _mm512_loadu_si512(s + i);
        const __m512i lo = _mm512_mullo_epi16(v, cv), hi = _mm512_mulhi_epi16(v, cv);
        const __m512i q = _mm512_or_si512(_mm512_sll_epi16(hi, back), _mm512_srl_epi16(lo, shift));
        const __mmask32 fits = _mm512_cmpeq_epi16_mask(_mm512_sra_epi16(hi, shift), _mm512_srai_epi16(q, 15));
        const __m512i t = _mm512_adds_epu16(_mm512_and_si512(lo, mask), _mm512_and_si512(q, one));
        const __m512i r = _mm512_mask_adds_epi16(q, _mm512_cmpgt_epu16_mask(t, half), q, one);
        const __m512i bound = _mm512_xor_si512(_mm512_srai_epi16(hi, 15), top); // 32767, or -32768 below 0
        _mm512_storeu_si512(d + i, _mm512_mask_mov_epi16(bound, fits, r));
    }
    return i;
}

// Double shifts (two words' concatenation shifted as one), for rows that
// also need the AVX-512 set of the rows above.
inline bool hasAvx512vbmi2()
{
    static const bool has = __builtin_cpu_supports("avx512vbmi2");
    return has;
}

// mulRightSignedWordsAvx512 with AVX-512 VBMI2 for 1 <= n <= 15, three
// operations fewer: the quotient's low word is one double shift of the
// product's words; the remainder moved to the top of a word leaves bit 0
// free for the quotient's low bit, so that one compare with 0x8000 settles
// the tie (above: up; at it: up for an odd quotient); and the product fits
// once shifted exactly when its bits from n + 15 up, hi >> (n - 1), are all
// its sign, whose word also gives the bound.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2"))) inline int mulRightSignedWordsVbmi2(const Ipp16s* s, Ipp16s* d,
                                                                                                  int count, int n, Ipp16s c)
{
    const __m512i counts = _mm512_set1_epi16(static_cast<short>(n));
    const __m128i toTop = _mm_cvtsi32_si128(16 - n), above = _mm_cvtsi32_si128(n - 1);
    const __m512i cv = _mm512_set1_epi16(c);
    const __m512i half = _mm512_set1_epi16(static_cast<short>(0x8000));
    const __m512i one = _mm512_set1_epi16(1), top = _mm512_set1_epi16(0x7FFF);
    constexpr int aOrBAndC = 0xF8;
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i v = _mm512_loadu_si512(s + i);
        const __m512i lo = _mm512_mullo_epi16(v, cv), hi = _mm512_mulhi_epi16(v, cv);
        const __m512i q = _mm512_shrdv_epi16(lo, hi, counts);
        const __m512i t = _mm512_ternarylogic_epi32(_mm512_sll_epi16(lo, toTop), q, one, aOrBAndC);
        const __m512i r = _mm512_mask_adds_epi16(q, _mm512_cmpgt_epu16_mask(t, half), q, one);
        const __m512i sign = _mm512_srai_epi16(hi, 15);
        const __mmask32 fits = _mm512_cmpeq_epi16_mask(_mm512_sra_epi16(hi, above), sign);
        _mm512_storeu_si512(d + i, _mm512_mask_mov_epi16(_mm512_xor_si512(sign, top), fits, r));
    }
    return i;
}

// addSubRightWordsAvx2 in 64-byte vectors: a sum's carry out of the lane
// lands on bit 16 - n of the quotient, a difference below 0 is 0, 1 <= n
// <= 15.
// halvedSumAvx2 in 64-byte vectors, the tie's test one ternary logic
// operation (a's low bit, or its complement for an odd c, and the
// average's).
template <typename T, bool OddC>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int halvedSumAvx512(const T* s, T* d, int count, T c)
{
    static_assert(std::is_unsigned<T>::value && sizeof(T) <= 2, "unsigned bytes or 16-bit values");
    constexpr int lanes = 64 / int(sizeof(T));
    const __m512i cv = sizeof(T) == 1 ? _mm512_set1_epi8(static_cast<char>(c)) : _mm512_set1_epi16(static_cast<short>(c));
    const __m512i one = sizeof(T) == 1 ? _mm512_set1_epi8(1) : _mm512_set1_epi16(1);
    // A & B & C, or ~A & B & C, of (a, average, one).
    constexpr int tieOf = OddC ? 0x08 : 0x80;
    int i = 0;
    for (; i + lanes <= count; i += lanes) {
        const __m512i a = _mm512_loadu_si512(s + i);
        const __m512i avg = sizeof(T) == 1 ? _mm512_avg_epu8(a, cv) : _mm512_avg_epu16(a, cv);
        const __m512i low = _mm512_ternarylogic_epi32(a, avg, one, tieOf);
        _mm512_storeu_si512(d + i, sizeof(T) == 1 ? _mm512_sub_epi8(avg, low) : _mm512_sub_epi16(avg, low));
    }
    return i;
}

template <bool Add>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int addSubRightWordsAvx512(const Ipp16u* s, Ipp16u* d, int count,
                                                                                      int n, Ipp16u c)
{
    if (Add && n == 1)
        return (c & 1u) ? halvedSumAvx512<Ipp16u, true>(s, d, count, c) : halvedSumAvx512<Ipp16u, false>(s, d, count, c);
    const __m128i shift = _mm_cvtsi32_si128(n);
    const __m512i cv = _mm512_set1_epi16(static_cast<short>(c));
    const __m512i mask = _mm512_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m512i half = _mm512_set1_epi16(static_cast<short>(1u << (n - 1)));
    const __m512i carryBit = _mm512_set1_epi16(static_cast<short>(1u << (16 - n)));
    const __m512i one = _mm512_set1_epi16(1);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i a = _mm512_loadu_si512(s + i);
        __m512i v, q;
        if constexpr (Add) {
            v = _mm512_add_epi16(a, cv);
            const __m512i below = _mm512_srl_epi16(v, shift); // bit 16 - n is clear: adding sets it
            q = _mm512_mask_add_epi16(below, _mm512_cmplt_epu16_mask(v, a), below, carryBit);
        } else {
            v = _mm512_subs_epu16(a, cv);
            q = _mm512_srl_epi16(v, shift);
        }
        const __m512i t = _mm512_add_epi16(_mm512_and_si512(v, mask), _mm512_and_si512(q, one));
        _mm512_storeu_si512(d + i, _mm512_mask_add_epi16(q, _mm512_cmpgt_epu16_mask(t, half), q, one));
    }
    return i;
}

// dst = (src +/- c) * 2^-n for 16-bit signed data, ties to even, saturated,
// 0 <= n <= 15, in 16-bit lanes. Unscaled it is one saturating instruction.
// Scaled, the exact sum or difference needs 17 bits, but its floor halved
// does not: (a & c) + (a ^ c) / 2 and (a ^ c) / 2 - (~a & c), the halving
// arithmetic, are exact; shifted right by n - 1 more they give the floor
// quotient q (negative values too), while the remainder is the low n bits
// of the wrapped sum. The remainder plus q's low bit, at most 2^15, is
// compared unsigned with half; rounding up can pass 32767 only where the
// true value does, so it saturates.
template <bool Add>
__attribute__((target("avx2"), always_inline)) inline __m256i signedFloorHalfAvx2(__m256i a, __m256i c)
{
    const __m256i halved = _mm256_srai_epi16(_mm256_xor_si256(a, c), 1);
    return Add ? _mm256_add_epi16(_mm256_and_si256(a, c), halved) : _mm256_sub_epi16(halved, _mm256_andnot_si256(a, c));
}

template <bool Add>
__attribute__((target("avx2"))) inline int addSubRightSignedWordsAvx2(const Ipp16s* s, Ipp16s* d, int count, int n, Ipp16s c)
{
    const __m256i cv = _mm256_set1_epi16(c);
    int i = 0;
    if (n == 0) {
        for (; i + 16 <= count; i += 16) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Add ? _mm256_adds_epi16(a, cv) : _mm256_subs_epi16(a, cv));
        }
        return i;
    }
    const __m128i more = _mm_cvtsi32_si128(n - 1);
    const __m256i mask = _mm256_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m256i above = _mm256_set1_epi16(static_cast<short>((1u << (n - 1)) + 1u));
    const __m256i one = _mm256_set1_epi16(1);
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i wrapped = Add ? _mm256_add_epi16(a, cv) : _mm256_sub_epi16(a, cv);
        const __m256i q = _mm256_sra_epi16(signedFloorHalfAvx2<Add>(a, cv), more);
        const __m256i t = _mm256_add_epi16(_mm256_and_si256(wrapped, mask), _mm256_and_si256(q, one));
        const __m256i up = _mm256_cmpeq_epi16(_mm256_max_epu16(t, above), t); // t > half, all ones
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_subs_epi16(q, up));
    }
    return i;
}

// The same in 64-byte vectors, the rounding under a mask.
template <bool Add>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int addSubRightSignedWordsAvx512(const Ipp16s* s, Ipp16s* d,
                                                                                            int count, int n, Ipp16s c)
{
    const __m512i cv = _mm512_set1_epi16(c);
    int i = 0;
    if (n == 0) {
        for (; i + 32 <= count; i += 32) {
            const __m512i a = _mm512_loadu_si512(s + i);
            _mm512_storeu_si512(d + i, Add ? _mm512_adds_epi16(a, cv) : _mm512_subs_epi16(a, cv));
        }
        return i;
    }
    const __m128i more = _mm_cvtsi32_si128(n - 1);
    const __m512i mask = _mm512_set1_epi16(static_cast<short>((1u << n) - 1u));
    const __m512i half = _mm512_set1_epi16(static_cast<short>(1u << (n - 1)));
    const __m512i one = _mm512_set1_epi16(1);
    for (; i + 32 <= count; i += 32) {
        const __m512i a = _mm512_loadu_si512(s + i);
        const __m512i wrapped = Add ? _mm512_add_epi16(a, cv) : _mm512_sub_epi16(a, cv);
        const __m512i halved = _mm512_srai_epi16(_mm512_xor_si512(a, cv), 1);
        // ~a & c as one ternary logic operation (~A & B).
        const __m512i floorHalf = Add ? _mm512_add_epi16(_mm512_and_si512(a, cv), halved)
                                      : _mm512_sub_epi16(halved, _mm512_ternarylogic_epi32(a, cv, cv, 0x0C));
        const __m512i q = _mm512_sra_epi16(floorHalf, more);
        const __m512i t = _mm512_add_epi16(_mm512_and_si512(wrapped, mask), _mm512_and_si512(q, one));
        _mm512_storeu_si512(d + i, _mm512_mask_adds_epi16(q, _mm512_cmpgt_epu16_mask(t, half), q, one));
    }
    return i;
}

// dst = (src +/- c) * 2^m for 16-bit signed data, saturated, 1 <= m <= 15:
// a sum past 16 bits saturates after the shift as well, so the saturated
// sum stands in for it; clamped to [-32768 >> m, 32767 >> m] it shifts
// exactly, and what was above the clamp takes the low m bits too (32767).
template <bool Add>
__attribute__((target("avx2"))) inline int addSubLeftSignedWordsAvx2(const Ipp16s* s, Ipp16s* d, int count, int m, Ipp16s c)
{
    const __m128i shift = _mm_cvtsi32_si128(m);
    const __m256i cv = _mm256_set1_epi16(c);
    const __m256i limit = _mm256_set1_epi16(static_cast<short>(32767 >> m));
    const __m256i lowLimit = _mm256_set1_epi16(static_cast<short>(-32768 >> m));
    const __m256i low = _mm256_set1_epi16(static_cast<short>((1u << m) - 1u));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i v = Add ? _mm256_adds_epi16(a, cv) : _mm256_subs_epi16(a, cv);
        const __m256i r = _mm256_sll_epi16(_mm256_min_epi16(_mm256_max_epi16(v, lowLimit), limit), shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(r, _mm256_and_si256(_mm256_cmpgt_epi16(v, limit), low)));
    }
    return i;
}

template <bool Add>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline int addSubLeftSignedWordsAvx512(const Ipp16s* s, Ipp16s* d,
                                                                                           int count, int m, Ipp16s c)
{
    const __m128i shift = _mm_cvtsi32_si128(m);
    const __m512i cv = _mm512_set1_epi16(c);
    const __m512i limit = _mm512_set1_epi16(static_cast<short>(32767 >> m));
    const __m512i lowLimit = _mm512_set1_epi16(static_cast<short>(-32768 >> m));
    const __m512i top = _mm512_set1_epi16(32767);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m512i a = _mm512_loadu_si512(s + i);
        const __m512i v = Add ? _mm512_adds_epi16(a, cv) : _mm512_subs_epi16(a, cv);
        const __m512i r = _mm512_sll_epi16(_mm512_max_epi16(v, lowLimit), shift);
        _mm512_storeu_si512(d + i, _mm512_mask_mov_epi16(r, _mm512_cmpgt_epi16_mask(v, limit), top));
    }
    return i;
}

// dst = src + c or src - c for unsigned bytes or 16-bit values without a
// scale, saturated: one saturating instruction a vector, so the row runs at
// the memory's speed. The constants come from kSaturatingPatternBytes bytes
// of them (one per element, 0 for a copied channel, which leaves it as it
// is), repeating: every pixel size of 1 to 4 channels of bytes or 16-bit
// values divides it, and its first half too, the steps' 96 bytes. 32-byte
// vectors on every processor: 64-byte ones measured the same in the cache
// and 3-7 % slower for a copy past it. Nothing past count is read or
// written: the AVX-512 form stores the row's last bytes under masks, the
// AVX2 one does them one at a time.
constexpr int kSaturatingPatternBytes = 192;

template <bool Add, typename T>
__attribute__((target("avx2"), always_inline)) inline __m256i saturatingAvx2(__m256i x, __m256i c)
{
    if constexpr (sizeof(T) == 1)
        return Add ? _mm256_adds_epu8(x, c) : _mm256_subs_epu8(x, c);
    else
        return Add ? _mm256_adds_epu16(x, c) : _mm256_subs_epu16(x, c);
}

template <bool Add, typename T>
__attribute__((target("avx2"), always_inline)) inline void saturatingStepAvx2(const Ipp8u* s, Ipp8u* d, __m256i c)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                        saturatingAvx2<Add, T>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), c));
}

// The whole 32-byte vectors of a row of `bytes`; returns the bytes done.
// (Three named constants: as an array and a loop GCC 12 kept them in
// memory.)
template <bool Add, typename T>
__attribute__((target("avx2"), always_inline)) inline std::ptrdiff_t saturatingStepsAvx2(const Ipp8u* s, Ipp8u* d,
                                                                                        std::ptrdiff_t bytes, __m256i c0,
                                                                                        __m256i c1, __m256i c2)
{
    std::ptrdiff_t i = 0;
    for (; i + 96 <= bytes; i += 96) {
        saturatingStepAvx2<Add, T>(s + i, d + i, c0);
        saturatingStepAvx2<Add, T>(s + i + 32, d + i + 32, c1);
        saturatingStepAvx2<Add, T>(s + i + 64, d + i + 64, c2);
    }
    if (i + 32 <= bytes)
        saturatingStepAvx2<Add, T>(s + i, d + i, c0), i += 32;
    if (i + 32 <= bytes)
        saturatingStepAvx2<Add, T>(s + i, d + i, c1), i += 32;
    return i;
}

template <bool Add, typename T>
__attribute__((target("avx2"))) inline void saturatingRowAvx2(const T* src, T* dst, int count, const T* pattern)
{
    static_assert(std::is_unsigned<T>::value && sizeof(T) <= 2, "unsigned bytes or 16-bit values");
    const auto* p = reinterpret_cast<const __m256i*>(pattern);
    const std::ptrdiff_t bytes = std::ptrdiff_t(count) * std::ptrdiff_t(sizeof(T));
    const std::ptrdiff_t done = saturatingStepsAvx2<Add, T>(reinterpret_cast<const Ipp8u*>(src), reinterpret_cast<Ipp8u*>(dst),
                                                           bytes, _mm256_loadu_si256(p), _mm256_loadu_si256(p + 1),
                                                           _mm256_loadu_si256(p + 2));
    // The row's element j takes the pattern's element j % period.
    constexpr std::ptrdiff_t period = kSaturatingPatternBytes / 2 / std::ptrdiff_t(sizeof(T));
    for (std::ptrdiff_t j = done / std::ptrdiff_t(sizeof(T)); j < count; ++j) {
        const T a = src[j], b = pattern[j % period], sum = T(a + b);
        dst[j] = Add ? (sum < a ? T(~T(0)) : sum) : T(a > b ? a - b : 0);
    }
}

// The bytes [at, bytes) of a row's last 32, under a mask.
template <bool Add, typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void saturatingPartAvx512(
    const Ipp8u* s, Ipp8u* d, std::ptrdiff_t at, std::ptrdiff_t bytes, __m256i c)
{
    const std::ptrdiff_t n = bytes - at;
    if (n <= 0)
        return;
    const __mmask32 m = _cvtu32_mask32(n >= 32 ? ~0u : (1u << n) - 1u);
    _mm256_mask_storeu_epi8(d + at, m, saturatingAvx2<Add, T>(_mm256_maskz_loadu_epi8(m, s + at), c));
}

template <bool Add, typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline void saturatingRowAvx512(const T* src, T* dst, int count,
                                                                                 const T* pattern)
{
    static_assert(std::is_unsigned<T>::value && sizeof(T) <= 2, "unsigned bytes or 16-bit values");
    const auto* s = reinterpret_cast<const Ipp8u*>(src);
    auto* d = reinterpret_cast<Ipp8u*>(dst);
    const auto* p = reinterpret_cast<const __m256i*>(pattern);
    const __m256i c0 = _mm256_loadu_si256(p), c1 = _mm256_loadu_si256(p + 1), c2 = _mm256_loadu_si256(p + 2);
    const std::ptrdiff_t bytes = std::ptrdiff_t(count) * std::ptrdiff_t(sizeof(T));
    const std::ptrdiff_t done = saturatingStepsAvx2<Add, T>(s, d, bytes, c0, c1, c2);
    // The steps leave fewer than 32 bytes, after as many whole vectors as
    // a multiple of 96 bytes and none, one or two more: the next constant.
    const std::ptrdiff_t k = (done % 96) / 32;
    saturatingPartAvx512<Add, T>(s, d, done, bytes, k == 0 ? c0 : (k == 1 ? c1 : c2));
}

// dst = table[src] for 64 bytes: the table's two halves are two byte
// permutes of two registers each, the source's top bit picks between them;
// the bytes in keep's lanes stay the source's.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"), always_inline)) inline __m512i byteTableLookAvx512(
    __m512i x, const __m512i* t, __mmask64 keep)
{
    const __m512i low = _mm512_permutex2var_epi8(t[0], x, t[1]);
    const __m512i high = _mm512_permutex2var_epi8(t[2], x, t[3]);
    return _mm512_mask_blend_epi8(keep, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high), x);
}

// dst = table[src] for a whole row of bytes with AVX-512 VBMI. Where a bit
// of keep is set (lane j of every 64-byte vector, so the row must start on
// a whole pixel of a channel count dividing 64) the source byte is kept.
// The last part of the row is loaded and stored under a mask: nothing past
// count is read or written.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) inline void byteTableRowAvx512(
    const Ipp8u* s, Ipp8u* d, int count, const Ipp8u* table, unsigned long long keep)
{
    const __m512i t[4] = {_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64), _mm512_loadu_si512(table + 128),
                          _mm512_loadu_si512(table + 192)};
    const __mmask64 kept = _cvtu64_mask64(keep);
    int i = 0;
    for (; i + 64 <= count; i += 64)
        _mm512_storeu_si512(d + i, byteTableLookAvx512(_mm512_loadu_si512(s + i), t, kept));
    if (i < count) {
        const __mmask64 rest = _cvtu64_mask64((1ULL << (count - i)) - 1u);
        _mm512_mask_storeu_epi8(d + i, rest, byteTableLookAvx512(_mm512_maskz_loadu_epi8(rest, s + i), t, kept));
    }
}
#endif

} // namespace ippkit

#endif
