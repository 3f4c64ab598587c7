/*
 * Thresholds a one-channel UInt8 image against a level that IPP derives from a box around each
 * pixel. A call checks the image, asks for the buffer size, grows the kept work buffer if needed
 * and runs the primitive; a single status carries the outcome of both IPP calls to one check at
 * the end.
 */
#include "pixcore/cThresholdAdaptiveBoxFunctor.h"

#include "pixcore/cImg.h"

#include "filterSupport.h"
#include "../functorChecks.h"

using namespace filterSupport;

cThresholdAdaptiveBoxFunctor::cThresholdAdaptiveBoxFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cThresholdAdaptiveBoxFunctor::~cThresholdAdaptiveBoxFunctor() = default;

void cThresholdAdaptiveBoxFunctor::refreshParams(cObj* params)
{
    bindValue(params, delta, QStringLiteral("delta"));
    bindValue(params, valGT, QStringLiteral("valGT"));
    bindValue(params, valLE, QStringLiteral("valLE"));
    bindEnum<cThresholdAdaptiveBoxFunctor>(params, border, QStringLiteral("border"), "EBorderType");
    bindValue(params, maskSize, QStringLiteral("maskSize"));
}

cImg cThresholdAdaptiveBoxFunctor::operator()(const cImg& source)
{
    const char* const where = "cThresholdAdaptiveBoxFunctor::operator ()";
    functorChecks::checkImage(*this, source, where);
    cImg result(cImgType::UInt8, source.getWidth(), source.getHeight(), 1);
    const IppiSize roi = functorChecks::roiOf(source);
    const IppiBorderType borderType = IppiBorderType(valueOf<cThresholdAdaptiveBoxFunctor>(border, "EBorderType", 0));
    const IppiSize mask{maskSize.width(), maskSize.height()};
    int size = 0;
    IppStatus status = ippiThresholdAdaptiveBoxGetBufferSize(roi, mask, ipp8u, 1, &size);
    // Whenever the query succeeds the result is written.
    if (status == ippStsNoErr) {
        // The buffer only grows: after a call that needed 5000 bytes, one that needs 3000 leaves
        // it alone.
        if (size > workBuffer.size())
            workBuffer.resize(size);
        status = ippiThresholdAdaptiveBox_8u_C1R(firstOf<Ipp8u>(source), stepOf(source), firstOf<Ipp8u>(result), stepOf(result), roi,
                                                 mask, delta, valGT, valLE, borderType, 0,
                                                 reinterpret_cast<Ipp8u*>(workBuffer.data()));
    }
    // A failed query skips the filter and throws here, so a result without written pixels is not
    // returned.
    functorChecks::checkStatus(status, where);
    return result;
}
