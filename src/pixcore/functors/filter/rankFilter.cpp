/*
 * Runs a rank primitive chosen by image type, with buffer sizing before filtering. The result has
 * the input's type and size, and the caller owns the work buffer, so its memory can serve later
 * calls.
 */
#include "rankFilter.h"

#include "../checkIPPStatus.h"

#include "basecore/c2DPoint.h"

using namespace filterSupport;

namespace rankFilter {

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const c2DPoint<int>& i_mask, int i_border,
           QVarLengthArray<char, 256>& io_buffer, const Primitives& i_p, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    cImg result = newLike(i_input);
    const IppiSize roi = functorChecks::roiOf(result);
    // The mask point is an extent: x is the width, y the height.
    const IppiSize mask{i_mask.getX(), i_mask.getY()};
    const IppiBorderType border = IppiBorderType(i_border);
    int size = 0;
    checkIPPStatus(i_p.sizeQuery(roi, mask, dataTypeOf(i_input), channelsOf(i_input), &size));
    io_buffer.resize(size);
    // Must follow the resize, which may reallocate and leave an older pointer dangling.
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(io_buffer.data());
    const int s = stepOf(i_input);
    // The colour primitives take the constant border value as one byte per channel; four zeros
    // serve both the three and the four channel form.
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    IppStatus status = ippStsNoErr;
    switch (i_input.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        status = i_p.u8(firstOf<Ipp8u>(i_input), s, firstOf<Ipp8u>(result), stepOf(result), roi, mask, border, 0, buffer);
        break;
    case cImgType::UInt16:
        status = i_p.u16(firstOf<Ipp16u>(i_input), s, firstOf<Ipp16u>(result), stepOf(result), roi, mask, border, 0, buffer);
        break;
    case cImgType::SInt16:
        status = i_p.s16(firstOf<Ipp16s>(i_input), s, firstOf<Ipp16s>(result), stepOf(result), roi, mask, border, 0, buffer);
        break;
    case cImgType::Float32:
        status = i_p.f32(firstOf<Ipp32f>(i_input), s, firstOf<Ipp32f>(result), stepOf(result), roi, mask, border, 0.0f, buffer);
        break;
    case cImgType::RGB32:
        status = i_p.rgb32(firstOf<Ipp8u>(i_input), s, firstOf<Ipp8u>(result), stepOf(result), roi, mask, border, zeros, buffer);
        break;
    // Every type not named above lands here and is read as three bytes per pixel, so a functor
    // must not accept a further type without a case of its own.
    default:
        status = i_p.rgb24(firstOf<Ipp8u>(i_input), s, firstOf<Ipp8u>(result), stepOf(result), roi, mask, border, zeros, buffer);
        break;
    }
    checkIPPStatus(status);
    return result;
}

} // namespace rankFilter
