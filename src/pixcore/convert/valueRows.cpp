// The sign flips and the exact floating rows of valueRows.h. The floating
// rows take each value through the same double operations as the scalar
// rule, four at a time with AVX2 and eight with AVX-512 (no fused
// multiply-add: the file is built with contraction off and the targets leave
// FMA out), so the bytes are the rule's; the scalar rule does what the wide
// steps leave of a row. A frame too large for the cache streams its stores
// on each row's whole 64-byte lines, as the other conversion rows do.
#include "valueRows.h"

#include "pixcore/cImageConverter.h"

#include "fetchAhead.h"
#include "rowIsa.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixrows {

namespace {

// Whole runs: rows that follow each other without padding are one row.
struct Run
{
    std::size_t count, rows;
};

Run runOf(std::size_t count, std::size_t rows, std::size_t sPitch, std::size_t dPitch, std::size_t sBytes,
          std::size_t dBytes)
{
    if (rows > 1 && sPitch == count * sBytes && dPitch == count * dBytes)
        return {count * rows, 1};
    return {count, rows};
}

// ---- sign flips ----

template <typename T>
void flipScalar(const T* s, T* d, std::size_t from, std::size_t to)
{
    constexpr T top = T(T(1) << (8 * sizeof(T) - 1));
    for (std::size_t x = from; x < to; ++x)
        d[x] = T(s[x] ^ top);
}

template <typename T>
__m128i topBits128()
{
    return sizeof(T) == 1 ? _mm_set1_epi8(char(0x80)) : _mm_set1_epi16(short(0x8000));
}

// 64 bytes a step; returns the values done. Stream: d + from lies on a line.
template <typename T, bool Stream>
__attribute__((target("avx2"))) std::size_t flipAvx2(const T* s, T* d, std::size_t from, std::size_t to)
{
    const __m256i top = sizeof(T) == 1 ? _mm256_set1_epi8(char(0x80)) : _mm256_set1_epi16(short(0x8000));
    constexpr std::size_t step = 64 / sizeof(T);
    std::size_t x = from;
    for (; x + step <= to; x += step) {
        fetchAheadUnlessStreamed<Stream>(s + x);
        const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), top);
        const __m256i b = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + step / 2)), top);
        if (Stream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x), a);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + x + step / 2), b);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x + step / 2), b);
        }
    }
    return x;
}

template <typename T, bool Stream>
std::size_t flipSse2(const T* s, T* d, std::size_t from, std::size_t to)
{
    const __m128i top = topBits128<T>();
    constexpr std::size_t step = 16 / sizeof(T);
    std::size_t x = from;
    for (; x + step <= to; x += step) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), top);
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
    }
    return x;
}

template <typename T>
void flipRows(const T* s, std::size_t sPitch, T* d, std::size_t dPitch, std::size_t count, std::size_t rows, bool stream)
{
    const Run run = runOf(count, rows, sPitch, dPitch, sizeof(T), sizeof(T));
    const bool avx2 = widestRows() >= RowIsa::Avx2;
    bool streamed = false;
    for (std::size_t y = 0; y < run.rows; ++y) {
        const T* sr = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(s) + y * sPitch);
        T* dr = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(d) + y * dPitch);
        streamed |= storeRow(
            dr, run.count, sizeof(T), stream,
            [&](std::size_t from, std::size_t to) {
                flipScalar(sr, dr, avx2 ? flipAvx2<T, false>(sr, dr, from, to) : flipSse2<T, false>(sr, dr, from, to), to);
            },
            [&](std::size_t from, std::size_t to) {
                flipScalar(sr, dr, avx2 ? flipAvx2<T, true>(sr, dr, from, to) : flipSse2<T, true>(sr, dr, from, to), to);
            });
    }
    if (streamed)
        fenceStreams();
}

} // namespace

void flipTopBitRows(const unsigned char* s, std::size_t sPitch, unsigned char* d, std::size_t dPitch,
                    std::size_t count, std::size_t rows, unsigned int elemBytes, bool stream)
{
    if (elemBytes == 2)
        flipRows(reinterpret_cast<const std::uint16_t*>(s), sPitch, reinterpret_cast<std::uint16_t*>(d), dPitch, count,
                 rows, stream);
    else
        flipRows(s, sPitch, d, dPitch, count, rows, stream);
}

} // namespace pixrows
