/*
 * Helpers for functors that rearrange pixel data: the accepted kinds, the mapping from an image to
 * its layout, a matching result image and the extraction of one HSV component. layoutKinds and
 * layoutOf describe the same seven kinds and have to change together, since a functor may register
 * from the first and dispatch on the second.
 */
#include "exchangeSupport.h"

#include "pixcore/cImgFunctor.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>

using namespace filterSupport;

namespace exchange {

const QList<QPair<cImgType::ImageTypes, unsigned>>& layoutKinds()
{
    // Built on the first call and then kept, so callers may hold on to the returned reference.
    static const QList<QPair<cImgType::ImageTypes, unsigned>> kinds = {
        {cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::SInt32, 1},
        {cImgType::Float32, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    return kinds;
}

ELayout layoutOf(const cImg& i_image)
{
    const bool one = i_image.getNumChannels() == 1;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt8: return one ? U8C1 : NoLayout;
    case cImgType::UInt16: return one ? U16C1 : NoLayout;
    case cImgType::SInt16: return one ? S16C1 : NoLayout;
    case cImgType::SInt32: return one ? S32C1 : NoLayout;
    case cImgType::Float32: return one ? F32C1 : NoLayout;
    // The colour types settle the layout alone; the channel count matters only for the types
    // above.
    case cImgType::RGB24: return U8C3;
    case cImgType::RGB32: return U8C4;
    default: return NoLayout;
    }
}

cImg newOfKind(const cImg& i_input, unsigned i_width, unsigned i_height)
{
    const cImgType::ImageTypes type = i_input.getImgType()->getTypeId();
    const bool colour = type == cImgType::RGB24 || type == cImgType::RGB32;
    cImg result(type, i_width, i_height, colour ? 1 : i_input.getNumChannels());
    result.setRange(i_input.getImgType()->getRange());
    return result;
}

cImg hsvChannel(const cImgFunctor& i_functor, cImg& io_hsv, const cImg& i_input, int i_channel, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    const cImgType::ImageTypes type = i_input.getImgType()->getTypeId();
    cImg result(cImgType::UInt8, i_input.getWidth(), i_input.getHeight(), 1);
    // The cached image is reused while its type and structure match the input, so a run of equal
    // frames allocates it once.
    if (!io_hsv.isValid() || io_hsv.getImgType()->getTypeId() != type || !io_hsv.isStructOf(i_input))
        io_hsv = cImg(type, i_input.getWidth(), i_input.getHeight(), 1);
    const IppiSize roi = functorChecks::roiOf(i_input);
    Ipp8u* hsv = firstOf<Ipp8u>(io_hsv);
    // Whatever is not RGB24 takes the four-byte route, so the functor passed in must accept colour
    // types only.
    const bool rgb24 = type == cImgType::RGB24;
    functorChecks::checkStatus(rgb24 ? ippiRGBToHSV_8u_C3R(firstOf<Ipp8u>(i_input), stepOf(i_input), hsv, stepOf(io_hsv), roi)
                                     : ippiRGBToHSV_8u_AC4R(firstOf<Ipp8u>(i_input), stepOf(i_input), hsv, stepOf(io_hsv), roi),
                               i_where);
    // The start offset picks the component: with i_channel 1 the copy reads bytes 1, 4, 7 of a row
    // for RGB24 and 1, 5, 9 for RGB32.
    functorChecks::checkStatus(rgb24 ? ippiCopy_8u_C3C1R(hsv + i_channel, stepOf(io_hsv), firstOf<Ipp8u>(result), stepOf(result), roi)
                                     : ippiCopy_8u_C4C1R(hsv + i_channel, stepOf(io_hsv), firstOf<Ipp8u>(result), stepOf(result), roi),
                               i_where);
    return result;
}

} // namespace exchange
