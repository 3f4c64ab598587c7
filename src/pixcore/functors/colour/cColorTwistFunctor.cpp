/*
 * Applies a 3x4 colour matrix to RGB images: each output channel is a weighted sum of red, green
 * and blue plus the constant in the fourth column. The matrix is a parameter that can be edited
 * between calls, so operator () checks its shape on each call before the coefficients are copied
 * out for the kit.
 */
#include "pixcore/cColorTwistFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>
#include <ipp/ipps.h>

namespace {
const char* const kWhere = "cColorTwistFunctor::operator ()";
}

cColorTwistFunctor::cColorTwistFunctor() : twist(3, 4, nullptr)
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cColorTwistFunctor::~cColorTwistFunctor() = default;

void cColorTwistFunctor::refreshParams(cObj* params) { filterSupport::bindValue(params, twist, QStringLiteral("twist")); }

cImg cColorTwistFunctor::operator()(const cImg& input) const
{
    functorChecks::checkImage(*this, input, kWhere);
    // The copy below takes a fixed 12 floats, so a smaller matrix would be read past its end.
    if (twist.getRowCount() != 3 || twist.getColumnCount() != 4)
        functorChecks::fail(QStringLiteral("%1: Color twist matrix must be 3x4").arg(QLatin1String(kWhere)));
    cImg result = filterSupport::newLike(input);
    // The kit wants a plain array, row by row. A first row of 1, 0, 0, 10 adds 10 to red; 250
    // saturates at 255.
    Ipp32f coefficients[3][4];
    ippsCopy_32f(twist.data(), &coefficients[0][0], 12);
    const Ipp8u* src = input.getConstPixel<Ipp8u>(0, 0);
    Ipp8u* dst = result.getPixel<Ipp8u>(0, 0);
    const IppiSize roi = functorChecks::roiOf(result);
    IppStatus status;
    if (input.getNumChannels() == 3) {
        status = ippiColorTwist32f_8u_C3R(src, int(input.getYPitch()), dst, int(result.getYPitch()), roi, coefficients);
    } else {
        // The AC4 call does not write the fourth byte, so it is set to 255 here. The pointer is
        // moved by 3 to select that channel.
        ippiSet_8u_C4CR(255, dst + 3, int(result.getYPitch()), roi);
        status = ippiColorTwist32f_8u_AC4R(src, int(input.getYPitch()), dst, int(result.getYPitch()), roi, coefficients);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
