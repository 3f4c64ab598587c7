/*
 * Thresholds a one-channel UInt8 image against a level that IPP derives from a Gaussian window
 * around each pixel. A call sizes two blocks, initialises the specification from mask and sigma,
 * then filters with it. The work buffer stays with the functor between calls, the specification
 * does not. Each step runs only if the one before succeeded, and the first bad status reaches the
 * check at the end.
 */
#include "pixcore/cThresholdAdaptiveGaussFunctor.h"

#include "pixcore/cImg.h"

#include "filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippcore.h>

#include <memory>

using namespace filterSupport;

namespace {

// Memory from ippMalloc must go back through ippFree, and the default deleter cannot delete a void
// pointer.
struct SpecFree
{
    void operator()(void* p) const { ippFree(p); }
};

} // namespace

cThresholdAdaptiveGaussFunctor::cThresholdAdaptiveGaussFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cThresholdAdaptiveGaussFunctor::~cThresholdAdaptiveGaussFunctor() = default;

void cThresholdAdaptiveGaussFunctor::refreshParams(cObj* params)
{
    bindValue(params, delta, QStringLiteral("delta"));
    bindValue(params, sigma, QStringLiteral("sigma"));
    bindValue(params, valGT, QStringLiteral("valGT"));
    bindValue(params, valLE, QStringLiteral("valLE"));
    bindEnum<cThresholdAdaptiveGaussFunctor>(params, border, QStringLiteral("border"), "EBorderType");
    bindValue(params, maskSize, QStringLiteral("maskSize"));
}

cImg cThresholdAdaptiveGaussFunctor::operator()(const cImg& source)
{
    const char* const where = "cThresholdAdaptiveGaussFunctor::operator ()";
    functorChecks::checkImage(*this, source, where);
    cImg result(cImgType::UInt8, source.getWidth(), source.getHeight(), 1);
    const IppiSize roi = functorChecks::roiOf(source);
    const IppiBorderType borderType = IppiBorderType(valueOf<cThresholdAdaptiveGaussFunctor>(border, "EBorderType", 0));
    const IppiSize mask{maskSize.width(), maskSize.height()};
    int specSize = 0, size = 0;
    IppStatus status = ippiThresholdAdaptiveGaussGetBufferSize(roi, mask, ipp8u, 1, &specSize, &size);
    // Whenever the query succeeds the result is written; the specification
    // is this call's alone and freed on every path.
    if (status == ippStsNoErr) {
        if (size > workBuffer.size())
            workBuffer.resize(size);
        std::unique_ptr<void, SpecFree> specBytes(ippMalloc(specSize));
        auto* spec = static_cast<IppiThresholdAdaptiveSpec*>(specBytes.get());
        // A null allocation becomes an IPP status, so it is reported by the same check as a failed
        // initialisation.
        status = specBytes ? ippiThresholdAdaptiveGaussInit(roi, mask, ipp8u, 1, sigma, spec) : ippStsMemAllocErr;
        if (status == ippStsNoErr)
            status = ippiThresholdAdaptiveGauss_8u_C1R(firstOf<Ipp8u>(source), stepOf(source), firstOf<Ipp8u>(result), stepOf(result),
                                                       roi, delta, valGT, valLE, borderType, 0, spec,
                                                       reinterpret_cast<Ipp8u*>(workBuffer.data()));
    }
    // The specification has already been freed here, since its owner ends with the block above.
    functorChecks::checkStatus(status, where);
    return result;
}
