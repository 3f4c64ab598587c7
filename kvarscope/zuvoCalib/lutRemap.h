#pragma once
// The rectification kernels: one pass over the output rows, integer
// arithmetic, no allocation. Pitches are in bytes. The tables call them after
// their format checks; the benches call them directly.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace lutremap {

// The sample as it enters the weighted sum. 64-bit sources count their low
// 32 bits as a signed value; everything else enters as it stands.
template <typename T>
inline int64_t sampleOf(T v)
{
    if constexpr (std::is_same_v<T, int64_t>)
        return int64_t(int32_t(uint32_t(uint64_t(v))));
    else
        return int64_t(v);
}

// 16-bit and smaller samples times weights up to 256 fit 32 bits; wider
// samples are summed in 64 bits so the sum cannot overflow.
template <typename T>
using Acc12_4 = std::conditional_t<(sizeof(T) <= 2), int32_t, int64_t>;

template <typename T>
inline const T* rowOf(const void* base, size_t pitch, int y)
{
    return reinterpret_cast<const T*>(static_cast<const uint8_t*>(base) + size_t(y) * pitch);
}

template <typename T>
inline T* rowOf(void* base, size_t pitch, int y)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + size_t(y) * pitch);
}

struct Maps12_4
{
    const uint16_t* x;
    size_t xPitch;
    const uint16_t* y;
    size_t yPitch;
    int width;
    int height;
};

struct Source
{
    const void* data;
    size_t pitch;
    int width;
    int height;
};

// The five tests of a 12.4 entry at output (c, r): true when the pixel has a
// source whose right and lower neighbours lie inside the image.
inline bool hasSource12_4(unsigned X, unsigned Y, int c, int r, int srcW, int srcH, int rowLimit)
{
    const int x0 = int(X >> 4);
    const int y0 = int(Y >> 4);
    const int dc = c - x0;
    const int dr = r - y0;
    return (X != 0xFFFFu) & (unsigned(dc + 127) <= 254u) & (dr <= rowLimit) & (-dr <= rowLimit)
           & (unsigned(x0) < unsigned(srcW - 1)) & (unsigned(y0) < unsigned(srcH - 1));
}

// One output pixel of the 12.4 rule, its tests included.
template <typename T>
inline T sample12_4(const Source& src, unsigned X, unsigned Y, int c, int r, int rowLimit)
{
    using Acc = Acc12_4<T>;
    if (!hasSource12_4(X, Y, c, r, src.width, src.height, rowLimit))
        return T(0);
    const int x0 = int(X >> 4);
    const int y0 = int(Y >> 4);
    const Acc fx = Acc(X & 15);
    const Acc fy = Acc(Y & 15);
    const T* s0 = rowOf<T>(src.data, src.pitch, y0) + x0;
    const T* s1 = rowOf<T>(src.data, src.pitch, y0 + 1) + x0;
    const Acc sum = (16 - fx) * (16 - fy) * Acc(sampleOf(s0[0])) + fx * (16 - fy) * Acc(sampleOf(s0[1]))
                    + fy * (16 - fx) * Acc(sampleOf(s1[0])) + fx * fy * Acc(sampleOf(s1[1])) + 128;
    return T(sum >> 8);
}

// Unsigned 8- and 16-bit samples go through chunks of a row in three
// passes: the tests and weights of every pixel (vectorised; a pixel without
// source gets the weights 0 and the image's first pixel as its position),
// the gather of both neighbour pairs as one load each (scalar), and the
// weighted sums (vectorised). The chunk's fixed length lets the loops
// vectorise at -O2.
template <typename T>
struct Chunk12_4
{
    static constexpr int kLength = 256;
    // A neighbour pair as one load: the left sample in the low half.
    using Pair = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
    // Weights up to 256 times 8-bit samples sum to at most 65408.
    using Sum = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
    using Weight = uint16_t;
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a pair's low half is its left sample");

    int32_t x0[kLength];
    int32_t y0[kLength];
    Weight w00[kLength], w10[kLength], w01[kLength], w11[kLength];
    Pair top[kLength], bottom[kLength];

    template <int N>
    void weigh(const uint16_t* xr, const uint16_t* yr, int c0, int r, const Source& src, int rowLimit)
    {
        for (int k = 0; k < N; ++k) {
            const unsigned X = xr[k], Y = yr[k];
            const bool valid = hasSource12_4(X, Y, c0 + k, r, src.width, src.height, rowLimit);
            const Weight fx = Weight(X & 15), fy = Weight(Y & 15);
            x0[k] = valid ? int32_t(X >> 4) : 0;
            y0[k] = valid ? int32_t(Y >> 4) : 0;
            w00[k] = valid ? Weight((16 - fx) * (16 - fy)) : Weight(0);
            w10[k] = valid ? Weight(fx * (16 - fy)) : Weight(0);
            w01[k] = valid ? Weight(fy * (16 - fx)) : Weight(0);
            w11[k] = valid ? Weight(fx * fy) : Weight(0);
        }
    }

