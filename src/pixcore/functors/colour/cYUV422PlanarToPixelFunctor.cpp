/*
 * Joins separate Y, U and V images into one packed 4:2:2 frame, the reverse of the pixel to planar
 * functor. Each plane is checked by itself first and then against the size of Y, because the kit
 * call receives one size for all three. The result is a UInt8 image of twice Y's height: Y of 640
 * x 480 with chroma of 320 x 480 gives 640 x 960.
 */
#include "pixcore/cYUV422PlanarToPixelFunctor.h"

#include "pixcore/cImg.h"

#include "packedFrame.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>

namespace {
const char* const kWhere = "cYUV422PlanarToPixelFunctor::operator ()";
}

cYUV422PlanarToPixelFunctor::cYUV422PlanarToPixelFunctor() { addSupportedInput(cImgType::UInt8, 1); }

cYUV422PlanarToPixelFunctor::~cYUV422PlanarToPixelFunctor() = default;

cImg cYUV422PlanarToPixelFunctor::operator()(const cImg& y, const cImg& u, const cImg& v) const
{
    functorChecks::checkImage(*this, y, kWhere);
    functorChecks::checkImage(*this, u, kWhere);
    functorChecks::checkImage(*this, v, kWhere);
    const unsigned width = y.getWidth(), height = y.getHeight();
    // Comparing with twice the chroma width, not halving Y's, also rejects an odd Y width: 641
    // would halve to 320 and pass.
    if (width != 2 * u.getWidth())
        functorChecks::fail(QStringLiteral("%1: U has wrong width.").arg(QLatin1String(kWhere)));
    if (width != 2 * v.getWidth())
        functorChecks::fail(QStringLiteral("%1: V has wrong with.").arg(QLatin1String(kWhere)));
    if (height != u.getHeight())
        functorChecks::fail(QStringLiteral("%1: U has wrong height.").arg(QLatin1String(kWhere)));
    if (height != v.getHeight())
        functorChecks::fail(QStringLiteral("%1: V has wrong height.").arg(QLatin1String(kWhere)));
    cImg result(cImgType::UInt8, width, 2 * height, 1);
    const Ipp8u* planes[3] = {y.getConstPixel<Ipp8u>(0, 0), u.getConstPixel<Ipp8u>(0, 0), v.getConstPixel<Ipp8u>(0, 0)};
    // Each plane goes with its own pitch, so a plane may be a view; the packed layout matters for
    // the result alone, which is a new image.
    int steps[3] = {int(y.getYPitch()), int(u.getYPitch()), int(v.getYPitch())};
    functorChecks::checkStatus(ippiYCbCr422_8u_P3C2R(planes, steps, result.getPixel<Ipp8u>(0, 0),
                                                     packedFrame::frameStep(result), packedFrame::frameOf(result)),
                               kWhere);
    return result;
}
