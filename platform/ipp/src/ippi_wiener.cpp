// The Wiener filter.
// The filter has no border rule: the mask placed by the anchor reads the
// source's memory around the ROI, so its caller supplies that margin.
#include "neighbourhood.h"
#include "offgrid.h"
#include "quotient.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

// The means and variances of elements 0 .. len - 1 from the column sums
// s1 and s2 (pixels step elements apart): each sum from 0 across the
// mask's columns in order, then the quotients as quotient<Fused> gives them.
template <bool Fused>
struct BlockStats
{
    static void run(const double* s1, const double* s2, int len, int columns, int step, double count, double inverse, double* m,
                    double* v2)
    {
        // 0 + x, not x: a sum of -0 is +0.
#pragma omp simd
        for (int k = 0; k < len; ++k) {
            m[k] = 0.0 + s1[k];
            v2[k] = 0.0 + s2[k];
        }
        for (int i = 1; i < columns; ++i) {
            const double* c1 = s1 + static_cast<std::size_t>(i) * step;
            const double* c2 = s2 + static_cast<std::size_t>(i) * step;
#pragma omp simd
            for (int k = 0; k < len; ++k) {
                m[k] += c1[k];
                v2[k] += c2[k];
            }
        }
#pragma omp simd
        for (int k = 0; k < len; ++k) {
            const double mu = quotient<Fused>(m[k], count, inverse);
            m[k] = mu;
            v2[k] = std::max(quotient<Fused>(v2[k], count, inverse) - mu * mu, 0.0);
        }
    }
};

// n^2 times the variance of elements 0 .. len - 1 from the column sums s1
// and s2 (pixels step elements apart), n x (sum of squares) - sum^2, each
// sum across the mask's columns; exact where the caller checked it is.
template <bool Wide>
struct ExactTerms
{
    static void run(const double* s1, const double* s2, int len, int columns, int step, double count, long long* terms)
    {
        for (int k = 0; k < len; ++k) {
            double sum = s1[k], squares = s2[k];
            for (int i = 1; i < columns; ++i) {
                sum += s1[k + static_cast<std::size_t>(i) * step];
                squares += s2[k + static_cast<std::size_t>(i) * step];
            }
            terms[k] = static_cast<long long>(count * squares - sum * sum);
        }
    }
};

#ifdef __x86_64__
#define WIENER_AVX512 IPPKIT_QUOTIENT_AVX512

template <>
struct ExactTerms<true>
{
    __attribute__((target(WIENER_AVX512))) static void run(const double* s1, const double* s2, int len, int columns, int step,
                                                          double count, long long* terms)
    {
        const __m512d n = _mm512_set1_pd(count);
        int k = 0;
        for (; k + 8 <= len; k += 8) {
            __m512d sum = _mm512_loadu_pd(s1 + k), squares = _mm512_loadu_pd(s2 + k);
            for (int i = 1; i < columns; ++i) {
                sum = _mm512_add_pd(sum, _mm512_loadu_pd(s1 + k + static_cast<std::size_t>(i) * step));
                squares = _mm512_add_pd(squares, _mm512_loadu_pd(s2 + k + static_cast<std::size_t>(i) * step));
            }
            const __m512d term = _mm512_sub_pd(_mm512_mul_pd(n, squares), _mm512_mul_pd(sum, sum));
            _mm512_storeu_si512(terms + k, _mm512_maskz_cvttpd_epi64(0xFF, term));
        }
        ExactTerms<false>::run(s1 + k, s2 + k, len - k, columns, step, count, terms + k);
    }
};

