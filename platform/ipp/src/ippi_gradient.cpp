// Gradient vectors in one pass (the shared derivatives, then magnitude and
// angle of the wanted outputs) and the colour gradient to grey.
#include "angle.h"
#include "derivative.h"
#include "offgrid.h"
#include "rootLanes.h"
#include "roundbyte.h"
#include "wide.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using namespace ippkit;

namespace {

// Sums of 8-bit sources are exact in 16 bits; the others go through floats.
template <typename T>
using SumOf = typename std::conditional<std::is_same<T, Ipp8u>::value, Ipp16s, Ipp32f>::type;

template <typename T>
long long gradientBytes(IppiSize roi, int reach, int channels)
{
    const long long sums = nbh::alignUp(static_cast<long long>(roi.width) * roi.height * channels * static_cast<long long>(sizeof(SumOf<T>)));
    return deriv::paddedBytes<T>(roi, reach, channels) + 2 * sums;
}

// The kernel's size is known only per entry point: the query answers for
// the largest mask the size takes, Sobel's.
template <typename T>
IppStatus querySize(IppiSize roi, IppiMaskSize mask, int channels, int* pSize)
{
    const int reach = deriv::reachOf(ippFilterSobel, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    return nbh::answerSize(gradientBytes<T>(roi, reach, channels), pSize);
}

template <typename D>
D magnitudeOf(float dx, float dy, bool l1)
{
    if constexpr (std::is_same<D, Ipp16s>::value) {
        // Nearest, ties to even, and saturated; m is never negative. The
        // sums are integers whose squares add up past float's exact range
        // (Scharr's reach more than doubles it), so the root is taken in
        // double, where the sum is exact and the rounding then right.
        const double m = l1 ? double(std::fabs(dx) + std::fabs(dy)) : std::sqrt(double(dx) * dx + double(dy) * dy);
        const double v = m < 32767.0 ? m : 32767.0;
        return Ipp16s((v + 6755399441055744.0) - 6755399441055744.0);
    } else {
        return l1 ? std::fabs(dx) + std::fabs(dy) : std::sqrt(dx * dx + dy * dy);
    }
}

float angleOf(float dx, float dy)
{
    const float a = atan2Approx(dy, dx);
    // atan2 gives -pi for a negative zero dy; the range is (-pi, pi].
    return a == -float(M_PI) ? float(M_PI) : a;
}

// One row of one-channel magnitudes and angles, each its own loop without a
// branch inside, so both vectorise.
template <typename S, typename D>
void gradientRow(const S* gx, const S* gy, int w, D* mag, Ipp32f* angle, bool l1)
{
    if (mag) {
        if (l1) {
#pragma omp simd
            for (int x = 0; x < w; ++x)
                mag[x] = magnitudeOf<D>(float(gx[x]), float(gy[x]), true);
        } else {
#pragma omp simd
            for (int x = 0; x < w; ++x)
                mag[x] = magnitudeOf<D>(float(gx[x]), float(gy[x]), false);
        }
    }
    if (angle) {
#pragma omp simd
        for (int x = 0; x < w; ++x)
            angle[x] = angleOf(float(gx[x]), float(gy[x]));
    }
}

#ifdef __x86_64__
#define GRADIENT_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"))) inline

// Sixteen pixels of gradientRowAvx512 from x on, the lanes of m only; a
// full step stores without a mask: masked and narrowing stores to memory
// are slow on some processors. (The zero-masked forms keep GCC 12 from
// warning of its plain forms' undefined start.)
template <bool Full>
GRADIENT_AVX512 void gradientLanes(const Ipp16s* gx, const Ipp16s* gy, int x, __mmask16 m, Ipp16s* mag, Ipp32f* angle, bool l1)
{
    const __m512i ix = _mm512_maskz_cvtepi16_epi32(m, _mm256_maskz_loadu_epi16(m, gx + x));
    const __m512i iy = _mm512_maskz_cvtepi16_epi32(m, _mm256_maskz_loadu_epi16(m, gy + x));
    const __m512 fx = _mm512_maskz_cvtepi32_ps(m, ix), fy = _mm512_maskz_cvtepi32_ps(m, iy);
    if (mag) {
        const __m512i r = l1 ? _mm512_add_epi32(_mm512_maskz_abs_epi32(m, ix), _mm512_maskz_abs_epi32(m, iy))
                             : roundedRootLanes(_mm512_add_epi32(_mm512_mullo_epi32(ix, ix), _mm512_mullo_epi32(iy, iy)));
        const __m256i m16 = _mm512_maskz_cvtsepi32_epi16(m, r);
        if (Full)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(mag + x), m16);
        else
            _mm256_mask_storeu_epi16(mag + x, m, m16);
    }
    if (angle) {
        const __m512 a = atan2IntegerLanes(fy, fx);
        if (Full)
            _mm512_storeu_ps(angle + x, a);
        else
            _mm512_mask_storeu_ps(angle + x, m, a);
    }
}

// gradientRow for 16-bit sums on AVX-512, the same values: sixteen pixels
// a step, the last one masked.
GRADIENT_AVX512 void gradientRowAvx512(const Ipp16s* gx, const Ipp16s* gy, int w, Ipp16s* mag, Ipp32f* angle, bool l1)
{
    int x = 0;
    for (; x + 16 <= w; x += 16)
        gradientLanes<true>(gx, gy, x, __mmask16(0xffff), mag, angle, l1);
    if (x < w)
        gradientLanes<false>(gx, gy, x, __mmask16((1u << (w - x)) - 1), mag, angle, l1);
}
#undef GRADIENT_AVX512

// gradientRow for 16-bit sums on AVX2, the same values: eight pixels a
// step, the rest one by one.
__attribute__((target("avx2"))) inline void gradientRowAvx2(const Ipp16s* gx, const Ipp16s* gy, int w, Ipp16s* mag, Ipp32f* angle,
                                                            bool l1)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i ix = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gx + x)));
        const __m256i iy = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gy + x)));
        if (mag) {
            const __m256i r = l1 ? _mm256_add_epi32(_mm256_abs_epi32(ix), _mm256_abs_epi32(iy))
                                 : roundedRootLanesAvx2(_mm256_add_epi32(_mm256_mullo_epi32(ix, ix), _mm256_mullo_epi32(iy, iy)));
            // Two halves packed with saturation: the lanes stay in order.
            const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mag + x), packed);
        }
        if (angle)
            _mm256_storeu_ps(angle + x, atan2IntegerLanesAvx2(_mm256_cvtepi32_ps(iy), _mm256_cvtepi32_ps(ix)));
    }
    for (; x < w; ++x) {
        if (mag)
            mag[x] = magnitudeOf<Ipp16s>(float(gx[x]), float(gy[x]), l1);
        if (angle)
            angle[x] = angleOf(float(gx[x]), float(gy[x]));
    }
}
#endif

