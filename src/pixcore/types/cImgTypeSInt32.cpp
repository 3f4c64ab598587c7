#include "pixcore/cImgTypeSInt32.h"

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

cImgTypeSInt32::cImgTypeSInt32()
    : cImgType(4, SInt32, cRange<double>(-2147483648.0, 2147483647.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgType* cImgTypeSInt32::create(unsigned int channels)
{
    cImgTypeSInt32* type = new cImgTypeSInt32();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeSInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<int, unsigned char>, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<int, unsigned char>, scaleRangeUInt8ToRGB32);
    case UInt8:
        return convertRange<int, unsigned char>(src, dst, in, out);
    case UInt16:
        return convertRange<int, unsigned short>(src, dst, in, out);
    case UInt32:
        return convertRange<int, unsigned int>(src, dst, in, out);
    case SInt8:
        return convertRange<int, signed char>(src, dst, in, out);
    case SInt16:
        return convertRange<int, short>(src, dst, in, out);
    case SInt32:
        return copyOrMap(*this, target, src, dst, in, out, convertRange<int, int>);
    case Float32:
        return convertRange<int, float>(src, dst, in, out);
    case Float64:
        return convertRange<int, double>(src, dst, in, out);
    default:
        return false;
    }
}