template <>
struct BlockStats<true>
{
    __attribute__((target(WIENER_AVX512))) static void run(const double* s1, const double* s2, int len, int columns, int step,
                                                          double count, double inverse, double* m, double* v2)
    {
        const __m512d b = _mm512_set1_pd(count), inv = _mm512_set1_pd(inverse), zero = _mm512_setzero_pd();
        int k = 0;
        for (; k + 8 <= len; k += 8) {
            __m512d sum = _mm512_add_pd(zero, _mm512_loadu_pd(s1 + k));
            __m512d squares = _mm512_add_pd(zero, _mm512_loadu_pd(s2 + k));
            for (int i = 1; i < columns; ++i) {
                sum = _mm512_add_pd(sum, _mm512_loadu_pd(s1 + k + static_cast<std::size_t>(i) * step));
                squares = _mm512_add_pd(squares, _mm512_loadu_pd(s2 + k + static_cast<std::size_t>(i) * step));
            }
            const __m512d mu = quotientAvx512(sum, b, inv);
            _mm512_storeu_pd(m + k, mu);
            const __m512d spread = _mm512_sub_pd(quotientAvx512(squares, b, inv), _mm512_mul_pd(mu, mu));
            _mm512_storeu_pd(v2 + k, _mm512_maskz_max_pd(0xFF, spread, zero));
        }
        for (; k < len; ++k) {
            double sum = 0.0 + s1[k], squares = 0.0 + s2[k];
            for (int i = 1; i < columns; ++i) {
                sum += s1[k + static_cast<std::size_t>(i) * step];
                squares += s2[k + static_cast<std::size_t>(i) * step];
            }
            const double mu = quotient<true>(sum, count, inverse);
            m[k] = mu;
            v2[k] = std::max(quotient<true>(squares, count, inverse) - mu * mu, 0.0);
        }
    }
};

// The filtered values of elements 0 .. len - 1 (a block starting at a
// pixel) from their means m, variances v2 and the noise floors per element
// (floors[k % (8 x channels)] for element k), as the plain loop gives them.
template <typename T>
__attribute__((target(IPPKIT_AVX512))) void resultAvx512(const double* m, const double* v2, const T* in, T* out, int len,
                                                         const double* floors, int channels)
{
    const __m512d zero = _mm512_setzero_pd();
    const __mmask8 all = 0xFF;
    const int period = 8 * channels;
    int k = 0;
    for (; k + 8 <= len; k += 8) {
        const __m512d mu = _mm512_loadu_pd(m + k), s2 = _mm512_loadu_pd(v2 + k);
        const __m512d above = _mm512_maskz_max_pd(all, _mm512_sub_pd(s2, _mm512_loadu_pd(floors + k % period)), zero);
        const __m512d gain = _mm512_div_pd(above, s2);
        const __m512d value = _mm512_add_pd(mu, _mm512_mul_pd(gain, _mm512_sub_pd(eightAsDouble(in + k), mu)));
        const __m512d v = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(s2, zero, _CMP_EQ_OQ), value, mu);
        if constexpr (std::is_same<T, float>::value) {
            _mm256_storeu_ps(out + k, _mm512_maskz_cvtpd_ps(all, v));
        } else {
            // NaN as 0, saturated, then to nearest with ties to even (the
            // default rounding): fromDouble's bits, as the bounds are whole.
            const __m512d lo = _mm512_set1_pd(double(std::numeric_limits<T>::lowest()));
            const __m512d hi = _mm512_set1_pd(double(std::numeric_limits<T>::max()));
            const __m512d number = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, v, _CMP_ORD_Q), v);
            const __m256i whole = _mm512_maskz_cvtpd_epi32(all, _mm512_maskz_min_pd(all, _mm512_maskz_max_pd(all, number, lo), hi));
            if constexpr (sizeof(T) == 1)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm256_maskz_cvtepi32_epi8(all, whole));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_maskz_cvtepi32_epi16(all, whole));
        }
    }
    for (; k < len; ++k) {
        const double mu = m[k], s2 = v2[k];
        const double gain = std::max(s2 - floors[k % period], 0.0) / s2;
        out[k] = fromDouble<T>(s2 == 0 ? mu : mu + gain * (static_cast<double>(in[k]) - mu));
    }
}
#undef WIENER_AVX512
#endif

