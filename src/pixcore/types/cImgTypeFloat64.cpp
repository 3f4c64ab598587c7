#include "pixcore/cImgTypeFloat64.h"

#include "convertSteps.h"

#include "basecore/cDataValObj.h"

#include <ipp/ippbase.h>

using namespace pixsteps;

namespace {
void insertTargets(QSet<cImgType::ImageTypes>& set)
{
    // RGB24, RGB32, UInt8, UInt16, UInt32, SInt8, SInt16, SInt32, Float32, Float64
    for (cImgType::ImageTypes t : {cImgType::RGB24, cImgType::RGB32, cImgType::UInt8, cImgType::UInt16, cImgType::UInt32, cImgType::SInt8, cImgType::SInt16, cImgType::SInt32, cImgType::Float32, cImgType::Float64})
        set.insert(t);
}
} // namespace

cImgTypeFloat64::cImgTypeFloat64()
    : cImgType(8, Float64, cRange<double>(-1.7976931348623157e308, 1.7976931348623157e308))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat64::create(unsigned int channels)
{
    cImgTypeFloat64* type = new cImgTypeFloat64();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeFloat64::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<double, unsigned char>, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<double, unsigned char>, scaleRangeUInt8ToRGB32);
    case UInt8:
        return convertRange<double, unsigned char>(src, dst, in, out);
    case UInt16:
        return convertRange<double, unsigned short>(src, dst, in, out);
    case UInt32:
        return convertRange<double, unsigned int>(src, dst, in, out);
    case SInt8:
        return convertRange<double, signed char>(src, dst, in, out);
    case SInt16:
        return convertRange<double, short>(src, dst, in, out);
    case SInt32:
        return convertRange<double, int>(src, dst, in, out);
    case Float32:
        if (!convertRange<double, float>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!copyOrMap(*this, target, src, dst, in, out, convertRange<double, double>))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
