/*
 * Applies a bitwise or with one unsigned constant to single-channel UInt8, UInt16 or SInt32
 * images, either overwriting the image or returning a new one; bitConstant does the pixel work.
 */
#include "pixcore/cOrCFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cOrCFunctor::operator ()";
}

cOrCFunctor::cOrCFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cOrCFunctor::~cOrCFunctor() = default;

// Publishes the constant under the key "constant"; with null params nothing is allocated or
// registered.
void cOrCFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cOrCFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::Or, constant, kWhere);
}

cImg cOrCFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::Or, constant, kWhere);
}