// Integers (bytes of C channels, or words) row by row: the derivatives
// straight from the source rows (or the in-memory rows, the replicated
// edge rows or a row of the constant), then magnitude and angle while the
// rows of sums are still in the first-level cache. lineX and lineY take
// the sums of the outputs not wanted, sumsX and sumsY (C > 1) every
// channel's, constant the row of the constant.
template <typename K, int C, typename T, typename D>
void integerPairs(const T* src, int srcStep, D* pGx, int gxStep, D* pGy, int gyStep, D* pMag, int magStep, Ipp32f* pAngle,
                  int angleStep, IppiSize roi, bool l1, int border, const T* value, T* constant, D* lineX, D* lineY, Ipp16s* sumsX,
                  Ipp16s* sumsY)
{
    const int w = roi.width, h = roi.height;
    const bool replicate = border & ippBorderRepl;
    if (!replicate)
        for (int x = 0; x < w; ++x)
            std::memcpy(constant + static_cast<std::size_t>(x) * C, value, C * sizeof(T));
    onWidestIsa([&](auto isa) {
        for (int y = 0; y < h; ++y) {
            const T* rows[2 * K::reach + 1];
            for (int j = 0; j <= 2 * K::reach; ++j) {
                const T* row = nbh::sourceRow(src, srcStep, h, border, y + j - K::reach);
                rows[j] = row ? row : constant;
            }
            D* gx = pGx ? rowAt(pGx, gxStep, y) : lineX;
            D* gy = pGy ? rowAt(pGy, gyStep, y) : lineY;
            if constexpr (C == 1) {
                deriv::pairRow<K>(rows, w, replicate, value, gx, gy);
            } else if constexpr (std::is_same<D, Ipp16s>::value) {
                deriv::pairRow<K, C>(rows, w, replicate, value, sumsX, sumsY);
                for (int x = 0; x < w; ++x) {
                    // The channel of the largest magnitude, the lowest on
                    // ties; the squares of byte sums add up exactly in int.
                    int best = 0, bestMag = -1;
                    for (int c = 0; c < C; ++c) {
                        const int ix = sumsX[x * C + c], iy = sumsY[x * C + c];
                        const int m = l1 ? std::abs(ix) + std::abs(iy) : ix * ix + iy * iy;
                        if (m > bestMag) {
                            bestMag = m;
                            best = c;
                        }
                    }
                    gx[x] = sumsX[x * C + best];
                    gy[x] = sumsY[x * C + best];
                }
            }
            D* mag = pMag ? rowAt(pMag, magStep, y) : nullptr;
            Ipp32f* angle = pAngle ? rowAt(pAngle, angleStep, y) : nullptr;
#ifdef __x86_64__
            if constexpr (std::is_same<D, Ipp16s>::value && decltype(isa)::value == Isa::Avx512) {
                gradientRowAvx512(gx, gy, w, mag, angle, l1);
                continue;
            }
            if constexpr (std::is_same<D, Ipp16s>::value && decltype(isa)::value == Isa::Avx2) {
                gradientRowAvx2(gx, gy, w, mag, angle, l1);
                continue;
            }
#endif
            gradientRow(gx, gy, w, mag, angle, l1);
        }
    });
}