    template <int N>
    void gather(const Source& src)
    {
        for (int k = 0; k < N; ++k) {
            const T* s0 = rowOf<T>(src.data, src.pitch, y0[k]) + x0[k];
            const T* s1 = rowOf<T>(src.data, src.pitch, y0[k] + 1) + x0[k];
            std::memcpy(&top[k], s0, sizeof(Pair));
            std::memcpy(&bottom[k], s1, sizeof(Pair));
        }
    }

    template <int N>
    void blend(T* out) const
    {
        constexpr int kBits = 8 * sizeof(T);
        constexpr Pair kMask = Pair((Pair(1) << kBits) - 1);
        for (int k = 0; k < N; ++k) {
            const Sum sum = Sum(Sum(w00[k]) * Sum(top[k] & kMask) + Sum(w10[k]) * Sum(top[k] >> kBits)
                                + Sum(w01[k]) * Sum(bottom[k] & kMask) + Sum(w11[k]) * Sum(bottom[k] >> kBits) + 128);
            out[k] = T(sum >> 8);
        }
    }
};

// Bilinear sampling at 1/16 pixel: the output is maps.width x maps.height.
template <typename T>
void remapFixed12_4(const Source& src, const Maps12_4& maps, void* dst, size_t dstPitch, int rowLimit)
{
    constexpr bool kChunked = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;
    for (int r = 0; r < maps.height; ++r) {
        const uint16_t* xr = rowOf<uint16_t>(maps.x, maps.xPitch, r);
        const uint16_t* yr = rowOf<uint16_t>(maps.y, maps.yPitch, r);
        T* out = rowOf<T>(dst, dstPitch, r);
        int c = 0;
        // Without a 2 x 2 source no pixel has one, and the first pixel's
        // pair could not be read.
        if constexpr (kChunked) {
            if (src.width >= 2 && src.height >= 2) {
                using Chunk = Chunk12_4<T>;
                Chunk chunk;
                for (; c + Chunk::kLength <= maps.width; c += Chunk::kLength) {
                    chunk.template weigh<Chunk::kLength>(xr + c, yr + c, c, r, src, rowLimit);
                    chunk.template gather<Chunk::kLength>(src);
                    chunk.template blend<Chunk::kLength>(out + c);
                }
            }
        }
        for (; c < maps.width; ++c)
            out[c] = sample12_4<T>(src, xr[c], yr[c], c, r, rowLimit);
    }
}

// The same rule on each byte of a 3-byte pixel.
inline void remapFixed12_4Rgb24(const Source& src, const Maps12_4& maps, void* dst, size_t dstPitch, int rowLimit)
{
    for (int r = 0; r < maps.height; ++r) {
        const uint16_t* xr = rowOf<uint16_t>(maps.x, maps.xPitch, r);
        const uint16_t* yr = rowOf<uint16_t>(maps.y, maps.yPitch, r);
        uint8_t* out = rowOf<uint8_t>(dst, dstPitch, r);
        for (int c = 0; c < maps.width; ++c) {
            const unsigned X = xr[c];
            const unsigned Y = yr[c];
            uint8_t* o = out + 3 * c;
            if (!hasSource12_4(X, Y, c, r, src.width, src.height, rowLimit)) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            const int x0 = int(X >> 4);
            const int y0 = int(Y >> 4);
            const int fx = int(X & 15);
            const int fy = int(Y & 15);
            const int w00 = (16 - fx) * (16 - fy), w10 = fx * (16 - fy), w01 = fy * (16 - fx), w11 = fx * fy;
            const uint8_t* s0 = rowOf<uint8_t>(src.data, src.pitch, y0) + 3 * x0;
            const uint8_t* s1 = rowOf<uint8_t>(src.data, src.pitch, y0 + 1) + 3 * x0;
            for (int k = 0; k < 3; ++k)
                o[k] = uint8_t((w00 * s0[k] + w10 * s0[3 + k] + w01 * s1[k] + w11 * s1[3 + k] + 128) >> 8);
        }
    }
}

// Fields of one row of the merged map of the floating-point tables.
enum EDevelField { DevelX0 = 0, DevelY0 = 1, DevelW00 = 4, DevelW10 = 5, DevelW01 = 6, DevelW11 = 7, DevelFields = 8 };
constexpr uint16_t kDevelNoSource = 0xFFFF;

