#pragma once
// The arc tangent as straight-line arithmetic, without branch or call, so
// that a loop over a row of points vectorises: atanPolynomial stays within
// 2 ulp of std::atan for every double, with atan(+-0) = +-0,
// atan(+-inf) = +-pi/2 and a NaN staying NaN; atanOverArgument gives
// atan(r) / r for r >= 0 within a few ulp, 1 at r = 0, with one division.

#include <cmath>

namespace zuvoMath {

namespace atanDetail {

// The argument is reduced to |t| <= tan(pi/8): atan(a) = pi/4 + atan((a - 1) / (a + 1))
// in the middle and pi/2 + atan(-1 / a) above tan(3 pi/8). The constants
// pi/4 and pi/2 are split into a double and its remainder so that adding them
// costs no accuracy.
constexpr double kTanPi8 = 0.41421356237309503;
constexpr double kTan3Pi8 = 2.4142135623730949;
constexpr double kHalfPiHi = 1.5707963267948966, kHalfPiLo = 6.123233995736766e-17;
constexpr double kQuarterPiHi = 0.7853981633974483, kQuarterPiLo = 3.061616997868383e-17;

// atan(t) = t + t z P(z), z = t^2, |t| <= tan(pi/8): the minimax fit of the
// relative error, below 4e-17. Written out: a loop here would keep an
// enclosing loop from vectorising.
inline double tail(double z)
{
    constexpr double kP[] = {-0.3333333333333015,    0.19999999999088958,  -0.14285714195261662,
                             0.11111106653603098,    -0.0909078241284395,  0.07690068305680631,
                             -0.06641121231628062,   0.056925391671597776, -0.043590956524437834,
                             0.021259847946894866};
    return ((((((((kP[9] * z + kP[8]) * z + kP[7]) * z + kP[6]) * z + kP[5]) * z + kP[4]) * z + kP[3]) * z + kP[2])
                * z
            + kP[1])
               * z
           + kP[0];
}

} // namespace atanDetail

inline double atanPolynomial(double i_x)
{
    using namespace atanDetail;
    const double a = std::fabs(i_x);
    const bool far = a > kTan3Pi8;
    const bool middle = a > kTanPi8;
    // The three cases share one division.
    const double numerator = far ? -1.0 : (middle ? a - 1.0 : a);
    const double denominator = far ? a : (middle ? a + 1.0 : 1.0);
    const double hi = far ? kHalfPiHi : (middle ? kQuarterPiHi : 0.0);
    const double lo = far ? kHalfPiLo : (middle ? kQuarterPiLo : 0.0);
    const double t = numerator / denominator;
    const double z = t * t;
    return std::copysign(hi + (t + (t * z * tail(z) + lo)), i_x);
}

inline double atanOverArgument(double i_r)
{
    using namespace atanDetail;
    const bool far = i_r > kTan3Pi8;
    const bool middle = i_r > kTanPi8;
    // One division serves the reduction and the division by r: in the
    // middle d = 1 / ((r + 1) r), so (r - 1) r d = (r - 1) / (r + 1) and
    // (r + 1) d = 1 / r; above it d = 1 / r. Small r needs none.
    const double d = 1.0 / (far ? i_r : (middle ? (i_r + 1.0) * i_r : 1.0));
    const double t = far ? -d : (middle ? (i_r - 1.0) * (i_r * d) : i_r);
    const double inverse = far ? d : (i_r + 1.0) * d;
    const double hi = far ? kHalfPiHi : kQuarterPiHi;
    const double lo = far ? kHalfPiLo : kQuarterPiLo;
    const double z = t * t;
    const double p = tail(z);
    return middle ? (hi + (t + (t * z * p + lo))) * inverse : 1.0 + z * p;
}

} // namespace zuvoMath