// An output's aligned copy for a call off the element grid (none for a
// null output); back() copies it to the caller's rows.
template <typename E>
struct AlignedOutput
{
    AlignedOutput(E* to, int toStep, IppiSize roi)
        : to(to), toStep(toStep), roi(roi), rows(to ? static_cast<std::size_t>(roi.width) * roi.height : 0)
    {
    }
    E* data() { return to ? rows.data() : nullptr; }
    int step() const { return roi.width * int(sizeof(E)); }
    void back() const
    {
        if (to)
            copyRows(rows.data(), step(), to, toStep, roi.width, roi.height);
    }

    E* to;
    int toStep;
    IppiSize roi;
    std::vector<E> rows;
};

// call(src, srcStep, gx, gxStep, gy, gyStep, mag, magStep, angle, angleStep)
// on aligned copies of a source and outputs with rows off the element grid:
// the source with the rows above and below it that the in-memory flags let
// the kernels read, each output given (a null one stays null). OpenCV takes
// steps of whole elements only, and the integer rows load elements as their
// type.
template <typename T, typename D, typename Call>
__attribute__((noinline, cold)) IppStatus onAlignedImages(const T* src, int srcStep, int channels, IppiSize roi, int reach, int border,
                                                          D* gx, int gxStep, D* gy, int gyStep, D* mag, int magStep, Ipp32f* angle,
                                                          int angleStep, Call call)
{
    const int above = (border & ippBorderInMemTop) ? reach : 0, below = (border & ippBorderInMemBottom) ? reach : 0;
    const int w = roi.width * channels, h = roi.height + above + below;
    std::vector<T> source(static_cast<std::size_t>(w) * h);
    copyRows(rowAt(src, srcStep, -above), srcStep, source.data(), w * int(sizeof(T)), w, h);
    AlignedOutput<D> x(gx, gxStep, roi), y(gy, gyStep, roi), m(mag, magStep, roi);
    AlignedOutput<Ipp32f> a(angle, angleStep, roi);
    const IppStatus st = call(static_cast<const T*>(source.data() + static_cast<std::size_t>(above) * w), w * int(sizeof(T)), x.data(),
                              x.step(), y.data(), y.step(), m.data(), m.step(), a.data(), a.step());
    x.back();
    y.back();
    m.back();
    a.back();
    return st;
}

