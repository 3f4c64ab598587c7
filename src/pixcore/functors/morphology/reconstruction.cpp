/*
 * Runs IPP's morphological reconstruction on a copy of the marker, with the mask as the limit. The
 * mask's data type picks the primitive and which of the caller's two work buffers is resized.
 */
#include "reconstruction.h"

#include "basecore/c2DPoint.h"
#include "basecore/cRect.h"

#include "../checkIPPStatus.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace reconstruction {

cImg apply(const cImgFunctor& i_functor, const cImg& i_mask, const cImg& i_marker, int i_norm,
           QVarLengthArray<unsigned char, 256>& io_bytes, QVarLengthArray<float, 256>& io_floats, const Primitives& i_p,
           const char* i_where)
{
    functorChecks::checkImages(i_functor, i_mask, i_marker, i_where);
    cImg result(i_marker, true, cRect<int>());
    const IppiSize roi = functorChecks::roiOf(i_mask);
    // The number is cast unchanged, so the functors' norm values must equal those of IppiNorm.
    const IppiNorm norm = IppiNorm(i_norm);
    const IppDataType type = dataTypeOf(i_mask);
    int bytes = 0;
    checkIPPStatus(ippiMorphReconstructGetBufferSize(roi, type, 1, &bytes));
    const int ms = stepOf(i_mask), rs = stepOf(result);
    IppStatus status = ippStsNoErr;
    switch (type) {
    case ipp16u:
        io_bytes.resize(bytes);
        status = i_p.u16(firstOf<Ipp16u>(i_mask), ms, result.getLine<unsigned short>(0), rs, roi, io_bytes.data(), norm);
        break;
    // The division rounds up, so 10 bytes become 3 floats; rounding down would leave the buffer
    // short.
    case ipp32f:
        // The size is in bytes; the buffer holds as many bytes in floats.
        io_floats.resize((bytes + int(sizeof(float)) - 1) / int(sizeof(float)));
        status = i_p.f32(firstOf<Ipp32f>(i_mask), ms, result.getLine<float>(0), rs, roi, io_floats.data(), norm);
        break;
    default:
        io_bytes.resize(bytes);
        status = i_p.u8(firstOf<Ipp8u>(i_mask), ms, result.getLine<unsigned char>(0), rs, roi, io_bytes.data(), norm);
        break;
    }
    // A failed status is raised before the partly changed copy can be returned.
    checkIPPStatus(status);
    return result;
}

} // namespace reconstruction
