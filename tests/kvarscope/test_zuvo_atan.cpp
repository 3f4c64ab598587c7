// The branch-free arc tangent of the camera library against std::atan: a
// dense sweep in ulp, the special values, and atan(r) / r.

#include "kvarscope/camera/zuvoAtan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Doubles in the order of their values, so that a difference counts ulp.
int64_t ordered(double i_x)
{
    int64_t bits;
    std::memcpy(&bits, &i_x, sizeof bits);
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
}

int64_t ulpApart(double i_a, double i_b)
{
    const int64_t d = ordered(i_a) - ordered(i_b);
    return d < 0 ? -d : d;
}

// Uniform steps over [-4, 4], both sides of the two reduction limits
// tan(pi/8) and tan(3 pi/8), and a logarithmic sweep from 1e-300 to 1e300 of
// both signs.
void sweep(const std::function<void(double)>& i_check)
{
    for (int i = -400000; i <= 400000; ++i)
        i_check(i * 1e-5);
    for (double limit : {0.41421356237309503, 2.4142135623730949})
        for (int i = -20000; i <= 20000; ++i)
            i_check(limit + i * 1e-9);
    for (int i = 0; i <= 600000; ++i) {
        const double x = std::pow(10.0, -300 + i * 1e-3);
        i_check(x);
        i_check(-x);
    }
}

TEST(ZuvoAtan, StaysWithinTwoUlpOfTheLibraryArcTangent)
{
    int64_t worst = 0;
    double worstAt = 0;
    sweep([&](double x) {
        const int64_t d = ulpApart(zuvoMath::atanPolynomial(x), std::atan(x));
        if (d > worst) {
            worst = d;
            worstAt = x;
        }
    });
    EXPECT_LE(worst, 2) << "at " << worstAt;
}

TEST(ZuvoAtan, SpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Row
    {
        const char* name;
        double x;
        double expected;
    };
    const Row rows[] = {
        {"zero", 0.0, 0.0},
        {"negative zero", -0.0, -0.0},
        {"infinity", inf, std::atan(inf)},
        {"negative infinity", -inf, std::atan(-inf)},
        {"smallest denormal", tiny, tiny},
        {"smallest normal", std::numeric_limits<double>::min(), std::numeric_limits<double>::min()},
        {"largest double", std::numeric_limits<double>::max(), std::atan(std::numeric_limits<double>::max())},
        {"one", 1.0, std::atan(1.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double got = zuvoMath::atanPolynomial(row.x);
        EXPECT_EQ(got, row.expected);
        EXPECT_EQ(std::signbit(got), std::signbit(row.expected));
    }
    EXPECT_TRUE(std::isnan(zuvoMath::atanPolynomial(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ZuvoAtan, OverItsArgumentStaysWithinAFewUlp)
{
    int64_t worst = 0;
    double worstAt = 0;
    sweep([&](double r) {
        if (!(r > 0))
            return;
        const int64_t d = ulpApart(zuvoMath::atanOverArgument(r), std::atan(r) / r);
        if (d > worst) {
            worst = d;
            worstAt = r;
        }
    });
    EXPECT_LE(worst, 6) << "at " << worstAt;

    const double inf = std::numeric_limits<double>::infinity();
    // The centre's limit, and no division of 0 by 0.
    EXPECT_EQ(zuvoMath::atanOverArgument(0.0), 1.0);
    EXPECT_EQ(zuvoMath::atanOverArgument(std::numeric_limits<double>::denorm_min()), 1.0);
    EXPECT_EQ(zuvoMath::atanOverArgument(inf), 0.0);
    EXPECT_LE(ulpApart(zuvoMath::atanOverArgument(1e300), std::atan(1e300) / 1e300), 2);
    EXPECT_TRUE(std::isnan(zuvoMath::atanOverArgument(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
