/*
 * Shifts the pixel bits of single-channel UInt8, UInt16 or SInt32 images right by one unsigned
 * constant, in place or into a returned image, by passing the RShift choice to bitConstant.
 */
#include "pixcore/cRShiftCFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cRShiftCFunctor::operator ()";
}

cRShiftCFunctor::cRShiftCFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cRShiftCFunctor::~cRShiftCFunctor() = default;

// The key "constant" is what binds the shift count to the parameter object; a null object is
// skipped.
void cRShiftCFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cRShiftCFunctor::operator()(cImg& image) const
{
    bitConstant::inPlace(*this, image, bitConstant::RShift, constant, kWhere);
}

cImg cRShiftCFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::RShift, constant, kWhere);
}
