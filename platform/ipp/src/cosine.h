#ifndef IPP_SRC_COSINE_H
#define IPP_SRC_COSINE_H

// Orthonormal two-dimensional cosine transforms through one real Fourier
// transform of the same size. Along each dimension the even samples are
// taken in order and the odd ones backwards (v[n] = x[2n],
// v[N - 1 - n] = x[2n + 1]); the DCT-II of x is then the real part of the
// Fourier spectrum of v turned by e^(-i pi k / 2N). In two dimensions the
// product of two cosines is half the sum of the cosines of the sum and the
// difference, so X(k1, k2) takes V(k1, k2) and V(k1, W - k2), both read
// from the half spectrum the real transform keeps. The inverse runs the
// same steps backwards: the half spectrum is built from four coefficients,
// transformed back, and the samples put back in their places.
//
// FFTW's own cosine solvers allocate their buffers on every call; this way
// shares the allocation-free Fourier plans of the kit. The specification
// holds the twiddles with the orthonormal factors folded in, so a call
// computes no trigonometric function.
#include "fftwPlans.h"
#include "image.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {
namespace cosine {

constexpr unsigned kFwdMagic = 0x44435446u; // "DCTF"
constexpr unsigned kInvMagic = 0x44435449u; // "DCTI"

// Followed by the twiddles: the column ones (W / 2 + 1 real parts, then as
// many imaginary parts), then the row ones (H real, H imaginary).
struct Spec
{
    unsigned magic;
    int width;
    int height;
    int reserved;
};

struct Twiddles
{
    const float* colRe;
    const float* colIm;
    const float* rowRe;
    const float* rowIm;
};

inline long long twiddleFloats(IppiSize size)
{
    return 2LL * (size.width / 2 + 1) + 2LL * size.height;
}

inline long long specBytes(IppiSize size)
{
    return static_cast<long long>(sizeof(Spec)) + twiddleFloats(size) * 4;
}

// The half spectrum in place (rows of 2 (W / 2 + 1) floats), and a row of
// zeros that stands for the coefficients beyond the last row.
inline long long workBytes(IppiSize size)
{
    return (static_cast<long long>(size.height) * 2 * (size.width / 2 + 1) + size.width) * 4 + fftw::kAlign;
}

inline bool sizeValid(IppiSize size)
{
    return size.width > 0 && size.height > 0 && workBytes(size) <= INT_MAX && specBytes(size) <= INT_MAX;
}

inline IppStatus getSize(IppiSize size, int* pSizeSpec, int* pSizeInit, int* pSizeBuf)
{
    if (!pSizeSpec || !pSizeInit || !pSizeBuf)
        return ippStsNullPtrErr;
    if (!sizeValid(size))
        return ippStsSizeErr;
    *pSizeSpec = static_cast<int>(specBytes(size));
    *pSizeInit = 0;
    *pSizeBuf = static_cast<int>(workBytes(size));
    return ippStsNoErr;
}

inline float* twiddleBase(void* pSpec)
{
    return reinterpret_cast<float*>(static_cast<Ipp8u*>(pSpec) + sizeof(Spec));
}

inline Twiddles twiddlesOf(const Spec& s)
{
    const float* base = reinterpret_cast<const float*>(reinterpret_cast<const Ipp8u*>(&s) + sizeof(Spec));
    const int half = s.width / 2 + 1;
    return Twiddles{base, base + half, base + 2 * half, base + 2 * half + s.height};
}

// e^(-i pi k / 2n) for the forward, e^(+i pi k / 2n) for the inverse, times
// the factor of k: the forward's c(k), the inverse's c(0) and c(k) / 2 (the
// inverse's sum counts the first coefficient once, the others twice), and
// scale on top.
inline void twiddle(bool forward, int n, int count, double scale, float* re, float* im)
{
    for (int k = 0; k < count; ++k) {
        const double c = k == 0 ? std::sqrt(1.0 / n) : (forward ? std::sqrt(2.0 / n) : std::sqrt(2.0 / n) / 2.0);
        const double angle = (forward ? -M_PI : M_PI) * k / (2.0 * n);
        re[k] = static_cast<float>(scale * c * std::cos(angle));
        im[k] = static_cast<float>(scale * c * std::sin(angle));
    }
}

inline IppStatus init(unsigned magic, void* pSpec, IppiSize size)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (!sizeValid(size))
        return ippStsSizeErr;
    *static_cast<Spec*>(pSpec) = Spec{magic, size.width, size.height, 0};
    const bool forward = magic == kFwdMagic;
    const int half = size.width / 2 + 1;
    float* base = twiddleBase(pSpec);
    twiddle(forward, size.width, half, 1.0, base, base + half);
    // The forward's half of the product-to-sum rule rides on the rows.
    twiddle(forward, size.height, size.height, forward ? 0.5 : 1.0, base + 2 * half, base + 2 * half + size.height);
    return ippStsNoErr;
}

