#ifndef IPP_SRC_ANGLE_H
#define IPP_SRC_ANGLE_H

// atan2 for float row loops: the octant folded onto [0, 1], then onto
// [0, tan(pi/8)] around pi/4, and an odd polynomial there (relative error
// of the polynomial itself 6.3e-10). No branch and no library call, so a
// row of angles vectorises; the result is within 3 ulp of std::atan2 and
// keeps its special values: signed zeros, +-pi for a negative x, pi/4 for
// two infinities, NaN for a NaN.
#include <cmath>

namespace ippkit {

inline float atan2Approx(float y, float x)
{
    constexpr float kPi = 3.14159265358979f, kHalfPi = 1.57079632679490f, kQuarterPi = 0.785398163397448f;
    constexpr float kTanEighthPi = 0.414213562373095f;
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = ax < ay ? ay : ax, lo = ax < ay ? ax : ay;
    // atan(lo / hi) = pi/4 + atan((lo - hi) / (lo + hi)) for the upper half.
    const bool upper = lo > kTanEighthPi * hi;
    const float num = upper ? lo - hi : lo, den = upper ? lo + hi : hi;
    // Equal sides (two infinities among them) and the origin have no
    // quotient; their angle is the base alone.
    const bool exact = hi == 0 || lo == hi;
    const float t = exact ? 0.0f : num / den;
    const float base = upper || (lo == hi && hi > 0) ? kQuarterPi : 0.0f;
    const float t2 = t * t;
    float p = -0.060263052365912374f;
    p = p * t2 + 0.1056982881025639f;
    p = p * t2 - 0.14239532670272484f;
    p = p * t2 + 0.19998183041131562f;
    p = p * t2 - 0.33333306893050196f;
    p = p * t2 + 0.9999999993712282f;
    float r = base + t * p;
    r = ax < ay ? kHalfPi - r : r;
    r = std::copysign(1.0f, x) < 0 ? kPi - r : r;
    r = std::copysign(r, y);
    return x != x || y != y ? x + y : r;
}

} // namespace ippkit

#endif
