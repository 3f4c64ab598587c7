/*
 * Shifts the bits of one-channel integer pixels left by a constant count, in place or into a new
 * image, by way of bitConstant.
 */
#include "pixcore/cLShiftCFunctor.h"

#include "pixcore/cImg.h"

#include "bitConstant.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace {
const char* const kWhere = "cLShiftCFunctor::operator ()";
}

cLShiftCFunctor::cLShiftCFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt32, 1);
}

cLShiftCFunctor::~cLShiftCFunctor() = default;

void cLShiftCFunctor::refreshParams(cObj* params)
{
    if (params)
        params->setSubObject(new cDataRefObj<unsigned int>(constant, cObj::ObjFlagNone), QStringLiteral("constant"), true);
}

void cLShiftCFunctor::operator()(cImg& image) const
{
    // Here the constant is a bit count and not a mask: with 3, a pixel of 5 becomes 40.
    bitConstant::inPlace(*this, image, bitConstant::LShift, constant, kWhere);
}

cImg cLShiftCFunctor::operator()(const cImg& source) const
{
    return bitConstant::copy(*this, source, bitConstant::LShift, constant, kWhere);
}
