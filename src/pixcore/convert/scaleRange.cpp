// Range mapping on the image kit, over blocks of rows: each block runs the
// whole step list before the next one starts, so the working rows stay in
// cache and no copy of the whole image is made. A constant that the step's
// arithmetic type cannot hold sends the call through the exact double rule
// of convertRange instead of a wrapped value.
#include "pixcore/scaleRange.h"

#include "pixcore/cImageConverter.h"
#include "pixcore/cImg.h"

#include "../display/displayKernels.h"
#include "fetchAhead.h"
#include "floatRows.h"
#include "rgbaRows.h"
#include "rowIsa.h"
#include "valueRows.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Up to 16 rows per block, fewer for wide rows, so that a block of the widest
// row type stays within about 32 KiB and the steps find it in the first cache.
constexpr unsigned int kBlockRows = 16;
constexpr std::size_t kBlockBytes = 32 * 1024;

// Constants of the integer steps for one call. Built in double; a constant is
// taken only when it lies in the arithmetic type's range.
struct IntPlan
{
    bool clamp = false;
    unsigned int lo = 0, hi = 0;
    bool sub = false;
    unsigned int subC = 0;
    bool mul = false;
    unsigned int mulC = 0;
    int shift = 0;
    bool add = false;
    unsigned int addC = 0;
};

bool fitsUnsigned(double v, double top, unsigned int& out)
{
    if (!(v >= 0.0) || std::trunc(v) > top)
        return false;
    out = static_cast<unsigned int>(std::trunc(v));
    return true;
}

// srcTop: the source type's largest value (decides whether a clamp is
// needed, and bounds its thresholds); top/limit: the arithmetic type.
bool makeIntPlan(const cRange<double>& in, const cRange<double>& out, double srcTop, double top, unsigned int limit,
                 IntPlan& p)
{
    p.clamp = in.getMin() != 0.0 || in.getMax() < srcTop;
    if (p.clamp) {
        if (!fitsUnsigned(in.getMin(), srcTop, p.lo))
            return false;
        // An upper bound beyond the source's values clamps nothing more at srcTop.
        if (!(in.getMax() >= 0.0))
            return false;
        p.hi = in.getMax() > srcTop ? static_cast<unsigned int>(srcTop) : static_cast<unsigned int>(std::trunc(in.getMax()));
    }
    p.sub = in.getMin() != 0.0;
    if (p.sub && !fitsUnsigned(in.getMin(), top, p.subC))
        return false;
    const double f = (out.getMax() - out.getMin()) / (in.getMax() - in.getMin());
    p.mul = f != 1.0;
    if (p.mul) {
        int m = 1, e = 0;
        fixedPointFactor(f, limit, m, e);
        if (!fitsUnsigned(m * f, top, p.mulC))
            return false;
        p.shift = -e;
    }
    p.add = out.getMin() != 0.0;
    if (p.add && !fitsUnsigned(out.getMin(), top, p.addC))
        return false;
    return true;
}

bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }

struct FloatPlan
{
    float lo = 0, hi = 0;
    bool sub = false;
    float subC = 0;
    float divC = 1; // in span / out span, for the rows that divide
    float mulC = 1; // out span / in span, for the rows that multiply
    bool add = false;
    float addC = 0;
};

bool makeFloatPlan(const cRange<double>& in, const cRange<double>& out, FloatPlan& p)
{
    const double inSpan = in.getMax() - in.getMin();
    const double outSpan = out.getMax() - out.getMin();
    const double div = inSpan / outSpan;
    const double mul = outSpan / inSpan;
    if (!fitsFloat(in.getMin()) || !fitsFloat(in.getMax()) || !fitsFloat(out.getMin()) || !fitsFloat(div)
        || !fitsFloat(mul) || static_cast<float>(div) == 0.0f)
        return false;
    p.lo = static_cast<float>(in.getMin());
    p.hi = static_cast<float>(in.getMax());
    p.sub = in.getMin() != 0.0;
    p.subC = static_cast<float>(in.getMin());
    p.divC = static_cast<float>(div);
    p.mulC = static_cast<float>(mul);
    p.add = out.getMin() != 0.0;
    p.addC = static_cast<float>(out.getMin());
    return true;
}

// The fused rows' steps of a plan: clamp, subtract, divide, add.
pixrows::FloatSteps divSteps(const FloatPlan& p)
{
    pixrows::FloatSteps k;
    k.lo = p.lo;
    k.hi = p.hi;
    k.sub = p.sub;
    k.subC = p.subC;
    k.divC = p.divC;
    k.add = p.add;
    k.addC = p.addC;
    return k;
}

// The integer sources' steps into floats: the clamp on the integer
// thresholds (exact as floats), then subtract, multiply, add.
pixrows::FloatSteps mulSteps(const IntPlan& ip, const FloatPlan& p)
{
    pixrows::FloatSteps k;
    if (ip.clamp) {
        k.lo = static_cast<float>(ip.lo);
        k.hi = static_cast<float>(ip.hi);
    }
    k.sub = p.sub;
    k.subC = p.subC;
    k.mul = true;
    k.mulC = p.mulC;
    k.add = p.add;
    k.addC = p.addC;
    return k;
}

