#pragma once
// One pass per row for the Float32 to integer conversions: the kit's clamp,
// subtract, divide, add and rounding conversion fused, with one rounding per
// operation as in the separate steps, so the bytes are theirs. Internal to
// pixcore.

#include <cstring>
#include <limits>

namespace pixrows {

// Nearest with ties to even, NaN giving 0, saturated into D (at most 16
// bits): after the clamp v + 1.5 * 2^23 holds the rounded integer in its
// low mantissa bits. The selects keep a loop over it vectorisable.
template <typename D>
inline D nearestOf(float v)
{
    constexpr float lo = static_cast<float>(std::numeric_limits<D>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<D>::max());
    float c = v == v ? v : 0.0f;
    c = c > lo ? c : lo;
    c = c < hi ? c : hi;
    const float shifted = c + 12582912.0f;
    int bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<D>(bits - 0x4B400000);
}

// The steps of one conversion: clamp into [lo, hi] (a NaN passes; infinite
// bounds clamp nothing), then (v - subC) / divC + addC, or times mulC in
// place of the division; the subtraction and addition only when set.
struct FloatSteps
{
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    bool sub = false;
    float subC = 0;
    bool mul = false;
    float mulC = 1;
    float divC = 1;
    bool add = false;
    float addC = 0;
};

// For D = unsigned char, signed char, short and unsigned short. stream: the
// wide part of the row may write with streamed stores (for a frame too large
// for the cache; see streamsFrame), which the caller fences after its last
// row.
template <typename D>
void float32Row(const float* src, D* dst, int count, const FloatSteps& steps, bool stream = false);
// The same over rows rows, srcStep and dstStep bytes apart: the path is
// chosen once for the block.
template <typename D>
void float32Rows(const float* src, int srcStep, D* dst, int dstStep, int count, int rows, const FloatSteps& steps,
                 bool stream = false);

// The same steps into floats, from floats (dst may be src, then without
// streaming) or from 8- or 16-bit unsigned values, converted first.
template <typename S>
void floatRow(const S* src, float* dst, int count, const FloatSteps& steps, bool stream = false);

} // namespace pixrows
