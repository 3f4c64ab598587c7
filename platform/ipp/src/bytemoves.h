#ifndef IPP_SRC_BYTEMOVES_H
#define IPP_SRC_BYTEMOVES_H

// Byte moves between layouts of 8-bit channels with AVX-512 VBMI: one grey
// byte into three or four channels, four channels into three. A step moves
// 64 pixels; each 64-byte output vector is one byte permute of the one or
// two source vectors it draws on. The partial steps at either end of a row
// load and store under masks, so no byte outside the row is read or
// written. A call whose source and output together pass half the
// last-level cache may write with streamed stores: its output leaves the
// cache before anyone reads it again, and a streamed line is not read from
// memory before it is written.
#include "cpu.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ippkit {
namespace bytemoves {

enum class Layout { GreyToThree, GreyToFour, FourToThree };

// The source byte of output byte o, counted from the first pixel.
constexpr int sourceOf(Layout l, int o)
{
    switch (l) {
    case Layout::GreyToThree: return o / 3;
    case Layout::GreyToFour: return o / 4;
    case Layout::FourToThree: return 4 * (o / 3) + o % 3;
    }
    return 0;
}

constexpr int inBytes(Layout l) { return l == Layout::FourToThree ? 4 : 1; }
constexpr int outBytes(Layout l) { return l == Layout::GreyToFour ? 4 : 3; }

// Output vector k of a step permutes source vectors base[k] and base[k] + 1
// (or base[k] alone where every index stays below 64).
struct Move
{
    int base[4];
    bool two[4];
    unsigned char index[4][64];
};

constexpr Move makeMove(Layout l)
{
    Move m{};
    for (int k = 0; k < outBytes(l); ++k) {
        const int first = sourceOf(l, 64 * k);
        m.base[k] = first / 64;
        for (int j = 0; j < 64; ++j) {
            const int i = sourceOf(l, 64 * k + j) - 64 * m.base[k];
            m.index[k][j] = static_cast<unsigned char>(i);
            m.two[k] = m.two[k] || i >= 64;
        }
    }
    return m;
}

template <Layout L>
struct MoveOf
{
    static constexpr Move value = makeMove(L);
};

#ifdef __x86_64__

inline bool canRun() { return widestIsa() == Isa::Avx512 && hasAvx512vbmi(); }

#define IPP_BYTEMOVES_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"), always_inline)) inline

template <Layout L, int K>
IPP_BYTEMOVES_TARGET __m512i permuted(const __m512i* v, const __m512i& idx)
{
    constexpr int b = MoveOf<L>::value.base[K];
    if constexpr (MoveOf<L>::value.two[K])
        return _mm512_permutex2var_epi8(v[b], idx, v[b + 1]);
    else // the unmasked form trips GCC 12's uninitialised-value warning
        return _mm512_maskz_permutexvar_epi8(~__mmask64(0), idx, v[b]);
}

// Bits 0..n-1 of a 64-bit mask, n clamped to 0..64.
IPP_BYTEMOVES_TARGET __mmask64 firstBits(std::ptrdiff_t n)
{
    return n <= 0 ? __mmask64(0) : (n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1);
}

// Vector i of a step's source; n source bytes in all, masked where fewer
// than 64 remain (Partial).
template <bool Partial>
IPP_BYTEMOVES_TARGET __m512i loaded(const unsigned char* s, int i, std::ptrdiff_t n)
{
    if constexpr (Partial)
        return _mm512_maskz_loadu_epi8(firstBits(n - 64 * i), s + 64 * i);
    else
        return _mm512_loadu_si512(s + 64 * i);
}

// Output vector k of a step: n output bytes in all where Partial.
template <bool Partial, bool Stream>
IPP_BYTEMOVES_TARGET void stored(unsigned char* d, int k, std::ptrdiff_t n, const __m512i& r)
{
    if constexpr (Partial)
        _mm512_mask_storeu_epi8(d + 64 * k, firstBits(n - 64 * k), r);
    else if constexpr (Stream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 64 * k), r);
    else
        _mm512_storeu_si512(d + 64 * k, r);
}

// One step of n pixels (64 unless Partial, then 0 < n < 64).
template <Layout L, bool Partial, bool Stream, int... I, int... K>
IPP_BYTEMOVES_TARGET void step(const unsigned char* s, unsigned char* d, std::ptrdiff_t n, const __m512i* idx,
                               std::integer_sequence<int, I...>, std::integer_sequence<int, K...>)
{
    const __m512i v[] = {loaded<Partial>(s, I, n * inBytes(L))..., _mm512_setzero_si512()};
    (stored<Partial, Stream>(d, K, n * outBytes(L), permuted<L, K>(v, idx[K])), ...);
}

template <Layout L, bool Partial, bool Stream>
IPP_BYTEMOVES_TARGET void step(const unsigned char* s, unsigned char* d, std::ptrdiff_t n, const __m512i* idx)
{
    step<L, Partial, Stream>(s, d, n, idx, std::make_integer_sequence<int, inBytes(L)>(),
                             std::make_integer_sequence<int, outBytes(L)>());
}

// One row (or a run of rows without padding) of n pixels; stream asks for
// streamed stores, which the caller fences once after its last row.
template <Layout L>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) inline void moveRow(const unsigned char* s, unsigned char* d,
                                                                                  std::ptrdiff_t n, bool stream)
{
    constexpr const Move& m = MoveOf<L>::value;
    constexpr int in = inBytes(L), out = outBytes(L);
    // Four tables whatever the layout; the compiler drops those not used.
    const __m512i idx[4] = {_mm512_loadu_si512(m.index[0]), _mm512_loadu_si512(m.index[1]), _mm512_loadu_si512(m.index[2]),
                            _mm512_loadu_si512(m.index[3])};
    std::ptrdiff_t x = 0;
    if (stream) {
        const int head = elementsBeforeLine(d, out, 64);
        stream = head >= 0 && n >= head + 64;
        if (stream && head > 0) {
            step<L, true, false>(s, d, head, idx);
            x = head;
        }
    }
    if (stream)
        for (; x + 64 <= n; x += 64)
            step<L, false, true>(s + in * x, d + out * x, 64, idx);
    else
        for (; x + 64 <= n; x += 64)
            step<L, false, false>(s + in * x, d + out * x, 64, idx);
    if (x < n)
        step<L, true, false>(s + in * x, d + out * x, n - x, idx);
}

#undef IPP_BYTEMOVES_TARGET

inline void fenceStreams() { _mm_sfence(); }

#endif

} // namespace bytemoves
} // namespace ippkit

#endif