bool zeroSpan(const cRange<double>& in, const cRange<double>& out)
{
    return in.getMax() - in.getMin() == 0.0 || out.getMax() - out.getMin() == 0.0;
}

// Common start of every routine: dst unshared with out as its range, then
// the span check. False when the call must stop.
bool begin(cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    dst.detach();
    dst.setRange(out);
    if (zeroSpan(in, out))
        return pixconvert::reportInvalidRange();
    return true;
}

// A block of rows of an image: its first row and step for the kit.
template <typename T>
struct Rows
{
    T* ptr;
    int step;
};

template <typename T>
Rows<const T> srcRows(const cImg& img, unsigned int y)
{
    return {img.getConstLine<T>(y), static_cast<int>(img.getYPitch())};
}

template <typename T>
Rows<T> dstRows(cImg& img, unsigned int y)
{
    return {img.getLine<T>(y), static_cast<int>(img.getYPitch())};
}

// Line y of a block's rows: asking the image for every line checks its
// record each time, which the rows of a whole frame need not pay.
template <typename T>
T* lineOf(const Rows<T>& rows, unsigned int y)
{
    using Byte = typename std::conditional<std::is_const<T>::value, const unsigned char, unsigned char>::type;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(rows.ptr) + std::ptrdiff_t(y) * rows.step);
}

// Scratch rows for one block, packed. The memory is kept per thread between
// calls: a fresh block of this size would be mapped and faulted in anew.
template <typename T>
struct Scratch
{
    T* data;
    int step;
    Scratch(unsigned int valuesPerRow) : step(static_cast<int>(valuesPerRow * sizeof(T)))
    {
        thread_local std::vector<unsigned char> memory;
        const std::size_t bytes = static_cast<std::size_t>(valuesPerRow) * sizeof(T) * kBlockRows + 64;
        if (memory.size() < bytes)
            memory.resize(bytes);
        // 64-byte aligned start for the kit's vector loops.
        const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(memory.data());
        data = reinterpret_cast<T*>((raw + 63) & ~std::uintptr_t(63));
    }
    Rows<T> rows() { return {data, step}; }
};

// rowBytes: the widest row any step of the list reads or writes.
template <typename Fn>
void forBlocks(unsigned int height, std::size_t rowBytes, Fn fn)
{
    std::size_t fit = rowBytes > 0 ? kBlockBytes / rowBytes : kBlockRows;
    const unsigned int block = fit < 1 ? 1u : (fit > kBlockRows ? kBlockRows : static_cast<unsigned int>(fit));
    for (unsigned int y = 0; y < height; y += block) {
        const unsigned int rows = height - y < block ? height - y : block;
        fn(y, static_cast<int>(rows));
    }
}

// ---- integer step lists ----

void ops8u(const IntPlan& p, Ipp8u* d, int step, IppiSize roi, int channels, bool alphaKept)
{
    const Ipp8u s[4] = {Ipp8u(p.subC), Ipp8u(p.subC), Ipp8u(p.subC), Ipp8u(p.subC)};
    const Ipp8u m[4] = {Ipp8u(p.mulC), Ipp8u(p.mulC), Ipp8u(p.mulC), Ipp8u(p.mulC)};
    const Ipp8u a[4] = {Ipp8u(p.addC), Ipp8u(p.addC), Ipp8u(p.addC), Ipp8u(p.addC)};
    if (channels == 1) {
        if (p.sub) ippiSubC_8u_C1IRSfs(s[0], d, step, roi, 0);
        if (p.mul) ippiMulC_8u_C1IRSfs(m[0], d, step, roi, p.shift);
        if (p.add) ippiAddC_8u_C1IRSfs(a[0], d, step, roi, 0);
    } else if (channels == 3) {
        if (p.sub) ippiSubC_8u_C3IRSfs(s, d, step, roi, 0);
        if (p.mul) ippiMulC_8u_C3IRSfs(m, d, step, roi, p.shift);
        if (p.add) ippiAddC_8u_C3IRSfs(a, d, step, roi, 0);
    } else if (alphaKept) {
        if (p.sub) ippiSubC_8u_AC4IRSfs(s, d, step, roi, 0);
        if (p.mul) ippiMulC_8u_AC4IRSfs(m, d, step, roi, p.shift);
        if (p.add) ippiAddC_8u_AC4IRSfs(a, d, step, roi, 0);
    } else {
        if (p.sub) ippiSubC_8u_C4IRSfs(s, d, step, roi, 0);
        if (p.mul) ippiMulC_8u_C4IRSfs(m, d, step, roi, p.shift);
        if (p.add) ippiAddC_8u_C4IRSfs(a, d, step, roi, 0);
    }
}

void mulAdd8u(const IntPlan& p, Ipp8u* d, int step, IppiSize roi)
{
    if (p.mul) ippiMulC_8u_C1IRSfs(Ipp8u(p.mulC), d, step, roi, p.shift);
    if (p.add) ippiAddC_8u_C1IRSfs(Ipp8u(p.addC), d, step, roi, 0);
}

