#include "pixcore/cStretchFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cMinMaxFunctor.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"
#include "../../convert/rowIsa.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>
#include <QVariant>

#include <limits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

const char* const kWhere = "cStretchFunctor::operator ()";

// Below the minimum 0, from the maximum on the top value, linear between,
// truncated.
struct StretchRule
{
    unsigned int min, max;
    Ipp32s top;
    double factor;

    StretchRule(unsigned int i_min, unsigned int i_max, Ipp32s i_top)
        : min(i_min), max(i_max), top(i_top), factor(double(i_top) / (double(i_max) - double(i_min)))
    {
    }

    Ipp32s operator()(unsigned int v) const { return v < min ? 0 : v >= max ? top : Ipp32s(double(v - min) * factor); }
};

// Bytes: through the kit's nearest table of every value.
void stretchBytes(const cImg& i_image, cImg& io_result, const StretchRule& i_rule)
{
    constexpr int L = 256;
    QVarLengthArray<Ipp32s, L> values(L), levels(L);
    for (int i = 0; i < L; ++i) {
        levels[i] = i;
        values[i] = i_rule(unsigned(i));
    }
    const IppiSize roi = functorChecks::roiOf(i_image);
    int nLevels[1] = {L};
    cWorkBuffer buffer;
    auto* spec = reinterpret_cast<IppiLUT_Spec*>(buffer.reserve(
        [&](int* size) { return ippiLUT_GetSize(ippNearest, ipp8u, ippC1, roi, nLevels, size); }));
    const Ipp32s* valueRows[1] = {values.constData()};
    const Ipp32s* levelRows[1] = {levels.constData()};
    checkIPPStatus(ippiLUT_Init_8u(ippNearest, ippC1, roi, valueRows, levelRows, nLevels, spec));
    checkIPPStatus(ippiLUT_8u_C1R(i_image.getConstPixel<Ipp8u>(0, 0), int(i_image.getYPitch()), io_result.getPixel<Ipp8u>(0, 0),
                                  int(io_result.getYPitch()), roi, spec));
}

#ifdef __x86_64__
// Eight differences to the minimum times the factor, truncated.
__attribute__((target("avx2"), always_inline)) inline __m256i scaledAvx2(__m256i w, __m256d factor)
{
    const __m128i a = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(w)), factor));
    const __m128i b = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(w, 1)), factor));
    return _mm256_set_m128i(b, a);
}

bool hasAvx2() { return pixrows::widestRows() >= pixrows::RowIsa::Avx2; }

// Sixteen pixels at a time; returns the pixels done. The same double
// product and truncation as the rule; below the minimum the negative
// result saturates to 0 in the pack, and pixels at or above the maximum
// take the top value after it (also when minimum and maximum meet and the
// factor is infinite).
__attribute__((target("avx2"))) int stretchWordsAvx2(const Ipp16u* s, Ipp16u* d, int n, const StretchRule& r)
{
    const __m256i lowest = _mm256_set1_epi32(int(r.min));
    const __m256d factor = _mm256_set1_pd(r.factor);
    const __m256i top = _mm256_set1_epi16(short(r.top));
    const __m256i highest = _mm256_set1_epi16(short(r.max));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i lo = _mm256_sub_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), lowest);
        const __m256i hi = _mm256_sub_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)), lowest);
        // The pack interleaves the halves of its operands' lanes.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(scaledAvx2(lo, factor), scaledAvx2(hi, factor)), 0xD8);
        const __m256i atTop = _mm256_cmpeq_epi16(_mm256_max_epu16(v, highest), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_blendv_epi8(packed, top, atTop));
    }
    return x;
}
#endif

// 16-bit pixels: the rule computed. A table of every 16-bit value is too
// wide for the processor's nearest cache, so its lookups cost more than
// the product.
void stretchWords(const cImg& i_image, cImg& io_result, const StretchRule& i_rule)
{
    const int width = int(i_image.getWidth());
    for (unsigned int y = 0; y < i_image.getHeight(); ++y) {
        const Ipp16u* s = i_image.getConstLine<Ipp16u>(y);
        Ipp16u* d = io_result.getLine<Ipp16u>(y);
        int x = 0;
#ifdef __x86_64__
        if (hasAvx2())
            x = stretchWordsAvx2(s, d, width, i_rule);
#endif
        for (; x < width; ++x)
            d[x] = Ipp16u(i_rule(s[x]));
    }
}

} // namespace

cStretchFunctor::cStretchFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cStretchFunctor::~cStretchFunctor() = default;

cImg cStretchFunctor::operator()(const cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    cImg result = filterSupport::newLike(image);
    QVariant minimum, maximum;
    cMinMaxFunctor()(image, minimum, maximum);
    if (image.getImgType()->getTypeId() == cImgType::UInt8)
        stretchBytes(image, result, StretchRule(minimum.toUInt(), maximum.toUInt(), std::numeric_limits<Ipp8u>::max()));
    else
        stretchWords(image, result, StretchRule(minimum.toUInt(), maximum.toUInt(), std::numeric_limits<Ipp16u>::max()));
    return result;
}
