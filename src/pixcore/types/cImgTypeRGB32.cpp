#include "pixcore/cImgTypeRGB32.h"

#include "convertSteps.h"

#include "pixcore/cImgTypeUtils.h"

#include "basecore/cDataValObj.h"

using namespace pixsteps;

namespace {

const char* const kFactorKeys[] = {"Brightness", "Hue", "Saturation", "Red", "Green", "Blue"};

} // namespace

cImgTypeRGB32::cImgTypeRGB32()
    : cImgType(4, RGB32, cRange<double>(0.0, 255.0))
{
    // Known by name before the first variant of a pixel value is made.
    qRegisterMetaType<cRgba>("cRgba");
    // Filled here, never by a conversion: type objects are shared across threads.
    for (ImageTypes id : {RGB24, RGB32, UInt8, UInt16, UInt32, SInt8, SInt16, SInt32, Float32, Float64})
        conversionTargets.insert(id);
}

cImgType* cImgTypeRGB32::create(unsigned int channels)
{
    cImgTypeRGB32* type = new cImgTypeRGB32();
    initNumChannels(*type, channels);
    return type;
}

unsigned int cImgTypeRGB32::getPixelSize() const
{
    return channelPixelSize;
}

unsigned int cImgTypeRGB32::getChannelPixelSize() const
{
    return 1;
}

void cImgTypeRGB32::setNumChannels(unsigned int)
{
    numChannels = 4;
    styleList = enumKeys<cImgTypeRGB32>(QStringLiteral("Modes"));
    style = styleList.first();
}

cMapObj cImgTypeRGB32::getParams() const
{
    cMapObj params = cImgType::getParams();
    const double factors[] = {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor};
    for (int i = 0; i < 6; ++i)
        params.setSubObject(new cDataValObj<double>(factors[i], 0), QString::fromLatin1(kFactorKeys[i]), true);
    return params;
}

void cImgTypeRGB32::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    if (static_cast<const cObj*>(&params) == cObj::voidObject())
        return;
    double* factors[] = {&brightnessFactor, &hueFactor, &saturationFactor, &redFactor, &greenFactor, &blueFactor};
    for (int i = 0; i < 6; ++i)
        params.getValue(*factors[i], QString::fromLatin1(kFactorKeys[i]));
}

bool cImgTypeRGB32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    // Every integer and floating target goes through the grey values on the
    // source's own scale.
    const RangeStep toGrey = scaleRangeRGB32ToUInt8;
    switch (target.getTypeId()) {
    case RGB24:
        return scaleRangeRGB32ToRGB24(src, dst, in, out);
    case RGB32:
        return scaleRangeRGB32ToRGB32(src, dst, in, out);
    case UInt8:
        return scaleRangeRGB32ToUInt8(src, dst, in, out);
    case UInt16:
        return viaUInt8(src, dst, in, in, out, toGrey, scaleRangeUInt8ToUInt16);
    case UInt32:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, unsigned int>);
    case SInt8:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, signed char>);
    case SInt16:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, short>);
    case SInt32:
        return viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, int>);
    case Float32:
        if (!viaUInt8(src, dst, in, in, out, toGrey, scaleRangeUInt8ToFloat32))
            return false;
        dst.setRange(range);
        return true;
    case Float64:
        if (!viaUInt8(src, dst, in, in, out, toGrey, convertRange<unsigned char, double>))
            return false;
        dst.setRange(range);
        return true;
    default:
        return false;
    }
}