void ops16u(const IntPlan& p, Ipp16u* d, int step, IppiSize roi)
{
    if (p.sub) ippiSubC_16u_C1IRSfs(Ipp16u(p.subC), d, step, roi, 0);
    if (p.mul) ippiMulC_16u_C1IRSfs(Ipp16u(p.mulC), d, step, roi, p.shift);
    if (p.add) ippiAddC_16u_C1IRSfs(Ipp16u(p.addC), d, step, roi, 0);
}

void clamp8u(const IntPlan& p, const Ipp8u* s, int sStep, Ipp8u* d, int dStep, IppiSize roi, int channels)
{
    const Ipp8u lo[3] = {Ipp8u(p.lo), Ipp8u(p.lo), Ipp8u(p.lo)};
    const Ipp8u hi[3] = {Ipp8u(p.hi), Ipp8u(p.hi), Ipp8u(p.hi)};
    if (channels == 1)
        ippiThreshold_LTValGTVal_8u_C1R(s, sStep, d, dStep, roi, lo[0], lo[0], hi[0], hi[0]);
    else if (channels == 3)
        ippiThreshold_LTValGTVal_8u_C3R(s, sStep, d, dStep, roi, lo, lo, hi, hi);
    else
        ippiThreshold_LTValGTVal_8u_AC4R(s, sStep, d, dStep, roi, lo, lo, hi, hi);
}

// ---- the exact fallback of the colour routines ----
// The layout step (copy, grey or duplication) has filled dst; the colour
// channels are then mapped in place by convertRange's rule.
void mapColourRows(cImg& dst, const cRange<double>& in, const cRange<double>& out, unsigned int channels,
                   unsigned int used)
{
    const double inMin = in.getMin(), inMax = in.getMax();
    const double scale = (out.getMax() - out.getMin()) / (in.getMax() - in.getMin());
    const double outMin = out.getMin();
    Ipp8u table[256];
    for (int v = 0; v < 256; ++v) {
        double c = v > inMax ? inMax : double(v);
        c = c < inMin ? inMin : c;
        table[v] = pixconvert::storeMapped<Ipp8u>((c - inMin) * scale + outMin);
    }
    const unsigned int width = dst.getWidth();
    for (unsigned int y = 0; y < dst.getHeight(); ++y) {
        Ipp8u* row = dst.getLine<Ipp8u>(y);
        for (unsigned int x = 0; x < width; ++x)
            for (unsigned int c = 0; c < used; ++c)
                row[x * channels + c] = table[row[x * channels + c]];
    }
}

IppiSize roiOf(unsigned int width, int rows) { return {static_cast<int>(width), rows}; }

// Whether a plan leaves the bytes as they are: the layout step is then the
// whole routine and runs as one kit call over the image (its OpenCV call
// costs as much set-up per block as a block's pixels take).
bool leavesBytes(const IntPlan& p) { return !p.clamp && !p.sub && !p.mul && !p.add; }

} // namespace

void fixedPointFactor(double factor, unsigned int limit, int& multiplier, int& exponent)
{
    // NaN or a tiny factor would never reach the limit; 2^30 keeps the
    // multiplier an int.
    while (static_cast<double>(limit) > multiplier * factor && multiplier < (1 << 30)) {
        multiplier *= 2;
        --exponent;
    }
}

// ---------------------------------------------------------------- UInt16 source

bool scaleRangeUInt16ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    if (!makeIntPlan(in, out, 65535.0, 65535.0, 32768, p))
        return convertRange<Ipp16u, Ipp8u>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    // Threshold, subtract, scaled multiply, add and narrowing in one pass per
    // row: the fused row rounds and saturates at each step as the kit does.
    // The threshold's lower bound is the subtracted value (both the input
    // range's minimum), so the subtraction's saturation at 0 stands for it.
    const unsigned int hi = p.clamp ? p.hi : 65535u;
    const auto s = srcRows<Ipp16u>(src, 0);
    const auto d = dstRows<Ipp8u>(dst, 0);
    const bool stream = pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (2 + 1));
    for (unsigned int y = 0; y < dst.getHeight(); ++y)
        pixdisplay::rowUInt16ToBytes(lineOf(s, y), lineOf(d, y), int(n), hi, p.sub ? p.subC : 0u, p.mul ? p.mulC : 1u,
                                     p.mul ? p.shift : 0, p.add ? p.addC : 0u, stream);
    if (stream)
        pixrows::fenceStreams();
    return true;
}

bool scaleRangeUInt16ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    if (!makeIntPlan(in, out, 65535.0, 65535.0, 32768, p))
        return convertRange<Ipp16u, Ipp16u>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    forBlocks(dst.getHeight(), std::size_t(n) * 2, [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(n, rows);
        const auto s = srcRows<Ipp16u>(src, y);
        auto d = dstRows<Ipp16u>(dst, y);
        if (p.clamp)
            ippiThreshold_LTValGTVal_16u_C1R(s.ptr, s.step, d.ptr, d.step, roi, Ipp16u(p.lo), Ipp16u(p.lo), Ipp16u(p.hi), Ipp16u(p.hi));
        else
            ippiCopy_16u_C1R(s.ptr, s.step, d.ptr, d.step, roi);
        ops16u(p, d.ptr, d.step, roi);
    });
    return true;
}

