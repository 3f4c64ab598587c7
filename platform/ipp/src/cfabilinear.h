#ifndef IPP_SRC_CFABILINEAR_H
#define IPP_SRC_CFABILINEAR_H

// Bilinear demosaicing, bit for bit cv::cvtColor's Bayer-to-RGB: a pixel
// keeps its own sample; a missing colour is the mean of its two nearest
// samples on the row or column through a green pixel, rounded up at
// halves, or of the four edge or corner neighbours of a red or blue pixel,
// rounded to nearest with halves up. The outer columns and rows repeat the
// ones inside; a mosaic narrower or lower than 3 gives black.
//
// Each output row is one pass over its three source rows. The vector rows
// average in the element's own width: (a + b + 1) >> 1 is the processor's
// rounding average, and the mean of four is the average of two such
// averages, less one where a pair's sum was odd and the two averages' sum
// is odd (there the three roundings overshoot), so no lane widens. The
// plain row computes the same sums in int.
#include "bayer.h"
#include "cpu.h"
#include "image.h"

#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace cfa {

// What a row of the mosaic holds: green, and red or blue ("K") at the
// columns of one parity; the other of red and blue lies in the rows around.
struct RowKind
{
    int kParity; // x & 1 of the K samples
    int kChannel; // 0 (red) or 2 (blue) in the RGB output
};

inline RowKind rowKind(int grid, int y)
{
    const int at0 = bayer::colourAt(grid, 0, y);
    const int k = at0 == bayer::Green ? bayer::colourAt(grid, 1, y) : at0;
    return {at0 == bayer::Green ? 1 : 0, k == bayer::Red ? 0 : 2};
}

// Pixel x (1 <= x <= width - 2) of the row between up and down.
template <typename T>
inline void plainPixel(const T* up, const T* mid, const T* down, T* o, int x, RowKind kind)
{
    const int kc = kind.kChannel;
    if ((x & 1) == kind.kParity) {
        o[kc] = mid[x];
        o[1] = T((int(up[x]) + int(down[x]) + int(mid[x - 1]) + int(mid[x + 1]) + 2) >> 2);
        o[2 - kc] = T((int(up[x - 1]) + int(up[x + 1]) + int(down[x - 1]) + int(down[x + 1]) + 2) >> 2);
    } else {
        o[kc] = T((int(mid[x - 1]) + int(mid[x + 1]) + 1) >> 1);
        o[1] = mid[x];
        o[2 - kc] = T((int(up[x]) + int(down[x]) + 1) >> 1);
    }
}

#ifdef __x86_64__
// Interleaving three planes of a block into RGB: for output element i of
// the block, its pixel i / 3 and channel i % 3.
struct Interleave
{
    // AVX-512: per output vector j, a two-source permute takes red and
    // green, a masked one puts blue in.
    alignas(64) unsigned char bytesRg[3][64];
    alignas(64) unsigned char bytesB[3][64];
    alignas(64) unsigned short wordsRg[3][32];
    alignas(64) unsigned short wordsB[3][32];
    unsigned long long bytesBMask[3];
    unsigned wordsBMask[3];
    // AVX2: per 16-byte lane and output vector j, one byte shuffle per
    // plane (0x80 leaves a zero), the three or-ed.
    alignas(32) unsigned char shuffleBytes[3][3][32];
    alignas(32) unsigned char shuffleWords[3][3][32];

    Interleave()
    {
        for (int j = 0; j < 3; ++j) {
            bytesBMask[j] = 0;
            wordsBMask[j] = 0;
            for (int i = 0; i < 64; ++i) {
                const int e = 64 * j + i, p = e / 3, c = e % 3;
                bytesRg[j][i] = static_cast<unsigned char>((c == 1 ? 64 : 0) + p);
                bytesB[j][i] = static_cast<unsigned char>(p);
                if (c == 2)
                    bytesBMask[j] |= 1ull << i;
            }
            for (int i = 0; i < 32; ++i) {
                const int e = 32 * j + i, p = e / 3, c = e % 3;
                wordsRg[j][i] = static_cast<unsigned short>((c == 1 ? 32 : 0) + p);
                wordsB[j][i] = static_cast<unsigned short>(p);
                if (c == 2)
                    wordsBMask[j] |= 1u << i;
            }
            for (int plane = 0; plane < 3; ++plane)
                for (int lane = 0; lane < 2; ++lane)
                    for (int i = 0; i < 16; ++i) {
                        const int e = 16 * j + i;
                        shuffleBytes[j][plane][16 * lane + i] = e % 3 == plane ? static_cast<unsigned char>(e / 3) : 0x80;
                        const int w = (16 * j + i) / 2, p = w / 3;
                        shuffleWords[j][plane][16 * lane + i] = w % 3 == plane ? static_cast<unsigned char>(2 * p + (i & 1)) : 0x80;
                    }
        }
    }
};