// Row r of the reordered image holds row sourceRow(r) of the image.
inline int sourceRow(int r, int n)
{
    return r < (n + 1) / 2 ? 2 * r : 2 * (n - 1 - r) + 1;
}

// v[n] = x[2n], v[W - 1 - n] = x[2n + 1].
inline void reorderRow(const float* x, float* v, int width)
{
    int n = 0;
#ifdef __SSE2__
    for (; 2 * n + 8 <= width; n += 4) {
        const __m128 a = _mm_loadu_ps(x + 2 * n);
        const __m128 b = _mm_loadu_ps(x + 2 * n + 4);
        const __m128 odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(v + n, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(v + width - 4 - n, _mm_shuffle_ps(odd, odd, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; 2 * n < width; ++n) {
        v[n] = x[2 * n];
        if (2 * n + 1 < width)
            v[width - 1 - n] = x[2 * n + 1];
    }
}

// The inverse of reorderRow.
inline void restoreRow(const float* v, float* x, int width)
{
    int n = 0;
#ifdef __SSE2__
    for (; 2 * n + 8 <= width; n += 4) {
        const __m128 even = _mm_loadu_ps(v + n);
        const __m128 back = _mm_loadu_ps(v + width - 4 - n);
        const __m128 odd = _mm_shuffle_ps(back, back, _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_ps(x + 2 * n, _mm_unpacklo_ps(even, odd));
        _mm_storeu_ps(x + 2 * n + 4, _mm_unpackhi_ps(even, odd));
    }
#endif
    for (; 2 * n < width; ++n) {
        x[2 * n] = v[n];
        if (2 * n + 1 < width)
            x[2 * n + 1] = v[width - 1 - n];
    }
}

// Output row k1 of the forward from the half-spectrum rows a = V(k1, .) and
// b = V(H - k1, .): with e = c2 V(k1, k2) and f = conj(c2) V(k1, W - k2),
// where V(k1, W - k2) = conj(b[k2]), X(k1, k2) = Re(c1 (e + f)) and
// X(k1, W - k2) = -Im(c1 (e - f)).
inline void forwardRow(const Ipp32fc* a, const Ipp32fc* b, float r1, float i1, const Twiddles& t, int width, float* out)
{
    auto cell = [&](int k) {
        const float cr = t.colRe[k], ci = t.colIm[k];
        const float er = cr * a[k].re - ci * a[k].im, ei = cr * a[k].im + ci * a[k].re;
        const float fr = cr * b[k].re - ci * b[k].im, fi = -(cr * b[k].im + ci * b[k].re);
        const float sr = er + fr, si = ei + fi, dr = er - fr, di = ei - fi;
        out[k] = r1 * sr - i1 * si;
        if (k > 0 && width - k > k)
            out[width - k] = -(r1 * di + i1 * dr);
    };
    cell(0);
    const int pairs = (width - 1) / 2; // k in [1, pairs] writes k and W - k
    int k = 1;
#ifdef __SSE2__
    const __m128 vr1 = _mm_set1_ps(r1), vi1 = _mm_set1_ps(i1);
    const float* af = &a[0].re;
    const float* bf = &b[0].re;
    for (; k + 3 <= pairs; k += 4) {
        const __m128 a0 = _mm_loadu_ps(af + 2 * k), a1 = _mm_loadu_ps(af + 2 * k + 4);
        const __m128 b0 = _mm_loadu_ps(bf + 2 * k), b1 = _mm_loadu_ps(bf + 2 * k + 4);
        const __m128 ar = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)), ai = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 br = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)), bi = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 cr = _mm_loadu_ps(t.colRe + k), ci = _mm_loadu_ps(t.colIm + k);
        const __m128 er = _mm_sub_ps(_mm_mul_ps(cr, ar), _mm_mul_ps(ci, ai));
        const __m128 ei = _mm_add_ps(_mm_mul_ps(cr, ai), _mm_mul_ps(ci, ar));
        const __m128 fr = _mm_sub_ps(_mm_mul_ps(cr, br), _mm_mul_ps(ci, bi));
        const __m128 fiNeg = _mm_add_ps(_mm_mul_ps(cr, bi), _mm_mul_ps(ci, br));
        const __m128 sr = _mm_add_ps(er, fr), si = _mm_sub_ps(ei, fiNeg);
        const __m128 dr = _mm_sub_ps(er, fr), di = _mm_add_ps(ei, fiNeg);
        _mm_storeu_ps(out + k, _mm_sub_ps(_mm_mul_ps(vr1, sr), _mm_mul_ps(vi1, si)));
        const __m128 mirrored = _mm_sub_ps(_mm_setzero_ps(), _mm_add_ps(_mm_mul_ps(vr1, di), _mm_mul_ps(vi1, dr)));
        // Lanes k .. k + 3 go to W - k .. W - k - 3.
        _mm_storeu_ps(out + width - k - 3, _mm_shuffle_ps(mirrored, mirrored, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; k <= pairs; ++k)
        cell(k);
    if (width % 2 == 0 && width > 1)
        cell(width / 2);
}

// Half-spectrum row k1 of the inverse from the coefficient rows p = X(k1, .)
// and q = X(H - k1, .) (zeros for k1 = 0): U = c1 c2 ((p[k] - q[W - k])
// - i (p[W - k] + q[k])), the terms at W counting as 0.
inline void inverseRow(const float* p, const float* q, float r1, float i1, const Twiddles& t, int width, Ipp32fc* u)
{
    auto cell = [&](int k) {
        const float pw = k > 0 ? p[width - k] : 0.0f, qw = k > 0 ? q[width - k] : 0.0f;
        const float gr = p[k] - qw, gi = -(pw + q[k]);
        const float cr = t.colRe[k], ci = t.colIm[k];
        const float tr = cr * gr - ci * gi, ti = cr * gi + ci * gr;
        u[k] = Ipp32fc{r1 * tr - i1 * ti, r1 * ti + i1 * tr};
    };
    cell(0);
    const int last = width / 2;
    int k = 1;
#ifdef __SSE2__
    const __m128 vr1 = _mm_set1_ps(r1), vi1 = _mm_set1_ps(i1);
    float* uf = &u[0].re;
    for (; k + 3 <= last; k += 4) {
        const __m128 pk = _mm_loadu_ps(p + k), qk = _mm_loadu_ps(q + k);
        // Lanes k .. k + 3 read W - k .. W - k - 3.
        const __m128 pb = _mm_loadu_ps(p + width - k - 3), qb = _mm_loadu_ps(q + width - k - 3);
        const __m128 pw = _mm_shuffle_ps(pb, pb, _MM_SHUFFLE(0, 1, 2, 3)), qw = _mm_shuffle_ps(qb, qb, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128 gr = _mm_sub_ps(pk, qw), gi = _mm_sub_ps(_mm_setzero_ps(), _mm_add_ps(pw, qk));
        const __m128 cr = _mm_loadu_ps(t.colRe + k), ci = _mm_loadu_ps(t.colIm + k);
        const __m128 tr = _mm_sub_ps(_mm_mul_ps(cr, gr), _mm_mul_ps(ci, gi));
        const __m128 ti = _mm_add_ps(_mm_mul_ps(cr, gi), _mm_mul_ps(ci, gr));
        const __m128 ur = _mm_sub_ps(_mm_mul_ps(vr1, tr), _mm_mul_ps(vi1, ti));
        const __m128 ui = _mm_add_ps(_mm_mul_ps(vr1, ti), _mm_mul_ps(vi1, tr));
        _mm_storeu_ps(uf + 2 * k, _mm_unpacklo_ps(ur, ui));
        _mm_storeu_ps(uf + 2 * k + 4, _mm_unpackhi_ps(ur, ui));
    }
#endif
    for (; k <= last; ++k)
        cell(k);
}

template <bool Forward>
IppStatus transformRows(const Spec& s, const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp8u* pBuffer)
{
    const int width = s.width, height = s.height;
    const long long rowFloats = 2LL * (width / 2 + 1);
    float* buffer = fftw::alignedIn(pBuffer);
    const fftw::PlanHandle plan =
        fftw::plan(Forward ? fftw::EKind::RealToComplex : fftw::EKind::ComplexToReal, width, height, buffer);
    if (!plan)
        return ippStsMemAllocErr;
    const Twiddles t = twiddlesOf(s);
    auto half = [&](int r) { return reinterpret_cast<Ipp32fc*>(buffer + r * rowFloats); };
    if (Forward) {
        for (int r = 0; r < height; ++r)
            reorderRow(rowAt(pSrc, srcStep, sourceRow(r, height)), buffer + r * rowFloats, width);
        fftw::execute(*plan, buffer);
        for (int k1 = 0; k1 < height; ++k1)
            forwardRow(half(k1), half((height - k1) % height), t.rowRe[k1], t.rowIm[k1], t, width, rowAt(pDst, dstStep, k1));
    } else {
        float* zeros = buffer + height * rowFloats;
        for (int x = 0; x < width; ++x)
            zeros[x] = 0.0f;
        for (int k1 = 0; k1 < height; ++k1)
            inverseRow(rowAt(pSrc, srcStep, k1), k1 == 0 ? zeros : rowAt(pSrc, srcStep, height - k1), t.rowRe[k1], t.rowIm[k1], t,
                       width, half(k1));
        fftw::execute(*plan, buffer);
        for (int r = 0; r < height; ++r)
            restoreRow(buffer + r * rowFloats, rowAt(pDst, dstStep, sourceRow(r, height)), width);
    }
    return ippStsNoErr;
}

// The transform with its checks. Images with rows off the element grid go
// through aligned copies; the specification and the work buffer stay.
template <bool Forward>
IppStatus transform(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const void* pSpec, Ipp8u* pBuffer)
{
    if (!pSrc || !pDst || !pSpec || !pBuffer)
        return ippStsNullPtrErr;
    const Spec& s = *static_cast<const Spec*>(pSpec);
    if (s.magic != (Forward ? kFwdMagic : kInvMagic))
        return ippStsContextMatchErr;
    const IppiSize roi{s.width, s.height};
    if (!stepHolds(srcStep, roi, 4) || !stepHolds(dstStep, roi, 4))
        return ippStsStepErr;
    if (!rowsOnGrid(pSrc, srcStep) || !rowsOnGrid(pDst, dstStep))
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, roi, Around{0, 0, 0, 0},
                               [&](const Ipp32f* a, int as, Ipp32f* d, int ds) { return transformRows<Forward>(s, a, as, d, ds, pBuffer); });
    return transformRows<Forward>(s, pSrc, srcStep, pDst, dstStep, pBuffer);
}

} // namespace cosine
} // namespace ippkit

#endif
