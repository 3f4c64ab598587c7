/*
 * Filters an image through a padded copy, so that the mask finds pixels beyond the input's edges.
 * The margins follow from mask and anchor; the input is copied with its edge pixels repeated, then
 * the primitive starts at the copy's inner origin and writes a result without margin. Copy and
 * filter are chosen together by type and channel count, and both statuses are checked.
 */
#include "wienerFilter.h"

#include "../functorChecks.h"

#include <algorithm>

using namespace filterSupport;

namespace wienerFilter {

// io_noise must hold one level for each channel of the input.
cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const c2DPoint<int>& i_mask, const c2DPoint<int>& i_anchor,
           Ipp32f* io_noise, QVarLengthArray<char, 256>& io_buffer, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    const IppiSize roi = functorChecks::roiOf(i_input);
    const IppiSize mask{i_mask.getX(), i_mask.getY()};
    const IppiPoint anchor{i_anchor.getX(), i_anchor.getY()};
    int size = 0;
    ippiFilterWienerGetBufferSize(roi, mask, channelsOf(i_input), &size);
    // A mask or region for which the query gives no size ends in the invalid image, not in an
    // exception.
    if (size < 1)
        return cImg();
    io_buffer.resize(size);
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(io_buffer.data());

    // No margin is negative: an anchor outside the mask reaches the
    // primitive, which refuses it before reading anything.
    const int top = std::max(anchor.y, 0), left = std::max(anchor.x, 0);
    // Mask 5x3 with anchor (2, 1) gives left 2, right 5 - 2 - 1 = 2, top 1 and bottom 3 - 1 - 1 =
    // 1, so a 100x80 input is padded to 104x82.
    const int bottom = std::max(mask.height - anchor.y - 1, 0), right = std::max(mask.width - anchor.x - 1, 0);
    const cImgType::ImageTypes type = i_input.getImgType()->getTypeId();
    cImg padded(type, unsigned(roi.width + left + right), unsigned(roi.height + top + bottom), 1);
    const IppiSize paddedRoi = functorChecks::roiOf(padded);
    cImg result = newLike(i_input);
    const int s = stepOf(i_input), p = stepOf(padded), d = stepOf(result);
    IppStatus status = ippStsNoErr;
    switch (type) {
    case cImgType::UInt8:
    case cImgType::RGB24:
    case cImgType::RGB32: {
        const int channels = channelsOf(i_input);
        auto copy = channels == 1 ? ippiCopyReplicateBorder_8u_C1R
                                  : channels == 3 ? ippiCopyReplicateBorder_8u_C3R : ippiCopyReplicateBorder_8u_C4R;
        auto filter = channels == 1 ? ippiFilterWiener_8u_C1R : channels == 3 ? ippiFilterWiener_8u_C3R : ippiFilterWiener_8u_C4R;
        status = copy(firstOf<Ipp8u>(i_input), s, roi, firstOf<Ipp8u>(padded), p, paddedRoi, top, left);
        // Checked before filtering, as the filter would otherwise read a copy that was not filled.
        functorChecks::checkStatus(status, i_where);
        // The input's pixel (0, 0) lies at (left, top) in the copy. From there the primitive can
        // reach back into the margin while roi keeps the input's size.
        const Ipp8u* origin = padded.getConstPixelPrivate(unsigned(left), unsigned(top));
        status = filter(origin, p, firstOf<Ipp8u>(result), d, roi, mask, anchor, io_noise, buffer);
        break;
    }
    case cImgType::SInt16: {
        status = ippiCopyReplicateBorder_16s_C1R(firstOf<Ipp16s>(i_input), s, roi, firstOf<Ipp16s>(padded), p, paddedRoi, top, left);
        functorChecks::checkStatus(status, i_where);
        const Ipp16s* origin = reinterpret_cast<const Ipp16s*>(padded.getConstPixelPrivate(unsigned(left), unsigned(top)));
        status = ippiFilterWiener_16s_C1R(origin, p, firstOf<Ipp16s>(result), d, roi, mask, anchor, io_noise, buffer);
        break;
    }
    // Float32 among the types the Wiener functors accept.
    default: {
        status = ippiCopyReplicateBorder_32f_C1R(firstOf<Ipp32f>(i_input), s, roi, firstOf<Ipp32f>(padded), p, paddedRoi, top, left);
        functorChecks::checkStatus(status, i_where);
        const Ipp32f* origin = reinterpret_cast<const Ipp32f*>(padded.getConstPixelPrivate(unsigned(left), unsigned(top)));
        status = ippiFilterWiener_32f_C1R(origin, p, firstOf<Ipp32f>(result), d, roi, mask, anchor, io_noise, buffer);
        break;
    }
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace wienerFilter
