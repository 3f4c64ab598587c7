/*
 * Runs one edge primitive over an image, with the steps in a fixed order: check, size query,
 * buffer, result, filter. The caller's row decides which derivative is computed, the image type
 * which entry of the row is called.
 */
#include "edgeFilter.h"

#include "../functorChecks.h"

using namespace filterSupport;

namespace edgeFilter {

// The unnamed parameters exist only to match Primitives::sizeQuery. Any source other than Float32
// gets the 8u16s query.
IppStatus crossSizeQuery(IppiSize i_roi, IppiMaskSize i_mask, IppDataType i_src, IppDataType, int, int* o_size)
{
    return i_src == ipp32f ? ippiFilterSobelCrossGetBufferSize_32f_C1R(i_roi, i_mask, o_size)
                           : ippiFilterSobelCrossGetBufferSize_8u16s_C1R(i_roi, i_mask, o_size);
}

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, int i_mask, int i_border, QVarLengthArray<char, 256>& io_buffer,
           const Primitives& i_p, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    const cImgType::ImageTypes type = i_input.getImgType()->getTypeId();
    const bool isFloat = type == cImgType::Float32;
    // A row without an SInt16 filter gives the invalid image instead of a call through a null
    // pointer.
    if (type == cImgType::SInt16 && !i_p.s16)
        return cImg();
    const IppiSize roi = functorChecks::roiOf(i_input);
    const IppiMaskSize mask = IppiMaskSize(i_mask);
    const IppiBorderType border = IppiBorderType(i_border);
    const IppDataType source = dataTypeOf(i_input);
    int size = 0;
    i_p.sizeQuery(roi, mask, source, isFloat ? ipp32f : ipp16s, 1, &size);
    // size starts at 0, so a query that leaves it untouched also ends here.
    if (size < 1)
        return cImg();
    io_buffer.resize(size);
    // Taken after the resize, which may move the data.
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(io_buffer.data());
    cImg result = newLike(i_input, isFloat ? cImgType::Float32 : cImgType::SInt16);
    const int s = stepOf(i_input), d = stepOf(result);
    IppStatus status = ippStsNoErr;
    if (type == cImgType::UInt8)
        status = i_p.u8(firstOf<Ipp8u>(i_input), s, firstOf<Ipp16s>(result), d, roi, mask, border, 0, buffer);
    else if (type == cImgType::SInt16)
        status = i_p.s16(firstOf<Ipp16s>(i_input), s, firstOf<Ipp16s>(result), d, roi, mask, border, 0, buffer);
    else
        status = i_p.f32(firstOf<Ipp32f>(i_input), s, firstOf<Ipp32f>(result), d, roi, mask, border, 0.0f, buffer);
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace edgeFilter
