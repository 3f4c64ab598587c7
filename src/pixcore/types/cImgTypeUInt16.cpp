#include "pixcore/cImgTypeUInt16.h"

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

cImgTypeUInt16::cImgTypeUInt16()
    : cImgType(2, UInt16, cRange<double>(0.0, 65535.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgTypeUInt16::cImgTypeUInt16(const cRange<double>& maxRange_, ImageTypes typeId_)
    : cImgType(2, typeId_, maxRange_)
{
    insertTargets(conversionTargets);
}

cImgType* cImgTypeUInt16::create(unsigned int channels)
{
    cImgTypeUInt16* type = new cImgTypeUInt16();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeUInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, scaleRangeUInt16ToUInt8, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, scaleRangeUInt16ToUInt8, scaleRangeUInt8ToRGB32);
    case UInt8:
        return scaleRangeUInt16ToUInt8(src, dst, in, out);
    case UInt16:
        return copyOrMap(*this, target, src, dst, in, out, scaleRangeUInt16ToUInt16);
    case UInt32:
        return convertRange<unsigned short, unsigned int>(src, dst, in, out);
    case SInt8:
        return convertRange<unsigned short, signed char>(src, dst, in, out);
    case SInt16:
        return convertRange<unsigned short, short>(src, dst, in, out);
    case SInt32:
        return convertRange<unsigned short, int>(src, dst, in, out);
    case Float32:
        return scaleRangeUInt16ToFloat32(src, dst, in, out);
    case Float64:
        return convertRange<unsigned short, double>(src, dst, in, out);
    default:
        return false;
    }
}
