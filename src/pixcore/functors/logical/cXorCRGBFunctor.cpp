/*
 * Applies a bitwise exclusive or with a QColor constant to RGB24 or RGB32 images; bitConstant
 * either changes the given image or builds the returned one.
 */
#include "pixcore/cXorCRGBFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cXorCRGBFunctor::operator ()";
}

cXorCRGBFunctor::cXorCRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cXorCRGBFunctor::~cXorCRGBFunctor() = default;

// The template argument has to stay QColor to match the constant's type; without a parameter
// object the method does nothing.
void cXorCRGBFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<QColor>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cXorCRGBFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::Xor, constant, kWhere);
}

cImg cXorCRGBFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::Xor, constant, kWhere);
}
