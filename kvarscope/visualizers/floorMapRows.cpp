#include "kvarscope/visualizers/floorMapRows.h"

#include "kvarscope/visualizers/FloorAreaVisualizerStation.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace floorMapRows {

const quint32* heightPixels()
{
    // Every height's whole pixel, those beyond the colour table taking its
    // last entry: a pixel costs one load from the table and no test.
    using HeightPixels = std::array<quint32, 65536>;
    static const std::unique_ptr<const HeightPixels> pixels = [] {
        auto packed = std::make_unique<HeightPixels>();
        packed->fill(0);
        const FloorAreaVisualizerStation::ColourTable& table = FloorAreaVisualizerStation::colourTable();
        const std::size_t last = FloorAreaVisualizerStation::kColourCount - 1;
        for (std::size_t v = 1; v < packed->size(); ++v) {
            const std::array<quint8, 3>& colour = table[std::min(v, last)];
            const quint8 bytes[4] = {colour[0], colour[1], colour[2], 180};
            std::memcpy(&(*packed)[v], bytes, sizeof(bytes));
        }
        return std::unique_ptr<const HeightPixels>(std::move(packed));
    }();
    return pixels->data();
}

void colourRow(const quint16* i_heights, quint32* o_row, int i_width)
{
    const quint32* colours = heightPixels();
    for (int x = 0; x < i_width; ++x)
        o_row[x] = colours[i_heights[x]];
}

// Eight single loads collected into one vector: the gather instructions, a
// clamped 16 KB table and streaming stores all measured slower on the
// machines this runs on.
__attribute__((target("avx2"))) void colourRowAvx2(const quint16* i_heights, quint32* o_row, int i_width)
{
    const quint32* c = heightPixels();
    const quint16* h = i_heights;
    int x = 0;
    for (; x + 8 <= i_width; x += 8) {
        const __m256i pixels =
            _mm256_setr_epi32(int(c[h[x]]), int(c[h[x + 1]]), int(c[h[x + 2]]), int(c[h[x + 3]]), int(c[h[x + 4]]),
                              int(c[h[x + 5]]), int(c[h[x + 6]]), int(c[h[x + 7]]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x), pixels);
    }
    for (; x < i_width; ++x)
        o_row[x] = c[h[x]];
}

namespace {

// Eight pixels: the heights read two at a time (a 32-bit word gives both
// indices with one mask and one shift, fewer loads than one per height),
// each entry loaded straight into its own lane. The masked broadcasts need
// no shuffle port, which the inserts of the AVX2 form queue on.
__attribute__((target("avx512f,avx512vl"), always_inline)) inline __m256i eightPixels(const int* i_colours,
                                                                                  const quint16* i_heights)
{
    quint32 pairs[4];
    std::memcpy(pairs, i_heights, sizeof(pairs));
    __m256i pixels = _mm256_set1_epi32(i_colours[pairs[0] & 0xFFFF]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x02, i_colours[pairs[0] >> 16]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x04, i_colours[pairs[1] & 0xFFFF]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x08, i_colours[pairs[1] >> 16]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x10, i_colours[pairs[2] & 0xFFFF]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x20, i_colours[pairs[2] >> 16]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x40, i_colours[pairs[3] & 0xFFFF]);
    pixels = _mm256_mask_set1_epi32(pixels, 0x80, i_colours[pairs[3] >> 16]);
    return pixels;
}

} // namespace

// Four independent vectors per step keep enough loads in flight; one
// 64-byte store of two halves measured slower (its insert is a shuffle).
__attribute__((target("avx512f,avx512vl"))) void colourRowAvx512(const quint16* i_heights, quint32* o_row, int i_width)
{
    const quint32* c = heightPixels();
    const int* colours = reinterpret_cast<const int*>(c);
    const quint16* h = i_heights;
    int x = 0;
    for (; x + 32 <= i_width; x += 32) {
        const __m256i a = eightPixels(colours, h + x);
        const __m256i b = eightPixels(colours, h + x + 8);
        const __m256i d = eightPixels(colours, h + x + 16);
        const __m256i e = eightPixels(colours, h + x + 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x + 8), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x + 16), d);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x + 24), e);
    }
    for (; x + 8 <= i_width; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o_row + x), eightPixels(colours, h + x));
    for (; x < i_width; ++x)
        o_row[x] = c[h[x]];
}

} // namespace floorMapRows
