/*
 * Applies one byte constant per channel to RGB24 and RGB32 images with IPP. inPlace() and copy()
 * pick their call from a table by operation and channel count, then check its status.
 * scaledBytes() prepares real constants for Multiply and Divide; its exponent is then passed as
 * the scale, positive to multiply and negative to divide.
 */
#include "colourConstants.h"

#include "../functorChecks.h"

#include "pixcore/cImg.h"
#include "pixcore/scaleExponent.h"

#include <algorithm>
#include <cmath>

namespace colourConstants {

namespace {

using InPlace = IppStatus (*)(const Ipp8u*, Ipp8u*, int, IppiSize, int);
using Copying = IppStatus (*)(const Ipp8u*, int, const Ipp8u*, Ipp8u*, int, IppiSize, int);

// By operation, three then four channels.
const InPlace kInPlace[4][2] = {{ippiAddC_8u_C3IRSfs, ippiAddC_8u_C4IRSfs},
                                {ippiSubC_8u_C3IRSfs, ippiSubC_8u_C4IRSfs},
                                {ippiMulC_8u_C3IRSfs, ippiMulC_8u_C4IRSfs},
                                {ippiDivC_8u_C3IRSfs, ippiDivC_8u_C4IRSfs}};
// The rows follow the order of EOperation, which indexes them directly, so a new operation needs a
// row at the same place in both tables.
const Copying kCopying[4][2] = {{ippiAddC_8u_C3RSfs, ippiAddC_8u_C4RSfs},
                                {ippiSubC_8u_C3RSfs, ippiSubC_8u_C4RSfs},
                                {ippiMulC_8u_C3RSfs, ippiMulC_8u_C4RSfs},
                                {ippiDivC_8u_C3RSfs, ippiDivC_8u_C4RSfs}};

// Gives the column of the tables: 1 for RGB32, 0 for anything else.
int fourOf(const cImg& i_image)
{
    return i_image.getImgType()->getTypeId() == cImgType::RGB32 ? 1 : 0;
}

} // namespace

void inPlace(cImg& io_image, const Ipp8u i_values[4], int i_scale, EOperation i_operation, const char* i_where)
{
    const InPlace call = kInPlace[i_operation][fourOf(io_image)];
    // The C3 calls read only the first three constants, so the fourth matters for RGB32 alone.
    functorChecks::checkStatus(call(i_values, io_image.getPixel<Ipp8u>(0, 0), int(io_image.getYPitch()),
                                    functorChecks::roiOf(io_image), i_scale),
                               i_where);
}

cImg copy(const cImg& i_source, const Ipp8u i_values[4], int i_scale, EOperation i_operation, const char* i_where)
{
    cImg result(i_source.getImgType()->getTypeId(), i_source.getWidth(), i_source.getHeight(), 1);
    const Copying call = kCopying[i_operation][fourOf(i_source)];
    functorChecks::checkStatus(call(i_source.getConstPixel<Ipp8u>(0, 0), int(i_source.getYPitch()), i_values,
                                    result.getPixel<Ipp8u>(0, 0), int(result.getYPitch()), functorChecks::roiOf(i_source),
                                    i_scale),
                               i_where);
    return result;
}

int scaledBytes(double i_red, double i_green, double i_blue, bool i_fourChannels, Ipp8u o_values[4])
{
    // IPP takes one scale factor for all channels, hence one exponent: own exponents of 3, 5 and 4
    // give p = 5.
    int p = std::max({scaleExponent(i_red, 8), scaleExponent(i_green, 8), scaleExponent(i_blue, 8)});
    if (i_fourChannels)
        p = std::min(p, 7);
    o_values[0] = functorChecks::saturateConstant<Ipp8u>(std::ldexp(i_red, p));
    o_values[1] = functorChecks::saturateConstant<Ipp8u>(std::ldexp(i_green, p));
    o_values[2] = functorChecks::saturateConstant<Ipp8u>(std::ldexp(i_blue, p));
    // Cancels the scale on the fourth channel: with p = 7 a value v becomes v * 128 / 128. At p =
    // 8 the 256 would not fit a byte, hence the cap above.
    o_values[3] = functorChecks::saturateConstant<Ipp8u>(std::ldexp(1.0, p));
    return p;
}

} // namespace colourConstants
