/*
 * Convolves an image with a float kernel of free size, using the IPP border filters. The call
 * operator sizes and initialises a filter spec from kernelMatrix, then runs the primitive for the
 * input's type over the whole image. The spec lives for one call, while workBuffer is a member
 * reused between calls, so calls on one object must not overlap.
 */
#include "pixcore/FilterBorderFunctor.h"

#include "pixcore/cImg.h"

#include "../checkIPPStatus.h"
#include "filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippcore.h>

#include <memory>

using namespace filterSupport;

namespace {

// Lets unique_ptr return the spec to ippsFree, the counterpart of ippsMalloc, also when a status
// check throws.
struct SpecFree
{
    void operator()(Ipp8u* p) const { ippsFree(p); }
};

} // namespace

FilterBorderFunctor::FilterBorderFunctor() : kernelMatrix(3, 1, nullptr)
{
    // The weights are passed through the matrix's own comma operator. They are not scaled to a sum
    // of 1: inside a flat area of 10 the result is 30.
    kernelMatrix.init(), 1.0f, 1.0f, 1.0f;
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

FilterBorderFunctor::~FilterBorderFunctor() = default;

void FilterBorderFunctor::refreshParams(cObj* params)
{
    bindValue(params, kernelMatrix, QStringLiteral("kernelMatrix"));
    bindEnum<FilterBorderFunctor>(params, borderType, QStringLiteral("borderType"), "EBorderType");
}

cImg FilterBorderFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "FilterBorderFunctor::operator ()");
    cImg result = newLike(input);
    // IppiSize is width first, so columns come before rows; swapped, a kernel of 3 columns and 1
    // row would be applied vertically.
    const IppiSize kernel{int(kernelMatrix.getColumnCount()), int(kernelMatrix.getRowCount())};
    // The whole image: the border rule supplies what lies outside it.
    const IppiSize roi = functorChecks::roiOf(result);
    const IppiBorderType border = IppiBorderType(valueOf<FilterBorderFunctor>(borderType, "EBorderType", 0));
    const IppDataType type = dataTypeOf(input);
    const int channels = channelsOf(input);

    int specSize = 0, bufferSize = 0;
    checkIPPStatus(ippiFilterBorderGetSize(kernel, roi, type, ipp32f, channels, &specSize, &bufferSize));
    workBuffer.resize(bufferSize);
    std::unique_ptr<Ipp8u, SpecFree> specBytes(ippsMalloc_8u(specSize));
    // The check must not return here, as the initialisation below writes into the spec.
    if (!specBytes)
        checkIPPStatus(ippStsMemAllocErr);
    auto* spec = reinterpret_cast<IppiFilterBorderSpec*>(specBytes.get());
    // The kernel is read from the address of its first element, so the matrix must not be empty
    // and must store its weights contiguously, row by row. ippRndNear sets how integer results are
    // rounded.
    checkIPPStatus(ippiFilterBorderInit_32f(&kernelMatrix(0, 0), kernel, type, channels, ippRndNear, spec));

    Ipp8u* buffer = reinterpret_cast<Ipp8u*>(workBuffer.data());
    const int s = stepOf(input), d = stepOf(result);
    // One border value per channel, four being enough for the widest form; they count only when
    // the border type is constant.
    const Ipp8u zeros[4] = {0, 0, 0, 0};
    const Ipp16u zero16u = 0;
    const Ipp16s zero16s = 0;
    const Ipp32f zero32f = 0.0f;
    IppStatus status = ippStsNoErr;
    // The primitive must agree with the type and channel count the spec was initialised with.
    switch (input.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        status = ippiFilterBorder_8u_C1R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, border, zeros, spec, buffer);
        break;
    case cImgType::UInt16:
        status = ippiFilterBorder_16u_C1R(firstOf<Ipp16u>(input), s, firstOf<Ipp16u>(result), d, roi, border, &zero16u, spec, buffer);
        break;
    case cImgType::SInt16:
        status = ippiFilterBorder_16s_C1R(firstOf<Ipp16s>(input), s, firstOf<Ipp16s>(result), d, roi, border, &zero16s, spec, buffer);
        break;
    case cImgType::Float32:
        status = ippiFilterBorder_32f_C1R(firstOf<Ipp32f>(input), s, firstOf<Ipp32f>(result), d, roi, border, &zero32f, spec, buffer);
        break;
    // The fourth byte is filtered like the other three.
    case cImgType::RGB32:
        status = ippiFilterBorder_8u_C4R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, border, zeros, spec, buffer);
        break;
    // RGB24, the one registered type without a case above.
    default:
        status = ippiFilterBorder_8u_C3R(firstOf<Ipp8u>(input), s, firstOf<Ipp8u>(result), d, roi, border, zeros, spec, buffer);
        break;
    }
    checkIPPStatus(status);
    return result;
}