bool scaleRangeUInt16ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    // Only the clamp runs in 16 bits (a plan with f = 1 and no offset gives
    // just its thresholds); the arithmetic is single precision.
    IntPlan ip;
    FloatPlan fp;
    if (!makeIntPlan(in, cRange<double>(0.0, in.getMax() - in.getMin()), 65535.0, 65535.0, 32768, ip)
        || !makeFloatPlan(in, out, fp))
        return convertRange<Ipp16u, Ipp32f>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    const pixrows::FloatSteps k = mulSteps(ip, fp);
    const bool stream = pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (2 + 4));
    const auto s = srcRows<Ipp16u>(src, 0);
    const auto d = dstRows<Ipp32f>(dst, 0);
    for (unsigned int y = 0; y < dst.getHeight(); ++y)
        pixrows::floatRow(lineOf(s, y), lineOf(d, y), int(n), k, stream);
    if (stream)
        pixrows::fenceStreams();
    return true;
}

// ---------------------------------------------------------------- UInt8 source

bool scaleRangeUInt8ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    if (!makeIntPlan(in, out, 255.0, 255.0, 128, p))
        return convertRange<Ipp8u, Ipp8u>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    forBlocks(dst.getHeight(), std::size_t(n), [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(n, rows);
        const auto s = srcRows<Ipp8u>(src, y);
        auto d = dstRows<Ipp8u>(dst, y);
        if (p.clamp)
            clamp8u(p, s.ptr, s.step, d.ptr, d.step, roi, 1);
        else
            ippiCopy_8u_C1R(s.ptr, s.step, d.ptr, d.step, roi);
        ops8u(p, d.ptr, d.step, roi, 1, false);
    });
    return true;
}

namespace {

#define PIXCORE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2")))

// 32 products of 16-bit values and m with the multiply step's rules: without
// a shift the low half, saturated where the high half is not 0; with one the
// 32-bit product rounded to nearest, ties to even (the shifted-out bits plus
// the bias and the odd bit carry into the result), then saturated. The
// zero-masked forms with every lane set are the plain instructions (GCC 12
// warns about the undefined source of the unmasked ones).
PIXCORE_AVX512 __attribute__((always_inline)) inline __m512i rounded32(__m512i v, __m128i count, __m512i bias)
{
    const __mmask16 all = 0xFFFF;
    const __m512i odd = _mm512_maskz_and_epi32(all, _mm512_maskz_srl_epi32(all, v, count), _mm512_set1_epi32(1));
    v = _mm512_maskz_srl_epi32(all, _mm512_maskz_add_epi32(all, v, _mm512_maskz_add_epi32(all, bias, odd)), count);
    return _mm512_maskz_min_epu32(all, v, _mm512_set1_epi32(65535));
}

PIXCORE_AVX512 __attribute__((always_inline)) inline __m512i scaled32(__m512i w, __m512i m, int shift, __m128i count, __m512i bias)
{
    const __mmask32 all = 0xFFFFFFFF;
    const __m512i lo = _mm512_maskz_mullo_epi16(all, w, m), hi = _mm512_maskz_mulhi_epu16(all, w, m);
    if (shift == 0)
        return _mm512_mask_mov_epi16(lo, _mm512_test_epi16_mask(hi, hi), _mm512_set1_epi16(-1));
    // The unpacks and the pack work per 128-bit lane alike, so the order holds.
    const __m512i a = rounded32(_mm512_maskz_unpacklo_epi16(all, lo, hi), count, bias);
    const __m512i b = rounded32(_mm512_maskz_unpackhi_epi16(all, lo, hi), count, bias);
    return _mm512_maskz_packus_epi32(all, a, b);
}

// The scale of scaleBytesTo16Rows, 64 values a step with AVX-512; returns
// the values done. Stream: d lies on a 64-byte line.
template <bool Stream>
PIXCORE_AVX512 int scaleBytesTo16RowAvx512(const Ipp8u* s, Ipp16u* d, int n, unsigned int mulC, int shift)
{
    const __mmask32 all = 0xFFFFFFFF;
    const __m512i m = _mm512_set1_epi16(static_cast<short>(mulC));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m512i bias = _mm512_set1_epi32(shift > 0 ? (1 << (shift - 1)) - 1 : 0);
    int x = 0;
    for (; x + 64 <= n; x += 64) {
        pixrows::fetchAhead(s + x);
        if (!Stream) {
            pixrows::fetchAheadForWrite(d + x);
            pixrows::fetchAheadForWrite(d + x + 32);
        }
        const __m512i a = scaled32(_mm512_maskz_cvtepu8_epi16(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x))), m, shift, count, bias);
        const __m512i b = scaled32(_mm512_maskz_cvtepu8_epi16(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 32))), m, shift, count, bias);
        if (Stream) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), a);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x + 32), b);
        } else {
            _mm512_storeu_si512(d + x, a);
            _mm512_storeu_si512(d + x + 32, b);
        }
    }
    return x;
}

