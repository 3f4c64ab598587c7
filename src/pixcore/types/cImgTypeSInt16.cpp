#include "pixcore/cImgTypeSInt16.h"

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

cImgTypeSInt16::cImgTypeSInt16()
    : cImgType(2, SInt16, cRange<double>(-32768.0, 32767.0))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgType* cImgTypeSInt16::create(unsigned int channels)
{
    cImgTypeSInt16* type = new cImgTypeSInt16();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeSInt16::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<short, unsigned char>, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, convertRange<short, unsigned char>, scaleRangeUInt8ToRGB32);
    case UInt8:
        return convertRange<short, unsigned char>(src, dst, in, out);
    case UInt16:
        return convertRange<short, unsigned short>(src, dst, in, out);
    case UInt32:
        return convertRange<short, unsigned int>(src, dst, in, out);
    case SInt8:
        return convertRange<short, signed char>(src, dst, in, out);
    case SInt16:
        return copyOrMap(*this, target, src, dst, in, out, convertRange<short, short>);
    case SInt32:
        return convertRange<short, int>(src, dst, in, out);
    case Float32:
        if (!convertRange<short, float>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!convertRange<short, double>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