template <typename T, typename D>
IppStatus gradientVector(int kernel, const T* pSrc, int srcStep, D* pGx, int gxStep, D* pGy, int gyStep, D* pMag, int magStep,
                         Ipp32f* pAngle, int angleStep, IppiSize roi, IppiMaskSize mask, IppNormType norm, IppiBorderType border,
                         const T* value, int channels, Ipp8u* pBuffer)
{
    if (!pSrc || !value || (!pGx && !pGy && !pMag && !pAngle))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const int srcPixel = int(sizeof(T)) * channels;
    if (!stepHolds(srcStep, roi, srcPixel) || (pGx && !stepHolds(gxStep, roi, sizeof(D))) || (pGy && !stepHolds(gyStep, roi, sizeof(D)))
        || (pMag && !stepHolds(magStep, roi, sizeof(D))) || (pAngle && !stepHolds(angleStep, roi, sizeof(Ipp32f))))
        return ippStsStepErr;
    const int reach = deriv::reachOf(kernel, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    if (norm != ippNormL1 && norm != ippNormL2)
        return ippStsBadArgErr;
    if (!deriv::borderValid(border))
        return ippStsBorderErr;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (!rowsOnGrid(pSrc, srcStep) || (pGx && !rowsOnGrid(pGx, gxStep)) || (pGy && !rowsOnGrid(pGy, gyStep))
        || (pMag && !rowsOnGrid(pMag, magStep)) || (pAngle && !rowsOnGrid(pAngle, angleStep)))
        return onAlignedImages(pSrc, srcStep, channels, roi, reach, border, pGx, gxStep, pGy, gyStep, pMag, magStep, pAngle, angleStep,
                               [=](const T* s, int ss, D* gx, int gxs, D* gy, int gys, D* m, int ms, Ipp32f* a, int as) {
                                   return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, value,
                                                         channels, pBuffer);
                               });
    T* plane = reinterpret_cast<T*>(nbh::aligned(pBuffer));
    unsigned char* sums = reinterpret_cast<unsigned char*>(plane) + deriv::paddedBytes<T>(roi, reach, channels);
    const std::size_t sumBytes =
        nbh::alignUp(static_cast<long long>(roi.width) * roi.height * channels * static_cast<long long>(sizeof(SumOf<T>)));
    const bool l1 = norm == ippNormL1;
    if constexpr (!std::is_same<T, Ipp32f>::value) {
        // The work buffer holds a padded frame and two frames of sums: here
        // the row of the constant leads the first; one channel's unwanted
        // rows of sums start the two others. Three channels' rows of sums
        // take those instead, the chosen ones follow the constant.
        T* constant = plane;
        auto* first = reinterpret_cast<D*>(sums);
        auto* second = reinterpret_cast<D*>(sums + sumBytes);
        auto* afterConstant = reinterpret_cast<D*>(reinterpret_cast<unsigned char*>(constant) + ((3 * roi.width + 1) & ~1));
        const auto run = [&](auto kernelTag, auto channelsTag) {
            constexpr int c = decltype(channelsTag)::value;
            integerPairs<decltype(kernelTag), c>(pSrc, srcStep, pGx, gxStep, pGy, gyStep, pMag, magStep, pAngle, angleStep, roi, l1,
                                                 border, value, constant, c == 1 ? first : afterConstant,
                                                 c == 1 ? second : afterConstant + roi.width, reinterpret_cast<Ipp16s*>(first),
                                                 reinterpret_cast<Ipp16s*>(second));
            return ippStsNoErr;
        };
        const auto withChannels = [&](auto kernelTag) {
            if constexpr (std::is_same<T, Ipp8u>::value)
                if (channels == 3)
                    return run(kernelTag, std::integral_constant<int, 3>());
            return run(kernelTag, std::integral_constant<int, 1>());
        };
        if (reach == 2)
            return withChannels(deriv::Sobel5());
        if (kernel == ippFilterSobel)
            return withChannels(deriv::Sobel3());
        if (kernel == ippFilterScharr)
            return withChannels(deriv::Scharr3());
        return withChannels(deriv::Prewitt3());
    }
    // Where OpenCV's border is the kit's, the kernels read the source and
    // the rows around each band in place; only another constant needs the
    // padded copy, or a source step OpenCV cannot take (not whole elements).
    const int cvBorder = srcStep % int(sizeof(T)) == 0 ? deriv::cvBorderOf(border, value, channels) : -1;
    int top = 0;
    const cv::Mat source = cvBorder >= 0 ? deriv::sourceInMemory(pSrc, srcStep, roi, channels, reach, border, top)
                                         : deriv::padSource(pSrc, srcStep, roi, channels, reach, border, value, plane);
    const int type = CV_MAKETYPE(deriv::depthOf<SumOf<T>>(), channels);
    // Float sources (one channel) through OpenCV's kernels, whose order of
    // float sums is theirs, in bands of about half a million pixels that bound the
    // scratch; one kernel call per band stays cheap beside its work. The
    // derivatives have the outputs' type and land in the outputs
    // themselves where those are wanted.
    const int band = std::max(1, std::min(roi.height, (1 << 19) / roi.width));
    for (int y0 = 0; y0 < roi.height; y0 += band) {
        const int rows = std::min(band, roi.height - y0);
        cv::Mat dx = pGx ? cv::Mat(rows, roi.width, type, rowAt(pGx, gxStep, y0), static_cast<std::size_t>(gxStep))
                         : cv::Mat(rows, roi.width, type, sums);
        cv::Mat dy = pGy ? cv::Mat(rows, roi.width, type, rowAt(pGy, gyStep, y0), static_cast<std::size_t>(gyStep))
                         : cv::Mat(rows, roi.width, type, sums + sumBytes);
        if (cvBorder >= 0)
            deriv::derivativesOf(source.rowRange(top + y0, top + y0 + rows), reach, kernel, dx, dy, cvBorder);
        else
            deriv::derivatives(source.rowRange(y0, y0 + rows + 2 * reach), reach, kernel, dx, dy);
        for (int r = 0; r < rows; ++r) {
            const int y = y0 + r;
            gradientRow(dx.ptr<SumOf<T>>(r), dy.ptr<SumOf<T>>(r), roi.width, pMag ? rowAt(pMag, magStep, y) : nullptr,
                        pAngle ? rowAt(pAngle, angleStep, y) : nullptr, l1);
        }
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiGradientVectorGetBufferSize(IppiSize roi, IppiMaskSize mask, IppDataType dataType, int numChannels, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (numChannels != 1 && !(numChannels == 3 && dataType == ipp8u))
        return ippStsBadArgErr;
    switch (dataType) {
    case ipp8u: return querySize<Ipp8u>(roi, mask, numChannels, pSize);
    case ipp16u: return querySize<Ipp16u>(roi, mask, numChannels, pSize);
    case ipp16s: return querySize<Ipp16s>(roi, mask, numChannels, pSize);
    case ipp32f: return querySize<Ipp32f>(roi, mask, numChannels, pSize);
    }
    return ippStsBadArgErr;
}

#define GRADIENT_ENTRIES(name, kernel)                                                                                                 \
    IPP_WIDE IppStatus ippiGradientVector##name##_8u16s_C1R(const Ipp8u* s, int ss, Ipp16s* gx, int gxs, Ipp16s* gy, int gys, Ipp16s* m,      \
                                                   int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, IppNormType norm,      \
                                                   IppiBorderType border, Ipp8u v, Ipp8u* buf)                                        \
    {                                                                                                                                 \
        return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, &v, 1, buf);                     \
    }                                                                                                                                 \
    IPP_WIDE IppStatus ippiGradientVector##name##_16u32f_C1R(const Ipp16u* s, int ss, Ipp32f* gx, int gxs, Ipp32f* gy, int gys, Ipp32f* m,    \
                                                    int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, IppNormType norm,     \
                                                    IppiBorderType border, Ipp16u v, Ipp8u* buf)                                      \
    {                                                                                                                                 \
        return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, &v, 1, buf);                     \
    }                                                                                                                                 \
    IPP_WIDE IppStatus ippiGradientVector##name##_16s32f_C1R(const Ipp16s* s, int ss, Ipp32f* gx, int gxs, Ipp32f* gy, int gys, Ipp32f* m,    \
                                                    int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, IppNormType norm,     \
                                                    IppiBorderType border, Ipp16s v, Ipp8u* buf)                                      \
    {                                                                                                                                 \
        return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, &v, 1, buf);                     \
    }                                                                                                                                 \
    IPP_WIDE IppStatus ippiGradientVector##name##_32f_C1R(const Ipp32f* s, int ss, Ipp32f* gx, int gxs, Ipp32f* gy, int gys, Ipp32f* m,       \
                                                 int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, IppNormType norm,        \
                                                 IppiBorderType border, Ipp32f v, Ipp8u* buf)                                         \
    {                                                                                                                                 \
        return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, &v, 1, buf);                     \
    }                                                                                                                                 \
    IPP_WIDE IppStatus ippiGradientVector##name##_8u16s_C3C1R(const Ipp8u* s, int ss, Ipp16s* gx, int gxs, Ipp16s* gy, int gys, Ipp16s* m,    \
                                                     int ms, Ipp32f* a, int as, IppiSize roi, IppiMaskSize mask, IppNormType norm,    \
                                                     IppiBorderType border, const Ipp8u v[3], Ipp8u* buf)                             \
    {                                                                                                                                 \
        return gradientVector(kernel, s, ss, gx, gxs, gy, gys, m, ms, a, as, roi, mask, norm, border, v, 3, buf);                      \
    }