// A plain scale from bytes to 16 bits (no clamp, no offsets) in one pass: the
// 32-bit product rounded to nearest, ties to even, then saturated, which are
// the multiply step's rules.
// stream: the vector stores are streamed from the first 16-byte line of
// each row on (64-byte with AVX-512; the values before it the scalar way);
// the caller fences.
void scaleBytesTo16Rows(const Ipp8u* s, int sStep, Ipp16u* d, int dStep, IppiSize roi, unsigned int mulC, int shift,
                        bool stream)
{
    // Powers of two common to the multiplier and the shift change no value
    // (257 is reached as 32896 >> 7): dropping them often leaves no shift at all.
    while (shift > 0 && mulC != 0 && (mulC & 1u) == 0) {
        mulC >>= 1;
        --shift;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_set1_epi16(static_cast<short>(mulC));
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i bias = _mm_set1_epi32(shift > 0 ? (1 << (shift - 1)) - 1 : 0);
    const __m128i top = _mm_set1_epi32(65535);
    const __m128i flip = _mm_set1_epi32(32768);
    const auto round32 = [&](__m128i v) {
        if (shift > 0) {
            const __m128i odd = _mm_and_si128(_mm_srl_epi32(v, count), one);
            v = _mm_srl_epi32(_mm_add_epi32(v, _mm_add_epi32(bias, odd)), count);
        }
        v = _mm_or_si128(v, _mm_cmpgt_epi32(v, top));
        return _mm_sub_epi32(_mm_and_si128(v, top), flip);
    };
    const auto scaled = [&](__m128i w) {
        const __m128i lo = _mm_mullo_epi16(w, m), hi = _mm_mulhi_epu16(w, m);
        if (shift == 0) // saturate where the product left 16 bits
            return _mm_or_si128(lo, _mm_xor_si128(_mm_cmpeq_epi16(hi, zero), _mm_set1_epi16(-1)));
        const __m128i a = round32(_mm_unpacklo_epi16(lo, hi)), b = round32(_mm_unpackhi_epi16(lo, hi));
        return _mm_xor_si128(_mm_packs_epi32(a, b), _mm_set1_epi16(short(0x8000)));
    };
    const std::uint64_t half = shift > 0 ? std::uint64_t(1) << (shift - 1) : 0;
    const auto scalar = [&](Ipp8u v) {
        const std::uint64_t p = std::uint64_t(v) * mulC;
        std::uint64_t q = p >> shift;
        if (shift > 0) {
            const std::uint64_t r = p & ((half << 1) - 1);
            if (r > half || (r == half && (q & 1)))
                ++q;
        }
        return q > 65535 ? Ipp16u(65535) : Ipp16u(q);
    };
    const bool avx512 = pixrows::widestRows() >= pixrows::RowIsa::Avx512;
    for (int y = 0; y < roi.height; ++y, s += sStep, d = reinterpret_cast<Ipp16u*>(reinterpret_cast<Ipp8u*>(d) + dStep)) {
        int x = 0;
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(d);
        const int head = int(((16 - at % 16) % 16) / 2);
        if (avx512) {
            // The wide row first, streamed from the first 64-byte line on;
            // the 16-byte steps and the scalar rule take what it leaves.
            const int head64 = int(((64 - at % 64) % 64) / 2);
            if (stream && at % 2 == 0 && head64 + 64 <= roi.width) {
                for (; x < head64; ++x)
                    d[x] = scalar(s[x]);
                x += scaleBytesTo16RowAvx512<true>(s + x, d + x, roi.width - x, mulC, shift);
            } else {
                x = scaleBytesTo16RowAvx512<false>(s, d, roi.width, mulC, shift);
            }
        } else if (stream && at % 2 == 0 && head + 16 <= roi.width) {
            for (; x < head; ++x)
                d[x] = scalar(s[x]);
            for (; x + 16 <= roi.width; x += 16) {
                pixrows::fetchAhead(s + x);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), scaled(_mm_unpacklo_epi8(v, zero)));
                _mm_stream_si128(reinterpret_cast<__m128i*>(d + x + 8), scaled(_mm_unpackhi_epi8(v, zero)));
            }
        }
        for (; x + 16 <= roi.width; x += 16) {
            pixrows::fetchAhead(s + x);
            pixrows::fetchAheadForWrite(d + x);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), scaled(_mm_unpacklo_epi8(v, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 8), scaled(_mm_unpackhi_epi8(v, zero)));
        }
        for (; x < roi.width; ++x)
            d[x] = scalar(s[x]);
    }
}

} // namespace

bool scaleRangeUInt8ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    // The clamp thresholds are 8-bit, the arithmetic 16-bit.
    IntPlan p;
    if (!makeIntPlan(in, out, 255.0, 65535.0, 32768, p))
        return convertRange<Ipp8u, Ipp16u>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    if (!p.clamp && !p.sub && !p.add && p.shift < 31) {
        const bool stream = pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (1 + 2));
        forBlocks(dst.getHeight(), std::size_t(n) * 2, [&](unsigned int y, int rows) {
            const auto s = srcRows<Ipp8u>(src, y);
            auto d = dstRows<Ipp16u>(dst, y);
            scaleBytesTo16Rows(s.ptr, s.step, d.ptr, d.step, roiOf(n, rows), p.mul ? p.mulC : 1u, p.mul ? p.shift : 0, stream);
        });
        if (stream)
            pixrows::fenceStreams();
        return true;
    }
    Scratch<Ipp8u> work(n);
    forBlocks(dst.getHeight(), std::size_t(n) * 2, [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(n, rows);
        auto s = srcRows<Ipp8u>(src, y);
        if (p.clamp) {
            auto w = work.rows();
            clamp8u(p, s.ptr, s.step, w.ptr, w.step, roi, 1);
            s = {w.ptr, w.step};
        }
        auto d = dstRows<Ipp16u>(dst, y);
        ippiConvert_8u16u_C1R(s.ptr, s.step, d.ptr, d.step, roi);
        ops16u(p, d.ptr, d.step, roi);
    });
    return true;
}

