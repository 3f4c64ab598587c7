/*
 * Compares the pixels of a one-channel image with one constant and returns a UInt8 mask of the
 * same size, 255 where the comparison holds and 0 elsewhere. The call checks the image, turns the
 * compareMode text into an IPP comparison and picks the primitive by pixel type; run then converts
 * the constant and makes the call.
 */
#include "pixcore/cCompareConstantFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "enumParameter.h"
#include "maskImage.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cCompareConstantFunctor::operator ()";

// The constant saturates into an integer pixel type (300 acts as 255 on
// UInt8, -0.5 as 0); Float32 takes it as it is.
template <typename T>
IppStatus run(IppStatus (*i_primitive)(const T*, int, T, Ipp8u*, int, IppiSize, IppCmpOp), const cImg& i_source,
              float i_constant, cImg& io_mask, IppCmpOp i_cmp)
{
    // The branch is settled at compile time, so saturateConstant is not instantiated for a
    // floating-point T.
    T value;
    if constexpr (std::is_floating_point<T>::value)
        value = i_constant;
    else
        value = functorChecks::saturateConstant<T>(i_constant);
    // The pitches serve as IPP row steps, which count bytes and not pixels, whatever T is.
    return i_primitive(i_source.getConstPixel<T>(0, 0), int(i_source.getYPitch()), value, io_mask.getPixel<Ipp8u>(0, 0),
                       int(io_mask.getYPitch()), functorChecks::roiOf(i_source), i_cmp);
}

} // namespace

cCompareConstantFunctor::cCompareConstantFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cCompareConstantFunctor::~cCompareConstantFunctor() = default;

void cCompareConstantFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
    addEnumParameter<cCompareConstantFunctor>(params, compareMode, QStringLiteral("compareMode"), QStringLiteral("ECmpMode"));
}

cImg cCompareConstantFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    // The number is cast as it stands, so the values of ECmpMode have to agree with those of
    // IppCmpOp.
    const IppCmpOp cmp = IppCmpOp(enumKeyToValue<cCompareConstantFunctor>(compareMode, QStringLiteral("ECmpMode"), 0));
    cImg mask = newMask(source);
    IppStatus status = ippStsNoErr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::UInt8: status = run<Ipp8u>(ippiCompareC_8u_C1R, source, constant, mask, cmp); break;
    case cImgType::UInt16: status = run<Ipp16u>(ippiCompareC_16u_C1R, source, constant, mask, cmp); break;
    case cImgType::SInt16: status = run<Ipp16s>(ippiCompareC_16s_C1R, source, constant, mask, cmp); break;
    case cImgType::Float32: status = run<Ipp32f>(ippiCompareC_32f_C1R, source, constant, mask, cmp); break;
    // A type added in the constructor needs its own case above: here status stays ippStsNoErr and
    // the mask would be returned unwritten.
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
    return mask;
}