inline const Interleave& interleave()
{
    static const Interleave table;
    return table;
}

// The lane operations of one element type and vector width.
template <typename T, int Bits> struct Lanes;

// Byte rows permute bytes (VBMI); word rows ask only for AVX-512BW.
#define IPP_CFA_AVX512B __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx2")))
#define IPP_CFA_AVX512W __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2")))
#define IPP_CFA_AVX2 __attribute__((target("avx2")))

template <> struct Lanes<Ipp8u, 512>
{
    using V = __m512i;
    using M = __mmask64;
    static constexpr int n = 64;
    IPP_CFA_AVX512B static V load(const Ipp8u* p) { return _mm512_loadu_si512(p); }
    IPP_CFA_AVX512B static V avg(V a, V b) { return _mm512_avg_epu8(a, b); }
    IPP_CFA_AVX512B static V sub(V a, V b) { return _mm512_sub_epi8(a, b); }
    IPP_CFA_AVX512B static M kLanes(int parity) { return parity ? 0xAAAAAAAAAAAAAAAAull : 0x5555555555555555ull; }
    IPP_CFA_AVX512B static V pick(M k, V other, V atK) { return _mm512_mask_blend_epi8(k, other, atK); }
    IPP_CFA_AVX512B static void store(const Interleave& t, Ipp8u* o, V r, V g, V b)
    {
        for (int j = 0; j < 3; ++j) {
            const V rg = _mm512_permutex2var_epi8(r, _mm512_load_si512(t.bytesRg[j]), g);
            _mm512_storeu_si512(o + 64 * j, _mm512_mask_permutexvar_epi8(rg, t.bytesBMask[j], _mm512_load_si512(t.bytesB[j]), b));
        }
    }
};

template <> struct Lanes<Ipp16u, 512>
{
    using V = __m512i;
    using M = __mmask32;
    static constexpr int n = 32;
    IPP_CFA_AVX512W static V load(const Ipp16u* p) { return _mm512_loadu_si512(p); }
    IPP_CFA_AVX512W static V avg(V a, V b) { return _mm512_avg_epu16(a, b); }
    IPP_CFA_AVX512W static V sub(V a, V b) { return _mm512_sub_epi16(a, b); }
    IPP_CFA_AVX512W static M kLanes(int parity) { return parity ? 0xAAAAAAAAu : 0x55555555u; }
    IPP_CFA_AVX512W static V pick(M k, V other, V atK) { return _mm512_mask_blend_epi16(k, other, atK); }
    IPP_CFA_AVX512W static void store(const Interleave& t, Ipp16u* o, V r, V g, V b)
    {
        for (int j = 0; j < 3; ++j) {
            const V rg = _mm512_permutex2var_epi16(r, _mm512_load_si512(t.wordsRg[j]), g);
            _mm512_storeu_si512(o + 32 * j, _mm512_mask_permutexvar_epi16(rg, t.wordsBMask[j], _mm512_load_si512(t.wordsB[j]), b));
        }
    }
};

// AVX2 stores: each 16-byte lane interleaves its own pixels, then the
// lanes' thirds are put in order (the low lane's three, the high lane's
// three).
IPP_CFA_AVX2 inline void storeLanes(void* o, const unsigned char (*shuffle)[3][32], __m256i r, __m256i g, __m256i b)
{
    __m256i out[3];
    for (int j = 0; j < 3; ++j) {
        const __m256i* s = reinterpret_cast<const __m256i*>(shuffle[j]);
        out[j] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, _mm256_load_si256(s)), _mm256_shuffle_epi8(g, _mm256_load_si256(s + 1))),
                                 _mm256_shuffle_epi8(b, _mm256_load_si256(s + 2)));
    }
    __m256i* d = reinterpret_cast<__m256i*>(o);
    _mm256_storeu_si256(d, _mm256_permute2x128_si256(out[0], out[1], 0x20));
    _mm256_storeu_si256(d + 1, _mm256_permute2x128_si256(out[2], out[0], 0x30));
    _mm256_storeu_si256(d + 2, _mm256_permute2x128_si256(out[1], out[2], 0x31));
}

