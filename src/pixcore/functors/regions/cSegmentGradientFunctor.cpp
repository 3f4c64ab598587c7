/*
 * Grows markers over a UInt8 or RGB24 image with IPP's gradient segmentation and returns the
 * labelled markers. The marker copy is both the input labels and the output, so neither argument
 * is changed.
 */
#include "pixcore/cSegmentGradientFunctor.h"

#include "markerFlooding.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cSegmentGradientFunctor::operator ()";
}

cSegmentGradientFunctor::cSegmentGradientFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cSegmentGradientFunctor::~cSegmentGradientFunctor() = default;

void cSegmentGradientFunctor::refreshParams(cObj* params)
{
    bindEnum<cSegmentGradientFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindEnum<cSegmentGradientFunctor>(params, connectivity, QStringLiteral("connectivity"), "EConnectivity");
}

cImg cSegmentGradientFunctor::operator()(const cImg& img, const cImg& marker)
{
    cImg result = markerFlooding::markerCopy(*this, img, marker, kWhere);
    // A marker that is invalid or not UInt8 comes back as the plain copy, without an error; one
    // smaller than the image is refused inside floods.
    if (!markerFlooding::floods(img, result, cImgType::UInt8, kWhere))
        return result;
    const IppiSize roi = functorChecks::roiOf(img);
    const IppiNorm n = IppiNorm(valueOf<cSegmentGradientFunctor>(norm, "ENorm", L1));
    const int flag = markerFlooding::borderFlag<cSegmentGradientFunctor>(connectivity);
    const bool rgb = img.getImgType()->getTypeId() == cImgType::RGB24;
    // The run helper calls the first lambda for the size, then the second with a buffer of that
    // size, so both must choose by the same rgb flag.
    markerFlooding::run(
        [&](int* size) {
            return rgb ? ippiSegmentGradientGetBufferSize_8u_C3R(roi, size) : ippiSegmentGradientGetBufferSize_8u_C1R(roi, size);
        },
        [&](Ipp8u* buffer) {
            return (rgb ? ippiSegmentGradient_8u_C3IR : ippiSegmentGradient_8u_C1IR)(
                firstOf<Ipp8u>(img), stepOf(img), firstOf<Ipp8u>(result), stepOf(result), roi, n, flag, buffer);
        },
        kWhere);
    return result;
}
