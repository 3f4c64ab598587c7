/*
 * Splits a packed 4:2:2 frame into separate Y, U and V images. The chroma planes have half the
 * frame's width and its full height: a 640 x 960 input gives Y of 640 x 480, and U and V of 320 x
 * 480.
 */
#include "pixcore/cYUV422PixelToPlanarFunctor.h"

#include "pixcore/cImg.h"

#include "packedFrame.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>

namespace {
const char* const kWhere = "cYUV422PixelToPlanarFunctor::operator ()";
}

cYUV422PixelToPlanarFunctor::cYUV422PixelToPlanarFunctor() { addSupportedInput(cImgType::UInt8, 1); }

cYUV422PixelToPlanarFunctor::~cYUV422PixelToPlanarFunctor() = default;

void cYUV422PixelToPlanarFunctor::operator()(const cImg& input, cImg& y, cImg& u, cImg& v) const
{
    functorChecks::checkImage(*this, input, kWhere);
    // From here on only frame is read, not input. Size and step must both come from it, since a
    // clone's pitch can differ from the view's.
    const cImg frame = packedFrame::packed(input);
    const IppiSize size = packedFrame::frameOf(frame);
    // The caller's images are replaced before the kit runs, so they already hold new images when
    // its status is checked.
    y = cImg(cImgType::UInt8, unsigned(size.width), unsigned(size.height), 1);
    u = cImg(cImgType::UInt8, unsigned(size.width / 2), unsigned(size.height), 1);
    v = cImg(cImgType::UInt8, unsigned(size.width / 2), unsigned(size.height), 1);
    Ipp8u* planes[3] = {y.getPixel<Ipp8u>(0, 0), u.getPixel<Ipp8u>(0, 0), v.getPixel<Ipp8u>(0, 0)};
    int steps[3] = {int(y.getYPitch()), int(u.getYPitch()), int(v.getYPitch())};
    functorChecks::checkStatus(
        ippiYCbCr422_8u_C2P3R(frame.getConstPixel<Ipp8u>(0, 0), packedFrame::frameStep(frame), planes, steps, size), kWhere);
}
