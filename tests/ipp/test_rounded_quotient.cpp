// The filters divide sums of pixels by the mask's size through the rounded
// reciprocal with one exact correction; it must give the division's bits.
#include "cpu.h"
#include "quotient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

std::uint64_t bitsOf(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The numerators the filters divide: every small integer sum (negative
// ones from signed pixels), sums of squares up to 2^52, float sums with
// fractions, tiny squares of the smallest floats, and the values that are
// not finite.
std::vector<double> numerators()
{
    std::vector<double> a;
    for (int v = -(1 << 17); v <= (1 << 20); ++v)
        a.push_back(v);
    std::mt19937_64 random(51);
    for (int i = 0; i < 200000; ++i) {
        a.push_back(double(random() >> 12));
        const float f = float(std::int32_t(random())) / float(1 + (random() % 100000));
        a.push_back(double(f) + double(float(random() % 1000) / 7.0f));
        a.push_back(double(f) * double(f));
    }
    const double tiny = std::numeric_limits<float>::denorm_min();
    for (double v : {tiny, tiny * tiny, 3 * tiny * tiny, -tiny, double(std::numeric_limits<float>::max()) * 25.0, -0.0,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        a.push_back(v);
    return a;
}

#ifdef __x86_64__
__attribute__((target(IPPKIT_QUOTIENT_AVX512))) void quotientsAvx512(const std::vector<double>& a, double b, std::vector<double>& out)
{
    out.assign(a.size(), 0.0);
    const __m512d divisor = _mm512_set1_pd(b), inverse = _mm512_set1_pd(1.0 / b);
    for (std::size_t k = 0; k + 8 <= a.size(); k += 8)
        _mm512_storeu_pd(out.data() + k, ippkit::quotientAvx512(_mm512_loadu_pd(a.data() + k), divisor, inverse));
}
#endif

TEST(RoundedQuotient, GivesTheDivisionsBitsForEveryMaskSize)
{
    const std::vector<double> a = numerators();
    // Mask areas: 1 x 1 to 11 x 11 and uneven ones.
    for (double b : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 12.0, 15.0, 21.0, 25.0, 49.0, 81.0, 121.0, 35.0, 1023.0}) {
        SCOPED_TRACE(b);
        int wrong = 0;
        for (double v : a)
            if (bitsOf(ippkit::quotient<true>(v, b, 1.0 / b)) != bitsOf(v / b) && ++wrong < 5)
                ADD_FAILURE() << v << " / " << b;
        EXPECT_EQ(wrong, 0);
#ifdef __x86_64__
        if (ippkit::hasAvx512bw()) {
            std::vector<double> lanes;
            quotientsAvx512(a, b, lanes);
            int wrongLanes = 0;
            for (std::size_t k = 0; k + 8 <= a.size(); ++k)
                if (bitsOf(lanes[k]) != bitsOf(a[k] / b) && ++wrongLanes < 5)
                    ADD_FAILURE() << "lane " << a[k] << " / " << b;
            EXPECT_EQ(wrongLanes, 0);
        }
#endif
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ippkit::quotient<true>(nan, 9.0, 1.0 / 9.0)));
}

} // namespace
