/*
 * Converts a packed 4:2:2 frame, carried in a UInt8 image of twice the frame's height, to an RGB24
 * image. The size and row step come from the packedFrame helpers, so a 640 x 960 input gives a 640
 * x 480 result.
 */
#include "pixcore/cConvertYUVToRGBFunctor.h"

#include "pixcore/cImg.h"

#include "packedFrame.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>

namespace {
const char* const kWhere = "cConvertYUVToRGBFunctor::operator ()";
}

cConvertYUVToRGBFunctor::cConvertYUVToRGBFunctor() { addSupportedInput(cImgType::UInt8, 1); }

cConvertYUVToRGBFunctor::~cConvertYUVToRGBFunctor() = default;

cImg cConvertYUVToRGBFunctor::operator()(const cImg& input) const
{
    functorChecks::checkImage(*this, input, kWhere);
    // The local image keeps the pixels alive while the kit reads them, which matters when the
    // input is a view and this is a temporary clone.
    const cImg frame = packedFrame::packed(input);
    const IppiSize size = packedFrame::frameOf(frame);
    cImg result(cImgType::RGB24, unsigned(size.width), unsigned(size.height), 3);
    // The status is not examined: a one-row input gives an empty result.
    ippiYUV422ToRGB_8u_C2C3R(frame.getConstPixel<Ipp8u>(0, 0), packedFrame::frameStep(frame),
                             result.getPixel<Ipp8u>(0, 0), int(result.getYPitch()), size);
    return result;
}