bool scaleRangeUInt8ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan ip;
    FloatPlan fp;
    if (!makeIntPlan(in, cRange<double>(0.0, in.getMax() - in.getMin()), 255.0, 255.0, 128, ip)
        || !makeFloatPlan(in, out, fp))
        return convertRange<Ipp8u, Ipp32f>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    const pixrows::FloatSteps k = mulSteps(ip, fp);
    const bool stream = pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (1 + 4));
    const auto s = srcRows<Ipp8u>(src, 0);
    const auto d = dstRows<Ipp32f>(dst, 0);
    for (unsigned int y = 0; y < dst.getHeight(); ++y)
        pixrows::floatRow(lineOf(s, y), lineOf(d, y), int(n), k, stream);
    if (stream)
        pixrows::fenceStreams();
    return true;
}

namespace {

// UInt8 to a colour type: clamp, duplicate the grey value into the colour
// channels, alpha 255, then the 8-bit steps on the colour channels.
template <int Channels>
bool uint8ToColour(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    const bool exact = !makeIntPlan(in, out, 255.0, 255.0, 128, p);
    const unsigned int width = dst.getWidth();
    if (!exact && leavesBytes(p)) {
        // The layout step alone, as one call over the image: its rows take
        // a continuous image as one run and may stream a large frame.
        const auto s = srcRows<Ipp8u>(src, 0);
        auto d = dstRows<Ipp8u>(dst, 0);
        const IppiSize roi = roiOf(width, int(dst.getHeight()));
        if (Channels == 3)
            ippiDup_8u_C1C3R(s.ptr, s.step, d.ptr, d.step, roi);
        else
            pixrows::greyToRgbaRows(pixrows::bestRgbaForm(), s.ptr, s.step, d.ptr, d.step, roi,
                                    pixrows::streamsFrame(std::size_t(width) * dst.getHeight() * (1 + 4)));
        return true;
    }
    Scratch<Ipp8u> work(width);
    forBlocks(dst.getHeight(), std::size_t(width) * Channels, [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(width, rows);
        auto s = srcRows<Ipp8u>(src, y);
        if (p.clamp && !exact) {
            auto w = work.rows();
            clamp8u(p, s.ptr, s.step, w.ptr, w.step, roi, 1);
            s = {w.ptr, w.step};
        }
        auto d = dstRows<Ipp8u>(dst, y);
        if (Channels == 3) {
            ippiDup_8u_C1C3R(s.ptr, s.step, d.ptr, d.step, roi);
        } else {
            pixrows::greyToRgbaRows(pixrows::bestRgbaForm(), s.ptr, s.step, d.ptr, d.step, roi, false);
        }
        if (!exact)
            ops8u(p, d.ptr, d.step, roi, Channels, true);
    });
    if (exact)
        mapColourRows(dst, in, out, Channels, 3);
    return true;
}

} // namespace

bool scaleRangeUInt8ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return uint8ToColour<3>(src, dst, in, out);
}

bool scaleRangeUInt8ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return uint8ToColour<4>(src, dst, in, out);
}

// ---------------------------------------------------------------- colour sources

