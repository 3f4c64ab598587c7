#pragma once
// The f-theta lens rule as inline arithmetic: a centred ideal radius r images
// at atan(r) (1 + k0 r^2 + k1 r^4). The camera's point and row operations and
// the rectification table's rows all go through it, so they agree to the bit.

#include "kvarscope/camera/zuvoAtan.h"

#include <cmath>

namespace zuvoFThetaLens {

inline double radius(double i_k0, double i_k1, double i_r)
{
    const double r2 = i_r * i_r;
    return zuvoMath::atanPolynomial(i_r) * (1 + r2 * (i_k0 + i_k1 * r2));
}

inline void distortCentred(double i_k0, double i_k1, double i_x, double i_y, double& o_x, double& o_y)
{
    const double r2 = i_x * i_x + i_y * i_y;
    // radius(r) / r, whose limit at the centre is 1.
    const double factor = zuvoMath::atanOverArgument(std::sqrt(r2)) * (1 + r2 * (i_k0 + i_k1 * r2));
    o_x = i_x * factor;
    o_y = i_y * factor;
}

} // namespace zuvoFThetaLens
