/*
 * Gives connected markers in a UInt8 or UInt16 image labels between minLabel and maxLabel and
 * reports their number through numLabels. The in-place overload rewrites the image itself, and the
 * const overload does so on a deep copy.
 */
#include "pixcore/cLabelMarkersFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <QVarLengthArray>

#include <climits>

using namespace filterSupport;

namespace {
const char* const kWhere = "cLabelMarkersFunctor::operator ()";
}

cLabelMarkersFunctor::cLabelMarkersFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cLabelMarkersFunctor::~cLabelMarkersFunctor() = default;

void cLabelMarkersFunctor::refreshParams(cObj* params)
{
    bindEnum<cLabelMarkersFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindValue(params, minLabel, QStringLiteral("minLabel"));
    bindValue(params, maxLabel, QStringLiteral("maxLabel"));
}

void cLabelMarkersFunctor::operator()(cImg& img, int* numLabels)
{
    functorChecks::checkImage(*this, img, kWhere);
    const IppiNorm n = IppiNorm(valueOf<cLabelMarkersFunctor>(norm, "ENorm", L1));
    const IppiSize roi = functorChecks::roiOf(img);
    // Labels beyond the int range are refused by the kit as such.
    const int low = minLabel > unsigned(INT_MAX) ? INT_MAX : int(minLabel);
    // Without the cap an unsigned value above INT_MAX could turn negative: 3000000000 becomes
    // 2147483647 instead of -1294967296.
    const int high = maxLabel > unsigned(INT_MAX) ? INT_MAX : int(maxLabel);
    // One flag picks both the size query and the primitive, so the buffer fits the variant that is
    // called.
    const bool wide = img.getImgType()->getTypeId() == cImgType::UInt16;
    int size = 0;
    if (wide)
        ippiLabelMarkersGetBufferSize_16u_C1R(roi, &size);
    else
        ippiLabelMarkersGetBufferSize_8u_C1R(roi, &size);
    // The scratch belongs to this call, with up to 256 bytes held inline and no heap allocation.
    QVarLengthArray<Ipp8u, 256> buffer(size > 0 ? size : 0);
    const IppStatus status =
        wide ? ippiLabelMarkers_16u_C1IR(firstOf<Ipp16u>(img), stepOf(img), roi, low, high, n, numLabels, buffer.data())
             : ippiLabelMarkers_8u_C1IR(firstOf<Ipp8u>(img), stepOf(img), roi, low, high, n, numLabels, buffer.data());
    functorChecks::checkStatus(status, kWhere);
}

cImg cLabelMarkersFunctor::operator()(const cImg& img, int* numLabels)
{
    functorChecks::checkImage(*this, img, kWhere);
    cImg copy(img, true, cRect<int>());
    (*this)(copy, numLabels);
    return copy;
}
