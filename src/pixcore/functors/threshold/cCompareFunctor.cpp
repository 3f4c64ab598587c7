/*
 * Compares two images of the same kind pixel by pixel and returns a one-channel UInt8 mask, 255
 * where first stands in the chosen relation to second. The call checks the pair, reads the
 * comparison from compareMode and picks a primitive by the type of the first image; run passes on
 * the pointers, steps and region.
 */
#include "pixcore/cCompareFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "enumParameter.h"
#include "maskImage.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cCompareFunctor::operator ()";

// T is the type of one channel value, not of a pixel, and both images are read through it; the
// second is never asked for its own type.
template <typename T>
IppStatus run(IppStatus (*i_primitive)(const T*, int, const T*, int, Ipp8u*, int, IppiSize, IppCmpOp), const cImg& i_first,
              const cImg& i_second, cImg& io_mask, IppCmpOp i_cmp)
{
    return i_primitive(i_first.getConstPixel<T>(0, 0), int(i_first.getYPitch()), i_second.getConstPixel<T>(0, 0),
                       int(i_second.getYPitch()), io_mask.getPixel<Ipp8u>(0, 0), int(io_mask.getYPitch()),
                       functorChecks::roiOf(i_first), i_cmp);
}

} // namespace

cCompareFunctor::cCompareFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cCompareFunctor::~cCompareFunctor() = default;

void cCompareFunctor::refreshParams(cObj* params)
{
    if (params)
        addEnumParameter<cCompareFunctor>(params, compareMode, QStringLiteral("compareMode"), QStringLiteral("ECmpMode"));
}

cImg cCompareFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // The operands keep their order: for a less-than comparison, 3 in first against 5 in second
    // gives 255, and the images swapped give 0.
    const IppCmpOp cmp = IppCmpOp(enumKeyToValue<cCompareFunctor>(compareMode, QStringLiteral("ECmpMode"), 0));
    cImg mask = newMask(first);
    IppStatus status = ippStsNoErr;
    switch (first.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = run<Ipp8u>(ippiCompare_8u_C1R, first, second, mask, cmp); break;
    case cImgType::UInt16: status = run<Ipp16u>(ippiCompare_16u_C1R, first, second, mask, cmp); break;
    case cImgType::SInt16: status = run<Ipp16s>(ippiCompare_16s_C1R, first, second, mask, cmp); break;
    case cImgType::Float32: status = run<Ipp32f>(ippiCompare_32f_C1R, first, second, mask, cmp); break;
    // The colour forms have the same signature as the UInt8 one, so run serves them unchanged.
    // They still write one mask value per pixel, 255 only if all compared channels pass.
    case cImgType::RGB24: status = run<Ipp8u>(ippiCompare_8u_C3R, first, second, mask, cmp); break;
    case cImgType::RGB32: status = run<Ipp8u>(ippiCompare_8u_C4R, first, second, mask, cmp); break;
    // Reached only by a type that the constructor admits but the switch lacks, so the two lists
    // have to grow together.
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
    return mask;
}
