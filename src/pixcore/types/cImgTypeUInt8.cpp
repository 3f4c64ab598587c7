#include "pixcore/cImgTypeUInt8.h"

#include "convertSteps.h"

#include "basecore/cDataValObj.h"

#include <ipp/ippbase.h>

using namespace pixsteps;

namespace {
void insertTargets(QSet<cImgType::ImageTypes>& set)
{
    // RGB24, RGB32, UInt8, UInt16, SInt8, SInt16, SInt32, Float32, Float64
    for (cImgType::ImageTypes t : {cImgType::RGB24, cImgType::RGB32, cImgType::UInt8, cImgType::UInt16, cImgType::SInt8, cImgType::SInt16, cImgType::SInt32, cImgType::Float32, cImgType::Float64})
        set.insert(t);
}
} // namespace

cImgTypeUInt8::cImgTypeUInt8()
    : cImgType(1, UInt8, cRange<double>(0.0, 255.0))
    , colorize(Qt::black)
{
    // Filled here, never by a conversion: type objects are shared across threads.
    insertTargets(conversionTargets);
}

cImgType* cImgTypeUInt8::create(unsigned int channels)
{
    cImgTypeUInt8* type = new cImgTypeUInt8();
    initNumChannels(*type, channels);
    return type;
}

bool cImgTypeUInt8::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    switch (target.getTypeId()) {
    case RGB24:
        return scaleRangeUInt8ToRGB24(src, dst, in, out);
    case RGB32:
        return scaleRangeUInt8ToRGB32(src, dst, in, out);
    case UInt8:
        return copyOrMap(*this, target, src, dst, in, out, scaleRangeUInt8ToUInt8);
    case UInt16:
        return scaleRangeUInt8ToUInt16(src, dst, in, out);
    case SInt8:
        return convertRange<unsigned char, signed char>(src, dst, in, out);
    case SInt16:
        return convertRange<unsigned char, short>(src, dst, in, out);
    case SInt32:
        return convertRange<unsigned char, int>(src, dst, in, out);
    case Float32:
        return scaleRangeUInt8ToFloat32(src, dst, in, out);
    case Float64:
        return convertRange<unsigned char, double>(src, dst, in, out);
    default:
        return false;
    }
}

cMapObj cImgTypeUInt8::getParams() const
{
    cMapObj params = cImgType::getParams();
    params.setSubObject(new cDataValObj<QColor>(colorize, 0), QStringLiteral("Colorize"), true);
    return params;
}

void cImgTypeUInt8::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if (static_cast<const cObj*>(&params) != cObj::voidObject())
        params.getValue(colorize, QStringLiteral("Colorize"));
}
