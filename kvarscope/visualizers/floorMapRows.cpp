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

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace floorMapRows
