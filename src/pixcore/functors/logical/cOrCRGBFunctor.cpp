/*
 * Applies a bitwise or with a colour constant to RGB24 or RGB32 images, the colour counterpart of
 * a plain integer or; one operator changes the image, the other returns a result.
 */
#include "pixcore/cOrCRGBFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cOrCRGBFunctor::operator ()";
}

cOrCRGBFunctor::cOrCRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cOrCRGBFunctor::~cOrCRGBFunctor() = default;

// The constant is published as a QColor, not as an integer, and a null params skips the step.
void cOrCRGBFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cOrCRGBFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::Or, constant, kWhere);
}

cImg cOrCRGBFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::Or, constant, kWhere);
}
