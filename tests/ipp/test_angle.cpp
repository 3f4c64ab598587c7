// The vectorisable atan2 of the gradient angles against std::atan2: a dense
// sweep of integer derivatives as the 8-bit kernels give them, random
// floats over many magnitudes, and the special values.
#include "angle.h"
#include "cpu.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// The positive angle the pair check further down expects wherever the scalar gives its negative
// twin.
const float kPi = float(M_PI);

// Distance in units in the last place, across zero too.
std::int64_t ulpsBetween(float a, float b)
{
    // Float bits are sign and magnitude; negating the magnitude of negative values makes the
    // integers rise with the floats. Both zeros map to 0, and the smallest denormals to 1 and -1,
    // so they lie 2 apart. 64 bits keep the difference of two far values from overflowing. A NaN
    // would count as an ordinary number here.
    auto ordered = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? -std::int64_t(i & 0x7fffffff) : std::int64_t(i);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

TEST(KitAngle, StaysWithinThreeUlpOfTheLibraryOverDenseAndWideSweeps)
{
    std::int64_t worst = 0;
    for (int dy = -800; dy <= 800; ++dy)
        for (int dx = -800; dx <= 800; ++dx)
            worst = std::max(worst, ulpsBetween(ippkit::atan2Approx(float(dy), float(dx)), std::atan2(float(dy), float(dx))));
    EXPECT_LE(worst, 3);
    std::mt19937 gen(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-40, 40);
    // Started afresh, so that the second sweep is judged on its own worst case.
    worst = 0;
    for (int i = 0; i < 500000; ++i) {
        // Each operand gets its own power of two, so the ratio of y to x also spans many
        // magnitudes, not just their common scale.
        const float y = std::ldexp(unit(gen), exponent(gen)), x = std::ldexp(unit(gen), exponent(gen));
        worst = std::max(worst, ulpsBetween(ippkit::atan2Approx(y, x), std::atan2(y, x)));
    }
    EXPECT_LE(worst, 3);
}

TEST(KitAngle, KeepsTheLibrarysSpecialValues)
{
    const float inf = INFINITY;
    // Each pair is y, then x, in the argument order of atan2.
    const float cases[][2] = {{0.f, 0.f},   {-0.f, 0.f},  {0.f, -0.f},     {-0.f, -0.f},  {inf, inf},    {-inf, inf},
                              {inf, -inf},  {-inf, -inf}, {inf, 1.f},      {1.f, -inf},   {-1.f, -inf},  {1.f, inf},
                              {3.f, 3.f},   {-2.f, 2.f},  {-1e-30f, -1.f}, {FLT_MAX, 1.f}, {1.f, FLT_MAX}, {FLT_MIN, -FLT_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + ", " + std::to_string(c[1]));
        const float ours = ippkit::atan2Approx(c[0], c[1]), library = std::atan2(c[0], c[1]);
        EXPECT_LE(ulpsBetween(ours, library), 1);
        // The distance takes -0 and 0 as equal, so a lost sign on a zero angle shows only here.
        EXPECT_EQ(std::signbit(ours), std::signbit(library));
    }
    EXPECT_TRUE(std::isnan(ippkit::atan2Approx(NAN, 1.f)));
    EXPECT_TRUE(std::isnan(ippkit::atan2Approx(0.f, NAN)));
}

#ifdef __x86_64__
__attribute__((target("avx512f,avx512dq"))) void integerLanes(const float* y, const float* x, float* out)
{
    _mm512_storeu_ps(out, ippkit::atan2IntegerLanes(_mm512_loadu_ps(y), _mm512_loadu_ps(x)));
}

__attribute__((target("avx2"))) void integerLanesAvx2(const float* y, const float* x, float* out)
{
    // Two runs of eight floats fill the same sixteen as the AVX-512 form, so one checker can take
    // either function.
    for (int half = 0; half < 16; half += 8)
        _mm256_storeu_ps(out + half, ippkit::atan2IntegerLanesAvx2(_mm256_loadu_ps(y + half), _mm256_loadu_ps(x + half)));
}

void expectScalarAnglesOfEveryPair(void (*lanes)(const float*, const float*, float*))
{
    // Every pair up to the 3 x 3 Scharr's reach on bytes, sixteen dx a step
    // beside one dy, the lanes in turn shifted through the row.
    const int reach = 16 * 255;
    // Mismatches are counted rather than asserted one by one: the loops visit 8161 x 8176 pairs,
    // about 67 million.
    long long wrong = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx0 = -reach; dx0 <= reach; dx0 += 16) {
            alignas(64) float y[16], x[16], out[16];
            for (int i = 0; i < 16; ++i) {
                y[i] = float(dy);
                x[i] = float(dx0 + i);
            }
            lanes(y, x, out);
            for (int i = 0; i < 16; ++i) {
                const float a = ippkit::atan2Approx(y[i], x[i]);
                // Bits are compared, so even the sign of a zero must agree. The one exception:
                // where the scalar gives -pi, the lanes must give +pi.
                if (std::memcmp(&out[i], a == -float(M_PI) ? &kPi : &a, sizeof(float)) != 0 && ++wrong <= 3)
                    ADD_FAILURE() << "dy " << dy << " dx " << x[i] << ": " << out[i] << " against " << a;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST(KitAngle, TheIntegerLanesGiveTheScalarAngleOfEveryPairTheByteKernelsMake)
{
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "AVX-512" : "AVX2");
        if (wide ? !ippkit::hasAvx512bw() : !ippkit::hasAvx2())
            continue;
        expectScalarAnglesOfEveryPair(wide ? integerLanes : integerLanesAvx2);
    }
}
#endif

} // namespace