namespace {

// Colour to colour. The clamp and the layout change run first; the 8-bit
// steps then run on the destination's colour channels, alpha untouched.
template <int SrcChannels, int DstChannels>
bool colourToColour(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    const bool exact = !makeIntPlan(in, out, 255.0, 255.0, 128, p);
    const bool clamp = p.clamp && !exact;
    const unsigned int width = dst.getWidth();
    if (SrcChannels != DstChannels && !exact && leavesBytes(p)) {
        // The layout change alone, as one call over the image (see uint8ToColour).
        const auto s = srcRows<Ipp8u>(src, 0);
        auto d = dstRows<Ipp8u>(dst, 0);
        const IppiSize roi = roiOf(width, int(dst.getHeight()));
        if (SrcChannels == 3)
            pixrows::rgbToRgbaRows(pixrows::bestRgbaForm(), s.ptr, s.step, d.ptr, d.step, roi,
                                   pixrows::streamsFrame(std::size_t(width) * dst.getHeight() * (3 + 4)));
        else
            ippiCopy_8u_AC4C3R(s.ptr, s.step, d.ptr, d.step, roi);
        return true;
    }
    Scratch<Ipp8u> work(width * SrcChannels);
    forBlocks(dst.getHeight(), std::size_t(width) * (SrcChannels > DstChannels ? SrcChannels : DstChannels), [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(width, rows);
        auto s = srcRows<Ipp8u>(src, y);
        auto d = dstRows<Ipp8u>(dst, y);
        if (SrcChannels == DstChannels) {
            // Straight into dst; each pixel keeps its own alpha.
            if (SrcChannels == 3) {
                if (clamp)
                    clamp8u(p, s.ptr, s.step, d.ptr, d.step, roi, 3);
                else
                    ippiCopy_8u_C3R(s.ptr, s.step, d.ptr, d.step, roi);
            } else {
                ippiCopy_8u_C4R(s.ptr, s.step, d.ptr, d.step, roi);
                if (clamp)
                    clamp8u(p, d.ptr, d.step, d.ptr, d.step, roi, 4);
            }
        } else {
            if (clamp) {
                auto w = work.rows();
                clamp8u(p, s.ptr, s.step, w.ptr, w.step, roi, SrcChannels);
                s = {w.ptr, w.step};
            }
            if (SrcChannels == 3) {
                pixrows::rgbToRgbaRows(pixrows::bestRgbaForm(), s.ptr, s.step, d.ptr, d.step, roi, false);
            } else {
                ippiCopy_8u_AC4C3R(s.ptr, s.step, d.ptr, d.step, roi);
            }
        }
        if (!exact)
            ops8u(p, d.ptr, d.step, roi, DstChannels, true);
    });
    if (exact)
        mapColourRows(dst, in, out, DstChannels, 3);
    return true;
}

// Colour to grey: clamp and subtract on a working block, grey into dst,
// multiply and add there.
template <int Channels>
bool colourToGrey(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    IntPlan p;
    const bool exact = !makeIntPlan(in, out, 255.0, 255.0, 128, p);
    const unsigned int width = dst.getWidth();
    if (!exact && leavesBytes(p)) {
        const auto s = srcRows<Ipp8u>(src, 0);
        auto d = dstRows<Ipp8u>(dst, 0);
        const IppiSize roi = roiOf(width, int(dst.getHeight()));
        if (Channels == 3)
            ippiRGBToGray_8u_C3C1R(s.ptr, s.step, d.ptr, d.step, roi);
        else
            ippiRGBToGray_8u_AC4C1R(s.ptr, s.step, d.ptr, d.step, roi);
        return true;
    }
    Scratch<Ipp8u> work(width * Channels);
    forBlocks(dst.getHeight(), std::size_t(width) * Channels, [&](unsigned int y, int rows) {
        const IppiSize roi = roiOf(width, rows);
        auto s = srcRows<Ipp8u>(src, y);
        auto d = dstRows<Ipp8u>(dst, y);
        if (!exact && (p.clamp || p.sub)) {
            auto w = work.rows();
            if (Channels == 3) {
                if (p.clamp)
                    clamp8u(p, s.ptr, s.step, w.ptr, w.step, roi, 3);
                else
                    ippiCopy_8u_C3R(s.ptr, s.step, w.ptr, w.step, roi);
                if (p.sub) {
                    const Ipp8u c[3] = {Ipp8u(p.subC), Ipp8u(p.subC), Ipp8u(p.subC)};
                    ippiSubC_8u_C3IRSfs(c, w.ptr, w.step, roi, 0);
                }
            } else {
                ippiCopy_8u_C4R(s.ptr, s.step, w.ptr, w.step, roi);
                if (p.clamp)
                    clamp8u(p, w.ptr, w.step, w.ptr, w.step, roi, 4);
                if (p.sub) {
                    const Ipp8u c[4] = {Ipp8u(p.subC), Ipp8u(p.subC), Ipp8u(p.subC), Ipp8u(p.subC)};
                    ippiSubC_8u_C4IRSfs(c, w.ptr, w.step, roi, 0);
                }
            }
            s = {w.ptr, w.step};
        }
        if (Channels == 3)
            ippiRGBToGray_8u_C3C1R(s.ptr, s.step, d.ptr, d.step, roi);
        else
            ippiRGBToGray_8u_AC4C1R(s.ptr, s.step, d.ptr, d.step, roi);
        if (!exact)
            mulAdd8u(p, d.ptr, d.step, roi);
    });
    if (exact)
        mapColourRows(dst, in, out, 1, 1);
    return true;
}

} // namespace

bool scaleRangeRGB24ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToGrey<3>(src, dst, in, out);
}

bool scaleRangeRGB32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToGrey<4>(src, dst, in, out);
}

bool scaleRangeRGB24ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToColour<3, 3>(src, dst, in, out);
}

bool scaleRangeRGB24ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToColour<3, 4>(src, dst, in, out);
}

bool scaleRangeRGB32ToRGB24(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToColour<4, 3>(src, dst, in, out);
}

bool scaleRangeRGB32ToRGB32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return colourToColour<4, 4>(src, dst, in, out);
}

// ---------------------------------------------------------------- Float32 source

namespace {

// Clamp, subtract, divide, add and the rounding conversion fused per row.
template <typename TDst>
bool float32ToInt(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    FloatPlan p;
    if (!makeFloatPlan(in, out, p))
        return convertRange<Ipp32f, TDst>(src, dst, in, out);
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    const pixrows::FloatSteps k = divSteps(p);
    const bool stream = pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (4 + sizeof(TDst)));
    const auto s = srcRows<Ipp32f>(src, 0);
    const auto d = dstRows<TDst>(dst, 0);
    pixrows::float32Rows<TDst>(s.ptr, s.step, d.ptr, d.step, int(n), int(dst.getHeight()), k, stream);
    if (stream)
        pixrows::fenceStreams();
    return true;
}

} // namespace