template <typename T, int Channels>
IppStatus wiener(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, const Ipp32f* noise,
                 Ipp8u* buffer)
{
    const int pixel = static_cast<int>(sizeof(T)) * Channels;
    if (!noise || !buffer)
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    if (anchor.x < 0 || anchor.y < 0 || anchor.x >= mask.width || anchor.y >= mask.height)
        return ippStsAnchorErr;
    for (int c = 0; c < Channels; ++c)
        if (!(noise[c] >= 0.0f && noise[c] <= 1.0f))
            return ippStsNoiseRangeErr;
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, Channels, dst, dstStep, Channels, roi,
                               Around{anchor.x, anchor.y, mask.width - 1 - anchor.x, mask.height - 1 - anchor.y},
                               [&](const T* s, int ss, T* d, int ds) {
                                   return wiener<T, Channels>(s, ss, d, ds, roi, mask, anchor, noise, buffer);
                               });
    // Per pixel and channel the local mean and variance, from sums of the
    // mask's rows per column and then of its columns; a row at a time,
    // once for the mean of the variances and again for the result, so
    // nothing of the image's size is kept.
    const int w = roi.width, n = w * Channels, spanLen = (w + mask.width - 1) * Channels;
    double* columnSums = reinterpret_cast<double*>(aligned(buffer));
    double* columnSquares = columnSums + spanLen;
    double* varianceRows = columnSquares + spanLen; // two rows of n
    // Integer sums are exact in double while they stay below 2^53, so the
    // column sums of the next row may take the new row and drop the old
    // one and give the bits that summing the mask gives.
    const double largest = std::is_integral<T>::value
                               ? std::max(-double(std::numeric_limits<T>::lowest()), double(std::numeric_limits<T>::max()))
                               : 0.0;
    const double area = static_cast<double>(mask.width) * mask.height;
    const bool running = std::is_integral<T>::value && largest * largest * area < 9007199254740992.0;
    // For integers n x (sum of squares) - sum^2 is n^2 times the variance
    // exactly; below 2^52 (n^2 x largest^2 bounds it) it is exact in double
    // and a chunk of kChunk of them sums exactly in 64 bits, so the mean of
    // the variances comes from their exact total, and every pixel's term
    // is summed in vector lanes instead of one chain of rounded adds.
    const bool exactTotal = running && largest * largest * area * area < 4503599627370496.0;
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    onWidestIsa([&, n, spanLen, running, exactTotal](auto isa) {
        constexpr bool fused = decltype(isa)::value == Isa::Avx512;
        const int height = roi.height, maskWidth = mask.width, maskHeight = mask.height, ax = anchor.x, ay = anchor.y;
        const int inStep = srcStep, outStep = dstStep;
        const T* const source = src;
        T* const target = dst;
        double* const s1 = columnSums;
        double* const s2 = columnSquares;
        const double count = static_cast<double>(maskWidth) * maskHeight, inverse = 1.0 / count;
        const auto spanOf = [&](int y) { return rowAt(source, inStep, y) - static_cast<std::ptrdiff_t>(ax) * Channels; };
        // The column sums of output row y.
        const auto columns = [&](int y) {
            if (running && y > 0) {
                const T* add = spanOf(y - ay + maskHeight - 1);
                const T* drop = spanOf(y - ay - 1);
#pragma omp simd
                for (int k = 0; k < spanLen; ++k) {
                    const double a = add[k], d = drop[k];
                    s1[k] += a - d;
                    s2[k] += a * a - d * d;
                }
                return;
            }
            for (int k = 0; k < spanLen; ++k)
                s1[k] = s2[k] = 0;
            for (int j = 0; j < maskHeight; ++j) {
                const T* in = spanOf(y - ay + j);
#pragma omp simd
                for (int k = 0; k < spanLen; ++k) {
                    const double v = in[k];
                    s1[k] += v;
                    s2[k] += v * v;
                }
            }
        };
        // The rows go in blocks of whole pixels, small enough to stay in
        // the first-level cache between the loops over them: short ones
        // between the links of the chain below, longer ones for the
        // result, whose byte loops take many elements per step.
        constexpr int kBlock = 32 * Channels, kResultBlock = 128 * Channels;
        const auto stats = [&](int from, int len, double* m, double* v2) {
            BlockStats<fused>::run(s1 + from, s2 + from, len, maskWidth, Channels, count, inverse, m, v2);
        };
        // Each channel's sum of variances pixel by pixel in order, as its
        // rounding depends on it. That chain of adds waits on each add, so
        // it runs over the previous row in blocks between the blocks of
        // the next row's variances, which do not wait on it.
        double total[Channels] = {};
        const auto addUp = [&total](const double* v, int from, int to) {
            double t[Channels];
            for (int c = 0; c < Channels; ++c)
                t[c] = total[c];
            for (int k = from; k < to; k += Channels)
                for (int c = 0; c < Channels; ++c)
                    t[c] += v[k + c];
            for (int c = 0; c < Channels; ++c)
                total[c] = t[c];
        };
        alignas(64) double means[kResultBlock];
        // n^2 times each channel's total of variances, exactly.
        __int128 exact[Channels] = {};
        constexpr int kChunk = 1024;
        long long* terms = reinterpret_cast<long long*>(varianceRows);
        for (int y = 0; exactTotal && y < height; ++y) {
            columns(y);
            const double* c1 = s1;
            const double* c2 = s2;
            ExactTerms<fused>::run(c1, c2, n, maskWidth, Channels, count, terms);
            for (int from = 0; from < n; from += kChunk * Channels) {
                const int to = std::min(n, from + kChunk * Channels);
                if constexpr (Channels == 1) {
                    long long part = 0;
#pragma omp simd reduction(+ : part)
                    for (int k = from; k < to; ++k)
                        part += terms[k];
                    exact[0] += part;
                } else {
                    long long part[Channels] = {};
                    for (int k = from; k < to; k += Channels)
                        for (int c = 0; c < Channels; ++c)
                            part[c] += terms[k + c];
                    for (int c = 0; c < Channels; ++c)
                        exact[c] += part[c];
                }
            }
        }
        for (int y = 0; !exactTotal && y < height; ++y) {
            columns(y);
            double* current = varianceRows + static_cast<std::size_t>(y % 2) * n;
            const double* previous = varianceRows + static_cast<std::size_t>((y + 1) % 2) * n;
            for (int from = 0; from < n; from += kBlock) {
                const int len = std::min(kBlock, n - from);
                stats(from, len, means, current + from);
                if (y > 0)
                    addUp(previous, from, from + len);
            }
        }
        if (exactTotal)
            for (int c = 0; c < Channels; ++c)
                total[c] = static_cast<double>(exact[c]) / (count * count);
        else
            addUp(varianceRows + static_cast<std::size_t>((height - 1) % 2) * n, 0, n);
        double noise2[Channels];
        for (int c = 0; c < Channels; ++c)
            noise2[c] = static_cast<double>(noise[c]) * total[c] / (static_cast<double>(roi.width) * roi.height);
        alignas(64) double variances[kResultBlock], values[kResultBlock], floors[8 * Channels];
        for (int k = 0; k < 8 * Channels; ++k)
            floors[k] = noise2[k % Channels];
        for (int y = 0; y < height; ++y) {
            columns(y);
            const T* in = rowAt(source, inStep, y);
            T* out = rowAt(target, outStep, y);
            for (int from = 0; from < n; from += kResultBlock) {
                const int len = std::min(kResultBlock, n - from);
                stats(from, len, means, variances);
                const T* inBlock = in + from;
                T* outBlock = out + from;
#ifdef __x86_64__
                if constexpr (fused) {
                    resultAvx512(means, variances, inBlock, outBlock, len, floors, Channels);
                    continue;
                }
#endif
                // The values in double, then in T: one loop of each type
                // vectorises at its own width.
                double* result = means;
#pragma omp simd
                for (int k = 0; k < len; ++k)
                    values[k] = static_cast<double>(inBlock[k]);
                if constexpr (Channels == 1) {
                    const double floor = noise2[0];
#pragma omp simd
                    for (int k = 0; k < len; ++k) {
                        const double m = means[k], v2 = variances[k];
                        result[k] = v2 == 0 ? m : m + std::max(v2 - floor, 0.0) / v2 * (values[k] - m);
                    }
                } else {
                    // Blocks start at a pixel, so k % Channels is the channel.
                    for (int k = 0; k < len; ++k) {
                        const double m = means[k], v2 = variances[k];
                        const double gain = std::max(v2 - noise2[k % Channels], 0.0) / v2;
                        result[k] = v2 == 0 ? m : m + gain * (values[k] - m);
                    }
                }
#pragma omp simd
                for (int k = 0; k < len; ++k)
                    outBlock[k] = fromDouble<T>(result[k]);
            }
        }
    });
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFilterWienerGetBufferSize(IppiSize dstRoiSize, IppiSize maskSize, int channels, int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    *pBufferSize = 0;
    if (checkRoi(dstRoiSize))
        return ippStsSizeErr;
    if (!maskValid(maskSize))
        return ippStsMaskSizeErr;
    if (channels != 1 && channels != 3 && channels != 4)
        return ippStsBadArgErr;
    // Room for the means and variances of the whole ROI and two lines of
    // column sums: more than the filter uses (the two lines and two rows
    // of variances).
    const long long span = static_cast<long long>(dstRoiSize.width) + maskSize.width - 1;
    return answerSize((static_cast<long long>(dstRoiSize.width) * dstRoiSize.height + span) * channels * 2 * 8, pBufferSize);
}

IppStatus ippiFilterWiener_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[3], Ipp8u* pBuffer) { return wiener<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[4], Ipp8u* pBuffer) { return wiener<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }

