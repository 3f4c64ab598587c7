/*
 * Floods a UInt8 image from markers with IPP's watershed and returns the labelled markers. The
 * labels are written into a deep copy of the marker image, whose type, UInt8 or UInt16, decides
 * the primitive. A marker of another type is returned as copied.
 */
#include "pixcore/cSegmentWatershedFunctor.h"

#include "markerFlooding.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cSegmentWatershedFunctor::operator ()";
}

cSegmentWatershedFunctor::cSegmentWatershedFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cSegmentWatershedFunctor::~cSegmentWatershedFunctor() = default;

void cSegmentWatershedFunctor::refreshParams(cObj* params)
{
    bindEnum<cSegmentWatershedFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindEnum<cSegmentWatershedFunctor>(params, connectivity, QStringLiteral("connectivity"), "EConnectivity");
    bindEnum<cSegmentWatershedFunctor>(params, mode, QStringLiteral("mode"), "EMode");
}

cImg cSegmentWatershedFunctor::operator()(const cImg& img, const cImg& marker)
{
    // This comes first because it also checks img, on which the region and pixel pointer below
    // depend.
    cImg result = markerFlooding::markerCopy(*this, img, marker, kWhere);
    const IppiSize roi = functorChecks::roiOf(img);
    const IppiNorm n = IppiNorm(valueOf<cSegmentWatershedFunctor>(norm, "ENorm", L1));
    // The flag word joins the EMode value, used as it stands, with the border bits; a connectivity
    // without a border adds 0.
    const int flag = valueOf<cSegmentWatershedFunctor>(mode, "EMode", Queue)
                     | markerFlooding::borderFlag<cSegmentWatershedFunctor>(connectivity);
    const Ipp8u* src = firstOf<Ipp8u>(img);
    // On a type mismatch floods returns false before it compares sizes, so a UInt16 marker passes
    // on to the second test, where a marker that is too small is refused.
    if (markerFlooding::floods(img, result, cImgType::UInt8, kWhere)) {
        markerFlooding::run([&](int* size) { return ippiSegmentWatershedGetBufferSize_8u_C1R(roi, size); },
                            [&](Ipp8u* buffer) {
                                return ippiSegmentWatershed_8u_C1IR(src, stepOf(img), firstOf<Ipp8u>(result), stepOf(result), roi,
                                                                    n, flag, buffer);
                            },
                            kWhere);
    } else if (markerFlooding::floods(img, result, cImgType::UInt16, kWhere)) {
        // Only the marker's depth differs here: the source stays 8-bit while the labels are
        // 16-bit, and the size query has to be the 8u16u one as well.
        markerFlooding::run([&](int* size) { return ippiSegmentWatershedGetBufferSize_8u16u_C1R(roi, size); },
                            [&](Ipp8u* buffer) {
                                return ippiSegmentWatershed_8u16u_C1IR(src, stepOf(img), firstOf<Ipp16u>(result), stepOf(result),
                                                                       roi, n, flag, buffer);
                            },
                            kWhere);
    }
    return result;
}