GRADIENT_ENTRIES(Sobel, ippFilterSobel)
GRADIENT_ENTRIES(Scharr, ippFilterScharr)
GRADIENT_ENTRIES(Prewitt, deriv::kPrewitt)
#undef GRADIENT_ENTRIES

IppStatus ippiGradientColorToGray_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiNorm norm)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 3, pDst, dstStep, 1, roi))
        return st;
    if (norm != ippiNormInf && norm != ippiNormL1 && norm != ippiNormL2)
        return ippStsBadArgErr;
    const cv::Mat src(roi.height, roi.width, CV_8UC3, const_cast<Ipp8u*>(pSrc), static_cast<std::size_t>(srcStep));
    cv::Mat dx, dy;
    cv::Sobel(src, dx, CV_32F, 1, 0, 3, 1.0 / 8, 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    cv::Sobel(src, dy, CV_32F, 0, 1, 3, 1.0 / 8, 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    for (int y = 0; y < roi.height; ++y) {
        const float* gx = dx.ptr<float>(y);
        const float* gy = dy.ptr<float>(y);
        Ipp8u* out = rowAt(pDst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            double v = 0;
            for (int c = 0; c < 3; ++c) {
                const double a = std::fabs(gx[3 * x + c]), b = std::fabs(gy[3 * x + c]);
                if (norm == ippiNormInf)
                    v = std::max(v, std::max(a, b));
                else if (norm == ippiNormL1)
                    v += a + b;
                else
                    v += a * a + b * b;
            }
            if (norm == ippiNormL2)
                v = std::sqrt(v);
            out[x] = roundSaturateByte(float(v));
        }
    }
    return ippStsNoErr;
}
