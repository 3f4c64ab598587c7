/*
 * Computes the Harris corner response of a one-channel 8-bit or float image as a Float32 image of
 * the same size. refreshParams binds the settings, and the call operator turns them into IPP
 * values, asks for the scratch size, grows workBuffer to it and runs the primitive. workBuffer
 * belongs to the object, so calls on one object must not overlap.
 */
#include "pixcore/cCornerHarrisFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"

using namespace filterSupport;

namespace cipp {

namespace {

const char* const kWhere = "cipp::cCornerHarrisFunctor::operator ()";

} // namespace

cCornerHarrisFunctor::cCornerHarrisFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cCornerHarrisFunctor::~cCornerHarrisFunctor() = default;

void cCornerHarrisFunctor::refreshParams(cObj* params)
{
    bindValue(params, avgWndSize, QStringLiteral("avgWndSize"));
    bindValue(params, k, QStringLiteral("k"));
    bindValue(params, normalizeRange, QStringLiteral("normalizeRange"));
    bindEnum<cCornerHarrisFunctor>(params, filterType, QStringLiteral("filterType"), "EDifferentialKernel");
    bindEnum<cCornerHarrisFunctor>(params, maskSize, QStringLiteral("maskSize"), "EMaskSize");
    bindEnum<cCornerHarrisFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg cCornerHarrisFunctor::operator()(const cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    cImg result(cImgType::Float32, img.getWidth(), img.getHeight(), 1);
    // The numbers are cast straight to the IPP enumerations, so the values of this class's enums
    // have to equal IPP's.
    const auto filter = IppiDifferentialKernel(valueOf<cCornerHarrisFunctor>(filterType, "EDifferentialKernel", ippFilterSobel));
    const auto mask = IppiMaskSize(valueOf<cCornerHarrisFunctor>(maskSize, "EMaskSize", ippMskSize3x3));
    const auto border = IppiBorderType(valueOf<cCornerHarrisFunctor>(borderType, "EBorderType", ippBorderConst));
    const IppiSize roi = functorChecks::roiOf(img);
    // Only two types are registered, so anything but UInt8 is handled as Float32 below.
    const bool bytes = img.getImgType()->getTypeId() == cImgType::UInt8;
    // A negative window reaches the kit as a huge one, which it refuses.
    const Ipp32u window = Ipp32u(avgWndSize);
    int size = 0;
    // The size depends on region, mask, window and source type; the primitive must later get the
    // same four or the scratch may be too small.
    checkIPPStatus(ippiHarrisCornerGetBufferSize(roi, mask, window, bytes ? ipp8u : ipp32f, 1, &size));
    Ipp8u* buffer = growScratch(workBuffer, size);
    Ipp32f* dst = firstOf<Ipp32f>(result);
    // Both forms write floats, so only the source pointer and the type of the border value differ.
    if (bytes)
        checkIPPStatus(ippiHarrisCorner_8u32f_C1R(firstOf<Ipp8u>(img), stepOf(img), dst, stepOf(result), roi, filter, mask, window,
                                                  float(k), 1.0f, border, 0, buffer));
    else
        checkIPPStatus(ippiHarrisCorner_32f_C1R(firstOf<Ipp32f>(img), stepOf(img), dst, stepOf(result), roi, filter, mask, window,
                                                float(k), 1.0f, border, 0.0f, buffer));
    return result;
}

} // namespace cipp
