#include "pixcore/cImgTypeUInt32.h"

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

cImgTypeUInt32::cImgTypeUInt32()
    : cImgType(4, UInt32, cRange<double>(0.0, 4294967295.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgTypeUInt32::cImgTypeUInt32(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(4, typeId_, maxRange_)
{
    insertTargets(conversionTargets);
}

cImgType* cImgTypeUInt32::create(unsigned int channels)
{
    cImgTypeUInt32* type = new cImgTypeUInt32();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeUInt32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<unsigned int, unsigned char>, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<unsigned int, unsigned char>, scaleRangeUInt8ToRGB32);
    case UInt8:
        return convertRange<unsigned int, unsigned char>(src, dst, in, out);
    case UInt16:
        return convertRange<unsigned int, unsigned short>(src, dst, in, out);
    case UInt32:
        return copyOrMap(*this, target, src, dst, in, out, convertRange<unsigned int, unsigned int>);
    case SInt8:
        return convertRange<unsigned int, signed char>(src, dst, in, out);
    case SInt16:
        return convertRange<unsigned int, short>(src, dst, in, out);
    case SInt32:
        return convertRange<unsigned int, int>(src, dst, in, out);
    case Float32:
        if (!convertRange<unsigned int, float>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!convertRange<unsigned int, double>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