// A weight of 65536 (a position on the grid) does not fit the stored 16
// bits: it is stored as 0 with the other three 0.
inline int64_t develW00(const uint16_t* e)
{
    return (e[DevelW00] | e[DevelW10] | e[DevelW01] | e[DevelW11]) == 0 ? 65536 : int64_t(e[DevelW00]);
}

// Bilinear sampling at 1/256 pixel from the prepared merged map: one row of
// eight fields per output pixel, row-major over width x height.
template <typename T>
void remapMergedDevel(const Source& src, const uint16_t* merged, int width, int height, void* dst, size_t dstPitch)
{
    const uint16_t* e = merged;
    for (int r = 0; r < height; ++r) {
        T* out = rowOf<T>(dst, dstPitch, r);
        for (int c = 0; c < width; ++c, e += DevelFields) {
            if (e[DevelX0] == kDevelNoSource) {
                out[c] = T(0);
                continue;
            }
            const T* s0 = rowOf<T>(src.data, src.pitch, e[DevelY0]) + e[DevelX0];
            const T* s1 = rowOf<T>(src.data, src.pitch, e[DevelY0] + 1) + e[DevelX0];
            const int64_t sum = develW00(e) * int64_t(s0[0]) + int64_t(e[DevelW10]) * int64_t(s0[1])
                                + int64_t(e[DevelW01]) * int64_t(s1[0]) + int64_t(e[DevelW11]) * int64_t(s1[1]) + 32768;
            out[c] = T(sum >> 16);
        }
    }
}

// The source position of a floating-point entry, or false when it has none.
// Written so that a NaN or a far position fails before any integer cut.
inline bool develSource(float c, float r, float dx, float dy, int w, int h, int rowLimit, int& x0, int& y0, int& fx,
                        int& fy)
{
    const float ex = c + dx;
    const float ey = r + dy;
    if (!(ex >= 0.f) || !(ey >= 0.f) || dy > float(rowLimit) || !(ex < float(w - 1)) || !(ey < float(h - 1)))
        return false;
    x0 = int(ex);
    y0 = int(ey);
    fx = int(ex * 256.f) & 255;
    fy = int(ey * 256.f) & 255;
    return true;
}

struct MapsFloat
{
    const float* x;
    size_t xPitch;
    const float* y;
    size_t yPitch;
    int width;
    int height;
};

// Bilinear sampling at 1/256 pixel straight from the float offset maps.
template <typename T>
void remapDevel(const Source& src, const MapsFloat& maps, void* dst, size_t dstPitch, int rowLimit)
{
    for (int r = 0; r < maps.height; ++r) {
        const float* xr = rowOf<float>(maps.x, maps.xPitch, r);
        const float* yr = rowOf<float>(maps.y, maps.yPitch, r);
        T* out = rowOf<T>(dst, dstPitch, r);
        for (int c = 0; c < maps.width; ++c) {
            int x0, y0, fx, fy;
            if (!develSource(float(c), float(r), xr[c], yr[c], src.width, src.height, rowLimit, x0, y0, fx, fy)) {
                out[c] = T(0);
                continue;
            }
            const T* s0 = rowOf<T>(src.data, src.pitch, y0) + x0;
            const T* s1 = rowOf<T>(src.data, src.pitch, y0 + 1) + x0;
            const int64_t sum = int64_t((256 - fx) * (256 - fy)) * int64_t(s0[0]) + int64_t(fx * (256 - fy)) * int64_t(s0[1])
                                + int64_t(fy * (256 - fx)) * int64_t(s1[0]) + int64_t(fx * fy) * int64_t(s1[1]) + 32768;
            out[c] = T(sum >> 16);
        }
    }
}

constexpr int32_t kQvgaNoSource = -128;

// Nearest sampling by integer offsets on single-byte images; a position
// outside the source gives 0, as the 12.4 rule does.
inline void remapQvga(const Source& src, const int32_t* xmap, size_t xPitch, const int32_t* ymap, size_t yPitch,
                      int width, int height, uint8_t* dst, size_t dstPitch)
{
    for (int r = 0; r < height; ++r) {
        const int32_t* xr = rowOf<int32_t>(xmap, xPitch, r);
        const int32_t* yr = rowOf<int32_t>(ymap, yPitch, r);
        uint8_t* out = rowOf<uint8_t>(dst, dstPitch, r);
        for (int c = 0; c < width; ++c) {
            const int64_t sx = int64_t(c) + xr[c];
            const int64_t sy = int64_t(r) + yr[c];
            const bool inside = xr[c] != kQvgaNoSource && yr[c] != kQvgaNoSource && sx >= 0 && sy >= 0
                                && sx < src.width && sy < src.height;
            out[c] = inside ? rowOf<uint8_t>(src.data, src.pitch, int(sy))[sx] : uint8_t(0);
        }
    }
}

} // namespace lutremap
