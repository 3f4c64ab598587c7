/*
 * Adds a constant to one-channel images, either in place or into a returned image. Both operators
 * check the image against the types registered in the constructor, then hand the work to
 * shiftByConstant with the same direction.
 */
#include "pixcore/cAddConstantToImageFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "shiftByConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

namespace {

const char* const kWhere = "cAddConstantToImageFunctor::operator ()";

} // namespace

cAddConstantToImageFunctor::cAddConstantToImageFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cAddConstantToImageFunctor::~cAddConstantToImageFunctor() = default;

void cAddConstantToImageFunctor::refreshParams(cObj* params)
{
    // A null params, or one that is not a cMapObj, fails the cast and is passed over silently.
    if (cMapObj* map = dynamic_cast<cMapObj*>(params))
        map->setSubObject(new cDataRefObj<float>(constant, 0), QStringLiteral("constant"), true);
}

void cAddConstantToImageFunctor::operator()(cImg& image) const
{
    // Checked before the shift, so that a rejected image is not modified.
    functorChecks::checkImage(*this, image, kWhere);
    shiftByConstant::inPlace(image, double(constant), shiftByConstant::Up, kWhere);
}

cImg cAddConstantToImageFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    return shiftByConstant::copy(source, double(constant), shiftByConstant::Up, kWhere);
}
