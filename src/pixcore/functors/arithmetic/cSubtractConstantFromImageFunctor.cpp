/*
 * Subtracts one constant from an image, in place or into a new image. Both operators check the
 * image and leave the choice of IPP call, rounding and saturation to shiftByConstant.
 */
#include "pixcore/cSubtractConstantFromImageFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "shiftByConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

namespace {

const char* const kWhere = "cSubtractConstantFromImageFunctor::operator ()";

} // namespace

cSubtractConstantFromImageFunctor::cSubtractConstantFromImageFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cSubtractConstantFromImageFunctor::~cSubtractConstantFromImageFunctor() = default;

void cSubtractConstantFromImageFunctor::refreshParams(cObj* params)
{
    // Params that are null or not a cMapObj are left alone.
    if (cMapObj* map = dynamic_cast<cMapObj*>(params))
        map->setSubObject(new cDataRefObj<double>(constant, 0), QStringLiteral("constant"), true);
}

void cSubtractConstantFromImageFunctor::operator()(cImg& image) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // The constant keeps its sign here, and Down asks for v - c. With -5 a pixel of 10 becomes 15,
    // even on unsigned types, where shiftByConstant adds the magnitude.
    shiftByConstant::inPlace(image, double(constant), shiftByConstant::Down, kWhere);
}

cImg cSubtractConstantFromImageFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    return shiftByConstant::copy(source, double(constant), shiftByConstant::Down, kWhere);
}
