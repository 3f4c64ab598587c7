/*
 * Adds a colour to the colour channels of an RGB24 or RGB32 image, in place or into a new image,
 * by packing the constant into four bytes for colourConstants.
 */
#include "pixcore/cAddConstantToImageRGBFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "colourConstants.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

namespace {

const char* const kWhere = "cAddConstantToImageRGBFunctor::operator ()";

} // namespace

cAddConstantToImageRGBFunctor::cAddConstantToImageRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cAddConstantToImageRGBFunctor::~cAddConstantToImageRGBFunctor() = default;

void cAddConstantToImageRGBFunctor::refreshParams(cObj* params)
{
    // The cast gives null for null params or another object type, and then nothing is published.
    if (cMapObj* map = dynamic_cast<cMapObj*>(params))
        map->setSubObject(new cDataRefObj<QColor>(constant, 0), QStringLiteral("constant"), true);
}

void cAddConstantToImageRGBFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // QColor components run from 0 to 255, so the casts lose nothing. The final 0 leaves RGB32's
    // fourth channel alone, and scale 0 means a plain saturated sum: 200 + 100 gives 255.
    const Ipp8u values[4] = {Ipp8u(constant.red()), Ipp8u(constant.green()), Ipp8u(constant.blue()), 0};
    colourConstants::inPlace(image, values, 0, colourConstants::Add, kWhere);
}

cImg cAddConstantToImageRGBFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    const Ipp8u values[4] = {Ipp8u(constant.red()), Ipp8u(constant.green()), Ipp8u(constant.blue()), 0};
    return colourConstants::copy(source, values, 0, colourConstants::Add, kWhere);
}
