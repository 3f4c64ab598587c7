#include "pixcore/cImgTypeFloat32.h"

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

cImgTypeFloat32::cImgTypeFloat32()
    : cImgType(4, Float32, cRange<double>(-3.4028234663852886e38, 3.4028234663852886e38))
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
    // Floating images start on [-1, 1], not on the whole value scale.
    setRange(cRange<double>(-1.0, 1.0));
}

cImgType* cImgTypeFloat32::create(unsigned int channels)
{
    cImgTypeFloat32* type = new cImgTypeFloat32();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeFloat32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return viaUInt8(src, dst, in, byteRange(), out, scaleRangeFloat32ToUInt8, scaleRangeUInt8ToRGB24);
    case RGB32:
        return viaUInt8(src, dst, in, byteRange(), out, scaleRangeFloat32ToUInt8, scaleRangeUInt8ToRGB32);
    case UInt8:
        return scaleRangeFloat32ToUInt8(src, dst, in, out);
    case UInt16:
        return scaleRangeFloat32ToUInt16(src, dst, in, out);
    case UInt32:
        return convertRange<float, unsigned int>(src, dst, in, out);
    case SInt8:
        return scaleRangeFloat32ToSInt8(src, dst, in, out);
    case SInt16:
        return scaleRangeFloat32ToSInt16(src, dst, in, out);
    case SInt32:
        return convertRange<float, int>(src, dst, in, out);
    case Float32:
        if (!copyOrMap(*this, target, src, dst, in, out, scaleRange32f))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!convertRange<float, double>(src, dst, in, out))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
