/*
 * Draws the boundaries between labelled segments into a UInt8 or UInt16 image by setting them to
 * value. The in-place overload does the work through IPP, and the const overload checks the
 * source, copies it and hands the copy on.
 */
#include "pixcore/cBoundSegmentsFunctor.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

namespace {
const char* const kWhere = "cBoundSegmentsFunctor::operator ()";
}

cBoundSegmentsFunctor::cBoundSegmentsFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cBoundSegmentsFunctor::~cBoundSegmentsFunctor() = default;

void cBoundSegmentsFunctor::refreshParams(cObj* params)
{
    bindEnum<cBoundSegmentsFunctor>(params, norm, QStringLiteral("norm"), "ENorm");
    bindValue(params, value, QStringLiteral("value"));
}

void cBoundSegmentsFunctor::operator()(cImg& img)
{
    functorChecks::checkImage(*this, img, kWhere);
    // The enumerator is cast straight to IppiNorm, so ENorm has to keep IPP's numbering; NormL1 is
    // the fallback.
    const IppiNorm n = IppiNorm(valueOf<cBoundSegmentsFunctor>(norm, "ENorm", NormL1));
    const IppiSize roi = functorChecks::roiOf(img);
    const IppStatus status =
        img.getImgType()->getTypeId() == cImgType::UInt16
            ? ippiBoundSegments_16u_C1IR(firstOf<Ipp16u>(img), stepOf(img), roi, value, n)
            : ippiBoundSegments_8u_C1IR(firstOf<Ipp8u>(img), stepOf(img), roi, functorChecks::saturateConstant<Ipp8u>(value), n);
    functorChecks::checkStatus(status, kWhere);
}

cImg cBoundSegmentsFunctor::operator()(const cImg& img)
{
    // Checking here refuses an unsupported image before the cost of a deep copy.
    functorChecks::checkImage(*this, img, kWhere);
    cImg copy(img, true, cRect<int>());
    (*this)(copy);
    return copy;
}
