/*
 * Multiplies the colour channels of an RGB24 or RGB32 image by three real constants, in place or
 * into a new image. Both operators turn the constants into bytes with one shared exponent and let
 * colourConstants do the IPP call.
 */
#include "pixcore/cMultiplyConstantWithImageRGBFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "colourConstants.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

namespace {

const char* const kWhere = "cMultiplyConstantWithImageRGBFunctor::operator ()";

int multipliers(const cMultiplyConstantWithImageRGBFunctor& i_f, const cImg& i_image, Ipp8u o_values[4])
{
    // For RGB32 the exponent is capped so that the fourth channel's multiplier, 2^p, fits a byte.
    return colourConstants::scaledBytes(i_f.constantRed, i_f.constantGreen, i_f.constantBlue,
                                        i_image.getImgType()->getTypeId() == cImgType::RGB32, o_values);
}

} // namespace

cMultiplyConstantWithImageRGBFunctor::cMultiplyConstantWithImageRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cMultiplyConstantWithImageRGBFunctor::~cMultiplyConstantWithImageRGBFunctor() = default;

void cMultiplyConstantWithImageRGBFunctor::refreshParams(cObj* params)
{
    cMapObj* map = dynamic_cast<cMapObj*>(params);
    // Null params or another object type end here with nothing published.
    if (!map)
        return;
    map->setSubObject(new cDataRefObj<double>(constantRed, 0), QStringLiteral("constantRed"), true);
    map->setSubObject(new cDataRefObj<double>(constantGreen, 0), QStringLiteral("constantGreen"), true);
    map->setSubObject(new cDataRefObj<double>(constantBlue, 0), QStringLiteral("constantBlue"), true);
}

void cMultiplyConstantWithImageRGBFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    Ipp8u values[4];
    const int p = multipliers(*this, image, values);
    // The scale factor is +p, where division passes -p, because the product is 2^p too large. With
    // red 1.5 and p = 5 the multiplier is 48, and a pixel of 100 gives 4800 / 32 = 150.
    colourConstants::inPlace(image, values, p, colourConstants::Multiply, kWhere);
}

cImg cMultiplyConstantWithImageRGBFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    Ipp8u values[4];
    const int p = multipliers(*this, source, values);
    return colourConstants::copy(source, values, p, colourConstants::Multiply, kWhere);
}
