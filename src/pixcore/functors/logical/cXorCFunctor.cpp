/*
 * Applies a bitwise exclusive or with one unsigned constant to single-channel UInt8, UInt16 or
 * SInt32 images, overwriting the image or returning a new one through bitConstant.
 */
#include "pixcore/cXorCFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cXorCFunctor::operator ()";
}

cXorCFunctor::cXorCFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cXorCFunctor::~cXorCFunctor() = default;

// Hands the constant to the parameter object under "constant"; a null object means there is
// nothing to fill.
void cXorCFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cXorCFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::Xor, constant, kWhere);
}

cImg cXorCFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::Xor, constant, kWhere);
}
