#include "kvarscope/visualizers/maskRows.h"

#include "kvarscope/visualizers/DisparityMaskVisualizerStation.h"

#include <immintrin.h>

#include <array>

#include <cstring>

namespace maskRows {

namespace {

constexpr quint32 kTint = DisparityMaskVisualizerStation::kMaskedPixel;

// The tail of a run shorter than a step, bit by bit.
void expandTail(const unsigned char* i_bits, int i_bytes, quint32* o_pixels)
{
    for (int i = 0; i < i_bytes; ++i)
        for (int p = 0; p < 8; ++p)
            o_pixels[8 * i + p] = (i_bits[i] & (0x80u >> p)) ? 0u : kTint;
}

// A byte's eight pixels from its lanes' bits: 0 where set, the tint where clear.
__attribute__((target("avx2"), always_inline)) inline __m256i pixels(__m256i i_word, __m256i i_tint, __m256i i_lanes)
{
    const __m256i set = _mm256_cmpeq_epi32(_mm256_and_si256(i_word, i_lanes), i_lanes);
    return _mm256_andnot_si256(set, i_tint);
}

} // namespace

void expandRow(const unsigned char* i_bits, int i_bytes, quint32* o_pixels)
{
    // The eight pixels of every byte value, so that each byte is one copy.
    using Octet = std::array<quint32, 8>;
    static const std::array<Octet, 256> octets = [] {
        std::array<Octet, 256> made{};
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned bit = 0; bit < 8; ++bit)
                made[byte][bit] = (byte & (0x80u >> bit)) ? 0u : kTint;
        return made;
    }();
    for (int i = 0; i < i_bytes; ++i)
        std::memcpy(o_pixels + 8 * i, octets[i_bits[i]].data(), sizeof(Octet));
}

// Four bytes read as one little-endian word and broadcast: lane p of the
// vector for byte k tests bit 8k + 7 - p. Computing the pixels costs fewer
// instructions per store than copying a table's, and on the processors
// measured the table form stayed below a plain copy's bandwidth.
__attribute__((target("avx2"))) void expandRowAvx2(const unsigned char* i_bits, int i_bytes, quint32* o_pixels)
{
    const __m256i tint = _mm256_set1_epi32(int(kTint));
    const __m256i byte0 = _mm256_setr_epi32(0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01);
    const __m256i byte1 = _mm256_slli_epi32(byte0, 8);
    const __m256i byte2 = _mm256_slli_epi32(byte0, 16);
    const __m256i byte3 = _mm256_slli_epi32(byte0, 24);
    int i = 0;
    for (; i + 4 <= i_bytes; i += 4) {
        quint32 word;
        std::memcpy(&word, i_bits + i, sizeof(word));
        const __m256i w = _mm256_set1_epi32(int(word));
        auto* out = reinterpret_cast<__m256i*>(o_pixels + 8 * i);
        _mm256_storeu_si256(out, pixels(w, tint, byte0));
        _mm256_storeu_si256(out + 1, pixels(w, tint, byte1));
        _mm256_storeu_si256(out + 2, pixels(w, tint, byte2));
        _mm256_storeu_si256(out + 3, pixels(w, tint, byte3));
    }
    expandTail(i_bits + i, i_bytes - i, o_pixels + 8 * i);
}

// The same word, two bytes per 64-byte vector: a clear bit selects the tint
// under its lane's mask, so a step is one test and one masked move a store.
__attribute__((target("avx512f"))) void expandRowAvx512(const unsigned char* i_bits, int i_bytes, quint32* o_pixels)
{
    const __m512i tint = _mm512_set1_epi32(int(kTint));
    const __m512i low = _mm512_setr_epi32(1 << 7, 1 << 6, 1 << 5, 1 << 4, 1 << 3, 1 << 2, 1 << 1, 1 << 0, 1 << 15,
                                          1 << 14, 1 << 13, 1 << 12, 1 << 11, 1 << 10, 1 << 9, 1 << 8);
    const __m512i high = _mm512_slli_epi32(low, 16);
    int i = 0;
    for (; i + 4 <= i_bytes; i += 4) {
        quint32 word;
        std::memcpy(&word, i_bits + i, sizeof(word));
        const __m512i w = _mm512_set1_epi32(int(word));
        _mm512_storeu_si512(o_pixels + 8 * i, _mm512_maskz_mov_epi32(_mm512_testn_epi32_mask(w, low), tint));
        _mm512_storeu_si512(o_pixels + 8 * i + 16, _mm512_maskz_mov_epi32(_mm512_testn_epi32_mask(w, high), tint));
    }
    expandTail(i_bits + i, i_bytes - i, o_pixels + 8 * i);
}

} // namespace maskRows