template <> struct Lanes<Ipp8u, 256>
{
    using V = __m256i;
    using M = __m256i;
    static constexpr int n = 32;
    IPP_CFA_AVX2 static V load(const Ipp8u* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    IPP_CFA_AVX2 static V avg(V a, V b) { return _mm256_avg_epu8(a, b); }
    IPP_CFA_AVX2 static V sub(V a, V b) { return _mm256_sub_epi8(a, b); }
    IPP_CFA_AVX2 static M kLanes(int parity) { return _mm256_set1_epi16(parity ? short(0xFF00) : short(0x00FF)); }
    IPP_CFA_AVX2 static V pick(M k, V other, V atK) { return _mm256_blendv_epi8(other, atK, k); }
    IPP_CFA_AVX2 static void store(const Interleave& t, Ipp8u* o, V r, V g, V b) { storeLanes(o, t.shuffleBytes, r, g, b); }
};

template <> struct Lanes<Ipp16u, 256>
{
    using V = __m256i;
    using M = __m256i;
    static constexpr int n = 16;
    IPP_CFA_AVX2 static V load(const Ipp16u* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    IPP_CFA_AVX2 static V avg(V a, V b) { return _mm256_avg_epu16(a, b); }
    IPP_CFA_AVX2 static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    IPP_CFA_AVX2 static M kLanes(int parity) { return _mm256_set1_epi32(parity ? int(0xFFFF0000u) : 0x0000FFFF); }
    IPP_CFA_AVX2 static V pick(M k, V other, V atK) { return _mm256_blendv_epi8(other, atK, k); }
    IPP_CFA_AVX2 static void store(const Interleave& t, Ipp16u* o, V r, V g, V b) { storeLanes(o, t.shuffleWords, r, g, b); }
};

// The mean of a, b, c, d rounded as (a + b + c + d + 2) >> 2, from
// s = avg(a, b), t = avg(c, d) and the low bits of a ^ b and c ^ d: avg(s,
// t) rounds up once too often where a sum of a pair was odd and s + t is
// odd.
#define IPP_CFA_MEAN4(L, one, s, t, ab, cd)                                                                                          \
    L::sub(L::avg(s, t), and_(xor_(s, t), and_(or_(ab, cd), one)))

// Pixels x .. x + n - 1 of the row; every lane's neighbours are inside it.
#define IPP_CFA_BLOCK(TARGET, T, Bits, set1)                                                                                         \
    TARGET inline void block(const Interleave& t, const T* up, const T* mid, const T* down, T* o, int x, RowKind kind)               \
    {                                                                                                                                \
        using L = Lanes<T, Bits>;                                                                                                    \
        using V = typename L::V;                                                                                                     \
        const V one = set1;                                                                                                          \
        const V a0 = L::load(up + x), c0 = L::load(down + x), bm = L::load(mid + x - 1), bp = L::load(mid + x + 1);                \
        const V b0 = L::load(mid + x);                                                                                               \
        const V am = L::load(up + x - 1), ap = L::load(up + x + 1), cm = L::load(down + x - 1), cp = L::load(down + x + 1);        \
        const V h = L::avg(bm, bp), v = L::avg(a0, c0);                                                                              \
        const V cross = IPP_CFA_MEAN4(L, one, v, h, xor_(a0, c0), xor_(bm, bp));                                                     \
        const V p = L::avg(am, cm), q = L::avg(ap, cp);                                                                              \
        const V diag = IPP_CFA_MEAN4(L, one, p, q, xor_(am, cm), xor_(ap, cp));                                                      \
        const typename L::M atK = L::kLanes((x ^ kind.kParity) & 1);                                                                 \
        const V k = L::pick(atK, h, b0), g = L::pick(atK, b0, cross), other = L::pick(atK, v, diag);                                 \
        if (kind.kChannel == 0)                                                                                                      \
            L::store(t, o + 3 * x, k, g, other);                                                                                     \
        else                                                                                                                         \
            L::store(t, o + 3 * x, other, g, k);                                                                                     \
    }

namespace avx512 {
IPP_CFA_AVX512W inline __m512i and_(__m512i a, __m512i b) { return _mm512_and_si512(a, b); }
IPP_CFA_AVX512W inline __m512i or_(__m512i a, __m512i b) { return _mm512_or_si512(a, b); }
IPP_CFA_AVX512W inline __m512i xor_(__m512i a, __m512i b) { return _mm512_xor_si512(a, b); }
IPP_CFA_BLOCK(IPP_CFA_AVX512B, Ipp8u, 512, _mm512_set1_epi8(1))
IPP_CFA_BLOCK(IPP_CFA_AVX512W, Ipp16u, 512, _mm512_set1_epi16(1))
} // namespace avx512

namespace avx2 {
IPP_CFA_AVX2 inline __m256i and_(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
IPP_CFA_AVX2 inline __m256i or_(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
IPP_CFA_AVX2 inline __m256i xor_(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
IPP_CFA_BLOCK(IPP_CFA_AVX2, Ipp8u, 256, _mm256_set1_epi8(1))
IPP_CFA_BLOCK(IPP_CFA_AVX2, Ipp16u, 256, _mm256_set1_epi16(1))
} // namespace avx2

#undef IPP_CFA_BLOCK
#undef IPP_CFA_MEAN4

// Pixels 1 .. width - 2 in blocks, the last block moved back to end at
// width - 2 (it writes some pixels twice, with the same values); returns
// the first pixel left, 1 where the row is shorter than a block.
#define IPP_CFA_ROW(TARGET, NS, T, Bits)                                                                                             \
    TARGET __attribute__((noinline)) inline int row##Bits(const T* up, const T* mid, const T* down, T* o, int width, RowKind kind)   \
    {                                                                                                                                \
        constexpr int n = Lanes<T, Bits>::n;                                                                                         \
        const int end = width - 1;                                                                                                   \
        if (end - 1 < n)                                                                                                             \
            return 1;                                                                                                                \
        const Interleave& t = interleave();                                                                                          \
        int x = 1;                                                                                                                   \
        for (; x + n <= end; x += n)                                                                                                 \
            NS::block(t, up, mid, down, o, x, kind);                                                                                 \
        if (x < end)                                                                                                                 \
            NS::block(t, up, mid, down, o, end - n, kind);                                                                           \
        return end;                                                                                                                  \
    }
IPP_CFA_ROW(IPP_CFA_AVX512B, avx512, Ipp8u, 512)
IPP_CFA_ROW(IPP_CFA_AVX512W, avx512, Ipp16u, 512)
IPP_CFA_ROW(IPP_CFA_AVX2, avx2, Ipp8u, 256)
IPP_CFA_ROW(IPP_CFA_AVX2, avx2, Ipp16u, 256)
#undef IPP_CFA_ROW
#undef IPP_CFA_AVX512B
#undef IPP_CFA_AVX512W
#undef IPP_CFA_AVX2
#endif

// The widest rows this processor runs for T: AVX-512 byte rows need its
// byte permutes too.
enum class Rows { Plain, Avx2, Avx512 };

template <typename T>
inline Rows rowsFor()
{
    switch (widestIsa()) {
    case Isa::Avx512: return sizeof(T) == 2 || hasAvx512vbmi() ? Rows::Avx512 : Rows::Avx2;
    case Isa::Avx2: return Rows::Avx2;
    case Isa::Baseline: break;
    }
    return Rows::Plain;
}

// Output row between up and down, its ends repeated.
template <typename T>
inline void row(const T* up, const T* mid, const T* down, T* o, int width, RowKind kind, Rows rows)
{
    int x = 1;
#ifdef __x86_64__
    if (rows == Rows::Avx512)
        x = row512(up, mid, down, o, width, kind);
    else if (rows == Rows::Avx2)
        x = row256(up, mid, down, o, width, kind);
#else
    (void)rows;
#endif
    for (; x < width - 1; ++x)
        plainPixel(up, mid, down, o + 3 * x, x, kind);
    std::memcpy(o, o + 3, 3 * sizeof(T));
    std::memcpy(o + 3 * (width - 1), o + 3 * (width - 2), 3 * sizeof(T));
}

template <typename T>
IppStatus cfaToRgb(const T* src, IppiRect roi, IppiSize size, int srcStep, T* dst, int dstStep, int grid, int interpolation)
{
    if (IppStatus st = bayer::checkMosaic(src, roi, size, srcStep, dst, dstStep, grid))
        return st;
    if (interpolation != 0)
        return ippStsBadArgErr;
    const int w = roi.width, h = roi.height;
    const std::size_t rowBytes = std::size_t(w) * 3 * sizeof(T);
    if (w < 3 || h < 3) {
        for (int y = 0; y < h; ++y)
            std::memset(rowAt(dst, dstStep, y), 0, rowBytes);
        return ippStsNoErr;
    }
    const T* base = rowAt(src, srcStep, roi.y) + roi.x;
    const int g = bayer::shiftedGrid(grid, roi.x, roi.y);
    const Rows rows = rowsFor<T>();
    for (int y = 1; y + 1 < h; ++y)
        row(rowAt(base, srcStep, y - 1), rowAt(base, srcStep, y), rowAt(base, srcStep, y + 1), rowAt(dst, dstStep, y), w,
            rowKind(g, y), rows);
    std::memcpy(dst, rowAt(dst, dstStep, 1), rowBytes);
    std::memcpy(rowAt(dst, dstStep, h - 1), rowAt(dst, dstStep, h - 2), rowBytes);
    return ippStsNoErr;
}

} // namespace cfa
} // namespace ippkit

#endif
