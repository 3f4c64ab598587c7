#include "pixcore/cImgTypeRGB32.h"

#include "typeRoutes.h"

#include "pixcore/cImgTypeUtils.h"

using namespace pixsteps;

cImgTypeRGB32::cImgTypeRGB32()
    : cImgType(4, RGB32, cRange<double>(0.0, 255.0))
{
    // Known by name before the first variant of a pixel value is made.
    qRegisterMetaType<cRgba>("cRgba");
    // Filled here, never by a conversion: type objects are shared across threads.
    addColourTargets(conversionTargets);
}

cImgType* cImgTypeRGB32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB32>(channels);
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
    writeColourFactors(params, {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor});
    return params;
}

void cImgTypeRGB32::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    readColourFactors(params, {&brightnessFactor, &hueFactor, &saturationFactor, &redFactor, &greenFactor, &blueFactor});
}

bool cImgTypeRGB32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return convertColour(src, target, dst, in, out, range, scaleRangeRGB32ToRGB24, scaleRangeRGB32ToRGB32,
                         scaleRangeRGB32ToUInt8);
}
