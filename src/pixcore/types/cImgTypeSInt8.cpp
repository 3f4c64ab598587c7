#include "pixcore/cImgTypeSInt8.h"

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

cImgTypeSInt8::cImgTypeSInt8()
    : cImgType(1, SInt8, cRange<double>(-128.0, 127.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgType* cImgTypeSInt8::create(unsigned int channels)
{
    cImgTypeSInt8* type = new cImgTypeSInt8();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeSInt8::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<signed char, unsigned char>, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<signed char, unsigned char>, scaleRangeUInt8ToRGB32);
    case UInt8:
        return convertRange<signed char, unsigned char>(src, dst, in, out);
    case UInt16:
        return convertRange<signed char, unsigned short>(src, dst, in, out);
    case UInt32:
        return convertRange<signed char, unsigned int>(src, dst, in, out);
    case SInt8:
        return copyOrMap(*this, target, src, dst, in, out, convertRange<signed char, signed char>);
    case SInt16:
        return convertRange<signed char, short>(src, dst, in, out);
    case SInt32:
        return convertRange<signed char, int>(src, dst, in, out);
    case Float32:
        if (!convertRange<signed char, float>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!convertRange<signed char, double>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
