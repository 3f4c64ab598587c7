#include "pixcore/cImgTypeRGB24.h"

#include "typeRoutes.h"

#include "pixcore/cImgTypeUtils.h"

using namespace pixsteps;

cImgTypeRGB24::cImgTypeRGB24()
    : cImgType(3, RGB24, cRange<double>(0.0, 255.0))
{
    // Known by name before the first variant of a pixel value is made.
    qRegisterMetaType<cRgb>("cRgb");
    // Filled here, never by a conversion: type objects are shared across threads.
    addColourTargets(conversionTargets);
}

cImgType* cImgTypeRGB24::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeRGB24>(channels);
}

unsigned int cImgTypeRGB24::getPixelSize() const
{
    return channelPixelSize;
}

unsigned int cImgTypeRGB24::getChannelPixelSize() const
{
    return 1;
}

void cImgTypeRGB24::setNumChannels(unsigned int)
{
    numChannels = 3;
    styleList = enumKeys<cImgTypeRGB24>(QStringLiteral("Modes"));
    style = styleList.first();
}

cMapObj cImgTypeRGB24::getParams() const
{
    cMapObj params = cImgType::getParams();
    writeColourFactors(params, {brightnessFactor, hueFactor, saturationFactor, redFactor, greenFactor, blueFactor});
    return params;
}

void cImgTypeRGB24::setParams(const cMapObj& params)
{
    cImgType::setParams(params);
    readColourFactors(params, {&brightnessFactor, &hueFactor, &saturationFactor, &redFactor, &greenFactor, &blueFactor});
}

bool cImgTypeRGB24::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj* params) const
{
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, params, in, out))
        return false;
    return convertColour(src, target, dst, in, out, range, scaleRangeRGB24ToRGB24, scaleRangeRGB24ToRGB32,
                         scaleRangeRGB24ToUInt8);
}