bool scaleRangeFloat32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return float32ToInt<Ipp8u>(src, dst, in, out);
}

bool scaleRangeFloat32ToSInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return float32ToInt<Ipp8s>(src, dst, in, out);
}

bool scaleRangeFloat32ToSInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return float32ToInt<Ipp16s>(src, dst, in, out);
}

bool scaleRangeFloat32ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return float32ToInt<Ipp16u>(src, dst, in, out);
}

bool scaleRange32f(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    // With dst being src the checks and the range apply to the one image;
    // the rows are then rewritten in place.
    if (!begin(dst, in, out))
        return false;
    FloatPlan p;
    if (!makeFloatPlan(in, out, p))
        return convertRange<Ipp32f, Ipp32f>(src, dst, in, out);
    // Clamp, subtract, divide and add fused per row.
    const unsigned int n = dst.getWidth() * dst.getNumChannels();
    const pixrows::FloatSteps k = divSteps(p);
    // Rewritten in place, the lines are in the cache already: no streaming.
    const bool stream = src.getConstLine<Ipp32f>(0) != dst.getConstLine<Ipp32f>(0)
                        && pixrows::streamsFrame(std::size_t(n) * dst.getHeight() * (4 + 4));
    // The destination's line first: for dst being src it makes the one
    // record private before the source's line is read.
    const auto d = dstRows<Ipp32f>(dst, 0);
    const auto s = srcRows<Ipp32f>(src, 0);
    for (unsigned int y = 0; y < dst.getHeight(); ++y)
        pixrows::floatRow(lineOf(s, y), lineOf(d, y), int(n), k, stream);
    if (stream)
        pixrows::fenceStreams();
    return true;
}

// ---------------------------------------------------------------- sign flips

namespace {

// Between the unsigned and signed forms of one width the full ranges map
// v onto v -/+ 2^(bits-1) exactly: the top bit flips. Other ranges take the
// rule.
template <typename S, typename D>
bool flipSign(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    static_assert(sizeof(S) == sizeof(D) && sizeof(S) <= 2, "a sign flip keeps the width");
    if (!begin(dst, in, out))
        return false;
    const cRange<double> sFull(std::numeric_limits<S>::min(), std::numeric_limits<S>::max());
    const cRange<double> dFull(std::numeric_limits<D>::min(), std::numeric_limits<D>::max());
    if (!(in == sFull) || !(out == dFull))
        return convertRange<S, D>(src, dst, in, out);
    const std::size_t n = std::size_t(dst.getWidth()) * dst.getNumChannels();
    const auto s = srcRows<unsigned char>(src, 0);
    const auto d = dstRows<unsigned char>(dst, 0);
    pixrows::flipTopBitRows(s.ptr, std::size_t(s.step), d.ptr, std::size_t(d.step), n, dst.getHeight(), sizeof(S),
                            pixrows::streamsFrame(n * dst.getHeight() * 2 * sizeof(S)));
    return true;
}

} // namespace

bool scaleRangeUInt8ToSInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return flipSign<Ipp8u, Ipp8s>(src, dst, in, out);
}

bool scaleRangeSInt8ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return flipSign<Ipp8s, Ipp8u>(src, dst, in, out);
}

bool scaleRangeUInt16ToSInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return flipSign<Ipp16u, Ipp16s>(src, dst, in, out);
}

bool scaleRangeSInt16ToUInt16(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return flipSign<Ipp16s, Ipp16u>(src, dst, in, out);
}

// ---------------------------------------------------------------- exact rows

namespace {

// The double rule itself, wide: exact for every range, so nothing falls back.
template <typename S, typename D>
bool exactRoute(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    if (!begin(dst, in, out))
        return false;
    const std::size_t n = std::size_t(dst.getWidth()) * dst.getNumChannels();
    const pixrows::ExactMap m{in.getMin(), in.getMax(), (out.getMax() - out.getMin()) / (in.getMax() - in.getMin()),
                              out.getMin()};
    const auto s = srcRows<S>(src, 0);
    const auto d = dstRows<D>(dst, 0);
    pixrows::exactRows<S, D>(s.ptr, std::size_t(s.step), d.ptr, std::size_t(d.step), n, dst.getHeight(), m,
                             pixrows::streamsFrame(n * dst.getHeight() * (sizeof(S) + sizeof(D))));
    return true;
}

} // namespace

bool scaleRangeSInt32ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return exactRoute<Ipp32s, Ipp32f>(src, dst, in, out);
}

bool scaleRangeFloat32ToFloat64(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return exactRoute<Ipp32f, Ipp64f>(src, dst, in, out);
}

bool scaleRangeFloat64ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return exactRoute<Ipp64f, Ipp32f>(src, dst, in, out);
}

bool scaleRangeSInt16ToFloat32(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return exactRoute<Ipp16s, Ipp32f>(src, dst, in, out);
}

bool scaleRangeSInt32ToUInt8(const cImg& src, cImg& dst, const cRange<double>& in, const cRange<double>& out)
{
    return exactRoute<Ipp32s, Ipp8u>(src, dst, in, out);
}
