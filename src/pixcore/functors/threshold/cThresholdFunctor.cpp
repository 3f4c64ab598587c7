/*
 * Applies a threshold to a one-channel image and returns an image of the same type and size. The
 * thresholdType text selects one of three operations: cutting off at a level, replacing the values
 * on one side of it, or replacing the values outside two levels. The call picks the primitive
 * table of the pixel type, and run converts the parameters to that type and calls the entry
 * wanted. For UInt8 the level can first be computed from the image, which changes the threshold
 * member, so a functor should not be shared between concurrent calls.
 */
#include "pixcore/cThresholdFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgTypeUtils.h"

#include "../functorChecks.h"
#include "enumParameter.h"

#include "basecore/cDataRefObj.h"

#include <ipp/ippi.h>

namespace {

const char* const kWhere = "cThresholdFunctor::operator ()";

using functorChecks::saturateConstant;

// Levels and values of one pixel type: saturated into an integer type
// (300 acts as 255 on UInt8, -1 as 0), as they are for Float32.
template <typename T>
struct Levels
{
    // The GT pair matters to DoubleValue alone; the other two operations read threshold and, for
    // replacement, value.
    T threshold, thresholdGT, value, valueGT;
};

// The values are filled in by position, so their order has to follow the fields of Levels; all
// four have type T, and a swap would still compile.
template <typename T>
Levels<T> levelsOf(const cThresholdFunctor& i_f)
{
    if constexpr (std::is_floating_point<T>::value)
        return {i_f.threshold, i_f.thresholdGT, i_f.value, i_f.valueGT};
    else
        return {saturateConstant<T>(i_f.threshold), saturateConstant<T>(i_f.thresholdGT), saturateConstant<T>(i_f.value),
                saturateConstant<T>(i_f.valueGT)};
}

// The three operations for one pixel type. Their signatures differ, so a table below with its
// entries in the wrong order does not compile.
template <typename T>
struct Primitives
{
    IppStatus (*value)(const T*, int, T*, int, IppiSize, T, T, IppCmpOp);
    IppStatus (*truncate)(const T*, int, T*, int, IppiSize, T, IppCmpOp);
    IppStatus (*doubleValue)(const T*, int, T*, int, IppiSize, T, T, T, T);
};

const Primitives<Ipp8u> k8u = {ippiThreshold_Val_8u_C1R, ippiThreshold_8u_C1R, ippiThreshold_LTValGTVal_8u_C1R};
const Primitives<Ipp16u> k16u = {ippiThreshold_Val_16u_C1R, ippiThreshold_16u_C1R, ippiThreshold_LTValGTVal_16u_C1R};
const Primitives<Ipp16s> k16s = {ippiThreshold_Val_16s_C1R, ippiThreshold_16s_C1R, ippiThreshold_LTValGTVal_16s_C1R};
const Primitives<Ipp32f> k32f = {ippiThreshold_Val_32f_C1R, ippiThreshold_32f_C1R, ippiThreshold_LTValGTVal_32f_C1R};

// T follows from the table passed in, and it sets how both images are read, so the table has to
// match the type of the source.
template <typename T>
IppStatus run(const Primitives<T>& i_p, const cThresholdFunctor& i_f, int i_kind, IppCmpOp i_cmp, const cImg& i_source,
              cImg& io_result)
{
    const Levels<T> l = levelsOf<T>(i_f);
    const T* s = i_source.getConstPixel<T>(0, 0);
    T* d = io_result.getPixel<T>(0, 0);
    const int ss = int(i_source.getYPitch());
    const int ds = int(io_result.getYPitch());
    const IppiSize roi = functorChecks::roiOf(i_source);
    switch (i_kind) {
    // With level 100 and a greater-than comparison, 180 becomes 100 and 60 stays. IPP takes only
    // less-than and greater-than here and in the replacing form; other comparisons give an error
    // status.
    case cThresholdFunctor::Truncate: return i_p.truncate(s, ss, d, ds, roi, l.threshold, i_cmp);
    // No comparison is passed, so compareMode has no effect here. With levels 50 and 200 and
    // values 0 and 255, 30 becomes 0, 120 stays and 230 becomes 255. IPP reports an error if the
    // lower level exceeds the upper one.
    case cThresholdFunctor::DoubleValue: return i_p.doubleValue(s, ss, d, ds, roi, l.threshold, l.value, l.thresholdGT, l.valueGT);
    // Any kind but the two above replaces one side: with level 100, value 7 and greater-than, 180
    // becomes 7 and 60 stays.
    default: return i_p.value(s, ss, d, ds, roi, l.threshold, l.value, i_cmp);
    }
}

} // namespace

cThresholdFunctor::cThresholdFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cThresholdFunctor::~cThresholdFunctor() = default;

void cThresholdFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(threshold, cObj::ObjFlagNone), QStringLiteral("threshold"), true);
    params->setSubObject(new cDataRefObj<float>(thresholdGT, cObj::ObjFlagNone), QStringLiteral("thresholdGT"), true);
    params->setSubObject(new cDataRefObj<float>(value, cObj::ObjFlagNone), QStringLiteral("value"), true);
    params->setSubObject(new cDataRefObj<float>(valueGT, cObj::ObjFlagNone), QStringLiteral("valueGT"), true);
    addEnumParameter<cThresholdFunctor>(params, compareMode, QStringLiteral("compareMode"), QStringLiteral("ECmpMode"));
    params->setSubObject(new cDataRefObj<bool>(otsu, cObj::ObjFlagNone), QStringLiteral("otsu"), true);
    addEnumParameter<cThresholdFunctor>(params, thresholdType, QStringLiteral("thresholdType"), QStringLiteral("EThresholdType"));
}

cImg cThresholdFunctor::operator()(const cImg& source)
{
    functorChecks::checkImage(*this, source, kWhere);
    const IppCmpOp cmp = IppCmpOp(enumKeyToValue<cThresholdFunctor>(compareMode, QStringLiteral("ECmpMode"), 0));
    cImg result(source.getImgType()->getTypeId(), source.getWidth(), source.getHeight(), 1);
    const int kind = enumKeyToValue<cThresholdFunctor>(thresholdType, QStringLiteral("EThresholdType"), 0);
    IppStatus status = ippStsNoErr;
    switch (source.getImgType()->getTypeId()) {
    case cImgType::UInt8:
        // Read in this case only, so for the other pixel types the flag changes nothing.
        if (otsu) {
            // A computation that writes no level leaves 0; its status is not the station's error.
            Ipp8u level = 0;
            ippiComputeThreshold_Otsu_8u_C1R(source.getConstPixel<Ipp8u>(0, 0), int(source.getYPitch()),
                                             functorChecks::roiOf(source), &level);
            // Stored before run, because levelsOf takes the level from the member. It replaces the
            // threshold set earlier and stays after the call; a level of 0 to 255 passes through
            // float and back unchanged.
            threshold = level;
        }
        status = run(k8u, *this, kind, cmp, source, result);
        break;
    case cImgType::UInt16: status = run(k16u, *this, kind, cmp, source, result); break;
    case cImgType::SInt16: status = run(k16s, *this, kind, cmp, source, result); break;
    case cImgType::Float32: status = run(k32f, *this, kind, cmp, source, result); break;
    default: break;
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
