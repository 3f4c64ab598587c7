/*
 * Sharpens out the fine detail of an image with IPP's fixed high-pass masks. The call operator
 * checks the input, asks for the scratch size for its type and channel count, resizes workBuffer
 * and runs the matching primitive over the whole image. For RGB32 the fourth byte is set
 * afterwards. workBuffer is a member, so calls on one object must not overlap.
 */
#include "pixcore/cHipassFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

cHipassFunctor::cHipassFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cHipassFunctor::~cHipassFunctor() = default;

void cHipassFunctor::refreshParams(cObj* params)
{
    bindEnum<cHipassFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cHipassFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cHipassFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cHipassFunctor::operator ()");
    cImg result = newLike(input);
    const IppiSize roi = functorChecks::roiOf(result);
    const IppiBorderType border = IppiBorderType(valueOf<cHipassFunctor>(borderType, "EBorderType", 0));
    const IppiMaskSize mask = IppiMaskSize(valueOf<cHipassFunctor>(maskSize, "EMaskSize", 33));
    const IppDataType type = dataTypeOf(input);
    int size = 0;
    // The type is passed twice because source and destination have the same one.
    checkIPPStatus(ippiFilterHipassBorderGetBufferSize(roi, mask, type, type, channelsOf(input), &size));
    workBuffer.resize(size);
    // Taken after the resize, which may move the storage.
    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(workBuffer.data());
    const int s = stepOf(input), d = stepOf(result);
    // The colour forms take the border value as an array with one entry per channel, the
    // one-channel forms as a plain number.
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    IppStatus status = ippStsNoErr;
    switch (input.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        status = ippiFilterHipassBorder_8u_C1R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, mask, border, 0, buffer);
        break;
    case cImgType::SInt16:
        status = ippiFilterHipassBorder_16s_C1R(firstOf<Ipp16s>(input), s, firstOf<Ipp16s>(result), d, roi, mask, border, 0, buffer);
        break;
    case cImgType::Float32:
        status = ippiFilterHipassBorder_32f_C1R(firstOf<Ipp32f>(input), s, firstOf<Ipp32f>(result), d, roi, mask, border, 0.0f,
                                                buffer);
        break;
    case cImgType::RGB24:
        status = ippiFilterHipassBorder_8u_C3R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, mask, border, zeros, buffer);
        break;
    default:
        // The primitive filters the fourth byte too, and a constant 255 there would come out as 0
        // inside the image. The set that follows starts at byte 3 and writes that byte of each
        // pixel only, leaving the colours alone.
        status = ippiFilterHipassBorder_8u_C4R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, mask, border, zeros, buffer);
        // Opaque whatever the source's fourth byte was.
        ippiSet_8u_C4CR(255, firstOf<Ipp8u>(result) + 3, d, roi);
        break;
    }
    checkIPPStatus(status);
    return result;
}
